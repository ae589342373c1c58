// TStringGrid: the cell store (a text and an object reference per cell) on TCustomGrid.
#include "Grids.h"

#include <algorithm>
#include <climits>
#include <cstring>

// ---- TCellText -------------------------------------------------------------------------

QString* TStringGrid::TCellText::box() const
{
    // Valid only when boxed(). The first bytes of FUnits then hold the QString pointer, and memcpy
    // reads it whatever the unit array's alignment.
    QString* p;
    std::memcpy(&p, FUnits, sizeof p);
    return p;
}

void TStringGrid::TCellText::setBox(QString* p)
{
    // This overwrites the units without freeing any box they held. Callers either clear first
    // (operator=) or call it only when no box is held (Set, copyFrom).
    std::memcpy(FUnits, &p, sizeof p);
    FUnits[kInline] = kBoxed;
}

void TStringGrid::TCellText::Clear() noexcept
{
    // Zeroing every unit leaves an empty inline text. Resize and Insert rely on an empty text
    // being all zero bytes.
    if (boxed())
        delete box();
    std::memset(FUnits, 0, sizeof FUnits);
}

void TStringGrid::TCellText::copyFrom(const TCellText& other)
{
    // Precondition: this text holds no box, or that box would leak. A box is copied deeply, so
    // each text owns its own QString.
    if (other.boxed())
        setBox(new QString(*other.box()));
    else
        std::memcpy(FUnits, other.FUnits, sizeof FUnits);
}

void TStringGrid::TCellText::takeFrom(TCellText& other) noexcept
{
    // Both forms move as plain bytes: the box pointer changes hands.
    std::memcpy(FUnits, other.FUnits, sizeof FUnits);
    // Zeroing the source leaves it an empty inline text, so its Clear cannot delete the box that
    // now belongs here.
    std::memset(other.FUnits, 0, sizeof other.FUnits);
}

TStringGrid::TCellText& TStringGrid::TCellText::operator=(const TCellText& other)
{
    if (this == &other)
        return *this;
    // Two boxed texts reuse this one's QString by assignment instead of freeing one box and
    // allocating another.
    if (boxed() && other.boxed()) {
        *box() = *other.box();
        return *this;
    }
    // If the new box cannot be allocated, this text is left empty rather than half-assigned.
    Clear();
    copyFrom(other);
    return *this;
}

TStringGrid::TCellText& TStringGrid::TCellText::operator=(TCellText&& other) noexcept
{
    if (this == &other)
        return *this;
    // Clear frees any box held here before the other's bytes are taken over.
    Clear();
    takeFrom(other);
    return *this;
}

void TStringGrid::TCellText::Set(const QString& text)
{
    const qsizetype n = text.size();
    // Texts of up to kInline units live in FUnits, with their length in the unit at kInline.
    // Longer texts go to a heap QString.
    if (n <= kInline) {
        if (boxed())
            delete box();
        // The memset also wipes any old box pointer bytes and leaves the unused units zero.
        std::memset(FUnits, 0, sizeof FUnits);
        // constData, not utf16(): utf16() makes a private copy of literal and raw texts.
        if (n > 0)
            std::memcpy(FUnits, text.constData(), size_t(n) * sizeof(char16_t));
        // The length goes into the marker unit; a 3-unit text stores 3 there.
        FUnits[kInline] = char16_t(n);
    } else if (boxed()) {
        *box() = text;
    } else {
        setBox(new QString(text));
    }
}

void TStringGrid::TCellText::Set(QStringView text)
{
    const qsizetype n = text.size();
    if (n <= kInline) {
        if (boxed())
            delete box();
        std::memset(FUnits, 0, sizeof FUnits);
        if (n > 0)
            std::memcpy(FUnits, text.utf16(), size_t(n) * sizeof(char16_t));
        FUnits[kInline] = char16_t(n);
    } else if (boxed()) {
        // A box of its own with room enough takes the text in place (a
        // formula rewritten to a text of about the same length, cell by cell).
        QString* b = box();
        // isDetached means no other QString shares the buffer, so writing through data() changes
        // only this cell. With enough capacity, resize keeps the buffer and nothing is allocated.
        if (b->isDetached() && b->capacity() >= n) {
            b->resize(n);
            std::memcpy(static_cast<void*>(b->data()), text.utf16(), size_t(n) * sizeof(char16_t));
        } else {
            *b = text.toString();
        }
    } else {
        setBox(new QString(text.toString()));
    }
}

QString TStringGrid::TCellText::ToString() const
{
    if (boxed())
        return *box();
    // For an inline text this unit is the length, 0 up to kInline; zero gives a null QString.
    const int n = FUnits[kInline];
    return n ? QString(reinterpret_cast<const QChar*>(FUnits), n) : QString();
}

