// Printing to PDF through QPrinter, checked with poppler-utils: page counts and sizes, the
// job title, page-number texts and their places, header and footer, strips, fitting,
// repeated fixed rows, borders on a rendered page; and the preview window.
#include "PrintPreview.h"
#include "PrintTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

namespace {

// One word as pdftotext -bbox reports it. Page counts from 1 in the order the page elements
// appear. The box is in points, with y growing downward from the top edge; the tests rely on this
// when they compare YMin with small values for the top and with values near Height for the bottom.
struct TWord {
    int Page;
    double XMin, YMin, XMax, YMax;
    QString Text;
};

// What pdfinfo and pdftotext report for one file. Info holds every "key: value" line of pdfinfo
// under its key as printed, such as "Pages", "Title" or "Page size". Words holds every word of
// every page in the order pdftotext emits them.
struct TPdf {
    int Pages = 0;
    double Width = 0, Height = 0;  // of page 1, in points
    std::map<QString, QString> Info;
    std::vector<TWord> Words;

    // Matches the whole word text exactly, so "1" finds only a word that is "1" and not "1/5". A
    // page of 0 means any page. The matches come back as copies in document order.
    std::vector<TWord> Find(const QString& text, int page = 0) const
    {
        std::vector<TWord> out;
        for (const TWord& w : Words)
            if (w.Text == text && (page == 0 || w.Page == page))
                out.push_back(w);
        return out;
    }
    // The texts of one page in emission order. The tests index into this list, e.g. skipping the
    // title that comes first on the page.
    QStringList PageWords(int page) const
    {
        QStringList out;
        for (const TWord& w : Words)
            if (w.Page == page)
                out.append(w.Text);
        return out;
    }
};

// Runs pdfinfo and then pdftotext -bbox with "-" as the output, so the XHTML comes back as text.
// The output is parsed one line at a time with regular expressions rather than as XML, so each
// page or word element has to sit on a single line.
TPdf ReadPdf(const QString& file)
{
    TPdf pdf;
    const QString info = RunTool(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : info.split(u'\n')) {
        // The split is at the first colon, so "Page size:   595.276 x 841.89 pts (A4)" gives the
        // key "Page size" and the value "595.276 x 841.89 pts (A4)". A line with no colon, or one
        // starting with a colon, is left out.
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            pdf.Info[line.left(colon)] = line.mid(colon + 1).trimmed();
    }
    // If pdfinfo printed no Pages line, operator[] inserts an empty string, and toInt turns it
    // into 0.
    pdf.Pages = pdf.Info[QStringLiteral("Pages")].toInt();
    const QString bbox =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    // The static patterns are compiled once for all calls. The numbers allow only digits and dots.
    static const QRegularExpression pageRe(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    int page = 0;
    for (const QString& line : bbox.split(u'\n')) {
        if (auto m = pageRe.match(line); m.hasMatch()) {
            // Each page element advances the counter, so the words that follow belong to that
            // page. Only page 1's size is kept in Width and Height.
            ++page;
            if (page == 1) {
                pdf.Width = m.captured(1).toDouble();
                pdf.Height = m.captured(2).toDouble();
            }
        } else if (auto w = wordRe.match(line); w.hasMatch()) {
            QString text = w.captured(5);
            // pdftotext writes the ampersand of a cell text as an entity; this turns it back so
            // Find can match the cell text.
            text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            pdf.Words.push_back({page, w.captured(1).toDouble(), w.captured(2).toDouble(),
                                 w.captured(3).toDouble(), w.captured(4).toDouble(), text});
        }
    }
    return pdf;
}

// Fixture for the PDF tests. The members are built in declaration order, so `dir` and the grid `g`
// exist before `gp` takes `g` in its initializer. Each test starts from a 4-column, 50-row grid
// with plain settings and margins of 100 on all four sides.
class PrintPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This stands first so the test ends before any setup when the check does not pass. The
        // margins below come after PlainSettings so that they override whatever it sets.
        SKIP_WITHOUT_POPPLER();
        ASSERT_TRUE(dir.isValid());
        FillGrid(g, 4, 50);
        PlainSettings(gp.PrintSettings());
        // In the tests' own reckoning a size of 100 is 10 mm, that is 10 / 25.4 * 72 = 28.3 points
        // on the page.
        gp.PrintSettings().LeftSize = 100;
        gp.PrintSettings().RightSize = 100;
        gp.PrintSettings().HeaderSize = 100;
        gp.PrintSettings().FooterSize = 100;
    }
    // Prints the grid with the settings as they are now into a new file in the temporary
    // directory, then reads that file back. Giving a name lets one test keep several outputs side
    // by side. Each call uses a fresh high-resolution QPrinter.
    TPdf Print(const QString& name = QStringLiteral("out.pdf"))
    {
        const QString file = dir.filePath(name);
        QPrinter printer(QPrinter::HighResolution);
        SetupPdfPrinter(printer, file);
        TQtPrinterTarget target(printer);
        gp.Print(target);
        return ReadPdf(file);
    }
    // A page every ten rows.
    void BreakEvery(int rows)
    {
        // Row 0 also answers true. With 50 rows, a step of 10 breaks at rows 0, 10, 20, 30 and 40
        // and gives 5 pages; a step of 25 gives 2 pages and a step of 20 gives 3.
        gp.OnPrintNewPage = [rows](TObject*, int row, bool& newPage) { newPage = row % rows == 0; };
    }

