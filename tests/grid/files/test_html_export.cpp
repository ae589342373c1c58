// The grid's HTML export: the document's lines from the grid's looks, spans,
// widths, text conversions, XHTML, files, pictures and the clipboard.
#include "../../formats/ExternalCheck.h"
#include "cells/CellObjects.h"
#include "QelGrid.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

// A grid of 3 x 3 cells, no fixed rows or columns, plain colours.
void Shape(TQelStringGrid& g, int cols = 3, int rows = 3)
{
    // Both fixed counts go to zero before the sizes are set, so every cell the tests write is a
    // data cell and shows up as a <td> line; tests that want a header raise FixedRows afterwards.
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetColCount(cols);
    g.SetRowCount(rows);
}

// Splits the document on CR LF, the separator the export puts between its lines, and keeps the
// lines that begin with "<td", one per written cell in row order. The match is case-sensitive, and
// a cell whose text holds a CR LF would be cut into two entries.
QStringList TdLines(const QString& doc)
{
    QStringList out;
    for (const QString& l : doc.split(u"\r\n"_s))
        if (l.startsWith(u"<td"_s))
            out.append(l);
    return out;
}

QStringList Classes(const QString& doc)
{
    QStringList out;
    for (const QString& l : doc.split(u"\r\n"_s))
        if (l.startsWith(u".c"_s))
            out.append(l);
    return out;
}

// A grid whose picture cells hold images.
class TPictureGrid : public TQelStringGrid {
public:
    // A TObject that carries a QImage, so that the override below can tell these pictures from any
    // other TObject with a dynamic_cast.
    struct TImageObject : TObject {
        QImage Image;
    };
    // Returns false for a picture that is not a TImageObject, null included, since dynamic_cast of
    // a null pointer gives null; otherwise it returns what QImage::save reports for writing the
    // image as JPEG under FileName.
    bool SaveCellPictureAsJPEG(TObject* Picture, const QString& FileName) override
    {
        auto* img = dynamic_cast<TImageObject*>(Picture);
        return img && img->Image.save(FileName, "JPG");
    }
};

}  // namespace

TEST(HtmlGridExport, DocumentLinesAndSharedClasses)
{
    TQelStringGrid g;
    Shape(g, 3, 1);
    g.WriteRawCellText(0, 0, u"a"_s);
    g.WriteRawCellText(1, 0, u"b"_s);
    g.WriteRawCellText(2, 0, u"c"_s);
    // Only the third cell is bold, so its look differs from the other two and it needs a class of
    // its own, while a and b share c0.
    g.GetCellProperties(2, 0)->FFontStyle = TFontStyles{fsBold};
    const QString doc = g.SaveToHTMLString();
    const QStringList lines = doc.split(u"\r\n"_s);
    // The expected layout is <style>, the two class lines, </style>, <table>, <tr>, the three
    // cells and then the closing lines, so there are at least ten entries.
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines[0], u"<style>"_s);
    EXPECT_EQ(lines[3], u"</style>"_s);
    // The comparison is exact, down to the two spaces before width.
    EXPECT_EQ(lines[4],
              u"<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">"_s);
    EXPECT_EQ(lines[5], u"<tr>"_s);
    EXPECT_EQ(TdLines(doc), (QStringList{u"<td class=\"c0\">a</td>"_s, u"<td class=\"c0\">b</td>"_s,
                                         u"<td class=\"c1\">c</td>"_s}));
    const QStringList classes = Classes(doc);
    // Exactly two rules: cells with equal looks share one class instead of getting one each.
    ASSERT_EQ(classes.size(), 2);
    // Window colour, window text, 8 points, Tahoma, top.
    EXPECT_TRUE(QRegularExpression(u"^\\.c0 \\{background-color: #[0-9A-F]{6};color: #[0-9A-F]{6};"
                                   u"font-size:8pt;font-family: Tahoma;vertical-align: top\\}$"_s)
                    .match(classes[0])
                    .hasMatch())
        << classes[0].toStdString();
    // Bold is written as font-weight between the size and the family, so the second class differs
    // from c0 only there.
    EXPECT_TRUE(classes[1].contains(u"font-size:8pt;font-weight: bold;font-family: Tahoma"_s));
    // The document ends with CR LF, so the split leaves an empty last entry and </table> is second
    // from the end.
    EXPECT_EQ(lines[lines.size() - 2], u"</table>"_s);

    // Colours by the cell, without them when SaveColor is off.
    g.GetCellProperties(0, 0)->FBrushColor = 0x0000FF;  // red (0x00BBGGRR)
    // The export turns the stored 0x00BBGGRR order into CSS's #RRGGBB: 0x0000FF becomes #FF0000
    // for the background and 0xFF0000 becomes #0000FF for the text.
    g.GetCellProperties(0, 0)->FFontColor = 0xFF0000;   // blue
    EXPECT_TRUE(g.SaveToHTMLString().contains(u"{background-color: #FF0000;color: #0000FF;"_s));
    g.HTMLSettings().SetSaveColor(false);
    // With SaveColor off, neither background-color nor color appears anywhere in the document, not
    // just in this cell.
    EXPECT_FALSE(g.SaveToHTMLString().contains(u"color"_s));
}

