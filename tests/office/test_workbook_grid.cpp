// The grid's workbook operations: the save area and offsets, progress
// notifications, round trips through .xlsx and .ods, files checked by
// independent programs, and damaged or refused files.
#include "OfficeTestSupport.h"
#include "QelGridOffice.h"
#include "OfficeZip.h"
#include "QelSprd.h"
#include "SysUtils.h"
#include "Workbook.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <iterator>
#include <map>

namespace {

// Drives a spreadsheet grid through its workbook save and load functions and checks each result in
// up to three ways: by loading it back into a fresh grid, by reading the package with the
// in-process workbook or zip reader, and by handing the file to openpyxl, ssconvert or LibreOffice
// when these are installed. The WorkbookGrid fixture builds a 5x10 recording grid with one fixed
// row and one fixed column that are not saved, so grid cell (1,1) is sheet A1. Target() gives a
// smaller grid that each load must resize. MakeXlsx and WriteOds hand-build minimal packages for
// inputs the grid would never write. ReadFlatSheet and the kSeen tables turn LibreOffice's flat
// .fods output into cells by address and compare them with the grid's own values; tests that need
// a missing program skip, some only after their in-process checks.
const QString MainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");

// A hand-made .xlsx package: one sheet part with the given sheetData content.
void MakeXlsx(const QString& path, const QString& sheetData,
              const QString& sheetName = QStringLiteral("S1"),
              const QString& sharedStrings = QString())
{
    TZipWriter z(path);
    // The workbook part names its one sheet through relationship rId1, which the rels part below
    // resolves to worksheets/sheet1.xml.
    z.Add(QStringLiteral("xl/workbook.xml"),
          QStringLiteral(
              "<?xml version=\"1.0\"?><workbook xmlns=\"%1\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<sheets><sheet name=\"%2\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
              .arg(MainNs, sheetName)
              .toUtf8());
    // The relationship to sharedStrings.xml is listed whatever the caller passes; b3.xlsx below
    // still loads when that part is absent.
    z.Add(QStringLiteral("xl/_rels/workbook.xml.rels"),
          QByteArray("<?xml version=\"1.0\"?><Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                     "worksheet\" "
                     "Target=\"worksheets/sheet1.xml\"/>"
                     "<Relationship Id=\"rId2\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                     "sharedStrings\" "
                     "Target=\"sharedStrings.xml\"/></Relationships>"));
    // sheetData is pasted in raw, so callers can hand in malformed XML (badxml.xlsx) or references
    // the reader has to reject.
    z.Add(
        QStringLiteral("xl/worksheets/sheet1.xml"),
        QStringLiteral(
            "<?xml version=\"1.0\"?><worksheet xmlns=\"%1\"><sheetData>%2</sheetData></worksheet>")
            .arg(MainNs, sheetData)
            .toUtf8());
    // isNull rather than isEmpty: the default QString() leaves the part out, while an explicitly
    // empty string would still write an empty sst.
    if (!sharedStrings.isNull())
        z.Add(QStringLiteral("xl/sharedStrings.xml"),
              QStringLiteral("<?xml version=\"1.0\"?><sst xmlns=\"%1\">%2</sst>")
                  .arg(MainNs, sharedStrings)
                  .toUtf8());
    // Commit writes the package, and callers rely on the file being complete when MakeXlsx
    // returns.
    z.Commit();
}

// A hand-made .ods package: one table with the given rows.
void WriteOds(const QString& path, const QString& rows)
{
    TZipWriter z(path);
    // OpenDocument packages begin with the mimetype entry; the extra true argument is passed for
    // this entry only.
    z.Add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true);
    // Declares the office, table, text and calcext prefixes so that rows can use
    // calcext:value-type for the error and boolean cells in ValuesKeepTheirMeaning; the single
    // table is named T.
    z.Add(QStringLiteral("content.xml"),
          QStringLiteral(
              "<office:document-content "
              "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
              "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
              "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1."
              "0\" "
              "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:"
              "spreadsheet>"
              "<table:table table:name=\"T\">%1</table:table></office:spreadsheet></office:body>"
              "</office:document-content>")
              .arg(rows)
              .toUtf8());
    z.Commit();
}

// A grid laid out like the workbench's sheets: one fixed row and column,
// fixed cells not saved.
class TRecordingGrid : public TQelSpreadGrid {
public:
    // One entry per ExportNotification call, in call order; the state is cast to int so that
    // entries compare directly with std::make_pair in the tests.
    std::vector<std::pair<int, int>> Notes;  // (state, row)
    // Filled in step with Notes, so index i of both vectors describes the same call.
    std::vector<int> Cursors;  // the override cursor's shape at each note, -1 for none
    // Called by the save with each progress state; it samples the application's override cursor at
    // that moment, so a test can tell whether the save had set a busy cursor.
    void ExportNotification(TGridExportState s, int row) override
    {
        Notes.emplace_back(int(s), row);
        const QCursor* c = QGuiApplication::overrideCursor();
        // -1 stays distinct from every Qt::CursorShape value, since those are all non-negative.
        Cursors.push_back(c ? int(c->shape()) : -1);
    }
};

// The saved area of this grid is columns 1..4 and rows 1..9: its 5 columns and 10 rows minus the
// one fixed column and row.
class WorkbookGrid : public OfficeTest {
protected:
    void SetUp() override
    {
        OfficeTest::SetUp();
        // A TRecordingGrid, so every save made through it records its notifications.
        grid = std::make_unique<TRecordingGrid>();
        grid->SetColCount(5);
        grid->SetRowCount(10);
        grid->SetFixedCols(1);
        grid->SetFixedRows(1);
        // With fixed cells left out, grid (1,1) is written to sheet A1, and this 5x10 grid saves
        // A1:D9.
        grid->SetSaveFixedCells(false);
    }
    // A fresh grid of the same layout to load into.
    std::unique_ptr<TQelSpreadGrid> Target()
    {
        // Only 3x3, smaller than any file loaded below, so a correct ColCount and RowCount after a
        // load shows that the load resized it; a failed load must leave ColCount at 3.
        auto g = std::make_unique<TQelSpreadGrid>();
        g->SetColCount(3);
        g->SetRowCount(3);
        g->SetFixedCols(1);
        g->SetFixedRows(1);
        g->SetSaveFixedCells(false);
        return g;
    }
    std::unique_ptr<TRecordingGrid> grid;
};

TEST_F(WorkbookGrid, ExportRangeAndNotifications)
{
    // XLSExportRange counts only saved cells: columns 1..4 give A..D and rows 1..9 give 1..9. The
    // second argument moves the start row, so 9 rows from 5 end at 13.
    EXPECT_EQ(XLSExportRange(*grid), QStringLiteral("A1:D9"));
    EXPECT_EQ(XLSExportRange(*grid, 5), QStringLiteral("A5:D13"));
    grid->SetCells(4, 9, QStringLiteral("last"));
    grid->SetCells(1, 1, QStringLiteral("first"));
    // The true argument creates a new sheet instead of writing into an existing workbook's active
    // sheet (see ActiveSheetAndActiveRow).
    SaveToXLS(*grid, Path("range.xlsx"), true);
    // esExportStart with the first saved row, esExportNextRow before each row, esExportDone -1.
    ASSERT_EQ(grid->Notes.size(), 11u);
    // 11 notes are one start, nine rows (1..9) and one done; the start carries the first saved
    // row, 1, not the fixed row 0.
    EXPECT_EQ(grid->Notes.front(), std::make_pair(int(TQelStringGrid::esExportStart), 1));
    // Note r names the row about to be written, so Notes[r] pairs with grid row r.
    for (int r = 1; r <= 9; ++r)
        EXPECT_EQ(grid->Notes[size_t(r)], std::make_pair(int(TQelStringGrid::esExportNextRow), r));
    EXPECT_EQ(grid->Notes.back(), std::make_pair(int(TQelStringGrid::esExportDone), -1));
    // The busy cursor for the length of the save, and the old one back after it.
    EXPECT_EQ(grid->Cursors.front(), int(Qt::WaitCursor));
    // After the save returns, no override cursor remains, so the save removes exactly the one it
    // set.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // 31 columns save 30, and 30 = 26 + 4 gives AD; 54 columns save 53, and 53 = 2*26 + 1 gives
    // BA, which checks the carry into a second letter.
    grid->SetColCount(31);
    EXPECT_EQ(XLSExportRange(*grid), QStringLiteral("A1:AD9"));
    grid->SetColCount(54);
    EXPECT_EQ(XLSExportRange(*grid), QStringLiteral("A1:BA9"));

    // Without openpyxl the checks above still count, and the test is reported as skipped.
    if (!HaveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // A1 and D9 are the corners of the saved range and hold grid cells (1,1) and (4,9).
    const QByteArray dims =
        RunPython(QStringLiteral("import openpyxl,sys\n"
                                 "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "print(ws['A1'].value, ws['D9'].value)"),
                  {Path("range.xlsx")});
    EXPECT_EQ(dims.trimmed(), QByteArray("first last"));
}

// Cells of every kind, written and read back through both formats.
TEST_F(WorkbookGrid, RoundTripsThroughBothFormats)
{
    // The cell texts read back keep their own digits, "12" rather than "12.00", whatever display
    // format is set.
    grid->SetCellFormat(QStringLiteral("%.2f"));
    grid->SetCells(1, 1, QStringLiteral("12"));
    grid->SetCells(2, 1, QStringLiteral("-3.25"));
    grid->SetCells(3, 1, QStringLiteral("1,234.5"));
    // 12 + -3.25 = 8.75 is the cached value the loads expect for D1.
    grid->SetCells(4, 1, QStringLiteral("=SUM(A1:B1)"));
    // openpyxl below reads this cell as 'two\nlines', while the grid loads it back with the CR.
    grid->SetCells(1, 2, QStringLiteral("two\r\nlines"));
    grid->SetCells(2, 2, QStringLiteral("  spaced   out "));
    grid->SetCells(3, 2, QStringLiteral("Größe ∑ 😀"));
    grid->SetCells(4, 2, QStringLiteral("-"));
    // The grid evaluates this formula to 2 here, which both loads and openpyxl's A3 expect.
    grid->SetCells(1, 3, QStringLiteral("=A1%5"));  // no workbook formula: its value is written
    // Recalc before saving fills in the results that the files store for D1 and A3.
    grid->Recalc();
    // The extension alone picks the format: the same calls write both .xlsx and .ods.
    for (const char* name : {"trip.xlsx", "trip.ods"}) {
        SaveToXLS(*grid, Path(name), true);
        auto back = Target();
        LoadFromXLS(*back, Path(name));
        // 5 columns are the fixed column plus A..D; the target's fixed column and row survive the
        // resize, as checked at the end of the loop.
        EXPECT_EQ(back->ColCount(), 5) << name;
        EXPECT_EQ(back->RowCount(), 4) << name;  // the used range ends with the last non-empty row
        EXPECT_EQ(back->Cells(1, 1), QStringLiteral("12")) << name;
        EXPECT_EQ(back->Cells(2, 1), QStringLiteral("-3.25")) << name;
        EXPECT_EQ(back->Cells(3, 1), QStringLiteral("1,234.5"))
            << name;  // a text: it would not read back
        EXPECT_EQ(back->Cells(4, 1), QStringLiteral("8.75")) << name;  // the cached value
        EXPECT_EQ(back->Cells(1, 2), QStringLiteral("two\r\nlines")) << name;
        EXPECT_EQ(back->Cells(2, 2), QStringLiteral("  spaced   out ")) << name;
        EXPECT_EQ(back->Cells(3, 2), QStringLiteral("Größe ∑ 😀")) << name;
        EXPECT_EQ(back->Cells(4, 2), QStringLiteral("-")) << name;
        // A formula the workbook cannot hold is written as its value.
        EXPECT_EQ(back->Cells(1, 3), QStringLiteral("2")) << name;
        EXPECT_EQ(back->FixedCols(), 1);
        EXPECT_EQ(back->FixedRows(), 1);
    }
    if (!HaveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // Numbers are numbers, the formula is the workbook's own.
    const QByteArray seen =
        RunPython(QStringLiteral("import openpyxl,sys\n"
                                 "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "for ref in ('A1','B1','C1','D1','A2','B2','D2','A3'):\n"
                                 "  v=ws[ref].value; print(ref, type(v).__name__, repr(v))"),
                  {Path("trip.xlsx")});
    // Checks kinds as well as texts: A1 is int but B1 float, D1 is the stored formula source
    // (openpyxl returns formulas, not results, by default), and texts that look like numbers or
    // formulas stay str.
    EXPECT_EQ(
        QString::fromUtf8(seen),
        QStringLiteral("A1 int 12\nB1 float -3.25\nC1 str '1,234.5'\nD1 str '=SUM(A1:B1)'\n"
                       "A2 str 'two\\nlines'\nB2 str '  spaced   out '\nD2 str '-'\nA3 int 2\n"));
}

TEST_F(WorkbookGrid, FormulaReferencesFollowTheSavedArea)
{
    // B1 refers to A1 in the grid's own addressing; once fixed cells are saved too, grid column 1
    // becomes sheet column B, so the written formula must shift.
    grid->SetCells(1, 1, QStringLiteral("2"));
    grid->SetCells(2, 1, QStringLiteral("=A1*3"));
    grid->Recalc();
    grid->SetSaveFixedCells(true);  // the data now starts at B2 in the sheet
    SaveToXLS(*grid, Path("shift.xlsx"), true);
    if (!HaveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const QByteArray seen =
        RunPython(QStringLiteral("import openpyxl,sys\n"
                                 "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "print(ws['B2'].value, ws['C2'].value)"),
                  {Path("shift.xlsx")});
    // C2 holds grid cell (2,1); openpyxl returns the stored formula text, not its value 6.
    EXPECT_EQ(seen.trimmed(), QByteArray("2 =B2*3"));
}

TEST_F(WorkbookGrid, UsedRangeMapping)
{
    // A single cell B3 goes to the first saved cell.
    MakeXlsx(Path("b3.xlsx"), QStringLiteral("<row r=\"3\"><c r=\"B3\"><v>42</v></c></row>"));
    // Enlarged to 8x8 first, so the load has to shrink the grid as well as grow it.
    auto g = Target();
    g->SetColCount(8);
    g->SetRowCount(8);
    LoadFromXLS(*g, Path("b3.xlsx"));
    // One used cell gives 2x2: one saved column and one saved row, plus the fixed ones.
    EXPECT_EQ(g->ColCount(), 2);
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("42"));

    // A range from C2 to E3: C lands in the first saved column.
    MakeXlsx(Path("c2.xlsx"),
             QStringLiteral(
                 "<row r=\"2\"><c r=\"C2\" t=\"s\"><v>0</v></c><c r=\"E2\"><v>1.5</v></c></row>"
                 "<row r=\"3\"><c r=\"D3\" t=\"b\"><v>1</v></c></row>"),
             QStringLiteral("S1"), QStringLiteral("<si><t>first</t></si>"));
    // The used range C2:E3 is 3 columns by 2 rows, hence 4x3 with the fixed ones; E2 goes to (3,1)
    // and D3 to (2,2), and C2 (type s) takes shared string 0.
    LoadFromXLS(*g, Path("c2.xlsx"));
    EXPECT_EQ(g->ColCount(), 4);
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("first"));
    EXPECT_EQ(g->Cells(3, 1), QStringLiteral("1.5"));
    // A boolean cell with value 1 is read as the text "1".
    EXPECT_EQ(g->Cells(2, 2), QStringLiteral("1"));
    // Cells absent from the file read as empty.
    EXPECT_EQ(g->Cells(1, 2), QString());

    // Saving fixed cells: no offsets (a plain grid, which keeps no header labels).
    TQelStringGrid all;
    // A plain TQelStringGrid is not set to leave fixed cells out, so the used range fills it from
    // (0,0) and gives exactly 3x2, with no extra fixed row or column.
    all.SetColCount(5);
    all.SetRowCount(5);
    all.SetFixedCols(1);
    all.SetFixedRows(1);
    LoadFromXLS(all, Path("c2.xlsx"));
    EXPECT_EQ(all.ColCount(), 3);
    EXPECT_EQ(all.RowCount(), 2);
    // C2 lands at (0,0) and D3 at (1,1).
    EXPECT_EQ(all.Cells(0, 0), QStringLiteral("first"));
    EXPECT_EQ(all.Cells(1, 1), QStringLiteral("1"));
    // The fixed counts survive the resize even though data now fills the fixed cells.
    EXPECT_EQ(all.FixedCols(), 1);
    EXPECT_EQ(all.FixedRows(), 1);
}

TEST_F(WorkbookGrid, ValuesKeepTheirMeaning)
{
    // Error values keep their texts; truth values are 1 and 0 as the grid's
    // formulas have them; a time without a date is a time; a text that begins
    // with "=" stays a text (with a leading apostrophe in a spreadsheet); a sheet
    // with cells at A1 and at its very last cell loads those two.
    MakeXlsx(
        Path("values.xlsx"),
        QStringLiteral(
            "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
            "<c r=\"C1\" t=\"b\"><v>1</v></c><c r=\"D1\" t=\"b\"><v>0</v></c>"
            "<c r=\"E1\" t=\"inlineStr\"><is><t>=1+1</t></is></c><c r=\"F1\" "
            "t=\"d\"><v>1899-12-30T13:45:30</v></c></row>"));
    // Mirrors values.xlsx cell for cell: the error has an empty string value flagged calcext
    // error, false is a float 0 flagged boolean, and the time is an ISO duration.
    WriteOds(
        Path("values.ods"),
        QStringLiteral(
            "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
            "<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"string\" "
            "office:string-value=\"\" "
            "calcext:value-type=\"error\"><text:p>#DIV/0!</text:p></table:table-cell>"
            "<table:table-cell office:value-type=\"boolean\" "
            "office:boolean-value=\"true\"><text:p>TRUE</text:p></table:table-cell>"
            "<table:table-cell office:value-type=\"float\" office:value=\"0\" "
            "calcext:value-type=\"boolean\"><text:p>FALSE</text:p></table:table-cell>"
            "<table:table-cell "
            "office:value-type=\"string\"><text:p>=1+1</text:p></table:table-cell>"
            "<table:table-cell office:value-type=\"time\" "
            "office:time-value=\"PT13H45M30S\"/></table:table-row>"));
    for (const char* name : {"values.xlsx", "values.ods"}) {
        auto g = Target();
        // Grid (2,1) receives the error, so the load must overwrite the stale "old".
        g->SetCells(2, 1, QStringLiteral("old"));
        LoadFromXLS(*g, Path(name));
        // Recalc after the load shows that loaded texts are not re-evaluated: the apostrophe text
        // and the error text stay as read.
        g->Recalc();
        EXPECT_EQ(g->Cells(1, 1), QStringLiteral("1")) << name;
        EXPECT_EQ(g->Cells(2, 1), QStringLiteral("#DIV/0!")) << name;
        EXPECT_EQ(g->Cells(3, 1), QStringLiteral("1")) << name;
        EXPECT_EQ(g->Cells(4, 1), QStringLiteral("0")) << name;
        // The apostrophe keeps the spread grid from treating the text as a formula, which
        // HasFormula confirms.
        EXPECT_EQ(g->Cells(5, 1), QStringLiteral("'=1+1")) << name;
        EXPECT_FALSE(g->HasFormula(5, 1)) << name;
        // Compared with TimeToStr of the same time rather than with a literal, so the expectation
        // follows the time format in effect.
        EXPECT_EQ(g->Cells(6, 1), TimeToStr(EncodeTime(13, 45, 30, 0))) << name;
        // A plain grid computes nothing: the text is kept as it is.
        TQelStringGrid plain;
        // A plain grid without fixed cells loads E1 at (4,0) and keeps the text without the
        // apostrophe.
        LoadFromXLS(plain, Path(name));
        EXPECT_EQ(plain.Cells(4, 0), QStringLiteral("=1+1")) << name;
    }

    // The used range spans the sheet's full 16384 columns and 1048576 rows with only two cells in
    // it.
    MakeXlsx(Path("corners.xlsx"),
             QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c "
                            "r=\"XFD1048576\"><v>2</v></c></row>"));
    // The same extent in .ods needs repeats: 1 + 1048574 + 1 rows, and 16383 empty cells before
    // the last one.
    WriteOds(Path("corners.ods"),
             QStringLiteral(
                 "<table:table-row><table:table-cell office:value-type=\"float\" "
                 "office:value=\"1\"/></table:table-row>"
                 "<table:table-row table:number-rows-repeated=\"1048574\"><table:table-cell "
                 "table:number-columns-repeated=\"16384\"/></table:table-row>"
                 "<table:table-row><table:table-cell table:number-columns-repeated=\"16383\"/>"
                 "<table:table-cell office:value-type=\"float\" "
                 "office:value=\"2\"/></table:table-row>"));
    // Nor does a grid hold 16,384 x 1,048,576 cells: such a used range is
    // refused at once, naming its size, and the grid stays as it was.
    auto g = Target();
    g->SetCells(1, 1, QStringLiteral("unchanged"));
    for (const char* name : {"corners.xlsx", "corners.ods"}) {
        try {
            // The refusal has to come before the grid is touched: the checks after the catch see
            // ColCount still 3 and the cell text kept.
            LoadFromXLS(*g, Path(name));
            ADD_FAILURE() << name << " was loaded";
        } catch (const EQelGridError& e) {
            // The message gives both the A1-style range and its cell counts.
            EXPECT_TRUE(e.Message().contains(
                QStringLiteral("used range A1:XFD1048576 (16384 columns x 1048576 rows)")))
                << e.Message().toStdString();
        }
        EXPECT_EQ(g->ColCount(), 3) << name;
        EXPECT_EQ(g->Cells(1, 1), QStringLiteral("unchanged")) << name;
    }
    // A sparse sheet within that size loads its cells, also again into the same grid.
    MakeXlsx(Path("sparse.xlsx"),
             QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1000000\"><c "
                            "r=\"AB1000000\"><v>2</v></c></row>"));
    // A1 to AB1000000 is 28 columns by 1000000 rows, so 29 by 1000001 with the fixed ones; loading
    // twice shows that an already large grid is refilled, not added to.
    for (int pass = 0; pass < 2; ++pass) {
        LoadFromXLS(*g, Path("sparse.xlsx"));
        EXPECT_EQ(g->ColCount(), 29);
        EXPECT_EQ(g->RowCount(), 1000001);
        EXPECT_EQ(g->Cells(1, 1), QStringLiteral("1"));
        // AB is column 28, so the second value lands at (28, 1000000).
        EXPECT_EQ(g->Cells(28, 1000000), QStringLiteral("2"));
        EXPECT_EQ(g->Cells(2, 1), QString());
    }
}

TEST_F(WorkbookGrid, SheetsByName)
{
    auto a = Target();
    a->SetCells(1, 1, QStringLiteral("in first"));
    // SaveToXLSSheet writes into the named sheet; the first call creates the file and the second
    // adds Second to it.
    SaveToXLSSheet(*a, Path("book.xlsx"), QStringLiteral("First"));
    a->SetCells(1, 1, QStringLiteral("in second"));
    a->SetCells(2, 2, QStringLiteral("7"));
    SaveToXLSSheet(*a, Path("book.xlsx"), QStringLiteral("Second"));
    // Writing into an existing sheet keeps the other sheets and their cells.
    a->SetCells(1, 1, QStringLiteral("again"));
    // Emptying (2,2) and saving First again must not touch the 7 in Second.
    a->SetCells(2, 2, QString());
    SaveToXLSSheet(*a, Path("book.xlsx"), QStringLiteral("First"));
    // Sheet order is the order of creation, and rewriting First leaves it first.
    EXPECT_EQ(GetXLSSheets(Path("book.xlsx")),
              (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    auto g = Target();
    LoadFromXLSSheet(*g, Path("book.xlsx"), QStringLiteral("Second"));
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("in second"));
    EXPECT_EQ(g->Cells(2, 2), QStringLiteral("7"));
    LoadFromXLSSheet(*g, Path("book.xlsx"), QStringLiteral("First"));
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("again"));

    try {
        // A missing sheet throws before anything is loaded, so (1,1) still holds First's text.
        LoadFromXLSSheet(*g, Path("book.xlsx"), QStringLiteral("Third"));
        ADD_FAILURE() << "a missing sheet was loaded";
    } catch (const EQelGridError& e) {
        // The whole message is compared here, not just its start.
        EXPECT_EQ(e.Message(), QStringLiteral("Excel worksheet Third not found"));
    }
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("again"));

    if (!HaveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const QByteArray seen =
        RunPython(QStringLiteral("import openpyxl,sys\n"
                                 "wb=openpyxl.load_workbook(sys.argv[1])\n"
                                 "print(wb.sheetnames, wb['First']['A1'].value, "
                                 "wb['Second']['A1'].value, wb['Second']['B2'].value)"),
                  {Path("book.xlsx")});
    // openpyxl confirms both sheets and their cells from an independent reader.
    EXPECT_EQ(seen.trimmed(), QByteArray("['First', 'Second'] again in second 7"));
}

TEST_F(WorkbookGrid, SheetNamesAreChecked)
{
    auto a = Target();
    a->SetCells(1, 1, QStringLiteral("x"));
    SaveToXLSSheet(*a, Path("names.xlsx"), QStringLiteral("Good"));
    const QByteArray before = FileBytes(Path("names.xlsx"));
    // Each name is refused: 32 characters (one over the 31 that .xlsx sheet names allow), a slash,
    // a question mark, and the empty name.
    for (const QString& bad :
         {QString(32, u'n'), QStringLiteral("a/b"), QStringLiteral("what?"), QString()}) {
        try {
            SaveToXLSSheet(*a, Path("names.xlsx"), bad);
            ADD_FAILURE() << bad.toStdString() << " was accepted";
        } catch (const EQelGridError& e) {
            // Only the "Workbook " prefix is fixed; the rest of the message varies with the name.
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Workbook ")))
                << e.Message().toStdString();
        }
    }
    // Byte equality shows that a refused name leaves the existing workbook untouched rather than
    // rewritten.
    EXPECT_EQ(FileBytes(Path("names.xlsx")), before);
}

TEST_F(WorkbookGrid, ActiveSheetAndActiveRow)
{
    // Without CreateNewSheet an existing workbook's active sheet is written
    // from its active cell's row, and its other cells stay.
    if (!HaveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // openpyxl builds the starting workbook: the active sheet Data with its active cell at C5,
    // values at A1 and F9, and a second sheet.
    RunPython(
        QStringLiteral(
            "import openpyxl,sys\n"
            "wb=openpyxl.Workbook(); ws=wb.active; ws.title='Data'; ws['A1']='keep'; ws['F9']=99\n"
            "ws.sheet_view.selection[0].activeCell='C5'; ws.sheet_view.selection[0].sqref='C5'\n"
            "o=wb.create_sheet('Other'); o['A1']='other'\n"
            "wb.save(sys.argv[1])"),
        {Path("active.xlsx")});
    auto a = Target();
    a->SetCells(1, 1, QStringLiteral("new"));
    a->SetCells(2, 2, QStringLiteral("5"));
    // false writes into the existing workbook's active sheet: grid row 1 goes to the active row 5
    // and row 2 to row 6, while columns still start at A rather than at the active cell's C.
    SaveToXLS(*a, Path("active.xlsx"), false);
    const QByteArray seen =
        RunPython(QStringLiteral("import openpyxl,sys\n"
                                 "wb=openpyxl.load_workbook(sys.argv[1]); ws=wb['Data']\n"
                                 "print(ws['A1'].value, ws['A5'].value, ws['B6'].value, "
                                 "ws['F9'].value, wb['Other']['A1'].value)"),
                  {Path("active.xlsx")});
    // A1, F9 and the Other sheet are kept beside the new rows.
    EXPECT_EQ(seen.trimmed(), QByteArray("keep new 5 99 other"));
}

TEST_F(WorkbookGrid, WorkbooksOfOtherProgramsAreRead)
{
    if (!HaveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // A header row and two data rows, a date at D2, the text #N/A at E3, and a second sheet that
    // the load must ignore.
    RunPython(QStringLiteral("import openpyxl,sys,datetime\n"
                             "wb=openpyxl.Workbook(); ws=wb.active; ws.title='Main'\n"
                             "ws.append(['name','qty','price']); ws.append(['apple',3,0.5]); "
                             "ws.append(['pear',None,1.25])\n"
                             "ws['D2']=datetime.date(2024,2,29); ws['E3']='#N/A'\n"
                             "wb.create_sheet('Extra')['A1']='x'\n"
                             "wb.save(sys.argv[1])"),
              {Path("py.xlsx")});
    EXPECT_EQ(GetXLSSheets(Path("py.xlsx")),
              (QStringList{QStringLiteral("Main"), QStringLiteral("Extra")}));
    auto g = Target();
    // (5,3) is E3, so the load must replace this stale text with the error value.
    g->SetCells(5, 3, QStringLiteral("old"));
    LoadFromXLS(*g, Path("py.xlsx"));
    // The used range A1:E3 gives 6x4 with the fixed ones; only the first sheet is loaded.
    EXPECT_EQ(g->ColCount(), 6);
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("name"));
    EXPECT_EQ(g->Cells(2, 2), QStringLiteral("3"));
    EXPECT_EQ(g->Cells(3, 3), QStringLiteral("1.25"));
    // None at B3 leaves an empty cell.
    EXPECT_EQ(g->Cells(2, 3), QString());
    // A date loads as DateTimeToStr of its date, so the expectation follows the date format in
    // effect.
    EXPECT_EQ(g->Cells(4, 2), DateTimeToStr(EncodeDate(2024, 2, 29)));
    EXPECT_EQ(g->Cells(5, 3), QStringLiteral("#N/A"));  // an error value
}

TEST_F(WorkbookGrid, GnumericReadsAndWrites)
{
    if (!HaveProgram(QStringLiteral("ssconvert")))
        GTEST_SKIP() << "Gnumeric's ssconvert is not installed";
    grid->SetCells(1, 1, QStringLiteral("alpha"));
    grid->SetCells(2, 1, QStringLiteral("2.5"));
    grid->SetCells(3, 1, QStringLiteral("=B1*4"));
    grid->SetCells(1, 2, QStringLiteral("beta"));
    grid->SetCells(3, 2, QStringLiteral("-7"));
    grid->Recalc();
    // Shrinking after filling leaves rows 1..2 and columns 1..3 saved, so the CSV has two lines of
    // three fields.
    grid->SetRowCount(3);
    grid->SetColCount(4);
    for (const char* name : {"g.xlsx", "g.ods"}) {
        SaveToXLS(*grid, Path(name), true);
        const TRunResult r = RunProgram(
            QStringLiteral("ssconvert"),
            {QStringLiteral("--export-type=Gnumeric_stf:stf_csv"), Path(name), Path("g.csv")});
        ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        // C1 is 2.5 * 4 = 10, written without decimals, and the empty B2 gives an empty field; CRs
        // are removed so line endings don't matter.
        EXPECT_EQ(FileBytes(Path("g.csv")).replace("\r", ""),
                  QByteArray("alpha,2.5,10\nbeta,,-7\n"))
            << name;
    }
    // Workbooks Gnumeric writes are read by the grid, the binary .xls form too.
    WriteBytes(Path("in.csv"), "x,1.5,text\n,=2*3,\"a,b\"\n");
    // The CSV's second line starts with an empty field, holds =2*3, which ssconvert turns into a
    // formula, and a quoted field containing a comma.
    for (const char* name : {"from.xlsx", "from.ods", "from.xls"}) {
        const QString file = QString::fromLatin1(name);
        // The Gnumeric exporter is chosen by extension: ods, then xls, and any other name gets the
        // xlsx exporter.
        const QString type = file.endsWith(u"ods")   ? QStringLiteral("Gnumeric_OpenCalc:odf")
                             : file.endsWith(u"xls") ? QStringLiteral("Gnumeric_Excel:excel_biff8")
                                                     : QStringLiteral("Gnumeric_Excel:xlsx2");
        const TRunResult r =
            RunProgram(QStringLiteral("ssconvert"),
                       {QStringLiteral("--export-type=") + type, Path("in.csv"), Path(name)});
        ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        auto g = Target();
        LoadFromXLS(*g, Path(name));
        EXPECT_EQ(g->Cells(1, 1), QStringLiteral("x")) << name;
        EXPECT_EQ(g->Cells(2, 1), QStringLiteral("1.5")) << name;
        EXPECT_EQ(g->Cells(2, 2), QStringLiteral("6")) << name;  // a formula's last result
        EXPECT_EQ(g->Cells(3, 2), QStringLiteral("a,b")) << name;
    }
}

TEST_F(WorkbookGrid, DamagedFilesAreReportedAndChangeNothing)
{
    // The sheet part ends inside an unclosed element, so XML parsing fails on its single line.
    MakeXlsx(Path("badxml.xlsx"),
             QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row><c"));
    // Shared string index 5, with no shared strings part at all.
    MakeXlsx(Path("badref.xlsx"),
             QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>"));
    // ZZZZ lies beyond the last column a sheet may have.
    MakeXlsx(Path("huge.xlsx"), QStringLiteral("<row r=\"1\"><c r=\"ZZZZ1\"><v>1</v></c></row>"));
    // Starts with the zip local header signature, but is not a zip.
    WriteBytes(Path("notzip.xlsx"), "PK\x03\x04 this is not really a zip");
    {
        // A valid zip that lacks every workbook part.
        TZipWriter z(Path("noworkbook.xlsx"));
        z.Add(QStringLiteral("hello.txt"), "hi");
        z.Commit();
    }
    auto g = Target();
    g->SetCells(1, 1, QStringLiteral("unchanged"));
    // Each message is a fragment that must appear after the common "Workbook " start; for the last
    // three cases only that start is checked.
    const struct {
        const char* file;
        const char* message;  // the start of the message
    } cases[] = {
        {"badxml.xlsx", "the part xl/worksheets/sheet1.xml is no well-formed XML (line 1:"},
        {"badref.xlsx",
         "the part xl/worksheets/sheet1.xml refers to shared string \"5\", which is missing (line "
         "1)"},
        {"huge.xlsx", "the part xl/worksheets/sheet1.xml has a cell at \"ZZZZ1\" (line 1)"},
        {"notzip.xlsx", "Workbook "},
        {"noworkbook.xlsx", "Workbook "},
        {"missing.xlsx", "Workbook "},
    };
    for (const auto& c : cases) {
        try {
            LoadFromXLS(*g, Path(c.file));
            ADD_FAILURE() << c.file << " was loaded";
        } catch (const Exception& e) {
            // "Workbook <file> cannot be opened: <what is wrong>"
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Workbook ")))
                << c.file << ": " << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message)))
                << c.file << ": " << e.Message().toStdString();
        }
        // Every failure must leave the grid as it was, both text and size.
        EXPECT_EQ(g->Cells(1, 1), QStringLiteral("unchanged")) << c.file;
        EXPECT_EQ(g->ColCount(), 3) << c.file;
    }
    // Listing the sheets of a non-zip also throws.
    EXPECT_THROW(GetXLSSheets(Path("notzip.xlsx")), EQelGridError);
    // Saving into a damaged workbook is refused, and the file stays.
    const QByteArray before = FileBytes(Path("notzip.xlsx"));
    // Saving into a sheet opens the existing file first, so a damaged file is refused rather than
    // replaced.
    EXPECT_THROW(SaveToXLSSheet(*g, Path("notzip.xlsx"), QStringLiteral("S")), EQelGridError);
    EXPECT_EQ(FileBytes(Path("notzip.xlsx")), before);
}

TEST_F(WorkbookGrid, FailuresToSaveAreReported)
{
    grid->SetCells(1, 1, QStringLiteral("x"));
    // A missing folder for each format, and .xls, which is loaded elsewhere but refused for
    // writing.
    const struct {
        QString file;
    } cases[] = {
        {Path("no/such/folder/out.xlsx")}, {Path("no/such/folder/out.ods")}, {Path("old.xls")}};
    for (const auto& c : cases) {
        try {
            SaveToXLS(*grid, c.file, true);
            ADD_FAILURE() << c.file.toStdString() << " was written";
        } catch (const EQelGridError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Workbook ") + c.file +
                                               QStringLiteral(" cannot be written")))
                << e.Message().toStdString();
        }
        // No partial file is left at the target after a failure.
        EXPECT_FALSE(QFileInfo::exists(c.file));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // restored after the failure too
    }
    // A text longer than a cell may hold is not cut short silently.
    grid->SetCells(2, 1, QString(40000, u'x'));
    // 40000 characters exceed the 32767 a cell's text may hold in .xlsx, so the save throws
    // instead of truncating.
    EXPECT_THROW(SaveToXLS(*grid, Path("long.xlsx"), true), EQelGridError);
    EXPECT_FALSE(QFileInfo::exists(Path("long.xlsx")));
    // Hidden files are listed too, so a temporary left beside the target by any of the failed
    // saves would be seen.
    EXPECT_TRUE(QDir(dir.path())
                    .entryList(QDir::Hidden | QDir::Files)
                    .isEmpty());  // no temporary files left
}

}  // namespace

