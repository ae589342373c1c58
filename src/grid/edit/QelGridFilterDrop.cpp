// Column filter drop-downs: opening and closing a column's list, and turning a chosen entry
// or the checked entries into the column's condition.
#include "QelGrid.h"
#include "edit/FilterDropDown.h"
#include "look/FilterDropPaint.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

namespace {

// A displayed column offers a drop-down by the FilterDropDownColumns setting.
bool dropColumnQualifies(const TQelStringGrid& g, int displCol)
{
    return displCol >= 0 && displCol < g.ColCount() &&
           (displCol >= g.FixedCols() || g.FilterDropDownColumns() == fdAll);
}

// The condition of an entry: the part after the first "=", or the whole entry.
QString entryCondition(const QString& entry)
{
    return entry.contains(u'=') ? FilterEntryCondition(entry) : entry;
}

// After a drop-down choice the column's filter edit cell shows what is applied: the chosen
// values (joined with "|" from a check list) as an exact match, or nothing when the column
// is left unfiltered. A filter edit row that is the drop-down row itself keeps its captions.
void showInFilterEdit(TQelStringGrid& g, int realCol, const QString& text)
{
    const int row = g.FilterEdit().Row();
    const int displCol = g.DisplColIndex(realCol);
    if (!g.FilterEdit().Enabled() || row == g.FilterDropDownRow() || row < 0 ||
        row >= g.RowCount() || displCol < 0 || !g.HasFilterEdit(displCol, row))
        return;
    g.SetCells(realCol, row, text);
    for (int i = 0; i < g.Filter().Count(); ++i)
        if (g.Filter()[i].Column() == realCol)
            g.Filter()[i].SetFilterType(ftEqual);
    g.InvalidateCell(displCol, row);
}

}  // namespace

IQelFilterHost* TQelStringGrid::FilterHost()
{
    if (!FFilterHostSet && Host() != FFilterHostFor) {
        FFilterHost.reset();
        FFilterHostFor = Host();
        if (FFilterHostFor && FilterHostFactory())
            FFilterHost = FilterHostFactory()(*this);
    }
    return FFilterHost.get();
}

void TQelStringGrid::SetFilterHost(std::unique_ptr<IQelFilterHost> host)
{
    FFilterHost = std::move(host);
    FFilterHostSet = FFilterHost != nullptr;
    FFilterHostFor = nullptr;
}

bool TQelStringGrid::FilterListOpen() const
{
    return FFilterCol >= 0 && (FDropList.Visible() || FDropCheckList.Visible());
}

bool TQelStringGrid::FilterDropDownMouseUp(int x, int y, bool sizing)
{
    const TGridCoord hit = MouseCoord(x, y);
    const int realCol = hit.X >= 0 ? RealColIndex(hit.X) : -1;
    // 1. Another row, the open list's own column, or after sizing a column: the list closes.
    if (hit.Y != FilterDropDownRow() || realCol == FFilterCol || sizing) {
        if (FFilterCol < 0)
            return false;
        const bool ownGlyph = hit.Y == FilterDropDownRow() && realCol == FFilterCol;
        CloseFilterList();
        return ownGlyph;
    }
    // 2. The glyph zone of another column.
    if (!FilterDropDownAuto() || !dropColumnQualifies(*this, hit.X))
        return false;
    const TRect cell = CellRect(hit.X, hit.Y);
    if (!FilterGlyphHit(ToQRect(cell), x, y))
        return false;
    OpenFilterList(realCol);
    return true;
}

