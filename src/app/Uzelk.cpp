// TForm1: layout, grid settings, start-up, and the file and view commands of the main sheet.
#include "Uzelk.h"

#include "FormatSettings.h"
#include "GridPrint.h"
#include "QelGridUndo.h"
#include "QelGridWidget.h"
#include "QelSprd.h"
#include "SheetFiles.h"
#include "SysUtils.h"
#include "WorkbenchIcons.h"
#include "WorkbenchToolBar.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

// The file the main sheet loads at start-up, from the current folder.
const QString kStartupFile = QStringLiteral("spread.csv");

// The text of an exception for the status bar.
QString failureText(const std::exception& e)
{
    if (const auto* ex = dynamic_cast<const Exception*>(&e))
        return ex->Message();
    return QString::fromUtf8(e.what());
}

QFrame* makePanel(QWidget* parent, int height)
{
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setFixedHeight(height);
    return panel;
}

QToolButton* makeToolButton(QWidget* parent, const QString& name, const QString& hint,
                            TWorkbenchGlyph glyph)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);  // flat until the mouse is over it
    b->setIcon(WorkbenchGlyph(glyph));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(hint);
    b->setAccessibleName(hint);  // the button shows only its picture
    b->setFixedSize(32, 32);
    return b;
}

}  // namespace

TForm1::TForm1(IWorkbenchDialogs* dialogs, QWidget* parent) : QMainWindow(parent), FDialogs(dialogs)
{
    if (!FDialogs) {
        FOwnDialogs = std::make_unique<TQtWorkbenchDialogs>();
        FDialogs = FOwnDialogs.get();
    }
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("TQelSpreadGrid 2..3 demo"));

    QelSpreadGrid1 = std::make_unique<TQelSpreadGrid>();
    SpreadSheet1 = std::make_unique<TQelSpreadGrid>();
    SpreadSheet2 = std::make_unique<TQelSpreadGrid>();
    LibGrid = std::make_unique<TQelSpreadGrid>();
    StringGrid = std::make_unique<TQelSpreadGrid>();
    configureGrids();
    configurePrinting();
    // ---- libraries and binders ----
    setupBinders();

    OpenDialog1.Title = QStringLiteral("Open");
    // Every format the sheet reads, CSV first; Save offers those it writes.
    OpenDialog1.Filter = SheetOpenFilters();
    OpenDialog1.InitialDir = QStringLiteral(".");
    SaveDialog1.Title = QStringLiteral("Save");
    SaveDialog1.Filter = SheetSaveFilters();
    SaveDialog1.DefaultExt = QStringLiteral("csv");

    buildMenu();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setAccessibleName(QStringLiteral("Pages"));
    TabSheet1 = buildMainPage();
    TabSheet2 = buildInterGridPage();
    TabSheet3 = buildButtonPage(Panel3, Button1, QStringLiteral("Library demo"), LibGridView,
                                LibGrid.get());
    TabSheet4 = buildButtonPage(Panel4, Button2, QStringLiteral("String demo"), StringGridView,
                                StringGrid.get());
    LibGridView->setAccessibleName(QStringLiteral("Library sheet"));
    StringGridView->setAccessibleName(QStringLiteral("String sheet"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Main demo"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Inter grid demo"));
    // The page captions are plain texts: "&&" in a tab text shows one ampersand.
    PageControl1->addTab(TabSheet3, QStringLiteral("Zuv && Misc. Library demo"));
    PageControl1->addTab(TabSheet4, QStringLiteral("String demo"));
    setCentralWidget(PageControl1);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->setAccessibleName(QStringLiteral("Status bar"));
    // The panels keep their texts as accessible names, so that each new text is
    // announced (a label with a name of its own announces nothing).
    StatusPanel0 = new QLabel(status);
    StatusPanel0->setMinimumWidth(75);
    StatusPanel0->setAccessibleDescription(QStringLiteral("Current cell"));
    StatusPanel1 = new QLabel(status);
    StatusPanel1->setMinimumWidth(50);
    StatusPanel1->setAccessibleDescription(QStringLiteral("Message"));
    status->addWidget(StatusPanel0, 0);
    status->addWidget(StatusPanel1, 1);
    setStatusBar(status);

    connectControls();
    setupUndo();

    // The client area (pages and status bar) is 774 x 486; the menu bar comes on top.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    centreOnScreen();

    QelSpreadGrid1View->viewport()->installEventFilter(this);
    FormCreate();
}

