// The visual properties file: its lines, a round trip field by field, the load order,
// the value notations, a hand-written file, and the errors.
#include "GridTestSupport.h"
#include "SysUtils.h"
#include "files/VisualProps.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

QString fixture(const char* name)
{
    // ZELK_TEST_DATA_DIR is a string literal joined to "/visualprops/" at compile time, and the
    // name is appended as Latin-1.
    return QStringLiteral(ZELK_TEST_DATA_DIR "/visualprops/") + QLatin1StringView(name);
}

// The names of the lines, in file order (what stands before "=").
QStringList names(const QStringList& lines)
{
    QStringList out;
    for (const QString& l : lines)
        out << l.section(u'=', 0, 0);
    return out;
}

QString valueOf(const QStringList& lines, const QString& name)
{
    // Takes the first line whose name matches exactly, letter case included, and returns
    // everything after the first '=', so a value that holds '=' stays whole.
    for (const QString& l : lines)
        if (l.section(u'=', 0, 0) == name)
            return l.section(u'=', 1);
    // A missing line records a failure but lets the test go on with an empty value.
    ADD_FAILURE() << "no line " << qPrintable(name);
    return QString();
}

// Every setting the file carries, read from a grid, for field-by-field comparisons.
struct TField {
    const char* Name;
    // Get widens every value to int64_t, so colours, booleans, enumerations and integers all
    // compare with one EXPECT_EQ.
    std::function<int64_t(TQelStringGrid&)> Get;
};

QString fontKey(const TFont& f)
{
    // Joins name, size, colour and style bits with '/', so a font's four file fields compare in
    // one string.
    return QStringLiteral("%1/%2/%3/%4")
        .arg(f.Name())
        .arg(f.Size())
        .arg(f.Color())
        .arg(f.Style().Bits());
}

class VisualPropsTest : public GridTest {
protected:
    // A fresh temporary folder for each test, removed along with the fixture.
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QLatin1StringView(name)); }
    // The ASSERT ends only this helper when the file cannot be opened; the QFile closes as it
    // leaves scope, so the bytes are written by the time the caller reads them.
    void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

}  // namespace

