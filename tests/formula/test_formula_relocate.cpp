// Rewriting the references of formula texts: rows and columns inserted and
// removed (every part follows its line; references into removed lines become
// "#REF!"; ranges shrink and grow), formulas moved by an offset (relative
// parts move, absolute parts stay), and what is never rewritten (text
// literals, function names, names, constants, other grids).
#include "FormulaTestSupport.h"

#include <FormulaRelocate.h>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* before;
    const char* after;
    bool reshaped;
};

void RunCases(const TRelocation& how, std::initializer_list<Case> cases,
              const TRelocateScope& scope = {})
{
    for (const Case& c : cases) {
        QString out;
        const TRelocateResult r = RelocateReferences(QString::fromUtf8(c.before), how, scope, out);
        const QString got = r.Changed ? out : QString::fromUtf8(c.before);
        EXPECT_EQ(got, QString::fromUtf8(c.after)) << c.before;
        EXPECT_EQ(r.Changed, got != QString::fromUtf8(c.before)) << c.before;
        EXPECT_EQ(r.Reshaped, c.reshaped) << c.before;
    }
}

}  // namespace

TEST(RelocateLines, InsertRowsMovesEveryPartAtOrBelow)
{
    // One row inserted before row 2.
    RunCases(TRelocation::Lines(false, 2, 1),
             {{"=A1+A2", "=A1+A3", false},
              {"=SUM(A1:A5)", "=SUM(A1:A6)", true},   // inserted inside: grows
              {"=SUM(A2:A5)", "=SUM(A3:A6)", false},  // inserted at the top edge: shifts
              {"=SUM(A1:A1)", "=SUM(A1:A1)", false},  // inserted after the bottom: stays
              {"=$A$2", "=$A$3", false},              // absolute parts follow their cell
              {"=A$2", "=A$3", false},
              {"=$A2+$A$1", "=$A3+$A$1", false},
              {"=SUM($B$1:$B$9)*b7", "=SUM($B$1:$B$10)*b8", true},
              {"=SUM(A5:A1)", "=SUM(A6:A1)", true},  // a reversed range keeps its order
              {"=A100000*B99999", "=A100001*B100000", false},
              {"=A9+A99+a1999", "=A10+A100+a2000", false}});
    // Several rows: carried over several digits.
    RunCases(TRelocation::Lines(false, 5, 3),
             {{"=B98+B5+B4", "=B101+B8+B4", false}, {"=SUM(C4:C997)", "=SUM(C4:C1000)", true}});
}

TEST(RelocateLines, RemoveRowsInvalidatesAndShrinks)
{
    // Row 2 removed.
    RunCases(TRelocation::Lines(false, 2, -1), {{"=A3", "=A2", false},
                                                {"=A2", "=#REF!", true},
                                                {"=A1+A2*2", "=A1+#REF!*2", true},
                                                {"=SUM(A2:A5)", "=SUM(A2:A4)", true},
                                                {"=SUM(A1:A5)", "=SUM(A1:A4)", true},
                                                {"=SUM(A1:A2)", "=SUM(A1:A1)", true},
                                                {"=SUM(A2:A2)", "=SUM(#REF!)", true},
                                                {"=SUM(A3:A9)", "=SUM(A2:A8)", false},
                                                {"=$A$3", "=$A$2", false},
                                                {"=A1", "=A1", false}});
    // Rows 2 to 4 removed: edges inside the block move inwards.
    RunCases(TRelocation::Lines(false, 2, -3), {{"=SUM(A3:A9)", "=SUM(A2:A6)", true},
                                                {"=SUM(A1:A3)", "=SUM(A1:A1)", true},
                                                {"=SUM(B2:C4)", "=SUM(#REF!)", true},
                                                {"=A5+A4", "=A2+#REF!", true},
                                                {"=A100+A12+B1000003", "=A97+A9+B1000000", false}});
    RunCases(TRelocation::Lines(false, 2, -1), {{"=A1000+A10+A2000", "=A999+A9+A1999", false}});
}