    QTemporaryDir dir;
    TQelStringGrid g;
    TQelGridPrint gp{g};
};

}  // namespace

TEST_F(PrintPdf, PageCountSizeTitleAndPageNumbers)
{
    BreakEvery(10);
    TPrintSettings& s = gp.PrintSettings();
    s.PageNr = ppBottomRight;
    s.Title = ppTopCenter;
    s.TitleText = QStringLiteral("Quarterly");
    s.JobName = QStringLiteral("Sales sheet");
    const TPdf pdf = Print();
    // 50 rows broken every 10 rows give 5 pages.
    EXPECT_EQ(pdf.Pages, 5);
    // The job name, not the title text, becomes the PDF's Title entry.
    EXPECT_EQ(pdf.Info.at(QStringLiteral("Title")), QStringLiteral("Sales sheet"));
    // A4 is 210 x 297 mm, which is 595.3 x 841.9 points.
    EXPECT_NEAR(pdf.Width, 595.3, 0.5);
    EXPECT_NEAR(pdf.Height, 841.9, 0.5);
    for (int page = 1; page <= 5; ++page) {
        const auto num = pdf.Find(QStringLiteral("%1/5").arg(page), page);
        ASSERT_EQ(num.size(), 1u) << page;
        // Bottom right: within the right margin (10 mm = 28.3 pt), above the footer size.
        EXPECT_GT(num[0].XMin, pdf.Width / 2);
        EXPECT_LT(num[0].XMax, pdf.Width - 28.3);
        // The lower bound of 80 points keeps the number in the footer band: below the table and
        // above the 28.3-point margin.
        EXPECT_GT(num[0].YMin, pdf.Height - 80);
        EXPECT_LT(num[0].YMax, pdf.Height - 28.3);
        const auto title = pdf.Find(QStringLiteral("Quarterly"), page);
        ASSERT_EQ(title.size(), 1u);
        // The title is centred when the middle of its box lies within 2 points of the middle of
        // the page.
        EXPECT_NEAR((title[0].XMin + title[0].XMax) / 2, pdf.Width / 2, 2.0);
        EXPECT_NEAR(title[0].YMin, 28.3, 3.0);  // HeaderSize below the top
    }
    // The rows of each page below the header, in order.
    EXPECT_EQ(pdf.PageWords(2).mid(1, 4),
              (QStringList{QStringLiteral("c0r10"), QStringLiteral("c1r10"),
                           QStringLiteral("c2r10"), QStringLiteral("c3r10")}));
}

