// TQelStringGrid: the HTML table export.  Each cell's look comes from the
// painting step GetVisualProperties and becomes a style class; merged ranges
// become colspan and rowspan.  The document pieces (entities, classes, lines,
// the clipboard envelope) live in the formats library (HtmlExport.h).
#include "QelGrid.h"

#include "cells/CellObjects.h"
#include "Colors.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include "SafeFile.h"
#include <QUrl>

#include <algorithm>

namespace {

const QLatin1StringView kCrLf("\r\n");

// The marker for "no colour set" of the export's colour items.
constexpr TColor kNoColorMarker = 0x7FFFFFFF;

bool ExportedColor(TColor c) { return c != kNoColorMarker && c != clNone; }

uint32_t ResolvedRgb(TColor c)
{
    const QColor q = ColorToQColor(c);
    return (uint32_t(q.red()) << 16) | (uint32_t(q.green()) << 8) | uint32_t(q.blue());
}

// A text with nothing but spaces and control characters.
bool IsBlank(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

// The style class of a cell: its look, with the fixed colour for header and fixed cells.
THtmlCellStyle CellStyleOf(const TQelGridCore::TCellVisual& look, TColor cellColor, bool saveColor)
{
    THtmlCellStyle style;
    style.HasBackground = saveColor && ExportedColor(cellColor);
    if (style.HasBackground)
        style.Background = ResolvedRgb(cellColor);
    style.HasColor = saveColor && ExportedColor(look.Font.Color());
    if (style.HasColor)
        style.Color = ResolvedRgb(look.Font.Color());
    style.SizePt = look.Font.Size();
    style.Italic = look.Font.Style().Contains(fsItalic);
    style.Bold = look.Font.Style().Contains(fsBold);
    style.Family = look.Font.Name();
    style.HAlign = look.HA == taRightJustify ? 1 : look.HA == taCenter ? 2 : 0;
    style.VAlign = look.VA == vtaCenter ? 1 : look.VA == vtaBottom ? 2 : 0;
    return style;
}

// The pictures of a cell's decoration around its content. pictureRef writes a picture
// and gives its reference; listPicture does so for an entry of the image list.
template <class PictureRef, class ListPicture>
void AddPictures(THtmlCellLine& line, const TCellGraphic& g, const QString& content,
                 const TGridImageList* images, const QString& rawText, PictureRef pictureRef,
                 ListPicture listPicture)
{
    switch (g.FCellType) {
    case ctBitmap:
    case ctPicture:
    case ctInterface: line.Content = content + pictureRef(g.FCellBitmap); break;
    case ctImageList:
        if (images && g.FCellIndex >= 0 && g.FCellIndex < images->Count())
            line.Content = listPicture(g.FCellIndex) + content;
        else
            line.UpperEndTag = true;  // a plain cell
        break;
    case ctDataImage: {
        // The cell's text is the image index; it is not written itself.
        bool isIndex = false;
        const int index = rawText.toInt(&isIndex);
        line.Content = images && isIndex && index >= 0 && index < images->Count()
                           ? listPicture(index)
                           : QString();
        break;
    }
    case ctImages:
        if (images) {
            QString refs;
            if (const auto* list = dynamic_cast<const TCellIntegers*>(g.FCellBitmap))
                for (int32_t index : list->Items)
                    if (index >= 0 && index < images->Count())
                        refs += listPicture(index);
            line.Content = refs + content;
        }
        break;
    case ctNode: line.Content = u'+' + content; break;
    default: break;
    }
}

// The page around the table: the style block, the header and prefix texts, and for XHTML
// the prolog, head and epilogue.
QString HtmlDocumentAround(const QString& table, const THTMLSettings& st,
                           const THtmlStyleClasses& classes, const QString& xmlEncoding)
{
    if (!st.XHTML())
        return st.HeaderText() + st.PrefixTag() + classes.StyleBlock(false) + table;
    // The style block belongs in the head; the header text opens the body.
    return XhtmlProlog(xmlEncoding) + QStringLiteral("<head>\r\n<title>") +
           HtmlEscape(st.Summary()) + QStringLiteral("</title>\r\n") + classes.StyleBlock(true) +
           QStringLiteral("</head>\r\n<body>\r\n") + st.HeaderText() + st.PrefixTag() + table +
           XhtmlEpilog();
}

}  // namespace

namespace {

// Every "<" of the text opens a complete tag ("<b>", "</i>", "<br/>", "<!-- -->"),
// so the text can go into a page as it stands; "a<b" or "1 < 2" cannot.
bool IsCompleteMarkup(QStringView s)
{
    bool anyTag = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'>')
            return false;  // a ">" outside any tag
        if (s[i] != u'<')
            continue;
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'/' || s[j] == u'!'))
            ++j;
        if (j >= s.size() || !(s[j].isLetter() || s[j] == u'-'))
            return false;
        while (j < s.size() && s[j] != u'>' && s[j] != u'<')
            ++j;
        if (j >= s.size() || s[j] != u'>')
            return false;
        anyTag = true;
        i = j;
    }
    return anyTag;
}

}  // namespace

