/// @file
/// Row filters: the conditions a grid tests its rows against (TFilterData, TFilter), the
/// look of the column filter drop-downs (TFilterDropDown), the filter edit row
/// (TFilterEdit) and the two list models the drop-downs show (TDropList, TDropCheckList).
// The grid holds one TFilter; ApplyFilter tests each normal row against the enabled
// conditions in collection order, each joined to the result so far by its Operation, and
// hides the failing rows as one filter level.  A condition is a text of the expression
// language of FilterCondition.h.
#pragma once

#include "Canvas.h"
#include "Types.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TQelStringGrid;

/// How a condition's result joins the result of the conditions before it.
enum TFilterOperation : unsigned char {
    foSHORT,  ///< the result is this match; a failing match skips the remaining conditions
    foNONE,   ///< the result is this match
    foAND,    ///< result AND match
    foXOR,    ///< result XOR match
    foOR      ///< result OR match
};

/// Which text of a row a condition tests.
enum TFilterCells : unsigned char {
    fcVirtual,     ///< the cell as read with ReadCellText (merged cells, display-text callbacks)
    fcNormal,      ///< the stored text of the cell
    fcStripHTML,   ///< the cell as read with ReadCellText, mark-up removed
    fcCalculated,  ///< the shown text (a formula cell's result)
    fcRow          ///< every stored text of the row, each followed by CR LF
};

/// How a condition is applied.
enum TFilterMethod : unsigned char {
    fmExpression,  ///< through the expression language
    fmLiteral      ///< the text must equal the condition exactly
};

/// The kind of condition TFilterData::BuildCondition makes from a typed text.
enum TFilterType : unsigned char {
    ftStartsWith,   ///< text*
    ftEndsWith,     ///< *text
    ftContains,     ///< *text*
    ftNotContains,  ///< !*text*
    ftEqual,        ///< text
    ftNotEqual,     ///< !text
    ftClear,        ///< leaves the condition as it is
    ftNone          ///< leaves the condition as it is
};

/// Which header cells offer a filter drop-down or a filter edit cell.
enum TFilterDropDownColumns : unsigned char {
    fdNormal,  ///< the columns from FixedCols on
    fdAll      ///< every column, fixed ones too
};

/// One condition of a grid's filter.
class TFilterData {
public:
    /// The real column whose cell is tested (not used for fcRow).
    int Column() const { return FColumn; }
    /// Sets Column().
    void SetColumn(int value) { FColumn = int16_t(value); }
    /// The condition text; empty accepts every row (except with fcRow, which it never does).
    const QString& Condition() const { return FCondition; }
    /// Sets Condition().
    void SetCondition(const QString& value) { FCondition = value; }
    /// When false, condition and text are upper-cased before matching.
    bool CaseSensitive() const { return FCaseSensitive; }
    /// Sets CaseSensitive().
    void SetCaseSensitive(bool value) { FCaseSensitive = value; }
    /// Removed from the end of the tested text before matching.
    const QString& Suffix() const { return FSuffix; }
    /// Sets Suffix().
    void SetSuffix(const QString& value) { FSuffix = value; }
    /// Removed from the start of the tested text before matching.
    const QString& Prefix() const { return FPrefix; }
    /// Sets Prefix().
    void SetPrefix(const QString& value) { FPrefix = value; }
    /// A name for showing the condition; matching does not use it.
    const QString& FriendlyName() const { return FFriendlyName; }
    /// Sets FriendlyName().
    void SetFriendlyName(const QString& value) { FFriendlyName = value; }
    /// How this condition's result joins the result so far.
    TFilterOperation Operation() const { return FOperation; }
    /// Sets Operation().
    void SetOperation(TFilterOperation value) { FOperation = value; }
    /// Which text of the row is tested.
    TFilterCells Data() const { return FData; }
    /// Sets Data().
    void SetData(TFilterCells value) { FData = value; }
    /// How the condition is applied.
    TFilterMethod Method() const { return FMethod; }
    /// Sets Method().
    void SetMethod(TFilterMethod value) { FMethod = value; }
    /// The kind of condition BuildCondition makes.
    TFilterType FilterType() const { return FFilterType; }
    /// Sets FilterType().
    void SetFilterType(TFilterType value) { FFilterType = value; }
    /// A disabled condition takes no part in matching, not even in the joining.
    bool Enabled() const { return FEnabled; }
    /// Sets Enabled().
    void SetEnabled(bool value) { FEnabled = value; }
    /// Fold accented letters to their base letters (text and condition) before matching.
    bool RemoveAccented() const { return FRemoveAccented; }
    /// Sets RemoveAccented().
    void SetRemoveAccented(bool value) { FRemoveAccented = value; }
    /// Sets Condition() from a typed text by FilterType(): text*, *text, *text*, !*text*,
    /// text or !text; a text holding a space is put in double quotes first.  ftClear and
    /// ftNone leave the condition as it is.
    void BuildCondition(const QString& s);

private:
    int16_t FColumn = 0;
    QString FCondition;
    bool FCaseSensitive = true;
    QString FSuffix;
    QString FPrefix;
    QString FFriendlyName;
    TFilterOperation FOperation = foSHORT;
    TFilterCells FData = fcVirtual;
    TFilterMethod FMethod = fmExpression;
    TFilterType FFilterType = ftStartsWith;
    bool FEnabled = true;
    bool FRemoveAccented = false;
};