// OnPrintStart narrows the job to pages 2 and 3 only. The PDF then has 2 pages, but the numbers
// still count against the full 5, and the first PDF page opens with row 10.
TEST_F(PrintPdf, PagesChosenByOnPrintStart)
{
    BreakEvery(10);
    gp.PrintSettings().PageNr = ppBottomRight;
    gp.OnPrintStart = [](TObject*, int64_t, int64_t& from, int64_t& to) {
        from = 2;
        to = 3;
    };
    const TPdf pdf = Print();
    EXPECT_EQ(pdf.Pages, 2);
    EXPECT_EQ(pdf.Find(QStringLiteral("2/5"), 1).size(), 1u);
    EXPECT_EQ(pdf.Find(QStringLiteral("3/5"), 2).size(), 1u);
    EXPECT_EQ(pdf.Find(QStringLiteral("c0r10"), 1).size(), 1u);
}

TEST_F(PrintPdf, OnePageNumberAndOffsets)
{
    // With 5 rows everything fits on one page, and the page number prints as the bare word "1".
    g.SetRowCount(5);
    gp.PrintSettings().PageNr = ppBottomLeft;
    TPdf pdf = Print(QStringLiteral("one.pdf"));
    EXPECT_EQ(pdf.Pages, 1);
    const auto one = pdf.Find(QStringLiteral("1"), 1);
    ASSERT_EQ(one.size(), 1u);
    // LeftSize from the left edge, after the joining spaces.
    EXPECT_GT(one[0].XMin, 28.3);
    EXPECT_LT(one[0].XMin, 28.3 + 8);

    g.SetRowCount(50);
    BreakEvery(25);
    // Both offsets are added: the first of the 2 pages reads 1+10 = 11, and the total reads 2+10 =
    // 12.
    gp.PrintSettings().PageNumberOffset = 10;
    gp.PrintSettings().MaxPagesOffset = 10;
    pdf = Print(QStringLiteral("offsets.pdf"));
    EXPECT_EQ(pdf.Pages, 2);
    EXPECT_EQ(pdf.Find(QStringLiteral("11/12"), 1).size(), 1u);
    EXPECT_EQ(pdf.Find(QStringLiteral("12/12"), 2).size(), 1u);
}

