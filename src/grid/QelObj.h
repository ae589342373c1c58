/// @file
/// Helper objects of the grid component: hidden-row records, the change
/// notifier interface and the setting objects the grid groups its options in.
#pragma once

#include "Grids.h"
#include "Types.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TQelStringGrid;
class TCellProperties;
class TGridItemPool;

/// A row taken out of the store while it is hidden: its real index and its
/// slots.  The record owns the property objects it carries.
///
/// Rows are hidden by the hundred thousand (a contracted outline), so a row leaves the
/// store as its slots, moved whole into FSlots without copying a text.  The lists
/// FTexts and FObjects are built from them only when a reader asks for them (Unpack(),
/// which the grid's HiddenRowItem() calls); from then on they hold the row and FSlots
/// is empty.  The accessors below read either form.
class TGridItem {
public:
    TGridItem() = default;
    ~TGridItem();
    TGridItem(const TGridItem&) = delete;
    TGridItem& operator=(const TGridItem&) = delete;

    /// A record made with plain `new` lives on the heap; one made with
    /// `new (pool) TGridItem` lives in the pool of its hidden-row store
    /// (THiddenRowStore::NewItem()).  `delete` returns either to where it came from.
    static void* operator new(size_t size);
    /// See operator new(size_t).
    static void* operator new(size_t size, TGridItemPool& pool);
    /// See operator new(size_t).
    static void operator delete(void* p) noexcept;
    /// Only for a constructor that throws after operator new(size_t, TGridItemPool&).
    static void operator delete(void* p, TGridItemPool& pool) noexcept;

    int32_t FIdx = 0;      ///< real row index
    int32_t FHeight = -1;  ///< row height when hidden; -1: not recorded
    int32_t FLevel = 0;    ///< filter level that hid the row; 0 for every other hide
    /// The row's slots as they left the store (empty once unpacked).
    TStringGrid::TDetachedRow FSlots;
    /// The saved texts of the row's cells, by column (filled by Unpack()).
    QStringList FTexts;
    /// Same length as FTexts or shorter; entries may be null (filled by Unpack()).
    std::vector<TObject*> FObjects;
    /// What a derived grid keeps with the row while it is hidden (owned).
    std::unique_ptr<TObject> FExtra;

    /// Whether the row is still held as its slots.
    bool Packed() const { return FSlots.Width() > 0; }
    /// Builds FTexts and FObjects from the slots (up to the last column holding a text
    /// or an object) and empties the slots; nothing when unpacked already.
    void Unpack();
    /// Columns held (texts and objects beyond are empty).
    int Width() const;
    /// The saved text of a column, in either form; empty beyond the row.  Valid until
    /// the record changes.
    QStringView TextView(int col) const;
    /// The saved text of a column as a string.
    QString TextAt(int col) const { return TextView(col).toString(); }
    /// The object reference of a column, in either form; nullptr when none.
    TObject* ObjectAt(int col) const;
    /// Whether any column holds an object reference.
    bool HasObjects() const;
    /// Empties every saved text (objects stay).
    void ClearTexts();
    /// count empty columns inserted before col.
    void InsertColumns(int col, int count);
    /// The columns col .. col + count - 1 removed; their property objects are freed.
    void RemoveColumns(int col, int count);

    /// The saved text of a column for writing (unpacks first); grows the list with
    /// empty texts when the column lies beyond it.
    QString& Text(int col);
};

/// Told about every NotifyCellsChanged of the grids it is registered with.
class TGridChangeNotifier {
public:
    virtual ~TGridChangeNotifier() = default;
    /// The cells of R in Grid have changed.
    virtual void CellsChanged(TQelStringGrid* Grid, const TGridRect& R) = 0;
};

/// The look of the glyph that expands and contracts a node row.
enum TNodeType : uint8_t {
    cnFlat,   ///< a flat box with a plus or minus sign
    cn3D,     ///< a raised box with a plus or minus sign
    cnGlyph,  ///< the pictures ExpandGlyph and ContractGlyph of TCellNode
    cnLeaf,   ///< a triangle pointing right (contracted) or down (expanded)
    cnXP      ///< the platform style's own tree-branch indicator
};

