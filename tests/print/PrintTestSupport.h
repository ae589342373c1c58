// Shared pieces of the printing tests: a recording canvas and printer with simple, exact
// metrics (a character is half the font height wide, a line is the font height high), a
// grid filled with labelled cells, and the poppler tools for PDF checks.
#pragma once

#include "GridPrint.h"
#include "PrintCanvas.h"
#include "PrintTarget.h"
#include "QelGrid.h"
#include "SysUtils.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// Everything drawn, in units, as a list of operations.
class TRecordingCanvas : public TPrintCanvas {
public:
    struct TOp {
        char Kind;  // 'T' text, 'D' text in a rectangle, 'F' fill, 'L' line, 'R' frame
        int X1, Y1, X2, Y2;
        QString Text;
        TColor Color;
        int Width;       // pen width of lines and frames
        int FontHeight;  // of texts
        int Page;
    };
    std::vector<TOp> Ops;
    TRect Clip{0, 0, 2000, -2800};
    int Page = 1;

    double DpiX() const override { return 254.0; }
    double DpiY() const override { return 254.0; }
    TRect ClipRect() const override { return Clip; }
    bool CanDraw() const override { return true; }
    void SetFont(const TFont& font) override { FFont.Assign(font); }
    int TextWidth(const QString& text) override { return int(text.size()) * h() / 2; }
    int TextHeight(const QString&) override { return h(); }
    int WrappedTextHeight(const QString& text, int width) override
    {
        const int perLine = std::max(1, width / std::max(1, h() / 2));
        return h() * std::max(1, int((text.size() + perLine - 1) / perLine));
    }
    void TextOut(int x, int y, const QString& text) override
    {
        Ops.push_back({'T', x, y, x + TextWidth(text), y - h(), text, FFont.Color(), 0, h(), Page});
    }
    void DrawText(const QString& text, const TRect& r, uint32_t) override
    {
        Ops.push_back({'D', r.Left, r.Top, r.Right, r.Bottom, text, FFont.Color(), 0, h(), Page});
    }
    void FillRect(const TRect& r, TColor color) override
    {
        Ops.push_back({'F', r.Left, r.Top, r.Right, r.Bottom, QString(), color, 0, 0, Page});
    }
    void Line(int x1, int y1, int x2, int y2, const TPen& pen) override
    {
        Ops.push_back({'L', x1, y1, x2, y2, QString(), pen.Color(), pen.Width(), 0, Page});
    }
    void FrameRect(const TRect& r, const TPen& pen) override
    {
        Ops.push_back(
            {'R', r.Left, r.Top, r.Right, r.Bottom, QString(), pen.Color(), pen.Width(), 0, Page});
    }

    std::vector<TOp> Of(char kind, int page = 0) const
    {
        std::vector<TOp> out;
        for (const TOp& o : Ops)
            if (o.Kind == kind && (page == 0 || o.Page == page))
                out.push_back(o);
        return out;
    }
    // Texts of a page in drawing order (both kinds of text).
    QStringList Texts(int page = 0) const
    {
        QStringList out;
        for (const TOp& o : Ops)
            if ((o.Kind == 'T' || o.Kind == 'D') && (page == 0 || o.Page == page))
                out.append(o.Text);
        return out;
    }

private:
    int h() const { return std::max(1, std::abs(FFont.Height())); }
    TFont FFont;
};

class TRecordingPrinter : public TPrintTarget {
public:
    TRecordingCanvas Sheet;
    TRecordingCanvas Measure;
    int Sheets = 0;
    bool Begun = false;
    QString JobTitle;
    TPrinterOrientation Orientation = poPortrait;

    explicit TRecordingPrinter(int width = 2000, int height = 2800)
    {
        Sheet.Clip = TRect{0, 0, width, -height};
        Measure.Clip = Sheet.Clip;
    }
    void SetOrientation(TPrinterOrientation o) override { Orientation = o; }
    void SetJobTitle(const QString& t) override { JobTitle = t; }
    TRect PageUnits() const override { return TRect{0, 0, Sheet.Clip.Right, -Sheet.Clip.Bottom}; }
    TPrintCanvas& MeasureCanvas() override { return Measure; }
    void BeginDoc() override
    {
        Begun = true;
        Sheets = 1;
        Sheet.Page = 1;
    }
    TPrintCanvas& Canvas() override { return Sheet; }
    void NewPage() override
    {
        ++Sheets;
        ++Sheet.Page;
    }
    void EndDoc() override {}
};

// A grid of cols x rows whose cells read "c<col>r<row>"; one fixed row and column.
inline void FillGrid(TQelStringGrid& g, int cols, int rows, int fixedCols = 1, int fixedRows = 1)
{
    g.SetColCount(cols);
    g.SetRowCount(rows);
    g.SetFixedCols(fixedCols);
    g.SetFixedRows(fixedRows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g.SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
}

// Print settings with known fonts (10 points: 35 units) and no margins or spacing.
inline void PlainSettings(TPrintSettings& s)
{
    s.UseDisplayFont = false;
    for (TFont* f : {&s.Font, &s.FixedFont, &s.HeaderFont, &s.FooterFont}) {
        f->SetName(QStringLiteral("DejaVu Sans"));
        f->SetSize(10);
    }
}

// ---- poppler ----
inline bool HavePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

inline QString RunTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

#define SKIP_WITHOUT_POPPLER()                                                        \
    do {                                                                              \
        if (!HavePoppler())                                                           \
            GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdftoppm) not found"; \
    } while (0)
