/*
 * Tests TColor conversions. Plain RGB values map to QColor channels and back, system-role
 * constants resolve through SystemPalette, and clNone gives an invalid QColor. Names and numeric
 * strings convert in both directions. The parser accepts several numeric forms but raises
 * EConvertError on anything unknown.
 */
#include "Colors.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

// Each case converts to QColor, checks the channels, and must convert back to the same TColor.
TEST(Colors, RgbValuesMapDirectly)
{
    struct Case {
        TColor in;
        int r, g, b;
    } cases[] = {
        {clBlack, 0, 0, 0},           {clRed, 255, 0, 0},        {clBlue, 0, 0, 255},
        {RGBColor(1, 2, 3), 1, 2, 3}, {clSilver, 192, 192, 192},
    };
    for (const auto& c : cases) {
        QColor q = ColorToQColor(c.in);
        EXPECT_EQ(q.red(), c.r);
        EXPECT_EQ(q.green(), c.g);
        EXPECT_EQ(q.blue(), c.b);
        EXPECT_EQ(QColorToColor(q), c.in);
    }
}

TEST(Colors, SystemRolesAndNone)
{
    EXPECT_FALSE(ColorToQColor(clNone).isValid());
    EXPECT_TRUE(IsSystemColor(clWindow));
    EXPECT_FALSE(IsSystemColor(clNone));
    // clWindow is expected to be plain white, while clBtnFace and clHighlightText follow the
    // palette.
    EXPECT_EQ(ColorToQColor(clWindow), QColor(Qt::white));
    EXPECT_EQ(ColorToQColor(clBtnFace), SystemPalette().color(QPalette::Button));
    EXPECT_EQ(ColorToQColor(clHighlightText), SystemPalette().color(QPalette::HighlightedText));
}

// Each written name must also read back to the same value. RGB is written in hex with red in the
// lowest byte, so RGBColor(0xAB,0xCD,0xEF) becomes $00EFCDAB. A role with no constant keeps its
// high byte: 25 is written as $FF000019.
TEST(Colors, NamesBothWays)
{
    const struct {
        TColor Color;
        const char* Text;
    } written[] = {
        {clBlack, "clBlack"},
        {clWindow, "clWindow"},
        {clBtnFace, "clBtnFace"},
        {clMenuBar, "clMenuBar"},
        {clNone, "clNone"},
        {clDefault, "clDefault"},
        {clLtGray, "clSilver"},  // one value, two names: the first is written
        {clDkGray, "clGray"},
        {RGBColor(1, 2, 3), "$00030201"},
        {RGBColor(0xAB, 0xCD, 0xEF), "$00EFCDAB"},
        {clSystemColor | 25, "$FF000019"},  // a role without a constant
    };
    for (const auto& c : written) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ColorToString(c.Color), QLatin1StringView(c.Text));
        EXPECT_EQ(StringToColor(QLatin1StringView(c.Text)), c.Color);
    }
    // Names are read case-insensitively with surrounding spaces trimmed, and alternate names are
    // accepted. Decimal, "0x" and "$" hex are all accepted. -16777211 is 0xFF000005 read as a
    // signed 32-bit value, which is clWindow.
    const struct {
        const char* Text;
        TColor Color;
    } read[] = {
        {"clwindow", clWindow}, {"CLRED", clRed},         {"  clAqua ", clAqua},
        {"clLtGray", clSilver}, {"clDkGray", clGray},     {"255", clRed},
        {"0x00FF00", clLime},   {"$FF000005", clWindow},  {"-16777211", clWindow},
        {"$1FFFFFFF", clNone},  {"536870912", clDefault},
    };
    for (const auto& c : read) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(StringToColor(QLatin1StringView(c.Text)), c.Color);
    }
    // Rejected inputs include empty text, unknown names, '#' notation, trailing junk, more than
    // eight hex digits and a space inside a name.
    for (const char* bad : {"", "clPink", "#FF0000", "12abc", "red", "$100000000", "cl Red"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(StringToColor(QLatin1StringView(bad)), EConvertError);
    }
    QString ident;
    // Plain RGB has no identifier. A failed IdentToColor leaves its output untouched.
    EXPECT_FALSE(ColorToIdent(RGBColor(1, 2, 3), ident));
    TColor color = clRed;
    EXPECT_FALSE(IdentToColor(QStringLiteral("clNothing"), color));
    EXPECT_EQ(color, clRed);
}