/// The conditions of a grid's filter, in the order they are tested.  Items stay at their
/// addresses while the collection grows or shrinks around them.
class TFilter {
public:
    /// An empty collection of the grid Owner (not owned; may be null).
    explicit TFilter(TQelStringGrid* Owner = nullptr) : FOwner(Owner) {}
    /// The grid that owns the collection.
    TQelStringGrid* Owner() const { return FOwner; }
    /// The number of conditions.
    int Count() const { return int(FItems.size()); }
    /// The condition at Index (0 .. Count() - 1).
    TFilterData& Items(int Index) { return *FItems[size_t(Index)]; }
    /// The condition at Index (read only).
    const TFilterData& Items(int Index) const { return *FItems[size_t(Index)]; }
    /// Items() by subscript.
    TFilterData& operator[](int Index) { return Items(Index); }
    /// Items() by subscript (read only).
    const TFilterData& operator[](int Index) const { return Items(Index); }
    /// Appends a condition; its Operation is foNONE when it is the only one, else foAND.
    TFilterData& Add();
    /// Appends a condition at the end (Index is not used); its Operation stays foSHORT.
    TFilterData& Insert(int Index);
    /// Deletes the condition at Index; nothing for an index outside the collection.
    void Delete(int Index);
    /// Deletes every condition.
    void Clear() { FItems.clear(); }
    /// True when some condition tests the column Col.
    bool HasFilter(int Col) const;
    /// The FilterType of the first condition on Col; ftContains when there is none.
    TFilterType HasFilterType(int Col) const;
    /// Deletes every condition on Col, then repaints the header cell (Col, 0).
    void RemoveColumnFilter(int Col);
    /// The first condition on Col; when there is none, one is added (Add) for that column.
    TFilterData& ColumnFilter(int Col);

private:
    std::vector<std::unique_ptr<TFilterData>> FItems;
    TQelStringGrid* FOwner = nullptr;
};

