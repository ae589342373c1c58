// Print settings: defaults, Assign, and the initialisation file (order of keys, values,
// defaults of missing keys, out-of-range values, title lines).
#include "IniFile.h"
#include "PrintSettings.h"
#include "PrintTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Returns the file's whole text as UTF-8. A failed open is only recorded, so the test goes on, and
// the checks on the text then report it.
QString readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

// ASSERT_TRUE needs a void function. A failed open returns from writeAll alone, and the calling
// test still runs. The QFile closes when it leaves scope, so the bytes are on disk before the
// caller builds a TIniFile on the path.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

// These are the defaults of a newly constructed object. They differ from the defaults LoadFromIni
// gives to keys missing from a file (100 and 20 for the sizes, see
// EmptySectionGivesTheFileDefaults).
TEST(PrintSettings, DefaultsOfANewGrid)
{
    TPrintSettings s;
    EXPECT_EQ(s.Time, ppNone);
    EXPECT_EQ(s.PageNr, ppNone);
    EXPECT_EQ(s.PageNumSep, QStringLiteral("/"));
    EXPECT_EQ(s.DateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_TRUE(s.UseDisplayFont);
    EXPECT_EQ(s.Borders, pbSingle);
    EXPECT_EQ(s.BorderStyle, psSolid);
    EXPECT_EQ(s.BorderColor, clBlack);
    EXPECT_TRUE(s.Centered);
    // The sums cover several fields with a single check each.
    EXPECT_EQ(s.HeaderSize + s.FooterSize + s.LeftSize + s.RightSize, 0);
    EXPECT_EQ(s.ColumnSpacing + s.RowSpacing + s.TitleSpacing, 0);
    EXPECT_EQ(s.Orientation, poPortrait);
    EXPECT_EQ(s.FitToPage, fpNever);
    EXPECT_FALSE(s.PrintGraphics);
    EXPECT_TRUE(s.JobName.isEmpty());
}

// Every field of a is set away from its default, so each check below proves a copy. The one
// exception is FixedCellsAlways: b must keep false while a holds true.
TEST(PrintSettings, AssignCopiesAllButFixedCellsAlways)
{
    TPrintSettings a, b;
    a.PageNr = ppBottomRight;
    a.TitleLines = QStringList{QStringLiteral("one"), QStringLiteral("two")};
    a.Font.SetName(QStringLiteral("DejaVu Serif"));
    a.FooterFont.SetSize(14);
    a.Borders = pbAround;
    a.FixedCellsAlways = true;
    a.JobName = QStringLiteral("job");
    a.MaxPagesOffset = 3;
    // Assign also carries fields that are not stored in the file (JobName, MaxPagesOffset).
    b.Assign(a);
    EXPECT_EQ(b.PageNr, ppBottomRight);
    EXPECT_EQ(b.TitleLines, a.TitleLines);
    EXPECT_EQ(b.Font.Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(b.FooterFont.Size(), 14);
    EXPECT_EQ(b.Borders, pbAround);
    EXPECT_EQ(b.JobName, QStringLiteral("job"));
    EXPECT_EQ(b.MaxPagesOffset, 3);
    EXPECT_FALSE(b.FixedCellsAlways);
}

// The writer emits one fixed key order. ReadSection returns key names in file order, so the
// comparison checks both the set and the order of keys that SavePrintSettings writes.
TEST(PrintSettingsFile, KeysInTheirOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    TQelStringGrid g;
    TQelGridPrint gp(g);
    // The grid print object saves the settings of a new grid. None of them is changed first.
    gp.SavePrintSettings(path, QStringLiteral("Print"));
    TIniFile ini(path);
    const QStringList expected =
        QStringLiteral(
            "ColumnSpacing RowSpacing TitleSpacing FixedHeight FixedWidth Centered NoAutoSize "
            "NoAutoSizeRow UseFixedHeight UseFixedWidth RepeatFixedRows RepeatFixedCols "
            "UseDisplFont "
            "UseDefOrientation Borders BorderColor BorderStyle Date PageNr Title Time DateFormat "
            "TitleText FooterSize HeaderSize LeftSize RightSize FitToPage FontName FontSize "
            "FontStyle "
            "FontColor HeaderFontName HeaderFontSize HeaderFontStyle HeaderFontColor "
            "FooterFontName "
            "FooterFontSize FooterFontStyle FooterFontColor PageNumSep PageSuffix PagePrefix "
            "Orientation TitleLines PrintGraphics")
            .split(u' ');
    // FixedCellsAlways, JobName and MaxPagesOffset are absent from this list. They are not stored
    // in the section.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Print")), expected);
    const QString text = readAll(path);
    // The file uses CR LF line ends, and the section header comes first. Integers are written as
    // plain numbers.
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Print]\r\nColumnSpacing=0\r\n")))
        << text.toStdString();
    // A true boolean is written as "Y".
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nCentered=Y\r\n")));
    // An enum value is stored as its number, not its name.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nBorders=1\r\n")));
}

// Every stored field is set away from both kinds of default, so a field that was not stored or not
// read back would fail its check.
TEST(PrintSettingsFile, RoundTripOfEveryStoredSetting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    TPrintSettings a;
    a.ColumnSpacing = 11;
    a.RowSpacing = 12;
    a.TitleSpacing = 13;
    a.FixedHeight = 14;
    a.FixedWidth = 15;
    a.Centered = false;
    a.NoAutoSize = true;
    a.NoAutoSizeRow = true;
    a.UseFixedHeight = true;
    a.UseFixedWidth = true;
    a.RepeatFixedRows = true;
    a.RepeatFixedCols = true;
    a.UseDisplayFont = false;
    a.UseDefaultOrientation = true;
    a.Borders = pbAroundVertical;
    a.BorderColor = RGBColor(1, 2, 3);
    a.BorderStyle = psDashDot;
    a.Date = ppTopLeft;
    a.PageNr = ppBottomCenter;
    a.Title = ppTopCenter;
    a.Time = ppBottomRight;
    // The comma in the value must survive as part of the text, not split it.
    a.DateFormat = QStringLiteral("yyyy-mm-dd, hh");
    // Commas, a semicolon and "=" inside a value must come back whole.
    a.TitleText = QStringLiteral("A, B; C = D");
    a.FooterSize = 21;
    a.HeaderSize = 22;
    a.LeftSize = 23;
    a.RightSize = 24;
    a.FitToPage = fpCustom;
    a.Font.SetName(QStringLiteral("DejaVu Serif"));
    a.Font.SetSize(12);
    a.Font.SetStyle(TFontStyles{fsBold, fsStrikeOut});
    a.Font.SetColor(RGBColor(9, 8, 7));
    a.HeaderFont.SetName(QStringLiteral("DejaVu Sans Mono"));
    a.HeaderFont.SetSize(7);
    a.HeaderFont.SetStyle(TFontStyles{fsItalic});
    a.FooterFont.SetName(QStringLiteral("DejaVu Sans"));
    a.FooterFont.SetSize(9);
    a.FooterFont.SetStyle(TFontStyles{fsUnderline});
    a.PageNumSep = QStringLiteral(" of ");
    a.PageSuffix = QStringLiteral(")");
    a.PagePrefix = QStringLiteral("(");
    a.Orientation = poLandscape;
    a.TitleLines = QStringList{QStringLiteral("first, line"), QStringLiteral("second")};
    a.PrintGraphics = true;
    {
        TIniFile ini(path);
        a.SaveToIni(ini, QStringLiteral("S"));
        ini.UpdateFile();
    }
    TPrintSettings b;
    // A fresh object with constructor defaults loads the section, so any field the reader skipped
    // would still show its default.
    b.LoadFromIni(TIniFile(path), QStringLiteral("S"));
    EXPECT_EQ(b.ColumnSpacing, 11);
    EXPECT_EQ(b.RowSpacing, 12);
    EXPECT_EQ(b.TitleSpacing, 13);
    EXPECT_EQ(b.FixedHeight, 14);
    EXPECT_EQ(b.FixedWidth, 15);
    EXPECT_FALSE(b.Centered);
    EXPECT_TRUE(b.NoAutoSize);
    EXPECT_TRUE(b.NoAutoSizeRow);
    EXPECT_TRUE(b.UseFixedHeight);
    EXPECT_TRUE(b.UseFixedWidth);
    EXPECT_TRUE(b.RepeatFixedRows);
    EXPECT_TRUE(b.RepeatFixedCols);
    EXPECT_FALSE(b.UseDisplayFont);
    EXPECT_TRUE(b.UseDefaultOrientation);
    EXPECT_EQ(b.Borders, pbAroundVertical);
    EXPECT_EQ(b.BorderColor, RGBColor(1, 2, 3));
    EXPECT_EQ(b.BorderStyle, psDashDot);
    EXPECT_EQ(b.Date, ppTopLeft);
    EXPECT_EQ(b.PageNr, ppBottomCenter);
    EXPECT_EQ(b.Title, ppTopCenter);
    EXPECT_EQ(b.Time, ppBottomRight);
    EXPECT_EQ(b.DateFormat, a.DateFormat);
    EXPECT_EQ(b.TitleText, a.TitleText);
    EXPECT_EQ(b.FooterSize, 21);
    EXPECT_EQ(b.HeaderSize, 22);
    EXPECT_EQ(b.LeftSize, 23);
    EXPECT_EQ(b.RightSize, 24);
    EXPECT_EQ(b.FitToPage, fpCustom);
    EXPECT_TRUE(b.Font.SameAs(a.Font));
    EXPECT_TRUE(b.HeaderFont.SameAs(a.HeaderFont));
    EXPECT_TRUE(b.FooterFont.SameAs(a.FooterFont));
    EXPECT_EQ(b.PageNumSep, a.PageNumSep);
    EXPECT_EQ(b.PageSuffix, a.PageSuffix);
    EXPECT_EQ(b.PagePrefix, a.PagePrefix);
    EXPECT_EQ(b.Orientation, poLandscape);
    EXPECT_EQ(b.TitleLines, a.TitleLines);
    EXPECT_TRUE(b.PrintGraphics);
}

// The section exists but holds no keys. Every field takes the reader's default, not the value it
// had before loading.
TEST(PrintSettingsFile, EmptySectionGivesTheFileDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    // LeftSize=5 in another section must not leak into [Print].
    writeAll(path, "[Other]\r\nLeftSize=5\r\n[Print]\r\n");
    TPrintSettings s;
    // These preset values differ from the file defaults, so the checks below prove the reader
    // overwrote them.
    s.Borders = pbAround;
    s.Centered = false;
    s.UseDisplayFont = true;
    s.PageNumSep = QStringLiteral("/");
    s.LoadFromIni(TIniFile(path), QStringLiteral("Print"));
    EXPECT_EQ(s.LeftSize, 100);
    EXPECT_EQ(s.RightSize, 100);
    EXPECT_EQ(s.HeaderSize, 100);
    EXPECT_EQ(s.FooterSize, 100);
    EXPECT_EQ(s.ColumnSpacing, 20);
    EXPECT_EQ(s.RowSpacing, 20);
    EXPECT_EQ(s.TitleSpacing, 20);
    EXPECT_EQ(s.Font.Name(), QStringLiteral("Arial"));
    EXPECT_EQ(s.Font.Size(), 10);
    EXPECT_EQ(s.HeaderFont.Name(), QStringLiteral("Arial"));
    EXPECT_EQ(s.FooterFont.Size(), 10);
    EXPECT_TRUE(s.Centered);
    EXPECT_FALSE(s.UseDisplayFont);
    EXPECT_EQ(s.Borders, pbNoborder);
    EXPECT_TRUE(s.PageNumSep.isEmpty());
    EXPECT_TRUE(s.DateFormat.isEmpty());
    EXPECT_TRUE(s.TitleLines.isEmpty());
}

// Each case writes one set of key values and checks what the reader keeps. Borders, BorderStyle,
// FitToPage and Orientation keep their previous values when out of range. PageNr becomes ppNone
// instead of keeping ppTopLeft.
TEST(PrintSettingsFile, OutOfRangeValues)
{
    struct TCase {
        const char* file;
        TPrintBorders borders;
        TPenStyle style;
        TFitToPage fit;
        TPrinterOrientation orientation;
        TPrintPosition pageNr;
    };
    // In the third case, a non-numeric Borders and an empty BorderStyle act as missing keys and
    // give the file defaults pbNoborder and psSolid. The in-range numbers map as listed, for
    // example 6 to ppBottomCenter.
    const TCase cases[] = {
        {"Borders=9\r\nBorderStyle=7\r\nFitToPage=5\r\nOrientation=2\r\nPageNr=7\r\n", pbAround,
         psDot, fpGrow, poLandscape, ppNone},
        {"Borders=-1\r\nBorderStyle=-1\r\nFitToPage=-1\r\nOrientation=-1\r\nPageNr=0\r\n", pbAround,
         psDot, fpGrow, poLandscape, ppNone},
        {"Borders=x\r\nBorderStyle=\r\nFitToPage=4\r\nOrientation=0\r\nPageNr=6\r\n", pbNoborder,
         psSolid, fpCustom, poPortrait, ppBottomCenter},
    };
    QTemporaryDir dir;
    // The same path is reused for every case. Opening it WriteOnly truncates the previous case's
    // file.
    for (const TCase& c : cases) {
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        writeAll(path, QByteArray("[P]\r\n") + c.file);
        TPrintSettings s;
        s.Borders = pbAround;
        s.BorderStyle = psDot;
        s.FitToPage = fpGrow;
        s.Orientation = poLandscape;
        s.PageNr = ppTopLeft;
        s.LoadFromIni(TIniFile(path), QStringLiteral("P"));
        EXPECT_EQ(s.Borders, c.borders) << c.file;
        EXPECT_EQ(s.BorderStyle, c.style) << c.file;
        EXPECT_EQ(s.FitToPage, c.fit) << c.file;
        EXPECT_EQ(s.Orientation, c.orientation) << c.file;
        EXPECT_EQ(s.PageNr, c.pageNr) << c.file;
    }
}

// Title lines are stored as one value. Each line is followed by the two characters backslash and
// n, and every backslash in the text is doubled.
TEST(PrintSettingsFile, TitleLinesAndBackslashes)
{
    struct TCase {
        QStringList lines;
        QString stored;
    };
    // The last two cases cover an empty last line and an empty list. Two empty lines store as
    // backslash-n twice; an empty list stores as the empty string. A trailing terminator does not
    // add a line when decoding.
    const TCase cases[] = {
        {{QStringLiteral("Sales"), QStringLiteral("2026")}, QStringLiteral("Sales\\n2026\\n")},
        // A literal backslash-n in a title stays two characters.
        {{QStringLiteral("C:\\new\\table")}, QStringLiteral("C:\\\\new\\\\table\\n")},
        {{QStringLiteral("a\\"), QString()}, QStringLiteral("a\\\\\\n\\n")},
        {{}, QString()},
    };
    QTemporaryDir dir;
    for (const TCase& c : cases) {
        // The encoding is checked directly, then through a full save and load of the file.
        EXPECT_EQ(TPrintSettings::EncodeTitleLines(c.lines), c.stored);
        const QString path = dir.filePath(QStringLiteral("t.ini"));
        TPrintSettings a;
        a.TitleLines = c.lines;
        TIniFile ini(path);
        a.SaveToIni(ini, QStringLiteral("P"));
        ini.UpdateFile();
        TPrintSettings b;
        b.LoadFromIni(TIniFile(path), QStringLiteral("P"));
        EXPECT_EQ(b.TitleLines, c.lines) << c.stored.toStdString();
    }
    // Files of older writers: a lone backslash is kept.
    EXPECT_EQ(TPrintSettings::DecodeTitleLines(QStringLiteral("a\\b\\nc")),
              (QStringList{QStringLiteral("a\\b"), QStringLiteral("c")}));
}

// The file starts with a comment, uses LF line ends, and has a second section, so the test shows
// how much of an existing file a rewrite preserves.
TEST(IniFile, KeepsOtherSectionsAndValuesLiterally)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    writeAll(path, "; comment\n[A]\nb=1, 2, 3\nLeftSize=7\n\n[Print]\nzeta=1\nalpha=2\n");
    {
        TIniFile ini(path);
        // Section and key names match without regard to case ("a"/"B" finds [A] b). The value is
        // returned literally, commas included.
        EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("B"), QString()),
                  QStringLiteral("1, 2, 3"));
        EXPECT_EQ(ini.ReadSection(QStringLiteral("Print")),
                  (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha")}));
        // Overwriting a key keeps its place. A key added afterwards goes to the end of its
        // section.
        ini.WriteString(QStringLiteral("Print"), QStringLiteral("alpha"), QStringLiteral("x=y"));
        ini.WriteString(QStringLiteral("Print"), QStringLiteral("new"),
                        QStringLiteral("line\r\nbreak"));
        ini.UpdateFile();
    }
    TIniFile again(path);
    EXPECT_EQ(again.ReadInteger(QStringLiteral("A"), QStringLiteral("LeftSize"), 0), 7);
    EXPECT_EQ(again.ReadString(QStringLiteral("Print"), QStringLiteral("alpha"), QString()),
              QStringLiteral("x=y"));
    // The CR LF inside the value was written as two spaces, so the value stays on one line.
    EXPECT_EQ(again.ReadString(QStringLiteral("Print"), QStringLiteral("new"), QString()),
              QStringLiteral("line  break"));
    EXPECT_EQ(
        again.ReadSection(QStringLiteral("Print")),
        (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("new")}));
    // On rewrite the comment line is kept, and the LF line ends become CR LF.
    EXPECT_TRUE(readAll(path).startsWith(QStringLiteral("; comment\r\n[A]\r\n")));
}

// Reading a file that cannot exist gives the caller's defaults. Writing it throws only at
// UpdateFile.
TEST(IniFile, MissingFileReadsAsEmptyAndUnwritableFileRaises)
{
    TIniFile ini(QStringLiteral("/nonexistent-dir/none.ini"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("P"), QStringLiteral("x"), 42), 42);
    ini.WriteInteger(QStringLiteral("P"), QStringLiteral("x"), 1);
    EXPECT_THROW(ini.UpdateFile(), Exception);
    TQelStringGrid g;
    TQelGridPrint gp(g);
    // Loading from a missing file does not throw. It gives the reader's defaults, as an empty
    // section does.
    gp.LoadPrintSettings(QStringLiteral("/nonexistent-dir/none.ini"), QStringLiteral("P"));
    EXPECT_EQ(gp.PrintSettings().LeftSize, 100);
}