TEST(HtmlGridExport, MergedRangesBecomeSpans)
{
    TQelStringGrid g;
    Shape(g, 3, 3);
    g.WriteRawCellText(0, 0, u"base"_s);
    // Merging from column 0, row 0 over two columns and three rows covers six of the nine cells.
    g.MergeCells(0, 0, 2, 3);
    const QStringList tds = TdLines(g.SaveToHTMLString());
    // Four lines: the merged range writes one <td> with colspan and rowspan, its other five cells
    // write none, and each of the three cells of column 2 writes one.
    ASSERT_EQ(tds.size(), 4);
    EXPECT_EQ(tds[0], u"<td class=\"c0\" colspan=\"2\" rowspan=\"3\">base</td>"_s);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(tds[i], u"<td class=\"c0\">&nbsp;</td>"_s);
}

TEST(HtmlGridExport, HeaderRowAndColumnWidths)
{
    TQelStringGrid g;
    Shape(g, 2, 3);
    g.SetFixedRows(1);
    // Fixed cells are left out in general, but SaveFixedRows brings the fixed row back, so all
    // three rows are written.
    g.SetSaveFixedCells(false);
    g.SetSaveFixedRows(true);
    // ColWidths is a list filled in column order: 50 for the first displayed column, 80 for the
    // second.
    g.HTMLSettings().ColWidths() << 50 << 80;
    g.WriteRawCellText(0, 0, u"a<b"_s);
    g.WriteRawCellText(0, 1, u"a<b"_s);
    g.WriteRawCellText(1, 1, u"x & y"_s);
    g.WriteRawCellText(1, 2, u"   "_s);
    g.HTMLSettings().SetConvertSpecialChars(true);
    QStringList tds = TdLines(g.SaveToHTMLString());
    // Six cells: three rows of two columns, the header row included.
    ASSERT_EQ(tds.size(), 6);
    // Header cells carry the widths (by displayed column), data cells none.
    // Conversion flags leave the header alone, but a text that is no mark-up is escaped.
    EXPECT_TRUE(tds[0].endsWith(u" width=50>a&lt;b</td>"_s)) << tds[0].toStdString();
    EXPECT_TRUE(tds[1].endsWith(u" width=80>&nbsp;</td>"_s));
    EXPECT_TRUE(tds[2].endsWith(u"\">a&lt;b</td>"_s)) << tds[2].toStdString();
    EXPECT_TRUE(tds[3].endsWith(u"\">x &amp; y</td>"_s));
    // A text made only of spaces becomes a single &nbsp; unless NonBreakingText is on, and then
    // each of the three spaces becomes one.
    EXPECT_TRUE(tds[5].endsWith(u"\">&nbsp;</td>"_s));
    g.HTMLSettings().SetNonBreakingText(true);
    tds = TdLines(g.SaveToHTMLString());
    EXPECT_TRUE(tds[5].endsWith(u"\">&nbsp;&nbsp;&nbsp;</td>"_s));

    // Without a header row the data rows carry the widths from the first column.
    g.SetSaveFixedRows(false);
    tds = TdLines(g.SaveToHTMLString());
    // Only rows 1 and 2 are written now, four cells in all; tds[0] is row 1's first cell with
    // width 50, and tds[3] is row 2's second cell with width 80.
    ASSERT_EQ(tds.size(), 4);
    EXPECT_TRUE(tds[0].contains(u" width=50>"_s));
    EXPECT_TRUE(tds[3].contains(u" width=80>"_s));
}