TEST_F(PrintPdf, LandscapeA4)
{
    g.SetRowCount(3);
    gp.PrintSettings().Orientation = poLandscape;
    const TPdf pdf = Print();
    // pdfinfo reports the turned A4 page as 842 x 595 points. Only the start of the line is
    // compared, because pdfinfo may write more after it.
    EXPECT_TRUE(
        pdf.Info.at(QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595 pts")))
        << pdf.Info.at(QStringLiteral("Page size")).toStdString();
    EXPECT_NEAR(pdf.Width, 842, 0.5);
    EXPECT_NEAR(pdf.Height, 595, 0.5);
}

// Thirty columns are wider than the page, so each row is split over strips that follow one after
// another on separate pages.
TEST_F(PrintPdf, StripsInOrder)
{
    FillGrid(g, 30, 3);
    gp.PrintSettings().PageNr = ppTopRight;
    gp.PrintSettings().Centered = false;
    const TPdf pdf = Print();
    ASSERT_GE(pdf.Pages, 2);
    // The page numbers of strips read as "1-1" on the first page and "1-2" on the second.
    EXPECT_EQ(pdf.Find(QStringLiteral("1-1"), 1).size(), 1u);
    EXPECT_EQ(pdf.Find(QStringLiteral("1-2"), 2).size(), 1u);
    // Every column once, strip after strip, left to right within a strip.
    int lastPage = 0;
    double lastX = -1;
    // Starting from page 0 forces column 0 onto page 1. After that each column is either further
    // right on the same page or on the next page, never on an earlier one.
    for (int c = 0; c < 30; ++c) {
        const auto w = pdf.Find(QStringLiteral("c%1r2").arg(c));
        ASSERT_EQ(w.size(), 1u) << c;
        if (w[0].Page == lastPage) {
            EXPECT_GT(w[0].XMin, lastX) << c;
        } else {
            EXPECT_EQ(w[0].Page, lastPage + 1) << c;
        }
        // Nothing is cut at the right margin.
        EXPECT_LT(w[0].XMax, pdf.Width - 28.3) << c;
        lastPage = w[0].Page;
        lastX = w[0].XMin;
    }
    // The fixed column again at the left of every strip.
    gp.PrintSettings().RepeatFixedCols = true;
    const TPdf again = Print(QStringLiteral("repeat.pdf"));
    for (int page = 1; page <= again.Pages; ++page)
        EXPECT_EQ(again.Find(QStringLiteral("c0r2"), page).size(), 1u) << page;
}

TEST_F(PrintPdf, FitToPageScalesColumnsAndFonts)
{
    g.SetRowCount(3);
    // The same cell is printed twice, once at its natural size and once fitted, and the two word
    // boxes are compared.
    const TPdf plain = Print(QStringLiteral("plain.pdf"));
    gp.PrintSettings().FitToPage = fpAlways;
    const TPdf fitted = Print(QStringLiteral("fit.pdf"));
    const TWord a = plain.Find(QStringLiteral("c3r1")).at(0);
    const TWord b = fitted.Find(QStringLiteral("c3r1")).at(0);
    const double scale = (b.XMax - b.XMin) / (a.XMax - a.XMin);
    EXPECT_GT(scale, 2.0);  // four short columns grow to the printable width
    // The height ratio must follow the width ratio within 15%, so the fonts grow along with the
    // columns.
    EXPECT_NEAR((b.YMax - b.YMin) / (a.YMax - a.YMin), scale, 0.15 * scale);
    // After fitting, the last column's text ends within 20 points of the right margin and no more
    // than 1 point past it.
    EXPECT_GT(b.XMax, fitted.Width - 28.3 - 20);
    EXPECT_LT(b.XMax, fitted.Width - 28.3 + 1);
}

TEST_F(PrintPdf, RepeatedFixedRows)
{
    // Breaking every 20 of the 50 rows gives pages at rows 0, 20 and 40, so 3 pages.
    BreakEvery(20);
    gp.PrintSettings().RepeatFixedRows = true;
    const TPdf pdf = Print();
    ASSERT_EQ(pdf.Pages, 3);
    for (int page = 1; page <= 3; ++page) {
        const auto head = pdf.Find(QStringLiteral("c1r0"), page);
        ASSERT_EQ(head.size(), 1u) << page;
        // The fixed row comes first on each page: index 1 is its second cell, right after c0r0.
        EXPECT_EQ(pdf.PageWords(page).value(1), QStringLiteral("c1r0")) << page;
    }
}

TEST_F(PrintPdf, BordersOnARenderedPage)
{
    // Empty cells: only lines are dark.
    struct TCase {
        TPrintBorders borders;
        int crossings;  // dark runs along a line through the middle of the table
    };
    // With single borders, a horizontal line through the table crosses the 5 vertical lines around
    // 4 columns. With borders around only the table, it crosses just the 2 outer edges.
    const TCase cases[] = {{pbSingle, 5}, {pbNoborder, 0}, {pbAround, 2}};
    FillGrid(g, 4, 6);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c)
            g.SetCells(c, r, QString());
    for (const TCase& c : cases) {
        gp.PrintSettings().Borders = c.borders;
        const QString name = QStringLiteral("b%1").arg(int(c.borders));
        Print(name + QStringLiteral(".pdf"));
        // At 72 dpi one pixel is one point, so A4 renders 595 pixels wide. -singlefile drops the
        // page suffix, which gives name.png.
        RunTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), dir.filePath(name + QStringLiteral(".pdf")),
                 dir.filePath(name)});
        const QImage img(dir.filePath(name + QStringLiteral(".png")));
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.width(), 595);
        // top and bottom are the first and last pixel rows that hold anything darker than grey
        // 160. With no borders the test expects the whole page to stay above that grey.
        int top = -1, bottom = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 160) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
        if (c.crossings == 0) {
            EXPECT_EQ(top, -1);
            continue;
        }
        ASSERT_GE(top, 0);
        // The middle of the table's height falls on a horizontal line between the rows. The scan
        // line moves 3 pixels down to get off it.
        const int y = (top + bottom) / 2 + 3;  // off the middle row's lines
        int runs = 0;
        bool dark = false;
        for (int x = 0; x < img.width(); ++x) {
            const bool d = qGray(img.pixel(x, y)) < 160;
            // A run is counted where a dark pixel follows a light one, including at x = 0.
            runs += d && !dark;
            dark = d;
        }
        EXPECT_EQ(runs, c.crossings) << int(c.borders);
    }
}