// ---- TRowSlots -------------------------------------------------------------------------

void TStringGrid::TRowSlots::destroy() noexcept
{
    // Texts() points at either the inline slot or the heap array, so this works for both forms.
    // Only the first FSize slots hold texts.
    TCellText* texts = Texts();
    for (uint32_t c = 0; c < FSize; ++c)
        texts[c].Clear();
    if (FCap != 0) {
        ::operator delete(static_cast<void*>(FHeap.Texts));
        delete[] FHeap.Objects;
    }
}

TStringGrid::TRowSlots::~TRowSlots() { destroy(); }

void TStringGrid::TRowSlots::copyFrom(const TRowSlots& other)
{
    // Called on an empty row in place (FCap 0, FSize 0).
    const TObject* const* objects = other.Objects();
    // A row of at most one text and no objects fits the inline slot FOne and needs no allocation.
    if (other.FSize <= 1 && !objects) {
        if (other.FSize == 1)
            new (&FOne) TCellText(other.Texts()[0]);
        FSize = other.FSize;
        return;
    }
    // At least one slot is reserved, so even a zero-width row with objects reaches the heap form
    // that MakeObjects requires.
    Reserve(std::max<size_t>(other.FSize, 1));
    if (objects) {
        MakeObjects();
        std::memcpy(static_cast<void*>(FHeap.Objects), objects, other.FSize * sizeof(TObject*));
    }
    const TCellText* src = other.Texts();
    for (uint32_t c = 0; c < other.FSize; ++c) {
        new (&FHeap.Texts[c]) TCellText(src[c]);
        // FSize grows after each constructed text. If a copy throws, destroy clears exactly the
        // texts built so far.
        FSize = c + 1;
    }
}

TStringGrid::TRowSlots::TRowSlots(const TRowSlots& other) : FOne()
{
    try {
        // A constructor that throws runs no destructor, so the partial copy is freed here before
        // rethrowing.
        copyFrom(other);
    } catch (...) {
        destroy();
        throw;
    }
}

TStringGrid::TRowSlots& TStringGrid::TRowSlots::operator=(const TRowSlots& other)
{
    if (this == &other)
        return *this;
    // The copy is made first, so if it throws this row is unchanged. After the byte swap, copy
    // holds the old contents and its destructor frees them.
    TRowSlots copy(other);
    // Both rows move as plain bytes: swap them.
    alignas(TRowSlots) unsigned char tmp[sizeof(TRowSlots)];
    std::memcpy(tmp, static_cast<void*>(this), sizeof(TRowSlots));
    std::memcpy(static_cast<void*>(this), static_cast<void*>(&copy), sizeof(TRowSlots));
    std::memcpy(static_cast<void*>(&copy), tmp, sizeof(TRowSlots));
    return *this;
}

void TStringGrid::TRowSlots::Reserve(size_t cap)
{
    if (cap > Capacity())
        moveToHeap(cap);
}

void TStringGrid::TRowSlots::moveToHeap(size_t cap)
{
    // FCap is 32 bits wide, so a larger capacity is reported as a failed allocation.
    if (cap > UINT32_MAX)
        throw std::bad_alloc();
    auto* texts = static_cast<TCellText*>(::operator new(cap * sizeof(TCellText)));
    TObject** objects = nullptr;
    TObject** old = Objects();
    // Only a row that already has an object array gets a new one; otherwise objects stays null.
    if (old) {
        try {
            // If this allocation fails, the new text storage is freed and the row is left as it
            // was.
            objects = new TObject*[cap];
        } catch (...) {
            ::operator delete(static_cast<void*>(texts));
            throw;
        }
        // Only the first FSize pointers are copied. Resize, Insert and MakeObjects set the slots
        // beyond them.
        std::memcpy(static_cast<void*>(objects), old, FSize * sizeof(TObject*));
    }
    // Texts move as their bytes.
    std::memcpy(static_cast<void*>(texts), static_cast<const void*>(Texts()),
                FSize * sizeof(TCellText));
    // With FCap 0 the texts were in FOne and there was no object array, so nothing is freed.
    if (FCap != 0) {
        ::operator delete(static_cast<void*>(FHeap.Texts));
        delete[] old;
    }
    FHeap.Texts = texts;
    FHeap.Objects = objects;
    FCap = uint32_t(cap);
}

void TStringGrid::TRowSlots::MakeObjects()
{
    // Objects exist only in the heap form, so an inline row first moves to a one-slot heap.
    if (FCap == 0)
        moveToHeap(1);
    if (FHeap.Objects)
        return;
    // Value-initialized, so all FCap slots start null.
    FHeap.Objects = new TObject*[FCap]();
}

