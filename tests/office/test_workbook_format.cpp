// The workbook pieces that know nothing of grids: addresses, sheet names,
// formula translation, and the readers on damaged packages.
#include "OfficeTestSupport.h"
#include "Workbook.h"
#include "WorkbookFormula.h"

#include <QXmlStreamReader>

namespace {

// ColumnLetters counts in letters with no zero digit: 26 is "Z" and 27 is "AA"; 703 = 26 × 26 + 26
// + 1 is "AAA"; and 16384 = 24 × 676 + 6 × 26 + 4 is "XFD", the last column DecodeCellAddress
// accepts.
TEST(ColumnLetters, CountsInBase26WithoutZero)
{
    const struct {
        int col;
        const char* letters;
    } cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},   {30, "AD"},    {52, "AZ"},
                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColumnLetters(c.col), QString::fromLatin1(c.letters)) << c.col;
        // Decoding each letter string with row 7 appended must give the column back, so decoding
        // undoes ColumnLetters; columns and rows are both 1-based here.
        int col = 0, row = 0;
        ASSERT_TRUE(
            DecodeCellAddress(QString::fromLatin1(c.letters) + QStringLiteral("7"), col, row));
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, 7);
    }
}

TEST(CellAddress, DecodesAnchoredAndRefusesOthers)
{
    int col = 0, row = 0;
    // "$" anchors are accepted and dropped: $B$3 gives column 2, row 3.
    ASSERT_TRUE(DecodeCellAddress(QStringLiteral("$B$3"), col, row));
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 3);
    // Refused: the empty string, letters or digits alone, row 0, text after the row, the column
    // after XFD, the row after 1048576, and digits before letters; col and row are not checked
    // after a refusal.
    for (const char* bad : {"", "B", "3", "B0", "B3x", "XFE1", "A1048577", "1B"})
        EXPECT_FALSE(DecodeCellAddress(QString::fromLatin1(bad), col, row)) << bad;
}

TEST(SheetNames, RefusedWithAReason)
{
    // An empty result means the name is accepted; a refusal always carries a reason.
    EXPECT_TRUE(CheckSheetName(QStringLiteral("Sales 2024"), wfXlsx).isEmpty());
    // The 31-character limit applies only to xlsx: 32 characters are refused there, while ods
    // accepts 40.
    EXPECT_TRUE(CheckSheetName(QString(31, u'x'), wfXlsx).isEmpty());
    EXPECT_TRUE(CheckSheetName(QString(40, u'x'), wfOds).isEmpty());
    EXPECT_TRUE(CheckSheetName(QString(32, u'x'), wfXlsx)
                    .contains(QStringLiteral("longer than 31 characters")));
    // These are checked against ods, so they are refused apart from any length rule: path and
    // wildcard characters, the colon, brackets, a leading apostrophe, and the empty name.
    for (const char* bad : {"a/b", "a\\b", "a?", "a*", "a:b", "[a]", "'a", ""})
        EXPECT_FALSE(CheckSheetName(QString::fromLatin1(bad), wfOds).isEmpty()) << bad;
}

