// Aligned listings, fixed-width lines and the fixed-width reader.
#include "SysUtils.h"
#include "TextColumns.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each record holds the line count at the time of the call, the field index and the text. The
// defaulted == lets whole vectors be compared.
struct TFieldRec {
    int Line, Index;
    QString Text;
    bool operator==(const TFieldRec&) const = default;
};

// The line number advances only in EndRow, so fields are tagged with the line they came from.
// EndRow always returns true.
class TFieldRecorder : public TFixedWidthHandler {
public:
    void Field(int index, const QString& text) override { Fields.push_back({FLine, index, text}); }
    bool EndRow() override
    {
        ++FLine;
        return true;
    }
    std::vector<TFieldRec> Fields;

private:
    int FLine = 0;
};

// The default maxLines of -1 reads all three lines of the cases below, while 2 stops after two.
std::vector<TFieldRec> ReadFixed(const QString& text, std::vector<int32_t> positions, bool trim,
                                 qsizetype maxLines = -1)
{
    TFieldRecorder r;
    TFixedWidthReader(std::move(positions), trim).Read(text, maxLines, r);
    return r.Fields;
}

}  // namespace

// With widths {2, 3}, each column is padded to its width plus one space: "ab" + " " gives 3
// characters, then "c" + three spaces gives 4.
TEST(AlignedListing, ColumnsAreTheirWidestTextPlusOneSpace)
{
    const std::vector<std::vector<TAlignedCell>> rows = {{{u"ab"_s}, {u"c"_s}},
                                                         {{u"d"_s}, {u"efg"_s}}};
    TAlignedListing listing({2, 3}, false);
    QStringList lines;
    for (const auto& row : rows)
        listing.AddRow(row, lines);
    EXPECT_EQ(lines, (QStringList{u"ab c   "_s, u"d  efg "_s}));
}

