/*
 * Builds an XML export in memory as a QString, written through a QXmlStreamWriter, and turns it
 * into bytes in the chosen encoding only at the end. The constructor resolves the encoding, makes
 * the list, record and field names valid, writes the declaration and opens the list element.
 * Callers then repeat BeginRecord, Field calls and EndRecord, and end with Finish. Finish closes
 * the list and destroys the writer, so no call may follow it. Every field text passes through
 * writeText, which asks canEncode which characters may stay literal, so the final encoding step
 * has nothing to lose.
 */
#include "XmlExport.h"

#include "CodePages.h"
#include "SysUtils.h"

#include <QStringConverter>
#include <QXmlStreamWriter>

namespace {

// Upper-cases the name and drops "-", "_" and spaces, so "utf-8", "UTF_8" and "Utf 8" all compare
// as "UTF8".
QString NormalizedEncodingName(QStringView name)
{
    QString n;
    for (QChar c : name)
        if (c != u'-' && c != u'_' && c != u' ')
            n += c.toUpper();
    return n;
}

bool IsNameStartChar(QChar c)
{
    // A colon is not a letter, so it is refused here and in IsNameChar; that is how XmlName
    // replaces colons.
    return c == u'_' || (c.unicode() < 128 ? c.isLetter() : (c.isLetter() && !c.isSurrogate()));
}

bool IsNameChar(QChar c)
{
    if (IsNameStartChar(c))
        return true;
    if (c.unicode() < 128)
        return c.isDigit() || c == u'-' || c == u'.';
    // Outside ASCII, digits, combining marks and U+00B7 may continue a name. A surrogate half
    // never may, so a character above U+FFFF in a name becomes "_" for each of its halves.
    return !c.isSurrogate() && (c.isDigit() || c.isMark() || c.unicode() == 0xB7);
}

// Characters XML 1.0 allows in a document (as text or as a reference).
bool IsXmlChar(char32_t ch)
{
    if (ch < 0x20)
        return ch == 0x9 || ch == 0xA || ch == 0xD;
    if (ch >= 0xD800 && ch <= 0xDFFF)
        return false;
    return ch != 0xFFFE && ch != 0xFFFF && ch <= 0x10FFFF;
}

}  // namespace

bool XmlEncodingFromName(QStringView name, TXmlEncoding& encoding)
{
    // Only the normalised form is compared: "ucs-2" becomes "UCS2" and selects xeUTF16LE, and a
    // bare "UTF16" also means little-endian.
    const QString n = NormalizedEncodingName(name);
    if (n == u"UTF8")
        encoding = xeUTF8;
    else if (n == u"UTF16" || n == u"UTF16LE" || n == u"UCS2")
        encoding = xeUTF16LE;
    else if (n == u"UTF16BE")
        encoding = xeUTF16BE;
    else if (n == u"ISO88591" || n == u"LATIN1" || n == u"L1")
        encoding = xeLatin1;
    else if (n == u"USASCII" || n == u"ASCII")
        encoding = xeASCII;
    else if (n == u"WINDOWS1252" || n == u"CP1252")
        encoding = xeWindows1252;
    else
        return false;
    return true;
}

QString XmlName(QStringView name)
{
    QString out;
    out.reserve(name.size() + 1);
    for (QChar c : name)
        out += IsNameChar(c) ? c : QChar(u'_');
    // A name that starts with a character that cannot begin a name keeps that character behind a
    // "_": "1st col" becomes "1st_col" and then "_1st_col".
    if (out.isEmpty() || !IsNameStartChar(out[0]))
        out.prepend(u'_');
    return out;
}

TXmlExportWriter::TXmlExportWriter(const TXmlExportOptions& options) : FOptions(options)
{
    // The encoding is checked before anything is written, so a rejected name throws while FText is
    // still empty.
    if (!XmlEncodingFromName(FOptions.Encoding, FEncoding))
        throw Exception(QStringLiteral("Unsupported XML encoding \"%1\"").arg(FOptions.Encoding));
    // Names cannot hold references: a character the encoding lacks becomes "_".
    auto name = [this](const QString& text) {
        QString n = XmlName(text);
        for (QChar& c : n)
            if (!canEncode(c.unicode()))
                c = u'_';
        return n;
    };
    // FNames keeps the indices of FieldDescr, so FieldName(i) finds the name given for column i.
    for (const QString& f : FOptions.FieldDescr)
        FNames.append(name(f));
    FListName = name(FOptions.ListDescr);
    FRecordName = name(FOptions.RecordDescr);
    // The declaration is written as the format has it (with a space before
    // "?>"); the writer continues the same text.
    FText = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\" ?>\r\n")
                .arg(FOptions.Encoding.toHtmlEscaped());
    // The writer appends to FText after the hand-written declaration; writeStartDocument is never
    // called, so no second declaration appears.
    FWriter = std::make_unique<QXmlStreamWriter>(&FText);
    FWriter->writeStartElement(FListName);
    // CR LF line breaks are written as character data after each start tag, because the writer's
    // own formatting is not used.
    FWriter->writeCharacters(QStringLiteral("\r\n"));
}

