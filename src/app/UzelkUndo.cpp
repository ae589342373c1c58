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

#include <utility>
#include <vector>

namespace {

// Above this many restored cells the grid is recalculated whole instead of cell by cell.
constexpr size_t kRecalcWholeAbove = 64;

}  // namespace

void TForm1::setupUndo()
{
    TQelSpreadGrid* grids[5] = {QelSpreadGrid1.get(), SpreadSheet1.get(), SpreadSheet2.get(), LibGrid.get(),
                                StringGrid.get()};
    for (int i = 0; i < 5; ++i) {
        FUndoLists[i] = std::make_unique<TQelGridUndoRedo>();
        grids[i]->SetUndoRedo(FUndoLists[i].get());
        grids[i]->OnCellsChanged = [this](TObject*, const TGridRect&) { UpdateUndoActions(); };
    }

    Undo1 = new QAction(QStringLiteral("&Undo"), this);
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = new QAction(QStringLiteral("&Redo"), this);
    Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    Edit1->insertAction(Cut1, Undo1);
    Edit1->insertAction(Cut1, Redo1);
    Edit1->insertSeparator(Cut1);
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
    const TQelGridUndoRedo* list = UndoList(ActiveGrid());
    Undo1->setEnabled(list && list->CanUndo());
    Redo1->setEnabled(list && list->CanRedo());
}

void TForm1::Undo1Click()
{
    undoRedo(false);
}

void TForm1::Redo1Click()
{
    undoRedo(true);
}

void TForm1::undoRedo(bool redo)
{
    TQelSpreadGrid* grid = ActiveGrid();
    TQelGridUndoRedo* list = UndoList(grid);
    if (!list || (redo ? !list->CanRedo() : !list->CanUndo()))
        return;
    TQelGridWidget* view = grid == QelSpreadGrid1.get() ? QelSpreadGrid1View
                         : grid == SpreadSheet1.get()   ? SpreadSheet1View
                         : grid == SpreadSheet2.get()   ? SpreadSheet2View
                         : grid == LibGrid.get()        ? LibGridView
                                                        : StringGridView;
    // An open editor's text is committed first (it may be a step of its own).
    if (grid->EditMode())
        grid->HideInplaceEdit();

    // The list writes the texts back; the cells it restores are collected so that the
    // formulas reading them can be brought up to date afterwards.
    std::vector<std::pair<int, int>> restored;
    auto collect = [&restored](TQelGridUndoRedo*, TQelStringGrid*, int32_t Col, int32_t Row, const QString&,
                               const QString&) { restored.emplace_back(Col, Row); };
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
    if (redo)
        list->Redo();
    else
        list->Undo();
    grid->SetAutoRecalc(autoRecalc);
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