// Right alignment pads in front and never cuts: "12345" in width 4 stays whole. Centring "a" in 4
// leaves 3 spare characters, and it gets 2 on each side, so the result is 5 wide. Left alignment
// returns the text bare, leaving the padding to the listing.
TEST(AlignedListing, AlignmentPadsInFront)
{
    struct Case {
        QString text;
        int width;
        TTextColumnAlign align;
        QString expected;
    } cases[] = {
        {u"7"_s, 4, tcaRight, u"   7"_s},      {u"123"_s, 4, tcaRight, u" 123"_s},
        {u"12345"_s, 4, tcaRight, u"12345"_s}, {u"ab"_s, 4, tcaCenter, u" ab "_s},
        {u"a"_s, 4, tcaCenter, u"  a  "_s},  // an odd difference ends one wider
        {u"a"_s, 4, tcaLeft, u"a"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlignInColumn(c.text, c.width, c.align), c.expected) << c.text.toStdString();

    // A right-aligned numeric column lines up at its right edge.
    TAlignedListing listing({5, 3}, false);
    QStringList lines;
    listing.AddRow({{u"1.5"_s, tcaRight}, {u"x"_s}}, lines);
    listing.AddRow({{u"100.5"_s, tcaRight}, {u"y"_s}}, lines);
    EXPECT_EQ(lines, (QStringList{u"  1.5 x   "_s, u"100.5 y   "_s}));
    // A centred text one wider than its column loses the separating space.
    lines.clear();
    // Centring makes "  a  " 5 wide in a width-4 column, so "b" follows it with no space and then
    // gets its own padding.
    TAlignedListing({4, 1}, false).AddRow({{u"a"_s, tcaCenter}, {u"b"_s}}, lines);
    EXPECT_EQ(lines, (QStringList{u"  a  b "_s}));
}

// Counted by lines, the width is that of "second" (6). Counted whole, it is all 13 characters
// including the CR LF.
TEST(AlignedListing, MultiLineCellsContinueUnderTheirColumn)
{
    const QString twoLines = u"first\r\nsecond"_s;
    EXPECT_EQ(TextColumnWidth(twoLines, true), 6);
    EXPECT_EQ(TextColumnWidth(twoLines, false), 13);
    // Later lines of a multi-line cell keep their columns: column 0 is blanked as two spaces, and
    // the right-aligned "r3" on the third line sits under the right edge of its column.
    TAlignedListing listing({1, 6, 2}, true);
    QStringList lines;
    listing.AddRow({{u"a"_s}, {twoLines}, {u"r1\r\nr2\r\nr3"_s, tcaRight}}, lines);
    EXPECT_EQ(lines, (QStringList{u"a first  r1 "_s, u"  second r2"_s, u"         r3"_s}));
    // Without multi-line cells the text is cut at its first break.
    lines.clear();
    // Without multi-line cells only "first" is kept, which fits width 5 exactly.
    TAlignedListing({1, 5}, false).AddRow({{u"a"_s}, {twoLines}}, lines);
    EXPECT_EQ(lines, (QStringList{u"a first "_s}));
}

// The field is cut to the width or padded with trailing spaces. A width of zero or less gives an
// empty field.
TEST(FixedWidth, FieldsAreCutOrPadded)
{
    EXPECT_EQ(FixedWidthField(u"abcdefg", 5), u"abcde"_s);
    EXPECT_EQ(FixedWidthField(u"x", 3), u"x  "_s);
    EXPECT_EQ(FixedWidthField(u"x", 0), u""_s);
    EXPECT_EQ(FixedWidthField(u"x", -4), u""_s);
}

// Positions are 1-based start columns. {1, 6, 9} cuts characters 1–5, 6–8, and 9 to the end of the
// line.
TEST(FixedWidth, ReaderTakesFieldsFromStartPositions)
{
    // The last field runs to the end of the line.
    EXPECT_EQ(ReadFixed(u"abcdefghij"_s, {1, 6, 9}, false),
              (std::vector<TFieldRec>{{0, 0, u"abcde"_s}, {0, 1, u"fgh"_s}, {0, 2, u"ij"_s}}));
    // Positions are sorted; short lines give what exists; CR LF, LF and CR end lines.
    EXPECT_EQ(ReadFixed(u"ab  cd\r\nx\nlonger line\r"_s, {3, 1}, true),
              (std::vector<TFieldRec>{{0, 0, u"ab"_s},
                                      {0, 1, u"cd"_s},
                                      {1, 0, u"x"_s},
                                      {1, 1, u""_s},
                                      {2, 0, u"lo"_s},
                                      {2, 1, u"nger line"_s}}));
    // Without trimming, spaces stay: positions 1 and 4 give " a " and " b ".
    EXPECT_EQ(ReadFixed(u" a  b \r\n"_s, {1, 4}, false),
              (std::vector<TFieldRec>{{0, 0, u" a "_s}, {0, 1, u" b "_s}}));
    // At most two lines.
    EXPECT_EQ(ReadFixed(u"1\r\n2\r\n3\r\n"_s, {1}, false, 2),
              (std::vector<TFieldRec>{{0, 0, u"1"_s}, {1, 0, u"2"_s}}));
    // Empty input gives no fields at all, not one empty line.
    EXPECT_TRUE(ReadFixed(QString(), {1}, false).empty());
}

// An empty list, a zero position and a negative position are each refused with an Exception that
// carries a message. A position far past the text, such as 2000000000, only gives an empty field.
TEST(FixedWidth, PositionListsAreChecked)
{
    for (const std::vector<int32_t>& bad : {std::vector<int32_t>{}, {0}, {1, -5}}) {
        try {
            TFixedWidthReader reader(bad, false);
            ADD_FAILURE() << "accepted " << bad.size() << " positions";
        } catch (const Exception& e) {
            EXPECT_FALSE(e.Message().isEmpty());
        }
    }
    // Huge positions only give empty fields.
    EXPECT_EQ(ReadFixed(u"abc"_s, {1, 2000000000}, false),
              (std::vector<TFieldRec>{{0, 0, u"abc"_s}, {0, 1, u""_s}}));
}
