/// @file
/// The grid's side of the column filter drop-downs and of the filter edit row: the list a
/// header glyph opens as the grid keeps it (TFilterDropList), the window side it asks to
/// show that list, the condition kind menu and the filter text editor (IQelFilterHost), and
/// the small rules that turn list entries into conditions.
///
/// The grid keeps the list's entries, check states and current entry itself, so every step
/// (building, choosing, checking, closing) works and is testable without a window; the
/// window only shows the list and reports the user's choices back through the grid's
/// entry points (TQelStringGrid::FilterListChoose, FilterListCheck, FilterListClosed,
/// FilterEditFinished, FilterEditKindChosen). The widget layer installs a factory that
/// makes the window side for a grid shown in a widget; a grid without one emulates it.
#pragma once

#include "Types.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TQelStringGrid;

/// The list a header glyph opened: what the window shows.
struct TFilterDropList {
    /// The column the list belongs to (real index), −1 when none is open.
    int Column = -1;
    /// Check-list mode: every entry has a check box and the list stays open while checking.
    bool CheckList = false;
    /// The shown parts of the entries, in list order.
    QStringList Items;
    /// Check states of the entries (check-list mode; same length as Items).
    std::vector<bool> Checked;
    /// The current entry (single choice: the first one when the list opens), −1 for none.
    int ItemIndex = -1;
    /// Where the list sits, in the grid's client coordinates.
    TRect Bounds;
    /// The height of an entry in pixels (the list's size was worked out with it).
    int ItemHeight = 0;
    /// Background colour and font of the list.
    TColor Color = clWindow;
    /// The font's family (empty: the grid's).
    QString FontName;
    /// The font's size in points.
    int FontSize = 0;
};

/// What the grid asks of the window that shows its filter lists, its condition kind menu and
/// its filter text editor. Every call is a request; the window reports the user's choices to
/// the grid's entry points named in the file comment.
class IQelFilterHost {
public:
    virtual ~IQelFilterHost() = default;
    /// Shows `list` at list.Bounds as a popup that takes the focus, closes on Escape and on a
    /// click outside (then FilterListClosed), and in single-choice mode reports the entry
    /// released on or confirmed with Enter (FilterListChoose).
    virtual void ShowFilterList(const TFilterDropList& list) = 0;
    /// The check states of the open list changed in the grid (check or uncheck all).
    virtual void UpdateFilterChecks(const std::vector<bool>& checked) = 0;
    /// Hides the list without reporting anything back.
    virtual void HideFilterList() = 0;
    /// A menu of `names` under the cell `cell` (client coordinates) for column `realCol`;
    /// the chosen index goes to FilterEditKindChosen.
    virtual void ShowFilterKindMenu(int realCol, const TRect& cell, const QStringList& names,
                                    int current) = 0;
    /// A one-line text editor at `bounds` with `text`, coloured `color`, that takes the focus;
    /// leaving it or Enter reports its text to FilterEditFinished, Escape closes it unchanged.
    virtual void ShowFilterEditor(const TRect& bounds, TColor color, const QString& text) = 0;
    /// Hides the editor without reporting anything back.
    virtual void HideFilterEditor() = 0;
};

/// Makes the window side for a grid (null when the grid is not shown in a window this
/// factory knows).
using TFilterHostFactory = std::function<std::unique_ptr<IQelFilterHost>(TQelStringGrid& grid)>;
/// The installed factory (empty when none is installed).
const TFilterHostFactory& FilterHostFactory();
/// Installs the factory (an empty function removes it).
void SetFilterHostFactory(TFilterHostFactory factory);

/// The shown part of a list entry: the text before the first "=", or the whole entry. An
/// entry that begins with a name in double quotes (`"a=b"=condition` or `"a=b"` alone; a
/// doubled double quote inside stands for one) shows that name, which may hold "=".
QString FilterEntryName(const QString& entry);
/// The condition of a list entry: the text after the first "=" (after the quoted name's
/// "="), or the whole entry.
QString FilterEntryCondition(const QString& entry);
/// The list entry of a cell's trimmed text: with an "=" or a leading double quote, the text
/// in double quotes (inner ones doubled), which shows the text and matches exactly it;
/// else with a space, text="text" (inner double quotes doubled when `doubleQuotes`); else
/// the text itself.
QString FilterEntryOfText(const QString& text, bool doubleQuotes = true);
/// Where the filter text editor of the displayed column displCol sits, in client
/// coordinates: its filter edit cell, right of the kind glyph (empty when the cell is not
/// in view).
TRect FilterEditorBounds(const TQelStringGrid& grid, int displCol);
/// Alt+Down on the grid opens the drop-down of the current column (drop-downs on, no cell
/// being edited); key becomes 0 and the result is true when it did.
bool FilterDropDownKey(TQelStringGrid& grid, TKey& key, TShiftState shift);
