/*
 * Resolves TColor values to QColor and converts colours to and from their file notation. System
 * colour roles are looked up in the palette of the innermost live TPaletteScope. If no scope is
 * live, they use a process-wide palette that starts with fixed light values and can be replaced
 * with SetSystemPalette. Plain values unpack directly into red, green and blue. Names and "$"
 * hexadecimal text both come from one table of constants, searched in order.
 */
#include "Colors.h"

#include "SysUtils.h"

#include <QGuiApplication>

namespace {

QPalette& paletteStore()
{
    // The lambda runs once, on first use. Roles it does not set keep the defaults of a fresh
    // QPalette.
    static QPalette palette = [] {
        QPalette p;
        // A fixed light palette: what the system colour roles mean when no
        // application palette is set (and in tests).
        p.setColor(QPalette::Window, QColor(240, 240, 240));
        p.setColor(QPalette::WindowText, Qt::black);
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        p.setColor(QPalette::Button, QColor(240, 240, 240));
        p.setColor(QPalette::ButtonText, Qt::black);
        p.setColor(QPalette::Highlight, QColor(0, 120, 215));
        p.setColor(QPalette::HighlightedText, Qt::white);
        p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
        p.setColor(QPalette::ToolTipText, Qt::black);
        p.setColor(QPalette::Light, Qt::white);
        p.setColor(QPalette::Midlight, QColor(227, 227, 227));
        p.setColor(QPalette::Mid, QColor(160, 160, 160));
        p.setColor(QPalette::Dark, QColor(105, 105, 105));
        p.setColor(QPalette::Shadow, QColor(0, 0, 0));
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(109, 109, 109));
        p.setColor(QPalette::Link, QColor(0, 102, 204));
        return p;
    }();
    return palette;
}

}  // namespace

// This holds only a pointer: the palette passed to a TPaletteScope must outlive that scope.
static const QPalette* gScopedPalette = nullptr;

const QPalette& SystemPalette() { return gScopedPalette ? *gScopedPalette : paletteStore(); }

// The scope saves the previous pointer so nested scopes can hand back their predecessor. For this
// to work, scopes must end in the reverse order of their creation.
TPaletteScope::TPaletteScope(const QPalette& palette) : FSaved(gScopedPalette)
{
    gScopedPalette = &palette;
}

TPaletteScope::~TPaletteScope() { gScopedPalette = FSaved; }

// This replaces the stored palette for later resolutions; while a scope is live, the scope's
// palette still takes precedence.
void SetSystemPalette(const QPalette& palette) { paletteStore() = palette; }

QColor ColorToQColor(TColor color)
{
    // clNone and clDefault are tested before the system-role check, and both give an invalid
    // QColor.
    if (color == clNone || color == clDefault)
        return QColor();
    if (IsSystemColor(color)) {
        const QPalette& p = SystemPalette();
        // The low byte picks the role. Index 25, and any index above 30, falls to the default,
        // Base.
        switch (color & 0xFF) {
        case 0: return p.color(QPalette::Mid);                        // clScrollBar
        case 1: return p.color(QPalette::Dark);                       // clBackground
        case 2: return p.color(QPalette::Highlight);                  // clActiveCaption
        case 3: return p.color(QPalette::Mid);                        // clInactiveCaption
        case 4: return p.color(QPalette::Window);                     // clMenu
        case 5: return p.color(QPalette::Base);                       // clWindow
        case 6: return p.color(QPalette::Shadow);                     // clWindowFrame
        case 7: return p.color(QPalette::WindowText);                 // clMenuText
        case 8: return p.color(QPalette::Text);                       // clWindowText
        case 9: return p.color(QPalette::HighlightedText);            // clCaptionText
        case 10: return p.color(QPalette::Window);                    // clActiveBorder
        case 11: return p.color(QPalette::Window);                    // clInactiveBorder
        case 12: return p.color(QPalette::Mid);                       // clAppWorkSpace
        case 13: return p.color(QPalette::Highlight);                 // clHighlight
        case 14: return p.color(QPalette::HighlightedText);           // clHighlightText
        case 15: return p.color(QPalette::Button);                    // clBtnFace
        case 16: return p.color(QPalette::Mid);                       // clBtnShadow
        case 17: return p.color(QPalette::Disabled, QPalette::Text);  // clGrayText
        case 18: return p.color(QPalette::ButtonText);                // clBtnText
        case 19: return p.color(QPalette::WindowText);                // clInactiveCaptionText
        case 20: return p.color(QPalette::Light);                     // clBtnHighlight
        case 21: return p.color(QPalette::Shadow);                    // cl3DDkShadow
        case 22: return p.color(QPalette::Midlight);                  // cl3DLight
        case 23: return p.color(QPalette::ToolTipText);               // clInfoText
        case 24: return p.color(QPalette::ToolTipBase);               // clInfoBk
        case 26: return p.color(QPalette::Link);                      // clHotLight
        case 27: return p.color(QPalette::Highlight);                 // clGradientActiveCaption
        case 28: return p.color(QPalette::Midlight);                  // clGradientInactiveCaption
        case 29: return p.color(QPalette::Highlight);                 // clMenuHighlight
        case 30: return p.color(QPalette::Window);                    // clMenuBar
        default: return p.color(QPalette::Base);
        }
    }
    // The low byte is red, the next is green and the third is blue; the high byte is ignored. For
    // example, 0x004080FF gives red 255, green 128, blue 64.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor QColorToColor(const QColor& color)
{
    // An invalid QColor maps back to clNone, so a transparent colour survives a round trip through
    // ColorToQColor.
    if (!color.isValid())
        return clNone;
    // Alpha is dropped; only the three components are passed to RGBColor.
    return RGBColor(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
}

// ---- Colour names ----

namespace {

struct TColorName {
    TColor Color;
    const char* Name;
};

// One entry per constant; for values with two names the one written comes first.
constexpr TColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

}  // namespace

bool ColorToIdent(TColor color, QString& ident)
{
    // Comparison is on exact value. ident is left untouched when nothing matches.
    for (const TColorName& n : kColorNames)
        if (n.Color == color) {
            ident = QLatin1StringView(n.Name).toString();
            return true;
        }
    return false;
}

bool IdentToColor(const QString& ident, TColor& color)
{
    // The name is compared case-insensitively but not trimmed here; StringToColor trims before it
    // calls this.
    for (const TColorName& n : kColorNames)
        if (ident.compare(QLatin1StringView(n.Name), Qt::CaseInsensitive) == 0) {
            color = n.Color;
            return true;
        }
    return false;
}

QString ColorToString(TColor color)
{
    QString ident;
    if (ColorToIdent(color, ident))
        return ident;
    // A value with no name is written as eight hexadecimal digits padded with zeros. For example,
    // 0x00FF8040 gives "$00FF8040"; toUpper raises the digits and leaves "$" as it is.
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const QString& s)
{
    TColor color = clNone;
    // Names are tried first, on the trimmed text. The number parse then gets the untrimmed text,
    // so whether spaces are allowed there depends on TryStrToInt.
    if (IdentToColor(s.trimmed(), color))
        return color;
    int value = 0;
    if (!TryStrToInt(s, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid colour value").arg(s));
    // The parsed int is cast straight to TColor, with no range check.
    return static_cast<TColor>(value);
}
