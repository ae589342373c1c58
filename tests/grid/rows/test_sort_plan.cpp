// The sort plan on plain data: random tables sorted on one to three levels agree with
// a plain std::stable_sort over the ordering rule, and a table of edge cases (equal
// rows, one row, blanks kept at their end, descending stability, ties handed on).
#include "FormatSettings.h"
#include "rows/SortPlan.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <numeric>

namespace {

// What a generated cell is, as the model sees it.
enum TKind { kBlank, kNumber, kDate, kText };

struct TModelCell {
    TKind Kind = kBlank;
    double Value = 0;  // the number, or the date's day number
    QString Text;
};

// The columns a random table is made of.
enum TColumnKind { ckNumbers, ckTexts, ckBlanksAndTexts, ckDates, ckMixed };

const char* const kWords[] = {"apple", "Apple", "APPLE",      "banana",     "Banana",
                              "zebra", "Zebra", "\u00c4pfel", "\u00e4pfel", "cherry pie",
                              "b",     "B",     "date",       "fig"};

TModelCell MakeCell(TColumnKind kind, QRandomGenerator& rng)
{
    TModelCell c;
    int pick = 0;
    switch (kind) {
    case ckNumbers: pick = 1; break;
    case ckTexts: pick = 3; break;
    case ckBlanksAndTexts: pick = rng.bounded(3) == 0 ? 0 : 3; break;
    case ckDates: pick = rng.bounded(5) == 0 ? 0 : 2; break;
    case ckMixed: pick = int(rng.bounded(4)); break;
    }
    switch (pick) {
    case 0: break;
    case 1:
        c.Kind = kNumber;
        c.Value = (int(rng.bounded(80)) - 40) / 4.0;  // repeats, negatives and fractions
        c.Text = QString::number(c.Value);
        break;
    case 2: {
        const QDate d = QDate(2019, 1, 1).addDays(rng.bounded(60) * 17);
        c.Kind = kDate;
        c.Value = double(d.toJulianDay());
        c.Text = d.toString(QStringLiteral("M/d/yyyy"));
        break;
    }
    default:
        c.Kind = kText;
        c.Text = QString::fromUtf8(kWords[rng.bounded(int(std::size(kWords)))]);
        break;
    }
    return c;
}

QString UpperAscii(QString s)
{
    for (QChar& ch : s)
        if (ch >= u'a' && ch <= u'z')
            ch = QChar(ch.unicode() - 32);
    return s;
}

int Sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

int SignOf(int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); }

QCollator ModelCollator(Qt::CaseSensitivity cs)
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(cs);
    return collator;
}

// The ordering rule, written out plainly.  Automatic: empty cells, then numbers, then
// dates, then texts by their UTF-16 code units (ASCII letters upper-cased with
// IgnoreCase).  Numeric: the number, anything else counts as 0.  Alphabetic: code units
// as written; no case: ASCII letters upper-cased.  Collated: the locale's collation.
int ModelCompare(const TModelCell& a, const TModelCell& b, TSortStyle style,
                 const TSortPlanSettings& s, const QCollator& caseColl, const QCollator& noCaseColl)
{
    switch (style) {
    case ssAutomatic:
        if (a.Kind != b.Kind)
            return a.Kind < b.Kind ? -1 : 1;
        if (a.Kind == kText)
            return s.IgnoreCase ? SignOf(UpperAscii(a.Text).compare(UpperAscii(b.Text)))
                                : SignOf(a.Text.compare(b.Text));
        return Sign(a.Value, b.Value);
    case ssNumeric:
        return Sign(a.Kind == kNumber ? a.Value : 0.0, b.Kind == kNumber ? b.Value : 0.0);
    case ssAlphabetic: return SignOf(a.Text.compare(b.Text));
    case ssAlphaNoCase: return SignOf(UpperAscii(a.Text).compare(UpperAscii(b.Text)));
    case ssAnsiAlphaCase: return SignOf(caseColl.compare(a.Text, b.Text));
    case ssAnsiAlphaNoCase: return SignOf(noCaseColl.compare(a.Text, b.Text));
    default: ADD_FAILURE() << "no model for style " << int(style); return 0;
    }
}

