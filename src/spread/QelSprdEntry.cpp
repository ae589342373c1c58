// TQelSpreadGrid: the aids for typing formulas in the in-place editor: the parameter hint
// of the function around the caret, the cell selector (a click adds the cell's name) and
// Control-click insertion of a cell's name at the caret.
#include "QelSprd.h"

#include "FormatSettings.h"
#include "FormulaHintScan.h"

namespace {

struct TBuiltinHint {
    const char16_t* Name;
    int ParamIndex;
    const char16_t* Text;
};

// The built-in functions with hints of their own; the functions of the libraries answer
// for themselves (TMathLib::GetEditHint).
const TBuiltinHint BuiltinHints[] = {
    {u"CHOOSE", 0,
     u"Choose(<b>Selector</b>;Value 1; Value 2: Double):Double<HR><i>If Selector &lt;&gt; 0, "
     u"returns Value 2 otherwise Value 1</i>"},
    {u"CHOOSE", 1,
     u"Choose(Selector;<b>Value 1</b>; Value 2: Double):Double<HR><i>If Selector &lt;&gt; 0, "
     u"returns Value 2 otherwise Value 1</i>"},
    {u"CHOOSE", 2,
     u"Choose(Selector;Value 1; <b>Value 2: Double</b>):Double<HR><i>If Selector &lt;&gt; 0, "
     u"returns Value 2 otherwise Value 1</i>"},
    {u"LT", 0,
     u"Lt(<b>Value 1</b>; Value 2: Double):Double<HR><i>Returns 1 if Value 1 &gt; Value 2 or 0 "
     u"otherwise</i>"},
    {u"LT", 1,
     u"Lt(Value 1; <b>Value 2: Double</b>):Double<HR><i>Returns 1 if Value 1 &gt; Value 2 or 0 "
     u"otherwise</i>"},
    {u"EQ", 0,
     u"Eq(<b>Value 1</b>; Value 2: Double):Double<HR><i>Returns 1 if Value 1 = Value 2 or 0 "
     u"otherwise</i>"},
    {u"EQ", 1,
     u"Eq(Value 1; <b>Value 2: Double</b>):Double<HR><i>Returns 1 if Value 1 = Value 2 or 0 "
     u"otherwise</i>"},
};

// The widest a parameter hint is laid out.
constexpr int EditHintMaxWidth = 600;

}  // namespace

QString TQelSpreadGrid::FunctionHint(const QString& FuncName, int ParamIndex)
{
    QString result;
    // The libraries first, in binder order; a later one that also handles the name wins.
    if (const TLibBinder* binder = Libs()) {
        const TLibBinderItems& libs = binder->Libs();
        for (int i = 0; i < libs.Count(); ++i) {
            TMathLib* lib = libs.Items(i)->MathLib();
            if (lib && lib->HandlesFunction(FuncName))
                result = lib->GetEditHint(FuncName, ParamIndex);
        }
    }
    if (!result.isEmpty())
        return result;
    for (const TBuiltinHint& h : BuiltinHints)
        if (h.ParamIndex == ParamIndex && FuncName == QStringView(h.Name))
            return QString::fromUtf16(h.Text);
    return result;
}

void TQelSpreadGrid::DoEditHint(const QString& Text, TPoint CaretPos, int SelStart)
{
    if (!FEditHint)
        return;
    if (SelStart < 0 || (Text.isEmpty() && EditHintShowing())) {
        HideEditHint();
        return;
    }
    const QStringView before = QStringView(Text).left(std::min<qsizetype>(SelStart, Text.size()));
    QString hint;
    if (before.contains(u'(') && IsFormula(before)) {
        const THintCall call = FindHintCall(before, FormatSettings().DecimalSeparator);
        if (!call.Name.isEmpty())
            hint = FunctionHint(call.Name.toUpper(), call.ParamIndex);
    }
    if (hint.isEmpty()) {
        HideEditHint();
        return;
    }
    ShowEditHint(hint, CaretPos, EditHintMaxWidth);
}

void TQelSpreadGrid::DoEditFormulaMode(bool Value)
{
    SetCellSelectorMode(Value && FFormulaCellClick);
}

void TQelSpreadGrid::DoEditCellClick(int Col, int Row)
{
    if (Col < FixedCols() || Row < FixedRows() || !EditorVisible())
        return;
    const QString text = InplaceEditorText() + CellToName(RealColIndex(Col), Row);
    SetFocus();  // the click took the focus from the editor; typing goes on there
    SetInplaceEditorText(text);
    SetEditorSelection(int(text.size()), 0);
    // The cell follows the editor, and counts as not calculated while it is typed.
    SetEditText(this->Col(), this->Row(), text);
}

void TQelSpreadGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && shift.Contains(ssCtrl) && EditorVisible()) {
        const TGridCoord hit = MouseCoord(x, y);
        if (hit.X >= FixedCols() && hit.Y >= FixedRows() && hit.X < ColCount() &&
            hit.Y < RowCount()) {
            // The clicked cell's name replaces the selection (or goes in at the caret) and
            // stays selected, so that the next Control-click replaces it.
            QString text = InplaceEditorText();
            const int pos = std::clamp(EditorSelStart(), 0, int(text.size()));
            const int len = std::clamp(EditorSelLength(), 0, int(text.size()) - pos);
            const QString name = CellToName(RealColIndex(hit.X), hit.Y);
            text.replace(pos, len, name);
            SetFocus();
            SetInplaceEditorText(text);
            SetEditorSelection(pos, int(name.size()));
            SetEditText(Col(), Row(), text);
            return;
        }
    }
    TQelStringGrid::MouseDown(button, shift, x, y);
}