namespace {

// A cell of a flat OpenDocument spreadsheet as another program wrote it.
struct TSeenCell {
    QString Formula;  // table:formula
    // Preferring calcext lets an error or a boolean show as such even when office:value-type says
    // string or float.
    QString Type;     // calcext:value-type (float, string, error, ...) or office:value-type
    QString Value;    // office:value or office:string-value
    QString Shown;    // the paragraphs' text
};

// The cells of the first table of a .fods file by address ("A1").
std::map<QString, TSeenCell> ReadFlatSheet(const QString& path)
{
    // An empty map when the file cannot be opened; callers then fail on the addresses they look
    // up.
    std::map<QString, TSeenCell> cells;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return cells;
    QXmlStreamReader x(&f);
    // row and col are 1-based once the first row or cell starts, matching CellAddress(1, 1) for A1
    // as ExpectFunctionsSeen uses it.
    int row = 0, col = 0, tables = 0;
    // Points into the map entry of the cell being read; std::map keeps entry addresses stable
    // across later insertions.
    QString* shown = nullptr;
    int paragraphs = 0;
    bool inParagraph = false;
    while (!x.atEnd()) {
        x.readNext();
        const auto name = x.qualifiedName();
        // Only the first table counts: the start of a second one ends the read.
        if (x.isStartElement() && name == u"table:table" && ++tables > 1)
            break;
        if (x.isStartElement() && name == u"table:table-row") {
            ++row;
            col = 0;
        } else if (x.isStartElement() &&
                   (name == u"table:table-cell" || name == u"table:covered-table-cell")) {
            const auto a = x.attributes();
            const int repeat =
                std::max(1, a.value(QStringLiteral("table:number-columns-repeated")).toInt());
            ++col;
            // Repeated runs and cells without office:value-type are skipped whole, with col
            // advanced past them: for a run of 3 starting after column n, col ends at n+3.
            if (repeat > 1 || !a.hasAttribute(QStringLiteral("office:value-type"))) {
                col += repeat - 1;
                continue;
            }
            // The address uses col after the increment, so a row's first cell is column 1.
            TSeenCell& c = cells[CellAddress(col, row)];
            c.Formula = a.value(QStringLiteral("table:formula")).toString();
            c.Type = a.hasAttribute(QStringLiteral("calcext:value-type"))
                         ? a.value(QStringLiteral("calcext:value-type")).toString()
                         : a.value(QStringLiteral("office:value-type")).toString();
            c.Value = a.hasAttribute(QStringLiteral("office:value"))
                          ? a.value(QStringLiteral("office:value")).toString()
                          : a.value(QStringLiteral("office:string-value")).toString();
            shown = &c.Shown;
            // Counts this cell's paragraphs so that a second one is joined with a newline.
            paragraphs = 0;
        } else if (x.isEndElement() && name == u"table:table-cell") {
            shown = nullptr;
        } else if (shown && x.isStartElement() && name == u"text:p") {
            // Paragraphs after the first are joined with a newline, as a multi-line cell shows.
            if (paragraphs++)
                *shown += u'\n';
            // inParagraph gates both text:s and character data, so whitespace between elements
            // outside a paragraph is not added to the text.
            inParagraph = true;
        } else if (x.isEndElement() && name == u"text:p") {
            inParagraph = false;
        } else if (shown && inParagraph && x.isStartElement() && name == u"text:s") {
            *shown +=
                QString(std::max(1, x.attributes().value(QStringLiteral("text:c")).toInt()), u' ');
        } else if (shown && inParagraph && x.isCharacters()) {
            *shown += x.text();
        }
    }
    // A parse error fails the calling test here, but whatever was read before it is still
    // returned.
    EXPECT_FALSE(x.hasError()) << path.toStdString() << ": " << x.errorString().toStdString();
    return cells;
}

}  // namespace

