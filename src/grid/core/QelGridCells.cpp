// TQelStringGrid: typed cell access and cell graphics.
#include "QelGrid.h"

#include "SysUtils.h"

namespace {

const QString& IntegerError()
{
    static const QString text = QStringLiteral("Cell does not contain integer value");
    return text;
}

const QString& FloatError()
{
    static const QString text = QStringLiteral("Cell does not contain a float value");
    return text;
}

}  // namespace

// The 0 is only a starting value: text that does not convert throws, so callers never receive a
// default.
int TQelGridCore::GetCellAsInteger(int col, int row)
{
    int value = 0;
    if (!TryCellTextToInteger(ReadCellText(col, row), value))
        throw EQelGridError(IntegerError());
    return value;
}

void TQelGridCore::SetCellAsInteger(int col, int row, int value)
{
    WriteCellText(col, row, QString::number(value));
    // The repaint takes the displayed column, which differs from the real col only while columns
    // are hidden.
    if (!FHiddenCols.empty())
        InvalidateCell(DisplColIndex(col), row);
}

double TQelGridCore::GetCellAsFloat(int col, int row)
{
    double value = 0.0;
    if (!TryCellTextToFloat(ReadCellText(col, row), value))
        throw EQelGridError(FloatError());
    return value;
}

void TQelGridCore::SetCellAsFloat(int col, int row, double value)
{
    // A format from outside that does not take one float writes the plain value.
    QString text;
    if (!TryFormat(text, FloatFormat(), {value}))
        text = FloatToStr(value);
    WriteCellText(col, row, text);
}

void TQelGridCore::SetCellAsDate(int col, int row, TDateTime value)
{
    // A value at or below 0 is written as empty text unless ShowNullDates is on; for example, 0
    // with ShowNullDates off clears the cell.
    if (value > 0 || FShowNullDates)
        WriteCellText(col, row, DateToStr(value));
    else
        WriteCellText(col, row, QString());
}

double TQelGridCore::CellToReal(int ACol, int ARow)
{
    const QString text = ReadCellText(ACol, ARow);
    if (text.isEmpty())
        return 0.0;
    double value = 0.0;
    // ValFloat's nonzero result is used as the position of the bad character and reported with the
    // cell.
    if (const int pos = ValFloat(CleanNumberText(text), value); pos != 0)
        throw EQelGridError(
            QStringLiteral("Error at position: %1 in Cell [%2, %3].").arg(pos).arg(ACol).arg(ARow));
    return value;
}

QString TQelGridCore::ReadRealCellText(int col, int realRow)
{
    if (col < 0 || realRow < 0)
        return QString();
    // A hidden row has left the store, so its text comes from the saved record, is decoded if
    // wide, and then goes through the display hook with the real row.
    if (TGridItem* item = HiddenRowItem(realRow)) {
        QString value = item->Text(col);
        if (IsWideText(value))
            value = DecodeWideText(value);
        DoGetDisplText(col, realRow, value);
        return value;
    }
    return ReadCellText(col, DisplRowIndex(realRow));
}

double TQelGridCore::GetRealCellAsFloat(int col, int realRow)
{
    double value = 0.0;
    if (!TryCellTextToFloat(ReadRealCellText(col, realRow), value))
        throw EQelGridError(FloatError());
    return value;
}

bool TQelGridCore::RemoveCellGraphic(int col, int row)
{
    TCellProperties* props = FindCellProperties(col, row);
    // Only a TCellGraphic is removed; any other object stays and the call answers false.
    auto* graphic = props ? dynamic_cast<TCellGraphic*>(props->FGraphicObject) : nullptr;
    if (!graphic)
        return false;
    props->FGraphicObject = nullptr;
    // A shared graphic is only detached, because other cells still use it.
    if (!graphic->IsShared())
        delete graphic;
    // No repaint is requested while the grid is being destroyed.
    if (!FDestroying)
        InvalidateCell(col, row);
    return true;
}
