// TPrintSettings: everything that shapes a printed grid (header and footer items, fonts,
// borders, margins and spacings in 0.1 mm, orientation, fitting), with the defaults of a new
// grid, Assign, and the initialisation-file form (SaveToIni / LoadFromIni).
//
// QtCore and QtGui (fonts) only.
#pragma once

#include "Canvas.h"
#include "Types.h"

#include <QString>
#include <QStringList>

class TIniFile;

// Where a header or footer item goes (ppNone: not printed).
enum TPrintPosition : uint8_t {
    ppNone,
    ppTopLeft,
    ppTopRight,
    ppTopCenter,
    ppBottomLeft,
    ppBottomRight,
    ppBottomCenter
};
inline bool IsTopPosition(TPrintPosition p) { return p >= ppTopLeft && p <= ppTopCenter; }
inline bool IsBottomPosition(TPrintPosition p) { return p >= ppBottomLeft && p <= ppBottomCenter; }

// Which lines are printed.
enum TPrintBorders : uint8_t {
    pbNoborder,
    pbSingle,
    pbDouble,
    pbVertical,
    pbHorizontal,
    pbAround,
    pbAroundVertical,
    pbAroundHorizontal,
    pbCustom
};

// Scaling of the columns to the printable width.
enum TFitToPage : uint8_t { fpNever, fpGrow, fpShrink, fpAlways, fpCustom };

enum TPrinterOrientation : uint8_t { poPortrait, poLandscape };

class TPrintSettings {
public:
    TPrintSettings();
    TPrintSettings(const TPrintSettings&) = delete;
    TPrintSettings& operator=(const TPrintSettings&) = delete;

    // Copies every setting except FixedCellsAlways; fonts and title lines included.
    void Assign(const TPrintSettings& source);

    // The initialisation-file form: the keys in their fixed order (see PrintSettings.cpp).
    // SaveToIni writes every stored setting into the section; LoadFromIni reads them, a
    // missing key giving its file default, an out-of-range enumeration keeping the setting.
    void SaveToIni(TIniFile& ini, const QString& section) const;
    void LoadFromIni(const TIniFile& ini, const QString& section);

    // The title lines as one value: each line followed by the two characters "\n", a
    // backslash in a line doubled; and back.
    static QString EncodeTitleLines(const QStringList& lines);
    static QStringList DecodeTitleLines(const QString& value);

    TPrintPosition Time = ppNone;
    TPrintPosition Date = ppNone;
    TPrintPosition PageNr = ppNone;
    TPrintPosition Title = ppNone;
    QString PageNumSep = QStringLiteral("/");
    QString DateFormat = QStringLiteral("dd/mm/yyyy");
    QString TitleText;
    QStringList TitleLines;
    TFont Font;
    TFont FixedFont;
    TFont HeaderFont;
    TFont FooterFont;
    bool UseDisplayFont = true;
    TPrintBorders Borders = pbSingle;
    TPenStyle BorderStyle = psSolid;
    TColor BorderColor = clBlack;
    bool Centered = true;
    bool RepeatFixedRows = false;
    bool RepeatFixedCols = false;
    bool FixedCellsAlways = false;
    int HeaderSize = 0;
    int FooterSize = 0;
    int LeftSize = 0;
    int RightSize = 0;
    int ColumnSpacing = 0;
    int RowSpacing = 0;
    int TitleSpacing = 0;
    TPrinterOrientation Orientation = poPortrait;
    bool UseDefaultOrientation = false;
    QString PagePrefix;
    QString PageSuffix;
    int PageNumberOffset = 0;
    int MaxPagesOffset = 0;
    int FixedWidth = 0;
    bool UseFixedWidth = false;
    int FixedHeight = 0;
    bool UseFixedHeight = false;
    bool NoAutoSize = false;
    bool NoAutoSizeRow = false;
    TFitToPage FitToPage = fpNever;
    bool PrintGraphics = false;
    QString JobName;
};
