// Formula errors as the application hears of them, and the aids for typing formulas:
// parameter hints, the cell selector and Control-click insertion (no window: the grid's
// emulated editor, and a recording editor host for the hint).
#include "SpreadTestSupport.h"

#include "FormatSettings.h"
#include "FormulaErrors.h"
#include "FormulaHintScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A library with functions of its own: NEG raises its own named code 101 for a negative
// argument, ODD an unnamed code 102; both give parameter hints, and it may also claim
// CHOOSE to show that libraries come before the built-in hints.
class TTestLib : public TMathLib {
public:
    QString Tag = QStringLiteral("lib");
    bool ClaimChoose = false;
    bool HandlesFunction(const QString& FuncName) override
    {
        return FuncName == u"NEG" || FuncName == u"ODD" || (ClaimChoose && FuncName == u"CHOOSE");
    }
    double CalcFunction(const QString& FuncName, const TParamList& Params, int& ErrType,
                        int& ErrParam) override
    {
        ErrType = 0;
        ErrParam = 0;
        if (FuncName == u"NEG" && Params.Values(0) < 0)
            ErrType = 101;
        if (FuncName == u"ODD")
            ErrType = 102;
        return Params.Values(0);
    }
    QString GetEditHint(const QString& FuncName, int ParamIndex) override
    {
        return QStringLiteral("%1 %2 %3").arg(Tag, FuncName).arg(ParamIndex);
    }
    QString GetErrorMessage(int ErrType) override
    {
        return ErrType == 101 ? QStringLiteral("Argument must not be negative")
                              : TMathLib::GetErrorMessage(ErrType);
    }
};

// The window side of the editor as the grid sees it: caret, selection, the hint shown.
class TRecordingEditorHost : public IQelEditorHost {
public:
    TQelSpreadGrid* Grid = nullptr;
    QString Hint;
    bool Showing = false;
    TPoint Caret{};
    int MaxWidth = 0;
    std::vector<std::string> Log;
    int EditorSelStart() const override { return FStart; }
    int EditorSelLength() const override { return FLength; }
    void SetEditorSelection(int start, int length) override
    {
        FStart = start;
        FLength = length;
    }
    void ShowEditHint(const QString& text, TPoint caretPoint, int maxWidth, TColor) override
    {
        Hint = text;
        Showing = true;
        Caret = caretPoint;
        MaxWidth = maxWidth;
        Log.push_back("show " + text.left(12).toStdString());
    }
    void HideEditHint() override
    {
        if (Showing)
            Log.push_back("hide");
        Showing = false;
    }

private:
    int FStart = 0;
    int FLength = 0;
};

class SpreadEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings().DecimalSeparator = u'.';
        FormatSettings().ThousandSeparator = u',';
        SetupSheet(g, 8, 10);
        g.SetOptions(g.Options() + goEditing + goRangeSelect);
        g.SetClientSize(600, 400);
        g.SetFocus();
        g.SetEditorHost(&host);
        host.Grid = &g;
    }
    void TearDown() override { g.SetEditorHost(nullptr); }

    // Types text into the editor key by key, as the editor reports it: the text changes,
    // then the key is released with the caret after the new character.
    void Type(const QString& text)
    {
        for (const QChar ch : text) {
            if (!g.EditMode()) {
                g.FocusCell(g.Col(), g.Row(), true);
                g.ShowInplaceEdit();
                g.SetInplaceEditorText(QString());
            }
            const QString now = g.InplaceEditorText() + ch;
            g.SetInplaceEditorText(now);
            g.EditorTextChanged(now);
            host.SetEditorSelection(int(now.size()), 0);
            g.EditorKeyReleased(now, int(now.size()), TPoint{7 * int(now.size()), 3});
        }
    }
    void Click(const QString& cell, TShiftState shift = {})
    {
        const TGridCoord c = At(g, cell);
        const TRect r = g.CellRect(c.X, c.Y);
        g.MouseDown(mbLeft, shift, r.Left + 5, r.Top + 5);
        g.MouseUp(mbLeft, shift, r.Left + 5, r.Top + 5);
    }

    TFormatSettingsGuard guard;
    TQelSpreadGrid g;
    TRecordingEditorHost host;
};

}  // namespace

