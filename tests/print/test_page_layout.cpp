// The page pass on a recording canvas: page counts, the break test against the footer,
// column strips within the margins, page-number texts, page ranges, repeated fixed rows,
// forced breaks, fitting, borders, fast printing and the preview page.
#include "PrintTestSupport.h"

#include <QDate>
#include <QRegularExpression>

#include <climits>

namespace {

// Rows of a fixed 100 units (pitch 108 with 10-point fonts: 2 x 4 + 100), no lines.
struct TLayoutFixture {
    // The print object works on this grid, so g must be declared before gp.
    TQelStringGrid g;
    TQelGridPrint gp{g};
    TLayoutFixture(int cols, int rows)
    {
        FillGrid(g, cols, rows);
        TPrintSettings& s = gp.PrintSettings();
        PlainSettings(s);
        // With fixed heights and widths, every row is 100 units high and every column 200 wide,
        // whatever the cell texts.
        s.UseFixedHeight = true;
        s.FixedHeight = 100;
        s.UseFixedWidth = true;
        s.FixedWidth = 200;
        // Without borders, no 'L' or 'R' operations are recorded unless a test sets them.
        s.Borders = pbNoborder;
    }
};

// The footer texts ('T' operations in the lower half) of each sheet.
QStringList footerTexts(const TRecordingCanvas& c, int H)
{
    QStringList out;
    for (const auto& o : c.Of('T'))
        if (o.Y1 < H / 2)
            out.append(o.Text);
    return out;
}

}  // namespace

// Rows per page come from (page height minus footer band) divided by the pitch of 108. On 2800:
// (2800 - 39) / 108 = 25 rows, so 1000 rows need 40 pages. With a page-number item the band is 78:
// (1000 - 78) / 108 = 8 rows, so 20 rows need 3 pages and 100 rows need 13.
TEST(PageLayout, PageCounts)
{
    struct TCase {
        int rows;
        int height;
        TPrintPosition pageNr;
        int pages;
    };
    // 8 rows of pitch 108 fit above a footer band of 39 (or 78 with a footer item) on a
    // page of 1000; the ninth would reach into it.
    const TCase cases[] = {
        {1, 1000, ppNone, 1},
        {8, 1000, ppNone, 1},
        {9, 1000, ppNone, 2},
        {16, 1000, ppNone, 2},
        {17, 1000, ppNone, 3},
        {20, 1000, ppBottomRight, 3},
        {100, 1000, ppTopLeft, 13},
        {1000, 2800, ppNone, 40},
        // A row whose pitch ends exactly where the footer band begins still fits:
        // 9 x 108 = 1011 - 39; one unit less and the ninth row starts page 2.
        {9, 1011, ppNone, 1},
        {9, 1010, ppNone, 2},
        {18, 1011, ppNone, 2},
        {19, 1011, ppNone, 3},
        {18, 1010, ppNone, 3},
    };
    for (const TCase& c : cases) {
        TLayoutFixture f(3, c.rows);
        f.gp.PrintSettings().PageNr = c.pageNr;
        TRecordingPrinter printer(2000, c.height);
        f.gp.Print(printer);
        // FPrintPageNum is the count the pass computed, and printer.Sheets counts BeginDoc plus
        // each NewPage. The two must agree.
        EXPECT_EQ(f.gp.FPrintPageNum, c.pages) << c.rows << " rows";
        EXPECT_EQ(printer.Sheets, c.pages) << c.rows << " rows";
    }
}

TEST(PageLayout, ARowNeverOverlapsTheFooter)
{
    // Page 1005, footer band 39: the footer begins at -966. After 8 rows the next row's
    // height (100) would still end above it at -964, but its pitch (108) would not.
    TLayoutFixture f(2, 9);
    f.gp.PrintSettings().Borders = pbSingle;
    TRecordingPrinter printer(2000, 1005);
    f.gp.Print(printer);
    EXPECT_EQ(printer.Sheets, 2);
    // Only lines are checked. Any line lower than -966 would mean the ninth row was drawn into the
    // footer band on page 1.
    for (const auto& o : printer.Sheet.Ops) {
        if (o.Kind == 'L') {
            EXPECT_GE(std::min(o.Y1, o.Y2), -966) << "line on page " << o.Page;
        }
    }
}