void TStringGrid::TRowSlots::Resize(size_t width)
{
    if (width > Capacity())
        Reserve(width);
    TCellText* texts = Texts();
    if (width < FSize) {
        // Shrinking clears the dropped texts so their boxes are freed. Only slots below FSize are
        // read afterwards.
        for (size_t c = width; c < FSize; ++c)
            texts[c].Clear();
    } else if (width > FSize) {
        // An empty text is all zero bytes.
        std::memset(static_cast<void*>(texts + FSize), 0, (width - FSize) * sizeof(TCellText));
        if (TObject** objects = Objects())
            std::fill(objects + FSize, objects + width, nullptr);
    }
    FSize = uint32_t(width);
}

void TStringGrid::TRowSlots::Insert(size_t index, size_t count)
{
    // Precondition: index <= FSize. For example, inserting 2 at index 1 of a 4-wide row moves
    // texts 1..3 to 3..5, zeroes slots 1..2, and gives width 6.
    const size_t width = FSize + count;
    if (width > Capacity())
        Reserve(width);
    TCellText* texts = Texts();
    std::memmove(static_cast<void*>(texts + index + count), static_cast<void*>(texts + index),
                 (FSize - index) * sizeof(TCellText));
    std::memset(static_cast<void*>(texts + index), 0, count * sizeof(TCellText));
    if (TObject** objects = Objects()) {
        std::memmove(objects + index + count, objects + index, (FSize - index) * sizeof(TObject*));
        std::fill(objects + index, objects + index + count, nullptr);
    }
    FSize = uint32_t(width);
}

void TStringGrid::TRowSlots::Erase(size_t from, size_t to)
{
    // Precondition: from <= to <= FSize. For example, erasing [1, 3) of 5 clears slots 1 and 2,
    // moves 3 and 4 down to 1 and 2, and leaves width 3.
    TCellText* texts = Texts();
    for (size_t c = from; c < to; ++c)
        texts[c].Clear();
    std::memmove(static_cast<void*>(texts + from), static_cast<void*>(texts + to),
                 (FSize - to) * sizeof(TCellText));
    if (TObject** objects = Objects())
        std::memmove(objects + from, objects + to, (FSize - to) * sizeof(TObject*));
    FSize -= uint32_t(to - from);
}

// ---- Row storage -----------------------------------------------------------------------

void TStringGrid::TRowPool::addBlock()
{
    // Blocks grow with the store: a small grid takes little, a big load few allocations.
    const size_t count = size_t(64) << std::min<size_t>(FBlocks.size(), 8);  // 64 .. 16,384 rows
    // The cells are left uninitialized; newRow constructs a row in one with placement new only
    // when it takes it.
    FBlocks.push_back(std::make_unique_for_overwrite<TCell[]>(count));
    // FUncarved and FLeft track the next unused cell of the newest block and how many are left.
    FUncarved = FBlocks.back().get();
    FLeft = count;
}

void TStringGrid::TRowPool::Release() noexcept
{
    // Dropping the blocks frees the memory of every row at once, so no row may still live in them.
    // ClearStore deletes its rows before calling this.
    FBlocks.clear();
    FFree = nullptr;
    FUncarved = nullptr;
    FLeft = 0;
}

TStringGrid::TRowSlots* TStringGrid::newRow(const TRowSlots& src)
{
    void* p = FRowPool.Take();
    try {
        // If the copy throws, the cell goes back to the pool instead of being lost.
        return new (p) TRowSlots(src);
    } catch (...) {
        FRowPool.Give(p);
        throw;
    }
}

// ---- Store -----------------------------------------------------------------------------

TStringGrid::TStringGrid() = default;

TStringGrid::~TStringGrid()
{
    for (TRowSlots* r : FRows)
        deleteRow(r);
}

int TStringGrid::storeColLimit() const
{
    // Computed in long long so the sum cannot overflow int. For example, 10 columns, an allowance
    // of 5 and a 20-wide stored row give 20.
    const long long limit =
        std::max<long long>((long long)TotalColCount() + FHiddenColAllowance, FStoredWidth);
    return int(std::min<long long>(limit, INT_MAX));
}

