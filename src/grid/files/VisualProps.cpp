// The visual properties file (see VisualProps.h): the table of keys, and saving and
// loading through it.
#include "files/VisualProps.h"

#include "Colors.h"
#include "QelGrid.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <QFile>
#include <QHash>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The kind decides how a key is parsed, written and applied: fonts go through FontOf and the other
// kinds through Get and Set.
enum TKind : uint8_t { kColor, kBool, kInt, kFont, kEnum };

// When a key is applied during a load (see the file comment of VisualProps.h); within a
// stage, in table order.
enum TStage : uint8_t {
    stFirst,           // Color .. ControlLook.ProgressXP
    stLook,            // Look
    stFooterAndLines,  // SearchFooter.*, GridLineColor, GridFixedLineColor
    // Grouping.* keys.
    stGrouping,
    // BackGround.* keys.
    stBackground,
    stCustomGradient,  // VykGrad*, only when VykGradFrom has a value
    stSelectionStyle,  // with the custom gradient only
};

using TGetter = int64_t (*)(TQelStringGrid&);
using TSetter = void (*)(TQelStringGrid&, int64_t);
using TFontOf = TFont& (*)(TQelStringGrid&);

// One key of the file. Values pass through int64_t in both directions; font entries leave Get and
// Set null, and other entries leave FontOf null.
struct TEntry {
    const char* Name;
    TKind Kind;
    TStage Stage;
    TGetter Get = nullptr;
    TSetter Set = nullptr;
    TFontOf FontOf = nullptr;
    const char* const* EnumNames = nullptr;  // kEnum: the names by ordinal
    int EnumCount = 0;
    int Min = 0, Max = 0;   // kInt: the values a load accepts
    bool Reselect = false;  // a selection colour: applied once more at the end of a load
};

// reselect marks a selection colour, which Apply sets once more after all stages.
constexpr TEntry Color(const char* name, TStage stage, TGetter get, TSetter set,
                       bool reselect = false)
{
    TEntry e{name, kColor, stage, get, set};
    e.Reselect = reselect;
    return e;
}

constexpr TEntry Bool(const char* name, TStage stage, TGetter get, TSetter set)
{
    return TEntry{name, kBool, stage, get, set};
}

// min and max are inclusive: parseInt rejects a value only when it is below min or above max.
constexpr TEntry Int(const char* name, TStage stage, int min, int max, TGetter get, TSetter set)
{
    TEntry e{name, kInt, stage, get, set};
    e.Min = min;
    e.Max = max;
    return e;
}

// Font keys always belong to the first stage.
constexpr TEntry Font(const char* name, TFontOf fontOf)
{
    TEntry e{name, kFont, stFirst};
    e.FontOf = fontOf;
    return e;
}

// N is deduced from the array, so EnumCount always matches the number of names.
template <int N>
constexpr TEntry Enum(const char* name, TStage stage, const char* const (&names)[N], TGetter get,
                      TSetter set)
{
    TEntry e{name, kEnum, stage, get, set};
    e.EnumNames = names;
    e.EnumCount = N;
    return e;
}

// A name's index is the ordinal passed to the setter when loading and compared with the getter's
// value when saving.
constexpr const char* kControlStyles[] = {"csClassic", "csFlat",  "csWinXP", "csBorland",
                                          "csVyk",     "csGlyph", "csTheme"};
// glCustom has no name: it is written as an empty value.
constexpr const char* kLooks[] = {"glStandard", "glSoft",  "glClassic", "glVyk",       "glXP",
                                  "glListView", "glVista", "glWin7",    "glOffice2007"};
constexpr const char* kBackgroundDisplays[] = {"bdTile", "bdFixed", "bdGradientHorz",
                                               "bdGradientVert"};
constexpr const char* kBackgroundCells[] = {"bcNormal", "bcFixed", "bcAll"};

// Font sizes in points a file may give (negative: the cell height, as TFont::Size reads).
constexpr int kMaxFontSize = 1000;
// Grouping line widths may be 0 to 100, check and radio sizes 1 to 255, and background offsets
// -100000 to 100000.
constexpr int kMaxLineWidth = 100;
constexpr int kMaxControlSize = 255;
constexpr int kMaxOffset = 100000;

