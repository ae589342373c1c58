#include "CalcApp.h"
// ---- printing ----
#include "CalcPrint.h"

#include "FormatSettings.h"
#include "QelGridOffice.h"
#include "MiscMathLib.h"
#include "QelSprd.h"
#include "SafeFile.h"
#include "SheetPicture.h"
#include "SysUtils.h"
#include "ZuvMathsLib.h"
// ---- row filters ----
#include "rows/FilterCondition.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

bool gKeepSheet = false;
TQelSpreadGrid* gKeptSheet = nullptr;  // reachable until the process ends

// The spreadsheet grid with its comma-separated text at hand, for writing to
// standard output.
class TCalcSheet : public TQelSpreadGrid {
public:
    QByteArray CsvUtf8() { return BuildCsvUtf8(); }
    // Nothing of the file transfer is changed here.
    bool PlainCellTransfer() const override { return true; }
};

struct TOptions {
    bool Formulas = false;
    QString Format = QStringLiteral("%.2f");
    bool RC = false;
    std::vector<std::pair<QString, QString>> Sets;
    QStringList Gets;
    // ---- sorting ----
    std::vector<std::pair<QString, bool>> Sorts;  // column letters, descending
    // ---- grouping ----
    QString GroupCol;                                    // column letters; empty: none
    std::vector<std::pair<QString, QString>> Summaries;  // kind, column letters
    // ---- row filters ----
    std::vector<std::pair<QString, QString>> Filters;  // column letters, condition
    // ---- duplicates, trimming and column figures ----
    bool Dedupe = false;
    QStringList DedupeCols;  // column letters; empty: the whole row
    bool Trim = false;
    QString StatsCol;  // column letters; empty: none
    bool ErrorTextSet = false;
    QString ErrorText;
    bool Libs = false;
    QString OutFile;
    bool Stats = false;
    QString File;
    bool Help = false;
    // ---- sheet pictures ----
    QString PngFile;
    QString Range;
    // ---- printing ----
    QString PdfFile;
    QString PrintSettingsFile;
    // ---- workbooks and the CSV delimiter ----
    QString Sheet;
    QChar Delimiter;  // null: detected when reading, "," when writing
};

struct TUsageError {
    QString Message;
};

// ---- grouping ----
// The calculations of --summary, in the order the usage lists them.
const QStringList& GroupSummaryKinds()
{
    static const QStringList kinds = {QStringLiteral("sum"),   QStringLiteral("avg"),
                                      QStringLiteral("min"),   QStringLiteral("max"),
                                      QStringLiteral("count"), QStringLiteral("distinct"),
                                      QStringLiteral("stddev")};
    return kinds;
}

// ---- row filters ----
// --filter COL:CONDITION; the condition must be readable.
std::pair<QString, QString> ParseFilterOption(const QString& v)
{
    const qsizetype colon = v.indexOf(u':');
    const QString col = colon < 0 ? QString() : v.left(colon).trimmed();
    if (col.isEmpty())
        throw TUsageError{QStringLiteral("--filter needs COL:CONDITION, got \"%1\"").arg(v)};
    const QString cond = v.mid(colon + 1);
    const TFilterCondition check(cond, false);
    if (!check.IsValid())
        throw TUsageError{QStringLiteral("--filter: the condition \"%1\" cannot be read: %2")
                              .arg(cond, check.Error())};
    return {col, cond};
}

// ---- duplicates, trimming and column figures ----
// --dedupe [COLS], --trim and --column-stats COL; false for any other argument.
bool ParseRowOption(const QStringList& args, qsizetype& i, TOptions& o)
{
    const QString& a = args[i];
    if (a == u"--dedupe") {
        o.Dedupe = true;
        // An optional list of columns: letters (or numbers in R1C1) joined by commas.
        static const QRegularExpression cols(QStringLiteral("^[A-Za-z0-9]+(,[A-Za-z0-9]+)*$"));
        // A word of letters, digits and separators that is no list is a mistyped list, not
        // a file name (unless such a file exists).
        static const QRegularExpression listLike(
            QStringLiteral("^[A-Za-z0-9]*[,:;][A-Za-z0-9,:;]*$"));
        if (i + 1 < args.size() && cols.match(args[i + 1]).hasMatch() &&
            (i + 2 < args.size() || !o.File.isEmpty()))
            o.DedupeCols = args[++i].split(u',');
        else if (i + 1 < args.size() && listLike.match(args[i + 1]).hasMatch() &&
                 !QFileInfo::exists(args[i + 1]))
            throw TUsageError{
                QStringLiteral("--dedupe: \"%1\" is no list of columns (letters joined by "
                               "commas, such as A,C)")
                    .arg(args[i + 1])};
    } else if (a == u"--trim") {
        o.Trim = true;
    } else if (a == u"--column-stats") {
        if (i + 1 >= args.size())
            throw TUsageError{QStringLiteral("option %1 needs a value").arg(a)};
        o.StatsCol = args[++i].trimmed();
        if (o.StatsCol.isEmpty())
            throw TUsageError{QStringLiteral("--column-stats needs a column")};
    } else {
        return false;
    }
    return true;
}