// ---- Errors ---------------------------------------------------------------------------------

TEST(SpreadErrors, EveryMessageOfTheTable)
{
    TQelSpreadGrid g;
    const char* messages[] = {"",
                              "No formula",
                              "Division by zero",
                              "Invalid value",
                              "Invalid cell reference",
                              "Invalid range reference",
                              "Invalid grid reference",
                              "Invalid nr. of parameters",
                              "Circular reference",
                              "No opening parenthesis",
                              "No closing parenthesis",
                              "Premature end of formula",
                              "Unknown error",
                              "Invalid qualifier",
                              "Invalid token",
                              "Overflow",
                              "Underflow",
                              "Circular range reference in formula"};
    for (int code = 0; code <= 17; ++code)
        EXPECT_EQ(g.ErrorToString(code), QString::fromLatin1(messages[code])) << code;
    for (const int code : {-1, 18, 100, 101, 1000})
        EXPECT_EQ(g.ErrorToString(code), QString()) << code;
}

TEST(SpreadErrors, ALibrarysOwnMessageReachesTheCallbacks)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    TTestLib lib;
    TLibBinder binder;
    binder.AddLib(&lib);
    g.SetLibs(&binder);
    std::vector<QString> calls;
    g.OnFormulaError = [&](TObject*, int c, int r, const QString& s) {
        calls.push_back(QStringLiteral("error %1,%2 ").arg(c).arg(r) + s);
    };
    g.OnFormulaErrorInfo = [&](TObject*, int, int, int type, int pos, int, const QString& s) {
        calls.push_back(QStringLiteral("info %1 at %2 ").arg(type).arg(pos) + s);
    };
    LoadText(g, "=NEG(-2),=1+ODD(3),=NEG(2),=1/0\r\n");
    EXPECT_EQ(calls, (std::vector<QString>{
                         "error 1,1 Argument must not be negative",
                         "info 101 at 1 Argument must not be negative",
                         // A code the library does not name reports no text, not "No error".
                         "error 2,1 ", "info 102 at 3 ", "error 4,1 Division by zero",
                         "info 2 at 4 Division by zero"}));
    // The text belongs to that one report: the table is unchanged.
    EXPECT_EQ(g.ErrorToString(101), QString());
    EXPECT_TRUE(g.HasError(1, 1));
    EXPECT_FALSE(g.HasError(3, 1));
}

TEST(SpreadErrors, ACellInErrorShowsItsFormulaOrTheErrorText)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    LoadText(g, "=1/0,=LN(0),=2+2\r\n");
    EXPECT_TRUE(g.HasError(1, 1));
    EXPECT_TRUE(g.HasError(2, 1));
    EXPECT_FALSE(g.HasError(3, 1));
    EXPECT_EQ(g.ErrorDisplay(), edFormula);
    EXPECT_EQ(Shown(g, "A1"), "=1/0");
    EXPECT_EQ(Shown(g, "B1"), "=LN(0)");
    g.SetErrorDisplay(edErrorText);
    EXPECT_EQ(Shown(g, "A1"), "Error");
    EXPECT_EQ(Shown(g, "B1"), "Error");
    g.SetErrorText("#ERR");
    EXPECT_EQ(Shown(g, "A1"), "#ERR");
    EXPECT_EQ(Shown(g, "C1"), "4.00");  // cells without an error are not affected
}

TEST(SpreadErrors, PowerAndTheOperatorAgree)
{
    TQelSpreadGrid g;
    SetupSheet(g);
    LoadText(g,
             "=INT(POWER(8;5)),=EQ(8^5;POWER(8;5)),=POWER(10;-2),=EQ(POWER(2;0.5);2^0.5),"
             "=POWER(0;0),=0^0\r\n");
    EXPECT_EQ(g.GetCalcValue(1, 1).Number, 32768.0);
    EXPECT_EQ(g.GetCalcValue(2, 1).Number, 1.0);
    EXPECT_EQ(g.GetCalcValue(3, 1).Number, 0.01);
    EXPECT_EQ(g.GetCalcValue(4, 1).Number, 1.0);
    // What differs stays: POWER(0;0) is 0, 0^0 is 1.
    EXPECT_EQ(g.GetCalcValue(5, 1).Number, 0.0);
    EXPECT_EQ(g.GetCalcValue(6, 1).Number, 1.0);
}

