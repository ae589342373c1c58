// Row filters: the conditions, matching a row, and the filter levels of hidden rows.
#include "QelGrid.h"

#include "rows/FilterCondition.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TFilterData and TFilter

void TFilterData::BuildCondition(const QString& s)
{
    // A text holding a space is put in double quotes so the condition reads it as one term; with
    // ftStartsWith, New York becomes "New York"* and Paris becomes Paris*.
    const QString t = s.contains(u' ') ? u'"' + s + u'"' : s;
    switch (FFilterType) {
    case ftStartsWith: FCondition = t + u'*'; break;
    case ftEndsWith: FCondition = u'*' + t; break;
    case ftContains: FCondition = u'*' + t + u'*'; break;
    case ftNotContains: FCondition = QStringLiteral("!*") + t + u'*'; break;
    case ftEqual: FCondition = t; break;
    case ftNotEqual: FCondition = u'!' + t; break;
    // ftClear and ftNone leave FCondition as it was.
    case ftClear:
    case ftNone: break;
    }
}

// The first item gets foNONE so that it sets the result on its own; every later one is joined with
// foAND.
TFilterData& TFilter::Add()
{
    FItems.push_back(std::make_unique<TFilterData>());
    FItems.back()->SetOperation(FItems.size() == 1 ? foNONE : foAND);
    return *FItems.back();
}

TFilterData& TFilter::Insert(int /*Index*/)
{
    FItems.push_back(std::make_unique<TFilterData>());
    return *FItems.back();
}

// An index out of range is ignored.
void TFilter::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        FItems.erase(FItems.begin() + Index);
}

bool TFilter::HasFilter(int Col) const
{
    for (const auto& d : FItems)
        if (d->Column() == Col)
            return true;
    return false;
}

// Gives the type of the first item on the column, or ftContains when the column has none.
TFilterType TFilter::HasFilterType(int Col) const
{
    for (const auto& d : FItems)
        if (d->Column() == Col)
            return d->FilterType();
    return ftContains;
}

// Walks backward so that a deletion does not shift the items still to be visited; the cell in row
// 0 is repainted only when that column and row exist.
void TFilter::RemoveColumnFilter(int Col)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i).Column() == Col)
            Delete(i);
    if (FOwner && Col >= 0 && Col < FOwner->ColCount() && FOwner->RowCount() > 0)
        FOwner->RepaintCell(Col, 0);
}

// Gives the first item on the column, or appends a new one set to that column, which Add joins
// with foAND unless it is the only item.
TFilterData& TFilter::ColumnFilter(int Col)
{
    for (const auto& d : FItems)
        if (d->Column() == Col)
            return *d;
    TFilterData& d = Add();
    d.SetColumn(Col);
    return d;
}

// ---------------------------------------------------------------------------
// Reading rows

namespace {

// Trims as Trim() does (every character up to the space), without copying.
QStringView TrimView(QStringView s)
{
    // The result views the same characters as s, so it is valid only while s's storage lives.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

// Round half to even, as the progress percentages are rounded.
int16_t RoundPercent(qint64 part, qint64 total)
{
    // Integer arithmetic only: rem2 is twice the remainder, so comparing it with total finds the
    // half without floating point. For 1 of 8, q is 12 and rem2 is 8, equal to total with q even,
    // so 12 stays; for 3 of 8, q is 37 and rem2 is 8 with q odd, so it becomes 38. The callers
    // pass total only when it is above zero.
    qint64 q = part * 100 / total;
    const qint64 rem2 = part * 200 - q * 2 * total;  // 2 x remainder
    if (rem2 > total || (rem2 == total && (q % 2) != 0))
        ++q;
    return int16_t(q);
}

}  // namespace

// The conditions as read for matching: recompiled only when a condition's text, case or
// accent setting changes.
struct TQelStringGrid::TFilterCache {
    struct TEntry {
        bool Ready = false;
        QString Condition;  // the condition it was read from
        bool CaseSensitive = true;
        bool RemoveAccented = false;
        QString Folded;  // the condition with accents removed when asked
        TFilterCondition Compiled;
    };
    std::vector<TEntry> Entries;

