// Hidden rows and columns: rows leave the store with texts, property objects and
// heights and come back at their places; the record store stays consistent through
// any mix of hides, shows and filter levels.
#include "GridTestSupport.h"

#include <QRandomGenerator>

#include <algorithm>
#include <map>

namespace {

class Hide : public GridTest {
protected:
    // A grid of `rows` rows and 4 columns; column 1 holds "r<real row>".
    void Make(int rows)
    {
        grid->SetColCount(4);
        grid->SetRowCount(rows);
        grid->SetFixedRows(0);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 4; ++c)
                grid->SetCells(
                    c, r,
                    c == 1 ? QStringLiteral("r%1").arg(r) : QStringLiteral("%1/%2").arg(c).arg(r));
    }
    // Column 1 of the displayed rows, joined.
    std::string Shown() const
    {
        QStringList out;
        for (int r = 0; r < grid->RowCount(); ++r)
            out << grid->Cells(1, r);
        return out.join(u' ').toStdString();
    }
    void ExpectSound() { EXPECT_EQ(grid->HiddenRows().CheckConsistency(), QString()); }
};

TEST_F(Hide, RowsLeaveAndReturnWithTextsPropertiesAndHeights)
{
    Make(10);
    for (int r = 3; r <= 5; ++r) {
        grid->SetRowHeights(r, 30 + r);
        grid->GetCellProperties(2, r)->FBrushColor = TColor(0x100 + r);
    }
    int notified = 0;
    grid->OnCellsChanged = [&](TObject*, const TGridRect&) { ++notified; };
    grid->HideRows(3, 5);
    EXPECT_GT(notified, 0);
    EXPECT_EQ(grid->RowCount(), 7);
    EXPECT_EQ(grid->NumHiddenRows(), 3);
    EXPECT_EQ(grid->TotalRowCount(), 10);
    EXPECT_EQ(grid->RealRowIndex(3), 6);
    EXPECT_EQ(grid->DisplRowIndex(6), 3);
    EXPECT_TRUE(grid->IsHiddenRow(4));
    EXPECT_FALSE(grid->IsHiddenRow(6));
    EXPECT_EQ(Shown(), "r0 r1 r2 r6 r7 r8 r9");
    EXPECT_EQ(grid->ReadRealCellText(1, 4), "r4");  // a hidden row reads its saved text
    std::optional<std::vector<int>> list;
    EXPECT_TRUE(grid->IsHiddenRow(5, list));
    EXPECT_FALSE(grid->IsHiddenRow(6, list));
    EXPECT_EQ(*list, (std::vector<int>{3, 4, 5}));
    ExpectSound();

    grid->UnHideRowsAll();
    EXPECT_EQ(grid->RowCount(), 10);
    EXPECT_EQ(grid->NumHiddenRows(), 0);
    EXPECT_EQ(Shown(), "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9");
    for (int r = 3; r <= 5; ++r) {
        EXPECT_EQ(grid->RowHeights(r), 30 + r);
        EXPECT_EQ(grid->GetCellProperties(2, r)->FBrushColor, TColor(0x100 + r));
        EXPECT_EQ(grid->Cells(3, r), QStringLiteral("3/%1").arg(r));
    }
}

