// Random edit sequences on a spreadsheet grid, shared by the random self-check and
// the comparison with a second spreadsheet program.
//
// A sequence is a seed, a starting sheet and a list of steps; each step is one user
// operation (an edit, a copy and paste, a fill of a larger selection, a paste of
// text from another program, a cut and paste, hiding or showing rows, a sort,
// inserting or removing rows or columns).  Steps name cells in sheet coordinates
// (column 1 is "A", row 1 is "1"; real rows, whatever is hidden), which are also the
// grid's indices on a sheet with one fixed row and one fixed column.
//
// Steps are drawn from the grid's current state (the generator looks at the texts
// to avoid operations whose meaning differs between programs by design), so a
// sequence is made by running it: TSequenceRunner draws a step, applies it and
// takes a snapshot of every cell.  The same seed always gives the same steps.
#pragma once

#include "QelGridUndo.h"
#include "SpreadTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace randomops {

// A small deterministic generator (splitmix64): the same on every platform and
// standard library, so a seed printed on one machine replays on another.
class TRng {
public:
    explicit TRng(uint64_t seed) : FState(seed) {}
    uint64_t Next()
    {
        uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int Below(int n) { return n <= 1 ? 0 : int(Next() % uint64_t(n)); }
    // lo .. hi
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    uint64_t FState;
};

enum class TOp {
    Edit,
    Copy,
    Fill,
    PasteText,
    Cut,
    Hide,
    ShowAll,
    Sort,
    InsertRows,
    RemoveRows,
    InsertCols,
    RemoveCols,
    Undo
};

inline const char* OpName(TOp op)
{
    switch (op) {
    case TOp::Edit: return "edit";
    case TOp::Copy: return "copy";
    case TOp::Fill: return "fill";
    case TOp::PasteText: return "pastetext";
    case TOp::Cut: return "cut";
    case TOp::Hide: return "hide";
    case TOp::ShowAll: return "showall";
    case TOp::Sort: return "sort";
    case TOp::InsertRows: return "insertrows";
    case TOp::RemoveRows: return "removerows";
    case TOp::InsertCols: return "insertcols";
    case TOp::RemoveCols: return "removecols";
    case TOp::Undo: return "undo";
    }
    return "?";
}

inline QString ColName(int c)
{
    QString s;
    for (int n = c; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}
inline QString CellName(int c, int r) { return ColName(c) + QString::number(r); }

// One operation.  Rectangles are inclusive, in sheet coordinates.
//   Edit       cell (C1, R1) gets Text
//   Copy       block (C1,R1)-(C2,R2) copied, pasted with its top-left at (DC1, DR1)
//   Fill       block copied, pasted into the larger selection (DC1,DR1)-(DC2,DR2):
//              every place of the block in the selection gets a copy, formulas
//              relocated to it
//   PasteText  Lines (cells separated by tabs) pasted from another program at (C1, R1)
//   Cut        block cut, pasted with its top-left at (DC1, DR1)
//   Hide       rows R1..R2 hidden;  ShowAll: every row shown again
//   Sort       rows R1..R2 sorted on column C1 (Descending), whole rows move
//   InsertRows Count rows inserted before row R1; RemoveRows rows R1.. removed
//   InsertCols / RemoveCols likewise at column C1
//   Undo       the last change undone
// (With TOpMix::Refusals an Edit sometimes types "999", which the sheet's
// validation refuses, putting "42" in its place.)
struct TStep {
    TOp Op = TOp::Edit;
    int C1 = 0, R1 = 0, C2 = 0, R2 = 0;
    int DC1 = 0, DR1 = 0, DC2 = 0, DR2 = 0;
    int Count = 0;
    bool Descending = false;
    QString Text;
    QStringList Lines;

    QString Describe() const
    {
        auto rect = [](int c1, int r1, int c2, int r2) {
            return c1 == c2 && r1 == r2 ? CellName(c1, r1)
                                        : CellName(c1, r1) + ":" + CellName(c2, r2);
        };
        switch (Op) {
        case TOp::Edit: return QStringLiteral("edit %1 := \"%2\"").arg(CellName(C1, R1), Text);
        case TOp::Copy:
            return QStringLiteral("copy %1 -> paste at %2")
                .arg(rect(C1, R1, C2, R2), CellName(DC1, DR1));
        case TOp::Fill:
            return QStringLiteral("copy %1 -> paste into %2")
                .arg(rect(C1, R1, C2, R2), rect(DC1, DR1, DC2, DR2));
        case TOp::PasteText:
            return QStringLiteral("paste outside text at %1: %2")
                .arg(CellName(C1, R1), Lines.join(u" | "));
        case TOp::Cut:
            return QStringLiteral("cut %1 -> paste at %2")
                .arg(rect(C1, R1, C2, R2), CellName(DC1, DR1));
        case TOp::Hide: return QStringLiteral("hide rows %1-%2").arg(R1).arg(R2);
        case TOp::ShowAll: return QStringLiteral("show all rows");
        case TOp::Sort:
            return QStringLiteral("sort rows %1-%2 on column %3 %4")
                .arg(R1)
                .arg(R2)
                .arg(ColName(C1), Descending ? "descending" : "ascending");
        case TOp::InsertRows:
            return QStringLiteral("insert %1 row(s) before row %2").arg(Count).arg(R1);
        case TOp::RemoveRows:
            return QStringLiteral("remove %1 row(s) from row %2").arg(Count).arg(R1);
        case TOp::InsertCols:
            return QStringLiteral("insert %1 column(s) before %2").arg(Count).arg(ColName(C1));
        case TOp::RemoveCols:
            return QStringLiteral("remove %1 column(s) from %2").arg(Count).arg(ColName(C1));
        case TOp::Undo: return QStringLiteral("undo");
        }
        return {};
    }

    QJsonObject ToJson() const
    {
        QJsonObject o;
        o["op"] = QString::fromLatin1(OpName(Op));
        o["c1"] = C1;
        o["r1"] = R1;
        o["c2"] = C2;
        o["r2"] = R2;
        o["dc1"] = DC1;
        o["dr1"] = DR1;
        o["dc2"] = DC2;
        o["dr2"] = DR2;
        o["count"] = Count;
        o["descending"] = Descending;
        o["text"] = Text;
        o["lines"] = QJsonArray::fromStringList(Lines);
        return o;
    }
};

// ---- the grid ---------------------------------------------------------------------------------

// A sheet as the workbench's main sheet is set up for editing and the clipboard.
inline void SetupEditableSheet(TQelSpreadGrid& g, int dataCols, int dataRows)
{
    SetupSheet(g, dataCols + 1, dataRows + 1);
    g.SetOptions(g.Options() + goEditing + goRangeSelect);
    g.Navigation().SetAllowSmartClipboard(true);
    g.Navigation().SetAllowInsertRow(true);
    g.Navigation().SetAllowDeleteRow(true);
    g.SortSettings().BlankPos = blLast;
}

inline int DataCols(const TQelSpreadGrid& g) { return g.ColCount() - 1; }
inline int DataRows(const TQelSpreadGrid& g) { return g.TotalRowCount() - 1; }

// The stored text of a cell by real row, hidden or not.
inline QString RealText(TQelSpreadGrid& g, int c, int realRow)
{
    if (g.IsHiddenRow(realRow)) {
        const TGridItem* item = g.HiddenRows().Find(realRow);
        return item ? item->TextAt(c) : QString();
    }
    return g.Cells(c, g.DisplRowIndex(realRow));
}

inline TGridRect DisplRect(TQelSpreadGrid& g, int c1, int r1, int c2, int r2)
{
    return GridRect(c1, g.DisplRowIndex(r1), c2, g.DisplRowIndex(r2));
}

// Applies one step as a user does it: edits through the editor's commit (ValidateCell), the
// clipboard operations on selections, rows by their displayed index.
// An undo takes back the whole step before it, as a user presses Undo until that step is
// gone: a cut and its paste are two entries, an edit that changed nothing none.  undoTo:
// the list's level before that step (negative: one Undo).
inline void ApplyStep(TQelSpreadGrid& g, const TStep& s, TQelGridUndoRedo* undo = nullptr,
                      int undoTo = -1)
{
    switch (s.Op) {
    case TOp::Undo:
        if (undo && undoTo < 0)
            undo->Undo();
        else if (undo)
            while (undo->Level() > undoTo && undo->CanUndo())
                undo->Undo();
        break;
    case TOp::Edit:
        // The in-place editor's commit of the current cell.
        g.SetCol(s.C1);
        g.SetRow(g.DisplRowIndex(s.R1));
        g.ValidateCell(s.Text);
        break;
    case TOp::Copy:
    case TOp::Fill:
    case TOp::Cut:
        g.SetSelection(DisplRect(g, s.C1, s.R1, s.C2, s.R2));
        if (s.Op == TOp::Cut)
            g.CutSelectionToClipboard();
        else
            g.CopySelectionToClipboard();
        if (s.Op == TOp::Fill)
            g.SetSelection(DisplRect(g, s.DC1, s.DR1, s.DC2, s.DR2));
        else
            g.SetSelection(DisplRect(g, s.DC1, s.DR1, s.DC1, s.DR1));
        g.PasteSelectionFromClipboard();
        break;
    case TOp::PasteText:
        QGuiApplication::clipboard()->setText(s.Lines.join(QStringLiteral("\r\n")) +
                                              QStringLiteral("\r\n"));
        g.SetSelection(DisplRect(g, s.C1, s.R1, s.C1, s.R1));
        g.PasteSelectionFromClipboard();
        break;
    case TOp::Hide: g.HideRows(s.R1, s.R2); break;
    case TOp::ShowAll: g.UnHideRowsAll(); break;
    case TOp::Sort:
        g.SortSettings().Direction = s.Descending ? sdDescending : sdAscending;
        // Empty cells go last in both directions, as spreadsheets keep them.
        g.SortSettings().IgnoreBlanks = true;
        g.SortSettings().BlankPos = blLast;
        g.QuickSort(s.C1, g.DisplRowIndex(s.R1), g.DisplRowIndex(s.R2));
        break;
    case TOp::InsertRows: g.InsertRows(g.DisplRowIndex(s.R1), s.Count); break;
    case TOp::RemoveRows: g.RemoveRows(g.DisplRowIndex(s.R1), s.Count); break;
    case TOp::InsertCols: g.InsertCols(s.C1, s.Count); break;
    case TOp::RemoveCols: g.RemoveCols(s.C1, s.Count); break;
    }
}

// A step written by hand: "edit A1 =B1*2", "copy A1 B2 D5" (block A1:B2 pasted at D5),
// "fill A1 A2 C1 C4", "text A1 =B1/7" (lines split by "/", cells by tabs),
// "cut A1 B2 D5", "hide 2 3", "show", "sort <col> <row1> <row2> [desc]",
// "insrows <row> <n>", "delrows <row> <n>", "inscols <col> <n>", "delcols <col> <n>", "undo".
inline TStep ParseStep(const TQelSpreadGrid& g, const QString& command)
{
    const QStringList p = command.trimmed().split(u' ');
    auto cell = [&](int i, int& c, int& r) {
        const TGridCoord x = g.NameToCell(p.value(i));
        c = x.X;
        r = x.Y;
    };
    auto num = [&](int i) { return p.value(i).toInt(); };
    TStep s;
    const QString op = p.value(0);
    if (op == u"edit") {
        s.Op = TOp::Edit;
        cell(1, s.C1, s.R1);
        s.Text = p.mid(2).join(u' ');
    } else if (op == u"copy" || op == u"cut") {
        s.Op = op == u"copy" ? TOp::Copy : TOp::Cut;
        cell(1, s.C1, s.R1);
        cell(2, s.C2, s.R2);
        cell(3, s.DC1, s.DR1);
    } else if (op == u"fill") {
        s.Op = TOp::Fill;
        cell(1, s.C1, s.R1);
        cell(2, s.C2, s.R2);
        cell(3, s.DC1, s.DR1);
        cell(4, s.DC2, s.DR2);
    } else if (op == u"text") {
        s.Op = TOp::PasteText;
        cell(1, s.C1, s.R1);
        s.Lines = p.mid(2).join(u' ').split(u'/');
    } else if (op == u"hide") {
        s.Op = TOp::Hide;
        s.R1 = num(1);
        s.R2 = num(2);
    } else if (op == u"show") {
        s.Op = TOp::ShowAll;
    } else if (op == u"undo") {
        s.Op = TOp::Undo;
    } else if (op == u"sort") {
        s.Op = TOp::Sort;
        s.C1 = num(1);
        s.R1 = num(2);
        s.R2 = num(3);
        s.Descending = p.value(4) == u"desc";
    } else {
        s.Op = op == u"insrows"   ? TOp::InsertRows
               : op == u"delrows" ? TOp::RemoveRows
               : op == u"inscols" ? TOp::InsertCols
                                  : TOp::RemoveCols;
        (s.Op == TOp::InsertRows || s.Op == TOp::RemoveRows ? s.R1 : s.C1) = num(1);
        s.Count = num(2);
    }
    return s;
}

// ---- snapshots --------------------------------------------------------------------------------

// One cell as a user sees it: its text (a formula with its "=") and its value.
struct TCellShot {
    enum TKind : char {
        kEmpty = 'e',
        kNumber = 'n',
        kText = 's',
        kError = 'x',
        kUncalculated = 'u'
    };
    QString Formula;
    TKind Kind = kEmpty;
    double Number = 0;
    QString String;

    QString ValueText() const
    {
        switch (Kind) {
        case kEmpty: return QStringLiteral("<empty>");
        case kNumber: return QString::number(Number, 'g', 15);
        case kText: return "\"" + String + "\"";
        case kError: return QStringLiteral("<error>");
        case kUncalculated: return QStringLiteral("<not calculated>");
        }
        return {};
    }
};

inline bool SameNumber(double a, double b)
{
    if (a == b)
        return true;
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// A plain cell's value: a number when the whole text reads as one.
inline TCellShot PlainShot(const QString& text)
{
    TCellShot s;
    s.Formula = text;
    if (text.isEmpty())
        return s;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok) {
        s.Kind = TCellShot::kNumber;
        s.Number = v;
    } else {
        s.Kind = TCellShot::kText;
        s.String = text;
    }
    return s;
}

// rows x cols, row-major, sheet coordinates from (1, 1).
struct TSheetShot {
    int Cols = 0, Rows = 0;
    std::vector<TCellShot> Cells;
    const TCellShot& At(int c, int r) const { return Cells[size_t((r - 1) * Cols + (c - 1))]; }
    TCellShot& At(int c, int r) { return Cells[size_t((r - 1) * Cols + (c - 1))]; }
};

inline TCellShot GridShot(TQelSpreadGrid& g, int c, int realRow)
{
    const QString text = RealText(g, c, realRow);
    if (!TQelSpreadGrid::IsFormula(text))
        return PlainShot(text);
    TCellShot s;
    s.Formula = text;
    TFormulaValue v;
    int state = 0;
    if (g.IsHiddenRow(realRow)) {
        // A hidden row keeps the values its formulas had; one in error keeps none.
        QString plain;
        state = g.ReadHiddenCell(c, realRow, v, plain) ? 1 : 2;
    } else {
        const int r = g.DisplRowIndex(realRow);
        state = g.GetCalcState(c, r);
        v = g.GetCalcValue(c, r);
    }
    if (state == 0) {
        s.Kind = TCellShot::kUncalculated;
    } else if (state == 2) {
        s.Kind = TCellShot::kError;
    } else if (v.IsText()) {
        s.Kind = TCellShot::kText;
        s.String = v.Text;
    } else {
        s.Kind = TCellShot::kNumber;
        s.Number = v.Number;
    }
    return s;
}

inline TSheetShot GridSheetShot(TQelSpreadGrid& g)
{
    TSheetShot shot;
    shot.Cols = DataCols(g);
    shot.Rows = DataRows(g);
    shot.Cells.reserve(size_t(shot.Cols * shot.Rows));
    for (int r = 1; r <= shot.Rows; ++r)
        for (int c = 1; c <= shot.Cols; ++c)
            shot.Cells.push_back(GridShot(g, c, r));
    return shot;
}

// ---- the generator ----------------------------------------------------------------------------

// The grid's size (data cells) at the start; the start sheet fills its top-left part.
constexpr int kGridCols = 12, kGridRows = 22;
constexpr int kStartCols = 7, kStartRows = 10;

struct TOpMix {
    const char* Name;
    std::vector<std::pair<TOp, int>> Weights;  // operation, weight
    // Only what gives the same result in every spreadsheet program by design: no
    // fill whose first cells make a number series (the grid's smart paste
    // continues a series where others repeat the block), sorts only on keys of
    // distinct numbers (no tie whose order is left open), no texts in cells (the
    // formula languages differ on texts in arithmetic and comparisons), no
    // AVERAGE (an average of no numbers is 0 here, an error elsewhere) and no
    // division by a cell (errors do not travel alike, see the comparison).
    bool Portable = false;
    // Formulas written in R1C1 notation, the sheet in R1C1 mode (not Portable).
    bool RC = false;
    // Sorts only on keys without formulas.
    bool PlainSortKeys = false;
    // Edits sometimes type "999", which the sheet refuses (RefuseNines).
    bool Refusals = false;
};

// The sheet's validation: "999" is refused and "42" put in its place.
inline void RefuseNines(TQelSpreadGrid& g)
{
    g.OnCellValidate = [](TObject*, int, int, QString& value, bool& valid) {
        if (value == u"999") {
            valid = false;
            value = QStringLiteral("42");
        }
    };
}

// A formula sort key whose value the other program surely computes alike: it reads only
// cells that hold plain numbers (a text or an error read by arithmetic, an empty MIN, and
// the translated CHOOSE give different values in the two languages, and so another order).
inline bool PortableFormulaKey(TQelSpreadGrid& g, int col, int row, const QString& formula)
{
    if (formula.contains(QStringLiteral("CHOOSE"), Qt::CaseInsensitive))
        return false;
    for (const TPrecedent& p : g.DependencyIndex().Precedents(col, row)) {
        if (p.Index != &g.DependencyIndex())
            return false;
        if (p.Rect.Left < 1 || p.Rect.Top < 1 || p.Rect.Right >= g.ColCount() ||
            p.Rect.Bottom >= g.RowCount())
            return false;
        for (int c = p.Rect.Left; c <= p.Rect.Right; ++c)
            for (int r = p.Rect.Top; r <= p.Rect.Bottom; ++r) {
                const TCellShot k = GridShot(g, c, r);
                if (k.Kind != TCellShot::kNumber || TQelSpreadGrid::IsFormula(k.Formula))
                    return false;
            }
    }
    return true;
}

class TGenerator {
public:
    TGenerator(uint64_t seed, const TOpMix& mix) : FRng(seed), FMix(mix) {}

    TRng& Rng() { return FRng; }
    // The step just applied: an undo may follow a change of cells.
    void Applied(TOp op)
    {
        FLastUndoable = op == TOp::Edit || op == TOp::Copy || op == TOp::Fill ||
                        op == TOp::PasteText || op == TOp::Cut;
    }

    // The starting texts, rows x cols.
    std::vector<QStringList> StartSheet(int cols, int rows)
    {
        std::vector<QStringList> out;
        for (int r = 1; r <= rows; ++r) {
            QStringList line;
            for (int c = 1; c <= cols; ++c) {
                const int k = FRng.Below(100);
                if (k < 15)
                    line << QString();
                else if (k < 55)
                    line << Number();
                else if (k < 60)
                    line << Word();
                else
                    line << Formula(c, r, cols, rows);
            }
            out.push_back(line);
        }
        return out;
    }

    QString Number()
    {
        const int k = FRng.Below(10);
        if (k == 0)
            return QString::number(-FRng.Between(1, 9));
        if (k == 1)
            return QString::number(FRng.Between(0, 9)) + ".5";
        return QString::number(FRng.Between(0, 20));
    }
    QString Word()
    {
        if (FMix.Portable)
            return Number();
        static const char* const words[] = {"abc", "x", "total", "Item"};
        return QString::fromLatin1(words[FRng.Below(4)]);
    }

    // A reference to a cell of the area other than (selfC, selfR); some parts absolute.
    // Portable formulas read only cells before their own (rows above, or the same
    // row to the left): no cycles, whose cells the languages treat differently.
    static int Before(int selfC, int selfR, int cols) { return (selfR - 1) * cols + (selfC - 1); }

    QString Ref(int selfC, int selfR, int cols, int rows)
    {
        int c = 0, r = 0;
        if (FMix.Portable) {
            const int k = FRng.Below(Before(selfC, selfR, cols));
            c = k % cols + 1;
            r = k / cols + 1;
        } else {
            do {
                c = FRng.Between(1, cols);
                r = FRng.Between(1, rows);
            } while (c == selfC && r == selfR);
        }
        if (FMix.RC)
            return QStringLiteral("R%1C%2").arg(r).arg(c);
        QString s;
        const int k = FRng.Below(10);
        s += (k == 0 || k == 2) ? "$" : "";
        s += ColName(c);
        s += (k == 1 || k == 2) ? "$" : "";
        s += QString::number(r);
        return s;
    }
    // A range of the area not holding (selfC, selfR).
    QString Range(int selfC, int selfR, int cols, int rows)
    {
        if (FMix.Portable) {
            const int k = FRng.Below(Before(selfC, selfR, cols));
            const int c1 = k % cols + 1, r1 = k / cols + 1;
            const int c2 = r1 < selfR ? std::min(cols, c1 + FRng.Below(2)) : c1;
            const int r2 = r1 < selfR ? std::min(selfR - 1, r1 + FRng.Below(5)) : r1;
            return ColName(c1) + QString::number(r1) + ":" + ColName(c2) + QString::number(r2);
        }
        for (int tries = 0;; ++tries) {
            const int c1 = FRng.Between(1, cols), r1 = FRng.Between(1, rows);
            const int c2 = std::min(cols, c1 + FRng.Below(2)),
                      r2 = std::min(rows, r1 + FRng.Below(5));
            if (tries < 20 && selfC >= c1 && selfC <= c2 && selfR >= r1 && selfR <= r2)
                continue;
            if (FMix.RC)
                return QStringLiteral("R%1C%2:R%3C%4").arg(r1).arg(c1).arg(r2).arg(c2);
            const bool abs = FRng.Chance(15);
            const QString d = abs ? "$" : "";
            return d + ColName(c1) + d + QString::number(r1) + ":" + d + ColName(c2) + d +
                   QString::number(r2);
        }
    }
    QString Formula(int c, int r, int cols, int rows)
    {
        if (FMix.Portable && Before(c, r, cols) == 0)
            return Number();
        auto ref = [&] { return Ref(c, r, cols, rows); };
        auto range = [&] { return Range(c, r, cols, rows); };
        static const char* const ops[] = {"+", "-", "*", "/"};
        static const char* const funcs[] = {"SUM", "MIN", "MAX", "AVERAGE"};
        switch (FRng.Below(8)) {
        case 0: return "=" + ref() + ops[FRng.Below(FMix.Portable ? 3 : 4)] + ref();
        case 1: return "=" + ref() + ops[FRng.Below(3)] + QString::number(FRng.Between(1, 5));
        case 2: return "=" + ref();
        case 3:
        case 4:
            return QStringLiteral("=%1(%2)").arg(
                QString::fromLatin1(funcs[FRng.Below(FMix.Portable ? 3 : 4)]), range());
        case 5: return QStringLiteral("=SUM(%1)%2%3").arg(range(), ops[FRng.Below(3)], ref());
        case 6:
            // The grid language's condition: CHOOSE(test; value if 0; value if not 0),
            // LT(a; b) is 1 when a > b.
            return QStringLiteral("=CHOOSE(LT(%1;%2);%3;%4)")
                .arg(ref())
                .arg(FRng.Between(0, 10))
                .arg(ref(), ref());
        default: return QStringLiteral("=(%1+%2)*2").arg(ref(), ref());
        }
    }
    QString CellText(int c, int r, int cols, int rows)
    {
        const int k = FRng.Below(100);
        if (k < 8)
            return QString();
        if (k < 40)
            return Number();
        if (k < 45)
            return Word();
        return Formula(c, r, cols, rows);
    }

    // The next step for the grid as it is now; false when none fits (the caller draws again).
    bool Draw(TQelSpreadGrid& g, TStep& s)
    {
        int total = 0;
        for (const auto& [op, w] : FMix.Weights)
            total += w;
        int pick = FRng.Below(total);
        TOp op = FMix.Weights.front().first;
        for (const auto& [o, w] : FMix.Weights) {
            if (pick < w) {
                op = o;
                break;
            }
            pick -= w;
        }
        s = TStep{};
        s.Op = op;
        // Cells are picked in the part of the sheet the start sheet filled (and a
        // little more); the grid is larger, so that relocated references stay on it.
        const int cols = std::min(DataCols(g), 9), rows = std::min(DataRows(g), 14);
        const bool hidden = g.NumHiddenRows() > 0;
        auto visibleRow = [&] {
            for (int tries = 0; tries < 50; ++tries) {
                const int r = FRng.Between(1, rows);
                if (!g.IsHiddenRow(r))
                    return r;
            }
            return 0;
        };
        switch (op) {
        case TOp::Edit:
            s.C1 = FRng.Between(1, cols);
            s.R1 = visibleRow();
            if (!s.R1)
                return false;
            // Now and then the cell's own text typed again, or a text the sheet refuses.
            s.Text = FRng.Chance(10) ? RealText(g, s.C1, s.R1) : CellText(s.C1, s.R1, cols, rows);
            if (FMix.Refusals && FRng.Chance(25))
                s.Text = QStringLiteral("999");
            return true;
        case TOp::Undo: return !FMix.Portable && FLastUndoable;
        case TOp::Copy:
        case TOp::Cut: {
            if (hidden)
                return false;
            const int w = FRng.Between(1, std::min(3, cols)),
                      h = FRng.Between(1, std::min(4, rows));
            s.C1 = FRng.Between(1, cols - w + 1);
            s.R1 = FRng.Between(1, rows - h + 1);
            s.C2 = s.C1 + w - 1;
            s.R2 = s.R1 + h - 1;
            s.DC1 = FRng.Between(1, cols - w + 1);
            s.DR1 = FRng.Between(1, rows - h + 1);
            return !(s.DC1 == s.C1 && s.DR1 == s.R1);
        }
        case TOp::Fill: {
            if (hidden)
                return false;
            // A cell into a block; a line into a longer line; a row (column) block
            // into more rows (columns).
            int w = 1, h = 1, W = 1, H = 1;
            switch (FRng.Below(5)) {
            case 0:
                W = FRng.Between(1, 3);
                H = FRng.Between(1, 4);
                if (W * H == 1)
                    H = 2;
                break;
            case 1:
                h = FRng.Between(2, 3);
                H = h * FRng.Between(2, 3);
                break;
            case 2:
                w = FRng.Between(2, 3);
                W = w * 2;
                break;
            case 3:
                w = FRng.Between(2, 3);
                W = w;
                H = FRng.Between(2, 4);
                break;
            default:
                h = FRng.Between(2, 3);
                H = h;
                W = FRng.Between(2, 3);
                break;
            }
            if (W > cols || H > rows)
                return false;
            s.C1 = FRng.Between(1, cols - w + 1);
            s.R1 = FRng.Between(1, rows - h + 1);
            s.C2 = s.C1 + w - 1;
            s.R2 = s.R1 + h - 1;
            s.DC1 = FRng.Between(1, cols - W + 1);
            s.DR1 = FRng.Between(1, rows - H + 1);
            s.DC2 = s.DC1 + W - 1;
            s.DR2 = s.DR1 + H - 1;
            // The target must not overlap the source (the copy would change under it).
            if (s.DC1 <= s.C2 && s.C1 <= s.DC2 && s.DR1 <= s.R2 && s.R1 <= s.DR2)
                return false;
            if (FMix.Portable && (w > 1 || h > 1)) {
                // Two numbers first along the line make a series in the grid.
                bool ok1 = false, ok2 = false;
                g.Cells(s.C1, s.R1).toDouble(&ok1);
                (h > 1 ? g.Cells(s.C1, s.R1 + 1) : g.Cells(s.C1 + 1, s.R1)).toDouble(&ok2);
                if (ok1 || ok2)
                    return false;
            }
            return true;
        }
        case TOp::PasteText: {
            if (hidden)
                return false;
            const int w = FRng.Between(1, 2), h = FRng.Between(1, 3);
            s.C1 = FRng.Between(1, cols - w + 1);
            s.R1 = FRng.Between(1, rows - h + 1);
            for (int i = 0; i < h; ++i) {
                QStringList line;
                for (int j = 0; j < w; ++j) {
                    QString t = CellText(s.C1 + j, s.R1 + i, cols, rows);
                    line << t;
                }
                s.Lines << line.join(u'\t');
            }
            return true;
        }
        case TOp::Hide: {
            const int r = visibleRow();
            if (!r)
                return false;
            int r2 = r;
            while (r2 < rows && r2 - r < 2 && !g.IsHiddenRow(r2 + 1) && FRng.Chance(50))
                ++r2;
            if (g.NumHiddenRows() + (r2 - r + 1) >= rows - 1)
                return false;
            s.R1 = r;
            s.R2 = r2;
            return true;
        }
        case TOp::ShowAll: return hidden;
        case TOp::Sort: {
            if (hidden)
                return false;
            s.C1 = FRng.Between(1, cols);
            s.R1 = FRng.Between(1, rows - 1);
            s.R2 = FRng.Between(s.R1 + 1, std::min(rows, s.R1 + 6));
            s.Descending = FRng.Chance(50);
            if (FMix.Portable) {
                // Distinct numbers, plain or calculated (a formula key sorts by its value).
                std::set<double> keys;
                for (int r = s.R1; r <= s.R2; ++r) {
                    const TCellShot k = GridShot(g, s.C1, r);
                    if (k.Kind != TCellShot::kNumber || !keys.insert(k.Number).second)
                        return false;
                    if (TQelSpreadGrid::IsFormula(k.Formula) &&
                        (FMix.PlainSortKeys || !PortableFormulaKey(g, s.C1, r, k.Formula)))
                        return false;
                }
            }
            return true;
        }
        case TOp::InsertRows:
            if (DataRows(g) >= kGridRows + 3)
                return false;
            s.R1 = visibleRow();
            s.Count = FRng.Between(1, 2);
            return s.R1 > 0;
        case TOp::RemoveRows: {
            if (DataRows(g) <= kGridRows - 4)
                return false;
            s.R1 = visibleRow();
            s.Count = FRng.Between(1, 2);
            if (!s.R1 || s.R1 + s.Count - 1 > rows - 1)
                return false;
            for (int r = s.R1; r < s.R1 + s.Count; ++r)
                if (g.IsHiddenRow(r))
                    return false;
            return true;
        }
        case TOp::InsertCols:
            if (DataCols(g) >= kGridCols + 2)
                return false;
            s.C1 = FRng.Between(1, cols);
            s.Count = FRng.Between(1, 2);
            return true;
        case TOp::RemoveCols:
            if (DataCols(g) <= kGridCols - 2)
                return false;
            s.C1 = FRng.Between(1, cols - 1);
            s.Count = 1;
            return true;
        }
        return false;
    }

private:
    TRng FRng;
    const TOpMix& FMix;
    bool FLastUndoable = false;
};

// The mixes: one per family of operations, and all of them together.
inline const std::vector<TOpMix>& Mixes()
{
    static const std::vector<TOpMix> mixes = {
        {"Edits", {{TOp::Edit, 1}}},
        {"EditsR1C1", {{TOp::Edit, 1}}, false, true},
        {"CopyPaste", {{TOp::Edit, 1}, {TOp::Copy, 2}}},
        {"SmartFill", {{TOp::Edit, 1}, {TOp::Fill, 2}}},
        {"PasteOutsideText", {{TOp::Edit, 1}, {TOp::Copy, 1}, {TOp::PasteText, 2}}},
        {"CutPaste", {{TOp::Edit, 1}, {TOp::Cut, 2}}},
        {"HideShow", {{TOp::Edit, 3}, {TOp::Hide, 2}, {TOp::ShowAll, 1}}},
        {"Sort", {{TOp::Edit, 1}, {TOp::Sort, 2}}},
        {"SortPlainKeys", {{TOp::Edit, 1}, {TOp::Sort, 2}}, false, false, true},
        {"RowsInsertRemove", {{TOp::Edit, 1}, {TOp::InsertRows, 1}, {TOp::RemoveRows, 1}}},
        {"RefusedEdits", {{TOp::Edit, 3}, {TOp::Undo, 1}}, false, false, false, true},
        {"Undo",
         {{TOp::Edit, 2},
          {TOp::Copy, 1},
          {TOp::Fill, 1},
          {TOp::PasteText, 1},
          {TOp::Cut, 1},
          {TOp::Undo, 3}}},
        {"ColumnsInsertRemove", {{TOp::Edit, 1}, {TOp::InsertCols, 1}, {TOp::RemoveCols, 1}}},
        {"Mixed",
         {{TOp::Edit, 4},
          {TOp::Copy, 2},
          {TOp::Fill, 1},
          {TOp::PasteText, 1},
          {TOp::Cut, 1},
          {TOp::Hide, 1},
          {TOp::ShowAll, 1},
          {TOp::Sort, 1},
          {TOp::InsertRows, 1},
          {TOp::RemoveRows, 1},
          {TOp::InsertCols, 1},
          {TOp::RemoveCols, 1}}},
    };
    return mixes;
}

inline const TOpMix& MixNamed(const char* name)
{
    for (const TOpMix& m : Mixes())
        if (qstrcmp(m.Name, name) == 0)
            return m;
    return Mixes().back();
}

// A sequence: its seed, start sheet and steps.
struct TSequence {
    QString Family;
    uint64_t Seed = 0;
    int Cols = 0, Rows = 0;  // of the start sheet
    std::vector<QStringList> Start;
    std::vector<TStep> Steps;

    QString Id() const { return Family + "/" + QString::number(Seed); }
    // The seed and the steps up to and including step `upTo` (0: the start sheet).
    QString Replay(size_t upTo) const
    {
        QString s = QStringLiteral("family %1, seed %2; start sheet (%3 x %4):\n")
                        .arg(Family)
                        .arg(Seed)
                        .arg(Cols)
                        .arg(Rows);
        for (size_t r = 0; r < Start.size(); ++r)
            s += QStringLiteral("  %1: %2\n").arg(r + 1).arg(Start[r].join(u" | "));
        for (size_t i = 0; i < Steps.size() && i < upTo; ++i)
            s += QStringLiteral("  step %1: %2\n").arg(i + 1).arg(Steps[i].Describe());
        return s;
    }
    QJsonObject ToJson() const
    {
        QJsonObject o;
        o["id"] = Id();
        o["cols"] = Cols;
        o["rows"] = Rows;
        QJsonArray start;
        for (const QStringList& l : Start)
            start.append(QJsonArray::fromStringList(l));
        o["start"] = start;
        QJsonArray steps;
        for (const TStep& st : Steps)
            steps.append(st.ToJson());
        o["steps"] = steps;
        return o;
    }
};

inline void LoadStart(TQelSpreadGrid& g, const TSequence& seq, bool mixRC)
{
    SetupEditableSheet(g, kGridCols, kGridRows);
    if (mixRC)
        g.SetCellNameMode(nmRC);
    for (int r = 0; r < seq.Rows; ++r)
        for (int c = 0; c < seq.Cols; ++c)
            g.WriteCellText(c + 1, r + 1, seq.Start[size_t(r)][c]);
    g.Recalc();
}

// Makes a sequence of `steps` steps from `seed`, running it on `g`; after the start
// and after each step `observe(stepIndex)` is called (0: the start sheet) and may
// return false to stop.  Returns the sequence as far as it was made.
inline TSequence RunSequence(TQelSpreadGrid& g, const TOpMix& mix, uint64_t seed, int steps,
                             const std::function<bool(const TSequence&, size_t)>& observe)
{
    TGenerator gen(seed, mix);
    TSequence seq;
    seq.Family = QString::fromLatin1(mix.Name);
    seq.Seed = seed;
    seq.Cols = kStartCols;
    seq.Rows = kStartRows;
    seq.Start = gen.StartSheet(seq.Cols, seq.Rows);
    LoadStart(g, seq, mix.RC);
    TQelGridUndoRedo undo;
    if (!mix.Portable) {
        RefuseNines(g);
        g.SetUndoRedo(&undo);
    }
    struct TDetach {
        TQelSpreadGrid& G;
        ~TDetach() { G.SetUndoRedo(nullptr); }
    } detach{g};
    if (!observe(seq, 0))
        return seq;
    int32_t levelBeforeLast = 0;
    for (int i = 0; i < steps; ++i) {
        TStep s;
        int tries = 0;
        while (!gen.Draw(g, s))
            if (++tries > 200)
                return seq;
        seq.Steps.push_back(s);
        const int32_t before = undo.Level();
        ApplyStep(g, s, &undo, levelBeforeLast);
        if (s.Op != TOp::Undo)
            levelBeforeLast = before;
        gen.Applied(s.Op);
        if (!observe(seq, seq.Steps.size()))
            break;
    }
    return seq;
}

}  // namespace randomops