    // Entries are kept by the item's position, so after an item is deleted the entry at that index
    // may belong to another item; the comparison then recompiles it, and an entry is reused only
    // when text, case and accent setting are the same, which is all the compiled form depends on.
    // The reference returned is valid only until a later call grows Entries.
    const TEntry& For(int index, const TFilterData& d)
    {
        if (size_t(index) >= Entries.size())
            Entries.resize(size_t(index) + 1);
        TEntry& e = Entries[size_t(index)];
        if (!e.Ready || e.Condition != d.Condition() || e.CaseSensitive != d.CaseSensitive() ||
            e.RemoveAccented != d.RemoveAccented()) {
            e.Ready = true;
            e.Condition = d.Condition();
            e.CaseSensitive = d.CaseSensitive();
            e.RemoveAccented = d.RemoveAccented();
            e.Folded = e.RemoveAccented ? TQelStringGrid::RemoveAccents(e.Condition) : e.Condition;
            e.Compiled.Compile(e.Folded, e.CaseSensitive);
        }
        return e;
    }
};

// Text with no character from U+00C0 up is given back as it is. Any other text is decomposed
// (NFD), which splits an accented letter into its base letter and non-spacing marks, and the marks
// are dropped, so é becomes e.
QString TQelStringGrid::RemoveAccents(const QString& s)
{
    bool plain = true;
    for (QChar c : s)
        if (c.unicode() >= 0xC0) {
            plain = false;
            break;
        }
    if (plain)
        return s;
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out;
}

QString TQelStringGrid::FilterText(const TFilterData& d, int ARow)
{
    const int col = d.Column();
    // A column out of range gives empty text.
    if (col < 0 || col >= TotalColCount())
        return {};
    switch (d.Data()) {
    case fcNormal: return ReadRawCellText(col, ARow);
    case fcStripHTML: return StripMarkup(ReadCellText(col, ARow));
    case fcCalculated: return GetDisplText(col, ARow);
    case fcVirtual:
    case fcRow: break;
    }
    // fcVirtual and fcRow read the cell as ReadCellText gives it.
    return ReadCellText(col, ARow);
}

bool TQelStringGrid::MatchRowText(const QString& cond, bool removeAccented, int ARow) const
{
    // An empty condition matches no row. The test is a plain substring search that ignores case,
    // whatever the item's case setting.
    if (cond.isEmpty())
        return false;
    const int cols = TotalColCount();
    // A condition that could reach across the line breaks between the cells, or that the
    // trimming of the joined text could cut, is looked for in the joined text; any other
    // lies within one cell.
    const bool joined = cond.contains(u'\r') || cond.contains(u'\n') ||
                        cond.front().unicode() <= 0x20 || cond.back().unicode() <= 0x20;
    QString all;
    for (int c = 0; c < cols; ++c) {
        const QStringView view = CellView(c, ARow);
        QString own;
        QStringView text = view;
        if (IsWideText(view)) {
            own = DecodeWideText(view.toString());
            text = own;
        }
        if (removeAccented) {
            own = RemoveAccents(text.toString());
            text = own;
        }
        // Each cell is followed by a line break, the last one too; the trimming below removes that
        // last break and any blanks at either end.
        if (joined) {
            all.append(text);
            all.append(QStringLiteral("\r\n"));
        } else if (text.contains(cond, Qt::CaseInsensitive)) {
            // Without joining, the first cell that holds the condition decides.
            return true;
        }
    }
    return joined && TrimView(all).contains(cond, Qt::CaseInsensitive);
}

bool TQelStringGrid::MatchFilterData(int Index, const TFilterData& d, int ARow)
{
    const TFilterCache::TEntry& e = FFilterCache->For(Index, d);
    if (d.Data() == fcRow)
        return MatchRowText(e.Folded, d.RemoveAccented(), ARow);
    // holder owns any text built here and text views either the store or holder; each new value of
    // holder is built from a copy (toString) before it is assigned, so text never views freed
    // characters.
    QString holder;
    QStringView text;
    // The stored text serves when reading the cell would give it unchanged.
    const int col = d.Column();
    TObject* obj = nullptr;
    const bool direct = (d.Data() == fcNormal || (d.Data() == fcVirtual && PlainCellRead())) &&
                        col >= 0 && col < TotalColCount();
    if (direct) {
        text = CellView(col, ARow, obj);
        // A virtual cell with an object or wide text is read through FilterText.
        if (d.Data() == fcVirtual && (obj || IsWideText(text))) {
            holder = FilterText(d, ARow);
            text = holder;
        }
    } else {
        holder = FilterText(d, ARow);
        text = holder;
    }
    text = TrimView(text);
    if (d.RemoveAccented()) {
        holder = RemoveAccents(text.toString());
        text = holder;
    }
    const qsizetype bar = text.indexOf(QChar(u'|'));
    if (bar >= 0 && text.mid(bar).contains(QStringView(WideTextPrefix))) {
        holder = DecodeWideText(text.toString());
        text = holder;
    }
    // Prefix and suffix are cut only when present: with Prefix "$", "$12" is compared as 12, while
    // "12" stays as it is.
    if (!d.Prefix().isEmpty() && text.startsWith(d.Prefix()))
        text = text.mid(d.Prefix().size());
    if (!d.Suffix().isEmpty() && text.endsWith(d.Suffix()))
        text.chop(d.Suffix().size());
    // An empty condition matches every row.
    if (e.Folded.isEmpty())
        return true;
    // fmLiteral compares the whole text exactly with the condition, case included.
    if (d.Method() == fmLiteral)
        return text == e.Folded;
    return e.Compiled.Match(text);
}

// ---------------------------------------------------------------------------
// Matching and the filter levels

bool TQelStringGrid::MatchFilter(int ARow)
{
    // The cache is made on first use.
    if (!FFilterCache)
        FFilterCache = std::make_shared<TFilterCache>();
    bool result = true;
    const TFilter& filter = *FFilter;
    // Items are combined from left to right with no precedence, so A OR B AND C means (A OR B) AND
    // C. Disabled items take no part; with none enabled the row matches.
    for (int i = 0; i < filter.Count(); ++i) {
        const TFilterData& d = filter.Items(i);
        if (!d.Enabled())
            continue;
        bool match = false;
        try {
            match = MatchFilterData(i, d, ARow);
        } catch (...) {
            match = false;  // a failed conversion is a condition that does not match
        }
        switch (d.Operation()) {
        case foSHORT: result = match; break;
        case foNONE: result = match; break;
        case foAND: result = result && match; break;
        case foXOR: result = result != match; break;
        case foOR: result = result || match; break;
        }
        // foSHORT stops at its first non-match, leaving the result false.
        if (d.Operation() == foSHORT && !match)
            break;
    }
    // The handler receives the result and may change it.
    if (OnCustomFilter) {
        bool accept = result;
        OnCustomFilter(this, ARow, accept);
        result = accept;
    }
    return result;
}

namespace {

// The first enabled expression condition that cannot be read, with the reason in
// Message; -1 when every one can.
int BadCondition(const TFilter& filter, QString& Message)
{
    // Only enabled expression conditions with text are tried, read with the same accent and case
    // settings as the cache uses. The index in Message counts from 1.
    Message.clear();
    for (int i = 0; i < filter.Count(); ++i) {
        const TFilterData& d = filter.Items(i);
        if (!d.Enabled() || d.Data() == fcRow || d.Method() != fmExpression ||
            d.Condition().isEmpty())
            continue;
        const QString cond =
            d.RemoveAccented() ? TQelStringGrid::RemoveAccents(d.Condition()) : d.Condition();
        const TFilterCondition c(cond, d.CaseSensitive());
        if (!c.IsValid()) {
            Message =
                QStringLiteral("Condition %1 (%2): %3").arg(i + 1).arg(d.Condition(), c.Error());
            return i;
        }
    }
    return -1;
}

}  // namespace

bool TQelStringGrid::CheckFilter(QString& Message) const
{
    return BadCondition(*FFilter, Message) < 0;
}

void TQelStringGrid::ReportFilterError(int Index, const QString& Message)
{
    FFilterError = Message;
    if (OnFilterError)
        OnFilterError(
            this, Index,
            Index >= 0 && Index < FFilter->Count() ? FFilter->Items(Index).Condition() : QString(),
            Message);
}

void TQelStringGrid::ApplyFilter()
{
    // Saved so that RemoveLastFilter and switching the filter off can restore the fixed rows.
    FFilterFixedRows = FixedRows();
    FFilterError.clear();
    const int first = FixedRows();
    const int end = RowCount() - FixedFooters();
    // total is zero or less when there are no normal rows; the reserve below clamps it and the
    // progress reports are skipped.
    const int total = end - first;
    std::vector<int> hide;
    QString message;
    const int bad = BadCondition(*FFilter, message);
    if (bad >= 0) {
        // An unreadable condition filters nothing: the level is pushed empty, so that
        // removing it later stays in step.
        ReportFilterError(bad, message);
        HideRowList(hide);
        return;
    }
    if (!FFilterCache)
        FFilterCache = std::make_shared<TFilterCache>();
    const bool structure = FFilterNormalCellsOnly && (HasNodes() || GroupColumn() >= 0);
    hide.reserve(size_t(std::max(total, 0)));
    int tested = 0;
    for (int r = first; r < end; ++r) {
        // Header and summary rows are neither tested nor counted in tested.
        if (structure && (IsNode(r) || IsSummary(r)))
            continue;
        // FFilterKeepRow, set by RestoreFilter, is never hidden.
        if (r != FFilterKeepRow && !MatchFilter(r))
            hide.push_back(r);
        ++tested;
        if (OnFilterProgress && total > 0)
            OnFilterProgress(this, RoundPercent(tested, total));
    }
    // The hidden rows go in as one level, the one that RemoveLastFilter takes back.
    HideRowList(hide);
    if (OnFilterProgress && total > 0)
        OnFilterProgress(this, RoundPercent(tested, total));
}

void TQelStringGrid::FilterRow(int ARow)
{
    // ARow is a display row; HideRow takes the real row index.
    if (!MatchFilter(ARow))
        HideRow(RealRowIndex(ARow));
}

bool TQelStringGrid::RemoveLastFilter()
{
    // With no level nothing changes and the result is false. Otherwise it gives whether more than
    // one level still remains, so going from two levels to one gives false.
    if (FFilterLevel < 1)
        return false;
    UnHideRowList();
    SetFixedRows(FFilterFixedRows);
    if (SelectionHidden())
        RestoreSelection();
    CalcFooter(-1);
    --FFilterLevel;
    return FFilterLevel > 1;
}

void TQelStringGrid::RemoveAllFilters()
{
    // With no level, only the filter items are cleared; with levels, every level is removed and
    // the items stay.
    if (FFilterLevel == 0) {
        FFilter->Clear();
        return;
    }
    while (FFilterLevel > 0)
        RemoveLastFilter();
}

void TQelStringGrid::SetFilterActive(bool Value)
{
    if (Value != FFilterActive) {
        FFilterActive = Value;
        if (Value) {
            // A current cell that lies outside the grid is moved to the first normal cell before
            // rows are hidden.
            if (Row() >= RowCount() || Col() >= ColCount())
                FocusCell(FixedCols(), FixedRows(), true);
            BeginUpdate();
            ApplyFilter();
            EndUpdate();
            if (SelectionHidden())
                RestoreSelection();
        } else if (FFilterLevel > 0) {
            // Switching off takes the level that switching on pushed, so that on and off
            // in turn leave the level count where it was.
            UnHideRowList();
            --FFilterLevel;
            SetFixedRows(FFilterFixedRows);
            if (SelectionHidden())
                RestoreSelection();
        }
        if (RowCount() > FixedRows())
            SetTopRow(FixedRows());
    }
    // The footer is recalculated even when the value did not change.
    CalcFooter(-1);
}

bool TQelStringGrid::SuspendFilter()
{
    // The result tells the caller whether RestoreFilter is needed afterward.
    if (!FFilterActive)
        return false;
    SetFilterActive(false);
    return true;
}

void TQelStringGrid::RestoreFilter(int KeepRow)
{
    // The row stays visible only for this one application of the filter.
    FFilterKeepRow = KeepRow;
    SetFilterActive(true);
    FFilterKeepRow = -1;
}

// ---------------------------------------------------------------------------
// Narrowing while a search text is typed

namespace {

// The search text as a "contains" pattern.  A text holding a space, an operator or a
// double quote is put in double quotes (inner ones doubled), so it is looked for as it is.
QString ContainsPattern(const QString& text)
{
    // For a"b the pattern is *a""b*, put in quotes as "*a""b*".
    bool quote = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'"' || u == u'(' || u == u')' || u == u'&' || u == u'|' ||
            u == u';' || u == u'^')
            quote = true;
    }
    const QString p = u'*' + text + u'*';
    if (!quote)
        return p;
    QString q = p;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

}  // namespace