/// How node rows (rows that head a foldable run of rows below them) look and behave.
class TCellNode {
public:
    /// The fill colour of the node glyph box.
    TColor Color() const { return FColor; }
    /// Sets Color().
    void SetColor(TColor value) { FColor = value; }
    /// The look of the node glyph.
    TNodeType NodeType() const { return FNodeType; }
    /// Sets NodeType().
    void SetNodeType(TNodeType value) { FNodeType = value; }
    /// The colour of the glyph's outline and sign.
    TColor NodeColor() const { return FNodeColor; }
    /// Sets NodeColor().
    void SetNodeColor(TColor value) { FNodeColor = value; }
    /// The picture shown (with cnGlyph) on a contracted node, which a click expands.
    QImage& ExpandGlyph() { return FExpandGlyph; }
    /// The picture shown on a contracted node (read only).
    const QImage& ExpandGlyph() const { return FExpandGlyph; }
    /// Sets ExpandGlyph() (a copy is kept).
    void SetExpandGlyph(const QImage& value) { FExpandGlyph = value; }
    /// The picture shown (with cnGlyph) on an expanded node, which a click contracts.
    QImage& ContractGlyph() { return FContractGlyph; }
    /// The picture shown on an expanded node (read only).
    const QImage& ContractGlyph() const { return FContractGlyph; }
    /// Sets ContractGlyph() (a copy is kept).
    void SetContractGlyph(const QImage& value) { FContractGlyph = value; }
    /// Expanding a node contracts every other node first.
    bool ExpandOne() const { return FExpandOne; }
    /// Sets ExpandOne().
    void SetExpandOne(bool value) { FExpandOne = value; }
    /// The indent of column 0 per nesting level, in pixels.
    int NodeIndent() const { return FNodeIndent; }
    /// Sets NodeIndent().
    void SetNodeIndent(int value) { FNodeIndent = value; }
    /// Lines join the nodes with their rows.
    bool ShowTree() const { return FShowTree; }
    /// Sets ShowTree().
    void SetShowTree(bool value) { FShowTree = value; }
    /// The tree lines run through every level, not only the innermost.
    bool ShowTreeFull() const { return FShowTreeFull; }
    /// Sets ShowTreeFull().
    void SetShowTreeFull(bool value) { FShowTreeFull = value; }
    /// The colour of the tree lines.
    TColor TreeColor() const { return FTreeColor; }
    /// Sets TreeColor().
    void SetTreeColor(TColor value) { FTreeColor = value; }

private:
    TColor FColor = TColor(0xC0C0C0);
    TNodeType FNodeType = cnXP;
    TColor FNodeColor = TColor(0);
    QImage FExpandGlyph;
    QImage FContractGlyph;
    bool FExpandOne = false;
    int FNodeIndent = 12;
    bool FShowTree = true;
    bool FShowTreeFull = true;
    TColor FTreeColor = TColor(0x808080);
};

/// How the header and summary rows of a grouped grid look.  A colour equal to
/// TGrouping::NoColor leaves the cells' own colour alone.
class TGrouping {
public:
    /// The value of the colour settings that means "no colour of its own".
    static constexpr TColor NoColor = clNone;