// newToOld of rows first .. last by std::stable_sort over the levels in turn: with
// IgnoreBlanks an empty cell against a filled one goes to BlankPos in both directions;
// otherwise the direction applies to the comparison.  Without Full only the first
// level counts.
std::vector<int> ModelOrder(const std::vector<std::vector<TModelCell>>& rows,
                            const std::vector<TSortLevelSpec>& levels, const TSortPlanSettings& s,
                            int first, int last)
{
    const QCollator caseColl = ModelCollator(Qt::CaseSensitive);
    const QCollator noCaseColl = ModelCollator(Qt::CaseInsensitive);
    std::vector<int> order(size_t(std::max(last - first + 1, 0)));
    std::iota(order.begin(), order.end(), 0);
    const size_t used = s.Full ? levels.size() : std::min<size_t>(levels.size(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        for (size_t l = 0; l < used; ++l) {
            const TSortLevelSpec& level = levels[l];
            const TModelCell& a = rows[size_t(first + x)][size_t(level.Col)];
            const TModelCell& b = rows[size_t(first + y)][size_t(level.Col)];
            const bool blankA = a.Text.isEmpty(), blankB = b.Text.isEmpty();
            if (s.IgnoreBlanks && blankA != blankB)
                return blankA == (s.BlankPos == blFirst);
            const int c = level.Dir * ModelCompare(a, b, level.Style, s, caseColl, noCaseColl);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    return order;
}

class SortPlan : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings().DecimalSeparator = u'.';
        FormatSettings().ThousandSeparator = u',';
        FormatSettings().DateSeparator = u'/';
        FormatSettings().TimeSeparator = u':';
        FormatSettings().ShortDateFormat = QStringLiteral("M/d/yyyy");
    }
    TFormatSettingsGuard guard_;
};

QString Describe(const std::vector<TSortLevelSpec>& levels, const TSortPlanSettings& s)
{
    QStringList parts;
    for (const TSortLevelSpec& l : levels)
        parts << QStringLiteral("col %1 dir %2 style %3").arg(l.Col).arg(l.Dir).arg(int(l.Style));
    return parts.join(QStringLiteral("; ")) +
           QStringLiteral(" | ignoreCase %1 ignoreBlanks %2 blankPos %3 full %4")
               .arg(s.IgnoreCase)
               .arg(s.IgnoreBlanks)
               .arg(int(s.BlankPos))
               .arg(s.Full);
}

TEST_F(SortPlan, RandomTablesAgreeWithAStableSortModel)
{
    const TSortStyle styles[] = {ssAutomatic,   ssNumeric,       ssAlphabetic,
                                 ssAlphaNoCase, ssAnsiAlphaCase, ssAnsiAlphaNoCase};
    QRandomGenerator rng(20261214);
    for (int round = 0; round < 400; ++round) {
        // Mostly short tables; some long enough for the key-based collated path.
        const int rowCount = round % 10 == 0 ? 200 + int(rng.bounded(200)) : int(rng.bounded(40));
        const int colCount = 1 + int(rng.bounded(4));
        std::vector<TColumnKind> kinds;
        for (int c = 0; c < colCount; ++c)
            kinds.push_back(TColumnKind(rng.bounded(5)));
        std::vector<std::vector<TModelCell>> rows(static_cast<size_t>(rowCount));
        TSortTable table;
        table.Cells.resize(size_t(rowCount));
        for (int r = 0; r < rowCount; ++r)
            for (int c = 0; c < colCount; ++c) {
                rows[size_t(r)].push_back(MakeCell(kinds[size_t(c)], rng));
                table.Cells[size_t(r)].push_back(rows[size_t(r)].back().Text);
            }
        std::vector<TSortLevelSpec> levels(1 + rng.bounded(3));
        for (TSortLevelSpec& l : levels) {
            l.Col = int(rng.bounded(colCount));
            l.Dir = rng.bounded(2) ? 1 : -1;
            l.Style = styles[rng.bounded(int(std::size(styles)))];
        }
        TSortPlanSettings s;
        s.IgnoreCase = rng.bounded(2) != 0;
        s.IgnoreBlanks = rng.bounded(2) != 0;
        s.BlankPos = rng.bounded(2) ? blFirst : blLast;
        s.Full = rng.bounded(5) != 0;
        const int first = rowCount > 2 ? int(rng.bounded(3)) : 0;
        const int last = rowCount - 1;
        ASSERT_EQ(SortPlanOrder(table, levels, s, first, last),
                  ModelOrder(rows, levels, s, first, last))
            << "round " << round << ": " << Describe(levels, s).toStdString();
    }
}

TEST_F(SortPlan, ManyCollatedRowsAgreeWithTheModel)
{
    // Long enough for the keys made on several threads and the halves sorted apart.
    QRandomGenerator rng(7);
    const int rowCount = 66'000;  // about 44,000 texts besides the blanks
    std::vector<std::vector<TModelCell>> rows(static_cast<size_t>(rowCount));
    TSortTable table;
    table.Cells.resize(size_t(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        TModelCell c = MakeCell(ckBlanksAndTexts, rng);
        table.Cells[size_t(r)] = {c.Text};
        rows[size_t(r)] = {std::move(c)};
    }
    for (const int dir : {1, -1}) {
        const std::vector<TSortLevelSpec> levels{{0, dir, ssAnsiAlphaNoCase, {}, {}, false}};
        TSortPlanSettings s;
        s.IgnoreBlanks = true;
        s.BlankPos = blLast;
        EXPECT_EQ(SortPlanOrder(table, levels, s, 0, rowCount - 1),
                  ModelOrder(rows, levels, s, 0, rowCount - 1))
            << "dir " << dir;
    }
}

// One column of texts sorted on one level; the expected newToOld as "i j k".
struct TEdgeCase {
    const char* Name;
    std::vector<const char*> Texts;
    TSortStyle Style;
    int Dir;
    bool IgnoreBlanks;
    TSortBlankPosition BlankPos;
    const char* Expected;
};

std::string Joined(const std::vector<int>& v)
{
    std::string out;
    for (int i : v)
        out += (out.empty() ? "" : " ") + std::to_string(i);
    return out;
}

TEST_F(SortPlan, EdgeCasesAsATable)
{
    const TEdgeCase cases[] = {
        {"all equal ascending", {"a", "a", "a", "a"}, ssAutomatic, 1, false, blFirst, "0 1 2 3"},
        {"all equal descending", {"a", "a", "a", "a"}, ssAutomatic, -1, false, blFirst, "0 1 2 3"},
        {"all equal collated", {"x", "X", "x"}, ssAnsiAlphaNoCase, -1, false, blFirst, "0 1 2"},
        {"one row", {"z"}, ssNumeric, -1, false, blFirst, "0"},
        {"no rows", {}, ssAutomatic, 1, false, blFirst, ""},
        {"blanks first ascending", {"b", "", "a", ""}, ssAutomatic, 1, true, blFirst, "1 3 2 0"},
        {"blanks first descending", {"b", "", "a", ""}, ssAutomatic, -1, true, blFirst, "1 3 0 2"},
        {"blanks last ascending", {"b", "", "a", ""}, ssAutomatic, 1, true, blLast, "2 0 1 3"},
        {"blanks last descending", {"b", "", "a", ""}, ssAutomatic, -1, true, blLast, "0 2 1 3"},
        {"blanks last numeric", {"2", "", "-1", ""}, ssNumeric, -1, true, blLast, "0 2 1 3"},
        {"blanks first collated",
         {"b", "", "a", ""},
         ssAnsiAlphaCase,
         -1,
         true,
         blFirst,
         "1 3 0 2"},
        {"blanks counted without IgnoreBlanks",
         {"2", "", "-1"},
         ssNumeric,
         1,
         false,
         blLast,
         "2 1 0"},
        {"descending keeps equal rows in order",
         {"1", "2", "1", "2", "3"},
         ssNumeric,
         -1,
         false,
         blFirst,
         "4 1 3 0 2"},
        {"descending texts keep their order",
         {"b", "a", "B", "a"},
         ssAlphaNoCase,
         -1,
         false,
         blFirst,
         "0 2 1 3"},
        {"automatic classes",
         {"apple", "", "3", "1/2/2020", "-4"},
         ssAutomatic,
         1,
         false,
         blFirst,
         "1 4 2 3 0"},
        {"numeric: a text counts as 0",
         {"1", "x", "-1", ""},
         ssNumeric,
         1,
         false,
         blFirst,
         "2 1 3 0"},
    };
    for (const TEdgeCase& c : cases) {
        TSortTable table;
        for (const char* t : c.Texts)
            table.Cells.push_back({QString::fromUtf8(t)});
        TSortPlanSettings s;
        s.IgnoreBlanks = c.IgnoreBlanks;
        s.BlankPos = c.BlankPos;
        const std::vector<TSortLevelSpec> levels{{0, c.Dir, c.Style, {}, {}, false}};
        EXPECT_EQ(Joined(SortPlanOrder(table, levels, s, 0, int(c.Texts.size()) - 1)), c.Expected)
            << c.Name;
    }
}

TEST_F(SortPlan, TiesGoToTheNextLevelOnlyWhenFull)
{
    TSortTable table;
    table.Cells = {{"b", "2"}, {"a", "9"}, {"b", "1"}, {"a", "3"}};
    std::vector<TSortLevelSpec> levels{{0, 1, ssAlphabetic, {}, {}, false},
                                       {1, -1, ssNumeric, {}, {}, false}};
    TSortPlanSettings s;
    EXPECT_EQ(Joined(SortPlanOrder(table, levels, s, 0, 3)), "1 3 0 2");
    levels[1].Dir = 1;
    s.Full = false;
    EXPECT_EQ(Joined(SortPlanOrder(table, levels, s, 0, 3)), "1 3 0 2");  // first level only
    s.Full = true;
    EXPECT_EQ(Joined(SortPlanOrder(table, levels, s, 0, 3)), "3 1 2 0");
    // An ignored level leaves every row tied for the next one.
    levels[0].Ignored = true;
    EXPECT_EQ(Joined(SortPlanOrder(table, levels, s, 0, 3)), "2 0 3 1");
    // Rows first .. last only, numbered from first.
    levels[0].Ignored = false;
    EXPECT_EQ(Joined(SortPlanOrder(table, levels, s, 1, 3)), "2 0 1");
}

TEST_F(SortPlan, CustomAndRawComparisonsComeFromTheSource)
{
    TSortTable table;
    table.Cells = {{"bb"}, {"a"}, {"ccc"}, {"dd"}};
    // By length, longest first; equal lengths keep their order.
    table.Custom = [](int, const QString& a, const QString& b) {
        return int(b.size()) - int(a.size());
    };
    // By row number, the last row first.
    table.Raw = [](int, int r1, int r2) { return r2 - r1; };
    TSortPlanSettings s;
    EXPECT_EQ(Joined(SortPlanOrder(table, {{0, 1, ssCustom, {}, {}, false}}, s, 0, 3)), "2 0 3 1");
    EXPECT_EQ(Joined(SortPlanOrder(table, {{0, -1, ssCustom, {}, {}, false}}, s, 0, 3)), "1 0 3 2");
    EXPECT_EQ(Joined(SortPlanOrder(table, {{0, 1, ssRaw, {}, {}, false}}, s, 0, 3)), "3 2 1 0");
    // Without the callbacks every row ties and keeps its place.
    table.Custom = nullptr;
    EXPECT_EQ(Joined(SortPlanOrder(table, {{0, 1, ssCustom, {}, {}, false}}, s, 0, 3)), "0 1 2 3");
}

}  // namespace
