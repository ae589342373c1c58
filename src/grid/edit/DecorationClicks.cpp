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

// The decoration of a displayed cell (merged cells answer for their base cell), its base
// cell and its layout where the painter draws it; Graphic is null when there is none.
struct TDecorationHit {
    TCellGraphic* Graphic = nullptr;
    TGridCoord Base{-1, -1};  // real column, displayed row
    TDecorationLayout Layout;
};

TDecorationHit decorationAt(TQelStringGrid& grid, int col, int row)
{
    TDecorationHit hit;
    if (col < grid.FixedCols() || row < grid.FixedRows() || col >= grid.ColCount() ||
        row >= grid.RowCount() || !grid.HasCellProps())
        return hit;
    hit.Base = grid.BaseCell(grid.RealColIndex(col), row);
    hit.Graphic = dynamic_cast<TCellGraphic*>(grid.CellGraphic(hit.Base.X, hit.Base.Y));
    if (hit.Graphic) {
        const TRect r = grid.CellRectEx(grid.DisplColIndex(hit.Base.X), hit.Base.Y);
        hit.Layout = LayoutDecoration(*hit.Graphic, innerRect(r, grid.GridLineWidth()));
    }
    return hit;
}

// Where the button of a cell (real column, real row) is drawn; empty when the cell is not
// shown or carries no button.
QRect buttonRect(TQelStringGrid& grid, int realCol, int realRow)
{
    const int row = grid.DisplRowIndex(realRow);
    if (row < 0 || grid.IsHiddenColumn(realCol))
        return QRect();
    const TDecorationHit hit = decorationAt(grid, grid.DisplColIndex(realCol), row);
    const bool button = hit.Graphic && (hit.Graphic->FCellType == ctButton ||
                                        hit.Graphic->FCellType == ctBitButton);
    return button ? hit.Layout.Mark : QRect();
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
        // Held down it shows sunken; the release over it is the click (DecorationMouseUp).
        if (!layout.Mark.contains(at) || !RowEnabled(bc.Y))
            return false;
        FButtonDown = TGridCoord{bc.X, realRow};
        PushButton(DisplColIndex(bc.X), realRow, true);
        return true;
    case ctRating:
        for (size_t i = 0; i < layout.Items.size(); ++i) {
            if (!layout.Items[i].contains(at))
                continue;
            if (!editable())
                return false;
            setRating(bc.X, bc.Y, int(i) + 1);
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
        const TStyleDecorationState st = ScrollBarState(*g);
        const TScrollBarParts parts = ScrollBarParts(layout.Mark, st);
        const int range = st.Maximum - st.Minimum;
        // A press on the thumb drags it: the pointer's travel along the groove, less the
        // thumb, spans the range.
        if (parts.Thumb.contains(at)) {
            if (range <= 0)
                return true;
            const int travel = parts.Groove.height() - parts.Thumb.height();
            FThumbDrag = TScrollThumbDrag{bc.X, realRow, y, g->FCellIndex,
                                          travel > 0 ? double(range) / travel : 0.0};
            return true;
        }
        // In the groove above or below the thumb a page; on the arrows a line of text.
        const int page = std::max(1, g->FCellAngle > 0 ? g->FCellAngle : 10);
        TCanvas& canvas = Canvas();
        canvas.Font() = Font();
        const int line = std::clamp(canvas.TextHeight(QStringLiteral("Xg")), 1, page);
        const int step = parts.Groove.contains(at) ? page : line;
        const bool up = parts.Groove.contains(at) ? y < parts.Thumb.top() : y < parts.Groove.top();
        moveScrollBar(bc.X, realRow, g->FCellIndex + (up ? -step : step));
        return true;
    }
    default: return false;
    }
}

void TQelStringGrid::setRating(int realCol, int displRow, int value)
{
    SetCells(realCol, displRow, QString::number(value));
    RepaintDecoration(realCol, RealRowIndex(displRow));
    if (OnRatingChange)
        OnRatingChange(this, realCol, RealRowIndex(displRow), value);
}

void TQelStringGrid::moveScrollBar(int realCol, int realRow, int pos)
{
    const int before = GetScrollPosition(realCol, realRow);
    SetScrollPosition(realCol, realRow, pos);
    const int after = GetScrollPosition(realCol, realRow);
    if (after != before && OnScrollCell)
        OnScrollCell(this, realCol, realRow, after);
}