// On the left-aligned page, 800 units lie between the margins, so two 300-wide columns fit: 100 +
// 600 = 700. Centred strips may use 1000 - 100 = 900, so three fit and sit at (1000 - 900) / 2 =
// 50. The last two are 600 wide and start at 200. A 900-wide column gets a strip to itself and
// ends at 1000, past the right margin.
TEST(PageLayout, ColumnStrips)
{
    struct TStrip {
        int first, last, left, right;
    };
    struct TCase {
        const char* name;
        std::vector<int> widths;
        bool centered;
        std::vector<TStrip> strips;
    };
    // Page width 1000, margins 100 and 100.
    const TCase cases[] = {
        {"left-aligned strips stay within both margins",
         {300, 300, 300, 300, 300},
         false,
         {{0, 1, 100, 700}, {2, 3, 100, 700}, {4, 4, 100, 400}}},
        {"centred strips use the page width less the right margin",
         {300, 300, 300, 300, 300},
         true,
         {{0, 2, 50, 950}, {3, 4, 200, 800}}},
        {"a column that fits keeps its page to itself",
         {700, 900, 100},
         false,
         {{0, 0, 100, 800}, {1, 1, 100, 1000}, {2, 2, 100, 200}}},
    };
    for (const TCase& c : cases) {
        TLayoutFixture f(int(c.widths.size()), 1);
        f.g.SetFixedCols(0);
        f.g.SetFixedRows(0);
        TPrintSettings& s = f.gp.PrintSettings();
        s.FixedWidth = 0;  // the widths come from the callback; no column pad
        s.LeftSize = 100;
        s.RightSize = 100;
        s.Centered = c.centered;
        // This callback overrides each column's width by index, so the widths vector must have one
        // entry per grid column.
        f.gp.OnPrintSetColumnWidth = [&](TObject*, int col, int& w) { w = c.widths[size_t(col)]; };
        std::vector<TStrip> got;
        // Called once per finished page. Indents holds column left edges, and the entry after the
        // last column is the strip's right edge.
        f.gp.OnPrintPageDone = [&](TObject*, TPrintCanvas&, int, int, int64_t, int, int) {
            got.push_back({f.gp.FPrintColStart, f.gp.FPrintColEnd,
                           f.gp.Indents[size_t(f.gp.FPrintColStart)],
                           f.gp.Indents[size_t(f.gp.FPrintColEnd) + 1]});
        };
        TRecordingPrinter printer(1000, 1000);
        f.gp.Print(printer);
        ASSERT_EQ(got.size(), c.strips.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.strips[i].first) << c.name << " strip " << i;
            EXPECT_EQ(got[i].last, c.strips[i].last) << c.name << " strip " << i;
            EXPECT_EQ(got[i].left, c.strips[i].left) << c.name << " strip " << i;
            EXPECT_EQ(got[i].right, c.strips[i].right) << c.name << " strip " << i;
        }
    }
}

TEST(PageLayout, MoreThan512ColumnsPrint)
{
    TLayoutFixture f(600, 2);
    f.g.SetFixedCols(0);
    TPrintSettings& s = f.gp.PrintSettings();
    // 600 columns of 10 units on a page of 1000 make strips of 100 columns, so 6 strips, the last
    // covering 500 to 599.
    s.FixedWidth = 10;
    s.Centered = false;
    std::vector<std::pair<int, int>> strips;
    f.gp.OnPrintPageDone = [&](TObject*, TPrintCanvas&, int, int, int64_t, int, int) {
        strips.emplace_back(f.gp.FPrintColStart, f.gp.FPrintColEnd);
    };
    TRecordingPrinter printer(1000, 1000);
    f.gp.Print(printer);
    ASSERT_EQ(strips.size(), 6u);
    EXPECT_EQ(strips.back(), std::make_pair(500, 599));
    // MaxWidths must hold an entry for every column, not a fixed 512.
    EXPECT_GE(f.gp.MaxWidths.size(), 600u);
    // The last column's data row must actually be drawn, not only counted.
    EXPECT_TRUE(printer.Sheet.Texts().contains(QStringLiteral("c599r1")));
}

