// The value lists of the column filter drop-downs: a column's distinct values, numbers
// in numeric order before the texts in the order of the user's collation.
#include "QelGrid.h"
#include "edit/FilterDropDown.h"

#include "SysUtils.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Drops every character up to the space (U+0020) from both ends; the result views the same
// characters as s.
QStringView TrimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

// A set of texts that is asked with views, so that a text seen before costs no copy.
struct TViewHash {
    using is_transparent = void;
    // Both overloads hash the characters as a view, so a QString and a view of the same text hash
    // alike; find needs this to look up a view without copying it.
    size_t operator()(QStringView v) const noexcept { return qHash(v); }
    size_t operator()(const QString& s) const noexcept { return qHash(QStringView(s)); }
};
struct TViewEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};
using TTextSet = std::unordered_set<QString, TViewHash, TViewEqual>;

// Collects distinct texts: the first spelling of each text, compared without case.
class TDistinct {
public:
    // Blank and empty texts are dropped. FSeen rejects an exact spelling seen before without a
    // copy; FFolded keeps the first spelling of each text without case, so after Apple a later
    // APPLE is not added.
    void Add(QStringView text)
    {
        text = TrimBlanks(text);
        if (text.isEmpty() || FSeen.find(text) != FSeen.end())
            return;
        QString own = text.toString();
        FSeen.insert(own);
        if (FFolded.insert(own.toCaseFolded()).second)
            FValues.push_back(std::move(own));
    }
    // Numbers first, in numeric order, then the texts in collation order (case ignored).
    QStringList Sorted()
    {
        struct TEntry {
            bool IsNumber;
            double Number;
            QString Text;
        };
        std::vector<TEntry> entries;
        entries.reserve(FValues.size());
        for (QString& v : FValues) {
            double d = 0;
            const bool num = TryStrToFloat(v, d);
            entries.push_back({num, num ? d : 0.0, std::move(v)});
        }
        std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
            if (a.IsNumber != b.IsNumber)
                return a.IsNumber;
            if (a.IsNumber && a.Number != b.Number)
                return a.Number < b.Number;
            if (!a.IsNumber) {
                const int c = AnsiCompareText(a.Text, b.Text);
                if (c != 0)
                    return c < 0;
            }
            return a.Text < b.Text;
        });
        QStringList out;
        out.reserve(qsizetype(entries.size()));
        for (TEntry& e : entries)
            out.append(std::move(e.Text));
        return out;
    }

private:
    TTextSet FSeen;
    std::unordered_set<QString, TViewHash, TViewEqual> FFolded;
    std::vector<QString> FValues;
};

}  // namespace

QStringList TQelStringGrid::FilterValueList(int ACol, bool IncludeHidden)
{
    // A column out of range gives an empty list.
    if (ACol < 0 || ACol >= TotalColCount())
        return {};
    TDistinct distinct;
    const int end = RowCount() - FixedFooters();
    const bool plain = PlainCellRead();
    for (int r = FixedRows(); r < end; ++r) {
        TObject* obj = nullptr;
        const QStringView view = CellView(ACol, r, obj);
        // The stored text is taken as it is only when a plain read, no object and no wide text
        // make it equal to what ReadCellText would give.
        if (plain && !obj && !IsWideText(view))
            distinct.Add(view);
        else
            distinct.Add(ReadCellText(ACol, r));
    }
    if (IncludeHidden)
        for (int realRow : HiddenRows().Indices())
            distinct.Add(ReadRealCellText(ACol, realRow));
    return distinct.Sorted();
}

bool TQelStringGrid::BuildFilterList(int ACol)
{
    FFilterList.clear();
    if (FFilterDropDownAuto && (ACol >= FixedCols() || FFilterDropDownColumns == fdAll)) {
        const QString& on = FFilterDropDown.TextChecked();
        const QString& off = FFilterDropDown.TextUnChecked();
        const int first = FixedRows();
        // A column whose first two normal rows both hold data check boxes lists only the checked
        // and unchecked texts, when both are set.
        const bool checkColumn = !on.isEmpty() && !off.isEmpty() && first + 1 < RowCount() &&
                                 HasDataCheckBox(ACol, RealRowIndex(first)) &&
                                 HasDataCheckBox(ACol, RealRowIndex(first + 1));
        if (checkColumn) {
            FFilterList << on << off;
        } else {
            // With multi-column filters and no filter on this column, only the values of the rows
            // shown are listed.
            const bool hidden = !FFilterDropDownMultiCol || FFilter->HasFilter(ACol);
            for (const QString& v : FilterValueList(ACol, hidden))
                FFilterList.append(FilterEntryOfText(v));
        }
        const QString& head =
            FFilterDropDownCheck ? FFilterDropDownCheckUnCheckAll : FFilterDropDownClear;
        if (!head.isEmpty())
            FFilterList.prepend(head);
    }
    // The handler may change the list even when the automatic list is off; the result is true when
    // the list has entries.
    if (OnGetColumnFilter)
        OnGetColumnFilter(this, ACol, FFilterList);
    return !FFilterList.isEmpty();
}

void TQelStringGrid::SetFilterDropDownAuto(bool value)
{
    FFilterDropDownAuto = value;
    // Switching the automatic list on also keeps the fixed row always present.
    if (value)
        SetFixedRowAlways(true);
    Invalidate();
}