bool TQelGridCore::IsHTMLMarkupCell(int /*ACol*/, int /*ARow*/, const QString& Text)
{
    return FEnableHTML && GetTextKind(Text, true) == ckHTML && IsCompleteMarkup(Text);
}

bool TQelGridCore::SaveCellPictureAsJPEG(TObject* Picture, const QString& FileName)
{
    QImage image;
    if (const auto* b = dynamic_cast<const TCellBitmap*>(Picture))
        image = b->Image;
    else if (const auto* i = dynamic_cast<const TCellIcon*>(Picture))
        image = i->Image;
    else if (const auto* p = dynamic_cast<const TCellPicture*>(Picture))
        image = p->Image;
    if (image.isNull())
        return false;
    // JPEG has no transparency: the picture is drawn on a white page of its size.
    QImage page(image.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.drawImage(0, 0, image);
    }
    // Encoded in memory (the encoder never meets a failing write), then written
    // through a safe file, as every other output: a failed write keeps the old picture.
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!page.save(&buffer, "JPG"))
            return false;
    }
    QString error;
    return WriteFileSafely(FileName, jpeg, error);
}

QString TQelGridCore::BuildHTMLDocument(const QString& pictureDir, const QString& refPrefix,
                                        const QString& xmlEncoding)
{
    const THTMLSettings& st = *FHTMLSettings;
    const bool xhtml = st.XHTML();
    THtmlStyleClasses classes;
    QString table = HtmlTableOpenTag(st) + kCrLf;
    // About forty characters a cell.
    table.reserve(
        qsizetype(std::min<qint64>(qint64(RowCount()) * ColCount() * 40, qint64(1) << 28)));

    const int firstCol = FSaveFixedCells || FSaveFixedCols ? 0 : FixedCols();
    const int firstRow = FSaveFixedCells || FSaveFixedRows ? 0 : FixedRows();
    const bool hasHeader = FixedRows() > 0 && (FSaveFixedCells || FSaveFixedRows);
    int pictureNo = 0;

    // Writes picture files and returns their references.
    auto pictureRef = [&](TObject* picture) -> QString {
        if (!picture)
            return QString();
        const QString folder = pictureDir + QStringLiteral("images");
        if (!QDir().mkpath(folder))
            throw Exception(QStringLiteral("Cannot create ") + folder);
        const QString name = QStringLiteral("images/img%1.jpg").arg(pictureNo);
        if (!SaveCellPictureAsJPEG(picture, pictureDir + name))
            return QString();
        ++pictureNo;
        const QString src = HtmlEscape(refPrefix + name);
        return xhtml ? QStringLiteral("<img src=\"%1\" alt=\"\" />").arg(src)
                     : QStringLiteral("<img src= \"%1\">").arg(src);
    };

    // A picture of the image list, written as the next picture file.
    auto listPictureRef = [&](int index) {
        TCellBitmap picture(FGridImages->Image(index));
        return pictureRef(&picture);
    };

    // One cell line: its look, its span, its pictures.
    auto cellLine = [&](int c, int realCol, int r, const QString& content, int width, bool header) {
        const TCellVisual look = GetVisualProperties(TVisualRequest{c, r, {}, false, false, true});
        const TColor cellColor = header || IsFixed(c, r) ? FixedColor() : look.Brush.Color();
        THtmlCellLine line;
        line.ClassIndex = classes.IndexOf(CellStyleOf(look, cellColor, st.SaveColor()));
        const TPoint span = IsBaseCell(realCol, r) ? CellSpan(realCol, r) : TPoint{0, 0};
        line.ColSpan = span.X;
        line.RowSpan = span.Y;
        line.WordWrap = look.WW;
        line.Width = width;
        line.Content = content;
        // A check box or radio button: a disabled input element before the text.
        QString mark;
        bool keepText = true;
        if (WholeGrid().CheckBoxHtml(realCol, r, xhtml, mark, keepText)) {
            line.Content = keepText ? mark + u' ' + content : mark;
        } else if (const TCellGraphic* g =
                       st.ExportImages() ? dynamic_cast<TCellGraphic*>(CellGraphic(realCol, r))
                                         : nullptr)
            AddPictures(line, *g, content, FGridImages, ReadRawCellText(realCol, r), pictureRef,
                        listPictureRef);
        table += HtmlCellLine(line, xhtml);
        table += kCrLf;
    };

    auto convertedText = [&](int realCol, int r, bool dataRow) {
        const QString raw = SaveCellText(realCol, r);
        const bool markup = IsHTMLMarkupCell(realCol, r, raw);
        QString t;
        if (dataRow && st.ConvertSpecialChars())
            t = HtmlConvertSpecialChars(raw, xhtml);
        else
            t = markup ? raw : HtmlEscape(raw);
        if (dataRow && st.NonBreakingText() && !markup)
            t = HtmlNonBreaking(t, xhtml);
        t = HtmlLineBreaks(t, xhtml);
        if (FURLShow)
            t = HtmlAddressStep(raw, t, FURLFull, xhtml);
        if (IsBlank(t))
            t = HtmlEmptyCell(xhtml);
        return t;
    };

    const TIntList& widths = st.ColWidths();
    int dataStart = firstRow;
    if (hasHeader) {
        table += QStringLiteral("<tr>") + kCrLf;
        for (int c = firstCol; c < ColCount(); ++c) {
            const int realCol = RealColIndex(c);
            if (!IsBaseCell(realCol, 0))
                continue;
            const int width = c < widths.size() ? widths[c] : -1;
            cellLine(c, realCol, 0, convertedText(realCol, 0, false), width, true);
        }
        table += QStringLiteral("</tr>") + kCrLf;
        dataStart = 1;
    }
    ExportNotification(esExportStart, dataStart);
    pictureNo = 1;
    for (int r = dataStart; r < RowCount(); ++r) {
        ExportNotification(esExportNextRow, r);
        table += QStringLiteral("<tr>") + kCrLf;
        for (int c = firstCol; c < ColCount(); ++c) {
            const int realCol = RealColIndex(c);
            if (!IsBaseCell(realCol, r))
                continue;
            const int k = c - firstCol;
            const int width = !hasHeader && k < widths.size() ? widths[k] : -1;
            cellLine(c, realCol, r, convertedText(realCol, r, true), width, false);
        }
        table += QStringLiteral("</tr>") + kCrLf;
    }
    table += QStringLiteral("</table>") + kCrLf;
    if (!st.SuffixTag().isEmpty())
        table += st.SuffixTag() + kCrLf;
    if (!st.FooterText().isEmpty())
        table += st.FooterText() + kCrLf;
    ExportNotification(esExportDone, -1);

    // Characters no HTML or XML document can hold are shown as U+FFFD.
    return ReplaceNonXmlChars(HtmlDocumentAround(table, st, classes, xmlEncoding));
}