TEST(HtmlGridExport, TextIsEscapedUnlessItIsMarkup)
{
    TQelStringGrid g;
    // Five cells in one row, so tds[i] below is column i, whatever order the texts were written
    // in.
    Shape(g, 5, 1);
    g.WriteRawCellText(4, 0, u"a<b"_s);
    g.WriteRawCellText(0, 0, u"x < y & \"z\""_s);
    g.WriteRawCellText(1, 0, u"<b>bold</b>"_s);
    g.WriteRawCellText(2, 0, u"abc://def"_s);
    g.WriteRawCellText(3, 0, u"http://h/?a=<1>&b"_s);
    g.WriteRawCellText(2, 0, u"abc://def"_s);
    QStringList tds = TdLines(g.SaveToHTMLString());
    // Plain text is escaped: <, & and the double quote become entities.
    EXPECT_TRUE(tds[0].endsWith(u">x &lt; y &amp; &quot;z&quot;</td>"_s)) << tds[0].toStdString();
    // A text that is mark-up passes through unchanged while EnableHTML is on, but a stray < as in
    // "a<b" is not mark-up and is escaped.
    EXPECT_TRUE(tds[1].endsWith(u"><b>bold</b></td>"_s));
    EXPECT_TRUE(tds[4].endsWith(u">a&lt;b</td>"_s)) << tds[4].toStdString();
    g.SetEnableHTML(false);
    // With EnableHTML off, the tags are escaped like any other text.
    EXPECT_TRUE(TdLines(g.SaveToHTMLString())[1].endsWith(u">&lt;b&gt;bold&lt;/b&gt;</td>"_s));
    g.SetURLShow(true);
    tds = TdLines(g.SaveToHTMLString());
    EXPECT_TRUE(tds[2].endsWith(u"><a href=abc://def>def</a></td>"_s)) << tds[2].toStdString();
    EXPECT_TRUE(tds[3].endsWith(
        u"><a href=\"http://h/?a=&lt;1&gt;&amp;b\">h/?a=&lt;1&gt;&amp;b</a></td>"_s))
        << tds[3].toStdString();
    // URLFull shows the whole address, scheme included, as the link's text.
    g.SetURLFull(true);
    EXPECT_TRUE(
        TdLines(g.SaveToHTMLString())[2].endsWith(u"><a href=abc://def>abc://def</a></td>"_s));
}