namespace {

// Grid functions written as workbook formulas, in a sheet of their own:
// LibreOffice recalculates an .ods it opens, so each formula must give the
// grid's own result.
const char* const kSeenFunctions[] = {
    "INT(-2.5)",
    "CHS(3)",
    "SQR(3)",
    "CUBE(2)",
    "FRAC(-2.25)",
    "LOG2(8)",
    "ROUND(2.5)",
    "ROUND(3.5)",
    "ROUND(-2.5)",
    "NOT(0)",
    "NOT(2)",
    "EQ(1;1)",
    "LT(2;1)",
    "ST(2;1)",
    "CHOOSE(0;10;20)",
    "CHOOSE(1;10;20)",
    "OR(0;1)",
    "AND(1;0)",
    "NOR(0;0)",
    "NAND(1;1)",
    "XOR(1;0)",
    "SEARCH(\"b\";\"abc\")",
    "SEARCH(\"z\";\"abc\")",
    "COTAN(1)",
    "ACOTAN(1)",
    "COTANH(1)",
    "CEILING(2.3;1)",
    "E",
    "TRUE",
    "SUBSTITUTE(\"aXbX\";\"X\";\"-\")",
    "STDEV(1;2;3)",
    "DEVSQ(1;2;3)",
    "POWER(2;10)",
    "WEEKDAY(45000)",
    "LEFT(\"abc\";2)",
    "MID(\"abcdef\";2;3)",
    "UPPER(\"ab\")",
    "LEN(\"abc\")",
    "SQRT(16)",
    "ABS(-3)",
    "PRODUCT(2;3)",
    "COUNT(1;2)",
    "2^10",
    "(1+2)*3",
    "CONCATENATE(\"a\";1+1)",
    "RADIANS(180)",
    "DEGREES(PI)",
    "FACT(5)",
    "MAX(A1:A3)",
    "SUM(A1:A3)*2",
};

// What LibreOffice shows of the sample sheet of AnotherProgramReadsFormulasValuesAndErrors.
const struct TSeenExpected {
    const char* ref;
    const char* formula;  // with formulas; values only: none
    const char* type;
    // nullptr means the value is not compared.
    const char* value;
    const char* shownWithValues;  // nullptr: not checked
} kSeenSample[] = {
    {"A1", "", "float", "6.28318", "6.28318"},
    {"B1", "of:=[.A1]*2", "float", "12.56636", "12.57"},
    {"C1", "of:=AVERAGE([.A1:.B1])", "float", "9.42477", "9.42"},
    {"D1", "of:=CONCATENATE(\"ab\";\"cd\")", "string", nullptr, "abcd"},
    {"A2", "", "string", nullptr, "007"},
    {"B2", "", "string", nullptr, "1,234"},
    {"C2", "of:=1/0", "error", nullptr, "#DIV/0!"},
    {"D2", "of:=SQRT(-1)", "error", nullptr, nullptr},
    {"A3", "", "float", "0.000015", "0.000015"},
    {"B3", "of:=[.A3]*2", "float", "0.00003", "0.00"},
    {"C3", "", "float", "2", "2.00"},  // "%": no workbook formula, its value
    {"D3", "of:=TRUNC(-2.5)", "float", "-2", "-2.00"},
    {"C4", "", "string", nullptr, "_x0041_"},
    {"D4", "", "float", "1.5", "1.50"},
};

// The sample sheet: values, formulas that the workbooks read and one they do
// not ("%"), errors, texts that look like numbers, characters XML cannot hold.
void FillSeenSample(TQelSpreadGrid& grid)
{
    // The expected shown texts follow this display format: 12.56636 shows as 12.57 and 0.00003 as
    // 0.00.
    grid.SetCellFormat(QStringLiteral("%.2f"));
    // Five UTF-16 units including a control character and a NUL; fromUtf16 with an explicit length
    // keeps the text past the NUL.
    const char16_t nul[] = {u'a', 0x1, u'b', 0, u'c'};
    // Row 4 holds texts that XML 1.0 cannot carry and the literal _x0041_, which kSeenSample
    // expects back unchanged rather than read as an .xlsx escape.
    const QStringList rows[] = {
        {"6.28318", "=A1*2", "=AVERAGE(A1:B1)", "=CONCATENATE(\"ab\";\"cd\")"},
        {"007", "1,234", "=1/0", "=SQRT(-1)"},
        {"0.000015", "=A3*2", "=A1%4", "=INT(-2.5)"},
        {QString::fromUtf16(nul, 5), QStringLiteral("e\uFFFEf"), "_x0041_", "1.50"},
    };
    // SetCells takes (column, row), so rows[r][c] goes to sheet column c and sheet row r, both
    // counted from A1.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            grid.SetCells(c + 1, r + 1, rows[r][c]);
    grid.Recalc();
}

// The functions sheet: one function a row in column A.
void FillSeenFunctions(TQelSpreadGrid& fn)
{
    const int count = int(std::size(kSeenFunctions));
    // Two columns with the fixed one leave one saved column, and count+1 rows leave one saved row
    // per function, so function i sits at A(i+1).
    fn.SetColCount(2);
    fn.SetRowCount(count + 1);
    fn.SetFixedCols(1);
    fn.SetFixedRows(1);
    fn.SetSaveFixedCells(false);
    for (int i = 0; i < count; ++i)
        fn.SetCells(1, i + 1, u'=' + QString::fromLatin1(kSeenFunctions[i]));
    // Recalc fills in the values that GetCalcValue returns in ExpectFunctionsSeen.
    fn.Recalc();
}

// Every function was written as a formula, and LibreOffice computes the grid's value.
void ExpectFunctionsSeen(const std::map<QString, TSeenCell>& cells, TQelSpreadGrid& fn)
{
    for (int i = 0; i < int(std::size(kSeenFunctions)); ++i) {
        const std::string function = kSeenFunctions[i];
        const auto it = cells.find(CellAddress(1, i + 1));
        ASSERT_NE(it, cells.end()) << function;
        // An empty formula means the function was saved as a plain value, which LibreOffice would
        // not recompute.
        EXPECT_FALSE(it->second.Formula.isEmpty()) << function << " was written without a formula";
        const TFormulaValue v = fn.GetCalcValue(1, i + 1);
        // Texts are compared exactly with office:string-value, numbers within a relative 1e-9 that
        // becomes absolute below 1: for 1024 the allowance is about 1.0e-6.
        if (v.Kind == TFormulaValue::fvText) {
            EXPECT_EQ(it->second.Value, v.Text)
                << function << " " << it->second.Formula.toStdString();
        } else {
            const double seen = it->second.Value.toDouble();
            EXPECT_NEAR(seen, v.Number, 1e-9 * std::max(1.0, std::abs(v.Number)))
                << function << " " << it->second.Formula.toStdString();
        }
    }
}

// The sample sheet as LibreOffice read it from `file`, written with formulas or with
// values only.
void ExpectSampleSeen(const std::map<QString, TSeenCell>& cells, const QString& file, bool formulas)
{
    // Reports a missing address and returns an empty cell, so the remaining checks still run.
    auto cell = [&](const char* ref) {
        const auto it = cells.find(QString::fromLatin1(ref));
        EXPECT_NE(it, cells.end()) << ref;
        return it == cells.end() ? TSeenCell{} : it->second;
    };
    for (const auto& e : kSeenSample) {
        const TSeenCell c = cell(e.ref);
        const QString formula = QString::fromLatin1(e.formula);
        // With formulas, each written formula must match exactly (empty for plain values); values
        // only must leave no formula, except on error cells.
        if (formulas) {
            EXPECT_EQ(c.Formula, formula) << e.ref;
        } else if (c.Type != u"error") {
            EXPECT_EQ(c.Formula, QString()) << e.ref;
        }
        // .ods has no error value without a formula: the error's text stands in.
        const bool errorText = !formulas && file.endsWith(u".ods") && c.Formula.isEmpty();
        // For example, C2 in values-ods.ods has no formula, so its expected type error becomes
        // string.
        EXPECT_EQ(c.Type, errorText && e.type == std::string("error") ? QStringLiteral("string")
                                                                      : QString::fromLatin1(e.type))
            << e.ref;
        if (e.value) {
            EXPECT_EQ(c.Value, QString::fromLatin1(e.value)) << e.ref;
        }
        // Shown text is compared when only values were written, for plain values and for strings;
        // numbers computed from saved formulas are formatted by LibreOffice itself and are
        // skipped.
        if (e.shownWithValues && (!formulas || formula.isEmpty() || c.Type == u"string")) {
            EXPECT_EQ(c.Shown, QString::fromLatin1(e.shownWithValues)) << e.ref;
        }
    }
    // Nothing after a NUL or another control character is lost.
    const TSeenCell a4 = cell("A4"), b4 = cell("B4");
    // Control characters may be dropped or replaced, so only the order of a, b and c is checked.
    EXPECT_TRUE(a4.Shown.startsWith(u'a') && a4.Shown.contains(u'b') && a4.Shown.endsWith(u'c'))
        << a4.Shown.toStdString();
    EXPECT_TRUE(b4.Shown.startsWith(u'e') && b4.Shown.contains(u'f')) << b4.Shown.toStdString();
}

}  // namespace