bool TQelStringGrid::OpenFilterList(int realCol)
{
    const int displCol = DisplColIndex(realCol);
    if (!FilterDropDownAuto() || !dropColumnQualifies(*this, displCol) || FilterDropDownRow() < 0 ||
        FilterDropDownRow() >= RowCount() || !BuildFilterList(realCol))
        return false;
    if (FFilterCol >= 0)
        CloseFilterList();
    const TRect cell = CellRect(displCol, FilterDropDownRow());
    const bool check = FilterDropDownCheck();
    const TFilterDropDown& look = FilterDropDown();
    TDropList& box = check ? static_cast<TDropList&>(FDropCheckList) : FDropList;
    box.Clear();
    box.SetColor(look.Color());
    TFilterDropList list;
    list.Column = realCol;
    list.CheckList = check;
    list.Color = look.Color();
    list.FontName = Font().Name();
    list.FontSize = Font().Size();
    // The condition parts of the column: entries found among them come back checked.
    QStringList parts;
    if (check)
        for (int i = 0; i < Filter().Count(); ++i)
            if (Filter()[i].Column() == realCol)
                parts += Filter()[i].Condition().split(u'|');
    QFont font(list.FontName);
    if (list.FontSize > 0)
        font.setPointSize(list.FontSize);
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString& entry : FFilterList) {
        const QString name = FilterEntryName(entry);
        box.Items().push_back(name);
        // A shown part holding a space is stored as its condition, "text" in double
        // quotes, so the entry's condition is looked for as well.
        const bool on = check && (parts.contains(name) || parts.contains(entryCondition(entry)));
        if (check)
            FDropCheckList.SetChecked(int(box.Items().size()) - 1, on);
        list.Checked.push_back(on);
        widest = std::max(widest, fm.horizontalAdvance(name));
    }
    list.Items = box.Items();
    widest += check ? 24 : 8;
    if (!check && !list.Items.isEmpty())
        box.SetItemIndex(0);
    list.ItemIndex = box.ItemIndex();
    // 3. Size and place.
    int width = look.Width(), height = look.Height();
    const int item = std::max(fm.height() + 4, check ? 20 : 0);
    list.ItemHeight = item;
    if (look.AutoSize()) {
        height = int(list.Items.size()) * item + 2 * 2;
        width = widest + 2 * 2;
    }
    int left = cell.Right - 16;
    const int top = cell.Top + 16;
    if (look.ColumnWidth()) {
        left = cell.Left;
        width = cell.Width();
    }
    // 4. Allowed? Kept inside the grid on the right.
    FFilterCol = realCol;
    bool allow = true;
    if (OnFilterShow)
        OnFilterShow(this, realCol, allow);
    if (!allow) {
        FFilterCol = -1;
        return false;
    }
    if (left + width > ClientWidth())
        left = std::max(0, CellRect(displCol, 0).Right - width);
    list.Bounds = TRect{left, top, left + width, top + height};
    FFilterBounds = list.Bounds;
    box.SetVisible(true);
    if (IQelFilterHost* host = FilterHost())
        host->ShowFilterList(list);
    return true;
}

bool FilterDropDownKey(TQelStringGrid& grid, TKey& key, TShiftState shift)
{
    // Alt+Down, the key of list drop-downs, on the current cell's column.
    if (key != VK_DOWN || !shift.Contains(ssAlt) || shift.Contains(ssCtrl) ||
        !grid.FilterDropDownAuto() || grid.EditorVisible() || grid.Col() < 0 ||
        grid.Col() >= grid.ColCount())
        return false;
    if (!grid.OpenFilterList(grid.RealColIndex(grid.Col())))
        return false;
    key = 0;
    return true;
}

void TQelStringGrid::CloseFilterList()
{
    const int col = FFilterCol;
    const bool visible = FDropList.Visible() || FDropCheckList.Visible();
    FDropList.SetVisible(false);
    FDropCheckList.SetVisible(false);
    FFilterCol = -1;
    if (visible)
        if (IQelFilterHost* host = FilterHost())
            host->HideFilterList();
    if (OnFilterClose && col >= 0)
        OnFilterClose(this, col);
}

void TQelStringGrid::FilterListChoose(int index)
{
    if (!FDropList.Visible())
        return;
    FDropList.SetVisible(false);
    FDropList.SetItemIndex(index);
    FilterItemSelected(FDropList, index);
}

void TQelStringGrid::FilterListCheck(int index, bool checked)
{
    if (!FDropCheckList.Visible() || index < 0 || index >= FDropCheckList.Items().size())
        return;
    FDropCheckList.SetChecked(index, checked);
    FDropCheckList.SetItemIndex(index);
    FilterItemChecked(FDropCheckList, index);
}

void TQelStringGrid::FilterListClosed()
{
    if (!FDropList.Visible() && !FDropCheckList.Visible())
        return;
    FDropList.SetVisible(false);
    FDropCheckList.SetVisible(false);
    const int col = FFilterCol;
    FFilterCol = -1;
    if (OnFilterClose && col >= 0)
        OnFilterClose(this, col);
}

