// The dependency index follows moved and exchanged lines (TLineChange) in place:
// formula cells, the precedents that read the moved lines and the reverse part move
// with their cells, so a move costs a pass over the precedents instead of a new
// index.
#include "DependencyIndex.h"

#include "DependencyCellMaps.h"
#include "LineEdit.h"

#include <algorithm>

namespace {

// Where the lines lo..hi of one axis go.  A range whose lines all move by the same
// amount moves whole (lo and hi are set to their new lines): a single line, a range
// inside the moved block or inside the lines that close up behind it.  A range that
// holds no line that changes place stays.  Any other range rearranges: it may gain or
// lose lines, or hold its lines in another order, so what reads it may change.
enum class TFate { Stays, Moves, Rearranges };

TFate LinesFate(int32_t& lo, int32_t& hi, const TLineChange& change)
{
    if (hi < change.First() || lo > change.Last())
        return TFate::Stays;
    if (change.IsSwap) {
        const int64_t a = change.Swap.A, b = change.Swap.B;
        if (lo == hi) {
            lo = hi = int32_t(change.MoveLine(lo));
            return TFate::Moves;
        }
        const bool holdsA = lo <= a && a <= hi, holdsB = lo <= b && b <= hi;
        return holdsA || holdsB ? TFate::Rearranges : TFate::Stays;
    }
    // A move keeps three runs of lines together: the block, and the lines between its
    // old and its new place; every line of a run moves by the same amount.
    const TLineMove& m = change.Move;
    const int64_t end = m.At + m.Count;
    const bool inBlock = lo >= m.At && hi < end;
    const bool inGap = m.Before < m.At ? lo >= m.Before && hi < m.At : lo >= end && hi < m.Before;
    if (!inBlock && !inGap)
        return TFate::Rearranges;
    lo = int32_t(change.MoveLine(lo));
    hi = int32_t(change.MoveLine(hi));
    return TFate::Moves;
}

}  // namespace

void TDependencyIndex::MoveLines(bool columns, const TLineChange& change,
                                 std::vector<TFormulaNode>& reshaped)
{
    if (!change.Changes())
        return;
    // Precedents that rearrange lose their reverse entries now and get them back at
    // their new cells once the heads have moved.
    struct TRearranged {
        TDependencyIndex* Reader;
        int32_t Node;
        uint32_t Prec;
    };
    std::vector<TRearranged> rearranged;
    std::vector<Ref> changedNodes;
    for (TDependencyIndex* reader : readers_) {
        const size_t nodeCount = reader->nodes_.size();
        const Node* nodes = reader->nodes_.data();
        TPrecedent* pool = reader->precPool_.data();
        for (size_t id = 0; id < nodeCount; ++id) {
            const Node& n = nodes[id];
            if (!n.Alive)
                continue;
            bool any = false;
            for (uint32_t k = n.PrecBegin, kEnd = n.PrecBegin + n.PrecCount; k < kEnd; ++k) {
                TPrecedent& p = pool[k];
                if (p.Index != this)
                    continue;
                int32_t& lo = columns ? p.Rect.Left : p.Rect.Top;
                int32_t& hi = columns ? p.Rect.Right : p.Rect.Bottom;
                int32_t newLo = lo, newHi = hi;
                const TFate fate = LinesFate(newLo, newHi, change);
                if (fate != TFate::Rearranges) {
                    lo = newLo;  // its reverse entries move with the cells
                    hi = newHi;
                    continue;
                }
                if (reverseBuilt_)
                    removeReverse(p.Rect, reader, int32_t(id));
                int64_t l = lo, h = hi;
                bool resh = false;
                change.MoveSpan(l, h, resh);
                lo = int32_t(std::clamp<int64_t>(l, INT32_MIN, INT32_MAX));
                hi = int32_t(std::clamp<int64_t>(h, INT32_MIN, INT32_MAX));
                rearranged.push_back(TRearranged{reader, int32_t(id), k});
                any = true;
            }
            if (any)
                changedNodes.emplace_back(reader, int32_t(id));
        }
    }

    // This index's formulas move with their cells.
    std::vector<int32_t> movedIds;
    const int64_t first = change.First(), last = change.Last();
    for (size_t id = 0; id < nodes_.size(); ++id) {
        const Node& n = nodes_[id];
        const int32_t v = columns ? n.Col : n.Row;
        if (n.Alive && v >= first && v <= last && change.MoveLine(v) != v)
            movedIds.push_back(int32_t(id));
    }
    if (!movedIds.empty()) {
        // The cell map: a few moved cells are taken out and put in again (every old
        // key before a new one, so that no moved cell meets one that has not moved
        // yet); many are quicker refilled.
        const bool refill = movedIds.size() * 4 > size_t(liveNodes_);
        const bool update = !nodeMapStale_ && !refill;
        if (update)
            for (int32_t id : movedIds)
                nodeMap_->Erase(cellKey(nodes_[size_t(id)].Col, nodes_[size_t(id)].Row));
        for (int32_t id : movedIds) {
            Node& n = nodes_[size_t(id)];
            int32_t& v = columns ? n.Col : n.Row;
            v = int32_t(change.MoveLine(v));
            if (update)
                nodeMap_->Upsert(cellKey(n.Col, n.Row), -1) = id;
        }
        if (refill && !nodeMapStale_) {
            std::vector<int32_t> live;
            live.reserve(size_t(liveNodes_));
            for (size_t id = 0; id < nodes_.size(); ++id)
                if (nodes_[id].Alive)
                    live.push_back(int32_t(id));
            nodeMap_->Refill(
                live.size(),
                [&](size_t i) {
                    const Node& n = nodes_[size_t(live[i])];
                    return cellKey(n.Col, n.Row);
                },
                [&](size_t i) { return live[i]; });
        }
        columnViewValid_ = false;
    }

    if (reverseBuilt_) {
        revHeads_->Move(columns, change);
        for (BigRange& b : bigRanges_) {
            if (b.DstNode < 0)
                continue;  // rearranged ones were removed above
            int32_t& lo = columns ? b.Rect.Left : b.Rect.Top;
            int32_t& hi = columns ? b.Rect.Right : b.Rect.Bottom;
            if (LinesFate(lo, hi, change) == TFate::Moves)
                bigIndexValid_ = false;
        }
        for (const TRearranged& r : rearranged)
            addReverse(r.Reader->precPool_[r.Prec].Rect, r.Reader, r.Node);
    }
    for (const auto& ref : changedNodes) {
        const Node& n = ref.first->nodes_[size_t(ref.second)];
        reshaped.push_back(TFormulaNode{ref.first, n.Col, n.Row});
    }
}