// Each case: rows hidden first, then a hide or show, and what is shown after.
// Columns inserted or removed while rows are hidden: the hidden rows' cells and
// properties move with their columns like the shown rows' do.
TEST_F(Hide, ColumnEditsReachHiddenRows)
{
    Make(5);
    grid->GetCellProperties(3, 2)->FBrushColor = TColor(0x123);
    grid->GetCellProperties(2, 2)->FBrushColor = TColor(0x456);
    grid->HideRows(2, 2);
    grid->InsertCols(1, 1);
    grid->UnHideRowsAll();
    ExpectSound();
    for (int r : {1, 2}) {
        EXPECT_EQ(grid->Cells(1, r), QString()) << r;
        EXPECT_EQ(grid->Cells(2, r), QStringLiteral("r%1").arg(r)) << r;
        EXPECT_EQ(grid->Cells(4, r), QStringLiteral("3/%1").arg(r)) << r;
    }
    EXPECT_EQ(grid->GetCellProperties(4, 2)->FBrushColor, TColor(0x123));
    grid->HideRows(2, 2);
    grid->RemoveCols(3, 1);  // the column that held "2/r" and one property object
    grid->UnHideRowsAll();
    ExpectSound();
    EXPECT_EQ(grid->Cells(3, 2), QStringLiteral("3/2"));
    EXPECT_EQ(grid->GetCellProperties(3, 2)->FBrushColor, TColor(0x123));
    EXPECT_EQ(grid->Cells(3, 1), QStringLiteral("3/1"));
}

// A hidden row is kept as the store's slots until a reader asks for its texts: both
// forms read the same, take column edits the same and come back the same.
TEST_F(Hide, HiddenRowsReadTheSameKeptWholeAndUnpacked)
{
    for (bool unpack : {false, true}) {
        SCOPED_TRACE(unpack ? "unpacked" : "kept whole");
        grid = std::make_unique<TTestGrid>();
        Make(5);
        const QString longText(30, u'w');
        grid->SetCells(2, 2, longText);
        grid->SetCells(3, 2, QString());  // a trailing empty cell
        grid->GetCellProperties(0, 2)->FBrushColor = TColor(0x321);
        grid->HideRows(2, 2);
        TGridItem* item = grid->HiddenRows().Find(2);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->Packed());
        if (unpack) {
            // A reader of the record's texts: the lists hold what the row held, up to
            // its last column with a text or an object.
            EXPECT_EQ(grid->ReadRealCellText(2, 2), longText);
            EXPECT_FALSE(item->Packed());
            EXPECT_EQ(item->FTexts,
                      (QStringList{QStringLiteral("0/2"), QStringLiteral("r2"), longText}));
            ASSERT_EQ(item->FObjects.size(), 1u);
        }
        EXPECT_EQ(item->TextView(1), u"r2");
        EXPECT_EQ(item->TextAt(2), longText);
        EXPECT_TRUE(item->TextView(7).isEmpty());
        ASSERT_NE(item->ObjectAt(0), nullptr);
        EXPECT_EQ(item->ObjectAt(1), nullptr);
        EXPECT_TRUE(item->HasObjects());

        grid->InsertCols(1, 2);
        EXPECT_EQ(item->TextAt(4), longText);
        grid->RemoveCols(2, 1);
        EXPECT_EQ(item->TextAt(2), u"r2");
        EXPECT_EQ(grid->ReadRealCellText(3, 2), longText);
        ExpectSound();
        grid->UnHideRowsAll();
        EXPECT_EQ(grid->Cells(0, 2), u"0/2");
        EXPECT_EQ(grid->Cells(1, 2), QString());
        EXPECT_EQ(grid->Cells(2, 2), u"r2");
        EXPECT_EQ(grid->Cells(3, 2), longText);
        EXPECT_EQ(grid->GetCellProperties(0, 2)->FBrushColor, TColor(0x321));
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(grid->Cells(2, r), QStringLiteral("r%1").arg(r)) << r;
    }
}

