// Column layout persistence: the layout text, widths and order in an INI file and in the
// per-user settings (in a temporary folder), saved when a grid goes and loaded when a
// window starts showing the next one.
#include "GridTestSupport.h"
#include "IniFile.h"
#include "SysUtils.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// A window that shows nothing: enough for SetHost.
class TNullHost : public IGridHost {
public:
    void InvalidateRect(const TRect&) override {}
    void SetFocus() override {}
    bool Focused() const override { return false; }
    void SetCursor(TGridCursor) override {}
    void UpdateScrollBars(const TGridScrollBarInfo&, const TGridScrollBarInfo&) override {}
    void ShowEditor(const TRect&, const TInplaceEditorSpec&, const QString&) override {}
    void MoveEditor(const TRect&) override {}
    void HideEditor() override {}
    QString EditorText() const override { return QString(); }
    void SetEditorText(const QString&) override {}
    void EditorTypeChar(QChar) override {}
    void ShowHint(const QString&, TPoint) override {}
    void HideHint() override {}
    void Post(std::function<void()> fn) override { fn(); }
};

// Row 0 names the columns by their first index: "c0", "c1", ...
void nameColumns(TQelStringGrid& g, int cols)
{
    g.SetColCount(cols);
    for (int c = 0; c < cols; ++c)
        g.SetCells(c, 0, QStringLiteral("c%1").arg(c));
}

// The header texts of the displayed columns (the store keeps hidden ones in place).
QStringList headers(TQelStringGrid& g)
{
    QStringList out;
    for (int c = 0; c < g.ColCount(); ++c)
        out << g.Cells(g.RealColIndex(c), 0);
    return out;
}

QList<int> widths(const TQelStringGrid& g)
{
    QList<int> out;
    for (int c = 0; c < g.ColCount(); ++c)
        out << g.ColWidths(c);
    return out;
}

class ColumnLayoutTest : public GridTest {
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        GridTest::SetUp();
        // The per-user settings of these tests live in the temporary folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    }
    void TearDown() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        GridTest::TearDown();
    }
    void useIni(TQelStringGrid& g, const QString& section = QStringLiteral("Grid1"))
    {
        g.ColumnSize().SetLocation(clIniFile);
        g.ColumnSize().SetKey(dir.filePath(QStringLiteral("layout.ini")));
        g.ColumnSize().SetSection(section);
    }
    void useSettings(TQelStringGrid& g)
    {
        g.ColumnSize().SetLocation(clRegistry);
        g.ColumnSize().SetKey(QStringLiteral("Software\\Acme\\Demo"));
        g.ColumnSize().SetSection(QStringLiteral("Main/Grid"));
    }
    TIniFile ini() const { return TIniFile(dir.filePath(QStringLiteral("layout.ini"))); }
};

}  // namespace

TEST_F(ColumnLayoutTest, TextOfAGrid)
{
    grid->SetColCount(3);
    grid->SetColWidths(1, 80);
    EXPECT_EQ(grid->ColumnStatesToString(), QStringLiteral("3#64,80,64#0,1,2#1,1,1"));
    // A hidden column counts, shows 0, and the widths past the displayed ones are the default.
    grid->SetColCount(5);
    grid->SetColWidths(4, 30);
    grid->HideColumn(2);
    EXPECT_EQ(grid->ColumnStatesToString(), QStringLiteral("5#64,80,64,30,64#0,1,2,3,4#1,1,0,1,1"));
}

TEST_F(ColumnLayoutTest, HiddenColumnAndWidthsComeBack)
{
    nameColumns(*grid, 6);
    for (int c = 0; c < 6; ++c)
        grid->SetColWidths(c, 40 + 10 * c);
    grid->HideColumn(2);
    const QString text = grid->ColumnStatesToString();
    TQelStringGrid b;
    nameColumns(b, 4);  // fewer columns: the text gives the count
    b.StringToColumnStates(text);
    EXPECT_EQ(b.ColCount(), 5);
    EXPECT_EQ(b.AllColCount(), 6);
    EXPECT_TRUE(b.IsHiddenColumn(2));
    EXPECT_EQ(widths(b), (QList<int>{40, 50, 70, 80, 90}));
    EXPECT_EQ(b.ColumnStatesToString(), text);
}