TOptions ParseArgs(const QStringList& args)
{
    TOptions o;
    auto value = [&](qsizetype& i) -> QString {
        if (i + 1 >= args.size())
            throw TUsageError{QStringLiteral("option %1 needs a value").arg(args[i])};
        return args[++i];
    };
    bool filesOnly = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!filesOnly && a == u"--") {
            filesOnly = true;
        } else if (!filesOnly && a == u"--formulas") {
            o.Formulas = true;
        } else if (!filesOnly && a == u"--format") {
            o.Format = value(i);
        } else if (!filesOnly && a == u"--rc") {
            o.RC = true;
        } else if (!filesOnly && a == u"--set") {
            const QString s = value(i);
            const qsizetype eq = s.indexOf(u'=');
            if (eq <= 0)
                throw TUsageError{QStringLiteral("--set needs REF=TEXT, got \"%1\"").arg(s)};
            o.Sets.emplace_back(s.left(eq), s.mid(eq + 1));
            // ---- sorting ----
        } else if (!filesOnly && a == u"--sort") {
            // COL[:asc|:desc], a column by its letters (or number in R1C1)
            const QString v = value(i);
            const qsizetype colon = v.indexOf(u':');
            const QString col = (colon < 0 ? v : v.left(colon)).trimmed();
            const QString dir = colon < 0 ? QString() : v.mid(colon + 1).trimmed().toLower();
            if (col.isEmpty() || (dir != u"" && dir != u"asc" && dir != u"desc"))
                throw TUsageError{
                    QStringLiteral("--sort needs COL, COL:asc or COL:desc, got \"%1\"").arg(v)};
            o.Sorts.emplace_back(col, dir == u"desc");
            // ---- grouping ----
        } else if (!filesOnly && a == u"--group") {
            o.GroupCol = value(i).trimmed();
            if (o.GroupCol.isEmpty())
                throw TUsageError{QStringLiteral("--group needs a column")};
        } else if (!filesOnly && a == u"--summary") {
            // KIND:COL
            const QString v = value(i);
            const qsizetype colon = v.indexOf(u':');
            const QString kind = colon < 0 ? QString() : v.left(colon).trimmed().toLower();
            const QString col = colon < 0 ? QString() : v.mid(colon + 1).trimmed();
            if (col.isEmpty() || !GroupSummaryKinds().contains(kind))
                throw TUsageError{QStringLiteral("--summary needs KIND:COL with KIND one of "
                                                 "%1, got \"%2\"")
                                      .arg(GroupSummaryKinds().join(QStringLiteral(", ")), v)};
            o.Summaries.emplace_back(kind, col);
            // ---- row filters ----
        } else if (!filesOnly && a == u"--filter") {
            o.Filters.push_back(ParseFilterOption(value(i)));
            // ---- duplicates, trimming and column figures ----
        } else if (!filesOnly && ParseRowOption(args, i, o)) {
        } else if (!filesOnly && a == u"--get") {
            o.Gets.append(value(i));
        } else if (!filesOnly && a == u"--error-text") {
            o.ErrorTextSet = true;
            o.ErrorText = value(i);
        } else if (!filesOnly && a == u"--libs") {
            o.Libs = true;
        } else if (!filesOnly && a == u"-o") {
            o.OutFile = value(i);
        } else if (!filesOnly && a == u"--stats") {
            o.Stats = true;
            // ---- sheet pictures ----
        } else if (!filesOnly && a == u"--png") {
            o.PngFile = value(i);
        } else if (!filesOnly && a == u"--range") {
            o.Range = value(i);
            // ---- printing ----
        } else if (!filesOnly && a == u"--pdf") {
            o.PdfFile = value(i);
        } else if (!filesOnly && a == u"--print-settings") {
            o.PrintSettingsFile = value(i);
            // ---- workbooks and the CSV delimiter ----
        } else if (!filesOnly && a == u"--sheet") {
            o.Sheet = value(i);
        } else if (!filesOnly && a == u"--delimiter") {
            const QString d = value(i);
            if (d == u"tab" || d == u"\\t")
                o.Delimiter = u'\t';
            else if (d.size() == 1 && d[0] != u'"' && d[0] != u'\r' && d[0] != u'\n')
                o.Delimiter = d[0];
            else
                throw TUsageError{
                    QStringLiteral("--delimiter needs one character (or \"tab\"), got \"%1\"")
                        .arg(d)};
        } else if (!filesOnly && (a == u"--help" || a == u"-h")) {
            o.Help = true;
            return o;
        } else if (!filesOnly && a.startsWith(u'-') && a.size() > 1) {
            throw TUsageError{QStringLiteral("unknown option %1").arg(a)};
        } else {
            if (!o.File.isEmpty())
                throw TUsageError{QStringLiteral("only one sheet can be calculated at a time")};
            o.File = a;
        }
    }
    if (o.File.isEmpty())
        throw TUsageError{QStringLiteral("no sheet given")};
    if (!o.Summaries.empty() && o.GroupCol.isEmpty())
        throw TUsageError{QStringLiteral("--summary goes with --group")};
    if (!o.Range.isEmpty() && o.PngFile.isEmpty())
        throw TUsageError{QStringLiteral("--range goes with --png")};
    // ---- printing ----
    if (!o.PrintSettingsFile.isEmpty() && o.PdfFile.isEmpty())
        throw TUsageError{QStringLiteral("--print-settings needs --pdf")};
    return o;
}

// A cell reference of the command line as a grid cell (fixed cells not
// allowed); false when the text names no cell.
bool ParseRef(const TQelSpreadGrid& g, const QString& ref, TGridCoord& cell)
{
    cell = g.NameToCell(ref.trimmed());
    if (cell.X < g.FixedCols() || cell.Y < g.FixedRows())
        return false;
    // Command-line references stay within a size a sheet can have.
    return cell.X < 1000000 && cell.Y < 100000000;
}

