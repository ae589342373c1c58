// Column layout persistence: widths and order in the per-user settings or an INI file,
// and the whole layout as one text (see the section comment in QelGrid.h).
#include "IniFile.h"
#include "QelGrid.h"
#include "SysUtils.h"

#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The per-user settings file of a key path: "Software/Acme/Demo" (or with backslashes) is
// organisation "Software/Acme", application "Demo"; a single name is the organisation's
// own file. False for a path with "." or ".." in it, which could leave the user's
// configuration folder.
bool settingsNames(const QString& key, QString& organization, QString& application)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList parts = key.split(separators, Qt::SkipEmptyParts);
    for (QString& p : parts) {
        p = p.trimmed();
        if (p.isEmpty() || p == u"." || p == u"..")
            return false;
    }
    if (parts.isEmpty())
        return false;
    application = parts.size() > 1 ? parts.takeLast() : QString();
    organization = parts.join(u'/');
    return true;
}

// "Pos" followed by digits: a saved column order entry.
bool isPositionName(const QString& name)
{
    static const QRegularExpression pos(QStringLiteral("^Pos[0-9]+$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return pos.match(name).hasMatch();
}

// One section of the store a grid's ColumnSize() names. Not Valid() while Key or Section
// is empty (or Key cannot name a settings file): then nothing is read or written.
class TLayoutStore {
public:
    explicit TLayoutStore(const TColumnSize& cs) : FSection(cs.Section())
    {
        if (cs.Key().trimmed().isEmpty() || FSection.trimmed().isEmpty())
            return;
        if (cs.Location() == clIniFile) {
            FIni = std::make_unique<TIniFile>(cs.Key());
            return;
        }
        QString organization, application;
        if (!settingsNames(cs.Key(), organization, application))
            return;
        FSettings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                organization, application);
        FSettings->setFallbacksEnabled(false);
        QString group = FSection;
        FSettings->beginGroup(group.replace(u'\\', u'/'));
    }
    bool Valid() const { return FIni || FSettings; }

    // The stored integer; nothing when it is absent or no integer.
    std::optional<int> Read(const QString& name) const
    {
        QString text;
        if (FIni) {
            if (!FIni->ValueExists(FSection, name))
                return std::nullopt;
            text = FIni->ReadString(FSection, name, QString());
        } else {
            const QVariant v = FSettings->value(name);
            if (!v.isValid())
                return std::nullopt;
            text = v.toString();
        }
        int value = 0;
        if (!TryStrToInt(text.trimmed(), value))
            return std::nullopt;
        return value;
    }

    void Write(const QString& name, int value)
    {
        if (FIni)
            FIni->WriteInteger(FSection, name, value);
        else
            FSettings->setValue(name, value);
    }

    // Takes the saved column order out of the section (the other values stay).
    void RemovePositions()
    {
        if (FSettings) {
            for (const QString& k : FSettings->childKeys())
                if (isPositionName(k))
                    FSettings->remove(k);
            return;
        }
        // The INI reader has no single-key removal: the section is written anew without
        // the positions, its other values in their order.
        const QStringList keys = FIni->ReadSection(FSection);
        if (std::none_of(keys.begin(), keys.end(), isPositionName))
            return;
        QList<QPair<QString, QString>> kept;
        for (const QString& k : keys)
            if (!isPositionName(k))
                kept.append({k, FIni->ReadString(FSection, k, QString())});
        FIni->EraseSection(FSection);
        for (const auto& [k, v] : kept)
            FIni->WriteString(FSection, k, v);
    }

    // Writes what changed back; raises EFCreateError when the store cannot be written.
    void Commit()
    {
        if (FIni) {
            try {
                FIni->UpdateFile();
            } catch (const Exception& e) {
                throw EFCreateError(QStringLiteral("Cannot save the column layout to %1: %2")
                                        .arg(FIni->FileName(), e.Message()));
            }
            return;
        }
        FSettings->sync();
        if (FSettings->status() != QSettings::NoError)
            throw EFCreateError(
                QStringLiteral("Cannot save the column layout to %1").arg(FSettings->fileName()));
    }

private:
    QString FSection;
    std::unique_ptr<TIniFile> FIni;
    std::unique_ptr<QSettings> FSettings;
};

QString colName(int i) { return QStringLiteral("Col%1").arg(i); }
QString posName(int i) { return QStringLiteral("Pos%1").arg(i); }

// Whether the entries are an order of 0 .. size - 1 (each once).
bool isPermutation(const std::vector<int32_t>& order)
{
    std::vector<bool> seen(order.size(), false);
    for (const int32_t v : order) {
        if (v < 0 || size_t(v) >= order.size() || seen[size_t(v)])
            return false;
        seen[size_t(v)] = true;
    }
    return true;
}

// The inverse of an order: entry i is the position that holds index i.
std::vector<int32_t> inverseOrder(const std::vector<int32_t>& order)
{
    std::vector<int32_t> inverse(order.size(), 0);
    for (size_t k = 0; k < order.size(); ++k)
        inverse[size_t(order[k])] = int32_t(k);
    return inverse;
}

[[noreturn]] void raiseLayout(const QString& reason)
{
    throw EConvertError(QStringLiteral("Invalid column layout: %1").arg(reason));
}

// The comma-separated integers of one part of a layout text.
std::vector<int> layoutList(const QString& part, const char* what)
{
    std::vector<int> values;
    if (part.trimmed().isEmpty())
        return values;
    for (const QString& item : part.split(u',')) {
        int v = 0;
        if (!TryStrToInt(item.trimmed(), v))
            raiseLayout(QStringLiteral("'%1' in the %2 is not an integer")
                            .arg(item, QLatin1StringView(what)));
        values.push_back(v);
    }
    return values;
}

// A layout text, checked (see TQelStringGrid::StringToColumnStates).
struct TLayoutText {
    int Count = 0;
    std::vector<int> Widths;
    std::vector<int32_t> Order;  // empty: no order recorded
    std::vector<int> Visible;
};

TLayoutText parseLayout(const QString& value)
{
    const QStringList parts = value.split(u'#');
    if (parts.size() < 4)
        raiseLayout(QStringLiteral("four parts separated by '#' expected"));
    TLayoutText t;
    if (!TryStrToInt(parts[0].trimmed(), t.Count) || t.Count < 1)
        raiseLayout(QStringLiteral("'%1' is no column count").arg(parts[0]));
    t.Widths = layoutList(parts[1], "widths");
    const std::vector<int> order = layoutList(parts[2], "column order");
    t.Visible = layoutList(parts[3], "visibility flags");
    const size_t n = size_t(t.Count);
    if (t.Widths.size() < n)
        raiseLayout(QStringLiteral("%1 widths for %2 columns").arg(t.Widths.size()).arg(n));
    for (size_t i = 0; i < n; ++i)
        if (t.Widths[i] < 0 || t.Widths[i] > TQelStringGrid::MaxLayoutColWidth)
            raiseLayout(QStringLiteral("the width %1 is out of range").arg(t.Widths[i]));
    if (!order.empty()) {
        if (order.size() < n)
            raiseLayout(QStringLiteral("%1 order entries for %2 columns").arg(order.size()).arg(n));
        for (size_t k = 0; k < n; ++k)
            if (order[k] != -1)
                t.Order.push_back(order[k]);
        if (!isPermutation(t.Order))
            raiseLayout(QStringLiteral("the column order is no order of the columns"));
    }
    if (t.Visible.size() < n)
        raiseLayout(
            QStringLiteral("%1 visibility flags for %2 columns").arg(t.Visible.size()).arg(n));
    return t;
}

}  // namespace