TForm1::~TForm1()
{
    // The widgets let go of their grids before the grids go, and the grids call back
    // into the window no more while they are taken apart.
    for (TQelGridWidget* w :
         {QelSpreadGrid1View, SpreadSheet1View, SpreadSheet2View, LibGridView, StringGridView})
        if (w)
            w->SetGrid(nullptr);
    for (TQelSpreadGrid* g : {QelSpreadGrid1.get(), SpreadSheet1.get(), SpreadSheet2.get(),
                              LibGrid.get(), StringGrid.get()}) {
        g->OnCellsChanged = nullptr;
        g->OnSelectCell = nullptr;
        g->OnFormulaError = nullptr;
        g->OnFileProgress = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Layout

void TForm1::buildMenu()
{
    // The platform's standard keys, shown in the menus. Only the first key of each standard
    // binding is taken: the others (Shift+Delete, Ctrl+Insert, Shift+Insert) are the
    // sheet's row and clipboard keys.
    auto standardKey = [](QAction* a, QKeySequence::StandardKey key) {
        a->setShortcut(QKeySequence(key));
    };
    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    New1 = File1->addAction(QStringLiteral("&New"));
    standardKey(New1, QKeySequence::New);
    Open1 = File1->addAction(QStringLiteral("&Open"));
    standardKey(Open1, QKeySequence::Open);
    Save1 = File1->addAction(QStringLiteral("&Save"));
    standardKey(Save1, QKeySequence::Save);
    File1->addSeparator();
    PrintPreview1 = File1->addAction(QStringLiteral("Print pre&view…"));
    Print1 = File1->addAction(QStringLiteral("&Print…"));
    standardKey(Print1, QKeySequence::Print);
    File1->addSeparator();
    Exit1 = File1->addAction(QStringLiteral("E&xit"));
    Edit1 = menuBar()->addMenu(QStringLiteral("&Edit"));
    Cut1 = Edit1->addAction(QStringLiteral("Cu&t"));
    standardKey(Cut1, QKeySequence::Cut);
    Copy1 = Edit1->addAction(QStringLiteral("&Copy"));
    standardKey(Copy1, QKeySequence::Copy);
    Paste1 = Edit1->addAction(QStringLiteral("&Paste"));
    standardKey(Paste1, QKeySequence::Paste);
    buildKeyboardMenus();
    Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
    Functions1 = Help1->addAction(QStringLiteral("&Functions"));
    About2 = Help1->addAction(QStringLiteral("&About"));
}

QWidget* TForm1::buildMainPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = makePanel(page, 41);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    Panel1Bar = new TOverflowBar(Panel1);
    Panel1Bar->setObjectName(QStringLiteral("Panel1Bar"));
    panelLayout->addWidget(Panel1Bar, 1);
    TOverflowBar* bar = Panel1Bar;
    ClearButton = makeToolButton(bar, QStringLiteral("ClearButton"), QStringLiteral("New"),
                                 TWorkbenchGlyph::New);
    SpeedButton2 = makeToolButton(bar, QStringLiteral("SpeedButton2"), QStringLiteral("Open"),
                                  TWorkbenchGlyph::Open);
    SpeedButton3 = makeToolButton(bar, QStringLiteral("SpeedButton3"), QStringLiteral("Save"),
                                  TWorkbenchGlyph::Save);
    SpeedButton4 = makeToolButton(bar, QStringLiteral("SpeedButton4"), QStringLiteral("Help"),
                                  TWorkbenchGlyph::Help);
    SetCellName = makeToolButton(bar, QStringLiteral("SetCellName"), QStringLiteral("Cell name"),
                                 TWorkbenchGlyph::CellName);
    SumButton = makeToolButton(bar, QStringLiteral("SumButton"), QStringLiteral("Insert sum"),
                               TWorkbenchGlyph::InsertSum);
    for (QToolButton* b : {ClearButton, SpeedButton2, SpeedButton3, SpeedButton4})
        bar->AddControl(b, 0, ClickEntry(b, b->toolTip()));
    bar->AddControl(SetCellName, 4, ClickEntry(SetCellName, SetCellName->toolTip()));
    bar->AddControl(SumButton, 0, ClickEntry(SumButton, SumButton->toolTip()));

    ShowForm = new QCheckBox(QStringLiteral("Show formulas"), bar);
    ShowForm->setObjectName(QStringLiteral("ShowForm"));
    NameMode = new QCheckBox(QStringLiteral("RC cell references"), bar);
    NameMode->setObjectName(QStringLiteral("NameMode"));
    Label1 = new QLabel(QStringLiteral("Precision : "), bar);
    Label1->setObjectName(QStringLiteral("Label1"));
    Fmt = new QSpinBox(bar);
    Fmt->setObjectName(QStringLiteral("Fmt"));
    Fmt->setRange(0, 10);
    Fmt->setValue(2);
    Fmt->setAccessibleName(QStringLiteral("Precision"));
    Label1->setBuddy(Fmt);
    NameDemo = new QPushButton(QStringLiteral("Name demo"), bar);
    NameDemo->setObjectName(QStringLiteral("NameDemo"));
    RangeDemo = new QPushButton(QStringLiteral("Range demo"), bar);
    RangeDemo->setObjectName(QStringLiteral("RangeDemo"));
    bar->AddControl(ShowForm, 6, CheckEntry(ShowForm));
    bar->AddControl(NameMode, 2, CheckEntry(NameMode));
    bar->AddControl(Label1, 2);
    // The precision, when hidden, is a list of its values.
    bar->AddControl(Fmt, 0, [this](QMenu& menu) {
        QMenu* precision = menu.addMenu(QStringLiteral("Precision"));
        auto* group = new QActionGroup(precision);
        for (int i = Fmt->minimum(); i <= Fmt->maximum(); ++i) {
            QAction* a = precision->addAction(QString::number(i));
            a->setCheckable(true);
            a->setChecked(i == Fmt->value());
            group->addAction(a);
            connect(a, &QAction::triggered, Fmt, [this, i] { Fmt->setValue(i); });
        }
    });
    bar->AddControl(NameDemo, 4, ClickEntry(NameDemo, NameDemo->text()));
    bar->AddControl(RangeDemo, 0, ClickEntry(RangeDemo, RangeDemo->text()));
    layout->addWidget(Panel1);

    QelSpreadGrid1View = new TQelGridWidget(QelSpreadGrid1.get(), page);
    QelSpreadGrid1View->setObjectName(QStringLiteral("QelSpreadGrid1"));
    QelSpreadGrid1View->setAccessibleName(QStringLiteral("Main sheet"));
    layout->addWidget(QelSpreadGrid1View, 1);
    return page;
}

QWidget* TForm1::buildInterGridPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel2 = makePanel(page, 41);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* bar = new QHBoxLayout(Panel2);
    bar->setContentsMargins(6, 2, 6, 2);
    Button3 = new QPushButton(QStringLiteral("Inter grid demo"), Panel2);
    Button3->setObjectName(QStringLiteral("Button3"));
    bar->addWidget(Button3);
    bar->addStretch(1);
    layout->addWidget(Panel2);

    Notebook1 = new QStackedWidget(page);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    SpreadSheet1View = new TQelGridWidget(SpreadSheet1.get());
    SpreadSheet1View->setObjectName(QStringLiteral("SpreadSheet1"));
    SpreadSheet2View = new TQelGridWidget(SpreadSheet2.get());
    SpreadSheet2View->setObjectName(QStringLiteral("SpreadSheet2"));
    SpreadSheet1View->setAccessibleName(QStringLiteral("Sheet1"));
    SpreadSheet2View->setAccessibleName(QStringLiteral("Sheet2"));
    Notebook1->addWidget(SpreadSheet1View);  // page "Sheet1"
    Notebook1->addWidget(SpreadSheet2View);  // page "Sheet2"
    layout->addWidget(Notebook1, 1);

    TabSet1 = new QTabBar(page);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    TabSet1->setShape(QTabBar::RoundedSouth);
    TabSet1->setExpanding(false);
    TabSet1->setDrawBase(true);
    TabSet1->addTab(QStringLiteral("Sheet1"));
    TabSet1->addTab(QStringLiteral("Sheet2"));
    TabSet1->setCurrentIndex(0);
    layout->addWidget(TabSet1);
    return page;
}

