/// @file
/// The visual properties file: a grid's colours, fonts and look settings as a small text
/// file that moves a colour scheme between runs and grids.
///
/// Format: one "Name=Value" line per setting, lines ending in CR LF, UTF-8 without a
/// byte-order mark (read with the project's text detection, TextFile.h). Values:
///   colour       a colour constant's name ("clWindow") or "$" and eight hexadecimal
///                digits; read: empty is clNone, else a name (any case) or an integer
///                (decimal, "$" or "0x" hexadecimal)
///   Boolean      "true" / "false"; read: true exactly when the value is "true" in any case
///   integer      decimal, within the range the key allows
///   font         four lines Name.Color, Name.Style ("fsBold,fsItalic,fsUnderline,
///                fsStrikeOut" as present; read: each of these words found in the value),
///                Name.Size (points), Name.Name (the face)
///   enumeration  the value's name; read without regard to case, an unknown name leaves
///                the setting as it is
/// The keys and their order are those of the table in VisualProps.cpp (Color, HintColor,
/// the selection colours, ..., SelectionStyle). Reading looks names up without regard to
/// case and order; unknown names, lines without "=" and a name given twice after its
/// first time are ignored; a key that is absent leaves its setting as it is.
///
/// Loading validates every value before it changes anything: a malformed value raises
/// EConvertError "<Key>: <reason>" and the grid stays as it was. Then the values are
/// applied in this order: the keys up to ControlLook.ProgressXP; Look (through SetLook,
/// which applies that look's colours); the search footer colours and the grid line
/// colours; the grouping keys; the background keys; when VykGradFrom has a value, the
/// four custom gradient colours (also as the ControlLook fixed gradient colours) and
/// SelectionStyle; the five selection colours once more; finally Look becomes glCustom
/// without applying any look.
#pragma once

#include "Types.h"

#include <QString>
#include <QStringList>

class TQelStringGrid;

/// Writing and reading the visual properties (see the file comment); the grid's
/// SaveVisualProps and LoadVisualProps call it.
class TVisualPropsFile {
public:
    /// The lines of the file for `grid`, in file order.
    static QStringList Lines(TQelStringGrid& grid);
    /// Applies the lines of a file to `grid` (see the file comment). Raises EConvertError
    /// for a malformed value, before anything changed.
    static void Apply(TQelStringGrid& grid, const QStringList& lines);
    /// Writes Lines(grid) to `fileName`, replacing it as a whole. Raises EFCreateError
    /// "Cannot Create <fileName>" when it cannot be written (the old file then stays).
    static void Save(TQelStringGrid& grid, const QString& fileName);
    /// Reads `fileName` and applies it. Raises EFOpenError "Cannot open file <fileName>"
    /// when it cannot be read, EReadError for a file larger than MaxFileSize, and
    /// EConvertError as Apply.
    static void Load(TQelStringGrid& grid, const QString& fileName);

    /// The grid's working fixed-cell gradient colours as the custom gradient keys hold
    /// them: 0 from, 1 to, 2 mirror from, 3 mirror to.
    static TColor CustomGradient(const TQelStringGrid& grid, int index);
    /// Sets one of them and the ControlLook fixed gradient colour of the same place.
    static void SetCustomGradient(TQelStringGrid& grid, int index, TColor value);

    /// The largest file Load reads; a scheme file is a few kilobytes.
    static constexpr qint64 MaxFileSize = 1 << 20;
};
