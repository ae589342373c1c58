// Helper objects of the grid component: hidden-row records, the change
// notifier interface and the setting objects the grid groups its options in.
#pragma once

#include "Types.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TQelStringGrid;
class TCellProperties;

// A row taken out of the store while it is hidden: its real index and its
// slots.  The record owns the property objects it carries.
class TGridItem {
public:
    TGridItem() = default;
    ~TGridItem();
    TGridItem(const TGridItem&) = delete;
    TGridItem& operator=(const TGridItem&) = delete;

    int32_t FIdx = 0;      // real row index
    int32_t FHeight = -1;  // row height when hidden; -1: not recorded
    int32_t FLevel = 0;    // filter level that hid the row; 0 for every other hide
    QStringList FTexts;
    // Same length as FTexts or shorter; entries may be null.
    std::vector<TObject*> FObjects;
    // What a derived grid keeps with the row while it is hidden (owned).
    std::unique_ptr<TObject> FExtra;

    // The saved text of a column; grows the list with empty texts when the column
    // lies beyond it.
    QString& Text(int col);
};

// Told about every NotifyCellsChanged of the grids it is registered with.
class TGridChangeNotifier {
public:
    virtual ~TGridChangeNotifier() = default;
    virtual void CellsChanged(TQelStringGrid* Grid, const TGridRect& R) = 0;
};

// Group header display settings.
class TGrouping {
public:
    bool ShowGroupCount() const { return FShowGroupCount; }
    void SetShowGroupCount(bool value) { FShowGroupCount = value; }
    const QString& GroupCountFormat() const { return FGroupCountFormat; }
    void SetGroupCountFormat(const QString& value) { FGroupCountFormat = value; }

private:
    bool FShowGroupCount = false;
    QString FGroupCountFormat;
};

// Mouse behaviour settings (only those the cell store and display read so far).
// What a wheel notch does, and when wheel messages count.
enum TWheelAction : uint8_t { waMoveSelection, waScroll };
enum TWheelActive : uint8_t { waFocus, waMouseOver };

class TMouseActions {
public:
    bool HotmailRowSelect() const { return FHotmailRowSelect; }
    void SetHotmailRowSelect(bool value) { FHotmailRowSelect = value; }
    // ---- wheel ----
    TWheelAction WheelAction() const { return FWheelAction; }
    void SetWheelAction(TWheelAction value) { FWheelAction = value; }
    // Rows per notch; below 1 the system step is used.
    int WheelIncrement() const { return FWheelIncrement; }
    void SetWheelIncrement(int value) { FWheelIncrement = value; }
    TWheelActive WheelActive() const { return FWheelActive; }
    void SetWheelActive(TWheelActive value) { FWheelActive = value; }

    // ---- read by editing and navigation ----
    // A single click opens the editor; only a double click opens it; a mouse range
    // selection in an editing grid; a double click on a header edge sizes the column.
    bool DirectEdit() const { return FDirectEdit; }
    void SetDirectEdit(bool value) { FDirectEdit = value; }
    bool EditOnDblClickOnly() const { return FEditOnDblClickOnly; }
    void SetEditOnDblClickOnly(bool value) { FEditOnDblClickOnly = value; }
    bool RangeSelectAndEdit() const { return FRangeSelectAndEdit; }
    void SetRangeSelectAndEdit(bool value) { FRangeSelectAndEdit = value; }
    bool AutoSizeColOnDblClick() const { return FAutoSizeColOnDblClick; }
    void SetAutoSizeColOnDblClick(bool value) { FAutoSizeColOnDblClick = value; }
    bool FixedRowsEdit() const { return FFixedRowsEdit; }
    void SetFixedRowsEdit(bool value) { FFixedRowsEdit = value; }
    bool FixedColsEdit() const { return FFixedColsEdit; }
    void SetFixedColsEdit(bool value) { FFixedColsEdit = value; }
    // A right click moves the current cell to the clicked cell first.
    bool SelectOnRightClick() const { return FSelectOnRightClick; }
    void SetSelectOnRightClick(bool value) { FSelectOnRightClick = value; }
    // A click on a partly visible row does not scroll the grid to show it whole.
    bool NoScrollOnPartialRow() const { return FNoScrollOnPartialRow; }
    void SetNoScrollOnPartialRow(bool value) { FNoScrollOnPartialRow = value; }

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
};
