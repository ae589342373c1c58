// The sort plan's engine.  Every cell of a level's column is turned into a key once
// (its class and number, its text or its collation key), the row order is found by a
// stable merge sort over those keys, and ties go to the next level only for the rows
// that tie.  Runs of numbers and collated texts have faster paths of their own.
#include "rows/SortPlan.h"

#include "DateUtils.h"
#include "FormatSettings.h"
#include "SysUtils.h"
#include "cells/TextHelpers.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

namespace {

// Key classes in their order under automatic styling: an empty cell, a number, a date
// or time, a text, an error (a formula that failed), a check box.
enum TKeyClass : uint8_t { kcBlank, kcNumber, kcDate, kcText, kcError, kcCheck };

// How the keys of one column compare.
enum TKeyMode : uint8_t { kmValue, kmText, kmCollate, kmCustom, kmRaw };

struct TCellKey {
    uint8_t Class = kcBlank;
    bool Blank = true;  // the compared text is empty (for IgnoreBlanks)
    double Num = 0;
    QString Text;
    std::optional<QCollatorSortKey> Coll;
};

int Sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareText(const QString& a, const QString& b)
{
    const int r = QStringView(a).compare(QStringView(b));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

QString UpperAscii(QString s)
{
    for (QChar& ch : s)
        if (ch >= u'a' && ch <= u'z')
            ch = QChar(ch.unicode() - 32);
    return s;
}

QCollator MakeCollator(Qt::CaseSensitivity cs, bool numeric)
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(cs);
    collator.setNumericMode(numeric);
    return collator;
}

// Bottom-up stable merge sort of v[a, b) by `less`.  Every loop is bounded by the
// range, so a comparison that is not a strict weak order (a host's callback) gives
// some order, never a fault.
template <typename Less>
void StableMergeSort(std::vector<int>& v, size_t a, size_t b, Less less)
{
    const size_t n = b - a;
    if (n < 2)
        return;
    constexpr size_t kRun = 16;
    for (size_t lo = a; lo < b; lo += kRun) {
        const size_t hi = std::min(lo + kRun, b);
        for (size_t i = lo + 1; i < hi; ++i) {
            const int x = v[i];
            size_t j = i;
            while (j > lo && less(x, v[j - 1])) {
                v[j] = v[j - 1];
                --j;
            }
            v[j] = x;
        }
    }
    std::vector<int> buf(n);
    for (size_t width = kRun; width < n; width *= 2) {
        for (size_t lo = a; lo < b; lo += 2 * width) {
            const size_t mid = std::min(lo + width, b), hi = std::min(lo + 2 * width, b);
            if (mid >= hi || !less(v[mid], v[mid - 1]))
                continue;  // already in order
            size_t i = lo, j = mid, k = 0;
            while (i < mid && j < hi)
                buf[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
            while (i < mid)
                buf[k++] = v[i++];
            while (j < hi)
                buf[k++] = v[j++];
            std::copy(buf.begin(), buf.begin() + std::ptrdiff_t(k), v.begin() + std::ptrdiff_t(lo));
        }
    }
}

// One sort level: a column, its direction and how its cells turn into keys.
class TSortLevel {
public:
    TSortLevel(const TSortKeySource& source, const TSortPlanSettings& settings, TSortLevelSpec spec)
        : FSource(source), FSettings(settings)
    {
        source.PrepareLevel(spec);
        FCol = spec.Col;
        FDir = spec.Dir;
        FStyle = spec.Style;
        FPrefix = std::move(spec.Prefix);
        FSuffix = std::move(spec.Suffix);
        FIgnored = spec.Ignored;
        switch (FStyle) {
        case ssAnsiAlphaCase:
        case ssAnsiAlphaNoCase:
        case ssNatural:
            FMode = kmCollate;
            FCollator.emplace(NewCollator());
            break;
        case ssAlphabetic:
        case ssAlphaCase:
        case ssAlphaNoCase:
        case ssHTML: FMode = kmText; break;
        case ssCustom: FMode = kmCustom; break;
        case ssRaw: FMode = kmRaw; break;
        default:
            FMode = kmValue;  // numbers, dates, check boxes, pictures; automatic mixes classes
            break;
        }
    }

    bool Ignored() const { return FIgnored; }
    // Keys of this level may be numbers only (no texts, collation or callbacks).
    bool ValueKeys() const { return FMode == kmValue; }
    // Texts of this level compare by the locale's collation.
    bool Collated() const { return FMode == kmCollate; }

    // A collator of this level's kind.  Each thread that makes sort keys uses one of
    // its own, so no collator is shared between threads.
    QCollator NewCollator() const
    {
        return MakeCollator(FStyle == ssAnsiAlphaCase ? Qt::CaseSensitive : Qt::CaseInsensitive,
                            FStyle == ssNatural);
    }

    // The level's own collator, for the thread that sorts.
    const QCollator& Collator() const { return *FCollator; }

    // The text of the row's cell that is compared.
    QString Text(int row) const
    {
        QString t = FSource.Text(FCol, row);
        if (!t.isEmpty()) {
            // A computed cell compares as it is shown.
            TSortCellValue v = FSource.Value(FCol, row, true);
            if (v.Kind != TSortCellValue::kNone)
                return std::move(v.Text);
        }
        return t;
    }

    TCellKey Key(int row) const
    {
        TCellKey k;
        if (FMode == kmRaw)
            return k;
        QString t = FSource.Text(FCol, row);
        k.Blank = t.isEmpty();
        // A computed cell is compared by its value, as it is shown.
        if (!t.isEmpty()) {
            const bool valueKeys =
                FMode == kmValue &&
                (FStyle == ssAutomatic || FStyle == ssAlphaNumeric ||
                 FStyle == ssAlphaNumericNoCase || FStyle == ssNumeric || FStyle == ssFinancial);
            TSortCellValue v = FSource.Value(FCol, row, !valueKeys);
            if (v.Kind != TSortCellValue::kNone) {
                if (valueKeys) {
                    if (v.Kind == TSortCellValue::kNumber) {
                        k.Class = kcNumber;
                        k.Num = v.Number;
                    } else if (v.Kind == TSortCellValue::kText) {
                        const bool noCase = FStyle == ssAlphaNumericNoCase ||
                                            (FStyle == ssAutomatic && FSettings.IgnoreCase);
                        k.Class = kcText;
                        k.Text = noCase ? UpperAscii(std::move(v.Text)) : std::move(v.Text);
                    } else {
                        k.Class = kcError;
                    }
                    return k;
                }
                t = std::move(v.Text);
            }
        }
        switch (FStyle) {
        case ssAutomatic:
        case ssAlphaNumeric:
        case ssAlphaNumericNoCase: AutoKey(k, row, t); break;
        case ssAlphabetic:
        case ssAlphaCase:
            k.Class = kcText;
            k.Text = std::move(t);
            break;
        case ssAlphaNoCase:
            k.Class = kcText;
            k.Text = UpperAscii(std::move(t));
            break;
        case ssHTML:
            k.Class = kcText;
            k.Text = StripMarkup(FSource.MarkupText(FCol, row));
            k.Blank = k.Text.isEmpty();
            break;
        case ssAnsiAlphaCase:
        case ssAnsiAlphaNoCase:
        case ssNatural:
            k.Class = kcText;
            k.Coll.emplace(FCollator->sortKey(t));
            break;
        case ssCustom:
            k.Class = kcText;
            k.Text = std::move(t);
            break;
        case ssNumeric:
        case ssFinancial:
            k.Class = kcNumber;
            k.Num = NumberValue(t, FStyle == ssFinancial);
            break;
        case ssDate:
        case ssDateTime: {
            TDateTime v = 0;
            k.Class = kcNumber;
            k.Num = !t.isEmpty() && TryStrToDateTime(t, v) ? v : 0.0;
            break;
        }
        case ssTime: {
            TDateTime v = 0;
            k.Class = kcNumber;
            k.Num = TryStrToTime(t, v) ? v : 0.0;
            break;
        }
        case ssShortDateEU:
        case ssShortDateUS:
            k.Class = kcNumber;
            ShortDateSortValue(t, FStyle == ssShortDateEU, k.Num);
            break;
        case ssCheckBox:
            k.Class = kcNumber;
            k.Num = CheckState(row);
            break;
        case ssImages:
            k.Class = kcNumber;
            k.Num = PictureValue(row);
            break;
        case ssRaw: break;
        }
        return k;
    }

    // Ascending comparison of two keys of rows r1 and r2.
    int Compare(const TCellKey& a, int r1, const TCellKey& b, int r2) const
    {
        switch (FMode) {
        case kmRaw: {
            const int res = FSource.RawCompare(FCol, r1, r2);
            return res < 0 ? -1 : (res > 0 ? 1 : 0);
        }
        case kmCustom: {
            const int res = FSource.CustomCompare(FCol, a.Text, b.Text);
            return res < 0 ? -1 : (res > 0 ? 1 : 0);
        }
        case kmCollate: {
            const int r = a.Coll->compare(*b.Coll);
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        case kmText: return CompareText(a.Text, b.Text);
        case kmValue:
            if (a.Class != b.Class)
                return a.Class < b.Class ? -1 : 1;
            if (a.Class == kcText)
                return CompareText(a.Text, b.Text);
            return Sign(a.Num, b.Num);
        }
        return 0;
    }

    // The comparison in sort order: the direction applied, and with IgnoreBlanks the
    // empty cells kept at their end in both directions.
    int Ordered(const TCellKey& a, int r1, const TCellKey& b, int r2) const
    {
        const TSortPlanSettings& s = FSettings;
        if (s.IgnoreBlanks && a.Blank != b.Blank)
            return (a.Blank == (s.BlankPos == blFirst)) ? -1 : 1;
        return FDir * Compare(a, r1, b, r2);
    }

    int Dir() const { return FDir; }

private:
    void AutoKey(TCellKey& k, int row, QString& t) const
    {
        const TSortPlanSettings& s = FSettings;
        const bool noCase =
            FStyle == ssAlphaNumericNoCase || (FStyle == ssAutomatic && s.IgnoreCase);
        if (FStyle == ssAutomatic && HasCheckBox(row)) {
            k.Class = kcCheck;
            k.Num = CheckState(row);
            return;
        }
        if (t.isEmpty()) {
            k.Class = kcBlank;
            return;
        }
        if (IsNumericKind(ClassifyNumber(t))) {
            double v = 0;
            if (ParseNumber(t, v)) {
                k.Class = kcNumber;
                k.Num = v;
                return;
            }
        }
        if (FStyle == ssAutomatic) {
            const TFormatSettings& fs = FormatSettings();
            const auto digitsAround = [&](qsizetype pos) {
                return pos >= 1 && pos + 1 < t.size() && t[pos - 1].isDigit() &&
                       t[pos + 1].isDigit();
            };
            const qsizetype d =
                t.indexOf(fs.DateSeparator);  // 0-based: positions 2 and 3 count from 1
            TDateTime v = 0;
            if (d >= 1 && d < 3 && digitsAround(d)) {
                const bool withTime = t.contains(fs.TimeSeparator);
                if (withTime ? TryStrToDateTime(t, v) : TryStrToDate(t, v)) {
                    k.Class = kcDate;
                    k.Num = v;
                    return;
                }
            } else {
                const qsizetype h = t.indexOf(fs.TimeSeparator);
                if (h >= 1 && h < 3 && digitsAround(h) && TryStrToTime(t, v)) {
                    k.Class = kcDate;
                    k.Num = v;
                    return;
                }
            }
        }
        k.Class = kcText;
        k.Text = noCase ? UpperAscii(std::move(t)) : std::move(t);
    }

    static bool ParseNumber(const QString& t, double& v)
    {
        const TFormatSettings& fs = FormatSettings();
        QString s = t;
        if (s.contains(fs.ThousandSeparator) && fs.ThousandSeparator != fs.DecimalSeparator)
            s.remove(fs.ThousandSeparator);
        return TryStrToFloat(QStringView(s), v, fs.DecimalSeparator);
    }

    double NumberValue(QString t, bool financial) const
    {
        const TFormatSettings& fs = FormatSettings();
        if (!FPrefix.isEmpty()) {
            const qsizetype p = t.indexOf(FPrefix);
            if (p >= 0)
                t.remove(p, FPrefix.size());
        }
        if (!FSuffix.isEmpty()) {
            const qsizetype p = t.indexOf(FSuffix);
            if (p >= 0)
                t.remove(p, FSuffix.size());
        }
        if (financial)
            t.remove(fs.ThousandSeparator);
        if (fs.DecimalSeparator != u'.') {
            const qsizetype p = t.indexOf(fs.DecimalSeparator);
            if (p >= 0)
                t[p] = u'.';
        }
        double v = 0;
        // A text that is no number counts as 0, like an empty cell.
        return TryStrToFloat(QStringView(t.trimmed()), v, QChar(u'.')) ? v : 0.0;
    }

    bool HasCheckBox(int row) const { return FSource.HasCheckBox(FCol, row); }
    double CheckState(int row) const { return FSource.CheckState(FCol, row); }
    double PictureValue(int row) const { return FSource.PictureValue(FCol, row); }

    const TSortKeySource& FSource;
    const TSortPlanSettings& FSettings;
    int FCol = 0;
    int FDir = 1;
    TSortStyle FStyle = ssAutomatic;
    QString FPrefix, FSuffix;
    bool FIgnored = false;
    TKeyMode FMode = kmValue;
    std::optional<QCollator> FCollator;
};

struct TSortRun {
    size_t a, b, level;
};

// Pushes a run for the next level for every group of equal keys in flat, whose
// first record is at position a of the order.
template <typename Flat, typename Same>
void PushTies(const std::vector<Flat>& flat, size_t a, size_t levelIndex, Same same,
              std::vector<TSortRun>& runs)
{
    for (size_t i = 0; i < flat.size();) {
        size_t j = i + 1;
        while (j < flat.size() && same(flat[i], flat[j]))
            ++j;
        if (j - i > 1)
            runs.push_back({a + i, a + j, levelIndex + 1});
        i = j;
    }
}

// A run whose keys are all numbers (class and value): sorted as 16-byte records
// instead of through the general keys.  False, with nothing changed, when a cell of
// the run turns out to be a text.
bool SortFlat(const TSortPlanSettings& settings, const TSortLevel& level, int first,
              std::vector<int>& order, size_t a, size_t b, bool more, std::vector<TSortRun>& runs,
              size_t levelIndex)
{
    struct TFlat {
        double Num;
        int32_t Idx;
        uint8_t Class;
        bool Blank;
    };
    std::vector<TFlat> flat;
    flat.reserve(b - a);
    for (size_t i = a; i < b; ++i) {
        const TCellKey k = level.Key(first + order[i]);
        if (k.Class == kcText)
            return false;
        flat.push_back({std::isnan(k.Num) ? 0.0 : k.Num, order[i], k.Class, k.Blank});
    }
    const bool blanks = settings.IgnoreBlanks;
    const bool blankFirst = settings.BlankPos == blFirst;
    const int dir = level.Dir();
    const auto cmp = [&](const TFlat& x, const TFlat& y) {
        if (blanks && x.Blank != y.Blank)
            return x.Blank == blankFirst ? -1 : 1;
        const int c = x.Class != y.Class ? (x.Class < y.Class ? -1 : 1) : Sign(x.Num, y.Num);
        return dir * c;
    };
    std::stable_sort(flat.begin(), flat.end(),
                     [&](const TFlat& x, const TFlat& y) { return cmp(x, y) < 0; });
    for (size_t i = a; i < b; ++i)
        order[i] = flat[i - a].Idx;
    if (more)
        PushTies(
            flat, a, levelIndex, [&](const TFlat& x, const TFlat& y) { return cmp(x, y) == 0; },
            runs);
    return true;
}

// Runs fn(begin, end) over [0, n) in slices on the machine's cores; small counts stay
// on the calling thread.
template <typename Fn>
void ParallelSlices(size_t n, Fn fn)
{
    constexpr size_t kMinSlice = 20'000;
    const size_t cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    const size_t slices = std::min(cores, std::max<size_t>(1, n / kMinSlice));
    if (slices < 2) {
        fn(size_t(0), n);
        return;
    }
    // A failure on any slice (such as running out of memory) is raised on the calling
    // thread once every worker has ended.
    std::vector<std::exception_ptr> failures(slices);
    std::vector<std::thread> workers;
    workers.reserve(slices - 1);
    const size_t step = (n + slices - 1) / slices;
    const auto run = [&](size_t s) {
        try {
            fn(std::min(n, s * step), std::min(n, (s + 1) * step));
        } catch (...) {
            failures[s] = std::current_exception();
        }
    };
    for (size_t s = 1; s < slices; ++s) {
        try {
            workers.emplace_back(run, s);
        } catch (const std::system_error&) {
            run(s);  // no thread to be had: this one does the slice
        }
    }
    run(0);
    for (std::thread& w : workers)
        w.join();
    for (const std::exception_ptr& f : failures)
        if (f)
            std::rethrow_exception(f);
}

// Stable sort of v by less: for long vectors the halves are sorted side by side.
template <typename Less>
void ParallelStableSort(std::vector<int>& v, Less less)
{
    const auto mid = v.begin() + std::ptrdiff_t(v.size() / 2);
    if (v.size() >= 40'000 && std::thread::hardware_concurrency() > 1) {
        std::thread other;
        try {
            other = std::thread([&] { std::stable_sort(mid, v.end(), less); });
        } catch (const std::system_error&) {
            std::stable_sort(mid, v.end(), less);  // no thread to be had
        }
        std::stable_sort(v.begin(), mid, less);
        if (other.joinable())
            other.join();
        std::inplace_merge(v.begin(), mid, v.end(), less);
    } else {
        std::stable_sort(v.begin(), v.end(), less);
    }
}

// Writes the rows of a collated run in their new order (the blanks at their end)
// and pushes its ties for the next level: the blanks are one group, and so is each
// run of texts that compare equal under cmp.
template <typename Cmp>
void PlaceCollated(std::vector<int>& order, size_t a, const std::vector<int>& pos,
                   const std::vector<int>& blanks, bool blanksFirst, bool more,
                   std::vector<TSortRun>& runs, size_t levelIndex, Cmp cmp)
{
    const std::vector<int> rows(order.begin() + std::ptrdiff_t(a),
                                order.begin() + std::ptrdiff_t(a + pos.size() + blanks.size()));
    size_t k = a;
    const auto place = [&](const std::vector<int>& part) {
        for (int i : part)
            order[k++] = rows[size_t(i)];
    };
    place(blanksFirst ? blanks : pos);
    place(blanksFirst ? pos : blanks);
    if (!more)
        return;
    const size_t posAt = a + (blanksFirst ? blanks.size() : 0);
    const size_t blankAt = a + (blanksFirst ? 0 : pos.size());
    if (blanks.size() > 1)
        runs.push_back({blankAt, blankAt + blanks.size(), levelIndex + 1});
    PushTies(
        pos, posAt, levelIndex, [&](int x, int y) { return cmp(x, y) == 0; }, runs);
}

// A run compared by collation.  A few texts are compared directly; for more, each
// text gets its collation key once (made on all cores, each thread with a collator of
// its own) and the keys are compared.  With IgnoreBlanks the empty cells keep their
// order and go to their end in both directions.
void SortCollated(const TSortPlanSettings& s, const TSortLevel& level, int first,
                  std::vector<int>& order, size_t a, size_t b, bool more,
                  std::vector<TSortRun>& runs, size_t levelIndex)
{
    constexpr size_t kFewTexts = 24;
    const size_t n = b - a;
    std::vector<QString> texts(n);
    std::vector<int> pos, blanks;
    pos.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        texts[i] = level.Text(first + order[a + i]);
        (s.IgnoreBlanks && texts[i].isEmpty() ? blanks : pos).push_back(int(i));
    }
    const int dir = level.Dir();
    const bool blanksFirst = s.BlankPos == blFirst;
    if (pos.size() <= kFewTexts) {
        const QCollator& collator = level.Collator();
        const auto cmp = [&](int x, int y) {
            return dir * collator.compare(texts[size_t(x)], texts[size_t(y)]);
        };
        for (size_t i = 1; i < pos.size(); ++i) {  // insertion sort: stable
            const int x = pos[i];
            size_t j = i;
            while (j > 0 && cmp(x, pos[j - 1]) < 0) {
                pos[j] = pos[j - 1];
                --j;
            }
            pos[j] = x;
        }
        PlaceCollated(order, a, pos, blanks, blanksFirst, more, runs, levelIndex, cmp);
        return;
    }
    std::vector<std::optional<QCollatorSortKey>> keys(n);
    ParallelSlices(pos.size(), [&](size_t from, size_t to) {
        if (from >= to)
            return;
        std::optional<QCollator> own;  // threads other than the caller's
        if (from != 0)
            own.emplace(level.NewCollator());
        const QCollator& collator = own ? *own : level.Collator();
        for (size_t i = from; i < to; ++i)
            keys[size_t(pos[i])].emplace(collator.sortKey(texts[size_t(pos[i])]));
    });
    const auto cmp = [&](int x, int y) {
        const int c = keys[size_t(x)]->compare(*keys[size_t(y)]);
        return dir * (c < 0 ? -1 : (c > 0 ? 1 : 0));
    };
    ParallelStableSort(pos, [&](int x, int y) { return cmp(x, y) < 0; });
    PlaceCollated(order, a, pos, blanks, blanksFirst, more, runs, levelIndex, cmp);
}

}  // namespace

std::vector<int> SortPlanOrder(const TSortKeySource& source,
                               const std::vector<TSortLevelSpec>& levels,
                               const TSortPlanSettings& settings, int first, int last)
{
    const bool full = settings.Full;
    const int n = last - first + 1;
    std::vector<int> order(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    if (n < 2 || levels.empty())
        return order;

    std::vector<TSortRun> runs{{0, size_t(n), 0}};
    std::vector<TCellKey> keys(static_cast<size_t>(n));
    // A level is set up once (its style, its collator) however many tied runs reach it.
    std::vector<std::unique_ptr<TSortLevel>> made(levels.size());
    while (!runs.empty()) {
        const TSortRun run = runs.back();
        runs.pop_back();
        if (!made[run.level])
            made[run.level] = std::make_unique<TSortLevel>(source, settings, levels[run.level]);
        const TSortLevel& level = *made[run.level];
        const bool more = full && run.level + 1 < levels.size();
        if (level.Ignored()) {
            if (more)
                runs.push_back({run.a, run.b, run.level + 1});
            continue;
        }
        if (level.ValueKeys() &&
            SortFlat(settings, level, first, order, run.a, run.b, more, runs, run.level))
            continue;
        if (level.Collated()) {
            SortCollated(settings, level, first, order, run.a, run.b, more, runs, run.level);
            continue;
        }
        for (size_t i = run.a; i < run.b; ++i)
            keys[size_t(order[i])] = level.Key(first + order[i]);
        const auto cmp = [&](int x, int y) {
            return level.Ordered(keys[size_t(x)], first + x, keys[size_t(y)], first + y);
        };
        StableMergeSort(order, run.a, run.b, [&](int x, int y) { return cmp(x, y) < 0; });
        if (more) {
            for (size_t i = run.a; i < run.b;) {
                size_t j = i + 1;
                while (j < run.b && cmp(order[i], order[j]) == 0)
                    ++j;
                if (j - i > 1)
                    runs.push_back({i, j, run.level + 1});
                i = j;
            }
        }
        for (size_t i = run.a; i < run.b; ++i)
            keys[size_t(order[i])] = TCellKey();
    }
    return order;
}

int SortPlanCompare(const TSortKeySource& source, TSortLevelSpec level,
                    const TSortPlanSettings& settings, int row1, int row2, TSortDirection direction)
{
    level.Dir = 1;
    const TSortLevel sortLevel(source, settings, std::move(level));
    const TCellKey a = sortLevel.Key(row1), b = sortLevel.Key(row2);
    if (settings.IgnoreBlanks && a.Blank != b.Blank) {
        const int r = (a.Blank == (settings.BlankPos == blFirst)) ? -1 : 1;
        return direction == sdDescending ? -r : r;
    }
    return sortLevel.Compare(a, row1, b, row2);
}

// ---------------------------------------------------------------------------

QString TSortTable::Text(int col, int row) const
{
    if (row < 0 || size_t(row) >= Cells.size())
        return {};
    const std::vector<QString>& cells = Cells[size_t(row)];
    return col >= 0 && size_t(col) < cells.size() ? cells[size_t(col)] : QString();
}

int TSortTable::CustomCompare(int col, const QString& a, const QString& b) const
{
    return Custom ? Custom(col, a, b) : 0;
}

int TSortTable::RawCompare(int col, int row1, int row2) const
{
    return Raw ? Raw(col, row1, row2) : 0;
}
