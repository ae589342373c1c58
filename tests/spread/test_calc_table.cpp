// The calculation-state table: entries found exactly where they were made,
// whatever the order of insertions and removals, near and far coordinates.
#include "CalcTable.h"

#include "LineEdit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

// Runs twice: once with cells only in a small dense block, and once where some cells also land at
// very large columns and rows.
TEST(CalcTable, FindsExactlyTheCellsThatHaveEntries)
{
    for (bool far : {false, true}) {
        TCalcTable t;
        std::map<std::pair<int32_t, int32_t>, double> model;
        // A fixed nonzero seed makes every run draw the same sequence, so a failure can be
        // reproduced.
        uint64_t x = 0x9E3779B97F4A7C15ull;
        // Three xor-shift steps advance the state; the modulo keeps the result in [0, n).
        auto next = [&x](uint32_t n) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            return uint32_t(x % n);
        };
        auto cell = [&]() -> std::pair<int32_t, int32_t> {
            // Mostly a dense block; sometimes far away (rows and columns past
            // what per-cell bits track), which must not hide any entry.
            if (far && next(50) == 0)
                return {int32_t(next(3)) * 30000 + 2000000000 * int32_t(next(2)),
                        int32_t(100000000 + next(5))};
            // The dense block is columns 0 to 5 and rows 0 to 299, so the same cells are hit often
            // and are inserted and removed many times.
            return {int32_t(next(6)), int32_t(next(300))};
        };
        for (int step = 0; step < 20000; ++step) {
            const auto [c, r] = cell();
            // About one step in three removes a cell; the rest write the step number, so a stale
            // entry would show an older number.
            if (next(3) == 0) {
                t.Remove(c, r);
                model.erase({c, r});
            } else {
                TCalcEntry& e = t.Get(c, r);
                e.Number = step;
                model[{c, r}] = step;
            }
            // Every 97th step, 50 random cells are probed, and presence and value must match the
            // model.
            if (step % 97 == 0)
                for (int k = 0; k < 50; ++k) {
                    const auto [qc, qr] = cell();
                    const TCalcEntry* e = t.Find(qc, qr);
                    const auto it = model.find({qc, qr});
                    ASSERT_EQ(e != nullptr, it != model.end()) << qc << "," << qr;
                    if (e) {
                        EXPECT_EQ(e->Number, it->second);
                    }
                }
        }
        // Equal counts show that removed cells leave no leftover entries.
        EXPECT_EQ(size_t(t.Count()), model.size());
        for (const auto& [key, v] : model) {
            const TCalcEntry* e = t.Find(key.first, key.second);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->Number, v);
        }
        // After Clear, no cell that held an entry may still be found.
        t.Clear();
        for (const auto& [key, v] : model)
            EXPECT_EQ(t.Find(key.first, key.second), nullptr);
    }
}

