// Repainting a string grid: the full client area of a 1920 x 1080 window drawn into a
// QImage through TCanvas, with short texts in every cell. Then the spreadsheet grid with
// the workbench main sheet's look (80 columns, formulas with cached values, active-cell
// headers, a selection), scrolling a grid of a million rows by a page, and auto-sizing
// the columns of 100,000 rows.
#include "Canvas.h"
#include "CellNames.h"
#include "FormatSettings.h"
#include "Grids.h"
#include "QelSprd.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <iterator>

namespace {

void fill(TStringGrid& grid, bool texts)
{
    grid.SetColCount(50);
    grid.SetRowCount(1000);
    grid.Font().SetName(QStringLiteral("DejaVu Sans"));
    grid.BeginUpdate();
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            if (texts)
                grid.SetCells(col, row, QString::number(row * 7 + col));
    grid.EndUpdate();
    grid.SetClientSize(1920, 1080);
}

void paintFrames(benchmark::State& state, bool texts)
{
    TStringGrid grid;
    fill(grid, texts);
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        TCanvas canvas(&painter);
        grid.Paint(canvas);
    }
    const int cells = (grid.LastVisibleCol() + 1) * (grid.LastVisibleRow() + 1);
    state.counters["cells"] = cells;
}

void BM_FullRepaintShortTexts(benchmark::State& state) { paintFrames(state, true); }
void BM_FullRepaintEmptyCells(benchmark::State& state) { paintFrames(state, false); }

// The text path on its own: one DrawText per cell of the same screen.
void BM_DrawTextOnly(benchmark::State& state)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        TCanvas canvas(&painter);
        canvas.Font().SetName(QStringLiteral("DejaVu Sans"));
        canvas.Brush().SetStyle(bsClear);
        for (int y = 0; y + 24 <= 1080; y += 25)
            for (int x = 0; x + 64 <= 1920; x += 65) {
                TRect r = Rect(x + 2, y + 2, x + 62, y + 22);
                canvas.DrawText(QString::number(x * 3 + y), r,
                                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            }
    }
}

// The workbench main sheet: 80 columns by 1000 rows, fixed row and column, active-cell
// headers, grid lines, a selection of a few cells. Filled either like the workbench's
// own sheet (its order table with formulas in the top-left corner, the rest empty) or
// with a number or formula (cached value) in every cell.
void setupMainSheet(TQelSpreadGrid& g, bool everyCell)
{
    g.SetColCount(80);
    g.SetRowCount(1000);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.Font().SetName(QStringLiteral("Tahoma"));
    g.Font().SetHeight(-11);
    g.FixedFont().SetName(QStringLiteral("MS Sans Serif"));
    g.FixedFont().SetHeight(-11);
    g.FixedFont().SetStyle({});
    g.ActiveCellFont().SetName(QStringLiteral("MS Sans Serif"));
    g.ActiveCellFont().SetHeight(-11);
    g.ActiveCellFont().SetColor(clRed);
    g.SetActiveCellShow(true);
    g.SetActiveCellColor(RGBColor(244, 183, 121));
    g.SetSelectionColor(clHighlight);
    g.SetSelectionTextColor(clHighlightText);
    g.SetURLColor(clBlack);
    g.SetOptions(g.Options() + goRangeSelect + goDrawFocusSelected + goColSizing + goEditing);
    g.BeginUpdate();
    if (everyCell) {
        for (int r = 1; r < g.RowCount(); ++r)
            for (int c = 1; c < 80; ++c) {
                QString t;
                if (c % 4 == 0)
                    t = QStringLiteral("=") + g.CellToName(c - 1, r) + QStringLiteral("*2+1");
                else
                    t = QString::number((r * 31 + c * 7) % 1000 + 0.25 * (c % 3));
                g.SetCells(c, r, t);
            }
    } else {
        static const char* const rows[][7] = {
            {"Item", "Quantity", "Unit price", "Amount", "VAT", "Total", "Delivery"},
            {"Pencils", "12", "0.45", "=B2*C2", "=D2*$C$12", "=D2+E2", "=46357"},
            {"Notebooks", "5", "2.80", "=B3*C3", "=D3*$C$12", "=D3+E3", "=G2+7"},
            {"Ink cartridges", "3", "14.90", "=B4*C4", "=D4*$C$12", "=D4+E4", "=G3+7"},
            {"Desk lamp", "1", "32.50", "=B5*C5", "=D5*$C$12", "=D5+E5", "=G4+7"},
            {"Paper, 500 sheets", "10", "4.25", "=B6*C6", "=D6*$C$12", "=D6+E6", "=G5+7"},
            {"Stapler", "2", "7.99", "=B7*C7", "=D7*$C$12", "=D7+E7", "=G6+7"},
            {"", "", "", "", "", "", ""},
            {"Totals", "=SUM(B2:B7)", "", "=SUM(D2:D7)", "=SUM(E2:E7)", "=SUM(F2:F7)",
             "=MAX(G2:G7)"},
            {"Average unit price", "", "=AVERAGE(C2:C7)", "", "", "", ""},
            {"Largest line", "", "", "", "", "=MAX(F2:F7)", ""},
            {"VAT rate", "", "0.21", "", "", "", ""},
        };
        for (int r = 0; r < int(std::size(rows)); ++r)
            for (int c = 0; c < 7; ++c)
                g.SetCells(c + 1, r + 1, QString::fromLatin1(rows[r][c]));
    }
    g.EndUpdate();
    g.Recalc();
    g.SetClientSize(1920, 1080);
    g.FocusCell(3, 5, true);
    g.FocusCell(5, 9, false);
}