TEST_F(ColumnLayoutTest, MalformedTextsChangeNothing)
{
    const char* texts[] = {
        "garbage",                     // no parts
        "3#64,80,64#0,1,2",            // three parts
        "x#64,80,64#0,1,2#1,1,1",      // no count
        "0#64#0#1",                    // no columns
        "3#64,80#0,1,2#1,1,1",         // fewer widths than columns
        "3#64,eighty,64#0,1,2#1,1,1",  // a width that is no integer
        "3#64,-5,64#0,1,2#1,1,1",      // a negative width
        "3#64,999999,64#0,1,2#1,1,1",  // an absurd width
        "3#64,80,64#0,1#1,1,1",        // fewer order entries
        "3#64,80,64#0,0,1#1,1,1",      // a column twice
        "3#64,80,64#0,1,5#1,1,1",      // a column that is not there
        "3#64,80,64#0,1,2#1,1",        // fewer flags
        "3#64,80,64#0,1,2#1,yes,1",    // a flag that is no integer
        "2000000000#1#0#1",            // a count the lists do not back
    };
    nameColumns(*grid, 4);
    grid->SetColWidths(1, 99);
    grid->HideColumn(3);
    const QString before = grid->ColumnStatesToString();
    const QStringList names = headers(*grid);
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        EXPECT_THROW(grid->StringToColumnStates(QString::fromLatin1(t)), EConvertError);
        EXPECT_EQ(grid->ColumnStatesToString(), before);
        EXPECT_EQ(headers(*grid), names);
    }
    grid->StringToColumnStates(QString());  // nothing stored yet: nothing happens
    EXPECT_EQ(grid->ColumnStatesToString(), before);
    // Parts a newer writer adds after the four are left alone.
    grid->StringToColumnStates(QStringLiteral("4#10,20,30,40#0,1,2,3#1,1,1,1#future"));
    EXPECT_EQ(widths(*grid), (QList<int>{10, 20, 30, 40}));
}

TEST_F(ColumnLayoutTest, OrderComesBackInANewGrid)
{
    nameColumns(*grid, 6);
    grid->MoveColumn(1, 3);
    ASSERT_EQ(headers(*grid), (QStringList{"c0", "c2", "c3", "c1", "c4", "c5"}));
    const QString text = grid->ColumnStatesToString();
    const std::vector<int32_t> order = grid->ColumnOrder();

    TQelStringGrid b;
    nameColumns(b, 6);
    b.StringToColumnStates(text);
    EXPECT_EQ(headers(b), headers(*grid));
    EXPECT_EQ(b.ColumnOrder(), order);
    // A grid whose columns were moved otherwise ends the same: the text counts from the
    // columns' first places.
    TQelStringGrid c;
    nameColumns(c, 6);
    c.MoveColumn(5, 1);
    c.MoveColumn(2, 4);
    c.StringToColumnStates(text);
    EXPECT_EQ(headers(c), headers(*grid));
    EXPECT_EQ(c.ColumnOrder(), order);
}

TEST_F(ColumnLayoutTest, IniFileHoldsTheWidths)
{
    grid->SetColCount(3);
    grid->SetColWidths(2, 90);
    useIni(*grid);
    grid->SaveColSizes();
    const TIniFile f = ini();
    EXPECT_EQ(f.ReadSection(QStringLiteral("Grid1")), (QStringList{"Col0", "Col1", "Col2"}));
    EXPECT_EQ(f.ReadInteger(QStringLiteral("Grid1"), QStringLiteral("Col2"), 0), 90);

    TQelStringGrid b;
    b.SetColCount(3);
    useIni(b);
    b.LoadColSizes();
    EXPECT_EQ(widths(b), (QList<int>{64, 64, 90}));
}

TEST_F(ColumnLayoutTest, StoredValuesThatAreNoWidthsAreIgnored)
{
    TIniFile f = ini();
    f.WriteString(QStringLiteral("Grid1"), QStringLiteral("Col0"), QStringLiteral("wide"));
    f.WriteString(QStringLiteral("Grid1"), QStringLiteral("Col1"), QStringLiteral("-4"));
    f.WriteString(QStringLiteral("Grid1"), QStringLiteral("Col2"), QStringLiteral("9999999"));
    f.WriteString(QStringLiteral("Grid1"), QStringLiteral("Col3"), QStringLiteral(" 33 "));
    f.UpdateFile();
    grid->SetColCount(5);
    useIni(*grid);
    grid->LoadColSizes();
    EXPECT_EQ(widths(*grid), (QList<int>{64, 64, 64, 33, 64}));
}