TEST(FormulaTranslation, MapsCommonFormulasAndRefusesTheRest)
{
    // Each case gives a grid formula, the shift added to its references and the expected workbook
    // texts; translation must succeed exactly when an xlsx text is given.
    const struct {
        // Grid names and references may be lowercase and spaced; the output is upper-cased without
        // spaces, as "max(a1; b1) ^ 2" gives "MAX(A1,B1)^2".
        const char* grid;
        // The shift moves every reference, anchored or not: "A1+$B$2*2.5" with (1, 2) gives
        // "B3+$C$4*2.5". A shift that would take a reference above row 1, as in "A1-1" with -1,
        // fails the whole formula.
        int colShift, rowShift;
        const char* xlsx;  // nullptr: not translated
        // The ods text starts with "of:=", writes references as "[.A1]" and ranges as "[.A1:.A5]",
        // and separates arguments with ";".
        const char* ods;
    } cases[] = {
        {"SUM(A1:A5)", 0, 0, "SUM(A1:A5)", "of:=SUM([.A1:.A5])"},
        {"A1+$B$2*2.5", 1, 2, "B3+$C$4*2.5", "of:=[.B3]+[.$C$4]*2.5"},
        {"max(a1; b1) ^ 2", 0, 0, "MAX(A1,B1)^2", "of:=MAX([.A1];[.B1])^2"},
        {"LEFT(\"a b\",1)", 0, 0, "LEFT(\"a b\",1)", "of:=LEFT(\"a b\";1)"},
        {"PI*2", 0, 0, "PI()*2", "of:=PI()*2"},
        {"1.5E3-B1", 0, 0, "1.5E3-B1", "of:=1.5E3-[.B1]"},
        {"A1%2", 0, 0, nullptr, nullptr},       // remainder
        {"R1C1+1", 0, 0, nullptr, nullptr},     // R1C1 reference
        {"PRICE*2", 0, 0, nullptr, nullptr},    // a cell name
        {"Sheet2!A1", 0, 0, nullptr, nullptr},  // another grid
        {"AVERAGE(A1:A3)", 0, 0, "AVERAGE(A1:A3)", "of:=AVERAGE([.A1:.A3])"},
        // Words of seven and more letters are no column letters (they once overflowed).
        {"CONCATENATE(\"ab\";B1;\"c;d\")", 0, 0, "CONCATENATE(\"ab\",B1,\"c;d\")",
         "of:=CONCATENATE(\"ab\";[.B1];\"c;d\")"},
        {"SUBSTITUTE(A1;\"x\";\"y\")+LEN(ABCDEFGHIJKLMNOP1)", 0, 0, nullptr, nullptr},
        // Grid functions that differ from the workbook function of the same name.
        {"INT(A1)*CHS(2)", 0, 0, "TRUNC(A1)*(-(2))", "of:=TRUNC([.A1])*(-(2))"},
        {"CHOOSE(A1;1;SUM(B1:B2))", 0, 0, "IF((A1)<>0,SUM(B1:B2),1)",
         "of:=IF(([.A1])<>0;SUM([.B1:.B2]);1)"},
        {"NOT(A1)+OR(A1;B1)", 0, 0, "IF((A1)=1,0,1)+IF(OR(A1,B1),1,0)",
         "of:=IF(([.A1])=1;0;1)+IF(OR([.A1];[.B1]);1;0)"},
        {"COTAN(1)+LOG2(8)", 0, 0, "_xlfn.COT(1)+LOG(8,2)", "of:=COT(1)+LOG(8;2)"},
        {"SEARCH(\"b\";\"abc\")", 0, 0, "IFERROR(FIND(\"b\",\"abc\"),0)",
         "of:=IFERROR(FIND(\"b\";\"abc\");0)"},
        {"E+TRUE", 0, 0, "EXP(1)+1", "of:=EXP(1)+1"},
        {"ROUND(A1)", 0, 0, "IF(ABS((A1)-TRUNC(A1))=0.5,2*ROUND((A1)/2,0),ROUND(A1,0))",
         "of:=IF(ABS(([.A1])-TRUNC([.A1]))=0.5;2*ROUND(([.A1])/2;0);ROUND([.A1];0))"},
        {"LEFT(\"abc\")", 0, 0, nullptr, nullptr},     // a wrong argument count
        {"INDEX(A1:B2;1;1)", 0, 0, nullptr, nullptr},  // no counterpart
        {"A1-1", 0, -1, nullptr, nullptr},             // would leave the sheet
        {"SUM(A1", 0, 0, nullptr, nullptr},
        {"ABC1+1", 0, 0, nullptr, nullptr},  // three letters are no column
        {"A1=1", 0, 0, nullptr, nullptr},
    };
    // Grid functions are rewritten to workbook formulas, e.g. CHOOSE(c;a;b) becomes
    // IF((c)<>0,b,a), and the ROUND form rounds halves to even: 2.5 takes the 0.5 branch, 2 ×
    // ROUND(1.25,0) = 2, while 3.5 gives 2 × ROUND(1.75,0) = 4. Arguments are wrapped in
    // parentheses so that operators inside them stay grouped.
    for (const auto& c : cases) {
        // A new result per case, so texts from an earlier case cannot satisfy a later check.
        TWorkbookFormulas f;
        const bool ok =
            TranslateGridFormula(QString::fromLatin1(c.grid), c.colShift, c.rowShift, u'.', f);
        // On failure the contents of f are not checked.
        EXPECT_EQ(ok, c.xlsx != nullptr) << c.grid;
        if (ok && c.xlsx) {
            EXPECT_EQ(f.Xlsx, QString::fromLatin1(c.xlsx)) << c.grid;
            EXPECT_EQ(f.Ods, QString::fromLatin1(c.ods)) << c.grid;
        }
    }
    TWorkbookFormulas f;
    // With ',' as the decimal separator, "2,5" is the number 2.5 and only ';' separates, so xlsx
    // gets "SUM(A1,2.5)".
    ASSERT_TRUE(TranslateGridFormula(QStringLiteral("SUM(A1;2,5)"), 0, 0, u',', f));
    EXPECT_EQ(f.Xlsx, QStringLiteral("SUM(A1,2.5)"));
}

