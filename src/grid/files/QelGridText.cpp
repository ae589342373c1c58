// TQelGridCore: aligned text listings and fixed-width files.  The layout
// rules live in the formats library (TextColumns.h); this file decides which
// cells take part and feeds the grid.
#include "QelGrid.h"

#include "BusyCursor.h"
#include "SysUtils.h"
#include "TextColumns.h"
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// A cell of a one-line layout: every line break (CR LF, CR or LF) becomes a
// space, so that the cell stays on its row.
QString OneLine(QString text)
{
    if (text.contains(u'\r') || text.contains(u'\n')) {
        text.replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
    }
    return text;
}

TTextColumnAlign ColumnAlign(TAlignment a)
{
    return a == taRightJustify ? tcaRight : a == taCenter ? tcaCenter : tcaLeft;
}

}  // namespace

QStringList TQelGridCore::BuildASCIILines()
{
    // FSaveFixedCells takes in both the fixed columns and the fixed rows; each of the two narrower
    // flags takes in only its own kind.
    const bool allCols = FSaveFixedCells || FSaveFixedCols;
    const bool allRows = FSaveFixedCells || FSaveFixedRows;
    const int firstCol = allCols ? 0 : FixedCols();
    const int firstRow = allRows ? 0 : FixedRows();
    // With FSaveHiddenCells the range runs past the visible count by the number of hidden columns,
    // and indices are used as they stand. For example, 5 visible columns and 2 hidden ones with
    // all columns saved give indices 0 to 6. Otherwise each visible index is mapped through
    // RealColIndex.
    const int lastCol = ColCount() - 1 + (FSaveHiddenCells ? NumHiddenColumns() : 0);
    std::vector<int> realCols;
    for (int i = firstCol; i <= lastCol; ++i)
        realCols.push_back(FSaveHiddenCells ? i : RealColIndex(i));

    // The texts are asked for once: the widths need every row, fixed ones too.
    const int rows = RowCount();
    // std::max(0, rows) keeps a negative row count from turning into a huge size_t.
    std::vector<QStringList> texts(size_t(std::max(0, rows)));
    std::vector<int> widths(realCols.size(), 0);
    for (int r = 0; r < rows; ++r) {
        QStringList& row = texts[size_t(r)];
        row.reserve(qsizetype(realCols.size()));
        for (size_t k = 0; k < realCols.size(); ++k) {
            QString t = SaveCellText(realCols[k], r);
            // Without multi-line cells only the first line is written.
            if (!FMultilinecells) {
                // Cuts the text at its first CR or LF, so "ab\r\ncd" keeps only "ab".
                for (qsizetype i = 0; i < t.size(); ++i)
                    if (t[i] == u'\r' || t[i] == u'\n') {
                        t.truncate(i);
                        break;
                    }
            }
            // The widths are taken over rows 0 to RowCount()-1, so fixed rows that are not written
            // can still widen a column.
            widths[k] = std::max(widths[k], TextColumnWidth(t, FMultilinecells));
            row.append(std::move(t));
        }
    }

    // TAlignedListing holds the final widths; each AddRow call appends the lines of one grid row
    // to `lines`.
    TAlignedListing listing(widths, FMultilinecells);
    QStringList lines;
    std::vector<TAlignedCell> cells(realCols.size());
    // The notifications bracket the written rows: start with the first written row, one next-row
    // call per row, and done with -1.
    ExportNotification(esExportStart, firstRow);
    for (int r = firstRow; r < rows; ++r) {
        ExportNotification(esExportNextRow, r);
        for (size_t k = 0; k < realCols.size(); ++k) {
            TAlignment ha = taLeftJustify;
            TVAlignment va = vtaTop;
            // ha and va hold defaults before the call; only the horizontal alignment reaches the
            // listing.
            GetCellAlignment(realCols[k], r, ha, va);
            // The cells vector is reused across rows; every slot is overwritten before AddRow.
            cells[k].Text = texts[size_t(r)][qsizetype(k)];
            cells[k].Align = ColumnAlign(ha);
        }
        listing.AddRow(cells, lines);
    }
    ExportNotification(esExportDone, -1);
    return lines;
}

// Unicode selects the grid's FEncoding with the flag set; otherwise the file is written as UTF-8
// with the flag cleared.
void TQelGridCore::SaveToASCII(const QString& FileName, bool Unicode)
{
    const TBusyCursor busy;
    const QStringList lines = BuildASCIILines();
    if (Unicode)
        SaveTextFile(FileName, lines, static_cast<TTextEncoding>(FEncoding), true);
    else
        SaveTextFile(FileName, lines, teUTF8, false);
}

// The existing lines are read in and the whole file is written again with the new listing after
// them, in the encoding chosen by Unicode rather than the old file's. A missing file simply starts
// empty.
void TQelGridCore::AppendToASCII(const QString& FileName, bool Unicode)
{
    const TBusyCursor busy;
    QStringList lines;
    if (QFileInfo::exists(FileName))
        lines = LoadTextFile(FileName).Lines;
    lines += BuildASCIILines();
    if (Unicode)
        SaveTextFile(FileName, lines, static_cast<TTextEncoding>(FEncoding), true);
    else
        SaveTextFile(FileName, lines, teUTF8, false);
}