// A number is written with two leading spaces and one trailing space. The total follows the
// separator only when there is more than one page and the separator is not empty. The offsets add
// to the page number and to the total: page 1 of 2 becomes 11/12.
TEST(PageLayout, PageNumberTexts)
{
    struct TCase {
        const char* name;
        int rows;
        QString sep;
        int pageOffset, maxOffset;
        QStringList texts;
    };
    const TCase cases[] = {
        {"default separator",
         10,
         QStringLiteral("/"),
         0,
         0,
         {QStringLiteral("  1/2 "), QStringLiteral("  2/2 ")}},
        {"no separator", 10, QString(), 0, 0, {QStringLiteral("  1 "), QStringLiteral("  2 ")}},
        {"one page", 5, QStringLiteral("/"), 0, 0, {QStringLiteral("  1 ")}},
        {"offsets",
         10,
         QStringLiteral("/"),
         10,
         10,
         {QStringLiteral("  11/12 "), QStringLiteral("  12/12 ")}},
    };
    for (const TCase& c : cases) {
        TLayoutFixture f(2, c.rows);
        TPrintSettings& s = f.gp.PrintSettings();
        s.PageNr = ppBottomRight;
        s.PageNumSep = c.sep;
        s.PageNumberOffset = c.pageOffset;
        s.MaxPagesOffset = c.maxOffset;
        TRecordingPrinter printer(2000, 1000);
        f.gp.Print(printer);
        EXPECT_EQ(footerTexts(printer.Sheet, -1000), c.texts) << c.name;
    }
    // Bottom right: the right margin and 20 units from the edge, 4 + 35 above the page end.
    TLayoutFixture f(2, 10);
    f.gp.PrintSettings().PageNr = ppBottomRight;
    f.gp.PrintSettings().RightSize = 50;
    TRecordingPrinter printer(2000, 1000);
    f.gp.Print(printer);
    const auto texts = printer.Sheet.Of('T', 1);
    ASSERT_EQ(texts.size(), 1u);
    // X2 = 2000 - 50 - 20 = 1930.
    EXPECT_EQ(texts[0].X2, 2000 - 50 - 20);
    // Y1 = -1000 + 35 + 4 = -961: one font height plus a 4-unit spacing above the bottom edge.
    EXPECT_EQ(texts[0].Y1, -1000 + 35 + 4);
}

TEST(PageLayout, StripsArePrintedInOrderAndNumberedByStrip)
{
    // 12 rows at 8 per page make 2 row pages. Six 200-wide columns on 1000 give a strip of five
    // and a strip of one.
    TLayoutFixture f(6, 12);  // 2 pages of rows; columns of 200 + pad 0: 5 per strip of 1000
    f.gp.PrintSettings().PageNr = ppTopLeft;
    TRecordingPrinter printer(1000, 1000);
    f.gp.Print(printer);
    ASSERT_EQ(printer.Sheets, 4);
    QStringList headers;
    // Only the page-number headers are TextOut ('T') operations, because cells are drawn as 'D'.
    for (const auto& o : printer.Sheet.Of('T'))
        headers.append(o.Text.trimmed());
    // The labels read page-strip. All row pages of strip 1 print before strip 2, and strip 2
    // starts again at page 1.
    EXPECT_EQ(headers, (QStringList{QStringLiteral("1-1"), QStringLiteral("2-1"),
                                    QStringLiteral("1-2"), QStringLiteral("2-2")}));
    EXPECT_TRUE(printer.Sheet.Texts(1).contains(QStringLiteral("c0r0")));
    EXPECT_TRUE(printer.Sheet.Texts(2).contains(QStringLiteral("c0r11")));
    EXPECT_TRUE(printer.Sheet.Texts(3).contains(QStringLiteral("c5r0")));
    // Page 3 starts strip 2, which holds column 5 but not column 0.
    EXPECT_FALSE(printer.Sheet.Texts(3).contains(QStringLiteral("c0r0")));
}

TEST(PageLayout, OnPrintStartChoosesThePages)
{
    TLayoutFixture f(2, 40);  // 5 pages
    f.gp.PrintSettings().PageNr = ppBottomRight;
    int64_t counted = 0;
    // The callback sees the counted total and may narrow the range. The range is in counted pages,
    // and the footers still show the real numbers with the full total.
    f.gp.OnPrintStart = [&](TObject*, int64_t n, int64_t& from, int64_t& to) {
        counted = n;
        from = 2;
        to = 3;
    };
    std::vector<int64_t> begun;
    f.gp.OnPrintPage = [&](TObject*, TPrintCanvas&, int64_t page, int, int) {
        begun.push_back(page);
    };
    TRecordingPrinter printer(2000, 1000);
    f.gp.Print(printer);
    EXPECT_EQ(counted, 5);
    EXPECT_EQ(printer.Sheets, 2);
    EXPECT_EQ(begun, (std::vector<int64_t>{2, 3}));
    EXPECT_EQ(footerTexts(printer.Sheet, -1000),
              (QStringList{QStringLiteral("  2/5 "), QStringLiteral("  3/5 ")}));
    // Counted page 2 begins at row 8, because page 1 held rows 0 to 7.
    EXPECT_TRUE(printer.Sheet.Texts(1).contains(QStringLiteral("c1r8")));

    // From 0: nothing reaches the printer.
    f.gp.OnPrintStart = [](TObject*, int64_t, int64_t& from, int64_t&) { from = 0; };
    TRecordingPrinter none(2000, 1000);
    f.gp.Print(none);
    EXPECT_FALSE(none.Begun);
}

