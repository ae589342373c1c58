// TQelSpreadGrid: error messages and callbacks, and the editing hooks.
#include "QelSprd.h"

#include "FormulaErrors.h"

QString TQelSpreadGrid::ErrorToString(int ErrType) { return FormulaErrorMessage(ErrType); }

namespace {

// What TMathLib answers for a code its library does not name.
const QString UnnamedLibraryError = QStringLiteral("No error");

}  // namespace

void TQelSpreadGrid::HandleError(int ACol, int ARow, int ErrType, int ErrPos, int ErrParam)
{
    // The table's message; for a library's own code (above 100), the text the library gave
    // it, so the callbacks say what went wrong (an unnamed code keeps the empty text
    // rather than reporting "No error" for an error).
    auto message = [&] {
        QString s = ErrorToString(ErrType);
        if (s.isEmpty() && ErrType > feLibraryBase && FLibraryErrorText != UnnamedLibraryError)
            s = FLibraryErrorText;
        return s;
    };
    if (OnFormulaError) {
        const QString s = message();
        OnFormulaError(this, ACol, ARow, s);
    }
    if (OnFormulaErrorInfo) {
        const QString s = message();
        OnFormulaErrorInfo(this, ACol, ARow, ErrType, ErrPos, ErrParam, s);
    }
}

void TQelSpreadGrid::SetEditText(int ACol, int ARow, const QString& Value)
{
    // The editor also hands its text over when it closes, after the commit evaluated the
    // cell: the same text leaves the fresh value in place (cells that read this one take
    // its cached value and never evaluate it themselves).
    const TGridCoord bc = BaseCell(RealColIndex(ACol), ARow);
    const bool same = CellView(bc.X, bc.Y) == Value;
    TQelStringGrid::SetEditText(ACol, ARow, Value);
    // While it is being typed the cell counts as not calculated.
    if (!same)
        ClearCalcState(bc.X, bc.Y);
}