TEST_F(Hide, OverlappingHidesAndShowsAsATable)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> hides;
        bool show;
        int from, to;
        const char* shown;
    };
    const Case cases[] = {
        {"hide over a hidden row", {{4, 4}}, false, 3, 6, "r0 r1 r2 r7 r8 r9"},
        {"hide what is hidden", {{3, 5}}, false, 4, 5, "r0 r1 r2 r6 r7 r8 r9"},
        {"show needs the first row hidden", {{6, 6}}, true, 5, 9, "r0 r1 r2 r3 r4 r5 r7 r8 r9"},
        {"show a range with gaps",
         {{2, 2}, {4, 5}, {8, 8}},
         true,
         2,
         5,
         "r0 r1 r2 r3 r4 r5 r6 r7 r9"},
        {"hide past the end", {}, false, 8, 50, "r0 r1 r2 r3 r4 r5 r6 r7"},
        {"hide everything keeps a row", {}, false, 0, 9, "r9"},
        {"show a row that is not hidden", {{1, 1}}, true, 3, 3, "r0 r2 r3 r4 r5 r6 r7 r8 r9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid = std::make_unique<TTestGrid>();
        Make(10);
        for (auto [a, b] : c.hides)
            grid->HideRows(a, b);
        if (c.show)
            grid->UnHideRows(c.from, c.to);
        else
            grid->HideRows(c.from, c.to);
        EXPECT_EQ(Shown(), c.shown);
        ExpectSound();
        grid->UnHideRowsAll();
        EXPECT_EQ(Shown(), "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9");
    }
}

TEST_F(Hide, FilterLevelsRestoreRowsAtTheirPlaces)
{
    Make(10);
    grid->HideRows(2, 2);       // outside any filter
    grid->HideRowList({1, 3});  // displayed 1 and 3: real 1 and 4
    EXPECT_EQ(grid->FilterLevel(), 1);
    EXPECT_EQ(Shown(), "r0 r3 r5 r6 r7 r8 r9");
    grid->HideRowList({0, 4});  // real 0 and 7
    EXPECT_EQ(Shown(), "r3 r5 r6 r8 r9");
    ExpectSound();
    grid->UnHideRowList();  // the latest level only
    grid->SetFilterLevel(grid->FilterLevel() - 1);
    EXPECT_EQ(Shown(), "r0 r3 r5 r6 r7 r8 r9");
    grid->UnHideRowList();  // the lowest level: everything
    grid->SetFilterLevel(grid->FilterLevel() - 1);
    EXPECT_EQ(Shown(), "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9");
    EXPECT_EQ(grid->NumHiddenRows(), 0);
}

TEST_F(Hide, SelectedAndUnselectedRows)
{
    Make(8);
    grid->SetFixedRows(1);
    grid->SetSelection(GridRect(1, 2, 1, 4));
    grid->HideSelectedRows();
    EXPECT_EQ(Shown(), "r0 r1 r5 r6 r7");
    grid->UnHideRowsAll();
    grid->SetSelection(GridRect(1, 2, 1, 3));
    grid->HideUnSelectedRows();
    EXPECT_EQ(Shown(), "r0 r2 r3");  // the fixed row stays
}

// Random hides, shows and filter levels against a model of which rows are hidden.
TEST_F(Hide, RandomOperationsAgreeWithAModel)
{
    QRandomGenerator rng(7);
    const int N = 40;
    Make(N);
    std::map<int, int> hiddenLevel;  // real row -> level
    for (int step = 0; step < 400; ++step) {
        const int op = int(rng.bounded(5));
        const int a = int(rng.bounded(N)), b = std::min(N - 1, a + int(rng.bounded(6)));
        if (op == 0) {
            grid->HideRows(a, b);
            std::vector<int> shown;
            for (int r = 0; r < N; ++r)
                if (!hiddenLevel.count(r))
                    shown.push_back(r);
            for (int r = a; r <= b; ++r)
                if (!hiddenLevel.count(r) && int(hiddenLevel.size()) < N - 1)
                    hiddenLevel[r] = 0;
        } else if (op == 1) {
            if (hiddenLevel.count(a))
                for (int r = a; r <= b; ++r)
                    hiddenLevel.erase(r);
            grid->UnHideRows(a, b);
        } else if (op == 2) {
            std::vector<int> list;
            for (int d = 0; d < grid->RowCount() - 1; ++d)
                if (rng.bounded(4) == 0)
                    list.push_back(d);
            const int level = grid->FilterLevel();
            for (int d : list)
                hiddenLevel[grid->RealRowIndex(d)] = level;
            grid->HideRowList(list);
        } else if (op == 3 && grid->FilterLevel() > 0) {
            const int level = grid->FilterLevel();
            for (auto it = hiddenLevel.begin(); it != hiddenLevel.end();)
                it = (level < 2 || it->second >= level - 1) ? hiddenLevel.erase(it) : std::next(it);
            grid->UnHideRowList();
            grid->SetFilterLevel(level - 1);
        } else if (op == 4) {
            hiddenLevel.erase(a);
            grid->UnHideRow(a);
        }
        ASSERT_EQ(grid->HiddenRows().CheckConsistency(), QString()) << step;
        QStringList expected;
        for (int r = 0; r < N; ++r)
            if (!hiddenLevel.count(r))
                expected << QStringLiteral("r%1").arg(r);
        ASSERT_EQ(Shown(), expected.join(u' ').toStdString()) << "step " << step << " op " << op;
        for (int d = 0; d < grid->RowCount(); ++d)
            ASSERT_EQ(grid->Cells(1, d), QStringLiteral("r%1").arg(grid->RealRowIndex(d)));
    }
    grid->UnHideRowsAll();
    EXPECT_EQ(grid->RowCount(), N);
}