// References are found by the same lexer as the evaluator's: in any letter
// case, "$"-anchored or not, single or ranges, never inside texts or in the
// names of calls; words that merely look like references are names, which
// the workbooks lack.
TEST(FormulaTranslation, FindsReferencesAsTheGridDoes)
{
    // Same case layout as above. Only one- or two-letter columns count as references, so "XFD1"
    // fails although DecodeCellAddress accepts XFD.
    const struct {
        const char* grid;
        // A row shift of 1048575 moves A1 to A1048576, the last row; A2 with the same shift would
        // land on row 1048577 and fails.
        int colShift, rowShift;
        const char* xlsx;  // nullptr: not translated
        // Ranges keep their order as written ("B3:A2" stays reversed); spaces around ":" are
        // dropped, while a range missing its end, a third part or another sheet fails.
        const char* ods;
    } cases[] = {
        // One, two and three letters (the last are not translated).
        {"A1", 0, 0, "A1", "of:=[.A1]"},
        {"ab12*2", 0, 0, "AB12*2", "of:=[.AB12]*2"},
        {"$ZZ$9", 0, 0, "$ZZ$9", "of:=[.$ZZ$9]"},
        {"Z1", 1, 0, "AA1", "of:=[.AA1]"},
        {"XFD1", 0, 0, nullptr, nullptr},
        {"SUM(A1:ABC2)", 0, 0, nullptr, nullptr},
        // Absolute and relative parts: the shift moves both (it only changes
        // where the sheet starts).
        {"A$1+$A1-$A$1", 1, 1, "B$2+$B2-$B$2", "of:=[.B$2]+[.$B2]-[.$B$2]"},
        {"A1", 0, 1048575, "A1048576", "of:=[.A1048576]"},
        {"A2", 0, 1048575, nullptr, nullptr},
        {"A0", 0, 0, nullptr, nullptr},
        // Ranges, either way round and mixed.
        {"SUM(A1:$B$2)", 0, 0, "SUM(A1:$B$2)", "of:=SUM([.A1:.$B$2])"},
        {"sum(b2:a1)", 0, 1, "SUM(B3:A2)", "of:=SUM([.B3:.A2])"},
        // Spaces around the ":" of a range, as the grid reads it.
        {"SUM(A1 : B2)+SUM(A1: B2)+SUM(A1 :b2)", 0, 0, "SUM(A1:B2)+SUM(A1:B2)+SUM(A1:B2)",
         "of:=SUM([.A1:.B2])+SUM([.A1:.B2])+SUM([.A1:.B2])"},
        {"SUM(A1 : Sheet2!B2)", 0, 0, nullptr, nullptr},
        {"SUM(A1 : )", 0, 0, nullptr, nullptr},
        {"A1:B2:C3", 0, 0, nullptr, nullptr},
        {"A1:B", 0, 0, nullptr, nullptr},
        // Names that look like references.
        {"A1B+1", 0, 0, nullptr, nullptr},
        {"A1_X", 0, 0, nullptr, nullptr},
        {"SUM1+1", 0, 0, nullptr, nullptr},
        {"X1Y2", 0, 0, nullptr, nullptr},
        {"$A+1", 0, 0, nullptr, nullptr},
        {"Sheet2!PRICE", 0, 0, nullptr, nullptr},
        // A number glued to a reference is no formula of the grid (it was
        // once written as the workbook formula "2A1").
        {"2A1", 0, 0, nullptr, nullptr},
        {"LOG10(100)+A1", 0, 0, "LOG10(100)+A1", "of:=LOG10(100)+[.A1]"},
        // Texts holding reference-like text are copied as they are.
        {"LEFT(\"A1:B2\";1)", 0, 0, "LEFT(\"A1:B2\",1)", "of:=LEFT(\"A1:B2\";1)"},
        {"CONCATENATE(\"=SUM(A1)\";B1;\"Sheet2!A1\")", 1, 1,
         "CONCATENATE(\"=SUM(A1)\",C2,\"Sheet2!A1\")",
         "of:=CONCATENATE(\"=SUM(A1)\";[.C2];\"Sheet2!A1\")"},
        {"LEN(\"\")+A1", 0, 0, "LEN(\"\")+A1", "of:=LEN(\"\")+[.A1]"},
        // Functions of long names, and long words that are neither.
        {"COUNTBLANK(A1:A3)+SUBSTITUTE(A1;\"a\";\"b\")", 0, 0,
         "COUNTBLANK(A1:A3)+SUBSTITUTE(A1,\"a\",\"b\")",
         "of:=COUNTBLANK([.A1:.A3])+SUBSTITUTE([.A1];\"a\";\"b\")"},
        {"concatenate (a1)", 0, 0, "CONCATENATE(A1)", "of:=CONCATENATE([.A1])"},
        {"UNKNOWNFUNCTIONNAME(1)", 0, 0, nullptr, nullptr},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ99999999999999999999", 0, 0, nullptr, nullptr},
        {"LEN(ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ1)", 0, 0, nullptr, nullptr},
    };
    // Words that mix letters and digits in other ways are names and fail, as does a number glued
    // to a reference ("2A1"); LOG10 passes because it is a function name followed by "(".
    for (const auto& c : cases) {
        TWorkbookFormulas f;
        const bool ok =
            TranslateGridFormula(QString::fromLatin1(c.grid), c.colShift, c.rowShift, u'.', f);
        // Quoted texts are never scanned for references, so "A1:B2" inside quotes is neither
        // shifted nor bracketed, while the B1 outside moves to C2 with shift (1, 1).
        EXPECT_EQ(ok, c.xlsx != nullptr) << c.grid;
        if (ok && c.xlsx) {
            EXPECT_EQ(f.Xlsx, QString::fromLatin1(c.xlsx)) << c.grid;
            EXPECT_EQ(f.Ods, QString::fromLatin1(c.ods)) << c.grid;
        }
    }
}