// ---------------------------------------------------------------------------
// Widths and order in the store

void TQelStringGrid::SaveColSizes()
{
    TLayoutStore store(ColumnSize());
    if (!store.Valid())
        return;
    for (int c = 0; c < ColCount(); ++c)
        store.Write(colName(c), ColWidths(c));
    store.Commit();
}

void TQelStringGrid::LoadColSizes()
{
    const TLayoutStore store(ColumnSize());
    if (!store.Valid())
        return;
    for (int c = 0; c < ColCount(); ++c) {
        const std::optional<int> w = store.Read(colName(c));
        if (w && *w >= 0 && *w <= MaxLayoutColWidth && *w != ColWidths(c))
            SetColWidths(c, *w);
    }
}

void TQelStringGrid::SaveColPositions()
{
    TLayoutStore store(ColumnSize());
    if (!store.Valid())
        return;
    // An earlier, longer order must not outlive this one.
    store.RemovePositions();
    const std::vector<int32_t>& order = ColumnOrder();
    for (size_t i = 0; i < order.size(); ++i)
        store.Write(posName(int(i)), order[i]);
    store.Commit();
}

void TQelStringGrid::LoadColPositions()
{
    const TLayoutStore store(ColumnSize());
    if (!store.Valid())
        return;
    const std::optional<int> first = store.Read(posName(0));
    if (!first || *first == -1)
        return;
    std::vector<int32_t> saved;
    for (int i = 0; i < AllColCount(); ++i) {
        const std::optional<int> v = store.Read(posName(i));
        if (v && *v != -1)
            saved.push_back(*v);
    }
    if (!isPermutation(saved))
        throw EConvertError(
            QStringLiteral("The saved column order in %1 is no order of the grid's columns")
                .arg(ColumnSize().Section()));
    // Hidden columns stay hidden: by their index in the recorded order, so that each
    // follows its column to the new place.
    const std::vector<int32_t> recorded = ColumnOrder();
    std::vector<int> hidden;
    for (int r = 0; r < AllColCount(); ++r)
        if (IsHiddenColumn(r))
            hidden.push_back(r < int(recorded.size()) ? recorded[size_t(r)] : r);
    ApplySavedColumnOrder(saved);
    const std::vector<int32_t> placeOf = inverseOrder(saved);
    for (const int index : hidden)
        HideColumn(index < int(placeOf.size()) ? placeOf[size_t(index)] : index);
}