// The directory does not exist, so the PDF cannot be written and Print must throw Exception. This
// test does not use the fixture's temporary directory.
TEST_F(PrintPdf, UnwritableFileRaises)
{
    QPrinter printer(QPrinter::HighResolution);
    SetupPdfPrinter(printer, QStringLiteral("/nonexistent-dir/x.pdf"));
    TQtPrinterTarget target(printer);
    EXPECT_THROW(gp.Print(target), Exception);
}

TEST(PrintPreviewWindow, OpensWithThePageCount)
{
    TQelStringGrid g;
    FillGrid(g, 3, 30);
    TQelGridPrint gp(g);
    PlainSettings(gp.PrintSettings());
    // 30 rows with a break every 10 rows give the 3 pages the preview must show.
    gp.OnPrintNewPage = [](TObject*, int row, bool& newPage) { newPage = row % 10 == 0; };
    auto dlg = CreatePrintPreviewDialog(gp);
    dlg->show();
    // Events are processed after show so the dialog builds its preview widget. They are processed
    // again after updatePreview before pageCount is read.
    QApplication::processEvents();
    auto* preview = dlg->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    preview->updatePreview();
    QApplication::processEvents();
    EXPECT_EQ(preview->pageCount(), 3);
    dlg->close();
}

TEST(PrintPreviewCanvas, DrawsThePreviewPageOnAPicture)
{
    TQelStringGrid g;
    FillGrid(g, 4, 60);
    TQelGridPrint gp(g);
    PlainSettings(gp.PrintSettings());
    TPrintSettings& s = gp.PrintSettings();
    // Margins of 100, that is 10 mm, as in the fixture.
    s.LeftSize = s.RightSize = s.HeaderSize = s.FooterSize = 100;
    s.PageNr = ppBottomCenter;
    s.Title = ppTopLeft;
    s.TitleText = QStringLiteral("Preview");
    // This callback takes the row before the column, while OnCustomCellDraw below takes the column
    // first.
    g.OnGetCellPrintColor = [](TObject*, int row, int col, TGridDrawState, TBrush& brush, TFont&) {
        if (row == 2 && col == 2)
            brush.SetColor(RGBColor(255, 0, 0));
    };
    int customDraws = 0;
    g.OnCustomCellDraw = [&](TObject*, TCanvas& c, int col, int row, TGridDrawState, const TRect& r,
                             bool printing) {
        if (printing && col == 1 && row == 1) {
            ++customDraws;
            c.Brush().SetColor(RGBColor(0, 0, 255));
            // The filled square spans 4 x 4 pixels, which is why exactly 16 blue pixels are
            // expected.
            c.FillRect(TRect{r.Left + 2, r.Top + 2, r.Left + 6, r.Top + 6});
        }
    };
    // An A4 page at 96 dots per inch.
    QImage image(794, 1123, QImage::Format_RGB32);
    // 3780 dots per metre is 96 dots per inch (96 / 0.0254 = 3779.5). At that density A4 is
    // 210/25.4*96 = 794 by 297/25.4*96 = 1123 pixels.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    {
        // The painter lives inside the block, so it ends its work on the image before the pixels
        // are read.
        QPainter painter(&image);
        TQtPrintCanvas canvas(&painter, 96, 96, QPointF(0, 0), QRectF(0, 0, 794, 1123));
        gp.SetPreviewPage(1);
        gp.PrintPreview(canvas, TRect{0, 0, 794, 1123});
    }
    // When ZELK_KEEP_PICTURES names a directory, the rendered picture is saved there to look at.
    if (!qEnvironmentVariableIsEmpty("ZELK_KEEP_PICTURES"))
        image.save(qEnvironmentVariable("ZELK_KEEP_PICTURES") +
                   QStringLiteral("/print_preview.png"));
    // Sixty rows on this page height make at least two pages, and laying out the preview counts
    // them.
    EXPECT_GE(gp.FPrintPageNum, 2);
    EXPECT_EQ(customDraws, 1);
    // The red cell and the blue mark of the custom drawing are on the picture.
    int red = 0, blue = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c == QColor(255, 0, 0);
            blue += c == QColor(0, 0, 255);
            dark += qGray(c.rgb()) < 100;
        }
    EXPECT_GT(red, 100);
    EXPECT_EQ(blue, 16);
    EXPECT_GT(dark, 1000);
    // Nothing lies in the left margin of 10 mm (38 dots).
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