QString TQelGridCore::SaveToHTMLString(const QString& dir)
{
    // Pictures beside a page in the current folder are referenced relatively;
    // a folder given as an absolute path becomes a file address.
    QString prefix;
    if (!dir.isEmpty())
        prefix =
            QDir::isAbsolutePath(dir) ? QUrl::fromLocalFile(dir).toString(QUrl::FullyEncoded) : dir;
    if (!prefix.isEmpty() && !prefix.endsWith(u'/'))
        prefix += u'/';
    return BuildHTMLDocument(dir, prefix, QStringLiteral("utf-8"));
}

namespace {

QStringList ReadLinesOrThrow(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        throw EFOpenError::ForFile(fileName, QStringLiteral("No such file"));
    return LoadTextFile(fileName).Lines;
}

}  // namespace

void TQelGridCore::SaveToHTML(const QString& FileName, bool Show, bool Unicode)
{
    WriteHTMLFile(FileName, QStringList(), Show, Unicode);
}

void TQelGridCore::AppendToHTML(const QString& FileName, bool Show, bool Unicode)
{
    QStringList existing;
    if (QFileInfo(FileName).isFile()) {
        try {
            existing = LoadTextFile(FileName).Lines;
        } catch (const Exception&) {
            existing.clear();  // a file that cannot be read adds nothing
        }
    }
    WriteHTMLFile(FileName, existing, Show, Unicode);
}

