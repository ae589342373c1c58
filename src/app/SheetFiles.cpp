// The workbench's file formats: a table of extensions, dialog filters and readers and
// writers (see SheetFiles.h).
#include "SheetFiles.h"

#include "OfficeZip.h"
#include "QelGridOffice.h"
#include "QelSprd.h"
#include "SysUtils.h"
#include "Workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// One row per format; EntryOf matches a file by Extensions and the dialogs show Filter, so the two
// must name the same extensions or a file would be read in a format its filter does not show.
struct TFormatEntry {
    TSheetFormat Format;
    const char* Filter;      // the dialog's filter line
    const char* Extensions;  // space-separated, without dots
    bool Writable;
};

// In the order of the dialogs' filters: the workbench's own CSV first.
const TFormatEntry kFormats[] = {
    {TSheetFormat::Csv, "CSV files (*.csv)", "csv", true},
    {TSheetFormat::Workbook, "Workbooks (*.xlsx *.xlsm *.ods)", "xlsx xlsm ods", true},
    {TSheetFormat::BinaryWorkbook, "Binary workbooks (*.xls)", "xls", false},
    {TSheetFormat::Xml, "XML sheets (*.xml)", "xml", true},
    {TSheetFormat::CellFile, "Cell files (*.cells)", "cells", true},
};

// Only the text after the last dot counts, lower-cased: "Book.XLSX" gives "xlsx" and the Workbook
// entry, "a.tar.csv" gives "csv". A name without a dot gives an empty suffix, which matches no
// entry, so the result is nullptr.
const TFormatEntry* EntryOf(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    for (const TFormatEntry& e : kFormats)
        if (QString::fromLatin1(e.Extensions).split(u' ').contains(ext))
            return &e;
    return nullptr;
}

// The name of the workbook's active sheet, empty when the workbook has one sheet (or
// cannot be read: then it is written anew).
QString ActiveSheetOfSeveral(const QString& fileName)
{
    // Any EOfficeError while opening or listing the sheets ends in an empty name, so the caller
    // falls back to writing the whole workbook anew.
    try {
        const auto reader = TWorkbookReader::Open(fileName);
        const auto& sheets = reader->Sheets();
        if (sheets.size() < 2)
            return {};
        return sheets[size_t(reader->ActiveSheet())].Name;
    } catch (const EOfficeError&) {
        return {};
    }
}

}  // namespace

TSheetFormat SheetFormatOf(const QString& fileName)
{
    const TFormatEntry* e = EntryOf(fileName);
    // An unknown or missing extension falls back to CSV, so every file name has a format.
    return e ? e->Format : TSheetFormat::Csv;
}

QString SheetOpenFilters()
{
    QStringList filters;
    QStringList all;
    for (const TFormatEntry& e : kFormats) {
        filters << QString::fromLatin1(e.Filter);
        for (const QString& ext : QString::fromLatin1(e.Extensions).split(u' '))
            all << QStringLiteral("*.") + ext;
    }
    // Inserted at index 1 so that the combined entry comes right after CSV, e.g. "CSV files
    // (*.csv);;All sheets (*.csv *.xlsx *.xlsm *.ods *.xls *.xml *.cells);;Workbooks (...)" and so
    // on, with "All files (*)" last.
    filters.insert(1, QStringLiteral("All sheets (%1)").arg(all.join(u' ')));
    filters << QStringLiteral("All files (*)");
    return filters.join(QStringLiteral(";;"));
}

QString SheetSaveFilters()
{
    QStringList filters;
    // Entries that cannot be written, here .xls, are left out of Save.
    for (const TFormatEntry& e : kFormats)
        if (e.Writable)
            filters << QString::fromLatin1(e.Filter);
    return filters.join(QStringLiteral(";;"));
}

QString SheetFilterOf(const QString& fileName, bool save)
{
    const TFormatEntry* e = EntryOf(fileName);
    // A name with no known extension shows the CSV filter, matching SheetFormatOf's fallback.
    if (!e)
        e = &kFormats[0];
    if (save && !e->Writable)
        return {};
    return QString::fromLatin1(e->Filter);
}

QString SheetSaveNameFor(const QString& fileName)
{
    const TFormatEntry* e = EntryOf(fileName);
    // Writable formats and unknown extensions keep the name; completeBaseName keeps inner dots, so
    // "dir/a.b.xls" becomes "dir/a.b.xlsx".
    if (!e || e->Writable)
        return fileName;
    const QFileInfo info(fileName);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".xlsx"));
}

void LoadSheetFile(TQelSpreadGrid& sheet, const QString& fileName)
{
    switch (SheetFormatOf(fileName)) {
    case TSheetFormat::Workbook:
    // Both workbook kinds go through the same reader, which tells them apart itself.
    case TSheetFormat::BinaryWorkbook: LoadFromXLS(sheet, fileName); break;
    case TSheetFormat::Xml: sheet.LoadFromXML(fileName); break;
    case TSheetFormat::CellFile: sheet.LoadFromFile(fileName); break;
    case TSheetFormat::Csv: sheet.LoadFromCSV(fileName, -1); break;
    }
}

void SaveSheetFile(TQelSpreadGrid& sheet, const QString& fileName)
{
    // Written to a temporary file that replaces the old one only when complete.
    switch (SheetFormatOf(fileName)) {
    case TSheetFormat::Workbook:
    case TSheetFormat::BinaryWorkbook: {
        // Only an existing file is asked for its sheets; a new file always gets a fresh workbook
        // of one sheet.
        const QString active =
            QFileInfo::exists(fileName) ? ActiveSheetOfSeveral(fileName) : QString();
        if (active.isEmpty())
            SaveToXLS(sheet, fileName, true);
        else
            SaveToXLSSheet(sheet, fileName, active);
        break;
    }
    case TSheetFormat::Xml:
        // The encoding is set on every save, so an XML sheet is written as UTF-8 whatever encoding
        // the sheet held before.
        sheet.SetXMLEncoding(QStringLiteral("UTF-8"));
        sheet.SaveToXML(fileName, QStringLiteral("sheet"), QStringLiteral("row"));
        break;
    case TSheetFormat::CellFile: sheet.SaveToFile(fileName, true); break;
    case TSheetFormat::Csv: sheet.SaveToCSV(fileName, true); break;
    }
}
