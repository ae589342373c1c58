/*
 * Copies print settings and maps them to and from an initialisation-file section. SaveToIni writes
 * booleans as Y or N, enumerations and colours as integers, fonts as four keys each, and the title
 * lines as one escaped value. LoadFromIni reads the same keys, giving a missing key its default
 * and range-checking enumerations before use. EncodeTitleLines and DecodeTitleLines let a list of
 * lines fit in a single value.
 */
#include "PrintSettings.h"

#include "IniFile.h"

TPrintSettings::TPrintSettings() = default;

void TPrintSettings::Assign(const TPrintSettings& s)
{
    if (&s == this)
        return;
    // A field added to the class must also be added here, since copy construction and assignment
    // are deleted and Assign is the only way to copy.
    Time = s.Time;
    Date = s.Date;
    PageNr = s.PageNr;
    Title = s.Title;
    PageNumSep = s.PageNumSep;
    DateFormat = s.DateFormat;
    TitleText = s.TitleText;
    TitleLines = s.TitleLines;
    Font.Assign(s.Font);
    FixedFont.Assign(s.FixedFont);
    HeaderFont.Assign(s.HeaderFont);
    FooterFont.Assign(s.FooterFont);
    UseDisplayFont = s.UseDisplayFont;
    Borders = s.Borders;
    BorderStyle = s.BorderStyle;
    BorderColor = s.BorderColor;
    Centered = s.Centered;
    RepeatFixedRows = s.RepeatFixedRows;
    RepeatFixedCols = s.RepeatFixedCols;
    HeaderSize = s.HeaderSize;
    FooterSize = s.FooterSize;
    LeftSize = s.LeftSize;
    RightSize = s.RightSize;
    ColumnSpacing = s.ColumnSpacing;
    RowSpacing = s.RowSpacing;
    TitleSpacing = s.TitleSpacing;
    Orientation = s.Orientation;
    UseDefaultOrientation = s.UseDefaultOrientation;
    PagePrefix = s.PagePrefix;
    PageSuffix = s.PageSuffix;
    PageNumberOffset = s.PageNumberOffset;
    MaxPagesOffset = s.MaxPagesOffset;
    FixedWidth = s.FixedWidth;
    UseFixedWidth = s.UseFixedWidth;
    FixedHeight = s.FixedHeight;
    UseFixedHeight = s.UseFixedHeight;
    NoAutoSize = s.NoAutoSize;
    NoAutoSizeRow = s.NoAutoSizeRow;
    FitToPage = s.FitToPage;
    PrintGraphics = s.PrintGraphics;
    JobName = s.JobName;
}

QString TPrintSettings::EncodeTitleLines(const QStringList& lines)
{
    // A backslash of the text is doubled, so that a literal "\n" in a title reads back as
    // the same two characters rather than as a line break.
    QString out;
    // Line feeds and carriage returns inside a line are dropped, so the only line breaks in the
    // result are the encoded ones.
    for (QString line : lines) {
        line.remove(u'\n');
        line.remove(u'\r');
        line.replace(u'\\', QStringLiteral("\\\\"));
        // Every line, the last one included, ends with backslash and n: the lines a\b and c encode
        // as a\\b\nc\n, each backslash being one character; an empty list gives an empty string.
        out += line + QStringLiteral("\\n");
    }
    return out;
}

QStringList TPrintSettings::DecodeTitleLines(const QString& value)
{
    QStringList lines;
    QString cur;
    // any is true while characters follow the last line break. A trailing break therefore closes
    // the last line without adding an empty one: ab\ncd and ab\ncd\n both decode to ab and cd, and
    // an empty value to no lines.
    bool any = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar ch = value[i];
        any = true;
        if (ch == u'\\' && i + 1 < value.size() && value[i + 1] == u'n') {
            lines.append(cur);
            cur.clear();
            any = false;
            ++i;
        } else if (ch == u'\\' && i + 1 < value.size() && value[i + 1] == u'\\') {
            cur += u'\\';
            ++i;
        } else {
            cur += ch;  // a lone backslash (older files) stays as it is
        }
    }
    if (any)
        lines.append(cur);
    return lines;
}