TStringGrid::TRowSlots* TStringGrid::rowForWrite(int col, int row)
{
    if (col < 0 || row < 0)
        return nullptr;
    // Rows may be written up to the larger of RowCount and the number of stored rows.
    if (row >= std::max(RowCount(), int(FRows.size())))
        return nullptr;
    TRowSlots* existing = row < int(FRows.size()) ? FRows[size_t(row)] : nullptr;
    // A write inside an existing row's width is always allowed.
    if (existing && col < existing->Width())
        return existing;
    // The limit is never below the widest row, so narrower columns skip computing it.
    if (col >= FStoredWidth && col >= storeColLimit())
        return nullptr;
    if (row == int(FRows.size()))
        FRows.push_back(nullptr);  // the next row: no general resize
    else if (row > int(FRows.size()))
        FRows.resize(size_t(row) + 1, nullptr);
    TRowSlots*& r = FRows[size_t(row)];
    // A missing row is created empty from the pool.
    if (!r)
        r = newRow();
    growRow(*r, col + 1);
    return r;
}

void TStringGrid::recomputeStoredWidth()
{
    int w = 0;
    for (const TRowSlots* r : FRows)
        if (r)
            w = std::max(w, r->Width());
    FStoredWidth = w;
}

void TStringGrid::growRow(TRowSlots& r, int width)
{
    // Rows only grow here.
    if (width <= r.Width())
        return;
    const size_t cap = r.Capacity();
    if (r.Width() == 0 && FNewRowWidthHint >= width) {
        // A new row of a writer that announced its rows' width: one allocation, of
        // that width (a row of one cell takes its one slot in place).
        r.Reserve(size_t(FNewRowWidthHint));
    } else if (size_t(width) > cap) {
        // Geometric growth, but not past the real column count: a row filled column by
        // column ends exactly as wide as the grid, and a lone cell takes one slot.
        const size_t total = size_t(std::max(TotalColCount(), 1));
        // With cap 4 and width 5 in a 10-column grid, next = min(8, 10) = 8. With cap 8 and width
        // 9, next = 10. With cap 8 and width 12, which is past the 10 columns, next = 16 is
        // reserved.
        size_t next = size_t(width) <= total ? std::min(std::max<size_t>(cap * 2, 4), total)
                                             : std::max<size_t>(cap * 2, 4);
        r.Reserve(std::max(next, size_t(width)));
    }
    // Column by column (the usual case) appends one slot, without the general resize.
    if (width == r.Width() + 1)
        r.AppendEmpty();
    else
        r.Resize(size_t(width));
    // Keeps FStoredWidth at least the widest row, which storeColLimit and SetCellsFromView rely
    // on.
    FStoredWidth = std::max(FStoredWidth, width);
}

void TStringGrid::setObject(TRowSlots& r, int col, TObject* obj)
{
    if (!r.Objects()) {
        // A null object on a row without an object array already reads as null, so no array is
        // made.
        if (!obj)
            return;
        r.MakeObjects();
    }
    r.Objects()[col] = obj;
}

void TStringGrid::clearSlot(TRowSlots& r, int col)
{
    r.Texts()[col].Clear();
    // The object array may be absent, in which case every object already reads null.
    if (TObject** objects = r.Objects())
        objects[col] = nullptr;
}

// ---- Detached rows ---------------------------------------------------------------------

void TStringGrid::TDetachedRow::swapWith(TDetachedRow& other) noexcept
{
    // Slots move as their bytes (see TRowSlots).
    alignas(TRowSlots) unsigned char tmp[sizeof(TRowSlots)];
    std::memcpy(tmp, static_cast<void*>(&FSlots), sizeof(TRowSlots));
    std::memcpy(static_cast<void*>(&FSlots), static_cast<void*>(&other.FSlots), sizeof(TRowSlots));
    std::memcpy(static_cast<void*>(&other.FSlots), tmp, sizeof(TRowSlots));
}

void TStringGrid::TDetachedRow::SetText(int col, QStringView text)
{
    if (col < 0)
        return;
    if (col >= Width()) {
        // An empty text beyond the width already reads that way, so the row is not grown.
        if (text.isEmpty())
            return;
        FSlots.Resize(size_t(col) + 1);
    }
    FSlots.Texts()[col].Set(text);
}

void TStringGrid::TDetachedRow::SetObject(int col, TObject* obj)
{
    if (col < 0)
        return;
    if (col >= Width()) {
        // Likewise, a null object beyond the width or without an array changes nothing.
        if (!obj)
            return;
        FSlots.Resize(size_t(col) + 1);
    }
    if (!FSlots.Objects()) {
        if (!obj)
            return;
        FSlots.MakeObjects();
    }
    FSlots.Objects()[col] = obj;
}

void TStringGrid::TDetachedRow::InsertSlots(int col, int count)
{
    // Slots are inserted only before an existing slot. A col at or past the width does nothing,
    // since those slots read empty anyway.
    if (col < 0 || count <= 0 || col >= Width())
        return;
    FSlots.Insert(size_t(col), size_t(count));
}

