/// @file
/// TPrintSettings: everything that shapes a printed grid (header and footer items, fonts,
/// borders, margins and spacings in 0.1 mm, orientation, fitting), with the defaults of a new
/// grid, Assign, and the initialisation-file form (SaveToIni / LoadFromIni).
///
/// QtCore and QtGui (fonts) only.
#pragma once

#include "Canvas.h"
#include "Types.h"

#include <QString>
#include <QStringList>

class TIniFile;

/// Where a header or footer item goes (ppNone: not printed).
enum TPrintPosition : uint8_t {
    ppNone,
    ppTopLeft,
    ppTopRight,
    ppTopCenter,
    ppBottomLeft,
    ppBottomRight,
    ppBottomCenter
};
/// Whether the position is in the header.
inline bool IsTopPosition(TPrintPosition p) { return p >= ppTopLeft && p <= ppTopCenter; }
/// Whether the position is in the footer.
inline bool IsBottomPosition(TPrintPosition p) { return p >= ppBottomLeft && p <= ppBottomCenter; }

/// Which lines are printed.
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

/// Scaling of the columns to the printable width.
enum TFitToPage : uint8_t { fpNever, fpGrow, fpShrink, fpAlways, fpCustom };

/// Page orientation: upright or on its side.
enum TPrinterOrientation : uint8_t { poPortrait, poLandscape };

/// How a grid is printed: header and footer items, fonts, lines, margins and spacing,
/// page numbers, sizing of columns and rows, and the job's name. Sizes are in units
/// of 0.1 mm.
class TPrintSettings {
public:
    /// The default settings.
    TPrintSettings();
    TPrintSettings(const TPrintSettings&) = delete;
    TPrintSettings& operator=(const TPrintSettings&) = delete;

    /// Copies every setting except FixedCellsAlways; fonts and title lines included.
    void Assign(const TPrintSettings& source);

    /// The initialisation-file form: the keys in their fixed order (see PrintSettings.cpp).
    /// SaveToIni writes every stored setting into the section; LoadFromIni reads them, a
    /// missing key giving its file default, an out-of-range enumeration keeping the setting.
    void SaveToIni(TIniFile& ini, const QString& section) const;
    /// Reads the settings from the section (see SaveToIni()).
    void LoadFromIni(const TIniFile& ini, const QString& section);

    /// The title lines as one value: each line followed by the two characters "\n", a
    /// backslash in a line doubled; and back.
    static QString EncodeTitleLines(const QStringList& lines);
    /// The title lines of a value that EncodeTitleLines() wrote.
    static QStringList DecodeTitleLines(const QString& value);

    /// Where the time of printing goes.
    TPrintPosition Time = ppNone;
    /// Where the date of printing goes.
    TPrintPosition Date = ppNone;
    /// Where the page number goes.
    TPrintPosition PageNr = ppNone;
    /// Where the title goes.
    TPrintPosition Title = ppNone;
    /// The text between the page number and the page total.
    QString PageNumSep = QStringLiteral("/");
    /// The date and time pattern of the printed date (see FormatDateTime()).
    QString DateFormat = QStringLiteral("dd/mm/yyyy");
    /// The title; when empty, TitleLines are the title.
    QString TitleText;
    /// A title of several lines (markup removed), used when TitleText is empty.
    QStringList TitleLines;
    /// The font of cells when UseDisplayFont is off.
    TFont Font;
    /// The font of fixed cells when UseDisplayFont is off.
    TFont FixedFont;
    /// The font of the page header.
    TFont HeaderFont;
    /// The font of the page footer.
    TFont FooterFont;
    /// Print cells in the fonts the grid shows them in.
    bool UseDisplayFont = true;
    /// Which cell lines are printed.
    TPrintBorders Borders = pbSingle;
    /// The pen style of printed cell lines.
    TPenStyle BorderStyle = psSolid;
    /// The colour of printed cell lines.
    TColor BorderColor = clBlack;
    /// Centre the columns on the page (else they start at LeftSize).
    bool Centered = true;
    /// Print the fixed rows at the top of every page.
    bool RepeatFixedRows = false;
    /// Print the fixed columns at the left of every column strip.
    bool RepeatFixedCols = false;
    /// Print the fixed rows and columns also when printing selected rows or columns only.
    bool FixedCellsAlways = false;
    /// Space above the header in units of 0.1 mm.
    int HeaderSize = 0;
    /// Space below the footer in units of 0.1 mm.
    int FooterSize = 0;
    /// Left margin in units of 0.1 mm.
    int LeftSize = 0;
    /// Right margin in units of 0.1 mm.
    int RightSize = 0;
    /// Extra space in every column in units of 0.1 mm.
    int ColumnSpacing = 0;
    /// Extra space in every row in units of 0.1 mm.
    int RowSpacing = 0;
    /// Space between the header and the cells in units of 0.1 mm.
    int TitleSpacing = 0;
    /// The page orientation of a job (see UseDefaultOrientation).
    TPrinterOrientation Orientation = poPortrait;
    /// Leave the printer's orientation as it is instead of Orientation.
    bool UseDefaultOrientation = false;
    /// The text before the page number.
    QString PagePrefix;
    /// The text after the page number.
    QString PageSuffix;
    /// Added to every printed page number.
    int PageNumberOffset = 0;
    /// Added to the printed page total.
    int MaxPagesOffset = 0;
    /// The smallest column width in units when UseFixedWidth is set.
    int FixedWidth = 0;
    /// Give every column at least FixedWidth, without column spacing.
    bool UseFixedWidth = false;
    /// The row height in units when UseFixedHeight is set.
    int FixedHeight = 0;
    /// Print every row FixedHeight high.
    bool UseFixedHeight = false;
    /// Take column widths from the grid instead of measuring the texts.
    bool NoAutoSize = false;
    /// Take row heights from the grid instead of measuring the texts.
    bool NoAutoSizeRow = false;
    /// How the columns are scaled to the printable width.
    TFitToPage FitToPage = fpNever;
    /// Whether cell graphics are printed: kept in the settings file and copied; the page
    /// pass does not read it.
    bool PrintGraphics = false;
    /// The title of the print job.
    QString JobName;
};