void mainSheetRepaint(benchmark::State& state, bool everyCell)
{
    TFormatSettingsGuard guard;
    FormatSettings().DecimalSeparator = u'.';
    TQelSpreadGrid g;
    setupMainSheet(g, everyCell);
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        TCanvas canvas(&painter);
        g.Paint(canvas);
    }
    state.counters["cells"] =
        double((g.LastVisibleCol() - g.LeftCol() + 2) * (g.LastVisibleRow() - g.TopRow() + 2));
}

void BM_MainSheetFullRepaint(benchmark::State& state) { mainSheetRepaint(state, false); }
void BM_MainSheetEveryCellFullRepaint(benchmark::State& state) { mainSheetRepaint(state, true); }

// ---- plain control with the main sheet's texts ----
// The control for the every-cell main sheet: the plain string grid with the same texts
// (the sheet's shown values, headers included), fonts and size. What the spreadsheet
// repaint costs beyond it is the cost of the sheet's look and display chain, not of
// drawing more or longer texts.
void BM_PlainGridMainSheetTexts(benchmark::State& state)
{
    TStringGrid g;
    {
        // The spreadsheet's cell sizes, so that as many cells show.
        TQelSpreadGrid sheet;
        g.SetDefaultColWidth(sheet.DefaultColWidth());
        g.SetDefaultRowHeight(sheet.DefaultRowHeight());
    }
    g.SetColCount(80);
    g.SetRowCount(1000);
    g.Font().SetName(QStringLiteral("Tahoma"));
    g.Font().SetHeight(-11);
    g.BeginUpdate();
    for (int c = 1; c < 80; ++c)
        g.SetCells(c, 0, ColumnNumberToLetters(c));
    for (int r = 1; r < g.RowCount(); ++r) {
        g.SetCells(0, r, QString::number(r));
        double previous = 0;
        for (int c = 1; c < 80; ++c) {
            const double v =
                c % 4 == 0 ? previous * 2 + 1 : (r * 31 + c * 7) % 1000 + 0.25 * (c % 3);
            g.SetCells(c, r, QString::number(v));
            previous = v;
        }
    }
    g.EndUpdate();
    g.SetClientSize(1920, 1080);
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        TCanvas canvas(&painter);
        g.Paint(canvas);
    }
    state.counters["cells"] = double((g.LastVisibleCol() + 1) * (g.LastVisibleRow() + 1));
}

// A grid of state.range(0) rows scrolled by a page between repaints: the cost of one
// repaint, the same for a thousand rows as for a million.
void BM_MillionRowsPageScroll(benchmark::State& state)
{
    const int rows = int(state.range(0));
    TQelStringGrid g;
    g.SetColCount(20);
    g.SetRowCount(rows);
    g.Font().SetName(QStringLiteral("DejaVu Sans"));
    g.BeginUpdate();
    for (int r = 0; r < rows; r += 1)
        g.SetCells(1, r, QString::number(r));
    g.EndUpdate();
    g.SetClientSize(1920, 1080);
    QImage image(1920, 1080, QImage::Format_RGB32);
    int top = 1;
    for (auto _ : state) {
        top += g.VisibleRowCount();
        if (top > rows - 2 * g.VisibleRowCount())
            top = 1;
        g.SetTopRow(top);
        QPainter painter(&image);
        TCanvas canvas(&painter);
        g.Paint(canvas);
    }
}

// Auto-sizing the columns of 100,000 rows by 10 columns (texts repeat, as in real data).
void BM_AutoSizeColumns100k(benchmark::State& state)
{
    TQelStringGrid g;
    g.SetColCount(11);
    g.SetRowCount(100001);
    g.Font().SetName(QStringLiteral("DejaVu Sans"));
    g.BeginUpdate();
    for (int r = 1; r <= 100000; ++r)
        for (int c = 1; c <= 10; ++c)
            g.SetCells(c, r, QString::number((r * 7919 + c * 104729) % (c * 1000)));
    g.EndUpdate();
    for (auto _ : state)
        g.AutoSizeColumns(false);
}