void TStringGrid::TDetachedRow::EraseSlots(int col, int count)
{
    if (col < 0 || count <= 0 || col >= Width())
        return;
    // The range is clamped: erasing 5 from col 3 of a 4-wide row removes only col 3.
    FSlots.Erase(size_t(col), size_t(std::min(Width(), col + count)));
}

TStringGrid::TDetachedRow TStringGrid::DetachRow(int row)
{
    TDetachedRow out;
    if (row < 0 || row >= int(FRows.size()) || !FRows[size_t(row)])
        return out;
    TRowSlots* r = FRows[size_t(row)];
    // The row's bytes change places with the empty slots of `out`.
    alignas(TRowSlots) unsigned char tmp[sizeof(TRowSlots)];
    std::memcpy(tmp, static_cast<void*>(r), sizeof(TRowSlots));
    std::memcpy(static_cast<void*>(r), static_cast<void*>(&out.FSlots), sizeof(TRowSlots));
    std::memcpy(static_cast<void*>(&out.FSlots), tmp, sizeof(TRowSlots));
    // The pooled row now holds the empty slots, so freeing it releases none of the detached
    // contents.
    freeRow(row);
    noteStoreChange();
    return out;
}

void TStringGrid::AttachRow(int row, TDetachedRow&& detached)
{
    // Moved into a local first, so the caller's row is consumed, and freed by taken's destructor,
    // even when the index is out of range.
    TDetachedRow taken(std::move(detached));
    if (row < 0 || row >= std::max(RowCount(), int(FRows.size())))
        return;
    noteStoreChange();
    if (row >= int(FRows.size()))
        FRows.resize(size_t(row) + 1, nullptr);
    deleteRow(FRows[size_t(row)]);
    FRows[size_t(row)] = nullptr;
    // An empty row leaves the index unstored.
    if (taken.Width() == 0)
        return;
    TRowSlots* r = newRow();
    // newRow() builds an empty row that owns nothing, so overwriting its bytes loses nothing.
    std::memcpy(static_cast<void*>(r), static_cast<void*>(&taken.FSlots), sizeof(TRowSlots));
    new (&taken.FSlots) TRowSlots();  // its bytes now belong to the row
    FRows[size_t(row)] = r;
    FStoredWidth = std::max(FStoredWidth, r->Width());
}

void TStringGrid::freeRow(int row)
{
    deleteRow(FRows[size_t(row)]);
    FRows[size_t(row)] = nullptr;
}

QString TStringGrid::Cells(int col, int row) const
{
    const TRowSlots* r = storedRow(row);
    // A cell without a stored slot reads as an empty text.
    if (!r || col < 0 || col >= r->Width())
        return QString();
    return r->Texts()[col].ToString();
}

void TStringGrid::SetCells(int col, int row, const QString& text)
{
    // Writing an equal text, including an empty text to an unstored cell, does nothing: no row is
    // created and nothing is notified.
    if (CellView(col, row) == QStringView(text))
        return;
    TRowSlots* r = rowForWrite(col, row);
    if (!r)
        return;
    r->Texts()[col].Set(text);
    noteCellWrite(col, row);
    cellChanged(col, row);
}

void TStringGrid::SetCellsFromView(int col, int row, QStringView text)
{
    // Same steps as SetCells: an unchanged text (an unstored cell reads empty) is left
    // alone; otherwise the row is grown as far as the write is allowed.
    TRowSlots* r = row >= 0 && row < int(FRows.size()) ? FRows[size_t(row)] : nullptr;
    if (r && col >= 0) {
        const int width = r->Width();
        if (col < width) {
            TCellText& slot = r->Texts()[col];
            if (slot.View() == text)
                return;
            slot.Set(text);
            noteCellWrite(col, row);
            cellChanged(col, row);
            return;
        }
        // Reusing a wider row's limit: since col < FStoredWidth, storeColLimit is above col and
        // needs no computing.
        if (col == width && col < FStoredWidth && size_t(col) < r->Capacity() && !r->Objects()) {
            // The next column of a row that has room reserved (a row filled column by
            // column, as a file loader does): what rowForWrite and growRow would do, in
            // one step. The write is allowed because a wider row is stored, and the
            // widest row stays the same.
            if (text.isEmpty())
                return;
            r->AppendEmpty().SetNew(text);
            noteCellWrite(col, row);
            cellChanged(col, row);
            return;
        }
    }
    // An empty text at a slot not covered above already reads empty.
    if (text.isEmpty())
        return;
    r = rowForWrite(col, row);
    if (!r)
        return;
    r->Texts()[col].Set(text);
    noteCellWrite(col, row);
    cellChanged(col, row);
}

