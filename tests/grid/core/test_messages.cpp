// The texts of the grid's exceptions, one row per failure: the action that fails
// and the exact message a caller (and a user) sees.  A message that reads a
// value (a position, a line) has it filled in here as the failure gives it.
#include "GridTestSupport.h"

#include "SysUtils.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Messages adds nothing to GridTest; the test runs with that fixture's setup as it is.
class Messages : public GridTest {};

// Every case gets its own 4 x 5 grid, so cells written by one case cannot change what the next one
// reads; each message is compared in full, so any change of wording fails here.
TEST_F(Messages, EachFailureHasItsText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes the bytes into the temporary directory and returns the path; a failed or short write
    // is recorded as a test failure, yet the path is still returned and the case still runs.
    const auto file = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << name;
        return path;
    };
    // fail must throw an Exception whose Message() equals message; name only labels the trace.
    struct Case {
        const char* name;
        std::function<void(TTestGrid&)> fail;
        QString message;
    };
    const std::vector<Case> cases = {
        {"indexed sort without indexes", [](TTestGrid& g) { g.QSortIndexed(); },
         u"No indexes specified for indexed sort"_s},
        {"indexed sort of a range without indexes", [](TTestGrid& g) { g.QuickSortIndexed(1, 3); },
         u"No indexes specified for indexed sort"_s},
        {"integer read of a text",
         [](TTestGrid& g) {
             g.WriteCellText(1, 1, u"12x"_s);
             g.GetCellAsInteger(1, 1);
         },
         u"Cell does not contain integer value"_s},
        {"integer read with a thousands separator",
         [](TTestGrid& g) {
             // The comma counts as a wrong character: the integer read takes no thousands
             // separator.
             g.WriteCellText(1, 1, u"1,234"_s);
             g.GetCellAsInteger(1, 1);
         },
         u"Cell does not contain integer value"_s},
        {"float read of two decimal points",
         [](TTestGrid& g) {
             g.WriteCellText(1, 1, u"1.2.3"_s);
             g.GetCellAsFloat(1, 1);
         },
         u"Cell does not contain a float value"_s},
        {"real read of a text",
         [](TTestGrid& g) {
             // The first character 'a' already fails, and the message gives position 1 together
             // with column 1 and row 3 as passed to CellToReal.
             g.WriteCellText(1, 3, u"abc"_s);
             g.CellToReal(1, 3);
         },
         u"Error at position: 1 in Cell [1, 3]."_s},
        {"comma-separated stream without a line",
         [](TTestGrid& g) {
             // Opened but holding no bytes, so the loader reads no line at all.
             QBuffer empty;
             empty.open(QIODevice::ReadOnly);
             g.LoadFromCSVStream(empty);
         },
         u"File is empty"_s},
        {"comma-separated file holding only a byte-order mark",
         [&](TTestGrid& g) { g.LoadFromCSV(file("bom.csv", "\xEF\xBB\xBF")); }, u"File is empty"_s},
        {"XML file that is not there",
         [&](TTestGrid& g) { g.LoadFromXML(dir.filePath(u"none.xml"_s)); },
         u"XML file not found"_s},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TTestGrid g;
        g.SetColCount(4);
        g.SetRowCount(5);
        try {
            k.fail(g);
            // Reached only when the action returns normally; an exception not derived from
            // Exception is not caught here and ends the test.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), k.message);
        }
    }
}

}  // namespace