// Fixture adding nothing to OfficeTest; it only names the text escaping test.
class WorkbookTexts : public OfficeTest {};

// Characters XML cannot hold: .xlsx writes its "_xHHHH_" form (and escapes an
// underscore that would read as one), .ods shows U+FFFD; nothing after a NUL
// is lost, and both packages stay well-formed.
TEST_F(WorkbookTexts, CharactersXmlCannotHoldAreEscapedOrShown)
{
    // Letters alternate with NUL, U+0001, U+FFFE and ESC, so losing anything after any of them
    // would show as missing letters.
    const QChar raw[] = {u'a',          QChar(0), u'b',        QChar(1), u'c',
                         QChar(0xFFFE), u'd',     QChar(0x1B), u'e'};
    std::vector<TWorksheet> sheets(1);
    sheets[0].Name = QStringLiteral("S");
    // The length 9 is given explicitly because the array holds a NUL and has no terminator.
    sheets[0].Cells.push_back({0, 0, wvText, 0, QString(raw, 9), {}, {}});
    // A text that already has the "_xHHHH_" form; unescaped, it would read back as "A" in the
    // xlsx.
    sheets[0].Cells.push_back({0, 1, wvText, 0, QStringLiteral("_x0041_"), {}, {}});
    // The last argument is the index of the active sheet; the damaged-workbook test reads it back.
    WriteWorkbook(Path("t.xlsx"), wfXlsx, sheets, 0);
    WriteWorkbook(Path("t.ods"), wfOds, sheets, 0);
    const QByteArray sheet =
        TZipReader(Path("t.xlsx")).Read(QStringLiteral("xl/worksheets/sheet1.xml"));
    // Each character becomes "_x", four upper-case hex digits and "_": NUL gives "_x0000_", ESC
    // gives "_x001B_".
    EXPECT_TRUE(sheet.contains("<t>a_x0000_b_x0001_c_xFFFE_d_x001B_e</t>")) << sheet.constData();
    // The leading underscore of the literal is itself escaped as "_x005F_", so the rest reads back
    // as plain text.
    EXPECT_TRUE(sheet.contains("<t>_x005F_x0041_</t>")) << sheet.constData();
    const QByteArray content = TZipReader(Path("t.ods")).Read(QStringLiteral("content.xml"));
    EXPECT_TRUE(
        content.contains(QStringLiteral("<text:p>a\uFFFDb\uFFFDc\uFFFDd\uFFFDe</text:p>").toUtf8()))
        << content.constData();
    // Both parts are read to the end; any parser error means an unescaped character broke the XML.
    for (const QByteArray* xml : {&sheet, &content}) {
        QXmlStreamReader x(*xml);
        while (!x.atEnd())
            x.readNext();
        EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    }
}

// Fixture adding nothing to OfficeTest; it names the damaged-package tests.
class DamagedWorkbook : public OfficeTest {};