void TQelStringGrid::NarrowDown(const QString& ACondition, int AColumn)
{
    NarrowDown(ACondition, false, AColumn);
}

void TQelStringGrid::NarrowDown(const QString& ACondition, bool DoRemoveAccented, int AColumn)
{
    // The whole-row search (AColumn -1) takes the text as a plain substring; a column search takes
    // it as a "contains" pattern.
    SetFixedRowAlways(true);
    const auto narrow = [&] {
        FFilter->Clear();
        TFilterData& d = FFilter->Add();
        if (AColumn == -1) {
            d.SetData(fcRow);
            d.SetCondition(ACondition);
        } else {
            d.SetData(fcNormal);
            d.SetCondition(ContainsPattern(ACondition));
        }
        d.SetRemoveAccented(DoRemoveAccented);
        d.SetCaseSensitive(false);
        d.SetColumn(AColumn);
        ApplyFilter();
    };
    const qsizetype n = ACondition.size(), last = FLastFilter.size();
    // A text one character longer than the last one filters the rows still shown as a new level,
    // and one character shorter removes the last level; typing ab then abc adds a level, and a
    // backspace back to ab removes it. This relies on each keystroke having pushed one level. Any
    // other change, such as a pasted text or a first character after an empty text, removes every
    // level and filters from the start.
    if (!FLastFilter.isEmpty() && n == last + 1 && ACondition.startsWith(FLastFilter)) {
        narrow();
    } else if (!ACondition.isEmpty() && n + 1 == last && FLastFilter.startsWith(ACondition)) {
        RemoveLastFilter();
    } else {
        RemoveAllFilters();
        if (!ACondition.isEmpty())
            narrow();
    }
    // An empty search text leaves rows hidden by other means (HideRows) hidden: they
    // stay in the hidden-row list rather than being dropped with their texts.
    FLastFilter = ACondition;
}