TEST_F(VisualPropsTest, LinesComeInFileOrderWithCrLf)
{
    // The file's lines in order, one name per line. There is no
    // ControlLook.FixedGradientMirrorFrom or ControlLook.FixedGradientMirrorTo line, although
    // allFields compares both after a round trip.
    const QStringList expected = {"Color",
                                  "HintColor",
                                  "SelectionColor",
                                  "SelectionColorTo",
                                  "SelectionMirrorColor",
                                  "SelectionMirrorColorTo",
                                  "SelectionTextColor",
                                  "URLColor",
                                  "URLShow",
                                  "URLShowInText",
                                  "ScrollColor",
                                  "ActiveRowColor",
                                  "ActiveRowShow",
                                  "ActiveCellShow",
                                  "Font.Color",
                                  "Font.Style",
                                  "Font.Size",
                                  "Font.Name",
                                  "ActiveCellColor",
                                  "ActiveCellColorTo",
                                  "ActiveCellFont.Color",
                                  "ActiveCellFont.Style",
                                  "ActiveCellFont.Size",
                                  "ActiveCellFont.Name",
                                  "FixedFont.Color",
                                  "FixedFont.Style",
                                  "FixedFont.Size",
                                  "FixedFont.Name",
                                  "Balloon.BackgroundColor",
                                  "Balloon.TextColor",
                                  "Balloon.Transparency",
                                  "Bands.PrimaryColor",
                                  "Bands.SecondaryColor",
                                  "Bands.Active",
                                  "SortSettings.IndexColor",
                                  "FloatingFooter.Color",
                                  "ControlLook.CheckSize",
                                  "ControlLook.Color",
                                  "ControlLook.CommentColor",
                                  "ControlLook.ControlStyle",
                                  "ControlLook.FixedGradientFrom",
                                  "ControlLook.FixedGradientTo",
                                  "ControlLook.RadioSize",
                                  "ControlLook.FlatButton",
                                  "ControlLook.ProgressBorderColor",
                                  "ControlLook.ProgressXP",
                                  "Look",
                                  "SearchFooter.Color",
                                  "SearchFooter.ColorTo",
                                  "Grouping.HeaderColor",
                                  "Grouping.HeaderColorTo",
                                  "Grouping.HeaderTextColor",
                                  "Grouping.HeaderUnderline",
                                  "Grouping.HeaderLineColor",
                                  "Grouping.HeaderLineWidth",
                                  "Grouping.SummaryColor",
                                  "Grouping.SummaryColorTo",
                                  "Grouping.SummaryTextColor",
                                  "Grouping.SummaryLine",
                                  "Grouping.SummaryLineColor",
                                  "Grouping.SummaryLineWidth",
                                  "GridLineColor",
                                  "GridFixedLineColor",
                                  "BackGround.Top",
                                  "BackGround.Left",
                                  "BackGround.Display",
                                  "BackGround.Cells",
                                  "BackGround.Color",
                                  "BackGround.ColorTo",
                                  "VykGradFrom",
                                  "VykGradTo",
                                  "VykGradMirrorFrom",
                                  "VykGradMirrorTo",
                                  "SelectionStyle"};
    const QString file = path("scheme.txt");
    grid->SaveVisualProps(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file starts with its first name and has no UTF-8 byte-order mark.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Counting both CR LF and LF shows that every line ends in CR LF, the last one too, and that
    // no bare LF occurs.
    EXPECT_EQ(bytes.count("\r\n"), expected.size()) << "one CR LF per line";
    EXPECT_EQ(bytes.count('\n'), expected.size());
    // The names are also checked on Lines, the list the other tests read without going through a
    // file.
    EXPECT_EQ(names(TVisualPropsFile::Lines(*grid)), expected);
}

TEST_F(VisualPropsTest, ValueNotations)
{
    // Each setter picks a notation checked below: a set of styles, a named colour, a colour with
    // no name, clNone, booleans, integers and enumerations.
    grid->Font().SetStyle(TFontStyles{fsBold, fsItalic});
    grid->Font().SetSize(10);
    grid->Font().SetName(QStringLiteral("DejaVu Sans"));
    grid->SetColor(clWindow);
    grid->SetSelectionColor(RGBColor(1, 2, 3));
    grid->SetSelectionColorTo(clNone);
    grid->SetURLShow(true);
    grid->Grouping().SetHeaderLineWidth(3);
    grid->ControlLook().SetControlStyle(csBorland);
    grid->BackGround().SetDisplay(bdGradientVert);
    grid->SetLook(glWin7);
    grid->FixedFont().SetStyle(TFontStyles{});
    grid->ActiveCellFont().SetStyle(TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut});
    const QStringList lines = TVisualPropsFile::Lines(*grid);
    // Expected notations: styles as names joined by commas with no brackets; colours by name when
    // they have one, otherwise $ and eight hex digits in 0x00BBGGRR order, so RGBColor(1, 2, 3) is
    // $00030201; booleans in lower case; integers in decimal; enumerations by name except
    // SelectionStyle, which is a number; an empty style set as an empty value.
    const struct {
        const char* Name;
        const char* Value;
    } cases[] = {
        {"Font.Style", "fsBold,fsItalic"},
        {"Font.Size", "10"},
        {"Font.Name", "DejaVu Sans"},
        {"Color", "clWindow"},
        {"SelectionColor", "$00030201"},
        {"SelectionColorTo", "clNone"},
        {"URLShow", "true"},
        {"URLShowInText", "false"},
        {"Grouping.HeaderLineWidth", "3"},
        {"ControlLook.ControlStyle", "csBorland"},
        {"BackGround.Display", "bdGradientVert"},
        {"Look", "glWin7"},
        {"SelectionStyle", "2"},
        {"FixedFont.Style", ""},
        {"ActiveCellFont.Style", "fsBold,fsItalic,fsUnderline,fsStrikeOut"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valueOf(lines, QLatin1StringView(c.Name)), QLatin1StringView(c.Value)) << c.Name;
    // A custom look has no name: an empty value.
    TVisualPropsFile::Apply(*grid, {});
    EXPECT_EQ(grid->Look(), glCustom);
    EXPECT_EQ(valueOf(TVisualPropsFile::Lines(*grid), QStringLiteral("Look")), QString());
}

// A value other than the default for every setting the file carries.
static void setEveryField(TQelStringGrid& a)
{
    // The look is set first: a look sets colours of its own, as LoadOrder shows for glXP's
    // gradient, so the values set after it are the ones that stay.
    a.SetLook(glOffice2007);
    a.SetColor(RGBColor(250, 250, 240));
    a.SetHintColor(clCream);
    a.SetSelectionColor(RGBColor(10, 20, 30));
    a.SetSelectionColorTo(RGBColor(11, 21, 31));
    a.SetSelectionMirrorColor(RGBColor(12, 22, 32));
    a.SetSelectionMirrorColorTo(RGBColor(13, 23, 33));
    a.SetSelectionTextColor(clYellow);
    a.SetURLColor(clPurple);
    a.SetURLShow(true);
    a.SetURLShowInText(true);
    a.SetScrollColor(clTeal);
    a.SetActiveRowColor(RGBColor(1, 1, 1));
    a.SetActiveRowShow(true);
    a.SetActiveCellShow(true);
    a.Font().SetName(QStringLiteral("DejaVu Serif"));
    a.Font().SetSize(13);
    a.Font().SetColor(clNavy);
    a.Font().SetStyle(TFontStyles{fsUnderline});
    a.SetActiveCellColor(RGBColor(2, 2, 2));
    a.SetActiveCellColorTo(RGBColor(3, 3, 3));
    a.ActiveCellFont().SetStyle(TFontStyles{fsItalic, fsStrikeOut});
    a.ActiveCellFont().SetColor(clMaroon);
    a.FixedFont().SetSize(7);
    a.FixedFont().SetName(QStringLiteral("DejaVu Sans Mono"));
    a.Balloon().SetBackgroundColor(clAqua);
    a.Balloon().SetTextColor(clLime);
    a.Balloon().SetTransparency(77);
    a.Bands().SetPrimaryColor(RGBColor(4, 4, 4));
    a.Bands().SetSecondaryColor(RGBColor(5, 5, 5));
    a.Bands().SetActive(true);
    // IndexColor is a plain field and is assigned directly.
    a.SortSettings().IndexColor = RGBColor(6, 6, 6);
    a.FloatingFooterColors().SetColor(RGBColor(7, 7, 7));
    a.ControlLook().SetCheckSize(21);
    a.ControlLook().SetColor(RGBColor(8, 8, 8));
    a.ControlLook().SetCommentColor(RGBColor(9, 9, 9));
    a.ControlLook().SetControlStyle(csGlyph);
    a.ControlLook().SetFixedGradientFrom(RGBColor(100, 0, 0));
    a.ControlLook().SetFixedGradientTo(RGBColor(0, 100, 0));
    a.ControlLook().SetFixedGradientMirrorFrom(RGBColor(0, 0, 100));
    a.ControlLook().SetFixedGradientMirrorTo(clSystemColor | 25);  // no name: a number
    a.ControlLook().SetRadioSize(17);
    a.ControlLook().SetFlatButton(true);
    a.ControlLook().SetProgressBorderColor(RGBColor(14, 14, 14));
    a.ControlLook().SetProgressXP(true);
    a.SearchFooterColors().SetColor(RGBColor(15, 15, 15));
    a.SearchFooterColors().SetColorTo(RGBColor(16, 16, 16));
    a.Grouping().SetHeaderColor(RGBColor(17, 17, 17));
    a.Grouping().SetHeaderColorTo(RGBColor(18, 18, 18));
    a.Grouping().SetHeaderTextColor(RGBColor(19, 19, 19));
    a.Grouping().SetHeaderUnderline(true);
    a.Grouping().SetHeaderLineColor(RGBColor(20, 20, 20));
    a.Grouping().SetHeaderLineWidth(4);
    a.Grouping().SetSummaryColor(RGBColor(21, 21, 21));
    a.Grouping().SetSummaryColorTo(RGBColor(22, 22, 22));
    a.Grouping().SetSummaryTextColor(RGBColor(23, 23, 23));
    a.Grouping().SetSummaryLine(true);
    a.Grouping().SetSummaryLineColor(RGBColor(24, 24, 24));
    a.Grouping().SetSummaryLineWidth(5);
    a.SetGridLineColor(RGBColor(25, 25, 25));
    a.SetGridFixedLineColor(RGBColor(26, 26, 26));
    a.BackGround().SetTop(-12);
    a.BackGround().SetLeft(34);
    a.BackGround().SetDisplay(bdFixed);
    a.BackGround().SetCells(bcAll);
    a.BackGround().SetColor(RGBColor(27, 27, 27));
    a.BackGround().SetColorTo(RGBColor(28, 28, 28));
    // SelectionStyle is read back only when the file has a custom gradient (see LoadOrder), and
    // the round trip still expects it back.
    a.SetSelectionStyle(ssVista);
}

// Every setting the file carries, read from a grid.
static std::vector<TField> allFields()
{
    using G = TQelStringGrid;
    // One getter per compared value; the four VykGrad entries read the custom gradient by index 0
    // to 3, in the order From, To, MirrorFrom and MirrorTo that their names give.
    return {
        {"Color", [](G& g) { return g.Color(); }},
        {"HintColor", [](G& g) { return g.HintColor(); }},
        {"SelectionColor", [](G& g) { return g.SelectionColor(); }},
        {"SelectionColorTo", [](G& g) { return g.SelectionColorTo(); }},
        {"SelectionMirrorColor", [](G& g) { return g.SelectionMirrorColor(); }},
        {"SelectionMirrorColorTo", [](G& g) { return g.SelectionMirrorColorTo(); }},
        {"SelectionTextColor", [](G& g) { return g.SelectionTextColor(); }},
        {"URLColor", [](G& g) { return g.URLColor(); }},
        {"URLShow", [](G& g) { return g.URLShow(); }},
        {"URLShowInText", [](G& g) { return g.URLShowInText(); }},
        {"ScrollColor", [](G& g) { return g.ScrollColor(); }},
        {"ActiveRowColor", [](G& g) { return g.ActiveRowColor(); }},
        {"ActiveRowShow", [](G& g) { return g.ActiveRowShow(); }},
        {"ActiveCellShow", [](G& g) { return g.ActiveCellShow(); }},
        {"ActiveCellColor", [](G& g) { return g.ActiveCellColor(); }},
        {"ActiveCellColorTo", [](G& g) { return g.ActiveCellColorTo(); }},
        {"Balloon.BackgroundColor", [](G& g) { return g.Balloon().BackgroundColor(); }},
        {"Balloon.TextColor", [](G& g) { return g.Balloon().TextColor(); }},
        {"Balloon.Transparency", [](G& g) { return g.Balloon().Transparency(); }},
        {"Bands.PrimaryColor", [](G& g) { return g.Bands().PrimaryColor(); }},
        {"Bands.SecondaryColor", [](G& g) { return g.Bands().SecondaryColor(); }},
        {"Bands.Active", [](G& g) { return g.Bands().Active(); }},
        {"SortSettings.IndexColor", [](G& g) { return g.SortSettings().IndexColor; }},
        {"FloatingFooter.Color", [](G& g) { return g.FloatingFooterColors().Color(); }},
        {"ControlLook.CheckSize", [](G& g) { return g.ControlLook().CheckSize(); }},
        {"ControlLook.Color", [](G& g) { return g.ControlLook().Color(); }},
        {"ControlLook.CommentColor", [](G& g) { return g.ControlLook().CommentColor(); }},
        {"ControlLook.ControlStyle", [](G& g) { return g.ControlLook().ControlStyle(); }},
        {"ControlLook.FixedGradientFrom", [](G& g) { return g.ControlLook().FixedGradientFrom(); }},
        {"ControlLook.FixedGradientTo", [](G& g) { return g.ControlLook().FixedGradientTo(); }},
        {"ControlLook.FixedGradientMirrorFrom",
         [](G& g) { return g.ControlLook().FixedGradientMirrorFrom(); }},
        {"ControlLook.FixedGradientMirrorTo",
         [](G& g) { return g.ControlLook().FixedGradientMirrorTo(); }},
        {"ControlLook.RadioSize", [](G& g) { return g.ControlLook().RadioSize(); }},
        {"ControlLook.FlatButton", [](G& g) { return g.ControlLook().FlatButton(); }},
        {"ControlLook.ProgressBorderColor",
         [](G& g) { return g.ControlLook().ProgressBorderColor(); }},
        {"ControlLook.ProgressXP", [](G& g) { return g.ControlLook().ProgressXP(); }},
        {"SearchFooter.Color", [](G& g) { return g.SearchFooterColors().Color(); }},
        {"SearchFooter.ColorTo", [](G& g) { return g.SearchFooterColors().ColorTo(); }},
        {"Grouping.HeaderColor", [](G& g) { return g.Grouping().HeaderColor(); }},
        {"Grouping.HeaderColorTo", [](G& g) { return g.Grouping().HeaderColorTo(); }},
        {"Grouping.HeaderTextColor", [](G& g) { return g.Grouping().HeaderTextColor(); }},
        {"Grouping.HeaderUnderline", [](G& g) { return g.Grouping().HeaderUnderline(); }},
        {"Grouping.HeaderLineColor", [](G& g) { return g.Grouping().HeaderLineColor(); }},
        {"Grouping.HeaderLineWidth", [](G& g) { return g.Grouping().HeaderLineWidth(); }},
        {"Grouping.SummaryColor", [](G& g) { return g.Grouping().SummaryColor(); }},
        {"Grouping.SummaryColorTo", [](G& g) { return g.Grouping().SummaryColorTo(); }},
        {"Grouping.SummaryTextColor", [](G& g) { return g.Grouping().SummaryTextColor(); }},
        {"Grouping.SummaryLine", [](G& g) { return g.Grouping().SummaryLine(); }},
        {"Grouping.SummaryLineColor", [](G& g) { return g.Grouping().SummaryLineColor(); }},
        {"Grouping.SummaryLineWidth", [](G& g) { return g.Grouping().SummaryLineWidth(); }},
        {"GridLineColor", [](G& g) { return g.GridLineColor(); }},
        {"GridFixedLineColor", [](G& g) { return g.GridFixedLineColor(); }},
        {"BackGround.Top", [](G& g) { return g.BackGround().Top(); }},
        {"BackGround.Left", [](G& g) { return g.BackGround().Left(); }},
        {"BackGround.Display", [](G& g) { return g.BackGround().Display(); }},
        {"BackGround.Cells", [](G& g) { return g.BackGround().Cells(); }},
        {"BackGround.Color", [](G& g) { return g.BackGround().Color(); }},
        {"BackGround.ColorTo", [](G& g) { return g.BackGround().ColorTo(); }},
        {"VykGradFrom", [](G& g) { return TVisualPropsFile::CustomGradient(g, 0); }},
        {"VykGradTo", [](G& g) { return TVisualPropsFile::CustomGradient(g, 1); }},
        {"VykGradMirrorFrom", [](G& g) { return TVisualPropsFile::CustomGradient(g, 2); }},
        {"VykGradMirrorTo", [](G& g) { return TVisualPropsFile::CustomGradient(g, 3); }},
        {"SelectionStyle", [](G& g) { return g.SelectionStyle(); }},
    };
}

TEST_F(VisualPropsTest, RoundTripFieldByField)
{
    // a is the fixture's grid; b starts from its defaults and gets only what the file carries.
    TQelStringGrid& a = *grid;
    setEveryField(a);
    const QString file = path("roundtrip.txt");
    a.SaveVisualProps(file);
    TQelStringGrid b;
    b.LoadVisualProps(file);

    // Every field must compare equal after the load, and each failure names its field.
    for (const TField& f : allFields())
        EXPECT_EQ(f.Get(b), f.Get(a)) << f.Name;
    EXPECT_EQ(fontKey(b.Font()), fontKey(a.Font()));
    EXPECT_EQ(fontKey(b.ActiveCellFont()), fontKey(a.ActiveCellFont()));
    EXPECT_EQ(fontKey(b.FixedFont()), fontKey(a.FixedFont()));
    // Loading leaves the look custom, even though the file named glOffice2007.
    EXPECT_EQ(b.Look(), glCustom);
    // Saved again, the file is the same but for the look's name.
    QStringList again = TVisualPropsFile::Lines(b), first = TVisualPropsFile::Lines(a);
    // replaceInStrings turns a's "Look=glOffice2007" into "Look=", the empty value b writes for
    // its custom look, so the two lists must then match line for line.
    first.replaceInStrings(QStringLiteral("Look=glOffice2007"), QStringLiteral("Look="));
    EXPECT_EQ(again, first);
}

// The file's own values win over a look it names, and the look is custom at the end.
TEST_F(VisualPropsTest, LoadOrder)
{
    // Each case holds a name for the trace, the lines in file order, and the checks to run on the
    // grid afterwards.
    struct Case {
        const char* Name;
        QStringList Lines;
        std::function<void(TQelStringGrid&)> Check;
    } cases[] = {
        {"a look's colours give way to the file's selection colours",
         {"SelectionColor=$00112233", "SelectionTextColor=clRed", "Look=glXP",
          "ControlLook.FixedGradientFrom=clLime"},
         [](TQelStringGrid& g) {
             // The file's selection colours win, even though Look=glXP comes after them in the
             // lines.
             EXPECT_EQ(g.SelectionColor(), TColor(0x00112233));
             EXPECT_EQ(g.SelectionTextColor(), clRed);
             // glXP set its fixed gradient over the file's earlier ControlLook value.
             EXPECT_EQ(TVisualPropsFile::CustomGradient(g, 0), RGBColor(255, 255, 255));
             EXPECT_EQ(g.Look(), glCustom);
         }},
        {"without custom gradient lines SelectionStyle stays as the look set it",
         {"Look=glVista", "SelectionStyle=0"},
         [](TQelStringGrid& g) { EXPECT_EQ(g.SelectionStyle(), ssVista); }},
        {"an empty VykGradFrom counts as no custom gradient",
         {"Look=glWin7", "VykGradFrom=", "VykGradTo=clRed", "SelectionStyle=0"},
         [](TQelStringGrid& g) {
             // An empty VykGradFrom counts as no custom gradient, so SelectionStyle=0 is ignored
             // and glWin7's ssWin7 stays.
             EXPECT_EQ(g.SelectionStyle(), ssWin7);
             // Without a From value, VykGradTo=clRed is not taken either.
             EXPECT_NE(TVisualPropsFile::CustomGradient(g, 1), clRed);
         }},
        {"the custom gradient follows the look and sets ControlLook too",
         {"VykGradFrom=clRed", "VykGradTo=clNone", "VykGradMirrorFrom=clBlue",
          "VykGradMirrorTo=$00010203", "Look=glOffice2007", "SelectionStyle=1"},
         [](TQelStringGrid& g) {
             // All four gradient values come from the file, even though Look comes after them.
             EXPECT_EQ(TVisualPropsFile::CustomGradient(g, 0), clRed);
             EXPECT_EQ(TVisualPropsFile::CustomGradient(g, 1), clNone);
             EXPECT_EQ(TVisualPropsFile::CustomGradient(g, 2), clBlue);
             EXPECT_EQ(TVisualPropsFile::CustomGradient(g, 3), TColor(0x00010203));
             // The custom gradient is copied into ControlLook's fixed gradient: From into
             // FixedGradientFrom and MirrorTo into FixedGradientMirrorTo.
             EXPECT_EQ(g.ControlLook().FixedGradientFrom(), clRed);
             EXPECT_EQ(g.ControlLook().FixedGradientMirrorTo(), TColor(0x00010203));
             // With a custom gradient present, SelectionStyle counts, and 1 gives ssVista.
             EXPECT_EQ(g.SelectionStyle(), ssVista);
         }},
        {"Bands.Active=True in any case is true",
         {"bands.active=tRuE"},
         [](TQelStringGrid& g) { EXPECT_TRUE(g.Bands().Active()); }},
        {"Bands.Active=1 is false",
         {"Bands.Active=1"},
         [](TQelStringGrid& g) { EXPECT_FALSE(g.Bands().Active()); }},
        {"an empty colour is clNone",
         {"HintColor="},
         [](TQelStringGrid& g) { EXPECT_EQ(g.HintColor(), clNone); }},
        {"an unknown enumeration name leaves the setting alone",
         {"BackGround.Cells=bcEverything", "ControlLook.ControlStyle=CSFLAT"},
         [](TQelStringGrid& g) {
             // Unknown names are skipped without an error, and enumeration names match only in
             // their exact case, so CSFLAT is unknown and csFlat stays.
             EXPECT_EQ(g.BackGround().Cells(), bcNormal);
             EXPECT_EQ(g.ControlLook().ControlStyle(), csFlat);
         }},
        {"a style name counts wherever it stands, in its own letter case",
         {"Font.Style=[fsItalic] fsbold fsStrikeOut"},
         [](TQelStringGrid& g) {
             // Style names are found anywhere in the value, whatever brackets and spaces surround
             // them, but "fsbold" in the wrong case is not fsBold.
             EXPECT_EQ(g.Font().Style(), (TFontStyles{fsItalic, fsStrikeOut}));
         }},
        {"the first of two lines of a name counts",
         {"URLColor=clRed", "urlcolor=clBlue"},
         [](TQelStringGrid& g) { EXPECT_EQ(g.URLColor(), clRed); }},
    };
    // Along with the cases above: names match in any letter case, a boolean is true only for the
    // word true in any case, an empty colour is clNone, and of two lines with one name the first
    // is taken. Each case runs on a fresh grid.
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case's name to every failure inside the loop body.
        SCOPED_TRACE(c.Name);
        TQelStringGrid g;
        // A look other than the file's, so that the file's look applies its colours.
        g.SetLook(glStandard);
        // The style starts at ssDefault, so any other style found afterwards came from the lines
        // or from the look.
        g.SetSelectionStyle(ssDefault);
        TVisualPropsFile::Apply(g, c.Lines);
        c.Check(g);
    }
}