// With 8 rows per page and one of them used by the repeated fixed row, 20 range rows need 3 pages.
// Either way, the fixed row's second cell is the second text on each page.
TEST(PageLayout, RepeatedFixedRows)
{
    struct TCase {
        TGridRect range;
        int fixedRowPrints;
    };
    // 20 rows of the range on 8-row pages (7 after the repeated row).
    const TCase cases[] = {
        {TGridRect{0, 1, 1, 20}, 3},  // below the fixed rows: on every page
        {TGridRect{0, 0, 1, 20}, 3},  // including them: once on page 1, then repeated
    };
    for (const TCase& c : cases) {
        TLayoutFixture f(2, 21);
        f.gp.PrintSettings().RepeatFixedRows = true;
        TRecordingPrinter printer(2000, 1000);
        f.gp.PrintRect(printer, c.range);
        EXPECT_EQ(printer.Sheet.Texts().count(QStringLiteral("c1r0")), c.fixedRowPrints);
        for (int page = 1; page <= printer.Sheets; ++page)
            EXPECT_EQ(printer.Sheet.Texts(page).value(1), QStringLiteral("c1r0")) << page;
    }
}

TEST(PageLayout, OnPrintNewPageForcesABreak)
{
    TLayoutFixture f(2, 6);
    // The callback runs per row, and setting newPage before row 3 moves that row to the top of
    // page 2, although all 6 rows would fit on one page.
    f.gp.OnPrintNewPage = [](TObject*, int row, bool& newPage) { newPage = row == 3; };
    TRecordingPrinter printer(2000, 2800);
    f.gp.Print(printer);
    ASSERT_EQ(printer.Sheets, 2);
    EXPECT_EQ(printer.Sheet.Texts(2).value(0), QStringLiteral("c0r3"));
    EXPECT_FALSE(printer.Sheet.Texts(1).contains(QStringLiteral("c0r3")));
}

// 3 columns span 600, so growing scales by 1000 / 600: width 200 becomes 333 and font 35 becomes
// 58. 6 columns span 1200, so shrinking scales by 1000 / 1200: 166 and 29. Scaled values are
// truncated. fpCustom scales only when OnFitToPage allows it.
TEST(PageLayout, FitToPage)
{
    struct TCase {
        TFitToPage fit;
        int cols;
        bool allow;
        int width;
        int fontHeight;
    };
    // Columns of 200 on a page of 1000.
    const TCase cases[] = {
        {fpNever, 3, true, 200, 35},  {fpShrink, 3, true, 200, 35},  {fpGrow, 3, true, 333, 58},
        {fpAlways, 3, true, 333, 58}, {fpGrow, 6, true, 200, 35},    {fpShrink, 6, true, 166, 29},
        {fpAlways, 6, true, 166, 29}, {fpCustom, 6, false, 200, 35}, {fpCustom, 6, true, 166, 29},
    };
    for (const TCase& c : cases) {
        TLayoutFixture f(c.cols, 2);
        f.gp.PrintSettings().FitToPage = c.fit;
        f.gp.OnFitToPage = [&](TObject*, double&, bool& allow) { allow = c.allow; };
        TRecordingPrinter printer(1000, 1000);
        f.gp.Print(printer);
        EXPECT_EQ(f.gp.MaxWidths[1], c.width) << int(c.fit) << " " << c.cols;
        const auto cells = printer.Sheet.Of('D', 1);
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells[0].FontHeight, c.fontHeight) << int(c.fit) << " " << c.cols;
        // The scale factor is back to 1.0 after the pass, so a later print starts unscaled.
        EXPECT_EQ(f.gp.Fontscalefactor, 1.0);
    }
}

TEST(PageLayout, Borders)
{
    struct TCase {
        TPrintBorders borders;
        size_t lines;  // 2 columns x 3 rows: 4 row edges, 3 column edges, a closing line
        size_t frames;
    };
    const TCase cases[] = {
        {pbNoborder, 0, 0},   {pbSingle, 7, 0},   {pbAround, 0, 1},
        {pbHorizontal, 5, 0}, {pbVertical, 3, 0}, {pbDouble, 8, 0},
    };
    for (const TCase& c : cases) {
        TLayoutFixture f(2, 3);
        f.gp.PrintSettings().Borders = c.borders;
        TRecordingPrinter printer(2000, 2800);
        f.gp.Print(printer);
        // Each border style yields a fixed count of line and frame operations for this 2 x 3 grid,
        // as the case table lists.
        EXPECT_EQ(printer.Sheet.Of('L').size(), c.lines) << int(c.borders);
        EXPECT_EQ(printer.Sheet.Of('R').size(), c.frames) << int(c.borders);
    }
}