// Workbooks written with formulas and with values only, opened by LibreOffice:
// every formula is one it reads (with its value), numbers keep their full value
// and show as the grid shows them, errors are errors, texts stay texts, and
// characters XML cannot hold neither break the file nor cut a text off.
TEST_F(WorkbookGrid, AnotherProgramReadsFormulasValuesAndErrors)
{
    // soffice is preferred, with libreoffice as the fallback name.
    const QString office = !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()
                               ? QStringLiteral("soffice")
                               : QStringLiteral("libreoffice");
    if (QStandardPaths::findExecutable(office).isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    FillSeenSample(*grid);
    // The functions grid is saved only as .ods, which LibreOffice recalculates on opening.
    TQelSpreadGrid fn;
    FillSeenFunctions(fn);
    SaveToXLS(fn, Path("functions.ods"), true);

    QStringList files{Path("functions.ods")};
    for (bool formulas : {true, false}) {
        // The sample is written four times: with formulas and with values only, each as .xlsx and
        // as .ods.
        grid->SetSaveFormula(formulas);
        for (const char* ext : {"xlsx", "ods"}) {
            // Names like formulas-xlsx.xlsx keep the four base names distinct, since the
            // conversion writes each to seen/<base>.fods.
            files << Path(
                QStringLiteral("%1-%2.%3").arg(formulas ? "formulas" : "values", ext, ext));
            SaveToXLS(*grid, files.last(), true);
        }
    }
    // One LibreOffice run converts all files; the profile under the test folder keeps it apart
    // from any user profile.
    const TRunResult run =
        RunProgram(office, QStringList{"--headless", "--norestore",
                                       "-env:UserInstallation=file://" + Path("profile"),
                                       "--convert-to", "fods", "--outdir", Path("seen")} +
                               files);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    ExpectFunctionsSeen(ReadFlatSheet(Path("seen/functions.fods")), fn);
    for (const QString& file : files) {
        if (file.endsWith(u"functions.ods"))
            continue;
        // Whether formulas were saved is recovered from the file name's prefix.
        const bool formulas = QFileInfo(file).fileName().startsWith(u"formulas");
        SCOPED_TRACE(formulas ? "with formulas" : "values only");
        const auto cells =
            ReadFlatSheet(Path("seen/" + QFileInfo(file).completeBaseName() + ".fods"));
        SCOPED_TRACE(file.toStdString());
        ExpectSampleSeen(cells, file, formulas);
    }
}

// A cell text becomes a workbook number only when that number reads back as
// the same text; a number keeps the decimals it was written with as its
// number format.
TEST_F(WorkbookGrid, TextsThatWouldNotReadBackStayTexts)
{
    // Each text either stays a text because its number would print differently (a leading zero, a
    // separator, a space, a sign, a bare point, a non-ASCII digit) or is written as a number with
    // the given value.
    const struct {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        {"007", false, 0},      {"1,234", false, 0},  {" 5", false, 0},
        {"+5", false, 0},       {"1.", false, 0},     {".5", false, 0},
        {"00.5", false, 0},     {"\u0663", false, 0}, {"12", true, 12},
        {"-0.25", true, -0.25}, {"1.50", true, 1.5},  {"0.000015", true, 0.000015},
        {"2.5e3", true, 2500},
    };
    const int n = int(std::size(cases));
    // One row per case in column 1, so stored cell i of sheet 0 corresponds to case i.
    grid->SetRowCount(n + 1);
    for (int i = 0; i < n; ++i)
        grid->SetCells(1, i + 1, QString::fromUtf8(cases[i].text));
    for (const char* name : {"kinds.xlsx", "kinds.ods"}) {
        SaveToXLS(*grid, Path(name), true);
        // TWorkbookReader reads the saved cells without a grid, so the check is on the stored
        // kind, not on how a grid would show it.
        auto reader = TWorkbookReader::Open(Path(name));
        reader->ReadSheet(0);
        const auto& cells = reader->Sheets()[0].Cells;
        // Exactly n cells are stored, indexed like the cases.
        ASSERT_EQ(int(cells.size()), n) << name;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(cells[size_t(i)].Kind, cases[i].number ? wvNumber : wvText)
                << name << " " << cases[i].text;
            if (cases[i].number)
                EXPECT_EQ(cells[size_t(i)].Number, cases[i].value) << name << " " << cases[i].text;
            else
                EXPECT_EQ(cells[size_t(i)].Text, QString::fromUtf8(cases[i].text)) << name;
        }
    }
}