QWidget* TForm1::buildButtonPage(QFrame*& panel, QPushButton*& button, const QString& caption,
                                 TQelGridWidget*& view, TQelSpreadGrid* grid)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    panel = makePanel(page, 41);
    auto* bar = new QHBoxLayout(panel);
    bar->setContentsMargins(6, 2, 6, 2);
    button = new QPushButton(caption, panel);
    bar->addWidget(button);
    bar->addStretch(1);
    layout->addWidget(panel);
    view = new TQelGridWidget(grid, page);
    layout->addWidget(view, 1);
    return page;
}

void TForm1::configureGrids()
{
    // What the five sheets share: one fixed row and column, rows of 21 pixels, formulas
    // recalculated at once and shown as results, an error shown as its formula, and the
    // current cell's headers highlighted (red bold on a light orange).
    auto common = [this](TQelSpreadGrid& g, int cols, int rows, int colWidth) {
        g.SetColCount(cols);
        g.SetRowCount(rows);
        g.SetFixedCols(1);
        g.SetFixedRows(1);
        g.SetDefaultColWidth(colWidth);
        g.SetDefaultRowHeight(21);
        g.SetAutoRecalc(true);
        g.SetShowFormula(false);
        g.SetErrorDisplay(edFormula);
        g.SetErrorText(QStringLiteral("Error"));
        g.SetFloatFormat(QStringLiteral("%.2f"));
        g.SetCellFormat(QStringLiteral("%.2f"));
        g.SetActiveCellShow(true);
        g.SetActiveCellColor(RGBColor(244, 183, 121));
        g.ActiveCellFont().SetColor(clRed);
        g.ActiveCellFont().SetStyle(TFontStyles{fsBold});
        g.OnSelectCell = [this](TObject* Sender, int ACol, int ARow, bool& CanSelect) {
            QelSpreadGrid1SelectCell(Sender, ACol, ARow, CanSelect);
        };
    };
    const TGridOptions lines{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine};

    TQelSpreadGrid& main = *QelSpreadGrid1;
    common(main, 80, 1000, 64);
    main.SetOptions(lines + goRangeSelect + goColSizing + goEditing);
    main.SetEditHint(false);
    main.SetShowHint(true);
    // The main sheet's look: texts on one line, its fonts, the system's selection colours.
    main.SetWordWrap(false);
    main.Font().SetName(QStringLiteral("Tahoma"));
    main.Font().SetHeight(-11);
    main.FixedFont().SetName(QStringLiteral("MS Sans Serif"));
    main.FixedFont().SetHeight(-11);
    main.FixedFont().SetStyle(TFontStyles{});
    main.ActiveCellFont().SetName(QStringLiteral("MS Sans Serif"));
    main.ActiveCellFont().SetHeight(-11);
    main.SetSelectionColor(clHighlight);
    main.SetSelectionTextColor(clHighlightText);
    main.SetURLColor(clBlack);
    main.Navigation().SetAllowInsertRow(true);
    main.Navigation().SetAllowDeleteRow(true);
    main.Navigation().SetAllowClipboardShortCuts(true);
    main.Navigation().SetAllowSmartClipboard(true);
    main.OnGridHint = [this](TObject* Sender, int ARow, int ACol, QString& hint) {
        QelSpreadGrid1GridHint(Sender, ARow, ACol, hint);
    };
    main.OnAutoInsertRow = [this](TObject* Sender, int ARow) {
        QelSpreadGrid1AutoInsertRow(Sender, ARow);
    };
    main.OnAutoDeleteRow = [this](TObject* Sender, int ARow) {
        QelSpreadGrid1AutoDeleteRow(Sender, ARow);
    };
    main.OnCellFormat = [this](TObject* Sender, int ACol, int ARow, QString& format,
                               bool& dateType) {
        QelSpreadGrid1CellFormat(Sender, ACol, ARow, format, dateType);
    };
    main.OnFormulaError = [this](TObject* Sender, int ACol, int ARow, const QString& S) {
        QelSpreadGrid1FormulaError(Sender, ACol, ARow, S);
    };
    main.OnIsCustomFunction() = [this](TGridFormula*, QString& func, bool& match) {
        QelSpreadGrid1IsCustomFunction(func, match);
    };
    main.OnCalcCustomFunction() = [this](TGridFormula*, QString& func, double& param) {
        QelSpreadGrid1CalcCustomFunction(func, param);
    };
    main.OnFileProgress = [this](TObject* Sender, int Progress) {
        QelSpreadGrid1FileProgress(Sender, Progress);
    };

    for (TQelSpreadGrid* g : {SpreadSheet1.get(), SpreadSheet2.get()}) {
        common(*g, 5, 8, 96);
        g->SetColWidths(0, 32);
        g->SetOptions(lines + goRangeSelect + goColSizing + goEditing);
        g->SetEditHint(false);
        g->Bands().SetActive(true);
    }

    for (TQelSpreadGrid* g : {LibGrid.get(), StringGrid.get()}) {
        common(*g, 10, 25, 96);
        g->SetColWidths(0, 32);
        g->SetOptions(lines + goEditing);
        // ---- formula hints wiring ----
        // Parameter hints while a formula is typed: the grid's own DoEditHint and
        // FunctionHint show them (and its cell selector takes clicks into the formula);
        // the window only switches them on. The main sheet and the two inter-grid sheets
        // keep them off.
        g->SetEditHint(true);
        g->Bands().SetActive(true);
        g->OnGetCellColor = [this](TObject* Sender, int ARow, int ACol, TGridDrawState AState,
                                   TBrush& ABrush, TFont& AFont) {
            LibGridGetCellColor(Sender, ARow, ACol, AState, ABrush, AFont);
        };
        g->OnCellValidate = [this](TObject* Sender, int Col, int Row, QString& Value, bool& Valid) {
            LibGridCellValidate(Sender, Col, Row, Value, Valid);
        };
    }
    StringGrid->SetFloatFormat(QStringLiteral("%g"));
    StringGrid->SetCellFormat(QStringLiteral("%g"));
    StringGrid->SetMultilinecells(true);
    StringGrid->OnCanEditCell = [this](TObject* Sender, int ARow, int ACol, bool& CanEdit) {
        StringGridCanEditCell(Sender, ARow, ACol, CanEdit);
    };
}