TEST(PageLayout, FastPrintCountsNothingAndShowsNoTotal)
{
    TLayoutFixture f(2, 10);
    f.gp.FastPrint = true;
    TPrintSettings& s = f.gp.PrintSettings();
    s.PageNr = ppBottomRight;
    s.MaxPagesOffset = 10;
    s.PageNumberOffset = 10;
    int64_t announced = 0;
    f.gp.OnPrintStart = [&](TObject*, int64_t n, int64_t&, int64_t&) { announced = n; };
    TRecordingPrinter printer(2000, 1000);
    f.gp.Print(printer);
    // Fast printing does no counting pass, so OnPrintStart is told INT_MAX pages.
    EXPECT_EQ(announced, INT_MAX);
    EXPECT_EQ(printer.Sheets, 2);
    // Without a known total, the footer shows only the offset page number, even though
    // MaxPagesOffset is set.
    EXPECT_EQ(footerTexts(printer.Sheet, -1000),
              (QStringList{QStringLiteral("  11 "), QStringLiteral("  12 ")}));
}

TEST(PageLayout, PreviewDrawsThePreviewPageOnly)
{
    TLayoutFixture f(2, 20);  // 3 pages
    f.gp.PrintSettings().PageNr = ppBottomRight;
    // 20 rows at 8 per page make 3 pages, and only the second one is drawn.
    f.gp.SetPreviewPage(2);
    TRecordingCanvas canvas;  // 254 dpi: a device pixel is a unit
    int64_t previewPages = 0;
    bool inPreview = false;
    f.gp.OnPrintStart = [&](TObject*, int64_t n, int64_t&, int64_t&) {
        previewPages = n;
        // IsPrintPreview is read inside the callback, because it is set only while the preview
        // pass runs.
        inPreview = f.gp.IsPrintPreview;
    };
    f.gp.PrintPreview(canvas, TRect{0, 0, 2000, 1000});
    EXPECT_EQ(previewPages, 3);
    EXPECT_TRUE(inPreview);
    EXPECT_FALSE(f.gp.IsPrintPreview);
    EXPECT_EQ(footerTexts(canvas, -1000), QStringList{QStringLiteral("  2/3 ")});
    // Page 2 holds rows 8 to 15.
    EXPECT_TRUE(canvas.Texts().contains(QStringLiteral("c0r8")));
    EXPECT_FALSE(canvas.Texts().contains(QStringLiteral("c0r7")));

    // PrintDraw: the first page only, within the canvas's clip.
    TRecordingCanvas draw;
    draw.Clip = TRect{0, 0, 2000, -1000};
    // PrintDraw draws page 1, which holds rows 0 to 7.
    f.gp.PrintDraw(draw, TRect{0, 0, 2000, 1000});
    EXPECT_TRUE(draw.Texts().contains(QStringLiteral("c0r7")));
    EXPECT_FALSE(draw.Texts().contains(QStringLiteral("c0r8")));
}

TEST(PageLayout, CancelStopsAfterTheCurrentPage)
{
    TLayoutFixture f(2, 40);
    // Cancelling is asked once per page. Answering yes on page 2 ends the job after that page, so
    // 2 of the 5 sheets print.
    f.gp.OnPrintCancel = [](TObject*, int64_t page, bool& cancel) { cancel = page == 2; };
    TRecordingPrinter printer(2000, 1000);
    f.gp.Print(printer);
    EXPECT_EQ(printer.Sheets, 2);
}

TEST(PageLayout, MapFontHeightAndSize)
{
    TQelStringGrid g;
    TQelGridPrint gp(g);
    // Points become negative units at 254 per inch: 10 x 254 / 72 = 35.3, giving -35, and 8 gives
    // 28.2, so -28.
    EXPECT_EQ(gp.MapFontHeight(10), -35);
    EXPECT_EQ(gp.MapFontHeight(8), -28);
    // The reverse keeps the sign and truncates: 35 x 72 / 254 = 9.9, giving 9.
    EXPECT_EQ(gp.MapFontSize(35), 9);
    EXPECT_EQ(gp.MapFontSize(-35), -9);
    gp.Fontscalefactor = 2.0;
    // The scale factor multiplies before truncation: 10 x 2 x 254 / 72 = 70.6, giving -70.
    EXPECT_EQ(gp.MapFontHeight(10), -70);
}