    /// A header row is merged into one cell from column 1 to the last column.
    bool MergeHeader() const { return FMergeHeader; }
    /// Sets MergeHeader().
    void SetMergeHeader(bool value) { FMergeHeader = value; }
    /// A summary row is merged into one cell from column 1 to the last column.
    bool MergeSummary() const { return FMergeSummary; }
    /// Sets MergeSummary().
    void SetMergeSummary(bool value) { FMergeSummary = value; }
    /// The background of header rows.
    TColor HeaderColor() const { return FHeaderColor; }
    /// Sets HeaderColor().
    void SetHeaderColor(TColor value) { FHeaderColor = value; }
    /// The end colour of a gradient background of header rows.
    TColor HeaderColorTo() const { return FHeaderColorTo; }
    /// Sets HeaderColorTo().
    void SetHeaderColorTo(TColor value) { FHeaderColorTo = value; }
    /// The text colour of header rows.
    TColor HeaderTextColor() const { return FHeaderTextColor; }
    /// Sets HeaderTextColor().
    void SetHeaderTextColor(TColor value) { FHeaderTextColor = value; }
    /// The background of summary rows.
    TColor SummaryColor() const { return FSummaryColor; }
    /// Sets SummaryColor().
    void SetSummaryColor(TColor value) { FSummaryColor = value; }
    /// The end colour of a gradient background of summary rows.
    TColor SummaryColorTo() const { return FSummaryColorTo; }
    /// Sets SummaryColorTo().
    void SetSummaryColorTo(TColor value) { FSummaryColorTo = value; }
    /// The text colour of summary rows.
    TColor SummaryTextColor() const { return FSummaryTextColor; }
    /// Sets SummaryTextColor().
    void SetSummaryTextColor(TColor value) { FSummaryTextColor = value; }
    /// Grouping adds a summary row after each group.
    bool Summary() const { return FSummary; }
    /// Sets Summary().
    void SetSummary(bool value) { FSummary = value; }
    /// A line is drawn under header rows.
    bool HeaderUnderline() const { return FHeaderUnderline; }
    /// Sets HeaderUnderline().
    void SetHeaderUnderline(bool value) { FHeaderUnderline = value; }
    /// A line is drawn over summary rows.
    bool SummaryLine() const { return FSummaryLine; }
    /// Sets SummaryLine().
    void SetSummaryLine(bool value) { FSummaryLine = value; }
    /// The width of the header line, in pixels.
    int HeaderLineWidth() const { return FHeaderLineWidth; }
    /// Sets HeaderLineWidth().
    void SetHeaderLineWidth(int value) { FHeaderLineWidth = value; }
    /// The width of the summary line, in pixels.
    int SummaryLineWidth() const { return FSummaryLineWidth; }
    /// Sets SummaryLineWidth().
    void SetSummaryLineWidth(int value) { FSummaryLineWidth = value; }
    /// The colour of the header line.
    TColor HeaderLineColor() const { return FHeaderLineColor; }
    /// Sets HeaderLineColor().
    void SetHeaderLineColor(TColor value) { FHeaderLineColor = value; }
    /// The colour of the summary line.
    TColor SummaryLineColor() const { return FSummaryLineColor; }
    /// Sets SummaryLineColor().
    void SetSummaryLineColor(TColor value) { FSummaryLineColor = value; }
    /// Group header rows show the number of rows in their group after the text of column 1.
    bool ShowGroupCount() const { return FShowGroupCount; }
    /// Sets ShowGroupCount().
    void SetShowGroupCount(bool value) { FShowGroupCount = value; }
    /// The printf-like format of that count (one integer); empty or unusable: " (n)".
    const QString& GroupCountFormat() const { return FGroupCountFormat; }
    /// Sets GroupCountFormat().
    void SetGroupCountFormat(const QString& value) { FGroupCountFormat = value; }
    /// Clicking a header row selects the rows of its group.
    bool AutoSelectGroup() const { return FAutoSelectGroup; }
    /// Sets AutoSelectGroup().
    void SetAutoSelectGroup(bool value) { FAutoSelectGroup = value; }
    /// Checking a header row's check box checks the rows of its group.
    bool AutoCheckGroup() const { return FAutoCheckGroup; }
    /// Sets AutoCheckGroup().
    void SetAutoCheckGroup(bool value) { FAutoCheckGroup = value; }

private:
    bool FMergeHeader = false;
    bool FMergeSummary = false;
    TColor FHeaderColor = NoColor;
    TColor FHeaderColorTo = NoColor;
    TColor FHeaderTextColor = NoColor;
    TColor FSummaryColor = NoColor;
    TColor FSummaryColorTo = NoColor;
    TColor FSummaryTextColor = NoColor;
    bool FSummary = false;
    bool FHeaderUnderline = false;
    bool FSummaryLine = false;
    int FHeaderLineWidth = 2;
    int FSummaryLineWidth = 2;
    TColor FHeaderLineColor = TColor(0xFF0000);
    TColor FSummaryLineColor = TColor(0xFF0000);
    bool FShowGroupCount = false;
    QString FGroupCountFormat;
    bool FAutoSelectGroup = false;
    bool FAutoCheckGroup = false;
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
    // ---- node rows ----
    /// A click on a node row expands or contracts it only when it lands on the glyph.
    bool PreciseNodeClick() const { return FPreciseNodeClick; }
    /// Sets PreciseNodeClick().
    void SetPreciseNodeClick(bool value) { FPreciseNodeClick = value; }
    /// The node glyph of a fixed row's column 0 expands or contracts every node.
    bool NodeAllExpandContract() const { return FNodeAllExpandContract; }
    /// Sets NodeAllExpandContract().
    void SetNodeAllExpandContract(bool value) { FNodeAllExpandContract = value; }
    /// A click on a node glyph also makes the clicked row current.
    bool MoveRowOnNodeClick() const { return FMoveRowOnNodeClick; }
    /// Sets MoveRowOnNodeClick().
    void SetMoveRowOnNodeClick(bool value) { FMoveRowOnNodeClick = value; }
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
    bool FPreciseNodeClick = true;
    bool FNodeAllExpandContract = false;
    bool FMoveRowOnNodeClick = false;
    bool FCheckAllCheck = false;
};