void TForm1::connectControls()
{
    auto click = [this](QAbstractButton* b, void (TForm1::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    auto trigger = [this](QAction* a, void (TForm1::*handler)()) {
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    click(ClearButton, &TForm1::ClearButtonClick);
    click(SpeedButton2, &TForm1::SpeedButton2Click);
    click(SpeedButton3, &TForm1::SpeedButton3Click);
    click(SpeedButton4, &TForm1::SpeedButton4Click);
    click(SetCellName, &TForm1::SetCellNameClick);
    click(SumButton, &TForm1::SumButtonClick);
    click(NameDemo, &TForm1::SpeedButton5Click);
    click(RangeDemo, &TForm1::RangeDemoClick);
    click(Button1, &TForm1::Button1Click);
    click(Button2, &TForm1::Button2Click);
    click(Button3, &TForm1::Button3Click);
    // Ticking a box from code runs its handler as well (the demonstrations rely on it).
    connect(ShowForm, &QCheckBox::toggled, this, [this] { ShowFormClick(); });
    connect(NameMode, &QCheckBox::toggled, this, [this] { NameModeClick(); });
    connect(Fmt, &QSpinBox::valueChanged, this, [this] { FmtChange(); });
    connect(TabSet1, &QTabBar::currentChanged, this, [this](int index) {
        bool allow = true;
        TabSet1Change(index, allow);
    });

    trigger(New1, &TForm1::ClearButtonClick);
    trigger(Open1, &TForm1::SpeedButton2Click);
    trigger(Save1, &TForm1::SpeedButton3Click);
    trigger(PrintPreview1, &TForm1::PrintPreview1Click);
    trigger(Print1, &TForm1::Print1Click);
    trigger(Exit1, &TForm1::Exit1Click);
    trigger(Cut1, &TForm1::Cut1Click);
    trigger(Copy1, &TForm1::Copy1Click);
    trigger(Paste1, &TForm1::Paste1Click);
    trigger(Functions1, &TForm1::SpeedButton4Click);
    trigger(About2, &TForm1::About2Click);
    connectKeyboardMenus();
}

void TForm1::centreOnScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(avail.center());
    move(frame.topLeft());
}

QString TForm1::StatusText(int panel) const
{
    return panel == 0 ? StatusPanel0->text() : StatusPanel1->text();
}

void TForm1::SetStatusText(int panel, const QString& text)
{
    (panel == 0 ? StatusPanel0 : StatusPanel1)->setText(text);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    if (!FPainted && e->type() == QEvent::Paint && QelSpreadGrid1View &&
        watched == QelSpreadGrid1View->viewport()) {
        FPainted = true;
        // Reported once the paint has run.
        if (OnFirstPaint)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (OnFirstPaint)
                        OnFirstPaint();
                },
                Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------
// Start-up

void TForm1::FormCreate()
{
    TQelSpreadGrid& sheet = *QelSpreadGrid1;
    sheet.SetSaveFixedCells(false);
    Notebook1->setCurrentIndex(0);
    // The separators are in force before the start-up file is read, so that it reads and
    // first recalculates the same whatever the user's settings are, and whether or not
    // the file is there.
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ThousandSeparator = u',';
    try {
        // The load ends with header labels and a recalculation (AutoRecalc is set).
        sheet.LoadFromCSV(kStartupFile, -1);
    } catch (const std::exception& e) {
        // A missing or unreadable file leaves the sheet empty; start-up goes on and says
        // why in the status bar rather than stopping at a message box.
        SetStatusText(1, failureText(e));
    }
    PageControl1->setCurrentWidget(TabSheet1);
    // The status bar names the current cell from the start, not only after the first move.
    UpdateStatusBar(sheet.Col(), sheet.Row());
}

// ---------------------------------------------------------------------------
// Files

void TForm1::commitEdit()
{
    // The tool buttons and menu items leave the sheet's editor open; what was typed there
    // is committed before a command reads or replaces the cells.
    if (QelSpreadGrid1->EditMode())
        QelSpreadGrid1->HideInplaceEdit();
}

void TForm1::ClearButtonClick()
{
    commitEdit();
    TQelSpreadGrid& sheet = *QelSpreadGrid1;
    // ---- undo and redo ----
    // The cleared texts are one step of the sheet's undo list.
    if (TQelGridUndoRedo* list = sheet.UndoRedo()) {
        bool started = false;
        for (int r = sheet.FixedRows(); r < sheet.RowCount(); ++r)
            for (int c = sheet.FixedCols(); c < sheet.ColCount(); ++c) {
                const QString text = sheet.Cells(c, r);
                if (text.isEmpty())
                    continue;
                if (!started)
                    list->StartSequence();
                started = true;
                list->RegisterChange(c, r, text, QString());
            }
        if (started)
            list->StopSequence();
    }
    sheet.ClearNormalCells();
    // A new sheet starts without cell names. They go with the New's step: undone, the New
    // gives them back with the texts.
    if (const TCellNameList* names = std::as_const(sheet).GetCellNameList();
        names && names->Count() > 0) {
        if (TQelGridUndoRedo* list = sheet.UndoRedo(); list && list->CanUndo())
            FNamesOfNew[list->Level()] = names->Entries();
    }
    sheet.ClearCellNames();
    UpdateStatusBar(sheet.Col(), sheet.Row());
}

void TForm1::SpeedButton2Click()
{
    if (!FDialogs->ExecuteOpen(this, OpenDialog1))
        return;
    OpenFile(OpenDialog1.FileName);
}

void TForm1::OpenFile(const QString& fileName)
{
    commitEdit();
    TQelSpreadGrid& sheet = *QelSpreadGrid1;
    {
        // A file that cannot be read is found before the sheet is cleared, so the sheet
        // is not lost for nothing.
        QFile probe(fileName);
        if (!probe.open(QIODevice::ReadOnly)) {
            SetStatusText(1, EFOpenError::ForFile(fileName, probe.errorString()).Message());
            return;
        }
    }
    // While the sheet is replaced it is not shown: its window lets go of it, so that the
    // clear, the load and the recalculation repaint nothing cell by cell and a half-read
    // sheet is never painted. The status bar shows the progress.
    QelSpreadGrid1View->setUpdatesEnabled(false);
    QelSpreadGrid1View->SetGrid(nullptr);
    sheet.ClearNormalCells();
    // The names of the sheet before would name cells of a file that knows nothing of them.
    sheet.ClearCellNames();
    sheet.SetSaveFixedCells(false);
    // The file is read without any recalculation and calculated once at the end: with
    // automatic recalculation on, the load's own last step does that (the cells are
    // stored without recalculating), so the dependency index is built once, not twice.
    // A load that fails on the way never gets there: what was read is calculated here.
    sheet.SetAutoRecalc(true);
    QString failure;
    bool calculated = false;
    FLoading = true;
    // The sheet now comes from this file (also when it is read only in part): Save
    // proposes to write it back there.
    FFileName = QFileInfo(fileName).absoluteFilePath();
    try {
        LoadSheetFile(sheet, fileName);
        calculated = true;
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    FLoading = false;
    if (!calculated) {
        try {
            sheet.Recalc();
        } catch (const std::exception& e) {
            if (failure.isEmpty())
                failure = failureText(e);
        }
    }
    // ---- undo and redo ----
    // The steps before the Open were taken on another sheet.
    if (TQelGridUndoRedo* list = sheet.UndoRedo())
        list->Reset();
    UpdateUndoActions();
    QelSpreadGrid1View->SetGrid(&sheet);
    QelSpreadGrid1View->setUpdatesEnabled(true);
    QelSpreadGrid1View->viewport()->update();
    SetStatusText(1, failure);
    UpdateStatusBar(sheet.Col(), sheet.Row());
}

void TForm1::QelSpreadGrid1FileProgress(TObject*, int Progress)
{
    if (!FLoading)
        return;
    SetStatusText(1, QStringLiteral("Loading %1%").arg(Progress));
    StatusPanel1->repaint();
    // Keeps the window alive (painted, movable) during a long read; typing and clicks
    // wait until the sheet is whole.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TForm1::SpeedButton3Click()
{
    // A sheet that was opened from a file is offered to be saved where it came from, in
    // its format (a read-only format as a workbook beside it).
    if (!FFileName.isEmpty()) {
        SaveDialog1.FileName = SheetSaveNameFor(FFileName);
        SaveDialog1.InitialDir = QFileInfo(SaveDialog1.FileName).absolutePath();
        SaveDialog1.SelectedFilter = SheetFilterOf(SaveDialog1.FileName, true);
    }
    if (!FDialogs->ExecuteSave(this, SaveDialog1))
        return;
    commitEdit();
    try {
        // Written to a temporary file that replaces the old one only when complete.
        SaveSheetFile(*QelSpreadGrid1, SaveDialog1.FileName);
        FFileName = QFileInfo(SaveDialog1.FileName).absoluteFilePath();
        SetStatusText(1, QString());
    } catch (const std::exception& e) {
        SetStatusText(1, failureText(e));
    }
}

void TForm1::Exit1Click() { close(); }

// ---------------------------------------------------------------------------
// View

void TForm1::ShowFormClick() { QelSpreadGrid1->SetShowFormula(ShowForm->isChecked()); }

void TForm1::NameModeClick()
{
    QelSpreadGrid1->SetCellNameMode(NameMode->isChecked() ? nmRC : nmA1);
}

void TForm1::FmtChange()
{
    QelSpreadGrid1->SetCellFormat(QStringLiteral("%.") + QString::number(Fmt->value()) +
                                  QStringLiteral("f"));
}

void TForm1::TabSet1Change(int NewTab, bool& AllowChange)
{
    AllowChange = true;
    if (NewTab >= 0 && NewTab < Notebook1->count())
        Notebook1->setCurrentIndex(NewTab);
}

void TForm1::QelSpreadGrid1SelectCell(TObject*, int ACol, int ARow, bool& CanSelect)
{
    CanSelect = true;
    UpdateStatusBar(ACol, ARow);
}

void TForm1::UpdateStatusBar(int acol, int arow)
{
    // Always the main sheet's name for the cell, whichever grid moved.
    const TQelSpreadGrid& sheet = *QelSpreadGrid1;
    QString text = sheet.CellToName(acol, arow);
    const QString name = sheet.CellName(acol, arow);
    if (!name.isEmpty())
        text += QStringLiteral(" [") + name + QStringLiteral("]");
    SetStatusText(0, text);
}

void TForm1::QelSpreadGrid1GridHint(TObject*, int Arow, int Acol, QString& hintstr)
{
    const QString text = QelSpreadGrid1->ReadCellText(Acol, Arow);
    if (text.startsWith(u'='))
        hintstr = text;
}

void TForm1::QelSpreadGrid1CellFormat(TObject*, int ACol, int, QString& format, bool& datetype)
{
    // Column G shows its results as dates, such as "Mon 06/07/2009".
    datetype = ACol == 7;
    if (ACol == 7)
        format = QStringLiteral("ddd dd/mm/yyyy");
}

void TForm1::QelSpreadGrid1IsCustomFunction(QString& func, bool& match)
{
    if (func.startsWith(QStringLiteral("BFS"))) {
        match = true;
        func = QStringLiteral("BFS");
    } else if (func.startsWith(QStringLiteral("SELECT"))) {
        match = true;
        func = QStringLiteral("SELECT");
    } else {
        match = false;
    }
}

void TForm1::QelSpreadGrid1CalcCustomFunction(QString& func, double& param)
{
    if (func == QStringLiteral("BFS"))
        param = param * 2;
    else if (func == QStringLiteral("SELECT"))
        param = 125;
}

void TForm1::QelSpreadGrid1AutoInsertRow(TObject*, int) { QelSpreadGrid1->AutoSpreadHeaders(); }

void TForm1::QelSpreadGrid1AutoDeleteRow(TObject*, int) { QelSpreadGrid1->AutoSpreadHeaders(); }
