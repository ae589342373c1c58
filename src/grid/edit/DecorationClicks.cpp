// TQelStringGrid: the mouse on cell decorations (a button pushes and raises OnButtonClick, a
// star sets a rating, an option of a group is chosen, an expand mark switches the row's
// height, a scroll bar moves), the hint of a comment or balloon, and the HTML export's
// picture of a decoration. Where each mark sits is look/DecorationPaint's layout, the one
// the painter uses.
#include "QelGrid.h"

#include "look/DecorationPaint.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// The inner rectangle of a displayed cell, as the painter gets it.
QRect innerRect(const TRect& r, int lineWidth)
{
    return QRect(r.Left + lineWidth, r.Top + lineWidth, r.Width() - 2 * lineWidth,
                 r.Height() - 2 * lineWidth);
}

}  // namespace

bool TQelStringGrid::DecorationMouseDown(int x, int y)
{
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    if (col < FixedCols() || row < FixedRows() || col >= ColCount() || row >= RowCount() ||
        !HasCellProps())
        return false;
    const TGridCoord bc = BaseCell(RealColIndex(col), row);
    auto* g = dynamic_cast<TCellGraphic*>(CellGraphic(bc.X, bc.Y));
    if (!g)
        return false;
    const int realRow = RealRowIndex(bc.Y);
    const QRect inner = innerRect(CellRectEx(DisplColIndex(bc.X), bc.Y), FGridLineWidth);
    const TDecorationLayout layout = LayoutDecoration(*g, inner);
    const QPoint at(x, y);
    const auto editable = [&] {
        if (!RowEnabled(bc.Y))
            return false;
        if (FControlLook.CheckAlwaysActive())
            return true;
        bool can = true;
        DoCanEditCell(DisplColIndex(bc.X), bc.Y, can);
        return can;
    };
    switch (g->FCellType) {
    case ctButton:
    case ctBitButton:
        if (!layout.Mark.contains(at) || !RowEnabled(bc.Y))
            return false;
        FButtonDown = TGridCoord{bc.X, realRow};
        PushButton(DisplColIndex(bc.X), realRow, true);
        if (OnButtonClick)
            OnButtonClick(this, bc.X, realRow);
        return true;
    case ctRating:
        for (size_t i = 0; i < layout.Items.size(); ++i) {
            if (!layout.Items[i].contains(at))
                continue;
            if (!editable())
                return false;
            const int value = int(i) + 1;
            SetCells(bc.X, bc.Y, QString::number(value));
            InvalidateCell(DisplColIndex(bc.X), bc.Y);
            if (OnRatingChange)
                OnRatingChange(this, bc.X, realRow, value);
            return true;
        }
        return false;
    case ctRadio:
        for (size_t i = 0; i < layout.Items.size(); ++i) {
            if (!layout.Items[i].contains(at))
                continue;
            if (!editable())
                return false;
            SetRadioIdx(bc.X, realRow, int(i));
            if (const TCellStrings* sl = GetRadioStrings(bc.X, realRow))
                SetCells(bc.X, bc.Y, sl->Strings.value(qsizetype(i)));
            return true;
        }
        return false;
    case ctExpand:
        if (!layout.Mark.contains(at))
            return false;
        SetRowHeights(bc.Y, GetExpandHeight(bc.X, realRow, ToggleExpand(bc.X, realRow)));
        return true;
    case ctScrollbar: {
        if (!layout.Mark.contains(at))
            return false;
        // A click above the middle pages up, below pages down.
        const int page = std::max(1, g->FCellAngle > 0 ? g->FCellAngle : 10);
        const int pos = y < layout.Mark.center().y() ? g->FCellIndex - page : g->FCellIndex + page;
        SetScrollPosition(bc.X, realRow, pos);
        if (OnScrollCell)
            OnScrollCell(this, bc.X, realRow, GetScrollPosition(bc.X, realRow));
        return true;
    }
    default: return false;
    }
}

void TQelStringGrid::DecorationMouseUp(int /*x*/, int /*y*/)
{
    const TGridCoord down = FButtonDown;
    FButtonDown = TGridCoord{-1, -1};
    if (down.X >= 0 && HasButton(down.X, down.Y))
        PushButton(DisplColIndex(down.X), down.Y, false);
}

bool TQelStringGrid::DecorationHint(int x, int y, QString& HintText, TPoint& HintPos)
{
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount() || !HasCellProps())
        return false;
    const TGridCoord bc = BaseCell(RealColIndex(col), row);
    const int realRow = RealRowIndex(bc.Y);
    QString text, title;
    TBalloonIcon icon = biNone;
    if (IsComment(bc.X, realRow, text)) {
        HintText = text;
    } else if (IsBalloon(bc.X, realRow, title, text, icon)) {
        HintText = title.isEmpty() ? text : title + QStringLiteral("\n") + text;
    } else {
        return false;
    }
    const TRect r = CellRect(DisplColIndex(bc.X), bc.Y);
    HintPos = TPoint{r.Right, r.Top};
    return true;
}

QImage TQelStringGrid::DecorationHtmlImage(int realCol, int ARow)
{
    const TCellGraphic* g =
        HasCellProps() ? dynamic_cast<TCellGraphic*>(CellGraphic(realCol, ARow)) : nullptr;
    if (!g)
        return QImage();
    switch (g->FCellType) {
    case ctButton:
    case ctBitButton:
    case ctProgress:
    case ctXPProgress:
    case ctProgressPie:
    case ctRangeIndicator:
    case ctShape:
    case ctRating:
    case ctRadio:
    case ctRotated:
    case ctComment:
    case ctExpand:
    case ctScrollbar: break;
    default: return QImage();
    }
    // The cell painted as on screen, without the grid lines and the selection.
    const int dcol = DisplColIndex(realCol);
    const QSize size(std::max(1, ColWidths(dcol)), std::max(1, RowHeights(ARow)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        TCanvas canvas(&image);
        PaintCell(canvas, dcol, ARow, TRect{0, 0, size.width(), size.height()}, TGridDrawState());
    }
    return image;
}
