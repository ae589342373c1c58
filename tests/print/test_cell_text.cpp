// One cell, three readers: the text painted on screen, the text printed and the width
// auto-sizing measures must come from the same shown text. Painting is recorded by a
// paint device that keeps the texts QPainter hands to its engine.
#include "PrintTestSupport.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <gtest/gtest.h>

namespace {

class TTextEngine : public QPaintEngine {
public:
    TTextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // Items of one line share their baseline: join them.
        if (!Lines.isEmpty() && qFuzzyCompare(p.y(), LastY))
            Lines.back() += item.text();
        else
            Lines.append(item.text());
        LastY = p.y();
    }
    Type type() const override { return QPaintEngine::User; }
    QStringList Lines;
    qreal LastY = -1e9;
};

class TTextDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &FEngine; }
    QStringList Lines() const { return FEngine.Lines; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 600;
        case PdmHeight: return 200;
        case PdmWidthMM: return 158;
        case PdmHeightMM: return 53;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    mutable TTextEngine FEngine;
};

QStringList paintedLines(TQelStringGrid& g, int col, int row)
{
    TTextDevice device;
    {
        QPainter painter(&device);
        TCanvas canvas(&painter);
        g.PaintCell(canvas, col, row, TRect{0, 0, 600, 200}, {});
        g.NextPaintPass();
    }
    return device.Lines();
}

// The lines printed for the cell (the other cells are emptied for the print).
QStringList printedLines(TQelStringGrid& g, int col, int row)
{
    TQelGridPrint gp(g);
    PlainSettings(gp.PrintSettings());
    gp.PrintSettings().Borders = pbNoborder;
    // Only this cell: every other cell is empty while printing.
    QStringList saved;
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            if (c != col || r != row) {
                saved.append(g.Cells(c, r));
                g.SetCells(c, r, QString());
            }
    TRecordingPrinter printer(4000, 2800);
    gp.Print(printer);
    qsizetype i = 0;
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            if (c != col || r != row)
                g.SetCells(c, r, saved[i++]);
    // One drawn text per line: a text with a line break in it would be printed as one line.
    return printer.Sheet.Texts();
}

// The measuring width of the widest line, in the cell's painting font.
int widestLine(TQelStringGrid& g, int col, int row, const QStringList& lines)
{
    TCanvas cv;
    cv.Font().Assign(g.GetVisualProperties(col, row, {}, false, false, true).Font);
    int w = 0;
    for (const QString& l : lines)
        w = std::max(w, cv.TextWidth(l));
    return w;
}

TEST(CellText, PaintedPrintedAndMeasuredTextsAgree)
{
    TQelStringGrid g;
    g.Font().SetName(QStringLiteral("DejaVu Sans"));
    g.Font().SetHeight(-12);
    g.SetColCount(2);
    g.SetRowCount(4);
    g.SetFixedCols(1);
    g.SetFixedRows(0);
    g.SetWordWrap(false);
    g.SetMultilinecells(true);
    g.SetURLShow(true);
    g.SetColWidths(1, 600);
    for (int r = 0; r < 4; ++r)
        g.SetRowHeights(r, 60);
    struct TCase {
        const char* Name;
        QString Text;
        QStringList Shown;
        bool Rich;
    };
    const TCase cases[] = {
        {"address after a word",
         QStringLiteral("see http://example.com/x"),
         {QStringLiteral("example.com/x")},
         false},
        {"address on the second line",
         QStringLiteral("Home\r\nmailto:me@example.com"),
         {QStringLiteral("Home"), QStringLiteral("me@example.com")},
         false},
        {"rich text",
         QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 caf\\'e9 "
                        "\\u8364\\'80 x\\par next}"),
         {QString::fromUtf16(u"caf\u00e9 \u20ac x"), QStringLiteral("next")},
         true},
    };
    for (int i = 0; i < 3; ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.Name);
        g.SetCells(1, i, c.Text);
        EXPECT_EQ(paintedLines(g, 1, i), c.Shown);
        EXPECT_EQ(printedLines(g, 1, i), c.Shown);
        const int measured = g.GetCellTextSize(1, i, false, false).cx;
        const int expected = widestLine(g, 1, i, c.Shown);
        // A rich text is measured by its document layout, which may round up a pixel.
        if (c.Rich) {
            EXPECT_NEAR(measured, expected, 2);
        } else {
            EXPECT_EQ(measured, expected);
        }
    }
    // A rich text shows all its lines also without Multilinecells.
    g.SetMultilinecells(false);
    EXPECT_EQ(paintedLines(g, 1, 2), cases[2].Shown);
    EXPECT_EQ(printedLines(g, 1, 2), cases[2].Shown);
}

}  // namespace