// A binary .xls workbook (written by Gnumeric): cell values from the cell reader,
// formula cells with their last results; a damaged one gives a clear error.
TEST(XlsWorkbook, ValuesAndFormulaResults)
{
    const QString dir = QStringLiteral(ZELK_TEST_DATA_DIR "/xls/");
    // Both sheets are read before their cells are checked; Row and Col are 0-based, so A1 is
    // column 0.
    auto reader = TWorkbookReader::Open(dir + QStringLiteral("results.xls"));
    ASSERT_EQ(reader->Sheets().size(), 2u);
    EXPECT_EQ(reader->Sheets()[0].Name, QStringLiteral("First"));
    EXPECT_EQ(reader->Sheets()[1].Name, QStringLiteral("Zweite"));
    reader->ReadSheet(0);
    reader->ReadSheet(1);
    const auto& first = reader->Sheets()[0].Cells;
    // A1 "x", B1 =CONCATENATE("ab","cd"), C1 =1/0, D1 =1>0, E1 =2.5*2 (F1 ="" is empty).
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0].Kind, wvText);
    EXPECT_EQ(first[0].Text, QStringLiteral("x"));
    // Formula cells give their stored results: text for CONCATENATE, an error text of kind wvError
    // for 1/0, a boolean as Number 1.0.
    EXPECT_EQ(first[1].Kind, wvText);
    EXPECT_EQ(first[1].Text, QStringLiteral("abcd"));
    EXPECT_EQ(first[2].Kind, wvError);
    EXPECT_EQ(first[2].Text, QStringLiteral("#DIV/0!"));
    EXPECT_EQ(first[3].Kind, wvBoolean);
    EXPECT_EQ(first[3].Number, 1.0);
    EXPECT_EQ(first[4].Kind, wvNumber);
    EXPECT_EQ(first[4].Number, 5.0);
    // F1 holds an empty text and produces no cell, so exactly five cells remain and each index
    // equals its column.
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].Col, int(i));
    const auto& second = reader->Sheets()[1].Cells;
    // The second sheet's second cell is in row 1 (the second row) and holds 21, the stored result
    // of =A1*7.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].Row, 1);
    EXPECT_EQ(second[1].Number, 21.0);  // =A1*7

    // The damaged file may fail at Open or only when a sheet is read, so every sheet is read
    // inside the try; the message must name the .xls format.
    try {
        auto damaged = TWorkbookReader::Open(dir + QStringLiteral("damaged.xls"));
        for (int i = 0; i < int(damaged->Sheets().size()); ++i)
            damaged->ReadSheet(i);
        ADD_FAILURE() << "the damaged workbook was read";
    } catch (const EOfficeError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(".xls"))) << e.Message().toStdString();
    }
}

TEST_F(DamagedWorkbook, ReadersRaiseClearErrors)
{
    // A valid package to damage.
    std::vector<TWorksheet> sheets(2);
    sheets[0].Name = QStringLiteral("One");
    sheets[1].Name = QStringLiteral("Two");
    // Fifty numbered cells in the first sheet; the second sheet stays empty.
    for (int r = 0; r < 50; ++r)
        sheets[0].Cells.push_back({r, 0, wvNumber, double(r), {}, {}, {}});
    WriteWorkbook(Path("ok.xlsx"), wfXlsx, sheets, 0);
    // The ods is saved with sheet 1 active so ActiveSheet can be checked after reading.
    WriteWorkbook(Path("ok.ods"), wfOds, sheets, 1);
    const QByteArray xlsx = FileBytes(Path("ok.xlsx"));

    // The damaged files: plain text, the first half of the good package, the good package with
    // changed bytes, and a fixed eight-byte header followed by 512 zero bytes; "missing.xlsx" is
    // never written.
    WriteBytes(Path("text.xlsx"), "just some text, no zip");
    WriteBytes(Path("cut.xlsx"), xlsx.left(xlsx.size() / 2));
    QByteArray flipped = xlsx;
    // Every 97th byte from 200 up to the middle is XORed with 0x5A: bytes 200, 297, 394 and so on.
    for (qsizetype i = 200; i < flipped.size() / 2; i += 97)
        flipped[i] = char(flipped[i] ^ 0x5A);
    WriteBytes(Path("flipped.xlsx"), flipped);
    WriteBytes(Path("old.xls"),
               QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, '\0'));

    // Each must raise EOfficeError with a non-empty message, either at Open or when a sheet is
    // read.
    for (const char* name : {"missing.xlsx", "text.xlsx", "cut.xlsx", "flipped.xlsx", "old.xls"}) {
        try {
            auto reader = TWorkbookReader::Open(Path(name));
            for (int i = 0; i < int(reader->Sheets().size()); ++i)
                reader->ReadSheet(i);
            ADD_FAILURE() << name << " was read";
        } catch (const EOfficeError& e) {
            EXPECT_FALSE(e.Message().isEmpty()) << name;
        }
    }
    // Both good packages read back.
    auto x = TWorkbookReader::Open(Path("ok.xlsx"));
    ASSERT_EQ(x->Sheets().size(), 2u);
    x->ReadSheet(0);
    EXPECT_EQ(x->Sheets()[0].Cells.size(), 50u);
    auto o = TWorkbookReader::Open(Path("ok.ods"));
    // For the ods, the cells are already there after Open, with no ReadSheet call.
    EXPECT_EQ(o->ActiveSheet(), 1);
    EXPECT_EQ(o->Sheets()[0].Cells.size(), 50u);
}