// A 1920 x 1080 screen of cells that each carry a check box or radio button beside a short
// text (plain, data, tri-state boxes and radio buttons in turn), drawn with the plain glyphs
// (no widget style in this program).
void BM_CheckBoxesFullRepaint(benchmark::State& state)
{
    TQelStringGrid g;
    g.SetColCount(30);
    g.SetRowCount(60);
    g.Font().SetName(QStringLiteral("DejaVu Sans"));
    g.BeginUpdate();
    for (int row = 0; row < g.RowCount(); ++row)
        for (int col = 0; col < g.ColCount(); ++col) {
            switch ((row + col) % 4) {
            case 0:
                g.SetCells(col, row, QString::number(row * 7 + col));
                g.AddCheckBox(col, row, row % 2 == 0, false);
                break;
            case 1: g.AddCheckBox(col, row, row % 2 == 0, true); break;
            case 2: g.AddCheckBox(col, row, TCheckBoxState(row % 3)); break;
            default:
                g.SetCells(col, row, QString::number(row * 7 + col));
                g.AddRadioButton(col, row, row % 2 == 0);
                break;
            }
        }
    g.EndUpdate();
    g.SetClientSize(1920, 1080);
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        TCanvas canvas(&painter);
        g.Paint(canvas);
    }
    state.counters["cells"] = (g.LastVisibleCol() + 1) * (g.LastVisibleRow() + 1);
}

// A 1920 x 1080 screen of decorated cells: every kind of decoration in turn, one per cell
// (a cell carries one), beside or instead of a short text; plain painters (no widget style
// in this program).
void AddDecoration(TQelStringGrid& g, int col, int row, int kind)
{
    switch (kind) {
    case 0:
        g.CreateBitmap(col, row, false, haBeforeText, vaCenter)->Image = g.GridImages()->Image(0);
        break;
    case 1: g.AddImageIdx(col, row, 1, haBeforeText, vaCenter); break;
    case 2: g.AddMultiImage(col, row, 0, haLeft, vaCenter)->Items = {0, 1}; break;
    case 3:
        g.CreatePicture(col, row, false, StretchWithAspectRatio, 2, haCenter, vaCenter)->Image =
            g.GridImages()->Image(1);
        break;
    case 4: g.AddRotated(col, row, 30, QStringLiteral("turned")); break;
    case 5:
        g.CreateRadio(col, row, 1, 0)->Strings = {QStringLiteral("a"), QStringLiteral("b")};
        break;
    case 6: g.AddButton(col, row, 40, 18, QStringLiteral("Go"), haLeft, vaCenter); break;
    case 7: g.AddProgress(col, row, clBlue, clWhite); break;
    case 8: g.AddQelProgress(col, row, 0, 100); break;
    case 9: g.AddProgressPie(col, row, clRed, 60); break;
    case 10: g.AddRangeIndicator(col, row, 100, clRed, clGreen, true); break;
    case 11: g.AddComment(col, row, QStringLiteral("note")); break;
    case 12: g.AddShape(col, row, TCellShape(row % 20), clYellow, clBlack, haLeft, vaCenter); break;
    case 13: g.AddRating(col, row, 5, clYellow, clSilver); break;
    case 14: g.AddScrollBar(col, row, false); break;
    case 15: g.AddExpand(col, row, 60); break;
    case 16: g.AddBalloon(col, row, QStringLiteral("t"), QStringLiteral("x"), biInfo); break;
    default: g.AddMarker(col, row, 0, 2); break;
    }
}

void BM_DecorationsFullRepaint(benchmark::State& state)
{
    TQelStringGrid g;
    TGridImageList images;
    for (QColor c : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage im(16, 16, QImage::Format_ARGB32_Premultiplied);
        im.fill(c);
        images.Add(im);
    }
    g.SetGridImages(&images);
    g.SetColCount(30);
    g.SetRowCount(60);
    g.Font().SetName(QStringLiteral("DejaVu Sans"));
    g.BeginUpdate();
    for (int row = 0; row < g.RowCount(); ++row)
        for (int col = 0; col < g.ColCount(); ++col) {
            g.SetCells(col, row, QString::number((row * 7 + col) % 100));
            AddDecoration(g, col, row, (row + col) % 18);
        }
    g.EndUpdate();
    g.SetClientSize(1920, 1080);
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        TCanvas canvas(&painter);
        g.Paint(canvas);
    }
    state.counters["cells"] = (g.LastVisibleCol() + 1) * (g.LastVisibleRow() + 1);
}

}  // namespace

BENCHMARK(BM_DecorationsFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckBoxesFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainSheetFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainSheetEveryCellFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillionRowsPageScroll)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSizeColumns100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaintShortTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaintEmptyCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTextOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGridMainSheetTexts)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
