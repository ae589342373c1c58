#include "QelObj.h"

#include "BaseGrid.h"

#include <algorithm>

// Deleting through dynamic_cast means only objects that are TCellProperties are freed here; any
// other object gives a null pointer, and deleting null does nothing.
TGridItem::~TGridItem()
{
    for (int c = 0; c < FSlots.Width(); ++c)
        delete dynamic_cast<TCellProperties*>(FSlots.ObjectAt(c));
    for (TObject* obj : FObjects)
        delete dynamic_cast<TCellProperties*>(obj);
}

// Returns at once when not packed, so calling it more than once does no harm.
void TGridItem::Unpack()
{
    if (!Packed())
        return;
    // Trailing columns with empty text and no object are dropped. For example, with width 5 where
    // columns 3 and 4 are blank, last ends at 2 and three texts are copied.
    int last = FSlots.Width() - 1;
    while (last >= 0 && FSlots.TextView(last).isEmpty() && !FSlots.ObjectAt(last))
        --last;
    FTexts.clear();
    FObjects.clear();
    FTexts.reserve(last + 1);
    for (int c = 0; c <= last; ++c) {
        FTexts.append(FSlots.TextView(c).toString());
        if (TObject* obj = FSlots.ObjectAt(c)) {
            // FObjects grows only as far as the last column that holds an object, so it can be
            // shorter than FTexts. Resizing keeps entries already stored.
            FObjects.resize(size_t(c) + 1, nullptr);
            FObjects[size_t(c)] = obj;
        }
    }
    // The references live on in FObjects; dropping the slots frees texts only.
    FSlots = TStringGrid::TDetachedRow();
}

int TGridItem::Width() const
{
    if (Packed())
        return FSlots.Width();
    // The two vectors can differ in length, so the width is the longer of the two.
    return std::max(int(FTexts.size()), int(FObjects.size()));
}

QStringView TGridItem::TextView(int col) const
{
    if (Packed())
        return FSlots.TextView(col);
    // A column outside the stored range reads as an empty view rather than failing.
    return col >= 0 && col < FTexts.size() ? QStringView(FTexts[col]) : QStringView();
}

TObject* TGridItem::ObjectAt(int col) const
{
    if (Packed())
        return FSlots.ObjectAt(col);
    return col >= 0 && size_t(col) < FObjects.size() ? FObjects[size_t(col)] : nullptr;
}

bool TGridItem::HasObjects() const
{
    for (int c = 0; c < FSlots.Width(); ++c)
        if (FSlots.ObjectAt(c))
            return true;
    for (TObject* obj : FObjects)
        if (obj)
            return true;
    return false;
}

void TGridItem::ClearTexts()
{
    for (int c = 0; c < FSlots.Width(); ++c)
        FSlots.SetText(c, QStringView());
    for (QString& text : FTexts)
        text.clear();
}

void TGridItem::InsertColumns(int col, int count)
{
    if (col < 0 || count <= 0)
        return;
    FSlots.InsertSlots(col, count);
    // Columns past the end of a vector need no entry, because missing entries already read as
    // empty or null.
    if (col < FTexts.size())
        FTexts.insert(col, count, QString());
    if (size_t(col) < FObjects.size())
        FObjects.insert(FObjects.begin() + col, size_t(count), nullptr);
}

void TGridItem::RemoveColumns(int col, int count)
{
    if (col < 0 || count <= 0)
        return;
    // Objects are deleted before EraseSlots, because the erase discards the pointers to them.
    for (int c = col; c < col + count && c < FSlots.Width(); ++c)
        delete dynamic_cast<TCellProperties*>(FSlots.ObjectAt(c));
    FSlots.EraseSlots(col, count);
    if (col < FTexts.size())
        FTexts.remove(col, std::min<qsizetype>(count, FTexts.size() - col));
    for (int c = col; c < col + count && size_t(c) < FObjects.size(); ++c)
        delete dynamic_cast<TCellProperties*>(FObjects[size_t(c)]);
    if (size_t(col) < FObjects.size())
        FObjects.erase(FObjects.begin() + col,
                       FObjects.begin() + std::min<size_t>(FObjects.size(), size_t(col + count)));
}

QString& TGridItem::Text(int col)
{
    // Unpacking first lets the returned reference point into FTexts, which is padded with empty
    // strings up to col.
    Unpack();
    while (FTexts.size() <= col)
        FTexts.append(QString());
    return FTexts[col];
}