TEST_F(ColumnLayoutTest, NothingWithoutKeyOrSection)
{
    const struct {
        const char* Key;
        const char* Section;
    } cases[] = {{"", "Grid1"}, {"Acme/Demo", ""}, {"../../escape", "Grid1"}, {"/", "Grid1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        TQelStringGrid g;
        g.ColumnSize().SetKey(QString::fromLatin1(c.Key));
        g.ColumnSize().SetSection(QString::fromLatin1(c.Section));
        g.SaveColSizes();
        g.SaveColPositions();
        g.LoadColSizes();
        g.LoadColPositions();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// Save on: the widths are written when the grid goes and read when a window shows the next.
TEST_F(ColumnLayoutTest, WidthsSurviveTheGrid)
{
    EXPECT_FALSE(grid->ColumnSize().Save()) << "off unless the program turns it on";
    EXPECT_EQ(grid->ColumnSize().Location(), clRegistry);
    {
        TQelStringGrid a;
        a.SetColCount(4);
        useSettings(a);
        a.ColumnSize().SetSave(true);
        a.SetColWidths(1, 123);
        a.SetColWidths(3, 7);
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Software/Acme/Demo.conf"))));
    TQelStringGrid b;
    b.SetColCount(4);
    useSettings(b);
    b.LoadColSizes();  // Save off: only on request
    EXPECT_EQ(widths(b), (QList<int>{64, 123, 64, 7}));

    TQelStringGrid c;
    c.SetColCount(4);
    useSettings(c);
    c.ColumnSize().SetSave(true);
    EXPECT_EQ(widths(c), (QList<int>{64, 64, 64, 64})) << "not before a window shows it";
    TNullHost host;
    c.SetHost(&host);
    EXPECT_EQ(widths(c), (QList<int>{64, 123, 64, 7}));
    c.SetHost(nullptr);
    c.ColumnSize().SetSave(false);  // this one goes without saving

    // Without Save nothing is written when a grid goes.
    {
        TQelStringGrid d;
        d.SetColCount(4);
        useSettings(d);
        d.SetColWidths(1, 1);
    }
    TQelStringGrid e;
    e.SetColCount(4);
    useSettings(e);
    e.LoadColSizes();
    EXPECT_EQ(e.ColWidths(1), 123);
}

TEST_F(ColumnLayoutTest, PositionsInTheStore)
{
    // Never moved: nothing written, and loading changes nothing.
    nameColumns(*grid, 5);
    useIni(*grid);
    grid->SaveColPositions();
    EXPECT_FALSE(ini().ValueExists(QStringLiteral("Grid1"), QStringLiteral("Pos0")));
    grid->LoadColPositions();
    EXPECT_EQ(headers(*grid), (QStringList{"c0", "c1", "c2", "c3", "c4"}));
    EXPECT_TRUE(grid->ColumnOrder().empty());

    // Column 1 moved to place 3, saved, and a new grid loads it there.
    grid->SaveColSizes();
    grid->MoveColumn(1, 3);
    grid->SaveColPositions();
    TQelStringGrid b;
    nameColumns(b, 5);
    useIni(b);
    b.LoadColPositions();
    EXPECT_EQ(headers(b), (QStringList{"c0", "c2", "c3", "c1", "c4"}));
    EXPECT_EQ(b.ColumnOrder(), grid->ColumnOrder());

    // A hidden column stays hidden and follows its column.
    TQelStringGrid h;
    nameColumns(h, 5);
    useIni(h);
    h.HideColumn(1);
    h.LoadColPositions();
    EXPECT_EQ(headers(h), (QStringList{"c0", "c2", "c3", "c4"}));
    h.UnHideColumnsAll();
    EXPECT_EQ(headers(h), (QStringList{"c0", "c2", "c3", "c1", "c4"}));

    // An order no longer recorded leaves no positions behind; the widths stay.
    grid->ClearColumnOrder();
    grid->SaveColPositions();
    const TIniFile f = ini();
    EXPECT_EQ(f.ReadSection(QStringLiteral("Grid1")),
              (QStringList{"Col0", "Col1", "Col2", "Col3", "Col4"}));
}

TEST_F(ColumnLayoutTest, SavedOrderThatIsNoOrder)
{
    TIniFile f = ini();
    f.WriteInteger(QStringLiteral("Grid1"), QStringLiteral("Pos0"), 0);
    f.WriteInteger(QStringLiteral("Grid1"), QStringLiteral("Pos1"), 0);
    f.WriteInteger(QStringLiteral("Grid1"), QStringLiteral("Pos2"), 7);
    f.UpdateFile();
    nameColumns(*grid, 3);
    useIni(*grid);
    EXPECT_THROW(grid->LoadColPositions(), EConvertError);
    EXPECT_EQ(headers(*grid), (QStringList{"c0", "c1", "c2"}));
    EXPECT_TRUE(grid->ColumnOrder().empty());
}