namespace {

// Formula results the grid shows as dates and times through its format
// callback: column 1 a date with its day name, 2 a time, 3 a date and time,
// 4 a plain number. Saved with values only, each keeps its value and the
// format it is shown with.
class DateFormatsInWorkbooks : public WorkbookGrid {
protected:
    void SetUp() override
    {
        WorkbookGrid::SetUp();
        // Columns 1..3 are dates with patterns[col]; column 4 and any other column are not, so
        // patterns[0] is never read.
        grid->OnCellFormat = [](TObject*, int col, int, QString& format, bool& dateType) {
            static const char* const patterns[] = {nullptr, "ddd dd/mm/yyyy", "hh:nn",
                                                   "dd/mm/yyyy hh:nn:ss"};
            dateType = col >= 1 && col <= 3;
            if (dateType)
                format = QString::fromLatin1(patterns[col]);
        };
        // Values only, so the saved cells hold the formula results with the grid's date formats
        // attached.
        grid->SetSaveFormula(false);
        // Results are day counts: a whole number, a fraction of a day (13.75 hours over 24), and a
        // day plus a quarter day and one second (1/86400).
        const char* const formulas[] = {"=46357", "=13.75/24", "=46357.25+1/86400", "=2/3"};
        for (int c = 0; c < 4; ++c)
            grid->SetCells(c + 1, 1, QString::fromLatin1(formulas[c]));
        // The display texts are taken once, after all four cells are set, for comparison with the
        // other program's CSV.
        for (int c = 1; c <= 4; ++c)
            shown << grid->GetShownText(c, 1);
    }
    QStringList shown;  // what the grid shows in row 1
};

TEST_F(DateFormatsInWorkbooks, DatesAreWrittenWithTheirFormat)
{
    // 14 characters: a 3-letter day name, a space and 10 for dd/mm/yyyy.
    ASSERT_EQ(shown.value(0).size(), 14) << shown.value(0).toStdString();  // "Tue 01/12/2026"
    SaveToXLS(*grid, Path("dates.xlsx"), true);
    SaveToXLS(*grid, Path("dates.ods"), true);
    const QByteArray styles = TZipReader(Path("dates.xlsx")).Read(QStringLiteral("xl/styles.xml"));
    // In .xlsx format codes / and : are escaped, and the grid's nn minutes are written as mm.
    for (const char* code : {"ddd dd\\/mm\\/yyyy", "hh\\:mm", "dd\\/mm\\/yyyy hh\\:mm\\:ss"})
        EXPECT_TRUE(styles.contains(QByteArray("formatCode=\"") + code + '"'))
            << code << "\n"
            << styles.toStdString();
    const QByteArray content = TZipReader(Path("dates.ods")).Read(QStringLiteral("content.xml"));
    // In .ods the day name becomes number:day-of-week and the time a time style.
    EXPECT_TRUE(content.contains("<number:day-of-week/>")) << content.toStdString();
    EXPECT_TRUE(content.contains("<number:time-style")) << content.toStdString();
    for (const char* file : {"dates.xlsx", "dates.ods"}) {
        SCOPED_TRACE(file);
        const auto reader = TWorkbookReader::Open(Path(file));
        reader->ReadSheet(0);
        // TakeSheet moves the read sheet out of the reader, which is not used again.
        TWorksheet sheet = reader->TakeSheet(0);
        ASSERT_EQ(sheet.Cells.size(), 4u);
        const double values[] = {46357, 13.75 / 24, 46357.25 + 1.0 / 86400, 2.0 / 3};
        for (int c = 0; c < 4; ++c) {
            // Date-formatted cells read back as wvDate with the same day count; the plain fraction
            // stays a number.
            EXPECT_EQ(sheet.Cells[size_t(c)].Kind, c < 3 ? wvDate : wvNumber) << c;
            EXPECT_NEAR(sheet.Cells[size_t(c)].Number, values[c], 1e-9) << c;
        }
    }
}

// Another program shows the saved dates and times as the grid shows them.
TEST_F(DateFormatsInWorkbooks, AnotherProgramShowsThemAsTheGridDoes)
{
    const QString office = HaveProgram(QStringLiteral("soffice")) ? QStringLiteral("soffice")
                                                                  : QStringLiteral("libreoffice");
    if (!HaveProgram(office))
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    SaveToXLS(*grid, Path("dates-x.xlsx"), true);
    SaveToXLS(*grid, Path("dates-o.ods"), true);
    // Comma, double quote, UTF-8, from line 1, cells as shown.
    const QString csv =
        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true");
    const TRunResult run =
        RunProgram(office, {"--headless", "--norestore",
                            "-env:UserInstallation=file://" + Path("profile"), "--convert-to", csv,
                            "--outdir", Path("seen"), Path("dates-x.xlsx"), Path("dates-o.ods")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    for (const char* name : {"dates-x", "dates-o"}) {
        SCOPED_TRACE(name);
        // Each file becomes seen/<name>.csv with one line; splitting on commas gives the four
        // shown texts only while none of them contains a comma.
        const QString seen = QString::fromUtf8(FileBytes(Path("seen/%1.csv").arg(name))).trimmed();
        EXPECT_EQ(seen.split(u','), shown);
    }
}

}  // namespace