void TQelGridCore::WriteHTMLFile(const QString& FileName, const QStringList& existing, bool Show,
                                 bool Unicode)
{
    const THTMLSettings& st = *FHTMLSettings;
    // Header and footer files are read first: when one is missing nothing is written.
    QStringList header, footer;
    if (!st.HeaderFile().isEmpty())
        header = ReadLinesOrThrow(st.HeaderFile());
    if (!st.FooterFile().isEmpty())
        footer = ReadLinesOrThrow(st.FooterFile());

    QString folder = QFileInfo(FileName).path();
    folder.replace(u'\\', u'/');
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const TTextEncoding encoding = static_cast<TTextEncoding>(FEncoding);
    const QString xmlEncoding = !Unicode || encoding == teUTF8 ? QStringLiteral("utf-8")
                                : encoding == teWindows1252    ? QStringLiteral("windows-1252")
                                                               : QStringLiteral("utf-16");
    // Pictures go beside the page and are referenced relatively.
    const QString doc = BuildHTMLDocument(folder, QString(), xmlEncoding);

    QString text;
    for (const QStringList* part : {&existing, static_cast<const QStringList*>(&header)})
        for (const QString& l : *part)
            text += l + kCrLf;
    text += doc + kCrLf;
    for (const QString& l : footer)
        text += l + kCrLf;
    QByteArray bytes;
    if (Unicode) {
        bytes = EncodeText(text, encoding, true);
    } else {
        // 7-bit text: every other character becomes "?".
        bytes.reserve(text.size());
        for (QChar c : text)
            bytes += c.unicode() < 128 ? char(c.unicode()) : '?';
    }
    TSafeFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFCreateError::ForFile(FileName, file.errorString());
    if (Show || st.AutoPreview()) {
        if (OnOpenExportedFile)
            OnOpenExportedFile(FileName);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(FileName).absoluteFilePath()));
    }
}

void TQelGridCore::CopyToClipBoardAsHTML()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw Exception(QStringLiteral("No clipboard: the program runs without a window system"));
    const QString doc = BuildHTMLDocument(QString(), QString(), QStringLiteral("utf-8"));
    auto* data = new QMimeData;
    data->setHtml(doc);
    // Programs that take only plain text get the exported cells as a copy gives
    // them (tab-separated), not the envelope's mark-up.
    const int firstCol = FSaveFixedCells || FSaveFixedCols ? 0 : FixedCols();
    const int firstRow = FSaveFixedCells || FSaveFixedRows ? 0 : FixedRows();
    if (firstCol < ColCount() && firstRow < RowCount())
        data->setText(
            RangeAsText(GridRect(firstCol, firstRow, ColCount() - 1, RowCount() - 1), false));
    // The envelope in the form that other systems' programs read.
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"HTML Format\""),
                  HtmlClipboardEnvelope(doc));
    QGuiApplication::clipboard()->setMimeData(data);
}