namespace {

// LoadFromIni treats only an exact Y as true.
QString yn(bool v) { return v ? QStringLiteral("Y") : QStringLiteral("N"); }

int styleBits(TFontStyles s)
{
    // Styles are stored as bits: bold 1, italic 2, underline 4, strike-out 8. stylesFromBits
    // reverses this and ignores higher bits, so 5 reads as bold and underline.
    return (s.Contains(fsBold) ? 1 : 0) | (s.Contains(fsItalic) ? 2 : 0) |
           (s.Contains(fsUnderline) ? 4 : 0) | (s.Contains(fsStrikeOut) ? 8 : 0);
}

TFontStyles stylesFromBits(int bits)
{
    TFontStyles s;
    if (bits & 1)
        s.Include(fsBold);
    if (bits & 2)
        s.Include(fsItalic);
    if (bits & 4)
        s.Include(fsUnderline);
    if (bits & 8)
        s.Include(fsStrikeOut);
    return s;
}

void writeFont(TIniFile& ini, const QString& sec, const QString& prefix, const TFont& f)
{
    // Each font takes four keys, the prefix followed by FontName, FontSize, FontStyle and
    // FontColor; the cell font, with an empty prefix, uses FontName, and the header font uses
    // HeaderFontName.
    ini.WriteString(sec, prefix + QStringLiteral("FontName"), f.Name());
    ini.WriteInteger(sec, prefix + QStringLiteral("FontSize"), f.Size());
    ini.WriteInteger(sec, prefix + QStringLiteral("FontStyle"), styleBits(f.Style()));
    ini.WriteInteger(sec, prefix + QStringLiteral("FontColor"), int(f.Color()));
}

void readFont(const TIniFile& ini, const QString& sec, const QString& prefix, TFont& f)
{
    // A font with no keys reads as Arial, size 10, no styles, colour 0.
    f.SetName(ini.ReadString(sec, prefix + QStringLiteral("FontName"), QStringLiteral("Arial")));
    int size = ini.ReadInteger(sec, prefix + QStringLiteral("FontSize"), 10);
    // A point size the pass could not lay out (zero, negative or absurd) reads as the default.
    if (size < 1 || size > 1638)
        size = 10;
    f.SetSize(size);
    f.SetStyle(stylesFromBits(ini.ReadInteger(sec, prefix + QStringLiteral("FontStyle"), 0)));
    f.SetColor(TColor(ini.ReadInteger(sec, prefix + QStringLiteral("FontColor"), 0)));
}

TPrintPosition readPosition(const TIniFile& ini, const QString& sec, const QString& key)
{
    const int v = ini.ReadInteger(sec, key, 0);
    // Values 1 to 6 map onto ppTopLeft to ppBottomCenter. 0, a missing key or any other number
    // give ppNone, so an unknown position turns the item off rather than keeping the current one.
    return v >= 1 && v <= 6 ? TPrintPosition(v) : ppNone;
}

}  // namespace

void TPrintSettings::SaveToIni(TIniFile& ini, const QString& sec) const
{
    // The key names, including the short UseDisplFont and UseDefOrientation, must match those
    // LoadFromIni reads. FixedFont, FixedCellsAlways, PageNumberOffset, MaxPagesOffset and JobName
    // are not written to the section.
    ini.WriteInteger(sec, QStringLiteral("ColumnSpacing"), ColumnSpacing);
    ini.WriteInteger(sec, QStringLiteral("RowSpacing"), RowSpacing);
    ini.WriteInteger(sec, QStringLiteral("TitleSpacing"), TitleSpacing);
    ini.WriteInteger(sec, QStringLiteral("FixedHeight"), FixedHeight);
    ini.WriteInteger(sec, QStringLiteral("FixedWidth"), FixedWidth);
    ini.WriteString(sec, QStringLiteral("Centered"), yn(Centered));
    ini.WriteString(sec, QStringLiteral("NoAutoSize"), yn(NoAutoSize));
    ini.WriteString(sec, QStringLiteral("NoAutoSizeRow"), yn(NoAutoSizeRow));
    ini.WriteString(sec, QStringLiteral("UseFixedHeight"), yn(UseFixedHeight));
    ini.WriteString(sec, QStringLiteral("UseFixedWidth"), yn(UseFixedWidth));
    ini.WriteString(sec, QStringLiteral("RepeatFixedRows"), yn(RepeatFixedRows));
    ini.WriteString(sec, QStringLiteral("RepeatFixedCols"), yn(RepeatFixedCols));
    ini.WriteString(sec, QStringLiteral("UseDisplFont"), yn(UseDisplayFont));
    ini.WriteString(sec, QStringLiteral("UseDefOrientation"), yn(UseDefaultOrientation));
    // Enumerations and colours are written as their integer values.
    ini.WriteInteger(sec, QStringLiteral("Borders"), int(Borders));
    ini.WriteInteger(sec, QStringLiteral("BorderColor"), int(BorderColor));
    ini.WriteInteger(sec, QStringLiteral("BorderStyle"), int(BorderStyle));
    ini.WriteInteger(sec, QStringLiteral("Date"), int(Date));
    ini.WriteInteger(sec, QStringLiteral("PageNr"), int(PageNr));
    ini.WriteInteger(sec, QStringLiteral("Title"), int(Title));
    ini.WriteInteger(sec, QStringLiteral("Time"), int(Time));
    ini.WriteString(sec, QStringLiteral("DateFormat"), DateFormat);
    ini.WriteString(sec, QStringLiteral("TitleText"), TitleText);
    ini.WriteInteger(sec, QStringLiteral("FooterSize"), FooterSize);
    ini.WriteInteger(sec, QStringLiteral("HeaderSize"), HeaderSize);
    ini.WriteInteger(sec, QStringLiteral("LeftSize"), LeftSize);
    ini.WriteInteger(sec, QStringLiteral("RightSize"), RightSize);
    ini.WriteInteger(sec, QStringLiteral("FitToPage"), int(FitToPage));
    writeFont(ini, sec, QString(), Font);
    writeFont(ini, sec, QStringLiteral("Header"), HeaderFont);
    writeFont(ini, sec, QStringLiteral("Footer"), FooterFont);
    ini.WriteString(sec, QStringLiteral("PageNumSep"), PageNumSep);
    ini.WriteString(sec, QStringLiteral("PageSuffix"), PageSuffix);
    ini.WriteString(sec, QStringLiteral("PagePrefix"), PagePrefix);
    ini.WriteInteger(sec, QStringLiteral("Orientation"), int(Orientation));
    // The title lines become one escaped value, so a title of several lines fits one key.
    ini.WriteString(sec, QStringLiteral("TitleLines"), EncodeTitleLines(TitleLines));
    ini.WriteString(sec, QStringLiteral("PrintGraphics"), yn(PrintGraphics));
}

