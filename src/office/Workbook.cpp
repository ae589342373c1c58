/*
 * Helpers shared by the workbook readers and writers: choosing a format from a file name,
 * converting between 1-based column and row numbers and "A1" addresses, checking sheet names, and
 * picking a reader for a file. Addresses use bijective base 26, so ColumnLetters and
 * DecodeCellAddress are inverses within the workbook limits. Open decides the format from content,
 * not from the name. A compound-file signature goes to the .xls reader, a package with content.xml
 * to the ODS reader after its mimetype is checked, and anything else to the .xlsx reader.
 */
#include "Workbook.h"

#include <QFile>

TWorkbookFormat WorkbookFormatForName(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".ods"), Qt::CaseInsensitive) ? wfOds : wfXlsx;
}

QString ColumnLetters(int col)
{
    QString s;
    // Bijective base 26 has no zero digit, so 1 is subtracted before each step; this makes 26 "Z"
    // instead of a carry. For 28: d = 27 % 26 = 1 gives "B", col = 27 / 26 = 1; then d = 0 gives
    // "A", so the result is "AB". A column of 0 or less gives an empty string.
    while (col > 0) {
        const int d = (col - 1) % 26;
        s.prepend(QChar(u'A' + d));
        col = (col - 1) / 26;
    }
    return s;
}

QString CellAddress(int col, int row) { return ColumnLetters(col) + QString::number(row); }

bool DecodeCellAddress(QStringView text, int& col, int& row)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    qint64 c = 0;
    const qsizetype letters = i;
    // Only ASCII letters count. The check against MaxWorkbookCols ends a long run of letters
    // before the 64-bit sum can overflow.
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128) {
        c = c * 26 + (text[i].toUpper().unicode() - u'A' + 1);
        if (c > MaxWorkbookCols)
            return false;
        ++i;
    }
    if (i == letters)
        return false;
    if (i < text.size() && text[i] == u'$')
        ++i;
    qint64 r = 0;
    const qsizetype digits = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        r = r * 10 + (text[i].unicode() - u'0');
        if (r > MaxWorkbookRows)
            return false;
        ++i;
    }
    // There must be at least one digit, nothing may follow the digits, and row 0 is no cell.
    // "$B$3" gives column 2, row 3; "A0" and "B3x" are refused.
    if (i == digits || i != text.size() || r == 0)
        return false;
    // The limit checks above keep both values within int.
    col = int(c);
    row = int(r);
    return true;
}

QString CheckSheetName(const QString& name, TWorkbookFormat format)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("a worksheet name cannot be empty");
    // The 31-character limit is checked only for .xlsx; ODS names may be longer.
    if (format == wfXlsx && name.size() > 31)
        return QStringLiteral("the worksheet name %1 is longer than 31 characters").arg(name);
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    for (QChar ch : name) {
        if (forbidden.contains(ch))
            return QStringLiteral(
                       "the worksheet name %1 contains %2, which a worksheet name cannot hold")
                .arg(name, QString(ch));
        if (ch.unicode() < 32)
            return QStringLiteral("the worksheet name %1 contains a control character").arg(name);
    }
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("the worksheet name %1 cannot begin or end with an apostrophe")
            .arg(name);
    return QString();
}

std::unique_ptr<TWorkbookReader> TWorkbookReader::Open(const QString& fileName)
{
    {
        // The inner scope closes this file before the zip reader opens it.
        QFile f(fileName);
        // The compound-file signature of binary .xls workbooks.
        if (f.open(QIODevice::ReadOnly) && f.peek(4) == QByteArray("\xD0\xCF\x11\xE0", 4))
            return OpenXlsReader(fileName);
    }
    auto zip = std::make_unique<TZipReader>(fileName);
    // A content.xml part marks an ODF package. A package without a mimetype part is taken as ODS
    // without further checks.
    if (zip->Contains(QStringLiteral("content.xml"))) {
        if (zip->Contains(QStringLiteral("mimetype"))) {
            // The first bytes are enough; the part is never read whole.
            TReadBudget budget;
            TZipPartStream stream(*zip, QStringLiteral("mimetype"), budget);
            const QByteArray mime = stream.read(256).trimmed();
            if (mime != "application/vnd.oasis.opendocument.spreadsheet" &&
                mime != "application/vnd.oasis.opendocument.spreadsheet-template")
                throw EOfficeError(QStringLiteral("the package is no spreadsheet (%1)")
                                       .arg(QString::fromUtf8(mime)));
        }
        return OpenOdsReader(std::move(zip));
    }
    // Every other package is handed to the .xlsx reader.
    return OpenXlsxReader(std::move(zip));
}