void TQelStringGrid::ApplySavedColumnOrder(const std::vector<int32_t>& order)
{
    // The saved order counts from the columns' recorded places: they go back there first.
    if (!ColumnOrder().empty())
        ResetColumnOrder();
    ClearColumnOrder();
    UnHideColumnsAll();
    if (!order.empty()) {
        // Each column moves to the place the order gives it, then the order is the record.
        AssignColumnOrder(inverseOrder(order));
        ResetColumnOrder();
        AssignColumnOrder(order);
    }
}

// ---------------------------------------------------------------------------
// The layout as one text

QString TQelStringGrid::ColumnStatesToString() const
{
    const int n = ColCount() + NumHiddenColumns();
    QStringList widths, order, visible;
    for (int i = 0; i < n; ++i)
        widths << QString::number(i < ColCount() ? ColWidths(i) : DefaultColWidth());
    // The record as an order of exactly the n columns: entries of columns that are gone
    // are left out, columns the record does not know yet follow in their order.
    const std::vector<int32_t>& recorded = ColumnOrder();
    std::vector<bool> listed(size_t(n), false);
    for (const int32_t v : recorded)
        if (v >= 0 && v < n && !listed[size_t(v)]) {
            order << QString::number(v);
            listed[size_t(v)] = true;
        }
    for (int i = 0; i < n; ++i)
        if (!listed[size_t(i)])
            order << QString::number(i);
    for (int r = 0; r < n; ++r)
        visible << (IsHiddenColumn(r) ? QStringLiteral("0") : QStringLiteral("1"));
    return QStringLiteral("%1#%2#%3#%4")
        .arg(n)
        .arg(widths.join(u','), order.join(u','), visible.join(u','));
}

void TQelStringGrid::StringToColumnStates(const QString& Value)
{
    if (Value.trimmed().isEmpty())
        return;
    const TLayoutText t = parseLayout(Value);
    ApplySavedColumnOrder({});
    SetColCount(t.Count);
    ApplySavedColumnOrder(t.Order);
    for (int c = t.Count - 1; c >= 0; --c)
        if (t.Visible[size_t(c)] == 0)
            HideColumn(c);
    // Stretching is off while the widths are set; a stretched grid's default width is
    // its stretched column's.
    TColumnSize& cs = ColumnSize();
    const bool stretch = cs.Stretch();
    cs.SetStretch(false);
    if (stretch) {
        const int sc = cs.StretchColumn() < 0 || cs.StretchColumn() >= ColCount()
                           ? ColCount() - 1
                           : cs.StretchColumn();
        SetDefaultColWidth(ColWidths(sc));
    }
    for (int c = 0; c < ColCount(); ++c)
        SetColWidths(c, t.Widths[size_t(c)]);
    cs.SetStretch(stretch);
}

// ---------------------------------------------------------------------------
// Automatic use

void TQelStringGrid::HostAttached()
{
    TBaseGrid::HostAttached();
    if (ColumnSize().Save())
        LoadColSizes();
}

void TQelStringGrid::SaveLayoutOnDestroy() noexcept
{
    if (!ColumnSize().Save())
        return;
    try {
        SaveColSizes();
    } catch (const std::exception&) {
        // A grid going away cannot report: the widths of the last run stay in the store.
    }
}