// ---- Parameter hints --------------------------------------------------------------------------

TEST(SpreadHints, BuiltinHintsAndLibrariesFirst)
{
    TQelSpreadGrid g;
    const QString choose =
        QStringLiteral("<HR><i>If Selector &lt;&gt; 0, returns Value 2 otherwise Value 1</i>");
    EXPECT_EQ(g.FunctionHint("CHOOSE", 0),
              "Choose(<b>Selector</b>;Value 1; Value 2: Double):Double" + choose);
    EXPECT_EQ(g.FunctionHint("CHOOSE", 1),
              "Choose(Selector;<b>Value 1</b>; Value 2: Double):Double" + choose);
    EXPECT_EQ(g.FunctionHint("CHOOSE", 2),
              "Choose(Selector;Value 1; <b>Value 2: Double</b>):Double" + choose);
    EXPECT_EQ(g.FunctionHint("CHOOSE", 3), QString());
    EXPECT_EQ(g.FunctionHint("LT", 0),
              "Lt(<b>Value 1</b>; Value 2: Double):Double<HR><i>Returns 1 if Value 1 &gt; Value 2 "
              "or 0 otherwise</i>");
    EXPECT_EQ(g.FunctionHint("LT", 1),
              "Lt(Value 1; <b>Value 2: Double</b>):Double<HR><i>Returns 1 if Value 1 &gt; Value 2 "
              "or 0 otherwise</i>");
    EXPECT_EQ(g.FunctionHint("EQ", 0),
              "Eq(<b>Value 1</b>; Value 2: Double):Double<HR><i>Returns 1 if Value 1 = Value 2 or "
              "0 otherwise</i>");
    EXPECT_EQ(g.FunctionHint("EQ", 1),
              "Eq(Value 1; <b>Value 2: Double</b>):Double<HR><i>Returns 1 if Value 1 = Value 2 or "
              "0 otherwise</i>");
    for (const char* none : {"ST", "GT", "SUM", "choose"})
        EXPECT_EQ(g.FunctionHint(none, 0), QString()) << none;

    TTestLib first, second;
    second.Tag = QStringLiteral("second");
    TLibBinder binder;
    binder.AddLib(&first);
    g.SetLibs(&binder);
    EXPECT_EQ(g.FunctionHint("NEG", 1), "lib NEG 1");
    EXPECT_EQ(g.FunctionHint("CHOOSE", 1),
              "Choose(Selector;<b>Value 1</b>; Value 2: Double):Double" + choose);
    first.ClaimChoose = true;
    EXPECT_EQ(g.FunctionHint("CHOOSE", 1), "lib CHOOSE 1");
    binder.AddLib(&second);  // a later library that handles the name wins
    EXPECT_EQ(g.FunctionHint("NEG", 0), "second NEG 0");
    g.SetLibs(nullptr);
}