// With PrintGraphics a check box prints at the left of its cell, in its state, and the
// text moves right of it; without, the page shows no box.
TEST(PrintPreviewCanvas, CheckBoxesPrintWithPrintGraphics)
{
    // Every call builds its own grid and printer, so the three pictures differ only in the two
    // flags.
    auto render = [](bool graphics, bool checked) {
        TQelStringGrid g;
        FillGrid(g, 4, 6);
        g.AddCheckBox(1, 2, checked, false);
        TQelGridPrint gp(g);
        PlainSettings(gp.PrintSettings());
        gp.PrintSettings().PrintGraphics = graphics;
        QImage image(794, 1123, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        QPainter painter(&image);
        TQtPrintCanvas canvas(&painter, 96, 96, QPointF(0, 0), QRectF(0, 0, 794, 1123));
        gp.SetPreviewPage(1);
        gp.PrintPreview(canvas, TRect{0, 0, 794, 1123});
        return image;
    };
    const QImage off = render(true, false);
    const QImage on = render(true, true);
    const QImage none = render(false, true);
    if (!qEnvironmentVariableIsEmpty("ZELK_KEEP_PICTURES"))
        on.save(qEnvironmentVariable("ZELK_KEEP_PICTURES") + QStringLiteral("/print_check.png"));
    // Whole images are compared: a checked and an unchecked box must give different pixels, and
    // without PrintGraphics the checked state must not matter.
    EXPECT_NE(off, on) << "the state shows";
    EXPECT_NE(none, on) << "the box prints only with PrintGraphics";
    EXPECT_EQ(none, render(false, false)) << "without PrintGraphics nothing of the box prints";
}

// With PrintGraphics a decoration prints as on screen: a rating's filled stars in their
// colour; without, only the cell's text.
TEST(PrintPreviewCanvas, DecorationsPrintWithPrintGraphics)
{
    auto render = [](bool graphics) {
        TQelStringGrid g;
        FillGrid(g, 4, 6);
        g.SetCells(1, 2, QStringLiteral("3"));
        // The cell text "3" gives the rating's value, out of the 5 stars drawn here.
        g.AddRating(1, 2, 5, RGBColor(255, 200, 0), RGBColor(230, 230, 230));
        TQelGridPrint gp(g);
        PlainSettings(gp.PrintSettings());
        gp.PrintSettings().PrintGraphics = graphics;
        QImage image(794, 1123, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        QPainter painter(&image);
        TQtPrintCanvas canvas(&painter, 96, 96, QPointF(0, 0), QRectF(0, 0, 794, 1123));
        gp.SetPreviewPage(1);
        gp.PrintPreview(canvas, TRect{0, 0, 794, 1123});
        return image;
    };
    const auto yellow = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // The range accepts the filled colour 255,200,0 and its antialiased edges, but not
                // the grey of the empty stars or white.
                n += qRed(p) > 220 && qGreen(p) > 170 && qGreen(p) < 230 && qBlue(p) < 60;
            }
        return n;
    };
    const QImage on = render(true);
    if (!qEnvironmentVariableIsEmpty("ZELK_KEEP_PICTURES"))
        on.save(qEnvironmentVariable("ZELK_KEEP_PICTURES") + QStringLiteral("/print_rating.png"));
    EXPECT_GT(yellow(on), 12) << "the filled stars print";
    EXPECT_EQ(yellow(render(false)), 0);
}