TEST_F(DamagedWorkbook, HugeRepeatCountsAreRefused)
{
    // Writes a package with a mimetype entry and a content.xml holding one table "T" whose rows
    // are the given XML.
    auto ods = [&](const QString& name, const QString& rows) {
        TZipWriter z(Path(name));
        z.Add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true);
        z.Add(
            QStringLiteral("content.xml"),
            QStringLiteral(
                "<office:document-content "
                "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><"
                "office:spreadsheet>"
                "<table:table table:name=\"T\">%1</table:table></office:spreadsheet></office:body>"
                "</office:document-content>")
                .arg(rows)
                .toUtf8());
        z.Commit();
    };
    const QString cell =
        QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"1\"/>");
    // One million rows of 16,000 filled cells each: 16 billion cells from one row element.
    ods(QStringLiteral("rows.ods"),
        QStringLiteral("<table:table-row table:number-rows-repeated=\"1000000\">"
                       "<table:table-cell table:number-columns-repeated=\"16000\" "
                       "office:value-type=\"float\" office:value=\"1\"/></table:table-row>"));
    // One text cell repeated 99,999,999 times in a single row.
    ods(QStringLiteral("cols.ods"),
        QStringLiteral(
            "<table:table-row><table:table-cell table:number-columns-repeated=\"99999999\" "
            "office:value-type=\"string\"><text:p>x</text:p></table:table-cell></"
            "table:table-row>"));
    // A negative repeat count, which must be refused rather than read.
    ods(QStringLiteral("count.ods"),
        QStringLiteral("<table:table-row table:number-rows-repeated=\"-3\">") + cell +
            QStringLiteral("</table:table-row>"));
    // Empty repeated rows, as spreadsheet programs write them, cost nothing.
    ods(QStringLiteral("empty.ods"),
        QStringLiteral("<table:table-row>") + cell +
            QStringLiteral(
                "</table:table-row><table:table-row table:number-rows-repeated=\"1048575\">"
                "<table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>"));
    // All three are refused already at Open, before any ReadSheet.
    for (const char* name : {"rows.ods", "cols.ods", "count.ods"})
        EXPECT_THROW(TWorkbookReader::Open(Path(name)), EOfficeError) << name;
    // The 1,048,575 repeated rows of 16,384 empty cells reach the last row, yet only the one
    // filled cell is kept.
    auto r = TWorkbookReader::Open(Path("empty.ods"));
    ASSERT_EQ(r->Sheets().size(), 1u);
    EXPECT_EQ(r->Sheets()[0].Cells.size(), 1u);
}

// ---- bounds of untrusted packages ----

// Lowers the load limits for one test and puts them back after it.
class BoundedWorkbook : public OfficeTest {
protected:
    // DefaultReadLimits() returns the limits by reference; without restoring them, the lowered
    // values would apply to every later test.
    void TearDown() override { DefaultReadLimits() = saved; }

