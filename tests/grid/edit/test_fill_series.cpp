// The smart paste's series on plain data: which two first texts make a series, and
// the text of each cell of it.
#include "edit/FillSeries.h"

#include "FormatSettings.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixture that pins the shared format settings, so that parsing the typed texts and formatting the
// cells give the same results on every machine. TearDown puts the previous settings back.
class FillSeries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FormatSettings() is assigned through here and in TearDown, so it hands out the one
        // shared settings object. The copy is taken before the lines below change it; without it,
        // later tests would inherit these separators.
        saved_ = FormatSettings();
        FormatSettings().DecimalSeparator = u'.';
        FormatSettings().ThousandSeparator = u',';
        FormatSettings().DateSeparator = u'/';
        FormatSettings().TimeSeparator = u':';
        // These two formats set the expected texts. Dates come out as "2024/01/31", and a time
        // typed as "10:00" comes back with seconds as "10:00:00".
        FormatSettings().ShortDateFormat = u"yyyy/mm/dd"_s;
        FormatSettings().LongTimeFormat = u"hh:nn:ss"_s;
    }
    void TearDown() override { FormatSettings() = saved_; }
    // The first `n` texts of the series, up to where it ends.
    static QStringList Texts(const TFillSeries& s, int n)
    {
        QStringList out;
        // The loop stops at the first cell TextAt refuses. A series that runs out early, such as
        // the calendar's end, gives fewer than `n` texts. A kind of fsNone gives an empty list,
        // because cell 0 already fails.
        for (int k = 0; k < n; ++k) {
            QString t;
            if (!s.TextAt(k, t))
                break;
            out << t;
        }
        return out;
    }

private:
    TFormatSettings saved_;
};

TEST_F(FillSeries, SeriesAsATable)
{
    struct Case {
        const char* name;
        QString first, second;
        TFillSeries::TKind kind;
        QStringList expected;  // the first five cells
    };
    // The step is the second value minus the first. For "10" and "7" it is -3, which gives 4, 1,
    // -2. In "date-times of one month" the step is 36 hours, so the cells fall at 03/01 08:00,
    // 03/02 20:00, 03/04 08:00, 03/05 20:00 and 03/07 08:00, and the texts show only the date.
    const Case cases[] = {
        {"integers", u"1"_s, u"2"_s, TFillSeries::fsInteger, {"1", "2", "3", "4", "5"}},
        {"integers down", u"10"_s, u"7"_s, TFillSeries::fsInteger, {"10", "7", "4", "1", "-2"}},
        {"integers past int",
         u"2147483647"_s,
         u"2147483646"_s,
         TFillSeries::fsInteger,
         {"2147483647", "2147483646", "2147483645", "2147483644", "2147483643"}},
        {"decimals",
         u"0.5"_s,
         u"1"_s,
         TFillSeries::fsDecimal,
         {"0.50", "1.00", "1.50", "2.00", "2.50"}},
        {"month ends",
         u"2024/01/31"_s,
         u"2024/02/29"_s,
         TFillSeries::fsDateTime,
         {"2024/01/31", "2024/02/29", "2024/03/31", "2024/04/30", "2024/05/31"}},
        {"month ends backwards",
         u"2023/04/30"_s,
         u"2023/03/31"_s,
         TFillSeries::fsDateTime,
         {"2023/04/30", "2023/03/31", "2023/02/28", "2023/01/31", "2022/12/31"}},
        {"days across a month end",
         u"2024/01/30"_s,
         u"2024/01/31"_s,
         TFillSeries::fsDateTime,
         {"2024/01/30", "2024/01/31", "2024/02/01", "2024/02/02", "2024/02/03"}},
        {"month steps",
         u"2024/01/15"_s,
         u"2024/02/15"_s,
         TFillSeries::fsDateTime,
         {"2024/01/15", "2024/02/15", "2024/03/15", "2024/04/15", "2024/05/15"}},
        {"month steps over a year end",
         u"2024/11/15"_s,
         u"2024/12/15"_s,
         TFillSeries::fsDateTime,
         {"2024/11/15", "2024/12/15", "2025/01/15", "2025/02/15", "2025/03/15"}},
        {"year steps",
         u"2020/02/29"_s,
         u"2024/02/29"_s,
         TFillSeries::fsDateTime,
         {"2020/02/29", "2024/02/29", "2028/02/29", "2032/02/29", "2036/02/29"}},
        // Month ends a year apart stay month ends.
        {"month ends a year apart",
         u"2024/02/29"_s,
         u"2025/02/28"_s,
         TFillSeries::fsDateTime,
         {"2024/02/29", "2025/02/28", "2026/02/28", "2027/02/28", "2028/02/29"}},
        {"the calendar's end",
         u"9998/12/31"_s,
         u"9999/12/31"_s,
         TFillSeries::fsDateTime,
         {"9998/12/31", "9999/12/31"}},
        // Two times of one day step by their difference (they used to repeat the first),
        // and so do date-times of one month.
        {"times",
         u"10:00"_s,
         u"10:30"_s,
         TFillSeries::fsDateTime,
         {"10:00:00", "10:30:00", "11:00:00", "11:30:00", "12:00:00"}},
        {"date-times of one month",
         u"2024/03/01 08:00"_s,
         u"2024/03/02 20:00"_s,
         TFillSeries::fsDateTime,
         {"2024/03/01", "2024/03/02", "2024/03/04", "2024/03/05", "2024/03/07"}},
        {"formulas repeat", u"=A1"_s, u"=A2"_s, TFillSeries::fsNone, {}},
        {"a formula and a number", u"1"_s, u"=A1+1"_s, TFillSeries::fsNone, {}},
        {"texts repeat", u"a"_s, u"b"_s, TFillSeries::fsNone, {}},
        {"a number and a text", u"1"_s, u"b"_s, TFillSeries::fsNone, {}},
        {"one date separator", u"1/2"_s, u"1/3"_s, TFillSeries::fsNone, {}},
    };
    for (const Case& c : cases) {
        // The third argument is the float format for a decimal series. With "%.2f", 0.5 and 1 give
        // "0.50", "1.00" and so on. The integer and date cases do not show it.
        const TFillSeries s(c.first, c.second, u"%.2f"_s);
        EXPECT_EQ(s.Kind(), c.kind) << c.name;
        EXPECT_EQ(Texts(s, 5), c.expected) << c.name;
    }
}

TEST_F(FillSeries, AFloatFormatThatFailsEndsTheSeries)
{
    // The kind is chosen from the two texts alone, so IsSeries holds. TextAt returns false already
    // for cell 0 when the float format cannot produce the text.
    const TFillSeries s(u"0.5"_s, u"1"_s, u"%d %d"_s);
    ASSERT_TRUE(s.IsSeries());
    QString t;
    EXPECT_FALSE(s.TextAt(0, t));
}

}  // namespace