TEST(SpreadHints, TheCallAroundTheCaret)
{
    struct Case {
        const char* text;
        QChar decimal;
        const char* name;
        int index;
    };
    const Case cases[] = {
        {"=CHOOSE(", u'.', "CHOOSE", 0},
        {"=CHOOSE(1;", u'.', "CHOOSE", 1},
        {"=CHOOSE(1;2;", u'.', "CHOOSE", 2},
        {"=CHOOSE(1;2)", u'.', "", 0},        // after a closed call: none
        {"=CHOOSE(1,5;", u',', "CHOOSE", 1},  // the decimal comma is no separator
        {"=CHOOSE(1,5;", u'.', "CHOOSE", 2},
        {"=CHOOSE(\"a;b\";", u'.', "CHOOSE", 1},  // not inside quoted text
        {"=CHOOSE(\"say \"\"x;y\"\"\";", u'.', "CHOOSE", 1},
        {"=CHOOSE(SUM(1;2;3);", u'.', "CHOOSE", 1},  // not inside a nested call
        {"=CHOOSE(1;SUM(1;2;", u'.', "SUM", 2},
        {"=SUM(A1;B2)+EQ(", u'.', "EQ", 0},  // separators of earlier calls do not count
        {"=CHOOSE((1;2);", u'.', "CHOOSE", 1},
        {"=(1;", u'.', "", 1},
        {"=A1+1", u'.', "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const THintCall call = FindHintCall(QString::fromUtf8(c.text), c.decimal);
        EXPECT_EQ(call.Name, QString::fromUtf8(c.name));
        if (!call.Name.isEmpty()) {
            EXPECT_EQ(call.ParamIndex, c.index);
        }
    }
}

TEST_F(SpreadEntry, HintsShownAndHiddenAsTheFormulaIsTyped)
{
    g.FocusCell(2, 2, true);
    Type("=CHOOSE(");
    EXPECT_FALSE(host.Showing);  // EditHint is off by default
    TKey esc = VK_ESCAPE;
    g.KeyDown(esc, {});

    g.SetEditHint(true);
    g.FocusCell(2, 3, true);
    Type("=CHOOSE(");
    EXPECT_TRUE(host.Showing);
    EXPECT_EQ(host.Hint, g.FunctionHint("CHOOSE", 0));
    EXPECT_EQ(host.MaxWidth, 600);
    EXPECT_EQ(host.Caret.X, 7 * 8);
    Type("1;");
    EXPECT_EQ(host.Hint, g.FunctionHint("CHOOSE", 1));
    EXPECT_TRUE(g.EditHintShowing());
    Type("2;");
    EXPECT_EQ(host.Hint, g.FunctionHint("CHOOSE", 2));
    Type("3)");
    EXPECT_FALSE(host.Showing);
    EXPECT_FALSE(g.EditHintShowing());
    Type("+lt(");  // names are matched in upper case
    EXPECT_TRUE(host.Showing);
    EXPECT_EQ(host.Hint, g.FunctionHint("LT", 0));
    Type("st(");  // no hint for ST: the one showing goes
    EXPECT_FALSE(host.Showing);
    // The editor losing the focus hides the hint.
    Type("1;eq(");
    EXPECT_TRUE(host.Showing);
    g.EditorExit();
    EXPECT_FALSE(host.Showing);
    EXPECT_FALSE(g.CellSelectorMode());

    // Text that is not a formula shows nothing.
    g.FocusCell(3, 3, true);
    Type("CHOOSE(");
    EXPECT_FALSE(host.Showing);
}

TEST_F(SpreadEntry, EnterHidesTheHintAndEndsTheCellSelector)
{
    g.SetEditHint(true);
    g.FocusCell(2, 2, true);
    Type("=EQ(");
    ASSERT_TRUE(host.Showing);
    ASSERT_TRUE(g.CellSelectorMode());
    Type("1;1)");
    Type("+EQ(1;");
    TKey k = VK_RETURN;
    if (!g.EditorKeyDown(k, {}, 0, 0, 0)) {
        QChar c(u'\r');
        g.EditorKeyPress(c);
    }
    EXPECT_FALSE(g.EditMode());
    EXPECT_FALSE(host.Showing);
    EXPECT_FALSE(g.CellSelectorMode());
}

// ---- The cell selector and Control-click ----------------------------------------------------

TEST_F(SpreadEntry, AClickedCellsNameGoesIntoTheFormula)
{
    const TGridCoord d4 = At(g, "D4");
    g.FocusCell(d4.X, d4.Y, true);
    Type("=A1+");
    EXPECT_TRUE(g.CellSelectorMode());
    Click("B2");
    EXPECT_EQ(g.InplaceEditorText(), "=A1+B2");
    EXPECT_EQ(host.EditorSelStart(), 6);
    EXPECT_EQ(host.EditorSelLength(), 0);
    EXPECT_EQ(g.Col(), d4.X);  // the selection did not move
    EXPECT_EQ(g.Row(), d4.Y);
    EXPECT_TRUE(g.EditMode());
    // The cell follows the editor and counts as not calculated while it is typed.
    EXPECT_EQ(g.Cells(d4.X, d4.Y), "=A1+B2");
    EXPECT_EQ(g.GetCalcState(d4.X, d4.Y), 0);
    // A fixed cell adds nothing.
    g.MouseDown(mbLeft, {}, 3, 3);
    EXPECT_EQ(g.InplaceEditorText(), "=A1+B2");
    // Enter commits the formula.
    TKey k = VK_RETURN;
    g.EditorKeyDown(k, {}, 0, 0, 0);
    g.HideEditor();
    EXPECT_EQ(g.Cells(d4.X, d4.Y), "=A1+B2");
    // The editor closing after the commit leaves the fresh value: a formula that reads the
    // cell takes it.
    EXPECT_EQ(g.GetCalcState(d4.X, d4.Y), 1);
    const TGridCoord a1 = At(g, "A1");
    g.SetCells(a1.X, a1.Y, "5");
    EXPECT_EQ(Value(g, "D4"), 5.0);
    Edit(g, "E4", "=D4*2");
    EXPECT_EQ(Value(g, "E4"), 10.0);

    // Not a formula, or FormulaCellClick off: the click moves the selection.
    const TGridCoord e5 = At(g, "E5");
    g.FocusCell(e5.X, e5.Y, true);
    Type("A1+");
    EXPECT_FALSE(g.CellSelectorMode());
    g.SetFormulaCellClick(false);
    g.FocusCell(e5.X, e5.Y, true);
    Type("=A1+");
    EXPECT_FALSE(g.CellSelectorMode());
    Click("B2");
    EXPECT_EQ(g.Col(), At(g, "B2").X);
    EXPECT_EQ(g.Cells(e5.X, e5.Y), "=A1+");
}

TEST_F(SpreadEntry, ControlClickPutsTheNameAtTheCaret)
{
    g.SetFormulaCellClick(false);  // Control-click works either way
    const TGridCoord c6 = At(g, "C6");
    g.FocusCell(c6.X, c6.Y, true);
    Type("=SUM()");
    host.SetEditorSelection(5, 0);  // between the parentheses
    Click("A1", TShiftState{ssCtrl});
    EXPECT_EQ(g.InplaceEditorText(), "=SUM(A1)");
    EXPECT_EQ(host.EditorSelStart(), 5);
    EXPECT_EQ(host.EditorSelLength(), 2);
    Click("A3", TShiftState{ssCtrl});
    EXPECT_EQ(g.InplaceEditorText(), "=SUM(A3)");
    EXPECT_EQ(host.EditorSelLength(), 2);
    EXPECT_EQ(g.Col(), c6.X);
    EXPECT_EQ(g.Row(), c6.Y);
    // Plain text works as well; without the editor a Control-click is a click.
    host.SetEditorSelection(8, 0);
    Click("B1", TShiftState{ssCtrl});
    EXPECT_EQ(g.InplaceEditorText(), "=SUM(A3)B1");
    TKey k = VK_ESCAPE;
    g.KeyDown(k, {});
    EXPECT_FALSE(g.EditMode());
    Click("B1", TShiftState{ssCtrl});
    EXPECT_EQ(g.Col(), At(g, "B1").X);
    EXPECT_EQ(g.Row(), At(g, "B1").Y);
}

TEST_F(SpreadEntry, ControlClickWithTheEmulatedEditor)
{
    g.SetEditorHost(nullptr);
    g.FocusCell(2, 2, true);
    Type("=SUM()");
    g.SetEditorSelection(5, 0);
    Click("A1", TShiftState{ssCtrl});
    EXPECT_EQ(g.InplaceEditorText(), "=SUM(A1)");
    EXPECT_EQ(g.EditorSelStart(), 5);
    EXPECT_EQ(g.EditorSelLength(), 2);
}

namespace {

// Every commit leaves the edited cell calculated and what reads it in step with
// a recalculation from scratch: a refused edit whose callback puts a
// replacement back, the same formula typed again, and edits in either notation.
TEST_F(SpreadEntry, EveryCommitLeavesTheSheetCalculated)
{
    Edit(g, "A1", "5");
    Edit(g, "B1", "=A1*2");
    Edit(g, "C1", "=B1+1");
    g.OnCellValidate = [](TObject*, int, int, QString& value, bool& valid) {
        if (value == "=A1*9") {
            value = "=A1*5";
            valid = false;
        }
    };
    const TGridCoord b1 = At(g, "B1");
    g.FocusCell(b1.X, b1.Y, true);
    Type("=A1*9");
    TKey enter = VK_RETURN;
    g.EditorKeyDown(enter, {}, 0, 0, 0);
    TKey esc = VK_ESCAPE;
    g.EditorKeyDown(esc, {}, 0, 0, 0);
    g.HideEditor();
    EXPECT_EQ(g.Cells(b1.X, b1.Y), "=A1*5");
    EXPECT_EQ(Value(g, "B1"), 25.0);
    EXPECT_EQ(Value(g, "C1"), 26.0);
    ExpectSameAsFresh(g);
    g.OnCellValidate = nullptr;

    // The same text typed again.
    g.FocusCell(b1.X, b1.Y, true);
    Type("=A1*5");
    enter = VK_RETURN;
    g.EditorKeyDown(enter, {}, 0, 0, 0);
    g.HideEditor();
    EXPECT_EQ(State(g, "B1"), 1);
    Edit(g, "A1", "2");
    EXPECT_EQ(Value(g, "C1"), 11.0);
    ExpectSameAsFresh(g);
}

TEST_F(SpreadEntry, RetypedFormulaIsCalculatedWithoutAWindow)
{
    g.SetEditorHost(nullptr);
    Edit(g, "A1", "3");
    Edit(g, "B1", "=A1*2");
    Edit(g, "C1", "=B1+1");
    const TGridCoord b1 = At(g, "B1");
    g.FocusCell(b1.X, b1.Y, true);
    g.ShowInplaceEdit();
    g.SetInplaceEditorText("=A1*2");
    g.EditorTextChanged("=A1*2");
    TKey enter = VK_RETURN;
    g.EditorKeyDown(enter, {}, 0, 0, 0);
    g.HideEditor();
    EXPECT_EQ(State(g, "B1"), 1);
    EXPECT_EQ(Value(g, "B1"), 6.0);
    Edit(g, "A1", "4");
    EXPECT_EQ(Value(g, "C1"), 9.0);
    EXPECT_EQ(Shown(g, "C1"), "9.00");
}

TEST_F(SpreadEntry, EditsInEitherNotationKeepDependentsCurrent)
{
    for (const TCellNameMode mode : {nmA1, nmRC}) {
        TQelSpreadGrid s;
        SetupSheet(s, 8, 10);
        // The workbench's sheet switched to R1C1 keeps its A1 texts.
        LoadText(
            s,
            "2,0.45,=A1*B1,=C1*$B$5\n5,2.80,=A2*B2,=C2*$B$5\n,,=SUM(C1:C2),=SUM(D1:D2)\n\n,0.21\n");
        s.SetCellNameMode(mode);
        // Switching the notation leaves no value its text no longer gives.
        ExpectSameAsFresh(s);
        Edit(s, mode == nmRC ? "R1C1" : "A1", "20");
        ExpectSameAsFresh(s);
        Edit(s, mode == nmRC ? "R5C2" : "B5", "0.5");
        ExpectSameAsFresh(s);
        s.SetCells(3, 1, mode == nmRC ? "=R1C1*R1C2" : "=A1*B1");
        Edit(s, mode == nmRC ? "R1C1" : "A1", "7");
        ExpectSameAsFresh(s);
    }
}

}  // namespace