TEST(PrintCanvas, QuickWidthsMatchShapedWidths)
{
    // The strings cover ligatures, kerning pairs, accents and Greek, where quick per-character
    // widths could drift from shaped widths. The reference metrics turn kerning and shaping off,
    // at a pixel size equal to the font height.
    TQtPrintCanvas canvas(1200);
    TFont font;
    font.SetName(QStringLiteral("DejaVu Sans"));
    for (int height : {-28, -35, -58}) {
        font.SetHeight(height);
        for (TFontStyles style : {TFontStyles{}, TFontStyles{fsBold}}) {
            font.SetStyle(style);
            canvas.SetFont(font);
            QFont qf = font.ToQFont();
            qf.setPixelSize(-height);
            qf.setKerning(false);
            qf.setStyleStrategy(QFont::PreferNoShaping);
            const QFontMetricsF m(qf);
            for (const QString& t : {QStringLiteral("Apples"), QStringLiteral("office fiflffi"),
                                     QStringLiteral("12,345.67"), QStringLiteral("AVATAR Tÿpé"),
                                     QStringLiteral("WAVE To"), QStringLiteral("Ωμέγα ∑")}) {
                EXPECT_NEAR(canvas.TextWidth(t), m.horizontalAdvance(t), 1.0) << t.toStdString();
            }
        }
    }
}

namespace {

// A grid whose export notifications are recorded.
class TNotifyGrid : public TQelStringGrid {
public:
    std::vector<std::pair<int, int>> Notes;
    // Records each export state with its row. Start and done report row -1.
    void ExportNotification(TGridExportState s, int row) override
    {
        Notes.emplace_back(int(s), row);
    }
};

}  // namespace

TEST(PageLayout, CellCallbacks)
{
    TNotifyGrid g;
    FillGrid(g, 3, 4);
    TQelGridPrint gp(g);
    PlainSettings(gp.PrintSettings());
    gp.PrintSettings().PageNr = ppTopLeft;
    // Print colours: through the grid's visual properties, row before column.
    g.OnGetCellPrintColor = [](TObject*, int row, int col, TGridDrawState, TBrush& brush,
                               TFont& font) {
        if (row == 2 && col == 1) {
            brush.SetColor(RGBColor(255, 0, 0));
            font.SetColor(RGBColor(0, 0, 255));
        }
    };
    // Borders: only the bottom of row 1.
    gp.OnGetCellPrintBorder = [](TObject*, int row, int, TPen& pen, TCellBorders& b) {
        // Only row 1 gets a border, and its bottom edge across the columns must come out as one
        // joined line.
        b = row == 1 ? TCellBorders{cbBottom} : TCellBorders{};
        pen.SetColor(RGBColor(0, 128, 0));
    };
    gp.OnPrintGetPageNum = [](TObject*, int64_t page, int strip, QString& text) {
        text = QStringLiteral("p%1s%2").arg(page).arg(strip);
    };
    // Sizes: column 2 is measured 500 wide, row 3 gets 300 high.
    gp.OnCustomCellSize = [](TObject*, TPrintCanvas&, int col, int, TSize& size, bool printing) {
        // The size callback affects only the printing measure, so MaxWidths[2] becomes 500.
        if (col == 2 && printing)
            size.cx = 500;
    };
    gp.OnPrintSetRowHeight = [](TObject*, int row, int& h) {
        if (row == 3)
            h = 300;
    };
    int customDraws = 0;
    g.OnCustomCellDraw = [&](TObject*, TCanvas&, int, int, TGridDrawState, const TRect&,
                             bool printing) { customDraws += printing; };
    TRecordingPrinter printer(2000, 2800);
    gp.Print(printer);
    const TRecordingCanvas& c = printer.Sheet;
    // The red background and the blue text of (1, 2).
    bool red = false;
    for (const auto& o : c.Of('F'))
        red = red || o.Color == RGBColor(255, 0, 0);
    EXPECT_TRUE(red);
    for (const auto& o : c.Of('D'))
        EXPECT_EQ(o.Color == RGBColor(0, 0, 255), o.Text == QStringLiteral("c1r2"))
            << o.Text.toStdString();
    // One joined line: the bottom of row 1, in the callback's pen.
    const auto lines = c.Of('L');
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Y1, lines[0].Y2);
    EXPECT_EQ(lines[0].Color, RGBColor(0, 128, 0));
    // The page-number text comes from OnPrintGetPageNum, with page 1 of strip 1.
    EXPECT_EQ(c.Of('T').at(0).Text.trimmed(), QStringLiteral("p1s1"));
    EXPECT_EQ(gp.MaxWidths[2], 500);
    // Row 3: pitch 2 x 4 + 300.
    const auto cells = c.Of('D');
    int top3 = 0, top2 = 0;
    for (const auto& o : cells) {
        if (o.Text == QStringLiteral("c0r3"))
            top3 = o.Y1;
        if (o.Text == QStringLiteral("c0r2"))
            top2 = o.Y1;
    }
    // The gap between the tops of rows 2 and 3 is row 2's pitch: 2 x 4 + 35 + 35 / 8 = 47.
    EXPECT_EQ(top2 - top3, 2 * 4 + 35 + 35 / 8);
    // OnCustomCellDraw is never called with printing set, because the recording canvas offers no
    // device canvas.
    EXPECT_EQ(customDraws, 0);  // a recording canvas has no device canvas
    // Progress: start, each row, done.
    ASSERT_FALSE(g.Notes.empty());
    EXPECT_EQ(g.Notes.front(), std::make_pair(int(TQelStringGrid::esExportStart), -1));
    EXPECT_EQ(g.Notes.back(), std::make_pair(int(TQelStringGrid::esExportDone), -1));
    // Row 3 must be reported exactly twice as a new row.
    EXPECT_EQ(std::count(g.Notes.begin(), g.Notes.end(),
                         std::make_pair(int(TQelStringGrid::esExportNewRow), 3)),
              2);
}