/// The look of the column filter drop-down lists.  Every change calls OnChange when set.
class TFilterDropDown {
public:
    /// Size the list to its entries instead of Width() and Height().
    bool AutoSize() const { return FAutoSize; }
    /// Sets AutoSize().
    void SetAutoSize(bool value) { FAutoSize = value, Changed(); }
    /// The list's width in pixels.
    int Width() const { return FWidth; }
    /// Sets Width().
    void SetWidth(int value) { FWidth = value, Changed(); }
    /// The list's height in pixels.
    int Height() const { return FHeight; }
    /// Sets Height().
    void SetHeight(int value) { FHeight = value, Changed(); }
    /// The list's background colour.
    TColor Color() const { return FColor; }
    /// Sets Color().
    void SetColor(TColor value) { FColor = value, Changed(); }
    /// The list's font.
    TFont& Font() { return FFont; }
    /// The list's font (read only).
    const TFont& Font() const { return FFont; }
    /// Make the list as wide as its column, aligned with the column's left edge.
    bool ColumnWidth() const { return FColumnWidth; }
    /// Sets ColumnWidth().
    void SetColumnWidth(bool value) { FColumnWidth = value, Changed(); }
    /// The header glyph of a column without a condition (null: the grid draws its own).
    const QImage& Glyph() const { return FGlyph; }
    /// Sets Glyph().
    void SetGlyph(const QImage& value) { FGlyph = value, Changed(); }
    /// The header glyph of a column with a condition (null: the grid draws its own).
    const QImage& GlyphActive() const { return FGlyphActive; }
    /// Sets GlyphActive().
    void SetGlyphActive(const QImage& value) { FGlyphActive = value, Changed(); }
    /// The entry of a data check-box column's list for checked boxes (empty: none).
    const QString& TextChecked() const { return FTextChecked; }
    /// Sets TextChecked().
    void SetTextChecked(const QString& value) { FTextChecked = value, Changed(); }
    /// The entry of a data check-box column's list for unchecked boxes (empty: none).
    const QString& TextUnChecked() const { return FTextUnChecked; }
    /// Sets TextUnChecked().
    void SetTextUnChecked(const QString& value) { FTextUnChecked = value, Changed(); }
    /// Called after every change of a setting.
    std::function<void(TObject* Sender)> OnChange;

private:
    void Changed()
    {
        if (OnChange)
            OnChange(nullptr);
    }
    bool FAutoSize = false;
    int FWidth = 150;
    int FHeight = 150;
    TColor FColor = clWindow;
    TFont FFont;
    bool FColumnWidth = false;
    QImage FGlyph;
    QImage FGlyphActive;
    QString FTextChecked;
    QString FTextUnChecked;
};

/// The filter edit row: a header row whose cells take a filter text and a condition kind.
class TFilterEdit {
public:
    /// Whether the row's cells are filter edit cells.
    bool Enabled() const { return FEnabled; }
    /// Sets Enabled().
    void SetEnabled(bool value) { FEnabled = value; }
    /// The header row used.
    int Row() const { return FRow; }
    /// Sets Row().
    void SetRow(int value) { FRow = value; }
    /// fdNormal: the columns from FixedCols to ColCount - FixedRightCols - 1; fdAll: every one.
    TFilterDropDownColumns Columns() const { return FColumns; }
    /// Sets Columns().
    void SetColumns(TFilterDropDownColumns value) { FColumns = value; }
    /// The background of the filter edit cells and of their editor.
    TColor Color() const { return FColor; }
    /// Sets Color().
    void SetColor(TColor value) { FColor = value; }
    /// The captions of the seven condition kinds of the kind menu, in TFilterType order
    /// from ftStartsWith to ftClear.
    QStringList& TypeNames() { return FTypeNames; }
    /// The captions of the condition kinds (read only).
    const QStringList& TypeNames() const { return FTypeNames; }
    /// Sets TypeNames().
    void SetTypeNames(const QStringList& value) { FTypeNames = value; }

private:
    bool FEnabled = false;
    int FRow = 0;
    TFilterDropDownColumns FColumns = fdNormal;
    TColor FColor = clWhite;
    QStringList FTypeNames{"Starts with", "Ends with", "Contains", "Not contains",
                           "Equal",       "Not equal", "Clear"};
};

