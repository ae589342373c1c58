// TForm1: Undo and Redo of the Edit menu, one undo list per grid.
#include "Uzelk.h"

#include "QelGridUndo.h"
#include "QelGridWidget.h"
#include "QelSprd.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Above this many restored cells the grid is recalculated whole instead of cell by cell.
constexpr size_t kRecalcWholeAbove = 64;

}  // namespace

void TForm1::setupUndo()
{
    TQelSpreadGrid* grids[5] = {QelSpreadGrid1.get(), SpreadSheet1.get(), SpreadSheet2.get(),
                                LibGrid.get(), StringGrid.get()};
    for (int i = 0; i < 5; ++i) {
        FUndoLists[i] = std::make_unique<TQelGridUndoRedo>();
        grids[i]->SetUndoRedo(FUndoLists[i].get());
        // A change after undoing drops the undone steps: their row steps and names go too.
        if (i == 0)
            FUndoLists[i]->OnDropRedo = [this](TQelGridUndoRedo*, int32_t level) {
                FRowSteps.erase(FRowSteps.upper_bound(level), FRowSteps.end());
                FNamesOfNew.erase(FNamesOfNew.upper_bound(level), FNamesOfNew.end());
            };
        grids[i]->OnCellsChanged = [this](TObject*, const TGridRect&) { UpdateUndoActions(); };
    }
    // The error line shows the error of the cell committed last: a cell that computes
    // without one clears what an earlier cell left there.
    QelSpreadGrid1->OnCellsChanged = [this](TObject*, const TGridRect& r) {
        UpdateUndoActions();
        if (r.Left == r.Right && r.Top == r.Bottom && !QelSpreadGrid1->HasError(r.Left, r.Top))
            SetStatusText(1, QString());
    };

    Undo1 = new QAction(QStringLiteral("&Undo"), this);
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = new QAction(QStringLiteral("&Redo"), this);
    Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    Edit1->insertAction(Cut1, Undo1);
    Edit1->insertAction(Cut1, Redo1);
    Edit1->insertSeparator(Cut1);
    // The row keys of the main sheet: what the formulas read before the key is kept with
    // the step.
    TQelSpreadGrid& main = *QelSpreadGrid1;
    main.OnCanInsertRow = [this](TObject*, int row, bool&) { rowKeyStarting(true, row); };
    main.OnCanDeleteRow = [this](TObject*, int row, bool&) { rowKeyStarting(false, row); };
    main.OnAutoInsertRow = [this, inserted = std::move(main.OnAutoInsertRow)](TObject* Sender,
                                                                              int row) {
        if (inserted)
            inserted(Sender, row);
        rowKeyDone(true, row);
    };
    main.OnAutoDeleteRow = [this, deleted = std::move(main.OnAutoDeleteRow)](TObject* Sender,
                                                                             int row) {
        if (deleted)
            deleted(Sender, row);
        rowKeyDone(false, row);
    };
    connect(Undo1, &QAction::triggered, this, [this] { Undo1Click(); });
    connect(Redo1, &QAction::triggered, this, [this] { Redo1Click(); });
    connect(Edit1, &QMenu::aboutToShow, this, [this] { UpdateUndoActions(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { UpdateUndoActions(); });
    connect(Notebook1, &QStackedWidget::currentChanged, this, [this] { UpdateUndoActions(); });
    UpdateUndoActions();
}

TQelSpreadGrid* TForm1::ActiveGrid() const
{
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheet2)
        return Notebook1->currentIndex() == 1 ? SpreadSheet2.get() : SpreadSheet1.get();
    if (page == TabSheet3)
        return LibGrid.get();
    if (page == TabSheet4)
        return StringGrid.get();
    return QelSpreadGrid1.get();
}

TQelGridUndoRedo* TForm1::UndoList(TQelSpreadGrid* grid) const
{
    return grid ? grid->UndoRedo() : nullptr;
}

void TForm1::UpdateUndoActions()
{
    if (!Undo1 || !Redo1)
        return;
    // Row steps beyond the main sheet's list were dropped with it (an Open, a
    // demonstration).
    if (const TQelGridUndoRedo* mainList = UndoList(QelSpreadGrid1.get())) {
        FRowSteps.erase(FRowSteps.upper_bound(mainList->Count()), FRowSteps.end());
        FNamesOfNew.erase(FNamesOfNew.upper_bound(mainList->Count()), FNamesOfNew.end());
    }
    const TQelGridUndoRedo* list = UndoList(ActiveGrid());
    Undo1->setEnabled(list && list->CanUndo());
    Redo1->setEnabled(list && list->CanRedo());
}

void TForm1::Undo1Click() { undoRedo(false); }

void TForm1::Redo1Click() { undoRedo(true); }

void TForm1::undoRedo(bool redo)
{
    TQelSpreadGrid* grid = ActiveGrid();
    TQelGridUndoRedo* list = UndoList(grid);
    if (!list || (redo ? !list->CanRedo() : !list->CanUndo()))
        return;
    TQelGridWidget* view = grid == QelSpreadGrid1.get() ? QelSpreadGrid1View
                           : grid == SpreadSheet1.get() ? SpreadSheet1View
                           : grid == SpreadSheet2.get() ? SpreadSheet2View
                           : grid == LibGrid.get()      ? LibGridView
                                                        : StringGridView;
    // An open editor's text is committed first (it may be a step of its own).
    if (grid->EditMode())
        grid->HideInplaceEdit();
    if (grid == QelSpreadGrid1.get() && undoRowStep(redo)) {
        UpdateStatusBar(grid->Col(), grid->Row());
        UpdateUndoActions();
        return;
    }

    // The list writes the texts back; the cells it restores are collected so that the
    // formulas reading them can be brought up to date afterwards.
    std::vector<std::pair<int, int>> restored;
    auto collect = [&restored](TQelGridUndoRedo*, TQelStringGrid*, int32_t Col, int32_t Row,
                               const QString&, const QString&) { restored.emplace_back(Col, Row); };
    list->OnUndo = collect;
    list->OnRedo = collect;
    // A step of many cells (a New) moves the current cell once per cell: the selection
    // callback and the window wait until the step is done.
    auto selectCell = std::move(grid->OnSelectCell);
    grid->OnSelectCell = nullptr;
    view->SetGrid(nullptr);
    // The restored texts are plain writes: nothing is recalculated while they go in.
    const bool autoRecalc = grid->AutoRecalc();
    grid->SetAutoRecalc(false);
    const int levelBefore = list->Level();
    if (redo)
        list->Redo();
    else
        list->Undo();
    grid->SetAutoRecalc(autoRecalc);
    if (grid == QelSpreadGrid1.get())
        namesOfNew(redo, levelBefore);
    list->OnUndo = nullptr;
    list->OnRedo = nullptr;

    if (restored.size() > kRecalcWholeAbove) {
        grid->Recalc();
    } else {
        for (const auto& [col, row] : restored)
            if (col < grid->TotalColCount() && row < grid->RowCount())
                grid->DoCellEdited(col, row);
    }
    view->SetGrid(grid);
    grid->OnSelectCell = std::move(selectCell);
    UpdateStatusBar(grid->Col(), grid->Row());
    UpdateUndoActions();
}

void TForm1::namesOfNew(bool redo, int levelBefore)
{
    TQelSpreadGrid& sheet = *QelSpreadGrid1;
    const TQelGridUndoRedo* list = sheet.UndoRedo();
    // Undone, the step that ended at levelBefore; redone, the one that ends now.
    const auto it = FNamesOfNew.find(redo ? list->Level() : levelBefore);
    if (it == FNamesOfNew.end())
        return;
    if (redo) {
        sheet.ClearCellNames();
        return;
    }
    for (const TCellNameList::TEntry& e : it->second)
        sheet.SetCellName(e.Cell.X, e.Cell.Y, e.Name);
}

// ---------------------------------------------------------------------------
// Row keys of the main sheet

namespace {

int64_t cellKey(int col, int row) { return (int64_t(row) << 32) | uint32_t(col); }

}  // namespace

void TForm1::rowKeyStarting(bool insert, int row)
{
    TQelSpreadGrid& sheet = *QelSpreadGrid1;
    // A typed text is committed as a step of its own before the row goes in, so that the
    // formulas kept here are the ones the row key found. (Delete drops the typed text.)
    if (insert && sheet.EditMode())
        sheet.HideInplaceEdit();
    FPendingRowStep = TRowStep{};
    FPendingRowStep.Insert = insert;
    FPendingRowStep.Row = row;
    FRowCountBefore = sheet.RowCount();
    for (int r = 0; r < sheet.RowCount(); ++r)
        for (int c = 0; c < sheet.ColCount(); ++c) {
            const QString text = sheet.Cells(c, r);
            if (TQelSpreadGrid::IsFormula(text))
                FPendingRowStep.Formulas.emplace_back(cellKey(c, r), text);
        }
    if (!insert) {
        FPendingRowStep.RowTexts.reserve(size_t(sheet.ColCount()));
        for (int c = 0; c < sheet.ColCount(); ++c)
            FPendingRowStep.RowTexts.push_back(sheet.Cells(c, row));
        if (const TCellNameList* names = std::as_const(sheet).GetCellNameList())
            for (const TCellNameList::TEntry& e : names->Entries())
                if (e.Cell.Y == row)
                    FPendingRowStep.Names.push_back(e);
        // A text being typed in the row (Ctrl+Delete in the editor) is dropped with the
        // row: the row comes back with what the cell held before.
        if (sheet.Editing() && sheet.Row() == row && sheet.Col() < sheet.ColCount()) {
            const QString typed = sheet.Cells(sheet.Col(), row);
            FPendingRowStep.RowTexts[size_t(sheet.Col())] = sheet.CellCache();
            for (auto& [key, text] : FPendingRowStep.Formulas)
                if (key == cellKey(sheet.Col(), row) && text == typed)
                    text = sheet.CellCache();
            std::erase_if(FPendingRowStep.Formulas,
                          [](const auto& f) { return !TQelSpreadGrid::IsFormula(f.second); });
            if (TQelSpreadGrid::IsFormula(sheet.CellCache()) &&
                std::none_of(FPendingRowStep.Formulas.begin(), FPendingRowStep.Formulas.end(),
                             [&](const auto& f) { return f.first == cellKey(sheet.Col(), row); }))
                FPendingRowStep.Formulas.emplace_back(cellKey(sheet.Col(), row), sheet.CellCache());
        }
    }
}

void TForm1::rowKeyDone(bool insert, int row)
{
    TQelSpreadGrid& sheet = *QelSpreadGrid1;
    TQelGridUndoRedo* list = sheet.UndoRedo();
    if (!list || FPendingRowStep.Insert != insert)
        return;
    TRowStep step = std::move(FPendingRowStep);
    FPendingRowStep = TRowStep{};
    step.Row = row;
    step.Removed = insert || sheet.RowCount() < FRowCountBefore;
    // An empty bracket holds the step's place among the text steps.
    list->StartSequence();
    list->StopSequence();
    FRowSteps[list->Level()] = std::move(step);
    UpdateUndoActions();
}

bool TForm1::undoRowStep(bool redo)
{
    TQelGridUndoRedo* list = UndoList(QelSpreadGrid1.get());
    if (!list)
        return false;
    const int level = list->Level();
    const int after = redo ? level + 2 : level;
    const auto it = FRowSteps.find(after);
    if (it == FRowSteps.end() || after > list->Count() || after < 2 ||
        !list->Items(after - 2).SequenceStart || !list->Items(after - 1).SequenceStop)
        return false;
    // The list keeps undone steps below the ones registered after them, and walks over
    // them again: a row step that is undone already (or still done) is passed over, so
    // that no row goes twice.
    TRowStep& step = it->second;
    if (redo)
        list->Redo();
    else
        list->Undo();
    if (step.Done != redo) {
        step.Done = redo;
        applyRowStep(step, redo);
    }
    return true;
}

void TForm1::applyRowStep(const TRowStep& step, bool redo)
{
    TQelSpreadGrid& sheet = *QelSpreadGrid1;
    TQelGridUndoRedo* list = sheet.UndoRedo();
    // The row operations register nothing: the bracket in the list stands for them.
    sheet.SetUndoRedo(nullptr);
    const bool autoRecalc = sheet.AutoRecalc();
    sheet.SetAutoRecalc(false);
    auto selectCell = std::move(sheet.OnSelectCell);
    sheet.OnSelectCell = nullptr;
    if (redo) {
        if (step.Insert)
            sheet.InsertRows(step.Row, 1);
        else if (step.Removed)
            sheet.RemoveRows(step.Row, 1);
        else
            sheet.ClearRows(step.Row, 1);
    } else {
        if (step.Insert) {
            sheet.RemoveRows(step.Row, 1);
        } else {
            if (step.Removed)
                sheet.InsertRows(step.Row, 1);
            for (int c = 0; c < int(step.RowTexts.size()) && c < sheet.ColCount(); ++c)
                sheet.WriteCellText(c, step.Row, step.RowTexts[size_t(c)]);
            for (const TCellNameList::TEntry& e : step.Names)
                sheet.SetCellName(e.Cell.X, e.Cell.Y, e.Name);
        }
        // Every formula reads as it did before the key, also where the row operation
        // could not give back what it had rewritten (a reference into a deleted row).
        for (const auto& [key, text] : step.Formulas) {
            const int col = int(uint32_t(key));
            const int row = int(key >> 32);
            if (col < sheet.ColCount() && row < sheet.RowCount() && sheet.Cells(col, row) != text)
                sheet.WriteCellText(col, row, text);
        }
    }
    sheet.AutoSpreadHeaders();
    sheet.SetAutoRecalc(autoRecalc);
    sheet.Recalc();
    sheet.SetUndoRedo(list);
    const int row = std::min(step.Row, sheet.RowCount() - 1);
    if (row >= sheet.FixedRows())
        sheet.FocusCell(sheet.Col(), row, true);
    sheet.OnSelectCell = std::move(selectCell);
}