TEST_F(Hide, ColumnsKeepWidthsAndTextsTravelWithRows)
{
    Make(6);
    grid->SetColCount(700);  // more columns than a fixed table would hold
    grid->SetColWidths(2, 120);
    grid->SetColWidths(650, 40000);  // widths are not cut to 16 bits
    grid->SetCells(650, 3, "far");
    grid->HideColumns(2, 2);
    grid->HideColumn(650);
    EXPECT_EQ(grid->NumHiddenColumns(), 2);
    EXPECT_EQ(grid->ColCount(), 698);
    EXPECT_EQ(grid->RealColIndex(2), 3);
    EXPECT_EQ(grid->HiddenColWidth(2), 120);
    // Texts of hidden columns move with their rows.
    grid->HideRows(1, 3);
    grid->UnHideRowsAll();
    EXPECT_EQ(grid->Cells(650, 3), "far");
    EXPECT_EQ(grid->Cells(2, 3), "2/3");
    grid->UnHideColumnsAll();
    EXPECT_EQ(grid->NumHiddenColumns(), 0);
    EXPECT_EQ(grid->ColWidths(2), 120);
    EXPECT_EQ(grid->ColWidths(650), 40000);
}

TEST_F(Hide, HidingEveryColumnStopsAtOneAndTheCurrentColumnMovesLeft)
{
    Make(3);
    grid->SetFixedCols(0);
    grid->FocusCell(3, 1, true, false);
    grid->HideColumn(3);
    EXPECT_EQ(grid->Col(), 2);
    grid->HideColumns(0, 10);
    EXPECT_EQ(grid->ColCount(), 1);
    EXPECT_EQ(grid->NumHiddenColumns(), 3);
    grid->UnHideColumnsAll();
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->Cells(3, 0), "3/0");
}