// A hand-written file: names in mixed case, unknown names and lines, and a bad colour.
// The bad colour stops the load before anything changed; without it the rest applies.
TEST_F(VisualPropsTest, HandWrittenFile)
{
    // A snapshot of every line before the load, to show afterwards that the failed load changed
    // nothing.
    const QString before = TVisualPropsFile::Lines(*grid).join(u'\n');
    try {
        // The error names the line and quotes its value in the form "<name>: '<value>' is not a
        // valid colour value".
        grid->LoadVisualProps(fixture("handwritten.txt"));
        FAIL() << "the bad colour was taken";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Bands.SecondaryColor: 'clPaleMauve' is not a valid "
                                              "colour value"));
    }
    // The bad colour is found before any setting changes, so every line is checked before any is
    // applied.
    EXPECT_EQ(TVisualPropsFile::Lines(*grid).join(u'\n'), before) << "nothing was applied";

    QFile f(fixture("handwritten.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The fixture is read as UTF-8 and split on CR LF; dropping the line with the bad colour
    // leaves the rest to apply.
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    lines.removeIf([](const QString& l) { return l.contains(u"clPaleMauve"); });
    TVisualPropsFile::Apply(*grid, lines);
    // Mixed-case names and unknown lines in the fixture do not stop the known lines from applying.
    EXPECT_EQ(grid->Color(), clCream);
    EXPECT_EQ(grid->SelectionColor(), RGBColor(0x33, 0x66, 0x99));
    EXPECT_EQ(grid->SelectionTextColor(), clWhite);
    EXPECT_TRUE(grid->Bands().Active());
    EXPECT_EQ(grid->Bands().PrimaryColor(), clMoneyGreen);
    EXPECT_EQ(grid->Font().Name(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(grid->Font().Size(), 11);
    EXPECT_EQ(grid->Font().Style(), (TFontStyles{fsBold}));
    EXPECT_EQ(grid->Grouping().HeaderLineWidth(), 2);
    EXPECT_EQ(grid->BackGround().Display(), bdGradientHorz);
    EXPECT_EQ(grid->GridLineColor(), clSilver);
    // SelectionStyle counts only with a custom gradient: glSoft's plain selection stays.
    EXPECT_EQ(grid->SelectionStyle(), ssDefault);
    // Even a file that names a look leaves the grid with a custom look.
    EXPECT_EQ(grid->Look(), glCustom);
}

TEST_F(VisualPropsTest, MalformedValuesChangeNothing)
{
    // Each bad line with the message it must raise: a value that is not a number is quoted, while
    // a number out of range is not quoted and comes with the range; a font size of 0 has a message
    // of its own; a '#' colour and a misspelt name are not colours.
    const struct {
        const char* Line;
        const char* Message;
    } cases[] = {
        {"Balloon.Transparency=", "Balloon.Transparency: '' is not a valid integer value"},
        {"Balloon.Transparency=12px", "Balloon.Transparency: '12px' is not a valid integer value"},
        {"Balloon.Transparency=256", "Balloon.Transparency: 256 is out of range (0 to 255)"},
        {"Grouping.HeaderLineWidth=-1", "Grouping.HeaderLineWidth: -1 is out of range (0 to 100)"},
        {"SelectionStyle=9", "SelectionStyle: 9 is out of range (0 to 3)"},
        {"Font.Size=0", "Font.Size: 0 is not a font size"},
        {"FixedFont.Size=99999", "FixedFont.Size: 99999 is out of range (-1000 to 1000)"},
        {"GridLineColor=#FF0000", "GridLineColor: '#FF0000' is not a valid colour value"},
        {"Font.Color=clRedd", "Font.Color: 'clRedd' is not a valid colour value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        // A fresh grid for each case, with its lines saved before Apply so they can be compared
        // afterwards.
        TQelStringGrid g;
        const QString before = TVisualPropsFile::Lines(g).join(u'\n');
        // The good lines around the bad one must not be applied either (VykGradFrom makes
        // SelectionStyle count).
        const QStringList lines = {"Color=clRed", QString::fromLatin1(c.Line), "Look=glVista",
                                   "URLColor=clLime", "VykGradFrom=clWhite"};
        try {
            // Apply must throw EConvertError; reaching the next line means the bad value was
            // accepted.
            TVisualPropsFile::Apply(g, lines);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QLatin1StringView(c.Message));
        }
        // Nothing changed, and the look was not made custom, which also happens only when the
        // whole file is accepted.
        EXPECT_EQ(TVisualPropsFile::Lines(g).join(u'\n'), before);
        EXPECT_NE(g.Look(), glCustom);
    }
}

TEST_F(VisualPropsTest, FilesThatCannotBeReadOrWritten)
{
    const QString missing = path("missing.txt");
    try {
        // A missing file throws EFOpenError, whose message is "Cannot open file " followed by the
        // path.
        grid->LoadVisualProps(missing);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file ") + missing);
    }
    // A folder cannot be opened as the file either.
    EXPECT_THROW(grid->LoadVisualProps(dir.path()), EFOpenError);  // a folder
    const QString nowhere = path("no/such/folder/scheme.txt");
    try {
        // A folder that does not exist is not created: the save throws EFCreateError with "Cannot
        // Create ", capital C, followed by the path.
        grid->SaveVisualProps(nowhere);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot Create ") + nowhere);
    }
    // An empty name fails the same way.
    EXPECT_THROW(grid->SaveVisualProps(QString()), EFCreateError);
    // A large file is refused before it is read whole.
    const QString big = path("big.txt");
    // One byte over MaxFileSize is enough for the file to be refused with EReadError.
    write(big, QByteArray(TVisualPropsFile::MaxFileSize + 1, 'x'));
    EXPECT_THROW(grid->LoadVisualProps(big), EReadError);
    // An existing file is replaced as a whole.
    const QString file = path("scheme.txt");
    // A file of 5000 'y' bytes is there before the save, and afterwards the file begins with its
    // first line, Color=.
    write(file, QByteArray(5000, 'y'));
    grid->SaveVisualProps(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("Color="));
}

// A file from a newer version: names this one does not know, lines of other shapes, a
// UTF-16 encoding with a byte-order mark.
TEST_F(VisualPropsTest, NewerFileLoads)
{
    // Lines of other shapes: a ';' comment, a section header in brackets, unknown names and a
    // blank line; Color and URLColor are the only names here that the file's list holds.
    const QString text = QStringLiteral(
        "; written by a newer version\r\n"
        "[Scheme]\r\n"
        "Color=clBlack\r\n"
        "HoverRowColor=clRed\r\n"
        "Decorations.ArrowColor=$00FF00FF\r\n"
        "Font.Weight=600\r\n"
        "\r\n"
        "URLColor=clGreen\r\n");
    const QString file = path("newer.txt");
    // FF FE is the little-endian UTF-16 byte-order mark, and the text's UTF-16 code units follow
    // as raw bytes, two per unit.
    QByteArray bytes("\xFF\xFE");
    bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    write(file, bytes);
    // HoverRowColor is not among the file's names, so the newer file's HoverRowColor line must
    // leave it as it was.
    const TColor hover = grid->HoverRowColor();
    grid->LoadVisualProps(file);
    EXPECT_EQ(grid->Color(), clBlack);
    EXPECT_EQ(grid->URLColor(), clGreen);
    EXPECT_EQ(grid->HoverRowColor(), hover);
    // Loading makes the look custom here too, though the file names no look.
    EXPECT_EQ(grid->Look(), glCustom);
}