// Shorthands for the accessors of the table: G is the grid, V the value.
using G = TQelStringGrid;
// Each macro makes a captureless lambda, which converts to the TGetter or TSetter pointer the
// table stores.
#define GET(expr) [](G& g) -> int64_t { return int64_t(expr); }
#define SET(stmt) [](G& g, int64_t v) { stmt; }

// The keys in file order.
const TEntry kEntries[] = {
    Color("Color", stFirst, GET(g.Color()), SET(g.SetColor(TColor(v)))),
    Color("HintColor", stFirst, GET(g.HintColor()), SET(g.SetHintColor(TColor(v)))),
    Color("SelectionColor", stFirst, GET(g.SelectionColor()), SET(g.SetSelectionColor(TColor(v))),
          true),
    Color("SelectionColorTo", stFirst, GET(g.SelectionColorTo()),
          SET(g.SetSelectionColorTo(TColor(v))), true),
    Color("SelectionMirrorColor", stFirst, GET(g.SelectionMirrorColor()),
          SET(g.SetSelectionMirrorColor(TColor(v))), true),
    Color("SelectionMirrorColorTo", stFirst, GET(g.SelectionMirrorColorTo()),
          SET(g.SetSelectionMirrorColorTo(TColor(v))), true),
    Color("SelectionTextColor", stFirst, GET(g.SelectionTextColor()),
          SET(g.SetSelectionTextColor(TColor(v))), true),
    Color("URLColor", stFirst, GET(g.URLColor()), SET(g.SetURLColor(TColor(v)))),
    Bool("URLShow", stFirst, GET(g.URLShow()), SET(g.SetURLShow(v != 0))),
    Bool("URLShowInText", stFirst, GET(g.URLShowInText()), SET(g.SetURLShowInText(v != 0))),
    Color("ScrollColor", stFirst, GET(g.ScrollColor()), SET(g.SetScrollColor(TColor(v)))),
    Color("ActiveRowColor", stFirst, GET(g.ActiveRowColor()), SET(g.SetActiveRowColor(TColor(v)))),
    Bool("ActiveRowShow", stFirst, GET(g.ActiveRowShow()), SET(g.SetActiveRowShow(v != 0))),
    Bool("ActiveCellShow", stFirst, GET(g.ActiveCellShow()), SET(g.SetActiveCellShow(v != 0))),
    Font("Font", [](G& g) -> TFont& { return g.Font(); }),
    Color("ActiveCellColor", stFirst, GET(g.ActiveCellColor()),
          SET(g.SetActiveCellColor(TColor(v)))),
    Color("ActiveCellColorTo", stFirst, GET(g.ActiveCellColorTo()),
          SET(g.SetActiveCellColorTo(TColor(v)))),
    Font("ActiveCellFont", [](G& g) -> TFont& { return g.ActiveCellFont(); }),
    Font("FixedFont", [](G& g) -> TFont& { return g.FixedFont(); }),
    Color("Balloon.BackgroundColor", stFirst, GET(g.Balloon().BackgroundColor()),
          SET(g.Balloon().SetBackgroundColor(TColor(v)))),
    Color("Balloon.TextColor", stFirst, GET(g.Balloon().TextColor()),
          SET(g.Balloon().SetTextColor(TColor(v)))),
    Int("Balloon.Transparency", stFirst, 0, 255, GET(g.Balloon().Transparency()),
        SET(g.Balloon().SetTransparency(int(v)))),
    Color("Bands.PrimaryColor", stFirst, GET(g.Bands().PrimaryColor()),
          SET(g.Bands().SetPrimaryColor(TColor(v)))),
    Color("Bands.SecondaryColor", stFirst, GET(g.Bands().SecondaryColor()),
          SET(g.Bands().SetSecondaryColor(TColor(v)))),
    Bool("Bands.Active", stFirst, GET(g.Bands().Active()), SET(g.Bands().SetActive(v != 0))),
    Color("SortSettings.IndexColor", stFirst, GET(g.SortSettings().IndexColor),
          SET(g.SortSettings().IndexColor = TColor(v))),
    Color("FloatingFooter.Color", stFirst, GET(g.FloatingFooterColors().Color()),
          SET(g.FloatingFooterColors().SetColor(TColor(v)))),
    Int("ControlLook.CheckSize", stFirst, 1, kMaxControlSize, GET(g.ControlLook().CheckSize()),
        SET(g.ControlLook().SetCheckSize(int(v)))),
    Color("ControlLook.Color", stFirst, GET(g.ControlLook().Color()),
          SET(g.ControlLook().SetColor(TColor(v)))),
    Color("ControlLook.CommentColor", stFirst, GET(g.ControlLook().CommentColor()),
          SET(g.ControlLook().SetCommentColor(TColor(v)))),
    Enum("ControlLook.ControlStyle", stFirst, kControlStyles, GET(g.ControlLook().ControlStyle()),
         SET(g.ControlLook().SetControlStyle(TControlStyle(v)))),
    Color("ControlLook.FixedGradientFrom", stFirst, GET(g.ControlLook().FixedGradientFrom()),
          SET(g.ControlLook().SetFixedGradientFrom(TColor(v)))),
    Color("ControlLook.FixedGradientTo", stFirst, GET(g.ControlLook().FixedGradientTo()),
          SET(g.ControlLook().SetFixedGradientTo(TColor(v)))),
    Int("ControlLook.RadioSize", stFirst, 1, kMaxControlSize, GET(g.ControlLook().RadioSize()),
        SET(g.ControlLook().SetRadioSize(int(v)))),
    Bool("ControlLook.FlatButton", stFirst, GET(g.ControlLook().FlatButton()),
         SET(g.ControlLook().SetFlatButton(v != 0))),
    Color("ControlLook.ProgressBorderColor", stFirst, GET(g.ControlLook().ProgressBorderColor()),
          SET(g.ControlLook().SetProgressBorderColor(TColor(v)))),
    Bool("ControlLook.ProgressXP", stFirst, GET(g.ControlLook().ProgressXP()),
         SET(g.ControlLook().SetProgressXP(v != 0))),
    Enum("Look", stLook, kLooks, GET(g.Look()), SET(g.SetLook(TGridLook(v)))),
    Color("SearchFooter.Color", stFooterAndLines, GET(g.SearchFooterColors().Color()),
          SET(g.SearchFooterColors().SetColor(TColor(v)))),
    Color("SearchFooter.ColorTo", stFooterAndLines, GET(g.SearchFooterColors().ColorTo()),
          SET(g.SearchFooterColors().SetColorTo(TColor(v)))),
    Color("Grouping.HeaderColor", stGrouping, GET(g.Grouping().HeaderColor()),
          SET(g.Grouping().SetHeaderColor(TColor(v)))),
    Color("Grouping.HeaderColorTo", stGrouping, GET(g.Grouping().HeaderColorTo()),
          SET(g.Grouping().SetHeaderColorTo(TColor(v)))),
    Color("Grouping.HeaderTextColor", stGrouping, GET(g.Grouping().HeaderTextColor()),
          SET(g.Grouping().SetHeaderTextColor(TColor(v)))),
    Bool("Grouping.HeaderUnderline", stGrouping, GET(g.Grouping().HeaderUnderline()),
         SET(g.Grouping().SetHeaderUnderline(v != 0))),
    Color("Grouping.HeaderLineColor", stGrouping, GET(g.Grouping().HeaderLineColor()),
          SET(g.Grouping().SetHeaderLineColor(TColor(v)))),
    Int("Grouping.HeaderLineWidth", stGrouping, 0, kMaxLineWidth,
        GET(g.Grouping().HeaderLineWidth()), SET(g.Grouping().SetHeaderLineWidth(int(v)))),
    Color("Grouping.SummaryColor", stGrouping, GET(g.Grouping().SummaryColor()),
          SET(g.Grouping().SetSummaryColor(TColor(v)))),
    Color("Grouping.SummaryColorTo", stGrouping, GET(g.Grouping().SummaryColorTo()),
          SET(g.Grouping().SetSummaryColorTo(TColor(v)))),
    Color("Grouping.SummaryTextColor", stGrouping, GET(g.Grouping().SummaryTextColor()),
          SET(g.Grouping().SetSummaryTextColor(TColor(v)))),
    Bool("Grouping.SummaryLine", stGrouping, GET(g.Grouping().SummaryLine()),
         SET(g.Grouping().SetSummaryLine(v != 0))),
    Color("Grouping.SummaryLineColor", stGrouping, GET(g.Grouping().SummaryLineColor()),
          SET(g.Grouping().SetSummaryLineColor(TColor(v)))),
    Int("Grouping.SummaryLineWidth", stGrouping, 0, kMaxLineWidth,
        GET(g.Grouping().SummaryLineWidth()), SET(g.Grouping().SetSummaryLineWidth(int(v)))),
    Color("GridLineColor", stFooterAndLines, GET(g.GridLineColor()),
          SET(g.SetGridLineColor(TColor(v)))),
    Color("GridFixedLineColor", stFooterAndLines, GET(g.GridFixedLineColor()),
          SET(g.SetGridFixedLineColor(TColor(v)))),
    Int("BackGround.Top", stBackground, -kMaxOffset, kMaxOffset, GET(g.BackGround().Top()),
        SET(g.BackGround().SetTop(int(v)))),
    Int("BackGround.Left", stBackground, -kMaxOffset, kMaxOffset, GET(g.BackGround().Left()),
        SET(g.BackGround().SetLeft(int(v)))),
    Enum("BackGround.Display", stBackground, kBackgroundDisplays, GET(g.BackGround().Display()),
         SET(g.BackGround().SetDisplay(TBackgroundDisplay(v)))),
    Enum("BackGround.Cells", stBackground, kBackgroundCells, GET(g.BackGround().Cells()),
         SET(g.BackGround().SetCells(TBackgroundCells(v)))),
    Color("BackGround.Color", stBackground, GET(g.BackGround().Color()),
          SET(g.BackGround().SetColor(TColor(v)))),
    Color("BackGround.ColorTo", stBackground, GET(g.BackGround().ColorTo()),
          SET(g.BackGround().SetColorTo(TColor(v)))),
    Color("VykGradFrom", stCustomGradient, GET(TVisualPropsFile::CustomGradient(g, 0)),
          SET(TVisualPropsFile::SetCustomGradient(g, 0, TColor(v)))),
    Color("VykGradTo", stCustomGradient, GET(TVisualPropsFile::CustomGradient(g, 1)),
          SET(TVisualPropsFile::SetCustomGradient(g, 1, TColor(v)))),
    Color("VykGradMirrorFrom", stCustomGradient, GET(TVisualPropsFile::CustomGradient(g, 2)),
          SET(TVisualPropsFile::SetCustomGradient(g, 2, TColor(v)))),
    Color("VykGradMirrorTo", stCustomGradient, GET(TVisualPropsFile::CustomGradient(g, 3)),
          SET(TVisualPropsFile::SetCustomGradient(g, 3, TColor(v)))),
    Int("SelectionStyle", stSelectionStyle, ssDefault, ssOffice2007, GET(g.SelectionStyle()),
        SET(g.SetSelectionStyle(TGridSelectionStyle(v)))),
};