// Hiding and showing rows while columns are hidden: what a subclass and the
// callbacks see while it happens is the grid as it is (the displayed count, every
// real column in TotalColCount), and the counts, high-water marks and widths are
// those of before.
TEST_F(Hide, HidingRowsLeavesTheColumnCountsAlone)
{
    class TWatched : public TQelStringGrid {
    public:
        std::vector<std::pair<int, int>> seen;  // (ColCount, TotalColCount) per row hidden
    protected:
        void HidingRow(int displRow, TGridItem& item) override
        {
            seen.emplace_back(ColCount(), TotalColCount());
            TQelStringGrid::HidingRow(displRow, item);
        }
    };
    TWatched g;
    g.SetColCount(4);
    g.SetRowCount(6);
    g.SetColWidths(3, 77);
    for (int r = 0; r < 6; ++r)
        g.SetCells(3, r, QStringLiteral("last%1").arg(r));
    g.HideColumn(1);
    const int maxCols = g.MaxColCount();
    std::vector<TGridRect> changed;
    g.OnCellsChanged = [&](TObject*, const TGridRect& r) { changed.push_back(r); };
    g.HideRows(2, 3);
    g.UnHideRowsAll();
    EXPECT_EQ(g.seen, (std::vector<std::pair<int, int>>{{3, 4}, {3, 4}}));
    ASSERT_EQ(changed.size(), 2u);
    for (const TGridRect& r : changed)
        EXPECT_EQ(r.Right, 2);  // the displayed columns
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.TotalColCount(), 4);
    EXPECT_EQ(g.MaxColCount(), maxCols);
    EXPECT_EQ(g.ColWidths(2), 77);
    EXPECT_EQ(g.Cells(3, 2), "last2");  // the last real column's texts came back
}

// ---- the hidden-column store as a model ----

TEST(HiddenRowStore, RecordsOutliveTheirStoreAndTheirRoomIsReused)
{
    // Records live in their store's pool: room given back is taken again, and records
    // taken out of a store that is then destroyed stay whole until they are freed.
    THiddenRowStore::TItems kept;
    {
        THiddenRowStore store;
        THiddenRowStore::TItems items;
        for (int r = 0; r < 5000; ++r) {  // more than one block of the pool
            auto item = store.NewItem();
            item->FIdx = r;
            item->Text(1) = QStringLiteral("r%1").arg(r);
            items.push_back(std::move(item));
        }
        ASSERT_TRUE(store.InsertAll(std::move(items)));
        kept = store.TakeRange(10, 12);
        store.TakeRange(100, 4999);  // freed at once
        for (int r = 200; r < 300; ++r) {
            auto item = store.NewItem();
            item->FIdx = r;
            item->Text(1) = QStringLiteral("r%1").arg(r);
            ASSERT_TRUE(store.Insert(std::move(item)));
        }
        EXPECT_EQ(store.size(), 197u);
        EXPECT_EQ(store.CheckConsistency(), QString());
        EXPECT_EQ(store.Find(250)->TextAt(1), QStringLiteral("r250"));
    }
    ASSERT_EQ(kept.size(), 3u);
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i]->TextAt(1), QStringLiteral("r%1").arg(10 + int(i)));
    kept.clear();                                // the last records free the pool
    auto plain = std::make_unique<TGridItem>();  // made on the heap, freed there
    plain->Text(0) = QStringLiteral("plain");
    EXPECT_EQ(plain->TextAt(0), QStringLiteral("plain"));
}

TEST(HiddenColumnStore, MappingAsATable)
{
    struct Case {
        std::vector<int> hidden;  // real columns hidden, in this order
        std::vector<int> displToReal;
    };
    const Case cases[] = {
        {{}, {0, 1, 2, 3}},     {{0}, {1, 2, 3, 4}},       {{2}, {0, 1, 3, 4}},
        {{1, 2}, {0, 3, 4, 5}}, {{5, 1}, {0, 2, 3, 4, 6}}, {{9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}},
    };
    for (const Case& c : cases) {
        THiddenColumnStore s;
        for (int h : c.hidden)
            ASSERT_TRUE(s.Hide(h, 10 + h));
        EXPECT_EQ(s.Count(), int(c.hidden.size()));
        EXPECT_EQ(s.CheckConsistency(), QString());
        for (int d = 0; d < int(c.displToReal.size()); ++d) {
            EXPECT_EQ(s.RealColIndex(d), c.displToReal[size_t(d)]) << d;
            EXPECT_EQ(s.DisplColIndex(c.displToReal[size_t(d)]), d) << d;
            EXPECT_FALSE(s.IsHidden(c.displToReal[size_t(d)]));
        }
        for (int h : c.hidden) {
            EXPECT_TRUE(s.IsHidden(h));
            EXPECT_EQ(s.KeptWidth(h, 64), 10 + h);
        }
        EXPECT_EQ(s.RealColIndex(-1), -1);
        EXPECT_EQ(s.DisplColIndex(-3), -3);
    }
}