// Unlike the aligned listing, fixed right columns and footer rows are left out unless allCols or
// allRows is set. positions is read and written: widths the caller gave are used as they are, and
// a width is appended for each column that lacks one.
void TQelGridCore::SaveToFixed(const QString& FileName, TIntList& positions)
{
    const bool allCols = FSaveFixedCells || FSaveFixedCols;
    const bool allRows = FSaveFixedCells || FSaveFixedRows;
    const int firstCol = allCols ? 0 : FixedCols();
    const int lastCol = (allCols ? ColCount() - 1 : ColCount() - FixedRightCols() - 1) +
                        (FSaveHiddenCells ? NumHiddenColumns() : 0);
    const int firstRow = allRows ? 0 : FixedRows();
    const int lastRow = allRows ? RowCount() - 1 : RowCount() - FixedFooters() - 1;
    std::vector<int> realCols;
    for (int i = firstCol; i <= lastCol; ++i)
        realCols.push_back(FSaveHiddenCells ? i : RealColIndex(i));

    // Columns without a given width get their text width plus one.
    for (size_t k = size_t(positions.size()); k < realCols.size(); ++k) {
        // The width is the longest one-line text over every row, including rows that are not
        // written, plus one. For example, a longest text of "abc" gives 4.
        int width = 0;
        for (int r = 0; r < RowCount(); ++r)
            width = std::max(width, int(OneLine(SaveCellText(realCols[k], r)).size()));
        positions.append(width + 1);
    }

    QStringList lines;
    ExportNotification(esExportStart, firstRow);
    for (int r = firstRow; r <= lastRow; ++r) {
        ExportNotification(esExportNextRow, r);
        QString line;
        for (size_t k = 0; k < realCols.size(); ++k)
            line += FixedWidthField(OneLine(SaveCellText(realCols[k], r)), positions[qsizetype(k)]);
        lines.append(line);
    }
    ExportNotification(esExportDone, -1);
    // Any Exception from the write is raised again as EQelGridError naming the file; the original
    // message is dropped.
    try {
        SaveTextFile(FileName, lines, teUTF8, false);
    } catch (const Exception&) {
        throw EQelGridError(QStringLiteral("Cannot Create file ") + FileName);
    }
}

namespace {

// Receives the fields of each line from the reader. Field writes to column FFirstCol + index of
// the current row, and EndRow moves down one row.
class TFixedLoader final : public TFixedWidthHandler {
public:
    TFixedLoader(TQelGridCore& g, int firstCol, int firstRow)
        : FGrid(g), FFirstCol(firstCol), FRow(firstRow)
    {
    }
    void Field(int index, const QString& text) override
    {
        FGrid.LoadCellText(FFirstCol + index, FRow, text);
    }
    bool EndRow() override
    {
        ++FRow;
        return true;
    }

private:
    TQelGridCore& FGrid;
    const int FFirstCol;
    int FRow;
};

}  // namespace

// The reader is built from the column widths before the file is touched, so bad widths fail early
// and the grid is left unchanged. The line count sizes the grid before any cell is written.
void TQelGridCore::LoadFromFixed(const QString& FileName, TIntList& positions, bool DoTrim,
                                 int MaxRows)
{
    std::unique_ptr<TFixedWidthReader> reader;
    try {
        reader = std::make_unique<TFixedWidthReader>(
            std::vector<int32_t>(positions.begin(), positions.end()), DoTrim);
    } catch (const Exception& e) {
        throw EQelGridError(QStringLiteral("LoadFromFixed: ") + e.Message());
    }
    // positions is handed back as the reader holds it.
    positions = TIntList(reader->Positions().begin(), reader->Positions().end());

    // A missing path and a path that is not a regular file both fail here with "not found". A file
    // that cannot be opened is reported the same way.
    if (!QFileInfo(FileName).isFile())
        throw EQelGridError(QStringLiteral("File ") + FileName + QStringLiteral(" not found"));
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EQelGridError(QStringLiteral("File ") + FileName + QStringLiteral(" not found"));
    const QString text = DecodeText(file.readAll());
    file.close();

    const bool allCols = FSaveFixedCells || FSaveFixedCols;
    const bool allRows = FSaveFixedCells || FSaveFixedRows;
    const int firstCol = allCols ? 0 : FixedCols();
    const int firstRow = allRows ? 0 : FixedRows();
    const qsizetype maxLines = MaxRows > 0 ? MaxRows : -1;
    // Lines as the reader counts them (a final break adds none).
    qsizetype lines = 0;
    // A CR LF pair counts once, and a last line without a break still counts. For example, "a\nb"
    // and "a\nb\n" both give 2, "a\r\n\r\nb" gives 3, and empty text gives 0.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (text[i] == u'\r' || text[i] == u'\n' || i + 1 == text.size())
            ++lines;
    }
    // Only a positive MaxRows caps the count; otherwise -1 goes to the reader.
    if (maxLines >= 0)
        lines = std::min(lines, maxLines);
    // The check is done in 64 bits, so firstRow plus a huge line count cannot overflow int before
    // the int(...) cast below.
    if (qint64(firstRow) + lines > (qint64(1) << 30))
        throw EQelGridError(QStringLiteral("File ") + FileName +
                            QStringLiteral(" has too many lines"));

    BeginUpdate();
    try {
        // The column count is set outright, so a wider grid shrinks to the fixed columns plus the
        // reader's fields.
        SetColCount(FixedCols() + reader->FieldCount());
        // Rows only grow; rows already below the loaded area are kept.
        if (firstRow + lines > RowCount())
            SetRowCount(int(firstRow + lines));
        TFixedLoader loader(*this, firstCol, firstRow);
        reader->Read(text, maxLines, loader);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // The change notice covers the whole grid and comes after EndUpdate.
    NotifyCellsChanged(GridRect(0, 0, ColCount() - 1, RowCount() - 1));
    AfterFileLoad();
    SizeAfterLoad();  // limits and AutoSize take effect once the cells are in
}
