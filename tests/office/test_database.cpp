// Grids filled from database queries: SQLite files made by the sqlite3 program.
#include "OfficeTestSupport.h"
#include "QelGridOffice.h"
#include "SysUtils.h"

#include <QFileInfo>

namespace {

// Each test gets a fresh SQLite file in the fixture's temporary folder. Tests skip when the
// sqlite3 program is absent.
class Database : public OfficeTest {
protected:
    void SetUp() override
    {
        OfficeTest::SetUp();
        if (!HaveProgram(QStringLiteral("sqlite3")))
            GTEST_SKIP() << "sqlite3 is not installed";
        // Table t has a NULL in each column, so the tests can check how NULL shows up in cells.
        // The doubled quote is SQL escaping; the second table's real name is `we"ird; name`.
        Sql("CREATE TABLE t(A TEXT, B INTEGER, C REAL);"
            "INSERT INTO t VALUES('one', 1, 1.5), ('two', NULL, 2.25), (NULL, 3, NULL);"
            "CREATE TABLE \"we\"\"ird; name\"(x TEXT); INSERT INTO \"we\"\"ird; name\" "
            "VALUES('odd');");
        // The grid starts at 2 columns and 10 rows, with "stale" text in column 1, so each test
        // can see the loader resize the grid and overwrite old cells.
        grid.SetColCount(2);
        grid.SetRowCount(10);
        grid.SetFixedCols(1);
        grid.SetFixedRows(1);
        for (int r = 1; r < 10; ++r)
            grid.SetCells(1, r, QStringLiteral("stale %1").arg(r));
    }
    // Feeds the SQL to sqlite3's standard input, which creates db.sqlite on first use, and returns
    // the program's output. A failure marks the test but does not stop it.
    QByteArray Sql(const char* sql)
    {
        const TRunResult r =
            RunProgram(QStringLiteral("sqlite3"), {Path("db.sqlite")}, QByteArray(sql));
        EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        return r.Out;
    }
    TQelStringGrid grid;
};

// Column 0 stays fixed, so three fields give 4 columns, with the field names in header row 0.
// Three records plus the header give 4 rows.
TEST_F(Database, FieldsAndRecordsFillTheGrid)
{
    LoadFromMDBTable(grid, Path("db.sqlite"), QStringLiteral("t"));
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(grid.Cells(1, 0), QStringLiteral("A"));
    EXPECT_EQ(grid.Cells(2, 0), QStringLiteral("B"));
    EXPECT_EQ(grid.Cells(3, 0), QStringLiteral("C"));
    // Fewer records than rows: the grid ends after the last record.
    EXPECT_EQ(grid.RowCount(), 4);
    // Read row by row. A NULL arrives as an empty QString.
    const QStringList expected = {QStringLiteral("one"),
                                  QStringLiteral("1"),
                                  QStringLiteral("1.5"),
                                  QStringLiteral("two"),
                                  QString(),
                                  QStringLiteral("2.25"),
                                  QString(),
                                  QStringLiteral("3"),
                                  QString()};
    QStringList seen;
    for (int r = 1; r < 4; ++r)
        for (int c = 1; c < 4; ++c)
            seen.append(grid.Cells(c, r));
    EXPECT_EQ(seen, expected);

    // A query with no records leaves one empty row and no stale values.
    LoadFromMDBSQL(grid, Path("db.sqlite"), QStringLiteral("SELECT A, B FROM t WHERE B > 100"));
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cells(1, 1), QString());
    EXPECT_EQ(grid.Cells(2, 1), QString());

    // Any Qt SQL driver through a connection string; values in braces may hold ";".
    LoadFromMDBSQL(grid, QStringLiteral("DRIVER=QSQLITE;DATABASE={%1}").arg(Path("db.sqlite")),
                   QStringLiteral("SELECT A FROM t WHERE A = 'two'"));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("two"));
}

// A table name with a quote and a semicolon still loads. Names carrying extra SQL throw instead of
// running.
TEST_F(Database, TableNamesAreQuoted)
{
    LoadFromMDBTable(grid, Path("db.sqlite"), QStringLiteral("we\"ird; name"));
    EXPECT_EQ(grid.Cells(1, 0), QStringLiteral("x"));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("odd"));
    for (const QString& hostile :
         {QStringLiteral("t; DROP TABLE t"), QStringLiteral("\"t\"; DROP TABLE t; \"t\""),
          QStringLiteral("t WHERE 1=0 UNION SELECT 1,2,3")}) {
        EXPECT_THROW(LoadFromMDBTable(grid, Path("db.sqlite"), hostile), Exception)
            << hostile.toStdString();
    }
    // t still has 3 rows, so none of the DROP statements ran.
    EXPECT_EQ(Sql("SELECT count(*) FROM t;").trimmed(), QByteArray("3"));
}

TEST_F(Database, FailuresAreReported)
{
    grid.SetCells(1, 1, QStringLiteral("before"));
    try {
        LoadFromMDBSQL(grid, Path("none.sqlite"), QStringLiteral("SELECT 1"));
        ADD_FAILURE() << "a missing database was opened";
    } catch (const EQelGridError& e) {
        EXPECT_EQ(
            e.Message(),
            QStringLiteral("Database %1 cannot be opened: no such file").arg(Path("none.sqlite")));
    }
    // A failed open leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(Path("none.sqlite")));  // not created
    EXPECT_THROW(LoadFromMDBSQL(grid, Path("db.sqlite"), QStringLiteral("SELEKT nonsense")),
                 Exception);
    EXPECT_THROW(LoadFromMDBSQL(grid, QStringLiteral("DRIVER=QNOSUCH;DATABASE=x"),
                                QStringLiteral("SELECT 1")),
                 EQelGridError);
    EXPECT_THROW(LoadFromMDBSQL(grid, QStringLiteral("DRIVER=QSQLITE;DATABASE={x"),
                                QStringLiteral("SELECT 1")),
                 EQelGridError);
    WriteBytes(Path("junk.sqlite"), "this is not a database file at all, just text");
    EXPECT_THROW(LoadFromMDBSQL(grid, Path("junk.sqlite"), QStringLiteral("SELECT * FROM t")),
                 Exception);
    // The grid is as it was after every failure.
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("before"));
    EXPECT_EQ(grid.RowCount(), 10);
    EXPECT_EQ(grid.ColCount(), 2);
}

}  // namespace