TEST(PageLayout, MergedCellsSpanTheirColumnsAndRows)
{
    TLayoutFixture f(4, 4);
    f.g.MergeCells(1, 1, 2, 2);  // columns 1-2, rows 1-2
    f.gp.PrintSettings().Borders = pbSingle;
    TRecordingPrinter printer(2000, 2800);
    f.gp.Print(printer);
    const auto cells = printer.Sheet.Of('D');
    int merged = 0;
    for (const auto& o : cells) {
        EXPECT_NE(o.Text, QStringLiteral("c2r1"));
        EXPECT_NE(o.Text, QStringLiteral("c1r2"));
        if (o.Text == QStringLiteral("c1r1")) {
            ++merged;
            // The merged cell spans two 200-wide columns, less 17 / 2 = 8 units of left text
            // margin: 392.
            EXPECT_EQ(o.X2 - o.X1, 2 * 200 - 17 / 2);  // two columns less the left text margin
        }
    }
    // The merged cell is drawn once, and the texts of the cells it covers are not drawn.
    EXPECT_EQ(merged, 1);
    // No line runs through the merged area's middle: the column edge between 1 and 2 stops
    // at row 1's top and starts again at row 3.
    const int xMid = f.gp.Indents[2];
    for (const auto& o : printer.Sheet.Of('L')) {
        const int hi = std::max(o.Y1, o.Y2), lo = std::min(o.Y1, o.Y2);
        if (o.X1 == xMid && o.X2 == xMid && lo < -108 && hi > -324) {
            ADD_FAILURE() << "vertical line through the merged area from " << o.Y1 << " to "
                          << o.Y2;
        }
    }
}