TEST(HtmlGridExport, XhtmlIsWellFormed)
{
    TQelStringGrid g;
    Shape(g, 3, 3);
    g.SetFixedRows(1);
    g.SetSaveFixedRows(true);
    g.WriteRawCellText(0, 0, u"Head & <more>"_s);
    // The CR LF inside this cell is what becomes <br />, and é and the euro sign bring non-ASCII
    // text into the UTF-8 output.
    g.WriteRawCellText(0, 1, u"line\r\nbreak \u00e9\u20ac"_s);
    g.WriteRawCellText(1, 1, u"<b>bold</b>"_s);
    g.WriteRawCellText(2, 2, u"mailto:a@b.c"_s);
    // A merged range and a mailto link in the data check that spans and links stay well-formed
    // too.
    g.MergeCells(1, 1, 2, 1);
    g.SetURLShow(true);
    g.HTMLSettings().SetXHTML(true);
    g.HTMLSettings().ColWidths() << 40;
    // The summary holds an &, which has to be escaped for the document to pass the well-formedness
    // check.
    g.HTMLSettings().SetSummary(u"S & T"_s);
    // Both settings of the conversion flags are run, since they change how every text is written;
    // each pass must give the XML declaration, the DOCTYPE, head and body, and must parse as XML.
    for (bool convert : {false, true}) {
        g.HTMLSettings().SetConvertSpecialChars(convert);
        g.HTMLSettings().SetNonBreakingText(convert);
        const QString doc = g.SaveToHTMLString();
        EXPECT_TRUE(doc.startsWith(
            u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!DOCTYPE html PUBLIC"_s));
        EXPECT_TRUE(doc.contains(u"<head>"_s) && doc.contains(u"<body>"_s));
        EXPECT_TRUE(doc.endsWith(u"</body>\r\n</html>\r\n"_s));
        EXPECT_TRUE(doc.contains(u"<br />"_s));
        // The check runs on the UTF-8 bytes, the encoding the declaration names.
        EXPECT_WELL_FORMED_XML(doc.toUtf8());
    }
}

// Characters that no HTML or XML document can hold are shown as U+FFFD; the
// rest of the cell stays, and every XHTML export is well-formed.
TEST(HtmlGridExport, CharactersXmlCannotHoldAreShownReplaced)
{
    TQelStringGrid g;
    Shape(g, 3, 2);
    // Control characters and a NUL in the middle of plain text: each one is expected to become one
    // U+FFFD, with the letters around it kept.
    g.WriteRawCellText(0, 0, u"a\u0001b"_s + QChar(0) + u"c\u001Fd"_s);
    // An ESC inside mark-up: the tags still pass through and the control character is replaced.
    g.WriteRawCellText(1, 0, u"<b>x\u001By</b>"_s);
    // U+FFFE, a lone high surrogate and U+FFFF are not control characters, but a document cannot
    // hold them either.
    g.WriteRawCellText(2, 0, u"e\uFFFEf"_s + QChar(0xD800) + u"g\uFFFF"_s);
    // A cell that holds nothing but a control character.
    g.WriteRawCellText(0, 1, u"\u0001"_s);
    // All four combinations of XHTML and conversion are run, and the checks below hold for each
    // one.
    for (bool xhtml : {false, true}) {
        for (bool convert : {false, true}) {
            g.HTMLSettings().SetXHTML(xhtml);
            g.HTMLSettings().SetConvertSpecialChars(convert);
            const QString doc = g.SaveToHTMLString();
            for (QChar c : doc)
                EXPECT_TRUE(c.unicode() >= 0x20 || c == u'\r' || c == u'\n' || c == u'\t')
                    << "U+" << std::hex << int(c.unicode()) << " written";
            EXPECT_FALSE(doc.contains(QChar(0xFFFE)) || doc.contains(QChar(0xFFFF)) ||
                         doc.contains(QChar(0xD800)));
            EXPECT_TRUE(doc.contains(u"a\uFFFDb\uFFFDc\uFFFDd"_s)) << doc.toStdString();
            EXPECT_TRUE(doc.contains(u"x\uFFFDy"_s));
            EXPECT_TRUE(doc.contains(u"e\uFFFDf\uFFFDg\uFFFD"_s));
            // Only the XHTML output is checked as XML.
            if (xhtml)
                EXPECT_WELL_FORMED_XML(doc.toUtf8());
        }
    }
}

TEST(HtmlGridExport, FilesEncodingsAndHeaderFiles)
{
    QTemporaryDir dir;
    TQelStringGrid g;
    Shape(g, 1, 1);
    g.WriteRawCellText(0, 0, u"\u00e9t\u00e9 \u00e3"_s);
    const QString page = dir.filePath(u"p.html"_s);
    // SaveToHTML writes bytes to a file, and the expectation shows how this text outside ASCII is
    // stored: é and ã each come out as one '?' byte.
    g.SaveToHTML(page);
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    EXPECT_TRUE(bytes.contains(">?t? ?</td>")) << bytes.constData();
    // With conversion on, é is written as &eacute;, while ã is still a '?'.
    g.HTMLSettings().SetConvertSpecialChars(true);
    g.SaveToHTML(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    bytes = f.readAll();
    f.close();
    EXPECT_TRUE(bytes.contains(">&eacute;t&eacute; ?</td>"));

    // Appending keeps what was there; a missing header file writes nothing.
    g.AppendToHTML(page, false, true);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    bytes = f.readAll();
    f.close();
    EXPECT_EQ(bytes.count("<table"), 2);
    g.HTMLSettings().SetHeaderFile(dir.filePath(u"missing.txt"_s));
    const QString other = dir.filePath(u"q.html"_s);
    // A header file that cannot be opened throws EFOpenError before the page is created.
    EXPECT_THROW(g.SaveToHTML(other), EFOpenError);
    EXPECT_FALSE(QFile::exists(other));

    bool opened = false;
    // The header file is cleared first so that this save can succeed.
    g.HTMLSettings().SetHeaderFile(QString());
    // The callback only records whether it was given the name of the saved page.
    g.OnOpenExportedFile = [&](const QString& name) { opened = name == other; };
    // With the second argument true, the save ends by calling OnOpenExportedFile.
    g.SaveToHTML(other, true);
    EXPECT_TRUE(opened);
}

TEST(HtmlGridExport, PicturesAreFilesBesideThePage)
{
    QTemporaryDir dir;
    TPictureGrid g;
    Shape(g, 2, 1);
    // The test deletes neither the graphic nor the image.
    auto* graphic = new TCellGraphic;
    graphic->FCellType = ctBitmap;
    auto* image = new TPictureGrid::TImageObject;
    image->Image = QImage(4, 4, QImage::Format_RGB32);
    image->Image.fill(Qt::red);
    graphic->FCellBitmap = image;
    graphic->FCellCreated = true;  // the graphic owns the picture
    g.GetCellProperties(0, 0)->FGraphicObject = graphic;
    g.WriteRawCellText(0, 0, u"pic"_s);
    // Saving to a file writes each picture to an images folder beside the page, numbered from 1,
    // and adds an img tag after the cell's text.
    g.SaveToHTML(dir.filePath(u"p.html"_s));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"images/img1.jpg"_s)));
    QFile f(dir.filePath(u"p.html"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(">pic<img src= \"images/img1.jpg\"></td>"));

    // A string for a page in the current folder refers to its pictures
    // relatively; one for a folder given by its path, by a file address.
    const QString cwd = QDir::currentPath();
    // SaveToHTMLString without a folder refers to the current folder, so the current folder is
    // switched to the temporary one for this single call and switched back before any further
    // assertion.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString here = g.SaveToHTMLString();
    QDir::setCurrent(cwd);
    EXPECT_TRUE(here.contains(u"<img src= \"images/img1.jpg\">"_s)) << here.toStdString();
    const QString there = g.SaveToHTMLString(dir.path() + u"/"_s);
    EXPECT_TRUE(there.contains(u"<img src= \"file://"_s + dir.path() + u"/images/img1.jpg\">"_s))
        << there.toStdString();

    // The folder cannot be made: a file of that name is in the way.
    QTemporaryDir dir2;
    // An empty file named images stands where the pictures folder would go.
    QFile blocker(dir2.filePath(u"images"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // ADD_FAILURE marks a save that did not throw; the caught Exception must carry a message
    // starting with "Cannot create ".
    try {
        g.SaveToHTML(dir2.filePath(u"p.html"_s));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(u"Cannot create "_s)) << e.Message().toStdString();
    }
    // The page itself is not written when the folder cannot be made.
    EXPECT_FALSE(QFile::exists(dir2.filePath(u"p.html"_s)));
}

// The plain grid writes its own pictures, and those of its image list by index.
TEST(HtmlGridExport, BitmapsAndImageListPictures)
{
    QTemporaryDir dir;
    TQelStringGrid g;
    Shape(g, 6, 1);
    // Puts a TCellGraphic of the given type and index on column col of row 0; FCellCreated is set
    // only when an object is given.
    auto graphic = [&](int col, TCellType type, int index, TObject* object = nullptr) {
        auto* gr = new TCellGraphic;
        gr->FCellType = type;
        gr->FCellIndex = index;
        gr->FCellBitmap = object;
        gr->FCellCreated = object != nullptr;
        g.GetCellProperties(col, 0)->FGraphicObject = gr;
    };
    // The left 8×8 block is opaque blue and the right 8×8 block is transparent, to show what the
    // JPEG holds where alpha is zero.
    QImage half(16, 8, QImage::Format_ARGB32);  // blue on the left, transparent on the right
    half.fill(Qt::transparent);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            half.setPixelColor(x, y, Qt::blue);
    graphic(0, ctBitmap, 0, new TCellBitmap(half));
    g.WriteRawCellText(0, 0, u"bmp"_s);
    graphic(1, ctImageList, 1);
    g.WriteRawCellText(1, 0, u"one"_s);
    // Index 5 lies past both images of the list added later.
    graphic(2, ctImageList, 5);  // beyond the list
    g.WriteRawCellText(2, 0, u"none"_s);
    // A data image takes its index from the cell's text: "0" here, and "x", which is no number, in
    // the next column.
    graphic(3, ctDataImage, 0);
    g.WriteRawCellText(3, 0, u"0"_s);
    graphic(4, ctDataImage, 0);
    g.WriteRawCellText(4, 0, u"x"_s);
    auto* indices = new TCellIntegers;
    // ctImages holds a list of indices; 7 lies past the two-image list added later.
    indices->Items = {0, 7, 1};
    graphic(5, ctImages, 0, indices);
    g.WriteRawCellText(5, 0, u"many"_s);

    // Without an image list only the bitmap is a picture.
    QStringList cells = TdLines(g.SaveToHTMLString(dir.path() + u"/"_s));
    ASSERT_EQ(cells.size(), 6);
    EXPECT_TRUE(cells[0].endsWith(u">bmp<img src= \"file://"_s + dir.path() +
                                  u"/images/img1.jpg\"></td>"_s))
        << cells[0].toStdString();
    // A cell whose image-list picture is not written is expected to close with an upper-case
    // </TD>.
    EXPECT_TRUE(cells[1].endsWith(u">one</TD>"_s)) << cells[1].toStdString();
    EXPECT_TRUE(cells[5].endsWith(u">many</td>"_s)) << cells[5].toStdString();
    const QImage written(dir.filePath(u"images/img1.jpg"_s));
    ASSERT_EQ(written.size(), QSize(16, 8));
    // In the blue half, blue is high and red is low; the limits leave room for JPEG loss.
    EXPECT_GT(qBlue(written.pixel(2, 3)), 200);  // the picture
    EXPECT_LT(qRed(written.pixel(2, 3)), 60);
    // The transparent half comes out white, with red and green both high.
    EXPECT_GT(qGreen(written.pixel(13, 4)), 200);  // transparent parts on white
    EXPECT_GT(qRed(written.pixel(13, 4)), 200);

    TGridImageList images;
    QImage red(3, 3, QImage::Format_RGB32), green(3, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    green.fill(Qt::green);
    images.Add(red);
    images.Add(green);
    // With two images (red at 0, green at 1), pictures are numbered in cell order: the bitmap
    // keeps img1, so column 1's green image is img2.
    g.SetGridImages(&images);
    cells = TdLines(g.SaveToHTMLString(dir.path() + u"/"_s));
    ASSERT_EQ(cells.size(), 6);
    const QString img = u"<img src= \"file://"_s + dir.path() + u"/images/img"_s;
    // Image-list pictures come before the text, while the bitmap comes after it.
    EXPECT_TRUE(cells[1].endsWith(u">"_s + img + u"2.jpg\">one</td>"_s)) << cells[1].toStdString();
    // Index 5 is past the two images, so the cell gets no picture and ends with </TD>.
    EXPECT_TRUE(cells[2].endsWith(u">none</TD>"_s)) << cells[2].toStdString();
    // The text "0" picks image 0, written as img3, and the text itself is not shown.
    EXPECT_TRUE(cells[3].endsWith(u">"_s + img + u"3.jpg\"></td>"_s)) << cells[3].toStdString();
    // The text "x" gives no image, and nothing is written inside the cell.
    EXPECT_TRUE(cells[4].endsWith(u"></td>"_s)) << cells[4].toStdString();
    // Of the indices 0, 7 and 1, the 7 is skipped: two pictures, img4 and img5, come before the
    // text.
    EXPECT_TRUE(cells[5].endsWith(u">"_s + img + u"4.jpg\">"_s + img + u"5.jpg\">many</td>"_s))
        << cells[5].toStdString();
    // img2.jpg has the size of the 3×3 list image.
    EXPECT_EQ(QImage(dir.filePath(u"images/img2.jpg"_s)).size(), QSize(3, 3));
    // images was declared after g and is destroyed first, so the grid's pointer to it is cleared
    // before that happens.
    g.SetGridImages(nullptr);
}

// A drawn decoration (a button, a bar, stars) goes as the picture of its cell, the text
// drawn in it, as the screen shows the cell.
TEST(HtmlGridExport, DrawnDecorationsAreCellPictures)
{
    QTemporaryDir dir;
    TQelStringGrid g;
    Shape(g, 2, 1);
    // The column is 80 wide, and the picture below is expected to have that width.
    g.SetColWidths(0, 80);
    g.WriteRawCellText(0, 0, u"40"_s);
    // A progress bar in blue on white on the cell showing 40.
    g.AddProgress(0, 0, clBlue, clWhite);
    g.WriteRawCellText(1, 0, u"plain"_s);
    const QStringList cells = TdLines(g.SaveToHTMLString(dir.path() + u"/"_s));
    ASSERT_EQ(cells.size(), 2);
    EXPECT_TRUE(cells[0].contains(u"<img src="_s)) << cells[0].toStdString();
    // The cell's value is drawn into the picture, so it is not written as text as well.
    EXPECT_FALSE(cells[0].contains(u">40<"_s)) << "the bar shows the value";
    EXPECT_TRUE(cells[1].endsWith(u">plain</td>"_s)) << cells[1].toStdString();
    const QImage written(dir.filePath(u"images/img1.jpg"_s));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.width(), 80);
    // Near the left end, halfway down, the pixel is expected to lie in the bar's blue part; the
    // limit of 150 leaves room for JPEG loss.
    EXPECT_GT(qBlue(written.pixel(8, written.height() / 2)), 150) << "the bar's filled part";
}

TEST(HtmlGridExport, ClipboardGetsTheDocument)
{
    TQelStringGrid g;
    Shape(g, 2, 1);
    g.WriteRawCellText(0, 0, u"clip"_s);
    g.WriteRawCellText(1, 0, u"board"_s);
    // Copying puts the document on the system clipboard.
    g.CopyToClipBoardAsHTML();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Plain-text readers get the cells, not the mark-up.
    EXPECT_EQ(data->text(), u"clip\tboard"_s);
    // A platform whose clipboard keeps no HTML skips the rest of the test instead of failing it.
    if (!data->hasHtml())
        GTEST_SKIP() << "this platform's clipboard keeps no HTML";
    EXPECT_TRUE(data->html().contains(u"<td class=\"c0\">clip</td>"_s));
}