// ---- sheet pictures ----
// Draws the sheet (or the --range cells) as the workbench shows its main sheet: grid
// lines, the fixed row and column in the default look, the main sheet's fonts and sizes,
// formatted and aligned values; no headers of an active cell, no selection, no focus.
// Returns the error, empty on success.
QString WriteSheetPng(TQelSpreadGrid& g, const TOptions& o)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QStringLiteral("--png needs the program's graphics (QGuiApplication)");
    TGridRect range{g.FixedCols(), g.FixedRows(), g.ColCount() - 1, g.RowCount() - 1};
    if (!o.Range.isEmpty() && !ParseSheetRange(g, o.Range, range))
        return QStringLiteral("--range: \"%1\" is no range of cells").arg(o.Range);
    g.SetDefaultColWidth(64);
    g.SetDefaultRowHeight(21);
    g.Font().SetName(QStringLiteral("Tahoma"));
    g.Font().SetHeight(-11);
    g.FixedFont().SetName(QStringLiteral("MS Sans Serif"));
    g.FixedFont().SetHeight(-11);
    g.FixedFont().SetStyle(TFontStyles{});
    g.SetActiveCellShow(false);
    g.SetShowSelection(false);
    g.SetURLColor(clBlack);
    // A range past the loaded cells shows empty cells; the size is checked first.
    long long width = 0, height = 0;
    for (int c = 0; c < g.FixedCols(); ++c)
        width += g.ColWidths(c);
    for (int r = 0; r < g.FixedRows(); ++r)
        height += g.RowHeights(r);
    width += (long long)(range.Right - range.Left + 1) * g.DefaultColWidth();
    height += (long long)(range.Bottom - range.Top + 1) * g.DefaultRowHeight();
    if (width > MaxSheetPictureSide || height > MaxSheetPictureSide)
        return QStringLiteral(
                   "the picture would be %1 x %2 pixels; at most %3 pixels a side can be "
                   "drawn (choose a smaller --range)")
            .arg(width)
            .arg(height)
            .arg(MaxSheetPictureSide);
    if (range.Right >= g.ColCount())
        g.SetColCount(range.Right + 1);
    if (range.Bottom >= g.RowCount())
        g.SetRowCount(range.Bottom + 1);
    QString error;
    const QImage image = RenderSheetPicture(g, range, error);
    if (image.isNull())
        return error;
    // Encoded in memory first (the encoder never meets a failing write, which it
    // does not recover from cleanly), then written through a safe file: a failed
    // write keeps the old picture.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return QStringLiteral("cannot write %1: the picture cannot be encoded").arg(o.PngFile);
    }
    QString why;
    if (!WriteFileSafely(o.PngFile, png, why))
        return QStringLiteral("cannot write %1: %2").arg(o.PngFile, why);
    return {};
}
// ---- workbooks ----
bool IsWorkbookFile(const QString& name)
{
    for (const char* ext : {".xlsx", ".xlsm", ".ods", ".xls"})
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    return false;
}

struct TErrorRecord {
    int Col, Row;
    QString Message;
};

// ---- exchange formats by extension (XML, JSON, HTML, aligned text) ----
// A sheet given as .xml is read as records of fields; an output file ending
// in .xml, .json, .html (.htm) or .txt is written in that format.
bool IsXmlSheet(const QString& file) { return file.endsWith(u".xml", Qt::CaseInsensitive); }

