/// @file
/// Helper objects of the grid component: hidden-row records, the change
/// notifier interface and the setting objects the grid groups its options in.
#pragma once

#include "Types.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TQelStringGrid;
class TCellProperties;

/// A row taken out of the store while it is hidden: its real index and its
/// slots.  The record owns the property objects it carries.
class TGridItem {
public:
    TGridItem() = default;
    ~TGridItem();
    TGridItem(const TGridItem&) = delete;
    TGridItem& operator=(const TGridItem&) = delete;

    int32_t FIdx = 0;      ///< real row index
    int32_t FHeight = -1;  ///< row height when hidden; -1: not recorded
    int32_t FLevel = 0;    ///< filter level that hid the row; 0 for every other hide
    /// The saved texts of the row's cells, by column.
    QStringList FTexts;
    /// Same length as FTexts or shorter; entries may be null.
    std::vector<TObject*> FObjects;
    /// What a derived grid keeps with the row while it is hidden (owned).
    std::unique_ptr<TObject> FExtra;

    /// The saved text of a column; grows the list with empty texts when the column
    /// lies beyond it.
    QString& Text(int col);
};

/// Told about every NotifyCellsChanged of the grids it is registered with.
class TGridChangeNotifier {
public:
    virtual ~TGridChangeNotifier() = default;
    /// The cells of R in Grid have changed.
    virtual void CellsChanged(TQelStringGrid* Grid, const TGridRect& R) = 0;
};

/// Group header display settings.
class TGrouping {
public:
    /// Group header rows show the number of rows in their group after the text of column 1.
    bool ShowGroupCount() const { return FShowGroupCount; }
    /// Sets ShowGroupCount().
    void SetShowGroupCount(bool value) { FShowGroupCount = value; }
    /// The printf-like format of that count (one integer); empty or unusable: " (n)".
    const QString& GroupCountFormat() const { return FGroupCountFormat; }
    /// Sets GroupCountFormat().
    void SetGroupCountFormat(const QString& value) { FGroupCountFormat = value; }

private:
    bool FShowGroupCount = false;
    QString FGroupCountFormat;
};

/// What a wheel notch does: move the current cell, or scroll.
enum TWheelAction : uint8_t { waMoveSelection, waScroll };
/// When the grid takes wheel messages: while it has the focus, or while the mouse is over it.
enum TWheelActive : uint8_t { waFocus, waMouseOver };

/// Mouse behaviour settings.
class TMouseActions {
public:
    /// The first column's texts are centred (a row-selector column).
    bool HotmailRowSelect() const { return FHotmailRowSelect; }
    /// Sets HotmailRowSelect().
    void SetHotmailRowSelect(bool value) { FHotmailRowSelect = value; }
    // ---- wheel ----
    /// What a wheel notch does.
    TWheelAction WheelAction() const { return FWheelAction; }
    /// Sets WheelAction().
    void SetWheelAction(TWheelAction value) { FWheelAction = value; }
    /// Rows per notch; below 1 the system step is used.
    int WheelIncrement() const { return FWheelIncrement; }
    /// Sets WheelIncrement().
    void SetWheelIncrement(int value) { FWheelIncrement = value; }
    /// When the grid takes wheel messages.
    TWheelActive WheelActive() const { return FWheelActive; }
    /// Sets WheelActive().
    void SetWheelActive(TWheelActive value) { FWheelActive = value; }

    // ---- read by editing and navigation ----
    /// A single click opens the editor.
    bool DirectEdit() const { return FDirectEdit; }
    /// Sets DirectEdit().
    void SetDirectEdit(bool value) { FDirectEdit = value; }
    /// Only a double click opens the editor.
    bool EditOnDblClickOnly() const { return FEditOnDblClickOnly; }
    /// Sets EditOnDblClickOnly().
    void SetEditOnDblClickOnly(bool value) { FEditOnDblClickOnly = value; }
    /// A mouse range selection is allowed in a grid that edits.
    bool RangeSelectAndEdit() const { return FRangeSelectAndEdit; }
    /// Sets RangeSelectAndEdit().
    void SetRangeSelectAndEdit(bool value) { FRangeSelectAndEdit = value; }
    /// A double click on a column header's edge sizes the column to its texts.
    bool AutoSizeColOnDblClick() const { return FAutoSizeColOnDblClick; }
    /// Sets AutoSizeColOnDblClick().
    void SetAutoSizeColOnDblClick(bool value) { FAutoSizeColOnDblClick = value; }
    /// The cells of fixed rows can be edited.
    bool FixedRowsEdit() const { return FFixedRowsEdit; }
    /// Sets FixedRowsEdit().
    void SetFixedRowsEdit(bool value) { FFixedRowsEdit = value; }
    /// The cells of fixed columns can be edited.
    bool FixedColsEdit() const { return FFixedColsEdit; }
    /// Sets FixedColsEdit().
    void SetFixedColsEdit(bool value) { FFixedColsEdit = value; }
    /// A right click moves the current cell to the clicked cell first.
    bool SelectOnRightClick() const { return FSelectOnRightClick; }
    /// Sets SelectOnRightClick().
    void SetSelectOnRightClick(bool value) { FSelectOnRightClick = value; }
    /// A click on a partly visible row does not scroll the grid to show it whole.
    bool NoScrollOnPartialRow() const { return FNoScrollOnPartialRow; }
    /// Sets NoScrollOnPartialRow().
    void SetNoScrollOnPartialRow(bool value) { FNoScrollOnPartialRow = value; }
    /// Column-wide check box operations start at row 0 instead of the first normal row.
    bool CheckAllCheck() const { return FCheckAllCheck; }
    /// Sets CheckAllCheck().
    void SetCheckAllCheck(bool value) { FCheckAllCheck = value; }

private:
    bool FHotmailRowSelect = false;
    TWheelAction FWheelAction = waMoveSelection;
    int FWheelIncrement = 0;
    TWheelActive FWheelActive = waFocus;
    bool FDirectEdit = false;
    bool FEditOnDblClickOnly = false;
    bool FRangeSelectAndEdit = false;
    bool FAutoSizeColOnDblClick = true;
    bool FFixedRowsEdit = false;
    bool FFixedColsEdit = false;
    bool FSelectOnRightClick = false;
    bool FNoScrollOnPartialRow = false;
    bool FCheckAllCheck = false;
};