void TPrintSettings::LoadFromIni(const TIniFile& ini, const QString& sec)
{
    // yes is true only for the exact string Y, so y or Yes read as false.
    auto yes = [&](const char* key, const char* def) {
        return ini.ReadString(sec, QString::fromLatin1(key), QString::fromLatin1(def)) == u"Y";
    };
    auto num = [&](const char* key, int def) {
        return ini.ReadInteger(sec, QString::fromLatin1(key), def);
    };
    auto text = [&](const char* key) {
        return ini.ReadString(sec, QString::fromLatin1(key), QString());
    };

    // Missing keys give spacings of 20 units (2 mm) and margins of 100 units (10 mm), although a
    // new TPrintSettings starts with 0 for both.
    ColumnSpacing = num("ColumnSpacing", 20);
    RowSpacing = num("RowSpacing", 20);
    TitleSpacing = num("TitleSpacing", 20);
    FixedHeight = num("FixedHeight", 0);
    FixedWidth = num("FixedWidth", 0);
    Centered = yes("Centered", "Y");
    NoAutoSize = yes("NoAutoSize", "N");
    NoAutoSizeRow = yes("NoAutoSizeRow", "N");
    UseFixedHeight = yes("UseFixedHeight", "N");
    UseFixedWidth = yes("UseFixedWidth", "N");
    RepeatFixedRows = yes("RepeatFixedRows", "N");
    RepeatFixedCols = yes("RepeatFixedCols", "N");
    // A missing UseDisplFont key turns display fonts off, although a new object has them on.
    UseDisplayFont = yes("UseDisplFont", "N");
    UseDefaultOrientation = yes("UseDefOrientation", "N");
    // Borders changes only for 0 to 8, pbNoborder to pbCustom; any other stored value keeps the
    // current setting.
    if (const int v = num("Borders", 0); v >= 0 && v <= 8)
        Borders = TPrintBorders(v);
    BorderColor = TColor(num("BorderColor", 0));
    // BorderStyle likewise keeps its current value when the stored number is outside 0 to 6.
    if (const int v = num("BorderStyle", 0); v >= 0 && v <= 6)
        BorderStyle = TPenStyle(v);
    Date = readPosition(ini, sec, QStringLiteral("Date"));
    PageNr = readPosition(ini, sec, QStringLiteral("PageNr"));
    Title = readPosition(ini, sec, QStringLiteral("Title"));
    Time = readPosition(ini, sec, QStringLiteral("Time"));
    DateFormat = text("DateFormat");
    TitleText = text("TitleText");
    FooterSize = num("FooterSize", 100);
    HeaderSize = num("HeaderSize", 100);
    LeftSize = num("LeftSize", 100);
    RightSize = num("RightSize", 100);
    // FitToPage accepts 0 to 4, fpNever to fpCustom.
    if (const int v = num("FitToPage", 0); v >= 0 && v <= 4)
        FitToPage = TFitToPage(v);
    // Each font always gets a value here, since readFont supplies defaults and replaces an
    // out-of-range size with 10.
    readFont(ini, sec, QString(), Font);
    readFont(ini, sec, QStringLiteral("Header"), HeaderFont);
    readFont(ini, sec, QStringLiteral("Footer"), FooterFont);
    PageNumSep = text("PageNumSep");
    PageSuffix = text("PageSuffix");
    PagePrefix = text("PagePrefix");
    // Only 0 (portrait) and 1 (landscape) change the orientation.
    if (const int v = num("Orientation", 0); v == 0 || v == 1)
        Orientation = TPrinterOrientation(v);
    // A missing TitleLines key decodes from the empty string to no lines.
    TitleLines = DecodeTitleLines(text("TitleLines"));
    PrintGraphics = yes("PrintGraphics", "N");
}