// Column 0 of an outline prints as the screen shows it: tree lines, the node's glyph in
// its state and the text indented after them.
TEST(PrintPreviewCanvas, NodesPrintWithTheirGlyphsAndLines)
{
    // Rendering the outline at three states lets the test compare the pictures pixel by pixel.
    auto render = [](int nodeState) {  // 0: no node, 1: expanded, 2: contracted
        TQelStringGrid g;
        FillGrid(g, 4, 8, 0);
        if (nodeState > 0)
            g.AddNode(2, 3);
        if (nodeState == 2)
            g.ContractNode(2);
        TQelGridPrint gp(g);
        PlainSettings(gp.PrintSettings());
        QImage image(794, 1123, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        QPainter painter(&image);
        TQtPrintCanvas canvas(&painter, 96, 96, QPointF(0, 0), QRectF(0, 0, 794, 1123));
        gp.SetPreviewPage(1);
        gp.PrintPreview(canvas, TRect{0, 0, 794, 1123});
        return image;
    };
    const QImage none = render(0);
    const QImage open = render(1);
    const QImage closed = render(2);
    if (!qEnvironmentVariableIsEmpty("ZELK_KEEP_PICTURES"))
        open.save(qEnvironmentVariable("ZELK_KEEP_PICTURES") + QStringLiteral("/print_node.png"));
    // The outline changes only the left part of column 0: the lines and the glyph, and
    // the texts moving right after them.
    QRect changed;
    // changed grows to the bounding box of every pixel that differs between the plain and the
    // expanded picture.
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x)
            if (none.pixel(x, y) != open.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(changed.isEmpty()) << "the outline prints";
    // The inner bound shrinks each time ink is found, so left ends at the smallest x of any
    // non-white pixel on the page.
    int left = none.width();  // the table's left edge: the first ink on the page
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < left; ++x)
            if (none.pixel(x, y) != qRgb(255, 255, 255))
                left = x;
    EXPECT_LT(changed.left() - left, 8) << "from the left edge of column 0";
    EXPECT_LT(changed.right() - left, 40) << "within column 0";
    // The 40-pixel minimum height needs the change to span more than one row.
    EXPECT_GT(changed.height(), 40) << "over the node's three rows";
    // The tree line: a vertical run of ink near the left edge, longer than a row (no
    // text has one).
    auto longestRun = [&](const QImage& image) {
        int best = 0;
        for (int x = left + 2; x < left + 14; ++x)
            for (int y = 0, run = 0; y < image.height(); ++y) {
                run = image.pixel(x, y) != qRgb(255, 255, 255) ? run + 1 : 0;
                best = std::max(best, run);
            }
        return best;
    };
    EXPECT_GT(longestRun(open), 30);
    EXPECT_LT(longestRun(none), 30);
    // Expanded and contracted must differ somewhere, because the glyph shows the node's state.
    EXPECT_NE(open, closed) << "the state shows";
}