TXmlExportWriter::~TXmlExportWriter() = default;

QString TXmlExportWriter::FieldName(int index) const
{
    if (index >= 0 && index < FNames.size())
        return FNames[index];
    // With two field names, index 2 gives "FIELD2", and -1 gives "FIELD-1"; both are valid ASCII
    // names.
    return QStringLiteral("FIELD") + QString::number(index);
}

void TXmlExportWriter::BeginRecord()
{
    FWriter->writeStartElement(FRecordName);
    FWriter->writeCharacters(QStringLiteral("\r\n"));
}

void TXmlExportWriter::Field(int index, QStringView text)
{
    // An empty text yields no element unless ExportEmptyCells is set; QuoteEmptyCells then decides
    // whether the element holds two quotes or nothing.
    if (text.isEmpty() && !FOptions.ExportEmptyCells)
        return;
    FWriter->writeStartElement(FieldName(index));
    if (text.isEmpty() && FOptions.QuoteEmptyCells)
        writeText(u"\"\"");
    else
        writeText(text);
    // An empty element is still written with its closing tag.
    if (text.isEmpty() && !FOptions.QuoteEmptyCells)
        FWriter->writeCharacters(QString());
    FWriter->writeEndElement();
    FWriter->writeCharacters(QStringLiteral("\r\n"));
}

void TXmlExportWriter::EndRecord()
{
    FWriter->writeEndElement();
    FWriter->writeCharacters(QStringLiteral("\r\n"));
}

bool TXmlExportWriter::canEncode(char32_t ch) const
{
    switch (FEncoding) {
    case xeUTF8:
    case xeUTF16LE:
    case xeUTF16BE: return true;
    case xeLatin1: return ch <= 0xFF;
    case xeASCII: return ch <= 0x7F;
    case xeWindows1252:
        if (ch <= 0x7F || (ch >= 0xA0 && ch <= 0xFF))
            return true;
        if (ch > 0xFFFF)
            return false;
        // "?" itself is ASCII and is handled above, so a "?" result here means the code page lacks
        // the character.
        return EncodeWindows1252(QString(QChar(char16_t(ch)))) != "?";
    }
    return false;
}

void TXmlExportWriter::writeText(QStringView text)
{
    // Runs of characters that need nothing special go to the writer whole.
    qsizetype runStart = 0;
    auto flush = [&](qsizetype end) {
        if (end > runStart)
            FWriter->writeCharacters(text.mid(runStart, end - runStart).toString());
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        // Printable ASCII is always valid and encodable, so it stays in the current run without
        // further checks.
        if (u >= 0x20 && u < 0x7F)
            continue;
        char32_t ch = u;
        qsizetype len = 1;
        // A high surrogate counts as a pair only when a low one follows. A lone half stays in the
        // surrogate range, fails IsXmlChar and is shown as U+FFFD.
        if (QChar::isHighSurrogate(u) && i + 1 < n &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ch = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            len = 2;
        }
        const bool valid = IsXmlChar(ch);
        // CR is valid but still leaves the run, so that it can be written as a reference.
        if (valid && ch != u'\r' && canEncode(ch)) {
            i += len - 1;
            continue;
        }
        flush(i);
        if (ch == u'\r') {
            FWriter->writeEntityReference(QStringLiteral("#13"));
        } else {
            const char32_t shown = valid ? ch : char32_t(0xFFFD);
            // U+FFFD itself may be missing from the encoding; in ISO-8859-1 it becomes "&#xFFFD;",
            // just as U+20AC becomes "&#x20AC;".
            if (canEncode(shown))
                FWriter->writeCharacters(QString::fromUcs4(&shown, 1));
            else
                FWriter->writeEntityReference(QStringLiteral("#x") +
                                              QString::number(uint(shown), 16).toUpper());
        }
        i += len - 1;
        // Skips the low half of a pair and starts the next literal run after the character just
        // handled.
        runStart = i + 1;
    }
    flush(n);
}

QByteArray TXmlExportWriter::Finish()
{
    FWriter->writeEndElement();
    FWriter->writeCharacters(QStringLiteral("\r\n"));
    // Destroying the writer flushes everything into FText before the encoding step reads it.
    FWriter.reset();
    // Every character left in the text is one the encoding holds.
    switch (FEncoding) {
    case xeUTF8: return FText.toUtf8();
    case xeUTF16LE:
    case xeUTF16BE: {
        QStringEncoder enc(
            FEncoding == xeUTF16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
            QStringConverter::Flag::WriteBom);
        return enc.encode(FText);
    }
    case xeLatin1:
    // toLatin1 also serves ASCII, because canEncode admitted nothing above 0x7F for that encoding.
    case xeASCII: return FText.toLatin1();
    case xeWindows1252: return EncodeWindows1252(FText);
    }
    // Reached only for an FEncoding outside the enumeration.
    return FText.toUtf8();
}