    // An .ods package whose one table holds `rows`.
    void Ods(const QString& name, const QString& rows)
    {
        TZipWriter z(Path(name));
        z.Add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true);
        z.Add(
            QStringLiteral("content.xml"),
            QStringLiteral(
                "<office:document-content "
                "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><"
                "office:spreadsheet>"
                "<table:table table:name=\"T\">%1</table:table></office:spreadsheet></office:body>"
                "</office:document-content>")
                .arg(rows)
                .toUtf8());
        z.Commit();
    }
    // An .xlsx package whose one sheet part is `sheet` (the whole part).
    void Xlsx(const QString& name, const QByteArray& sheet)
    {
        // The package holds only the workbook part, its relationships and the sheet part; the one
        // sheet "S" points through rId1 to worksheets/sheet1.xml.
        TZipWriter z(Path(name));
        z.Add(QStringLiteral("xl/workbook.xml"),
              "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
        z.Add(
            QStringLiteral("xl/_rels/workbook.xml.rels"),
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "worksheet\" "
            "Target=\"worksheets/sheet1.xml\"/></Relationships>");
        z.Add(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
        z.Commit();
    }
    static QByteArray SheetPart(const QByteArray& rows)
    {
        // Wraps the given rows in worksheet and sheetData, with no other content.
        return "<worksheet "
               "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
               rows + "</sheetData></worksheet>";
    }
    // The message of the failure of reading every sheet, or empty when all were read.
    QString ReadFailure(const QString& name)
    {
        // Sheets are read inside the try, so a failure at Open or at any ReadSheet comes back as
        // its message.
        try {
            auto reader = TWorkbookReader::Open(Path(name));
            for (int i = 0; i < int(reader->Sheets().size()); ++i)
                reader->ReadSheet(i);
        } catch (const EOfficeError& e) {
            return e.Message();
        }
        return QString();
    }

    // Copied when the fixture is built, before the test lowers any limit.
    TReadLimits saved = DefaultReadLimits();
};

TEST_F(BoundedWorkbook, RepeatsAndSpacesAreBoundedForTheWholeLoad)
{
    // Both budgets count over the whole load: cells after repeats are expanded, and characters
    // after spaces are expanded.
    DefaultReadLimits().MaxCells = 1'000'000;
    DefaultReadLimits().MaxChars = 1'000'000;
    // 400 rows each repeating one cell 16,384 times: 6.5 million cells from a few kilobytes.
    QString rows;
    // The limit is on cells after expansion: 400 row elements give 400 × 16,384 = 6,553,600 cells.
    for (int r = 0; r < 400; ++r)
        rows += QStringLiteral(
            "<table:table-row><table:table-cell table:number-columns-repeated=\"16384\" "
            "office:value-type=\"float\" office:value=\"1\"/></table:table-row>");
    Ods(QStringLiteral("cells.ods"), rows);
    // One cell of 200 runs of 65,535 spaces: 13 million characters.
    QString spaces;
    // 200 × 65,535 = 13,107,000 spaces, from a cell of a few kilobytes.
    for (int i = 0; i < 200; ++i)
        spaces += QStringLiteral("<text:s text:c=\"65535\"/>");
    Ods(QStringLiteral("spaces.ods"),
        QStringLiteral("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>") +
            spaces + QStringLiteral("</text:p></table:table-cell></table:table-row>"));
    // Repeated rows of a text count their characters too.
    Ods(QStringLiteral("texts.ods"),
        QStringLiteral("<table:table-row table:number-rows-repeated=\"100000\"><table:table-cell "
                       "office:value-type=\"string\">"
                       "<text:p>%1</text:p></table:table-cell></table:table-row>")
            .arg(QString(100, u'x')));
    const struct {
        const char* file;
        const char* says;
    } cases[] = {{"cells.ods", "more than 1000000 cells"},
                 {"spaces.ods", "more than 1000000 characters"},
                 {"texts.ods", "more than 1000000 characters"}};
    // ReadFailure runs a second time only to print the message when the check fails.
    for (const auto& c : cases)
        EXPECT_TRUE(ReadFailure(QString::fromLatin1(c.file)).contains(QString::fromLatin1(c.says)))
            << c.file << ": " << ReadFailure(QString::fromLatin1(c.file)).toStdString();
    // Within the budget the same forms load.
    Ods(QStringLiteral("fits.ods"),
        QStringLiteral("<table:table-row table:number-rows-repeated=\"1000\">"
                       "<table:table-cell table:number-columns-repeated=\"900\" "
                       "office:value-type=\"float\" office:value=\"1\"/></table:table-row>"));
    // 1,000 × 900 = 900,000 cells, under the budget of 1,000,000.
    auto r = TWorkbookReader::Open(Path("fits.ods"));
    EXPECT_EQ(r->Sheets()[0].Cells.size(), 900'000u);
}

TEST_F(BoundedWorkbook, InflationIsBounded)
{
    // 1 << 20 is 1,048,576 bytes, below the 8 MiB sheet part built next.
    DefaultReadLimits().RatioFloor = 1 << 20;
    DefaultReadLimits().MaxRatio = 100;
    // A sheet part of 8 MB of blanks, stored in some 40 kB.
    Xlsx(QStringLiteral("bomb.xlsx"),
         SheetPart("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + QByteArray(8 << 20, ' ')));
    EXPECT_TRUE(ReadFailure(QStringLiteral("bomb.xlsx"))
                    .contains(QStringLiteral("inflates more than 100 times")))
        << ReadFailure(QStringLiteral("bomb.xlsx")).toStdString();
    // An ordinary part of the same size, which does not shrink that far, loads.
    QByteArray rows;
    // Rows are added until the part holds at least 8 MiB; the multiply and modulo make the values
    // differ from row to row, so this part does not shrink as far as the blanks.
    for (int r = 1; rows.size() < (8 << 20); ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
                "\"><v>" + QByteArray::number(qulonglong(r) * 2654435761u % 1000003u) +
                "</v></c></row>";
    Xlsx(QStringLiteral("rows.xlsx"), SheetPart(rows));
    EXPECT_EQ(ReadFailure(QStringLiteral("rows.xlsx")), QString());
    // One text of the part is bounded, whatever the ratio (the parser holds it whole).
    DefaultReadLimits().RatioFloor = 64 << 20;
    DefaultReadLimits().MaxTextRun = 1 << 20;
    EXPECT_TRUE(ReadFailure(QStringLiteral("bomb.xlsx"))
                    .contains(QStringLiteral("holds a text or value longer than 1048576 bytes")))
        << ReadFailure(QStringLiteral("bomb.xlsx")).toStdString();
    // The total is bounded too, whatever the ratio.
    DefaultReadLimits().MaxInflated = 4 << 20;
    EXPECT_TRUE(ReadFailure(QStringLiteral("rows.xlsx"))
                    .contains(QStringLiteral("inflates to more than 4194304 bytes")))
        << ReadFailure(QStringLiteral("rows.xlsx")).toStdString();
}

TEST_F(BoundedWorkbook, AttributesPerElementAreBounded)
{
    QByteArray attrs;
    for (int i = 0; i < 5000; ++i)
        attrs += " a" + QByteArray::number(i) + "=\"1\"";
    Xlsx(QStringLiteral("attrs.xlsx"),
         SheetPart("<row r=\"1\"><c r=\"A1\"" + attrs + "><v>1</v></c></row>"));
    Ods(QStringLiteral("attrs.ods"),
        QStringLiteral("<table:table-row><table:table-cell%1/></table:table-row>")
            .arg(QString::fromLatin1(attrs)));
    for (const char* name : {"attrs.xlsx", "attrs.ods"})
        EXPECT_TRUE(ReadFailure(QString::fromLatin1(name))
                        .contains(QStringLiteral("more than 1024 attributes (line 1)")))
            << name << ": " << ReadFailure(QString::fromLatin1(name)).toStdString();
    // Quoted values, comments and CDATA sections neither hide a tag nor make one.
    const QByteArray tricky = "<!-- <x " + attrs +
                              "> --><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[<y " +
                              attrs + ">]]></t></is></c><c r=\"B1\" t=\"str\"><v>" +
                              attrs.replace('"', '\'') + "</v></c></row>";
    Xlsx(QStringLiteral("tricky.xlsx"), SheetPart(tricky));
    EXPECT_EQ(ReadFailure(QStringLiteral("tricky.xlsx")), QString());
}

TEST_F(BoundedWorkbook, OneBadValueNeverRefusesTheSheet)
{
    // A cached result above the largest double (9.99e+308), a date cell holding a word, and "1x"
    // are each kept as text, while B1 still reads as 2.
    Xlsx(QStringLiteral("values.xlsx"),
         SheetPart(
             "<row r=\"1\"><c r=\"A1\"><f>1E308*10</f><v>9.99e+308</v></c><c r=\"B1\"><v>2</v></c>"
             "<c r=\"C1\" t=\"d\"><v>yesterday</v></c><c r=\"D1\"><v>1x</v></c></row>"));
    auto x = TWorkbookReader::Open(Path("values.xlsx"));
    x->ReadSheet(0);
    const auto& cells = x->Sheets()[0].Cells;
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].Kind, wvText);
    EXPECT_EQ(cells[0].Text, QStringLiteral("9.99e+308"));
    EXPECT_EQ(cells[1].Number, 2.0);
    EXPECT_EQ(cells[2].Text, QStringLiteral("yesterday"));
    EXPECT_EQ(cells[3].Text, QStringLiteral("1x"));

    // For ods, an out-of-range value keeps the cell's displayed text "9.99E+308", and the next
    // cell still reads as 3.
    Ods(QStringLiteral("values.ods"),
        QStringLiteral("<table:table-row><table:table-cell table:formula=\"of:=1E308*10\" "
                       "office:value-type=\"float\" "
                       "office:value=\"9.99e+308\"><text:p>9.99E+308</text:p></table:table-cell>"
                       "<table:table-cell office:value-type=\"float\" "
                       "office:value=\"3\"/></table:table-row>"));
    auto o = TWorkbookReader::Open(Path("values.ods"));
    const auto& ocells = o->Sheets()[0].Cells;
    ASSERT_EQ(ocells.size(), 2u);
    EXPECT_EQ(ocells[0].Text, QStringLiteral("9.99E+308"));
    EXPECT_EQ(ocells[1].Number, 3.0);
}

}  // namespace
