// The calculation-state table: entries found exactly where they were made,
// whatever the order of insertions and removals, near and far coordinates.
#include "CalcTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

TEST(CalcTable, FindsExactlyTheCellsThatHaveEntries)
{
    for (bool far : {false, true}) {
        TCalcTable t;
        std::map<std::pair<int32_t, int32_t>, double> model;
        uint64_t x = 0x9E3779B97F4A7C15ull;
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
                return {int32_t(next(3)) * 30000 + 2000000000 * int32_t(next(2)), int32_t(100000000 + next(5))};
            return {int32_t(next(6)), int32_t(next(300))};
        };
        for (int step = 0; step < 20000; ++step) {
            const auto [c, r] = cell();
            if (next(3) == 0) {
                t.Remove(c, r);
                model.erase({c, r});
            } else {
                TCalcEntry& e = t.Get(c, r);
                e.Number = step;
                model[{c, r}] = step;
            }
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
        EXPECT_EQ(size_t(t.Count()), model.size());
        for (const auto& [key, v] : model) {
            const TCalcEntry* e = t.Find(key.first, key.second);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->Number, v);
        }
        t.Clear();
        for (const auto& [key, v] : model)
            EXPECT_EQ(t.Find(key.first, key.second), nullptr);
    }
}

TEST(CalcTable, ProgramsStayWithTheirEntriesAndThePoolStaysBounded)
{
    // Programs set, replaced and dropped at random (with entries removed and made
    // again) against a model; the pool is compacted on the way and never holds
    // much more than the live programs.
    TCalcTable t;
    std::map<std::pair<int32_t, int32_t>, std::vector<TFastOp>> model;
    uint32_t x = 12345;
    auto next = [&x](uint32_t n) {
        x = x * 1103515245u + 12345u;
        return (x >> 8) % n;
    };
    for (int step = 0; step < 30000; ++step) {
        const int32_t col = int32_t(next(4)), row = int32_t(next(500));
        const uint32_t what = next(10);
        if (what < 6) {
            std::vector<TFastOp> ops(1 + next(6));
            for (TFastOp& op : ops)
                op = {uint32_t(next(1000)) << 8 | TFastOp::Ref, int32_t(step)};
            t.SetProgram(t.Get(col, row), ops);
            model[{col, row}] = ops;
        } else if (what < 8) {
            if (TCalcEntry* e = t.Find(col, row))
                t.DropProgram(*e);
            model.erase({col, row});
        } else if (what < 9) {
            t.Remove(col, row);
            model.erase({col, row});
        } else if (next(200) == 0) {
            t.ClearPrograms();
            model.clear();
        }
    }
    size_t live = 0;
    for (int32_t col = 0; col < 4; ++col)
        for (int32_t row = 0; row < 500; ++row) {
            const TCalcEntry* e = t.Find(col, row);
            const auto it = model.find({col, row});
            ASSERT_EQ(e && e->Program, it != model.end()) << col << "," << row;
            if (it == model.end())
                continue;
            const std::span<const TFastOp> ops = t.Program(*e);
            ASSERT_EQ(ops.size(), it->second.size());
            for (size_t k = 0; k < ops.size(); ++k) {
                EXPECT_EQ(ops[k].Code, it->second[k].Code);
                EXPECT_EQ(ops[k].Arg, it->second[k].Arg);
            }
            live += ops.size() + 2;
        }
    EXPECT_EQ(t.ProgramSteps(), live);
    EXPECT_LE(t.ProgramPoolSteps(), 2 * live + 4096 + 16);
    t.ClearPrograms();
    EXPECT_EQ(t.ProgramSteps(), 0u);
    for (int32_t row = 0; row < 500; ++row) {
        if (const TCalcEntry* e = t.Find(0, row)) {
            EXPECT_EQ(e->Program, 0u);
        }
    }
}