/// The single-choice list of a column filter drop-down, as the grid sees it: the shown
/// entries, the chosen one and whether it is shown.  The window that shows it reads and
/// writes this model.
class TDropList {
public:
    virtual ~TDropList() = default;
    /// The shown parts of the entries.
    QStringList& Items() { return FItems; }
    /// The shown parts of the entries (read only).
    const QStringList& Items() const { return FItems; }
    /// The chosen entry; -1 for none.
    int ItemIndex() const { return FItemIndex; }
    /// Sets ItemIndex().
    void SetItemIndex(int value) { FItemIndex = value; }
    /// Whether the list is shown.
    bool Visible() const { return FVisible; }
    /// Sets Visible().
    void SetVisible(bool value) { FVisible = value; }
    /// The list's background colour.
    TColor Color() const { return FColor; }
    /// Sets Color().
    void SetColor(TColor value) { FColor = value; }
    /// Empties the list (entries, checks and choice).
    virtual void Clear()
    {
        FItems.clear();
        FItemIndex = -1;
    }

private:
    QStringList FItems;
    int FItemIndex = -1;
    bool FVisible = false;
    TColor FColor = clWindow;
};

/// The check list of a column filter drop-down in check-list mode: the entries with their
/// check states.
class TDropCheckList : public TDropList {
public:
    /// Whether the entry at Index is checked (false outside the list).
    bool Checked(int Index) const
    {
        return Index >= 0 && size_t(Index) < FChecked.size() && FChecked[size_t(Index)];
    }
    /// Sets Checked(); the state list grows with the entries as needed.
    void SetChecked(int Index, bool value)
    {
        if (Index < 0)
            return;
        if (size_t(Index) >= FChecked.size())
            FChecked.resize(size_t(Index) + 1, false);
        FChecked[size_t(Index)] = value;
    }
    /// Empties the list (entries, checks and choice).
    void Clear() override
    {
        TDropList::Clear();
        FChecked.clear();
    }

private:
    std::vector<bool> FChecked;
};

/// Decides the last word on each tested row (AcceptRow starts with the filter's answer).
using TCustomFilterEvent = std::function<void(TObject* Sender, int ARow, bool& AcceptRow)>;
/// Reports the percentage of rows tested.
using TFilterProgressEvent = std::function<void(TObject* Sender, int16_t progress)>;
/// Reports a condition that cannot be read (Index in the collection, the reason).
using TFilterErrorEvent = std::function<void(TObject* Sender, int Index, const QString& Condition,
                                             const QString& Message)>;
/// Lets the entries of a column's drop-down be changed before they are shown.
using TGetColumnFilterEvent = std::function<void(TObject* Sender, int Column, QStringList& Filter)>;
/// Allows or refuses the opening of a column's drop-down.
using TFilterShowEvent = std::function<void(TObject* Sender, int ACol, bool& Allow)>;
/// A column's drop-down closed.
using TFilterCloseEvent = std::function<void(TObject* Sender, int ACol)>;
/// An entry of a single-choice list was chosen; the condition may be changed.
using TFilterSelectEvent =
    std::function<void(TObject* Sender, int Column, int ItemIndex, const QString& FriendlyName,
                       QString& FilterCondition)>;
/// A checked entry of a check list becomes part of the condition; it may be changed.
using TFilterCheckEvent =
    std::function<void(TObject* Sender, int Column, int ItemIndex, const QString& FriendlyName,
                       QString& FilterCondition, TDropCheckList& CheckList)>;
/// An entry of a check list was checked or unchecked.
using TFilterCheckClickEvent = std::function<void(TObject* Sender, int Column, int ItemIndex,
                                                  bool State, TDropCheckList& CheckList)>;
/// Says whether a cell of the filter edit row has a filter edit.
using THasFilterEditEvent = std::function<void(TObject* Sender, int ACol, bool& HasFilter)>;
/// A filter edit cell's condition was applied.
using TFilterEditUpdateEvent = std::function<void(
    TObject* Sender, int ACol, const QString& Condition, TFilterType FilterType)>;