void TQelStringGrid::DecorationMouseUp(int x, int y)
{
    FThumbDrag = TScrollThumbDrag{};
    const TGridCoord down = FButtonDown;
    FButtonDown = TGridCoord{-1, -1};
    if (down.X < 0 || !HasButton(down.X, down.Y))
        return;
    PushButton(DisplColIndex(down.X), down.Y, false);
    // Released away from the button: no click, as push buttons go.
    if (buttonRect(*this, down.X, down.Y).contains(QPoint(x, y)) && OnButtonClick)
        OnButtonClick(this, down.X, down.Y);
}

bool TQelStringGrid::DecorationMouseMove(int x, int y)
{
    if (FThumbDrag.Col >= 0) {
        const TScrollThumbDrag drag = FThumbDrag;
        if (!HasScrollBar(drag.Col, drag.Row)) {
            FThumbDrag = TScrollThumbDrag{};
            return false;
        }
        moveScrollBar(drag.Col, drag.Row,
                      drag.StartPos + int(std::lround((y - drag.StartY) * drag.PerPixel)));
        return true;
    }
    if (FButtonDown.X < 0)
        return false;
    // A held button shows pushed while the pointer is over it, raised when it leaves.
    if (HasButton(FButtonDown.X, FButtonDown.Y))
        PushButton(DisplColIndex(FButtonDown.X), FButtonDown.Y,
                   buttonRect(*this, FButtonDown.X, FButtonDown.Y).contains(QPoint(x, y)));
    return true;
}

bool TQelStringGrid::DecorationDoubleClick(int x, int y)
{
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    const TDecorationHit hit = decorationAt(*this, col, row);
    if (!hit.Graphic ||
        (hit.Graphic->FCellType != ctButton && hit.Graphic->FCellType != ctBitButton))
        return false;
    // A double click is two clicks: the second press holds the button down again.
    return DecorationMouseDown(x, y);
}

bool TQelStringGrid::DecorationCharKey(QChar ch)
{
    if (EditorVisible())
        return false;
    const TDecorationHit hit = decorationAt(*this, Col(), Row());
    if (!hit.Graphic || !RowEnabled(hit.Base.Y))
        return false;
    const int realRow = RealRowIndex(hit.Base.Y);
    switch (hit.Graphic->FCellType) {
    case ctButton:
    case ctBitButton:
        // Space and Enter press the current cell's button, as they press a focused one.
        if (ch != u' ' && ch != u'\r')
            return false;
        if (OnButtonClick)
            OnButtonClick(this, hit.Base.X, realRow);
        return true;
    case ctRating: {
        // A digit sets the rating (0 clears it), '+' and '-' step it; the arrows stay the
        // grid's, so a rating never traps the cursor.
        const int scale = std::clamp(hit.Graphic->FCellAngle, 1, 100);
        const int current =
            std::clamp(ReadRealCellText(hit.Base.X, realRow).trimmed().toInt(), 0, scale);
        int value = -1;
        if (ch.isDigit() && ch.unicode() < 0x80)
            value = ch.digitValue();
        else if (ch == u'+')
            value = std::min(scale, current + 1);
        else if (ch == u'-')
            value = std::max(0, current - 1);
        else
            return false;
        bool can = true;
        if (!FControlLook.CheckAlwaysActive())
            DoCanEditCell(DisplColIndex(hit.Base.X), hit.Base.Y, can);
        if (!can)
            return false;
        // A digit beyond the scale is taken and ignored: it starts no edit of the number.
        if (value <= scale && value != current)
            setRating(hit.Base.X, hit.Base.Y, value);
        return true;
    }
    default: return false;
    }
}

bool TQelStringGrid::HintBalloon(QString& Title, QString& Text, TBalloonIcon& Icon) const
{
    if (FHintBalloonTitle.isEmpty())
        return false;
    Title = FHintBalloonTitle;
    Text = FHintBalloonText;
    Icon = FHintBalloonIcon;
    return true;
}

bool TQelStringGrid::DecorationHint(int x, int y, QString& HintText, TPoint& HintPos)
{
    FHintBalloonTitle.clear();
    FHintBalloonText.clear();
    FHintBalloonIcon = biNone;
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
        // A titled balloon is offered to the window as a balloon (HintBalloon).
        FHintBalloonTitle = title;
        FHintBalloonText = text;
        FHintBalloonIcon = icon;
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