TObject* TStringGrid::Objects(int col, int row) const
{
    const TRowSlots* r = storedRow(row);
    if (!r || col < 0 || col >= r->Width())
        return nullptr;
    return r->ObjectAt(col);
}

void TStringGrid::SetObjects(int col, int row, TObject* obj)
{
    // An unchanged object neither grows the row nor notifies.
    if (Objects(col, row) == obj)
        return;
    TRowSlots* r = rowForWrite(col, row);
    if (!r)
        return;
    setObject(*r, col, obj);
    noteCellWrite(col, row);
    // Only repaints the cell, whereas text writes go through cellChanged.
    InvalidateCell(col, row);
}

void TStringGrid::ClearSlot(int col, int row)
{
    // This never creates a row or a slot.
    if (col < 0 || row < 0 || row >= int(FRows.size()) || !FRows[size_t(row)])
        return;
    TRowSlots& r = *FRows[size_t(row)];
    if (col >= r.Width())
        return;
    clearSlot(r, col);
    noteCellWrite(col, row);
    cellChanged(col, row);
}

TGridLine TStringGrid::Rows(int row) const
{
    TGridLine line;
    if (row < 0)
        return line;
    const TRowSlots* r = storedRow(row);
    const int w = r ? r->Width() : 0;
    // The line is at least ColCount long, and longer when the row holds slots past ColCount.
    const int n = std::max(ColCount(), w);
    line.Strings.reserve(n);
    line.Objects.reserve(size_t(n));
    for (int c = 0; c < n; ++c) {
        if (c < w) {
            line.Strings.append(r->Texts()[c].ToString());
            line.Objects.push_back(r->ObjectAt(c));
        } else {
            line.Strings.append(QString());
            line.Objects.push_back(nullptr);
        }
    }
    return line;
}

void TStringGrid::SetRows(int row, const TGridLine& line)
{
    if (row < 0 || row >= std::max(RowCount(), int(FRows.size())))
        return;
    // Bulk write: one store notification and one InvalidateRow replace per-cell notices.
    noteStoreChange();
    const int n = line.Count();
    // Slots past the line's end are emptied.
    if (TRowSlots* r = row < int(FRows.size()) ? FRows[size_t(row)] : nullptr)
        for (int c = n; c < r->Width(); ++c)
            clearSlot(*r, c);
    for (int c = 0; c < n; ++c) {
        TObject* obj = c < int(line.Objects.size()) ? line.Objects[size_t(c)] : nullptr;
        const QString& text = line.Strings[c];
        const TRowSlots* stored = storedRow(row);
        // Empty cells with no stored slot are skipped, so no slots are created for them.
        if (text.isEmpty() && !obj && !(stored && c < stored->Width()))
            continue;
        TRowSlots* r = rowForWrite(c, row);
        // If column c is past the limit, every later column is too, since FStoredWidth cannot rise
        // beyond the limit here, so the loop stops.
        if (!r)
            break;
        r->Texts()[c].Set(text);
        setObject(*r, c, obj);
    }
    InvalidateRow(row);
    if (InplaceRow() == row)
        CellChangedUnderEditor(InplaceCol(), row);
}

TGridLine TStringGrid::Cols(int col) const
{
    TGridLine line;
    if (col < 0)
        return line;
    // Only rows below RowCount are read, even when more are stored.
    const int n = RowCount();
    line.Strings.reserve(n);
    line.Objects.reserve(size_t(n));
    for (int row = 0; row < n; ++row) {
        const TRowSlots* r = storedRow(row);
        const bool held = r && col < r->Width();
        line.Strings.append(held ? r->Texts()[col].ToString() : QString());
        line.Objects.push_back(held ? r->ObjectAt(col) : nullptr);
    }
    return line;
}

void TStringGrid::SetCols(int col, const TGridLine& line)
{
    if (col < 0)
        return;
    noteStoreChange();
    const int n = line.Count();
    // Stored rows from n on have their slot in col emptied; rows are not narrowed.
    for (int row = n; row < int(FRows.size()); ++row) {
        if (TRowSlots* r = FRows[size_t(row)]; r && col < r->Width())
            clearSlot(*r, col);
    }
    for (int row = 0; row < n; ++row) {
        TObject* obj = row < int(line.Objects.size()) ? line.Objects[size_t(row)] : nullptr;
        const QString& text = line.Strings[row];
        const TRowSlots* stored = storedRow(row);
        if (text.isEmpty() && !obj && !(stored && col < stored->Width()))
            continue;
        TRowSlots* r = rowForWrite(col, row);
        if (!r)
            continue;
        r->Texts()[col].Set(text);
        setObject(*r, col, obj);
    }
    InvalidateCol(col);
    if (InplaceCol() == col)
        CellChangedUnderEditor(col, InplaceRow());
}