bool SaveExchangeFormat(TQelSpreadGrid& g, const QString& file)
{
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext == u"xml") {
        g.SetXMLEncoding(QStringLiteral("UTF-8"));
        g.SaveToXML(file, QStringLiteral("sheet"), QStringLiteral("row"));
    } else if (ext == u"json") {
        g.SaveToJSON(file, QString());
    } else if (ext == u"html" || ext == u"htm") {
        g.SaveToHTML(file, false, true);
    } else if (ext == u"txt") {
        g.SaveToASCII(file);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void ZelkCalcKeepSheetAtExit(bool keep) { gKeepSheet = keep; }

int ZelkCalcWriteStandardStreams(int status, const QByteArray& out, QByteArray err)
{
    errno = 0;
    const bool written = (out.isEmpty() || std::fwrite(out.constData(), 1, size_t(out.size()),
                                                       stdout) == size_t(out.size())) &&
                         std::fflush(stdout) == 0;
    if (!written) {
        const int e = errno;
        err += "zelkcalc: cannot write standard output: " +
               QByteArray(e ? std::strerror(e) : "the output was not taken") + "\n";
        status = 2;
    }
    if (!err.isEmpty()) {
        std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
        std::fflush(stderr);
    }
    return status;
}

QByteArray ZelkCalcUsage()
{
    return QByteArrayLiteral(
        "usage: zelkcalc [options] FILE\n"
        "  FILE               the sheet: .csv (or other delimited text), a workbook (.xlsx,\n"
        "                     .xlsm, .ods, .xls) or an XML sheet (.xml)\n"
        "  --formulas         write formulas instead of results\n"
        "  --format FMT       format of numeric results (default %.2f)\n"
        "  --rc               R1C1 notation\n"
        "  --set REF=TEXT     after loading, commit TEXT into REF (repeatable)\n"
        "  --get REF          print only that cell's shown text (repeatable)\n"
        "  --sort COL[:asc|:desc]  sort the rows on a column after the edits, by what the cells\n"
        "                     show (numbers as numbers, formulas by value); repeat for further "
        "keys.\n"
        "                     Sorted are the rows down to the first empty row, below a header row\n"
        "                     of texts\n"
        "  --group COL        group the rows on a column after sorting: a header row holding\n"
        "                     the value before each run of equal values, the column itself\n"
        "                     taken out (a header line of texts stays on top)\n"
        "  --summary KIND:COL with --group: a summary row under each group holding KIND of\n"
        "                     column COL over the group's rows; KIND is sum, avg, min, max,\n"
        "                     count, distinct or stddev (the population standard deviation;\n"
        "                     repeatable, one KIND per column)\n"
        // ---- row filters ----
        "  --filter COL:COND  write only the rows whose cell in column COL passes COND\n"
        "                     (after the edits, before sorting; by what the cells show, case\n"
        "                     ignored): comparisons >, >=, <, <= (numbers as numbers; an\n"
        "                     empty cell passes none), <> or != for not equal, wildcards *\n"
        "                     and ?, ! before a pattern or a comparison for not, joined\n"
        "                     with & (and), | or ; (or) and parentheses, left to right; an\n"
        "                     operator without its value is refused; repeat to require\n"
        "                     several (a header line of texts stays)\n"
        "  --trim             cut leading and trailing blanks and control characters from\n"
        "                     every cell, first of all the row steps\n"
        "  --dedupe [COLS]    remove every row whose texts in the columns COLS (letters joined\n"
        "                     by commas; default: every column) match, case ignored, those of\n"
        "                     a row above it (a header line stays first); before --sort\n"
        "  --column-stats COL print sum, average, min, max, count, distinct and stddev (the\n"
        "                     population standard deviation) of column COL's values, one\n"
        "                     \"name: value\" line each, instead of the sheet (a header line\n"
        "                     is left out); these are the grid's column calculations: every\n"
        "                     row counts, a cell that is not a number as 0, and min and max\n"
        "                     need a number in the first row\n"
        "  --error-text TEXT  show cells in error as TEXT\n"
        "  --libs             bind the function libraries\n"
        "  -o FILE            write to FILE instead of standard output, in the format its\n"
        "                     extension names: .csv, .xlsx, .ods, .xml, .json, .html, .txt\n"
        "                     (/dev/stdout writes into standard output where it stands)\n"
        "  --stats            timings and counts on standard error\n"
        "  --png FILE         draw the sheet (fixed row and column included) into a PNG picture\n"
        "  --range A1:H40     the cells --png draws (default: the whole sheet)\n"
        // ---- printing ----
        "  --pdf FILE         also print the sheet to FILE (PDF, A4)\n"
        "  --print-settings F print settings from F (initialisation file, section [Print])\n"
        "  --sheet NAME       worksheet to read from FILE.xlsx/.ods or write to -o OUT.xlsx/.ods\n"
        "  --delimiter C      CSV cell separator (a character or \"tab\"; default: detected, \",\" "
        "for writing)\n"
        "  -h, --help         this text\n");
}

namespace {

// One run of the calculator over one sheet: the steps in the order they
// happen, each for one option or group of options.  A step that fails writes
// its message to FErr and returns false; the run then ends with status 2.
class TCalcRun {
public:
    TCalcRun(TCalcSheet& g, const TOptions& o, QByteArray& out, QByteArray& err)
        : FSheet(g), FOptions(o), FOut(out), FErr(err)
    {
    }

    void Configure();
    bool Load();
    bool ApplySets();
    bool HeaderLine(int row, int keyCol);
    bool Filter();
    // ---- duplicates, trimming and column figures ----
    int SheetColumn(const QString& letters);
    bool TrimCells();
    bool Dedupe();
    QByteArray ColumnStats(bool& ok);
    bool Sort();
    bool Group();
    bool PrintPdf();
    bool WriteResult();
    bool WritePng();
    void ReportErrors();
    void ReportStats();
    void Finish(std::unique_ptr<TCalcSheet> sheet);

private:
    bool Fail(const QByteArray& message)
    {
        FErr += "zelkcalc: " + message + "\n";
        return false;
    }
    void WriteOutFile(const QByteArray& result);

    TCalcSheet& FSheet;
    const TOptions& FOptions;
    QByteArray& FOut;
    QByteArray& FErr;

    TMiscMathLib FMisc;
    TFinanceMathLib FFinance;
    TZuvMathsLib FMaths;
    TStringMathLib FStrings;
    TLibBinder FLibs;

    // Errors by cell, in the order first seen; the last message counts.
    std::vector<TErrorRecord> FErrors;
    std::map<std::pair<int, int>, size_t> FErrorIndex;

    QElapsedTimer FTimer;
    qint64 FRecalcStart = 0, FRecalcNs = 0, FLoadNs = 0, FSetNs = 0, FSaveNs = 0;
};

// The sheet as the workbench's main sheet is set up, then the options that
// change how it reads, shows and writes cells.
void TCalcRun::Configure()
{
    FSheet.SetColCount(2);
    FSheet.SetRowCount(2);
    FSheet.SetFixedCols(1);
    FSheet.SetFixedRows(1);
    FSheet.SetSaveFixedCells(false);
    // ---- workbooks and the CSV delimiter ----
    FSheet.SetDelimiter(
        FOptions.Delimiter);  // null: detected from the file as the workbench's sheet does
    FSheet.SetQuoteEmptyCells(false);
    FSheet.SetCellFormat(FOptions.Format);
    FSheet.SetSaveFormula(FOptions.Formulas);
    if (FOptions.RC)
        FSheet.SetCellNameMode(nmRC);
    if (FOptions.ErrorTextSet) {
        FSheet.SetErrorDisplay(edErrorText);
        FSheet.SetErrorText(FOptions.ErrorText);
    }

    if (FOptions.Libs) {
        FLibs.AddLib(&FMisc);
        FLibs.AddLib(&FFinance);
        FLibs.AddLib(&FMaths);
        FLibs.AddLib(&FStrings);
        FSheet.SetLibs(&FLibs);
    }

    FSheet.OnFormulaError = [this](TObject*, int c, int r, const QString& s) {
        const auto key = std::make_pair(c, r);
        const auto it = FErrorIndex.find(key);
        if (it == FErrorIndex.end()) {
            FErrorIndex.emplace(key, FErrors.size());
            FErrors.push_back({c, r, s});
        } else {
            FErrors[it->second].Message = s;
        }
    };
    FSheet.OnBeforeRecalc = [this](TObject*) { FRecalcStart = FTimer.nsecsElapsed(); };
    FSheet.OnAfterRecalc = [this](TObject*) { FRecalcNs += FTimer.nsecsElapsed() - FRecalcStart; };
}

// The sheet file, by its extension.
bool TCalcRun::Load()
{
    if (!QFileInfo(FOptions.File).isFile())
        return Fail("cannot read " + FOptions.File.toUtf8() + ": no such file");
    FTimer.start();
    try {
        // ---- exchange formats: XML input ----
        if (IsXmlSheet(FOptions.File))
            FSheet.LoadFromXML(FOptions.File);
        else
            // ---- workbooks ----
            if (IsWorkbookFile(FOptions.File)) {
                if (FOptions.Sheet.isEmpty())
                    LoadFromXLS(FSheet, FOptions.File);
                else
                    LoadFromXLSSheet(FSheet, FOptions.File, FOptions.Sheet);
            } else
                FSheet.LoadFromCSV(FOptions.File);
    } catch (const Exception& e) {
        return Fail("cannot read " + FOptions.File.toUtf8() + ": " + e.Message().toUtf8());
    }
    FLoadNs = FTimer.nsecsElapsed() - FRecalcNs;
    return true;
}

// --set: each cell is typed in as in the workbench, the sheet grows to hold it.
bool TCalcRun::ApplySets()
{
    const qint64 setStart = FTimer.nsecsElapsed();
    for (const auto& [ref, text] : FOptions.Sets) {
        TGridCoord c;
        if (!ParseRef(FSheet, ref, c))
            return Fail("--set: \"" + ref.toUtf8() + "\" is no cell reference");
        if (c.X >= FSheet.ColCount())
            FSheet.SetColCount(c.X + 1);
        if (c.Y >= FSheet.RowCount())
            FSheet.SetRowCount(c.Y + 1);
        FSheet.WriteCellText(c.X, c.Y, text);
        FSheet.DoCellEdited(c.X, c.Y);
    }
    FSetNs = FTimer.nsecsElapsed() - setStart;
    return true;
}

// ---- sorting ----
// Whether the row is a file's header line: texts (or empty cells) only, over a row whose
// key column holds a value (keyCol -1: any column, for keys that are texts themselves).
bool TCalcRun::HeaderLine(int row, int keyCol)
{
    auto isText = [&](const QString& t) {
        double v = 0;
        return !t.isEmpty() && !TQelSpreadGrid::IsFormula(t) && !TryStrToFloat(t, v);
    };
    if (row + 1 >= FSheet.RowCount())
        return false;
    for (int c = FSheet.FixedCols(); c < FSheet.ColCount(); ++c)
        if (!FSheet.Cells(c, row).isEmpty() && !isText(FSheet.Cells(c, row)))
            return false;
    if (keyCol >= 0)
        return !isText(FSheet.Cells(keyCol, row + 1));
    for (int c = FSheet.FixedCols(); c < FSheet.ColCount(); ++c)
        if (!FSheet.Cells(c, row + 1).isEmpty() && !isText(FSheet.Cells(c, row + 1)))
            return true;
    return false;
}

// ---- row filters ----
// --filter: the rows that fail a condition leave the sheet (hidden, so that formulas
// still read them); a header line of texts stays.
bool TCalcRun::Filter()
{
    if (FOptions.Filters.empty())
        return true;
    TFilter& filter = FSheet.Filter();
    filter.Clear();
    for (const auto& [col, condition] : FOptions.Filters) {
        const bool rc = FSheet.CellNameMode() == nmRC;
        const TGridCoord c =
            FSheet.NameToCell(rc ? QStringLiteral("R1C") + col : col + QStringLiteral("1"));
        if (c.X < FSheet.FixedCols() || c.X >= FSheet.ColCount())
            return Fail("--filter: \"" + col.toUtf8() + "\" is no column of the sheet");
        TFilterData& d = filter.Add();  // joined with "and"
        d.SetColumn(c.X);
        d.SetCondition(condition);
        d.SetData(fcCalculated);
        d.SetCaseSensitive(false);
    }
    const int first = FSheet.FixedRows();
    // The header line: texts only, over a row that holds some value.
    const int header = HeaderLine(first, -1) ? first : -1;
    FSheet.OnCustomFilter = [header](TObject*, int ARow, bool& Accept) {
        if (ARow == header)
            Accept = true;
    };
    FSheet.ApplyFilter();
    FSheet.OnCustomFilter = nullptr;
    if (!FSheet.FilterError().isEmpty())
        return Fail("--filter: " + FSheet.FilterError().toUtf8());
    return true;
}

// --sort: the data region sorted by the key columns.
bool TCalcRun::Sort()
{
    if (FOptions.Sorts.empty())
        return true;
    TSortIndexList& keys = FSheet.SortIndexes();
    keys.clear();
    for (const auto& [col, descending] : FOptions.Sorts) {
        // A column is named like a cell of its first row ("B" reads as B1).
        const bool rc = FSheet.CellNameMode() == nmRC;
        const TGridCoord c =
            FSheet.NameToCell(rc ? QStringLiteral("R1C") + col : col + QStringLiteral("1"));
        if (c.X < FSheet.FixedCols() || c.X >= FSheet.ColCount())
            return Fail("--sort: \"" + col.toUtf8() + "\" is no column of the sheet");
        keys.AddIndex(c.X, !descending);
    }
    // The data region: from the first row down to the row before the first
    // empty one (totals and notes below a blank row stay); a first row of
    // texts over a row of values is a header and stays too.
    const int cols = FSheet.ColCount();
    auto rowEmpty = [&](int r) {
        for (int c = FSheet.FixedCols(); c < cols; ++c)
            if (!FSheet.Cells(c, r).isEmpty())
                return false;
        return true;
    };
    int first = FSheet.FixedRows();
    int last = first - 1;
    while (last + 1 < FSheet.RowCount() && !rowEmpty(last + 1))
        ++last;
    if (last > first && HeaderLine(first, TSortIndexList::Column(keys.front())))
        ++first;
    if (last > first)
        FSheet.QuickSortIndexed(first, last);
    return true;
}

// ---- grouping ----
// --group with --summary: the rows grouped on a column, the summaries filled in.
bool TCalcRun::Group()
{
    if (FOptions.GroupCol.isEmpty())
        return true;
    // A column is named like a cell of its first row ("B" reads as B1).
    auto column = [&](const QString& letters) {
        const bool rc = FSheet.CellNameMode() == nmRC;
        const TGridCoord c =
            FSheet.NameToCell(rc ? QStringLiteral("R1C") + letters : letters + QStringLiteral("1"));
        return c.X >= FSheet.FixedCols() && c.X < FSheet.ColCount() ? c.X : -1;
    };
    const int groupCol = column(FOptions.GroupCol);
    if (groupCol < 0)
        return Fail("--group: \"" + FOptions.GroupCol.toUtf8() + "\" is no column of the sheet");
    // The summaries' columns as they stand once the grouped column is out.
    std::vector<std::pair<int, int>> summaries;  // kind index, column
    for (const auto& [kind, letters] : FOptions.Summaries) {
        const int c = column(letters);
        if (c < 0)
            return Fail("--summary: \"" + letters.toUtf8() + "\" is no column of the sheet");
        if (c == groupCol)
            return Fail("--summary: \"" + letters.toUtf8() +
                        "\" is the grouped column, which leaves the sheet");
        const int after = c > groupCol ? c - 1 : c;
        for (const auto& s : summaries)
            if (s.second == after)
                return Fail("--summary: column \"" + letters.toUtf8() +
                            "\" has one summary cell per group: give it one KIND");
        summaries.emplace_back(int(GroupSummaryKinds().indexOf(kind)), after);
    }
    FSheet.Grouping().SetSummary(!summaries.empty());
    // The file's header line stays on top, out of the groups (as it stays out of --sort):
    // it leaves the sheet while the rows are grouped and comes back above the first group,
    // without the grouped column. Formulas follow both moves.
    const int first = FSheet.FixedRows();
    QStringList header;
    if (HeaderLine(first, -1)) {
        for (int c = 0; c < FSheet.ColCount(); ++c)
            header << FSheet.Cells(c, first);
        header.removeAt(groupCol);
        FSheet.RemoveRows(first, 1);
    }
    FSheet.Group(groupCol);
    if (!header.isEmpty()) {
        FSheet.InsertRows(first, 1);
        for (int c = FSheet.FixedCols(); c < FSheet.ColCount() && c < header.size(); ++c)
            FSheet.SetCells(c, first, header[c]);
    }
    using TGroupStep = void (TQelStringGrid::*)(int);
    static const TGroupStep steps[] = {&TQelStringGrid::GroupSum,   &TQelStringGrid::GroupAvg,
                                       &TQelStringGrid::GroupMin,   &TQelStringGrid::GroupMax,
                                       &TQelStringGrid::GroupCount, &TQelStringGrid::GroupDistinct,
                                       &TQelStringGrid::GroupStdDev};
    for (size_t i = 0; i < summaries.size(); ++i) {
        try {
            (FSheet.*steps[summaries[i].first])(summaries[i].second);
        } catch (const EQelGridError& e) {
            // min and max start from a group's first cell, stddev reads every cell: a text
            // there stops them.
            const auto& [kind, letters] = FOptions.Summaries[i];
            return Fail("--summary " + (kind + u':' + letters).toUtf8() + ": " +
                        e.Message().toUtf8() +
                        " (min and max need a number in each group's first row, stddev in "
                        "every row)");
        }
    }
    return true;
}

// ---- duplicates, trimming and column figures ----
// A column named like a cell of its first row ("B" reads as B1); -1 when it is none.
int TCalcRun::SheetColumn(const QString& letters)
{
    const bool rc = FSheet.CellNameMode() == nmRC;
    const TGridCoord c =
        FSheet.NameToCell(rc ? QStringLiteral("R1C") + letters : letters + QStringLiteral("1"));
    return c.X >= FSheet.FixedCols() && c.X < FSheet.ColCount() ? c.X : -1;
}

// --trim: every cell of the sheet, then the sheet is calculated again.
bool TCalcRun::TrimCells()
{
    if (!FOptions.Trim)
        return true;
    FSheet.TrimRect(FSheet.FixedCols(), FSheet.FixedRows(), FSheet.ColCount() - 1,
                    FSheet.RowCount() - 1);
    FSheet.AfterFileLoad();
    return true;
}

// --dedupe: the grid removes the duplicate rows. On several columns (or the whole row)
// the key is their texts joined in a scratch column past the sheet's last, which goes
// again afterwards.
bool TCalcRun::Dedupe()
{
    if (!FOptions.Dedupe)
        return true;
    std::vector<int> cols;
    for (const QString& letters : FOptions.DedupeCols) {
        const int c = SheetColumn(letters.trimmed());
        if (c < 0)
            return Fail("--dedupe: \"" + letters.toUtf8() + "\" is no column of the sheet");
        cols.push_back(c);
    }
    if (cols.empty())
        for (int c = FSheet.FixedCols(); c < FSheet.ColCount(); ++c)
            cols.push_back(c);
    // A header line is first, so it is kept whatever it holds.
    if (cols.size() == 1) {
        FSheet.RemoveDuplicates(cols.front(), false);
    } else {
        const int key = FSheet.ColCount();
        FSheet.SetColCount(key + 1);
        for (int r = FSheet.FixedRows(); r < FSheet.RowCount(); ++r) {
            QString joined = QStringLiteral("\x1f");
            for (int c : cols)
                joined += FSheet.Cells(c, r) + u'\x1f';
            FSheet.WriteCellText(key, r, joined);
        }
        FSheet.RemoveDuplicates(key, false);
        for (int r = 0; r < FSheet.RowCount(); ++r)
            FSheet.WriteCellText(key, r, QString());
        FSheet.SetColCount(key);
    }
    FSheet.AfterFileLoad();
    return true;
}

// --column-stats: the column's figures over its rows below a header line.
QByteArray TCalcRun::ColumnStats(bool& ok)
{
    ok = false;
    const int col = SheetColumn(FOptions.StatsCol);
    if (col < 0) {
        Fail("--column-stats: \"" + FOptions.StatsCol.toUtf8() + "\" is no column of the sheet");
        return {};
    }
    int first = FSheet.FixedRows();
    const int last = FSheet.RowCount() - FSheet.FixedFooters() - 1;
    if (last > first && HeaderLine(first, col))
        ++first;
    if (last < first) {
        Fail("--column-stats: column \"" + FOptions.StatsCol.toUtf8() + "\" has no rows");
        return {};
    }
    auto number = [](double v) { return QByteArray::number(v, 'g', 15); };
    QByteArray out;
    try {
        out += "sum: " + number(FSheet.ColumnSum(col, first, last)) + "\n";
        out += "average: " + number(FSheet.ColumnAvg(col, first, last)) + "\n";
        out += "min: " + number(FSheet.ColumnMin(col, first, last)) + "\n";
        out += "max: " + number(FSheet.ColumnMax(col, first, last)) + "\n";
        out += "count: " + QByteArray::number(FSheet.ColumnCount(col, first, last)) + "\n";
        out += "distinct: " + QByteArray::number(FSheet.ColumnDistinct(col, first, last)) + "\n";
        out += "stddev: " + number(FSheet.ColumnStdDev(col, first, last)) + "\n";
    } catch (const EQelGridError& e) {
        // min and max start from the first row, stddev reads every row: a text stops them.
        Fail("--column-stats " + FOptions.StatsCol.toUtf8() + ": " + e.Message().toUtf8() +
             " (min and max need a number in the first row, stddev in every row)");
        return {};
    }
    ok = true;
    return out;
}

// ---- printing ----
// --pdf, with --print-settings.
bool TCalcRun::PrintPdf()
{
    if (FOptions.PdfFile.isEmpty())
        return true;
    QByteArray printStats;
    const QString e =
        ZelkCalcPrintPdf(FSheet, FOptions.PdfFile, FOptions.PrintSettingsFile, &printStats);
    if (!e.isEmpty())
        return Fail(e.toUtf8());
    if (FOptions.Stats)
        FErr += printStats;
    return true;
}

// --get cells, or the whole sheet: to -o OUT or to standard output.
bool TCalcRun::WriteResult()
{
    const qint64 saveStart = FTimer.nsecsElapsed();
    QByteArray result;
    if (!FOptions.StatsCol.isEmpty()) {
        bool ok = false;
        result = ColumnStats(ok);
        if (!ok)
            return false;
    } else if (!FOptions.Gets.isEmpty()) {
        for (const QString& ref : FOptions.Gets) {
            TGridCoord c;
            if (!ParseRef(FSheet, ref, c))
                return Fail("--get: \"" + ref.toUtf8() + "\" is no cell reference");
            QString shown;
            if (c.X < FSheet.ColCount() && c.Y < FSheet.RowCount())
                shown = FSheet.GetShownText(c.X, c.Y);
            result += shown.toUtf8() + "\n";
        }
    } else if (FOptions.OutFile.isEmpty() && FOptions.PngFile.isEmpty()) {
        result = FSheet.CsvUtf8();
    }
    if (!FOptions.OutFile.isEmpty()) {
        try {
            WriteOutFile(result);
        } catch (const Exception& e) {
            return Fail("cannot write " + FOptions.OutFile.toUtf8() + ": " + e.Message().toUtf8());
        }
    } else {
        FOut += result;
    }
    FSaveNs = FTimer.nsecsElapsed() - saveStart;
    return true;
}

// -o OUT: the --get lines as they are, else the sheet in the format of its extension.
void TCalcRun::WriteOutFile(const QByteArray& result)
{
    // ---- exchange formats: output by extension ----
    if (!FOptions.StatsCol.isEmpty()) {
        QString why;
        if (!WriteFileSafely(FOptions.OutFile, result, why))
            throw Exception(why);
    } else if (FOptions.Gets.isEmpty() && SaveExchangeFormat(FSheet, FOptions.OutFile)) {
    } else
        // ---- workbooks ----
        if (FOptions.Gets.isEmpty() && IsWorkbookFile(FOptions.OutFile)) {
            if (FOptions.Sheet.isEmpty())
                SaveToXLS(FSheet, FOptions.OutFile, true);
            else
                SaveToXLSSheet(FSheet, FOptions.OutFile, FOptions.Sheet);
        } else if (FOptions.Gets.isEmpty()) {
            FSheet.SaveToCSV(FOptions.OutFile);
        } else {
            QString why;
            if (!WriteFileSafely(FOptions.OutFile, result, why))
                throw Exception(why);
        }
}

// ---- sheet pictures ----
// --png, with --range.
bool TCalcRun::WritePng()
{
    if (FOptions.PngFile.isEmpty())
        return true;
    const QString pngError = WriteSheetPng(FSheet, FOptions);
    return pngError.isEmpty() || Fail(pngError.toUtf8());
}

// Cells still in error after every edit, each once.
void TCalcRun::ReportErrors()
{
    for (const TErrorRecord& e : FErrors)
        if (FSheet.GetCalcState(e.Col, e.Row) == 2)
            FErr += (FSheet.CellToName(e.Col, e.Row) + ": " + e.Message).toUtf8() + "\n";
}

// --stats: times of the steps and counts of the sheet.
void TCalcRun::ReportStats()
{
    if (!FOptions.Stats)
        return;
    int64_t cells = 0;
    for (int r = FSheet.FixedRows(); r < FSheet.RowCount(); ++r)
        for (int c = FSheet.FixedCols(); c < FSheet.ColCount(); ++c)
            cells += !FSheet.Cells(c, r).isEmpty();
    auto ms = [](qint64 ns) { return QByteArray::number(double(ns) / 1e6, 'f', 1); };
    FErr += "load: " + ms(FLoadNs) + " ms\n";
    FErr += "recalc: " + ms(FRecalcNs) + " ms\n";
    if (!FOptions.Sets.empty())
        FErr += "edits: " + ms(FSetNs) + " ms\n";
    FErr += "save: " + ms(FSaveNs) + " ms\n";
    FErr += "cells: " + QByteArray::number(cells) + "\n";
    FErr += "formulas: " + QByteArray::number(FSheet.DependencyIndex().FormulaCount()) + "\n";
    FErr += "evaluations: " + QByteArray::number(FSheet.EvaluationCount()) + "\n";
}

// Lets go of the libraries; keeps the sheet when the program is about to end.
void TCalcRun::Finish(std::unique_ptr<TCalcSheet> sheet)
{
    FSheet.SetLibs(nullptr);
    if (gKeepSheet) {
        // Taking a big sheet apart costs as much as a good part of its
        // load; a program about to end leaves that to the system.
        FSheet.OnFormulaError = nullptr;
        FSheet.OnBeforeRecalc = nullptr;
        FSheet.OnAfterRecalc = nullptr;
        gKeptSheet = sheet.release();
    }
}

}  // namespace

int RunZelkCalc(const QStringList& args, QByteArray& out, QByteArray& err)
{
    TOptions o;
    try {
        o = ParseArgs(args);
    } catch (const TUsageError& e) {
        err += "zelkcalc: " + e.Message.toUtf8() + "\n" + ZelkCalcUsage();
        return 2;
    }
    if (o.Help) {
        out += ZelkCalcUsage();
        return 0;
    }

    try {
        TFormatSettingsGuard settingsGuard;
        FormatSettings().DecimalSeparator = u'.';
        FormatSettings().ThousandSeparator = u',';

        auto sheet = std::make_unique<TCalcSheet>();
        TCalcRun run(*sheet, o, out, err);
        run.Configure();
        if (!run.Load() || !run.ApplySets() || !run.TrimCells() || !run.Filter() || !run.Dedupe() ||
            !run.Sort() || !run.Group() || !run.PrintPdf() || !run.WriteResult() || !run.WritePng())
            return 2;
        run.ReportErrors();
        run.ReportStats();
        run.Finish(std::move(sheet));
        return 0;
    } catch (const Exception& e) {
        err += "zelkcalc: " + e.Message().toUtf8() + "\n";
        return 2;
    } catch (const std::exception& e) {
        err += QByteArray("zelkcalc: ") + e.what() + "\n";
        return 2;
    } catch (...) {
        err += "zelkcalc: unexpected failure\n";
        return 2;
    }
}