#undef GET
#undef SET

}  // namespace

// ---------------------------------------------------------------------------
// Values

namespace {

// kStyleNames and kStyles are parallel: index i names the style at index i.
constexpr const char* kStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
constexpr TFontStyle kStyles[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};

// Bold with italic gives "fsBold,fsItalic"; no style gives an empty value.
QString styleText(TFontStyles style)
{
    QStringList names;
    for (int i = 0; i < 4; ++i)
        if (style.Contains(kStyles[i]))
            names << QLatin1StringView(kStyleNames[i]);
    return names.join(u',');
}

// Each style's name found anywhere in the value (letter case counts) sets the style.
TFontStyles parseStyle(const QString& value)
{
    // Matching is by substring, so any separator or bracketing works, unknown words are ignored,
    // and an empty value clears every style.
    TFontStyles style;
    for (int i = 0; i < 4; ++i)
        if (value.contains(QLatin1StringView(kStyleNames[i]), Qt::CaseSensitive))
            style.Include(kStyles[i]);
    return style;
}

[[noreturn]] void raiseValue(const QString& key, const QString& reason)
{
    // The message starts with the key, as in "Color: reason".
    throw EConvertError(QStringLiteral("%1: %2").arg(key, reason));
}

TColor parseColor(const QString& key, const QString& value)
{
    // An empty or blank value means clNone. Conversion errors come back with the key in front.
    const QString v = value.trimmed();
    if (v.isEmpty())
        return clNone;
    try {
        return StringToColor(v);
    } catch (const EConvertError& e) {
        raiseValue(key, e.Message());
    }
}

// The message shows the value as the file gave it, before trimming.
int parseInt(const QString& key, const QString& value, int min, int max)
{
    int n = 0;
    if (!TryStrToInt(value.trimmed(), n))
        raiseValue(key, QStringLiteral("'%1' is not a valid integer value").arg(value));
    if (n < min || n > max)
        raiseValue(key, QStringLiteral("%1 is out of range (%2 to %3)").arg(n).arg(min).arg(max));
    return n;
}

// Only "true", in any letter case and after trimming, gives true; "1", "yes" or anything else
// gives false.
bool parseBool(const QString& value) { return value.trimmed().toUpper() == u"TRUE"; }

// The ordinal of an enumeration's name (letter case ignored); -1 for an unknown name.
int parseEnum(const TEntry& e, const QString& value)
{
    // The name tables hold no empty name, so an empty value such as the one written for glCustom
    // returns -1.
    const QString v = value.trimmed();
    for (int i = 0; i < e.EnumCount; ++i)
        if (v.compare(QLatin1StringView(e.EnumNames[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A value of the file, checked and converted, waiting to be applied.
struct TStaged {
    // Value holds the parsed value of a non-font key; for an enumeration it is the name's index.
    const TEntry* Entry = nullptr;
    int64_t Value = 0;
    // Fonts: the parts the file gives.
    std::optional<TColor> FontColor;
    std::optional<TFontStyles> FontStyle;
    std::optional<int> FontSize;
    std::optional<QString> FontName;
};

// The file's values by lower-case name; the first line of a name counts.
class TValues {
public:
    // A line without '=', or with '=' first, is skipped. The name is trimmed and lower-cased, and
    // the value is everything after the first '=', untrimmed, so "Color = clRed" stores " clRed"
    // under "color". Later lines with the same name are ignored.
    explicit TValues(const QStringList& lines)
    {
        for (const QString& line : lines) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0)
                continue;
            const QString name = line.left(eq).trimmed().toLower();
            if (!name.isEmpty() && !FValues.contains(name))
                FValues.insert(name, line.mid(eq + 1));
        }
    }
    const QString* Find(const QString& name) const
    {
        // The lookup lower-cases too, so key matching ignores letter case.
        const auto it = FValues.constFind(name.toLower());
        return it == FValues.cend() ? nullptr : &*it;
    }

private:
    QHash<QString, QString> FValues;
};

// The font parts of a font key; false when the file gives none of them.
bool stageFont(const TValues& values, const QString& name, TStaged& s)
{
    // The four parts are looked up separately; for example "Font.Size=10" gives only a size for
    // the Font key.
    const QString* color = values.Find(name + QStringLiteral(".Color"));
    const QString* style = values.Find(name + QStringLiteral(".Style"));
    const QString* size = values.Find(name + QStringLiteral(".Size"));
    const QString* face = values.Find(name + QStringLiteral(".Name"));
    if (color)
        s.FontColor = parseColor(name + QStringLiteral(".Color"), *color);
    if (style)
        s.FontStyle = parseStyle(*style);
    if (size) {
        const int points =
            parseInt(name + QStringLiteral(".Size"), *size, -kMaxFontSize, kMaxFontSize);
        // Sizes from -1000 to 1000 pass the range check; 0 is rejected on its own.
        if (points == 0)
            raiseValue(name + QStringLiteral(".Size"), QStringLiteral("0 is not a font size"));
        s.FontSize = points;
    }
    // An empty face name would leave the font to the system's choice: it is kept as it is.
    if (face && !face->trimmed().isEmpty())
        s.FontName = face->trimmed();
    // Returns true when any part is present, even a blank name alone. applyOne then finds nothing
    // to change.
    return color || style || size || face;
}

// One key's value checked and converted; false when the key leaves its setting alone
// (absent, or an enumeration name that is not known).
bool stage(const TValues& values, const TEntry& e, TStaged& s)
{
    // Every staged value points back at its table entry, which applyOne and the stage loops use.
    const QString name = QLatin1StringView(e.Name);
    s.Entry = &e;
    if (e.Kind == kFont)
        return stageFont(values, name, s);
    const QString* v = values.Find(name);
    if (!v)
        return false;
    switch (e.Kind) {
    case kColor: s.Value = parseColor(name, *v); break;
    case kBool: s.Value = parseBool(*v) ? 1 : 0; break;
    case kInt: s.Value = parseInt(name, *v, e.Min, e.Max); break;
    case kEnum:
        // An unknown name is not staged and raises no error, unlike a bad colour or integer, so
        // the setting keeps its current value.
        s.Value = parseEnum(e, *v);
        if (s.Value < 0)
            return false;
        break;
    // Fonts have returned above; this case only keeps the switch complete.
    case kFont: break;
    }
    return true;
}

// A font is changed on a copy and assigned back only when the result differs, so a file that
// repeats the current font leaves it untouched.
void applyOne(TQelStringGrid& grid, const TStaged& s)
{
    if (s.Entry->Kind != kFont) {
        s.Entry->Set(grid, s.Value);
        return;
    }
    TFont& font = s.Entry->FontOf(grid);
    TFont changed(font);
    if (s.FontColor)
        changed.SetColor(*s.FontColor);
    if (s.FontStyle)
        changed.SetStyle(*s.FontStyle);
    // The same size in points keeps the exact height the font has.
    if (s.FontSize && *s.FontSize != changed.Size())
        changed.SetSize(*s.FontSize);
    if (s.FontName)
        changed.SetName(*s.FontName);
    // SameAs compares the edited copy with the live font; only a difference triggers Assign.
    if (!changed.SameAs(font))
        font.Assign(changed);
}

}  // namespace

// ---------------------------------------------------------------------------
// The file

TColor TVisualPropsFile::CustomGradient(const TQelStringGrid& grid, int index)
{
    // Indices 0 to 2 pick the first three colours; any other index gives the mirror end colour.
    switch (index) {
    case 0: return grid.FGradFrom;
    case 1: return grid.FGradTo;
    case 2: return grid.FGradMirrorFrom;
    default: return grid.FGradMirrorTo;
    }
}

void TVisualPropsFile::SetCustomGradient(TQelStringGrid& grid, int index, TColor value)
{
    // Through ControlLook first (it copies into the working colours only what is not
    // clNone), then the working colour itself, whatever the value.
    switch (index) {
    case 0:
        grid.ControlLook().SetFixedGradientFrom(value);
        grid.FGradFrom = value;
        break;
    case 1:
        grid.ControlLook().SetFixedGradientTo(value);
        grid.FGradTo = value;
        break;
    case 2:
        grid.ControlLook().SetFixedGradientMirrorFrom(value);
        grid.FGradMirrorFrom = value;
        break;
    // Any index other than 0 to 2 sets the mirror end colour.
    default:
        grid.ControlLook().SetFixedGradientMirrorTo(value);
        grid.FGradMirrorTo = value;
        break;
    }
}

// Every table entry is written in table order, whatever its stage, and each font key becomes four
// lines. For example, Font gives Font.Color, Font.Style, Font.Size=10 and Font.Name.
QStringList TVisualPropsFile::Lines(TQelStringGrid& grid)
{
    QStringList lines;
    for (const TEntry& e : kEntries) {
        const QString name = QLatin1StringView(e.Name);
        if (e.Kind == kFont) {
            const TFont& f = e.FontOf(grid);
            lines << name + QStringLiteral(".Color=") + ColorToString(f.Color());
            lines << name + QStringLiteral(".Style=") + styleText(f.Style());
            lines << name + QStringLiteral(".Size=") + QString::number(f.Size());
            lines << name + QStringLiteral(".Name=") + f.Name();
            continue;
        }
        const int64_t v = e.Get(grid);
        QString text;
        switch (e.Kind) {
        case kColor: text = ColorToString(TColor(v)); break;
        // Booleans are written in lower case; parseBool accepts any case.
        case kBool: text = v ? QStringLiteral("true") : QStringLiteral("false"); break;
        case kInt: text = QString::number(v); break;
        case kEnum:
            // An ordinal outside the name table, as with glCustom, is written as an empty value.
            if (v >= 0 && v < e.EnumCount)
                text = QLatin1StringView(e.EnumNames[v]);
            break;
        case kFont: break;
        }
        lines << name + u'=' + text;
    }
    return lines;
}

// Runs in two phases: every key is parsed and checked, then the values are applied stage by stage,
// the selection colours are reapplied, and Look is marked custom.
void TVisualPropsFile::Apply(TQelStringGrid& grid, const QStringList& lines)
{
    const TValues values(lines);
    // The custom gradient and the selection style count only when VykGradFrom has a value.
    const QString* gradFrom = values.Find(QStringLiteral("VykGradFrom"));
    // A blank VykGradFrom counts as absent, so the custom gradient and SelectionStyle keys are
    // then skipped even if the file gives them.
    const bool customGradient = gradFrom && !gradFrom->trimmed().isEmpty();
    // Every value is checked before the first one is applied.
    std::vector<TStaged> staged;
    // A parse error is thrown here, before any setter has run, so a file with a bad value leaves
    // the grid unchanged.
    for (const TEntry& e : kEntries) {
        if (!customGradient && (e.Stage == stCustomGradient || e.Stage == stSelectionStyle))
            continue;
        TStaged s;
        if (stage(values, e, s))
            staged.push_back(std::move(s));
    }
    // Stages run in enum order and table order holds within a stage. For example, GridLineColor,
    // listed after the Grouping keys, is applied before them because stFooterAndLines comes before
    // stGrouping.
    for (int st = stFirst; st <= stSelectionStyle; ++st)
        for (const TStaged& s : staged)
            if (s.Entry->Stage == st)
                applyOne(grid, s);
    // The look set above may have replaced the selection colours: the file's win.
    for (const TStaged& s : staged)
        if (s.Entry->Reselect)
            applyOne(grid, s);
    // The colours are the file's now, not any named look's.
    grid.FLook = glCustom;
    // One repaint covers everything applied above.
    grid.Invalidate();
}

// An empty name fails before any write. Stream errors from writing are raised again as
// EFCreateError naming the file.
void TVisualPropsFile::Save(TQelStringGrid& grid, const QString& fileName)
{
    const QStringList lines = Lines(grid);
    try {
        if (fileName.isEmpty())
            throw EFCreateError(QString());
        SaveTextFile(fileName, lines);
    } catch (const EStreamError&) {
        throw EFCreateError(QStringLiteral("Cannot Create ") + fileName);
    }
}

// At most MaxFileSize + 1 bytes are read, so getting that extra byte proves the file is too large
// without reading the rest.
void TVisualPropsFile::Load(TQelStringGrid& grid, const QString& fileName)
{
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file ") + fileName);
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw EReadError(
            QStringLiteral("Cannot read file %1: %2").arg(fileName, file.errorString()));
    if (bytes.size() > MaxFileSize)
        throw EReadError(
            QStringLiteral("%1 is larger than a visual properties file can be (%2 bytes)")
                .arg(fileName)
                .arg(MaxFileSize));
    // The bytes are decoded into lines by ReadTextLines, and Apply then checks every value before
    // it changes the grid.
    Apply(grid, ReadTextLines(bytes).Lines);
}

// ---------------------------------------------------------------------------
// The grid's entry points

void TQelStringGrid::SaveVisualProps(const QString& FileName)
{
    // Saving and loading are both done by TVisualPropsFile, which reads the grid's private
    // gradient fields directly.
    TVisualPropsFile::Save(*this, FileName);
}

void TQelStringGrid::LoadVisualProps(const QString& FileName)
{
    TVisualPropsFile::Load(*this, FileName);
}