void TQelStringGrid::FilterItemSelected(TDropList& /*List*/, int ItemIndex)
{
    if (Host())
        Host()->SetFocus();
    const int col = FFilterCol;
    FFilterCol = -1;
    if (col < 0 || col >= AllColCount())
        return;
    BuildFilterList(col);
    if (ItemIndex < 0 || ItemIndex >= FFilterList.size())
        return;
    const QString entry = FFilterList[ItemIndex];
    const QString name = FilterEntryName(entry);
    QString condition = entry;
    // A check-box column filters on the grid's texts of the two states.
    const TFilterDropDown& look = FilterDropDown();
    if (!look.TextChecked().isEmpty() && entry == look.TextChecked())
        condition = CheckTrue();
    else if (!look.TextUnChecked().isEmpty() && entry == look.TextUnChecked())
        condition = CheckFalse();
    if (AutoFilterUpdate())
        SetFilterActive(false);
    condition = entryCondition(condition);
    if (condition == FilterDropDownClear())
        condition.clear();
    if (OnFilterSelect)
        OnFilterSelect(this, col, ItemIndex, name, condition);
    if (!FilterDropDownMultiCol())
        Filter().Clear();
    if (!condition.isEmpty()) {
        // The column's condition may be one a filter edit cell left empty (disabled).
        TFilterData& data = Filter().ColumnFilter(col);
        data.SetFriendlyName(name);
        data.SetCondition(condition);
        data.SetEnabled(true);
        showInFilterEdit(*this, col, name);
    } else {
        Filter().RemoveColumnFilter(col);
        showInFilterEdit(*this, col, QString());
    }
    if (!AutoFilterUpdate())
        return;
    SetFixedRowAlways(true);
    SetFilterActive(true);
    // With no normal row left there is no row to go to.
    if (RowCount() - FixedRows() - FixedFooters() > 0)
        FocusCell(std::max(Col(), FixedCols()), FixedRows(), true);
    InvalidateRow(FilterDropDownRow());
    if (OnFilterDone)
        OnFilterDone(this);
}

void TQelStringGrid::FilterItemChecked(TDropCheckList& List, int ItemIndex)
{
    const int col = FFilterCol;
    if (col < 0 || col >= AllColCount())
        return;
    BuildFilterList(col);
    if (AutoFilterUpdate())
        SetFilterActive(false);
    if (FilterDropDownMultiCol()) {
        for (int i = Filter().Count() - 1; i >= 0; --i)
            if (Filter()[i].Column() == col)
                Filter().Delete(i);
    } else {
        Filter().Clear();
    }
    const int count = int(FFilterList.size());
    const bool checkAll = !FilterDropDownCheckUnCheckAll().isEmpty();
    // Decided before a check-all entry passes its state on.
    bool allChecked = FilterDropDownAuto();
    for (int i = checkAll ? 1 : 0; i < count; ++i)
        allChecked = allChecked && List.Checked(i);
    if (ItemIndex == 0 && checkAll)
        for (int i = 1; i < count; ++i)
            List.SetChecked(i, List.Checked(0));
    if (OnFilterCheckClick && ItemIndex >= 0 && ItemIndex < count)
        OnFilterCheckClick(this, col, ItemIndex, List.Checked(ItemIndex), List);
    if (!allChecked) {
        QString names, conditions;
        for (int i = 0; i < count; ++i) {
            if (!List.Checked(i))
                continue;
            const QString& entry = FFilterList[i];
            const QString name = FilterEntryName(entry);
            QString condition = entryCondition(entry);
            if (condition == FilterDropDownClear() ||
                (checkAll && condition == FilterDropDownCheckUnCheckAll()))
                condition.clear();
            if (OnFilterCheck)
                OnFilterCheck(this, col, i, name, condition, List);
            conditions = conditions.isEmpty() ? condition : conditions + u'|' + condition;
            names = names.isEmpty() ? name : names + u'|' + name;
        }
        if (!conditions.isEmpty()) {
            TFilterData& data = Filter().Add();
            data.SetFriendlyName(names);
            data.SetCondition(conditions);
            data.SetColumn(col);
            if (conditions.contains(QStringLiteral("</")))
                data.SetMethod(fmLiteral);
            data.SetOperation(Filter().Count() == 1 ? foNONE : foAND);
        }
        showInFilterEdit(*this, col, names);
    } else {
        showInFilterEdit(*this, col, QString());
    }
    // Every entry checked leaves the column without a condition while the other columns'
    // conditions still apply; with none left the filter stays off.
    if (!allChecked || Filter().Count() > 0) {
        SetFilterActive(true);
        if (OnFilterDone)
            OnFilterDone(this);
    }
    InvalidateRow(FilterDropDownRow());
    if (IQelFilterHost* host = FilterHost(); host && List.Visible()) {
        std::vector<bool> states;
        for (int i = 0; i < count; ++i)
            states.push_back(List.Checked(i));
        host->UpdateFilterChecks(states);
    }
}