TEST(CalcTable, ProgramsStayWithTheirEntriesSharedAndBounded)
{
    // Programs set, replaced and dropped at random (with entries removed and made
    // again, and the whole set cleared now and then, past the 255 eras after
    // which entries are visited) against a model.  Equal programs are kept once,
    // and programs no entry holds do not pile up.
    TCalcTable t;
    std::map<std::pair<int32_t, int32_t>, std::vector<TFastOp>> model;
    // The state is updated as x * 1103515245 + 12345 from a fixed seed, and the low 8 bits are
    // dropped before the modulo.
    uint32_t x = 12345;
    auto next = [&x](uint32_t n) {
        x = x * 1103515245u + 12345u;
        return (x >> 8) % n;
    };
    for (int step = 0; step < 200000; ++step) {
        const int32_t col = int32_t(next(4)), row = int32_t(next(500));
        const uint32_t what = next(1000);
        // The draw splits into setting a program (600 of 1000), dropping one (200), removing the
        // entry (195) and clearing all programs (5).
        if (what < 600) {
            // Mostly a few shapes (shared), sometimes one of its own.
            std::vector<TFastOp> ops(1 + next(3));
            // One time in four the shape is the step number, giving a program no other entry
            // shares; otherwise one of five shapes recurs.
            const int32_t shape = next(4) == 0 ? int32_t(step) : int32_t(next(5));
            for (TFastOp& op : ops)
                op = {uint32_t(next(3)) << 8 | TFastOp::Ref, shape};
            t.SetProgram(t.Get(col, row), ops);
            model[{col, row}] = ops;
        } else if (what < 800) {
            if (TCalcEntry* e = t.Find(col, row))
                t.DropProgram(*e);
            model.erase({col, row});
        } else if (what < 995) {
            t.Remove(col, row);
            model.erase({col, row});
        } else {
            t.ClearPrograms();
            model.clear();
        }
        // For example, with 600 holders the count may reach max(1025, 1201) = 1201.
        EXPECT_LE(t.ProgramCount(), std::max<size_t>(1025, 2 * t.ProgramHolders() + 1));
    }
    size_t holders = 0;
    for (int32_t col = 0; col < 4; ++col)
        for (int32_t row = 0; row < 500; ++row) {
            const TCalcEntry* e = t.Find(col, row);
            const auto it = model.find({col, row});
            // An entry must hold a program exactly when the model has steps for that cell.
            ASSERT_EQ(e && t.HasProgram(*e), it != model.end()) << col << "," << row;
            if (it == model.end())
                continue;
            ++holders;
            const std::span<const TFastOp> ops = t.Program(*e);
            ASSERT_EQ(ops.size(), it->second.size());
            for (size_t k = 0; k < ops.size(); ++k) {
                EXPECT_EQ(ops[k].Code, it->second[k].Code);
                EXPECT_EQ(ops[k].Arg, it->second[k].Arg);
            }
        }
    EXPECT_EQ(t.ProgramHolders(), holders);
    // One program for every entry that holds the same steps.
    t.ClearPrograms();
    const std::vector<TFastOp> shared = {{TFastOp::Ref, -1}, {TFastOp::Ref, 0}, {TFastOp::Add, 0}};
    // The 100 rows in column 7 all get the same three steps, so they should share one stored
    // program.
    for (int32_t row = 0; row < 100; ++row)
        t.SetProgram(t.Get(7, row), shared);
    EXPECT_EQ(t.ProgramCount(), 1u);
    EXPECT_EQ(t.ProgramHolders(), 100u);
}

TEST(CalcTable, EntriesFollowMovedAndExchangedLines)
{
    struct TCase {
        bool Columns;
        TLineChange Change;
    };
    const TCase cases[] = {
        {false, TLineChange::Moved({1, 1, 200})},  // across many pages of rows
        {false, TLineChange::Moved({150, 20, 3})}, {false, TLineChange::Swapped(0, 130)},
        {true, TLineChange::Moved({0, 2, 4})},     {true, TLineChange::Swapped(1, 3)},
    };
    for (const TCase& tc : cases) {
        TCalcTable t;
        std::map<std::pair<int32_t, int32_t>, double> moved;
        for (int32_t c = 0; c < 4; ++c)
            for (int32_t r = 0; r < 200; r += 1 + c) {
                t.SetNumber(t.Get(c, r), c * 1000 + r);
                int64_t col = c, row = r;
                (tc.Columns ? col : row) = tc.Change.MoveLine(tc.Columns ? col : row);
                moved[{int32_t(col), int32_t(row)}] = c * 1000 + r;
            }
        t.MoveLines(tc.Columns, tc.Change);
        ASSERT_EQ(t.Count(), int(moved.size()));
        // The probe goes one column and ten rows past the filled area, so an entry moved anywhere
        // unexpected is caught.
        for (int32_t c = 0; c < 5; ++c)
            for (int32_t r = 0; r < 210; ++r) {
                const TCalcEntry* e = t.Find(c, r);
                const auto it = moved.find({c, r});
                ASSERT_EQ(e != nullptr, it != moved.end()) << c << "," << r;
                if (e) {
                    EXPECT_EQ(e->Number, it->second);
                    // Each entry's own Col and Row must also be updated to where it now lies.
                    EXPECT_EQ(std::make_pair(e->Col, e->Row), std::make_pair(c, r));
                }
            }
    }
}