TEST(RelocateLines, ColumnsAndRcNotation)
{
    RunCases(TRelocation::Lines(true, 2, 1),
             {{"=B1", "=C1", false},
              {"=SUM(B1:D1)", "=SUM(C1:E1)", false},  // inserted at the left edge: shifts
              {"=SUM(A1:D1)", "=SUM(A1:E1)", true},
              {"=SUM(C1:D1)", "=SUM(D1:E1)", false},
              {"=Z1+$AZ$3", "=AA1+$BA$3", false}});
    RunCases(
        TRelocation::Lines(true, 2, -1),
        {{"=C1", "=B1", false}, {"=B1", "=#REF!", true}, {"=SUM(A1:C1)", "=SUM(A1:B1)", true}});
    TRelocateScope rc;
    rc.Mode = nmRC;
    RunCases(TRelocation::Lines(false, 1, 1),
             {{"=R1C1", "=R2C1", false}, {"=SUM(R1C1:R3C2)", "=SUM(R2C1:R4C2)", false}}, rc);
    RunCases(TRelocation::Lines(true, 2, -1),
             {{"=R1C3+R1C2", "=R1C2+#REF!", true}, {"=r4c9", "=r4c8", false}}, rc);
}

TEST(RelocateLines, WordsThatAreNoReferencesStay)
{
    RunCases(TRelocation::Lines(false, 1, 1),
             {{"=LEN(\"A1\")+A1", "=LEN(\"A1\")+A2", false},
              {"=\"B2 and A1\"", "=\"B2 and A1\"", false},
              {"=LOG10(A1)", "=LOG10(A2)", false},
              {"=LOG10 (A1)+LOG2(B3)", "=LOG10 (A2)+LOG2(B4)", false},
              {"=SUM(A1)", "=SUM(A2)", false},
              {"=TAX_1*A1", "=TAX_1*A2", false},
              {"=PRICE+1", "=PRICE+1", false},
              {"=#REF!+A1", "=#REF!+A2", false}});
}

TEST(RelocateLines, GridPrefixesAndScope)
{
    // The edited grid is "Sheet2"; the formula belongs to another grid.
    TRelocateScope other;
    other.OwnGridEdited = false;
    other.GridEdited = [](QStringView g) { return g.compare(u"sheet2", Qt::CaseInsensitive) == 0; };
    RunCases(TRelocation::Lines(false, 1, 1),
             {{"=Sheet2!A1+A1", "=Sheet2!A2+A1", false},
              {"=SUM(Sheet2!A1:B3)+Sheet3!A1", "=SUM(Sheet2!A2:B4)+Sheet3!A1", false},
              {"=sheet2!a5", "=sheet2!a6", false}},
             other);
    RunCases(TRelocation::Lines(false, 1, -1), {{"=Sheet2!A1*2", "=#REF!*2", true}}, other);
    // In the edited grid itself, references into other grids stay.
    RunCases(TRelocation::Lines(false, 1, 1), {{"=Sheet3!A1+A1", "=Sheet3!A1+A2", false}});
}

TEST(RelocateLines, ConstantsAndGoneNames)
{
    TRelocateScope scope;
    scope.IsConstant = [](const TCellRefParts&, QStringView text) { return text == u"LN10"; };
    scope.NameGone = [](QStringView grid, QStringView name) {
        return grid.isEmpty() && name == u"PRICE";
    };
    RunCases(TRelocation::Lines(false, 1, 1),
             {{"=LN10*A1", "=LN10*A2", false}, {"=PRICE+COST", "=#REF!+COST", true}}, scope);
}