TEST(HiddenColumnStore, RefusesWhatItCannotDo)
{
    THiddenColumnStore s;
    EXPECT_FALSE(s.Hide(-1, 5));
    EXPECT_FALSE(s.Show(3));
    EXPECT_TRUE(s.Hide(3, 5));
    EXPECT_FALSE(s.Hide(3, 6));  // hidden already: the kept width stays
    EXPECT_EQ(s.KeptWidth(3, 64), 5);
    EXPECT_EQ(s.KeptWidth(2, 64), 64);
    EXPECT_TRUE(s.Show(3));
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.RealColIndex(7), 7);
    EXPECT_EQ(s.CheckConsistency(), QString());
}

// Random hides, shows, insertions and removals against a plain list of flags.
TEST(HiddenColumnStore, RandomOperationsAgreeWithAModel)
{
    QRandomGenerator rng(11);
    THiddenColumnStore s;
    std::vector<bool> model;  // hidden flags by real column; past the end: shown
    std::map<int, int> widths;
    auto hiddenAt = [&](int c) { return c < int(model.size()) && model[size_t(c)]; };
    for (int step = 0; step < 2000; ++step) {
        const int op = int(rng.bounded(4));
        const int c = int(rng.bounded(30));
        const int n = 1 + int(rng.bounded(4));
        if (op == 0) {
            const bool ok = s.Hide(c, 100 + step);
            ASSERT_EQ(ok, !hiddenAt(c)) << step;
            if (ok) {
                if (c >= int(model.size()))
                    model.resize(size_t(c) + 1, false);
                model[size_t(c)] = true;
                widths[c] = 100 + step;
            }
        } else if (op == 1) {
            ASSERT_EQ(s.Show(c), hiddenAt(c)) << step;
            if (hiddenAt(c))
                model[size_t(c)] = false;
        } else if (op == 2) {
            s.Insert(c, n);
            if (c < int(model.size()))
                model.insert(model.begin() + c, size_t(n), false);
            std::map<int, int> moved;
            for (auto [k, w] : widths)
                moved[k >= c ? k + n : k] = w;
            widths = moved;
        } else {
            int expected = 0;
            for (int k = c; k < c + n; ++k)
                expected += hiddenAt(k) ? 1 : 0;
            ASSERT_EQ(s.Remove(c, n), expected) << step;
            if (c < int(model.size()))
                model.erase(model.begin() + c, model.begin() + std::min(int(model.size()), c + n));
            std::map<int, int> moved;
            for (auto [k, w] : widths)
                if (k < c || k >= c + n)
                    moved[k >= c + n ? k - n : k] = w;
            widths = moved;
        }
        ASSERT_EQ(s.CheckConsistency(), QString()) << step;
        std::vector<int> shown;
        int hidden = 0;
        for (int k = 0; k < 40; ++k) {
            ASSERT_EQ(s.IsHidden(k), hiddenAt(k)) << step << " col " << k;
            if (hiddenAt(k)) {
                ++hidden;
                ASSERT_EQ(s.KeptWidth(k, -7), widths[k]) << step;
            } else {
                shown.push_back(k);
            }
        }
        for (int k = 40; k < int(model.size()); ++k)
            hidden += model[size_t(k)] ? 1 : 0;
        ASSERT_EQ(s.Count(), hidden) << step;
        for (int d = 0; d < int(shown.size()); ++d) {
            ASSERT_EQ(s.RealColIndex(d), shown[size_t(d)]) << step;
            ASSERT_EQ(s.DisplColIndex(shown[size_t(d)]), d) << step;
        }
    }
}

}  // namespace