void TStringGrid::CopyRow(int srcRow, int dstRow)
{
    if (srcRow < 0 || dstRow < 0 || srcRow == dstRow)
        return;
    if (dstRow >= std::max(RowCount(), int(FRows.size())))
        return;
    noteStoreChange();
    const TRowSlots* src = storedRow(srcRow);
    if (dstRow >= int(FRows.size()))
        FRows.resize(size_t(dstRow) + 1, nullptr);
    // A missing source leaves the destination unstored, so it reads empty like the source.
    if (!src) {
        freeRow(dstRow);
    } else if (TRowSlots* dst = FRows[size_t(dstRow)]) {
        *dst = *src;
    } else {
        FRows[size_t(dstRow)] = newRow(*src);
    }
    FStoredWidth = std::max(FStoredWidth, src ? src->Width() : 0);
    InvalidateRow(dstRow);
    if (InplaceRow() == dstRow)
        CellChangedUnderEditor(InplaceCol(), dstRow);
}

void TStringGrid::CopyCol(int srcCol, int dstCol)
{
    if (srcCol < 0 || dstCol < 0 || srcCol == dstCol)
        return;
    // A destination column past the store's limit is not written.
    if (dstCol >= storeColLimit())
        return;
    noteStoreChange();
    for (TRowSlots* r : FRows) {
        if (!r)
            continue;
        if (srcCol < r->Width()) {
            // The destination slot must exist first. growRow may move the arrays, so Texts() and
            // Objects() are fetched after it.
            growRow(*r, dstCol + 1);
            r->Texts()[dstCol] = r->Texts()[srcCol];
            // Without an object array neither cell holds an object.
            if (TObject** objects = r->Objects())
                objects[dstCol] = objects[srcCol];
        } else if (dstCol < r->Width()) {
            // The source reads empty, so the destination is emptied to match.
            clearSlot(*r, dstCol);
        }
    }
    InvalidateCol(dstCol);
    if (InplaceCol() == dstCol)
        CellChangedUnderEditor(dstCol, InplaceRow());
}

void TStringGrid::ForEachObject(const std::function<void(int col, int row, TObject*& obj)>& fn)
{
    noteStoreChange();  // fn may replace references
    for (size_t row = 0; row < FRows.size(); ++row) {
        TRowSlots* r = FRows[row];
        TObject** objects = r ? r->Objects() : nullptr;
        if (!objects)
            continue;
        for (size_t c = 0; c < size_t(r->Width()); ++c) {
            // Only non-null objects are visited. fn gets the slot by reference, so it can replace
            // or null the object in place.
            if (objects[c])
                fn(int(c), int(row), objects[c]);
        }
    }
}

void TStringGrid::ClearStore()
{
    noteStoreChange();
    for (TRowSlots* r : FRows)
        deleteRow(r);
    FRows.clear();
    // The pool is released only after every row is deleted, because rows live in its blocks.
    FRowPool.Release();
    FStoredWidth = 0;
    Invalidate();
    if (EditorVisible())
        CellChangedUnderEditor(InplaceCol(), InplaceRow());
}

// ---- Hooks ---------------------------------------------------------------------------------

QString TStringGrid::GetEditText(int col, int row)
{
    QString value = Cells(col, row);
    // The hook may change the text the editor starts with.
    if (OnGetEditText)
        OnGetEditText(this, col, row, value);
    return value;
}

void TStringGrid::SetEditText(int col, int row, const QString& value)
{
    // FEditUpdate stays raised while the store is written and is back down before the base class
    // sees the edit.
    ++FEditUpdate;
    // The editor's text goes to the store alone: a derived grid that does more with a
    // written text (SetCells) acts on the commit, not on every key.
    if (CellView(col, row) != QStringView(value))
        TStringGrid::SetCells(col, row, value);
    --FEditUpdate;
    TCustomGrid::SetEditText(col, row, value);
}

namespace {
// Moves element from to position to within [lo, hi], shifting the ones between.
template <typename It>
void rotateOne(It begin, int fromIndex, int toIndex)
{
    // Moving from 1 to 3 turns a b c d into a c d b; moving from 3 to 1 turns it into a d b c.
    const int lo = std::min(fromIndex, toIndex);
    const int hi = std::max(fromIndex, toIndex);
    if (fromIndex < toIndex)
        std::rotate(begin + lo, begin + lo + 1, begin + hi + 1);
    else
        std::rotate(begin + lo, begin + hi, begin + hi + 1);
}
}  // namespace