TEST(RelocateOffset, RelativePartsMoveAbsolutePartsStay)
{
    RunCases(TRelocation::Offset(2, 3), {{"=A1*2", "=C4*2", false},
                                         {"=SUM(A1:A3)", "=SUM(C4:C6)", false},
                                         {"=$A$1+$A1+A$1", "=$A$1+$A4+C$1", false},
                                         {"=SUM($A1:B$2)", "=SUM($A4:D$2)", false},
                                         {"=Sheet2!B2", "=Sheet2!D5", false},
                                         {"=LEN(\"A1\")", "=LEN(\"A1\")", false}});
    // Moved before the first cell: invalid.
    RunCases(TRelocation::Offset(0, -2), {{"=A2+A3", "=#REF!+A1", true}, {"=A$1", "=A$1", false}});
    TRelocateScope rc;
    rc.Mode = nmRC;
    RunCases(TRelocation::Offset(1, -1), {{"=R2C1+R1C1", "=R1C2+#REF!", true}}, rc);
}

TEST(RelocateOffset, FromLimitsWhichPartsMove)
{
    TRelocation how;
    how.Kind = TRelocation::rkOffset;
    how.ColFrom = 2;
    how.RowFrom = 1;
    how.LeftDelta = how.RightDelta = 1;
    // The left edge at the limit column moves as well as the right one.
    RunCases(how, {{"=SUM(B1:D1)", "=SUM(C1:E1)", false}, {"=A1+B1", "=A1+C1", false}});
}

TEST(InvalidReference, EvaluatesAsErrorFour)
{
    // The first reported error is what counts (inside an argument list the
    // evaluation still returns its value).
    FakeSheet sheet(10, 20, 1, 1);
    TGridFormula f(&sheet);
    for (const char* expr : {"#REF!", "A1+#REF!", "SUM(#REF!)", "2*(#ref!)"}) {
        EvalResult r = Evaluate(f, QString::fromLatin1(expr));
        EXPECT_EQ(r.Code(), feInvalidCellRef) << expr;
        EXPECT_EQ(r.Pos(), QString::fromLatin1(expr).indexOf(u'#') + 1) << expr;
    }
    // A "#" that is no invalid reference stays an invalid token.
    EXPECT_EQ(Evaluate(f, QStringLiteral("#RE")).Code(), feInvalidToken);
}

TEST(RelocateMove, LinesFollowAMovedBlockOrAnExchange)
{
    // Row 3 moved before row 7 (to row 6): rows 4 .. 6 move up; as inserting at 7,
    // moving row 3 there and removing row 3.
    RunCases(TRelocation::MoveLines(false, TLineChange::Moved(TLineMove{3, 1, 7})),
             {{"=A3+A4+A7", "=A6+A3+A7", false},
              {"=$B$3*B$6", "=$B$6*B$5", false},
              {"=SUM(A1:A5)", "=SUM(A1:A4)", true},     // the moved row left the range
              {"=SUM(A5:A9)", "=SUM(A4:A9)", true},     // and came into this one
              {"=SUM(A1:A10)", "=SUM(A1:A10)", false},  // moved inside: the same cells
              {"=SUM(A3:A3)", "=SUM(A6:A6)", false},    // wholly inside the block
              {"=SUM(A4:A6)", "=SUM(A3:A5)", false},
              {"=C2+D8", "=C2+D8", false}});
    // Rows 5 .. 6 moved before row 2: up.
    RunCases(TRelocation::MoveLines(false, TLineChange::Moved(TLineMove{5, 2, 2})),
             {{"=A5+A6+A1+A2+A4+A7", "=A2+A3+A1+A4+A6+A7", false},
              {"=SUM(A5:A6)", "=SUM(A2:A3)", false},
              {"=SUM(A1:A3)", "=SUM(A1:A5)", true}});
    // Nothing moves for a block put right before or after itself.
    RunCases(TRelocation::MoveLines(true, TLineChange::Moved(TLineMove{2, 2, 4})),
             {{"=B1+C1+D1", "=B1+C1+D1", false}});
    // Columns B and E exchanged: single references swap, ranges stay.
    RunCases(TRelocation::MoveLines(true, TLineChange::Swapped(2, 5)),
             {{"=B1+E2+C3", "=E1+B2+C3", false},
              {"=SUM(B1:E1)", "=SUM(B1:E1)", false},
              {"=SUM(B1:B9)", "=SUM(E1:E9)", false}});
}