TEST(PageLayout, PrintFontsStandInForTheGridFontsDuringThePass)
{
    TLayoutFixture f(2, 2);
    f.g.Font().SetName(QStringLiteral("DejaVu Serif"));
    f.g.Font().SetSize(20);
    f.gp.PrintSettings().Font.SetSize(12);
    TRecordingPrinter printer(2000, 2800);
    f.gp.Print(printer);
    for (const auto& o : printer.Sheet.Of('D')) {
        if (o.Text == QStringLiteral("c1r1")) {
            // The print font of 12 points maps to 12 x 254 / 72 = 42 units.
            EXPECT_EQ(o.FontHeight, 42);  // 12 points
        }
    }
    // After the pass the grid has its own font again.
    EXPECT_EQ(f.g.Font().Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(f.g.Font().Size(), 20);
    // With the display fonts: the grid's own.
    f.gp.PrintSettings().UseDisplayFont = true;
    TRecordingPrinter again(2000, 2800);
    f.gp.Print(again);
    for (const auto& o : again.Sheet.Of('D')) {
        if (o.Text == QStringLiteral("c1r1")) {
            // With display fonts, the grid's 20 points map to 70 units.
            EXPECT_EQ(o.FontHeight, 70);  // 20 points
        }
    }
}

TEST(PageLayout, HeaderAndFooterItems)
{
    TLayoutFixture f(2, 3);
    TPrintSettings& s = f.gp.PrintSettings();
    s.Time = ppTopRight;
    s.Date = ppBottomLeft;
    s.DateFormat = QStringLiteral("yyyy");
    s.Title = ppTopCenter;
    s.TitleLines = QStringList{QStringLiteral("First line"), QStringLiteral("Second"),
                               QStringLiteral("Third")};
    s.HeaderSize = 50;
    s.LeftSize = 30;
    TRecordingPrinter printer(2000, 2800);
    f.gp.Print(printer);
    const auto texts = printer.Sheet.Of('T');
    // Time, three title lines and date: five TextOut operations, in the order checked below.
    ASSERT_EQ(texts.size(), 5u);
    // Top right: the time; top centre: the first title line, the others beneath it.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^ \\d\\d:\\d\\d$")).match(texts[0].Text).hasMatch())
        << texts[0].Text.toStdString();
    // Header items start at HeaderSize below the top edge.
    EXPECT_EQ(texts[0].Y1, -50);
    EXPECT_EQ(texts[1].Text, QStringLiteral("First line"));
    EXPECT_EQ(texts[1].Y1, -50);
    EXPECT_NEAR((texts[1].X1 + texts[1].X2) / 2, 1000, 1);
    EXPECT_EQ(texts[2].Text, QStringLiteral("Second"));
    // Each further title line sits one font height (35) below the one before it.
    EXPECT_EQ(texts[2].Y1, -50 - 35);
    EXPECT_EQ(texts[3].Text, QStringLiteral("Third"));
    EXPECT_EQ(texts[3].Y1, -50 - 2 * 35);
    // Bottom left: the date.
    EXPECT_EQ(texts[4].Text, QString::number(QDate::currentDate().year()) + u' ');
    // The date starts at the left margin.
    EXPECT_EQ(texts[4].X1, 30);
    // The first row lies below the header band: sp + hh + HeaderSize + two more lines.
    const auto cells = printer.Sheet.Of('D');
    ASSERT_FALSE(cells.empty());
    // -(4 + 35 + 50 + 70) - 4 = -163: spacing, font height, HeaderSize and the two extra title
    // lines, then one more spacing above the first row.
    EXPECT_EQ(cells[0].Y1, -(4 + 35 + 50 + 2 * 35) - 4);
}

TEST(PageLayout, SelectedRowsAndColumnsOnly)
{
    TLayoutFixture f(5, 10);
    f.g.SetSelection(TGridRect{2, 3, 3, 5});
    TRecordingPrinter printer(2000, 2800);
    f.gp.PrintSelectedRows(printer);
    QStringList texts = printer.Sheet.Texts();
    texts.sort();
    // Only the selection's 2 columns x 3 rows are printed, and the fixed row and column are left
    // out.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("c2r3"), QStringLiteral("c2r4"),
                                  QStringLiteral("c2r5"), QStringLiteral("c3r3"),
                                  QStringLiteral("c3r4"), QStringLiteral("c3r5")}));
    // With the fixed cells always.
    f.gp.PrintSettings().FixedCellsAlways = true;
    TRecordingPrinter fixed(2000, 2800);
    f.gp.PrintSelectedCols(fixed);
    // With FixedCellsAlways the fixed cells are added, which raises the count to 12 and brings in
    // c0r0.
    EXPECT_EQ(fixed.Sheet.Texts().size(), 12);
    EXPECT_TRUE(fixed.Sheet.Texts().contains(QStringLiteral("c0r0")));
    // PrintSelection: the selection as the range.
    TRecordingPrinter sel(2000, 2800);
    f.gp.PrintSelection(sel);
    EXPECT_EQ(sel.Sheet.Texts().size(), 6);
    // PrintSelection leaves the selection as FPrintRect after the pass.
    EXPECT_EQ(f.gp.FPrintRect, (TGridRect{2, 3, 3, 5}));
}

TEST(PageLayout, ScreenSizesAndWordWrap)
{
    TLayoutFixture f(2, 3);
    TPrintSettings& s = f.gp.PrintSettings();
    s.UseFixedHeight = false;
    s.UseFixedWidth = false;
    // At 96 pixels per inch and 254 units per inch, 96 pixels become 254 units.
    s.NoAutoSize = true;  // widths from the screen: 96 pixels are 254 units
    f.g.SetColWidths(1, 96);
    f.g.SetWordWrap(true);
    f.g.SetCells(1, 1, QStringLiteral("a long text that wraps onto several lines"));
    TRecordingPrinter printer(2000, 2800);
    f.gp.Print(printer);
    EXPECT_EQ(f.gp.MaxWidths[1], 254);
    // Wrapped into 254 units of 17-unit characters: 14 per line, 3 lines of 35.
    const auto cells = printer.Sheet.Of('D');
    int top1 = 0, top2 = 0;
    for (const auto& o : cells) {
        if (o.Text == QStringLiteral("c0r1"))
            top1 = o.Y1;
        if (o.Text == QStringLiteral("c0r2"))
            top2 = o.Y1;
    }
    // The recording canvas makes a character 35 / 2 = 17 units wide. That fits 254 / 17 = 14
    // characters per line, so the 41-character text needs 3 lines of 35.
    const int h = 3 * 35;
    // Row 1's pitch is 8 + 105 + 105 / 8 = 126.
    EXPECT_EQ(top1 - top2, 2 * 4 + h + h / 8);
}