void TStringGrid::ColumnMoved(int fromIndex, int toIndex)
{
    const int lo = std::min(fromIndex, toIndex);
    const int hi = std::max(fromIndex, toIndex);
    noteStoreChange();
    for (TRowSlots* r : FRows) {
        // Rows not reaching lo hold nothing in [lo, hi] and stay as they are.
        if (!r || lo >= r->Width())
            continue;
        // The row is grown so both positions exist.
        growRow(*r, hi + 1);
        // A cell text moves as plain bytes (see TCellText::takeFrom): one memmove of the
        // texts between instead of a swap per text.
        TCellText* texts = r->Texts();
        unsigned char held[sizeof(TCellText)];
        // For a move from 1 to 3, text 1 is held, texts 2 and 3 slide to 1 and 2, and the held
        // bytes land at 3.
        std::memcpy(held, static_cast<void*>(texts + fromIndex), sizeof held);
        if (fromIndex < toIndex)
            std::memmove(static_cast<void*>(texts + fromIndex),
                         static_cast<const void*>(texts + fromIndex + 1),
                         size_t(toIndex - fromIndex) * sizeof(TCellText));
        else
            std::memmove(static_cast<void*>(texts + toIndex + 1),
                         static_cast<const void*>(texts + toIndex),
                         size_t(fromIndex - toIndex) * sizeof(TCellText));
        std::memcpy(static_cast<void*>(texts + toIndex), held, sizeof held);
        if (TObject** objects = r->Objects())
            rotateOne(objects, fromIndex, toIndex);
    }
    TCustomGrid::ColumnMoved(fromIndex, toIndex);
}

void TStringGrid::RowMoved(int fromIndex, int toIndex)
{
    const int lo = std::min(fromIndex, toIndex);
    const int hi = std::max(fromIndex, toIndex);
    noteStoreChange();
    // Moves entirely past the stored rows touch no stored data.
    if (lo < int(FRows.size())) {
        if (hi >= int(FRows.size()))
            FRows.resize(size_t(hi) + 1, nullptr);
        rotateOne(FRows.begin(), fromIndex, toIndex);
    }
    TCustomGrid::RowMoved(fromIndex, toIndex);
}

void TStringGrid::RowsInserted(int index, int count)
{
    // A vector of plain pointers: inserting at the top is one memmove.
    noteStoreChange();
    // Insertions past the last stored row shift nothing.
    if (index < int(FRows.size()))
        FRows.insert(FRows.begin() + index, size_t(count), nullptr);
}

void TStringGrid::RowsDeleted(int index, int count)
{
    noteStoreChange();
    if (index >= int(FRows.size()))
        return;
    const int end = std::min(int(FRows.size()), index + count);
    // Rows are freed before their pointers are erased from the vector.
    for (int r = index; r < end; ++r)
        freeRow(r);
    FRows.erase(FRows.begin() + index, FRows.begin() + end);
}

void TStringGrid::ColumnsInserted(int index, int count)
{
    noteStoreChange();
    for (TRowSlots* r : FRows) {
        // Rows no wider than index have nothing to shift.
        if (!r || index >= r->Width())
            continue;
        r->Insert(size_t(index), size_t(count));
    }
    // Widths can grow or shrink, so the widest row is found again.
    recomputeStoredWidth();
}

void TStringGrid::ColumnsDeleted(int index, int count)
{
    noteStoreChange();
    for (TRowSlots* r : FRows) {
        if (!r || index >= r->Width())
            continue;
        const int end = std::min(r->Width(), index + count);
        r->Erase(size_t(index), size_t(end));
    }
    recomputeStoredWidth();
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state)
{
    if (DefaultDrawing())
        Canvas().TextRect(rect, rect.Left + 2, rect.Top + 2, Cells(col, row));
    TCustomGrid::DrawCell(col, row, rect, state);
}

void TStringGrid::PermuteRows(int first, const std::vector<int>& newToOld)
{
    if (first < 0 || newToOld.empty())
        return;
    const size_t n = newToOld.size();
    noteStoreChange();
    if (size_t(first) < FRows.size()) {
        if (FRows.size() < size_t(first) + n)
            FRows.resize(size_t(first) + n, nullptr);
        std::vector<TRowSlots*> moved(n);
        // newToOld[i] is the offset from first of the row that lands at first + i. For example,
        // first = 2 with {1, 0} swaps rows 2 and 3. Gathering into moved first keeps sources from
        // being overwritten mid-copy.
        for (size_t i = 0; i < n; ++i)
            moved[i] = FRows[size_t(first) + size_t(newToOld[i])];
        std::copy(moved.begin(), moved.end(), FRows.begin() + first);
    }
    TCustomGrid::PermuteRows(first, newToOld);
}
