// TQelStringGrid: cell painting. The paint pass, the cell painting core shared by
// the screen, pictures and printers (PaintCell), the ordered visual-properties
// chain, cell content and text, the looks of fixed cells and the setters that
// apply a look.
//
// Rectangles exclude their right and bottom edge (TCanvas converts to Qt). Each cell
// draws its own right and bottom grid line inside its rectangle; the platform grid's
// lines and default drawing are off.
#include "QelGrid.h"

#include "Colors.h"
#include "cells/MergeSpans.h"
#include "cells/QelRichText.h"
#include "look/CellFont.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// True for the five looks whose fixed cells take the FGrad* colours in VisualBackground and the
// mirror gradients in DrawCellContent; glCustom is tested on its own in VisualBackground, and
// glListView has its own header painting.
bool gradientLook(TGridLook look)
{
    return look == glVyk || look == glXP || look == glVista || look == glWin7 ||
           look == glOffice2007;
}

// The colour sets of the styled selections: border, fill from, fill to.
struct TStyledSelection {
    // Border is the one-pixel frame PaintCellBackground draws around the selection; From and To
    // are the ends of the vertical gradient it fills inside that frame.
    TColor Border, From, To;
};

// The focused flag picks the stronger set; PaintCellBackground passes true when the grid has focus
// or goDrawFocusSelected is on. ssDefault and any other style give three clNone colours, though
// the only caller skips ssDefault.
TStyledSelection styledSelection(TGridSelectionStyle style, bool focused)
{
    switch (style) {
    case ssVista:
        return focused ? TStyledSelection{RGBColor(125, 162, 206), RGBColor(220, 235, 252),
                                          RGBColor(193, 219, 252)}
                       : TStyledSelection{RGBColor(217, 217, 217), RGBColor(248, 248, 248),
                                          RGBColor(229, 229, 229)};
    case ssWin7:
        return focused ? TStyledSelection{RGBColor(132, 172, 221), RGBColor(235, 244, 253),
                                          RGBColor(207, 228, 254)}
                       : TStyledSelection{RGBColor(218, 218, 218), RGBColor(250, 250, 250),
                                          RGBColor(236, 236, 236)};
    case ssOffice2007:
        return focused ? TStyledSelection{RGBColor(255, 189, 105), RGBColor(255, 241, 200),
                                          RGBColor(255, 215, 115)}
                       : TStyledSelection{RGBColor(200, 200, 200), RGBColor(245, 245, 245),
                                          RGBColor(225, 225, 225)};
    case ssDefault: break;
    }
    return {clNone, clNone, clNone};
}

// Keeps a canvas's clip for a scope and puts it back afterwards.
struct TClipGuard {
    // Saved holds the clip taken at the first Narrow; Active tells the destructor whether there is
    // anything to put back, so a guard that never narrowed leaves the clip alone.
    TCanvas& Canvas;
    TCanvas::TClipState Saved;
    bool Active = false;
    explicit TClipGuard(TCanvas& c) : Canvas(c) {}
    // The clip is saved only on the first call, so later calls narrow further and the destructor
    // restores the clip from before the first call, not an in-between one.
    void Narrow(const TRect& r)
    {
        if (!Active) {
            Saved = Canvas.SaveClip();
            Active = true;
        }
        Canvas.IntersectClipRect(r);
    }
    ~TClipGuard()
    {
        if (Active)
            Canvas.RestoreClip(Saved);
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Setup and settings

void TQelGridCore::InitPainting()
{
    // The grid draws its own lines inside the cells and everything else itself.
    TCustomGrid::SetGridLineWidth(0);
    // Turning off default drawing leaves every pixel of a cell to PaintCellCore; the grid lines
    // come from PaintCellGridLines inside each cell rectangle.
    TCustomGrid::SetDefaultDrawing(false);
    SetFixedGridLineColor(RGBColor(128, 128, 128));
    SetGridLineColor(RGBColor(192, 192, 192));
    FFixedFont.SetName(QStringLiteral("Tahoma"));
    FFixedFont.SetStyle(TFontStyles{fsBold});
    FActiveCellFont.SetStyle(TFontStyles{fsBold});
    // Font changes made later, through either font's setters, repaint the whole grid.
    FFixedFont.OnChange = [this] { Invalidate(); };
    FActiveCellFont.OnChange = [this] { Invalidate(); };
    // Without running the look setter: white to the button face of this moment.
    FGradFrom = RGBColor(255, 255, 255);
    FGradTo = ColorToRGB(clBtnFace);
    ReadSystemWheelStep();
}

// Negative widths become 0, so -3 stores 0; setting the current value returns before Invalidate.
// This width is the grid's own; the base TCustomGrid width stays 0 as InitPainting left it.
void TQelGridCore::SetGridLineWidth(int value)
{
    value = std::max(0, value);
    if (value == FGridLineWidth)
        return;
    FGridLineWidth = value;
    Invalidate();
}

// Setting the look it already has returns at once, so colours changed after choosing a look are
// not reset by setting the same look again.
void TQelGridCore::SetLook(TGridLook value)
{
    if (value == FLook)
        return;
    FLook = value;
    // Every look but glCustom starts from clNone base, mirror and sort header colours, so a look
    // that sets no mirror colours ends with none, which PaintCellBackground reads as no mirror
    // gradient. The hover and down colours are not cleared here.
    if (value != glCustom) {
        FGradFrom = FGradTo = FGradMirrorFrom = FGradMirrorTo = clNone;
        FSortHeaderColor = clNone;
    }
    // The three styled looks set all fourteen gradient colours and a styled selection; every other
    // look, glCustom included, goes to the default branch.
    switch (value) {
    case glVista:
        FGradFrom = RGBColor(255, 255, 255);
        FGradTo = RGBColor(243, 245, 247);
        FGradMirrorFrom = RGBColor(235, 238, 242);
        FGradMirrorTo = RGBColor(222, 226, 232);
        FGradHoverFrom = RGBColor(227, 247, 255);
        FGradHoverTo = RGBColor(217, 241, 252);
        FGradHoverMirrorFrom = RGBColor(189, 230, 253);
        FGradHoverMirrorTo = RGBColor(166, 217, 244);
        FGradHoverBorder = RGBColor(136, 195, 232);
        FGradDownFrom = RGBColor(188, 228, 249);
        FGradDownTo = RGBColor(141, 214, 247);
        FGradDownMirrorFrom = RGBColor(141, 214, 247);
        FGradDownMirrorTo = RGBColor(102, 188, 230);
        FGradDownBorder = RGBColor(96, 148, 187);
        // A styled selection makes PaintCellBackground draw selected cells with a framed gradient
        // instead of the plain selection colour.
        FSelectionStyle = ssVista;
        break;
    case glWin7:
        FGradFrom = RGBColor(255, 255, 255);
        FGradTo = RGBColor(246, 247, 249);
        FGradMirrorFrom = RGBColor(240, 242, 245);
        FGradMirrorTo = RGBColor(232, 235, 240);
        FGradHoverFrom = RGBColor(236, 246, 252);
        FGradHoverTo = RGBColor(222, 239, 250);
        FGradHoverMirrorFrom = RGBColor(203, 231, 248);
        FGradHoverMirrorTo = RGBColor(186, 222, 245);
        FGradHoverBorder = RGBColor(147, 201, 227);
        FGradDownFrom = RGBColor(200, 228, 245);
        FGradDownTo = RGBColor(180, 217, 240);
        FGradDownMirrorFrom = RGBColor(165, 209, 238);
        FGradDownMirrorTo = RGBColor(143, 196, 232);
        FGradDownBorder = RGBColor(102, 152, 186);
        FSelectionStyle = ssWin7;
        break;
    case glOffice2007:
        FGradFrom = RGBColor(239, 245, 252);
        FGradTo = RGBColor(225, 235, 247);
        FGradMirrorFrom = RGBColor(214, 226, 241);
        FGradMirrorTo = RGBColor(199, 215, 235);
        FGradHoverFrom = RGBColor(255, 250, 219);
        FGradHoverTo = RGBColor(255, 232, 167);
        FGradHoverMirrorFrom = RGBColor(255, 216, 107);
        FGradHoverMirrorTo = RGBColor(255, 231, 150);
        FGradHoverBorder = RGBColor(255, 189, 105);
        FGradDownFrom = RGBColor(254, 216, 170);
        FGradDownTo = RGBColor(251, 181, 101);
        FGradDownMirrorFrom = RGBColor(250, 157, 52);
        FGradDownMirrorTo = RGBColor(253, 238, 170);
        FGradDownBorder = RGBColor(251, 140, 60);
        FSelectionStyle = ssOffice2007;
        break;
    default:
        // glCustom too: it keeps its mirror and sort header colours (not cleared above),
        // and the host sets its gradient through ControlLook after choosing the look.
        FSelectionStyle = ssDefault;
        // While loading, only FSelectionStyle changes in this branch, so colours read during
        // loading are not overwritten by the look's defaults.
        if (!FLoading) {
            // These three looks are not gradient looks, so their fixed cells show the plain
            // FixedColor; FGradTo clNone keeps any gradient use of FGradFrom to a solid colour.
            if (value == glStandard || value == glSoft || value == glClassic) {
                SetFixedColor(clBtnFace);
                FGradFrom = clBtnFace;
                FGradTo = clNone;
            } else {
                FGradFrom = RGBColor(255, 255, 255);
                FGradTo = clBtnFace;
            }
            SetFixedGridLineColor(RGBColor(128, 128, 128));
            SetGridLineColor(RGBColor(192, 192, 192));
            // glVyk and glXP share selection, hover and pressed colours; they differ only in
            // FGradTo.
            if (value == glVyk || value == glXP) {
                FActiveCellColor = FSelectionColor = RGBColor(182, 202, 234);
                FActiveCellColorTo = FSelectionColorTo = clNone;
                FSelectionTextColor = clBlack;
                FGradFrom = RGBColor(255, 255, 255);
                FGradTo = value == glXP ? clBtnFace : RGBColor(192, 192, 192);
                FGradHoverFrom = RGBColor(209, 208, 207);
                FGradHoverTo = RGBColor(200, 198, 190);
                FGradHoverMirrorFrom = RGBColor(200, 198, 190);
                FGradHoverMirrorTo = RGBColor(191, 188, 171);
                FGradDownFrom = RGBColor(136, 135, 134);
                FGradDownTo = RGBColor(126, 124, 115);
                FGradDownMirrorFrom = RGBColor(126, 124, 115);
                FGradDownMirrorTo = RGBColor(118, 115, 98);
            } else if (value != glCustom) {
                FActiveCellColor = RGBColor(128, 128, 128);
                FActiveCellColorTo = clNone;
                FSelectionColor = clHighlight;
                FSelectionTextColor = clHighlightText;
            }
        }
        break;
    }
    // The border colour is set for every look, glCustom included and even while loading.
    FBorderColor = RGBColor(127, 157, 185);
    Invalidate();
}

// Both the old and the new row are repainted so the old highlight is removed; a negative index
// means no hover row and is never repainted.
void TQelGridCore::SetHoverRowIdx(int ARow)
{
    if (ARow == FHoverRowIdx)
        return;
    const int old = FHoverRowIdx;
    FHoverRowIdx = ARow;
    if (old >= 0)
        RepaintRow(old);
    if (ARow >= 0)
        RepaintRow(ARow);
}

// Only tracked while FHoverRow is on; the Y of the cell under the point becomes the hover row.
void TQelGridCore::UpdateHoverRow(int x, int y)
{
    if (FHoverRow) {
        const TGridCoord c = MouseCoord(x, y);
        SetHoverRowIdx(c.Y);
    }
}

void TQelGridCore::MouseLeave()
{
    // The base grid handles the leave first; then the hover row is cleared so its highlight does
    // not stay after the mouse has gone.
    TBaseGrid::MouseLeave();
    if (FHoverRowIdx >= 0)
        SetHoverRowIdx(-1);
    // ---- cell hints ----
    // A cell's hint goes when the mouse leaves the grid (or the grid is hidden under it),
    // as it goes when the mouse moves to another cell.
    if (FLastHintPos.X >= 0) {
        // X of -1 marks that no cell hint is shown, so the next cell the mouse enters shows its
        // hint afresh.
        FLastHintPos = TGridCoord{-1, -1};
        if (Host())
            Host()->HideHint();
    }
}

// ---------------------------------------------------------------------------
// Repainting

void TQelGridCore::RepaintCell(int ACol, int ARow)
{
    // Negative coordinates are ignored.
    if (ACol < 0 || ARow < 0)
        return;
    // With cell properties ACol is a display column: it is mapped to the real column so a covered
    // cell resolves to the base cell of its merged area.
    const TGridCoord base =
        HasCellProps() ? BaseCell(RealColIndex(ACol), ARow) : TGridCoord{ACol, ARow};
    // OriginSpan gives the extra columns and rows beyond the base cell; a span of (2, 1) at base
    // display column 3, row 5 invalidates columns 3 to 5 and rows 5 to 6, the whole merged area.
    if (const TPoint span = TMergeSpans(*this).OriginSpan(base.X, base.Y);
        span.X > 0 || span.Y > 0) {
        const int dc = DisplColIndex(base.X);
        InvalidateGridRect(TGridRect{dc, base.Y, dc + span.X, base.Y + span.Y});
        return;
    }
    // A cell outside any merged area repaints just itself.
    InvalidateCell(ACol, ARow);
}

void TQelGridCore::RepaintRow(int ARow) { InvalidateRow(ARow); }

void TQelGridCore::RepaintCol(int ACol) { InvalidateCol(ACol); }

void TQelGridCore::RepaintRect(const TGridRect& R) { InvalidateGridRect(R); }

// ---------------------------------------------------------------------------
// Geometry and state queries

TRect TQelGridCore::CellRectEx(int ACol, int ARow) const
{
    // Only the base cell of a merged area gets the enlarged rectangle; a covered cell, or a cell
    // without a span, returns its own CellRect.
    TRect r = CellRect(ACol, ARow);
    if (!HasCellProps())
        return r;
    const int realCol = RealColIndex(ACol);
    const TGridCoord base = BaseCell(realCol, ARow);
    if (base.X != realCol || base.Y != ARow)
        return r;
    return SpanRect(r, ACol, ARow, TMergeSpans(*this).OriginSpan(realCol, ARow));
}

TRect TQelGridCore::SpanRect(TRect r, int ACol, int ARow, TPoint span) const
{
    // Adds the widths and heights of the following display columns and rows, stopping at ColCount
    // and RowCount so a span past the end is cut short. A 64-pixel cell with span.X 2 over columns
    // 40 and 50 wide gets Right increased by 90.
    for (int i = 1; i <= span.X && ACol + i < ColCount(); ++i)
        r.Right += ColWidths(ACol + i);
    for (int i = 1; i <= span.Y && ARow + i < RowCount(); ++i)
        r.Bottom += RowHeights(ARow + i);
    return r;
}

// A cell in a merged area is judged by its base cell, so every covered cell is fixed exactly when
// its base is.
bool TQelGridCore::IsFixed(int ACol, int ARow)
{
    int c = ACol;
    int r = ARow;
    if (HasCellProps()) {
        const TGridCoord base = BaseCell(RealColIndex(ACol), ARow);
        c = DisplColIndex(base.X);
        r = base.Y;
    }
    // Fixed footers, right fixed columns and the fixed rows and columns are decided by position
    // before the host is asked.
    if (FFixedFooters > 0 && r >= RowCount() - FFixedFooters)
        return true;
    if (FFixedRightCols > 0 && c >= ColCount() - FFixedRightCols)
        return true;
    if (c < FixedCols() || r < FixedRows())
        return true;
    if (FFixedRowAlways && RowCount() <= FixedRows() + 1 && r < FixedRows())
        return true;
    if (FFixedColAlways && ColCount() <= FixedCols() + 1 && c < FixedCols())
        return true;
    // OnIsFixedCell is asked only for cells no rule above made fixed, so it can add fixed cells
    // but not remove any; it takes the row before the column.
    bool fixed = false;
    if (OnIsFixedCell)
        OnIsFixedCell(this, r, c, fixed);
    return fixed;
}

bool TQelGridCore::IsSelected(int ACol, int ARow)
{
    // Fixed rows and columns are never selected.
    if (ACol < FixedCols() || ARow < FixedRows())
        return false;
    bool selected = false;
    // Each Disjunct call returns true when its mode is active and sets selected to membership; the
    // first active mode, in the order cell, row, column, decides alone.
    if (DisjunctCellSelected(ACol, ARow, selected))
        return selected;
    if (DisjunctRowSelected(ARow, selected))
        return selected;
    if (DisjunctColSelected(ACol, selected))
        return selected;
    const TGridRect sel = Selection();
    // A Left below 0 means there is no normal selection.
    return sel.Left >= 0 && sel.Contains(ACol, ARow);
}

bool TQelGridCore::SelectionVisible() const
{
    // With FAutoHideSelection on, the selection shows only while the grid has focus.
    return FShowSelection && (Focused() || !FAutoHideSelection);
}

// The active headers are the last fixed column's cell on the current row and the last fixed row's
// cell above the current column; with FixedCols 1 and Row 7 that is cell (0, 7).
bool TQelGridCore::IsActiveHeader(int ACol, int ARow) const
{
    if (!FActiveCellShow)
        return false;
    if (FixedCols() > 0 && ACol == FixedCols() - 1 && ARow == Row() && ARow >= FixedRows())
        return true;
    if (FixedRows() > 0 && ARow == FixedRows() - 1 && ACol == Col() && ACol >= FixedCols())
        return true;
    return false;
}

// ---------------------------------------------------------------------------
// The visual-properties chain

void TQelGridCore::GetPrintFont(int, int, bool, TFont&) {}

// Like the other hooks here, the host event takes the row before the column.
void TQelGridCore::DoGetCellPrintColor(int ACol, int ARow, TGridDrawState AState, TBrush& ABrush,
                                       TFont& AFont)
{
    if (OnGetCellPrintColor)
        OnGetCellPrintColor(this, ARow, ACol, AState, ABrush, AFont);
}

void TQelGridCore::DoGetCellBorder(int ACol, int ARow, TPen& APen, TCellBorders& Borders)
{
    if (OnGetCellBorder)
        OnGetCellBorder(this, ARow, ACol, APen, Borders);
}

// The active header font and colour go first, so cell properties and then OnGetCellColor can
// override them. The property brush applies only to plain, icon, image and comment cells, while
// the property font applies to every cell kind.
void TQelGridCore::DoGetCellColor(int ACol, int ARow, TFont& AFont, TBrush& ABrush,
                                  TGridDrawState AState)
{
    if (IsActiveHeader(ACol, ARow)) {
        AFont.Assign(FActiveCellFont);
        ABrush.SetColor(FActiveCellColor);
    }
    const int realCol = RealColIndex(ACol);
    if (const TCellProperties* p = HasCellProps() ? FindCellProperties(realCol, ARow) : nullptr) {
        const TCellGraphic* g = p->Graphic();
        const TCellType kind = g ? g->FCellType : ctNone;
        if ((kind == ctNone || kind == ctIcon || kind == ctImageList || kind == ctImages ||
             kind == ctComment) &&
            p->FBrushColor != clNone)
            ABrush.SetColor(p->FBrushColor);
        FontFromProperties(AFont, *p);
    }
    if (OnGetCellColor)
        OnGetCellColor(this, ARow, ACol, AState, ABrush, AFont);
}

// The steps must run in this order: each helper reads what the one before wrote to v and may
// override it, so the host hooks see the band, fixed and number colours and the selection sees the
// hooks' result.
TQelGridCore::TCellVisual TQelGridCore::GetVisualProperties(const TVisualRequest& In)
{
    TCellVisual v;
    v.State = In.State;
    v.WW = WordWrap();
    // 2. Real column for the cell data.
    const int realCol = In.Remap ? RealColIndex(In.Col) : In.Col;
    const bool ownColor = VisualFontAndProperties(In, realCol, v);
    VisualBackground(In, realCol, ownColor, v);
    VisualColourHooks(In, v);
    VisualSelection(In, v);
    // 18. Word wrap and alignment.
    DoGetWordWrap(realCol, In.Row, v.WW);
    // Alignment is read for the real column, like every other per-cell lookup here.
    GetCellAlignment(realCol, In.Row, v.HA, v.VA);
    return v;
}

// Convenience overload that packs its arguments into a TVisualRequest.
TQelGridCore::TCellVisual TQelGridCore::GetVisualProperties(int ACol, int ARow,
                                                            TGridDrawState AState, bool Print,
                                                            bool Select, bool Remap)
{
    return GetVisualProperties(TVisualRequest{ACol, ARow, AState, Print, Select, Remap});
}

// Steps 1 to 5; true when the cell has a background colour of its own.
bool TQelGridCore::VisualFontAndProperties(const TVisualRequest& In, int realCol, TCellVisual& Out)
{
    // Fixed rows and columns are judged by position only; the IsFixed rules (footers, right fixed
    // columns, host) come in step 7.
    const bool fixedRowCol = In.Col < FixedCols() || In.Row < FixedRows();
    // 1. Font.
    Out.Font.Assign(fixedRowCol ? FFixedFont : Font());
    if (In.Print)
        GetPrintFont(In.Col, In.Row, fixedRowCol, Out.Font);
    // 3. No colours yet.
    Out.Brush.SetStyle(bsSolid);
    // clNone marks that no colour has been chosen yet; VisualBackground fills the default only
    // while the brush is still clNone.
    Out.Brush.SetColor(clNone);
    Out.ColorTo = Out.MirrorColor = Out.MirrorColorTo = clNone;
    // 4. Cell properties.
    bool ownColor = false;
    if (const TCellProperties* props =
            HasCellProps() ? FindCellProperties(realCol, In.Row) : nullptr) {
        const TCellGraphic* g = props->Graphic();
        const TCellType kind = g ? g->FCellType : ctNone;
        // ownColor is true only when the properties hold a real colour, so a clNone property
        // colour leaves the default background to step 6.
        if (kind == ctNone || kind == ctRotated) {
            if (props->FBrushColor != clNone) {
                Out.Brush.SetColor(props->FBrushColor);
                ownColor = true;
            }
        } else {
            Out.Brush.SetColor(props->FBrushColor);
            ownColor = props->FBrushColor != clNone;
        }
        FontFromProperties(Out.Font, *props);
        // A cell with properties takes its own word wrap, overriding the grid's WordWrap.
        Out.WW = props->FWordWrap;
        Out.ColorTo = props->FBrushColorTo;
        Out.GD = props->FGradientDirection;
    }
    // 5. A selected cell's gradient runs vertically.
    if (Out.State.Contains(gdSelected))
        Out.GD = GradientVertical;
    return ownColor;
}

// Steps 6, 7 and 9: the default background, bands, fixed areas, colours by sign.
void TQelGridCore::VisualBackground(const TVisualRequest& In, int realCol, bool ownColor,
                                    TCellVisual& Out)
{
    const int ACol = In.Col;
    const int ARow = In.Row;
    const bool fixedRowCol = ACol < FixedCols() || ARow < FixedRows();
    // 6. Default background, bands, fixed areas.
    const bool footer = FFixedFooters > 0 && ARow >= RowCount() - FFixedFooters;
    const bool rightFixed = FFixedRightCols > 0 && ACol >= ColCount() - FFixedRightCols;
    // Bands, the grid colour and the fixed colour are defaults only; a cell's own colour from step
    // 4 skips them all.
    if (Out.Brush.Color() == clNone) {
        Out.Brush.SetColor(Color());
        if (FBands.Active() && (!In.Print || FBands.Print()) && ARow >= FixedRows() && !footer &&
            ACol >= FixedCols() && !rightFixed) {
            // Rows count from the first non-fixed row through a cycle of primary then secondary
            // rows. With PrimaryLength 2, SecondaryLength 1 and one fixed row, row 3 gives pos (3
            // - 1) % 3 = 2 and takes the secondary colour.
            const int cycle = FBands.PrimaryLength() + FBands.SecondaryLength();
            const int pos = (ARow - FixedRows()) % cycle;
            Out.Brush.SetColor(pos < FBands.PrimaryLength() ? FBands.PrimaryColor()
                                                            : FBands.SecondaryColor());
        }
        // Fixed positions, footers and right fixed columns override a band colour.
        if (fixedRowCol || footer || rightFixed)
            Out.Brush.SetColor(FixedColor());
    }
    // 7. Fixed cells without a colour of their own.
    if (!ownColor && !In.Print && IsFixed(ACol, ARow)) {
        Out.Brush.SetColor(FixedColor());
        const TColor keep = Out.Font.Color();
        Out.Font.Assign(FFixedFont);
        const TCellProperties* props = HasCellProps() ? FindCellProperties(realCol, ARow) : nullptr;
        if (props && props->FFontColor != clNone)
            Out.Font.SetColor(keep);
        Out.State.Include(gdFixed);
        // Gradient looks and glCustom give fixed cells the look's gradient; other looks keep the
        // solid FixedColor set above.
        if (gradientLook(FLook) || FLook == glCustom) {
            Out.Brush.SetColor(FGradFrom);
            Out.ColorTo = FGradTo;
            Out.MirrorColor = FGradMirrorFrom;
            Out.MirrorColorTo = FGradMirrorTo;
        }
    }
    // 9. Colours by the sign of numeric cells.
    if (FAutoColor.Active()) {
        const QString t = ReadCellText(realCol, ARow);
        const TNumberKind nk = ClassifyNumber(t);
        double v = 0.0;
        if ((nk == nkInteger || nk == nkFloat) && TryCellTextToFloat(t, v)) {
            const TAutoColorItem& item =
                v < 0 ? FAutoColor.NegativeNumber() : FAutoColor.PositiveNumber();
            if (item.TextColor != clNone)
                Out.Font.SetColor(item.TextColor);
            if (item.BackgroundColor != clNone)
                Out.Brush.SetColor(item.BackgroundColor);
        }
    }
}

// Steps 10 and 11: the colour hook (print colours, or active headers, cell colours,
// OnGetCellColor), then the gradient callback.
void TQelGridCore::VisualColourHooks(const TVisualRequest& In, TCellVisual& Out)
{
    // When printing only the print hook runs, so active header colours, property brushes and
    // OnGetCellColor are not applied to printed cells.
    if (In.Print)
        DoGetCellPrintColor(In.Col, In.Row, Out.State, Out.Brush, Out.Font);
    else
        DoGetCellColor(In.Col, In.Row, Out.Font, Out.Brush, Out.State);
    // The brush colour goes through a local copy because the callback takes the colour by
    // reference and the brush holds it behind a setter; the copy is written back afterwards.
    if (OnGetCellGradient) {
        TColor c = Out.Brush.Color();
        OnGetCellGradient(this, In.Row, In.Col, c, Out.ColorTo, Out.MirrorColor, Out.MirrorColorTo,
                          Out.GD);
        Out.Brush.SetColor(c);
    }
}

// Steps 12 to 17: selections and disabled text.
void TQelGridCore::VisualSelection(const TVisualRequest& In, TCellVisual& Out)
{
    const int ACol = In.Col;
    const int ARow = In.Row;
    // 12. Remember the colours before selection.
    const TCellVisual before = Out;
    const bool visible = SelectionVisible();
    // gdFixed may have been added in step 7, so host-fixed cells and footers are also kept out of
    // the selection.
    const bool fixedCell = Out.State.Contains(gdFixed) || ACol < FixedCols() || ARow < FixedRows();
    // The selection also replaces the gradient and mirror colours, even with clNone, so a selected
    // cell loses a band or fixed gradient unless selection gradient colours are set.
    auto applySelection = [&]() {
        // A selected cell shows the selection colour; only with the mixer on is the
        // selection colour mixed into a cell colour of its own.
        if (FSelectionColorMixer && Out.Brush.Color() != Color())
            Out.Brush.SetColor(
                MixColor(FSelectionColor, Out.Brush.Color(), FSelectionColorMixerFactor));
        else
            Out.Brush.SetColor(FSelectionColor);
        Out.ColorTo = FSelectionColorTo;
        Out.MirrorColor = FSelectionMirrorColor;
        Out.MirrorColorTo = FSelectionMirrorColorTo;
        if (FSelectionTextColor != clNone)
            Out.Font.SetColor(FSelectionTextColor);
        Out.State.Include(gdSelected);
    };
    // 13. Disjunct row and column selection.
    bool inList = false;
    // Disjunct row and column membership can both apply to one cell; applying the selection twice
    // gives the same result except with the mixer, which mixes again.
    const bool rowMode = DisjunctRowSelected(ARow, inList);
    if (rowMode && inList && In.Select && visible && !fixedCell)
        applySelection();
    bool colInList = false;
    const bool colMode = DisjunctColSelected(ACol, colInList);
    if (colMode && colInList && In.Select && visible && !fixedCell)
        applySelection();
    bool cellInList = false;
    const bool cellMode = DisjunctCellSelected(ACol, ARow, cellInList);
    // 14. Normal selection.
    if (!rowMode && !colMode && !cellMode) {
        // Normal selection applies only when no disjunct mode is active.
        const bool normal =
            In.Select && !In.Print && visible && !fixedCell && IsSelected(ACol, ARow);
        // While a selection is being dragged, a state the caller already marked selected stays
        // selected; this test does not check In.Select or In.Print.
        const bool dragging =
            Out.State.Contains(gdSelected) && GridState() == gsSelecting && visible;
        if (normal || dragging)
            applySelection();
    }
    // 15. Disjunct cell selection.
    if (cellMode && In.Select && !fixedCell) {
        if (cellInList && visible) {
            applySelection();
        } else if (ACol == Col() && ARow == Row()) {
            Out.Brush.SetColor(before.Brush.Color());
            Out.Font.SetColor(before.Font.Color());
            Out.ColorTo = before.ColorTo;
            Out.MirrorColor = before.MirrorColor;
            Out.MirrorColorTo = before.MirrorColorTo;
            Out.State.Exclude(gdSelected);
        }
    }
    // 16. Disabled grid or row.
    if (FUseDisabledFont && (!FEnabled || !RowEnabled(ARow)))
        Out.Font.SetColor(FDisabledFontColor);
    // 17. Selected rows other than the current one in disjunct row mode.
    if (rowMode && inList && Out.State.Contains(gdSelected) && ARow != Row() &&
        FSelectionColorTo == clNone)
        Out.Brush.SetColor(Darken10(Out.Brush.Color()));
}

// ---------------------------------------------------------------------------
// Paint pass and cell painting core

void TQelGridCore::Paint(TCanvas& canvas)
{
    // Pen and brush start solid so styles left by an earlier paint do not leak into the first
    // cells.
    canvas.Pen().SetStyle(psSolid);
    canvas.Brush().SetStyle(bsSolid);
    PaintPass(canvas);
    // Merged base cells are stamped with FPaintID during the pass; moving the counter on
    // afterwards makes the next pass paint them again.
    ++FPaintID;
    // The selection rectangle, editor frame and floating footer come after the cells so they are
    // drawn over them.
    if (FSelectionRectangle && SelectionVisible())
        DrawSelectionRectangle(canvas);
    if (EditorVisible()) {
        // A frame around the edited cell.
        const TRect r = CellRectEx(InplaceCol(), InplaceRow());
        // The frame one pixel outside the editor's cell takes the grid line colour when lines are
        // shown, else the grid colour.
        const bool lines = FGridLineWidth >= 1 &&
                           (Options().Contains(goHorzLine) || Options().Contains(goVertLine));
        canvas.Brush().SetColor(lines ? GridLineColor() : Color());
        canvas.FrameRect(TRect{r.Left - 1, r.Top - 1, r.Right, r.Bottom});
    }
    WholeGrid().PaintFloatingFooter(canvas);
    if (OnPainted)
        OnPainted(this);
}

// A pass that does not run through Paint can start a fresh stamp here, so base cells painted in an
// earlier pass are not skipped as already painted.
void TQelGridCore::NextPaintPass() { ++FPaintID; }

void TQelGridCore::DrawSelectionRectangle(TCanvas& ACanvas)
{
    // A 2-pixel frame just inside the visible part of the selected range.
    const TGridRect sel = Selection();
    if (sel.Left < 0)
        return;
    // The range is cut to the visible cells, allowing one past the last visible column and row;
    // selected rows 2 to 40 with TopRow 10 and LastVisibleRow 25 give top 10 and bottom 26.
    const int left = std::max(sel.Left, LeftCol());
    const int top = std::max(sel.Top, TopRow());
    const int right = std::min(sel.Right, LastVisibleCol() + 1);
    const int bottom = std::min(sel.Bottom, LastVisibleRow() + 1);
    // Nothing is drawn when the cut range is empty or reaches past the last column or row.
    if (left > right || top > bottom || right >= ColCount() || bottom >= RowCount())
        return;
    const TRect a = CellRect(left, top);
    const TRect b = CellRect(right, bottom);
    if (a.IsEmpty() || b.IsEmpty())
        return;
    // The frame runs from the top left of the first cell to the bottom right of the last.
    TRect r{a.Left, a.Top, b.Right, b.Bottom};
    ACanvas.Brush().SetStyle(bsSolid);
    ACanvas.Brush().SetColor(FSelectionRectangleColor);
    // Two nested one-pixel frames, the second one pixel further in, make the 2-pixel border.
    for (int i = 0; i < 2; ++i) {
        ACanvas.FrameRect(r);
        r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
}

void TQelGridCore::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    // DrawCell and PaintCell paint fully; PaintCellExt passes Full false, which skips the fixed
    // test, the merged span and the content, and paints a selected cell in the active row colours.
    PaintCellCore(Canvas(), ACol, ARow, ARect, AState, true);
}

void TQelGridCore::PaintCell(TCanvas& ACanvas, int ACol, int ARow, const TRect& ARect,
                             TGridDrawState AState)
{
    PaintCellCore(ACanvas, ACol, ARow, ARect, AState, true);
}

void TQelGridCore::PaintCellExt(TCanvas& ACanvas, int ACol, int ARow, const TRect& ARect,
                                TGridDrawState AState)
{
    PaintCellCore(ACanvas, ACol, ARow, ARect, AState, false);
}

void TQelGridCore::PaintCellCore(TCanvas& ACanvas, int ACol, int ARow, TRect ARect,
                                 TGridDrawState AState, bool Full)
{
    // 1. A hidden last row shows the background.
    if (HideLastRow() && ARow == RowCount() - 1) {
        ACanvas.Brush().SetStyle(bsSolid);
        ACanvas.Brush().SetColor(Color());
        ACanvas.FillRect(ARect);
        return;
    }
    // 2. Real column of the data; 3. merged cells.
    const int realCol = RealColIndex(ACol);
    // A covered cell paints nothing of its own; PaintCoveredCell has painted the base cell for it
    // when needed.
    if (PaintCoveredCell(ACanvas, ACol, ARow, ARect, AState, Full))
        return;
    TCellProperties* props = HasCellProps() ? FindCellProperties(realCol, ARow) : nullptr;
    const bool merged = props && TMergeSpans::SpansCells(*props);
    // The stamp tells covered cells later in the same pass that the base cell is already painted.
    if (merged)
        props->FPaintID = FPaintID;
    // 4. Fixed state and the whole merged area.
    const bool fixed = Full && IsFixed(ACol, ARow);
    if (fixed) {
        AState.Exclude(gdSelected);
        AState.Include(gdFixed);
    }
    if (Full && merged)
        ARect = SpanRect(ARect, ACol, ARow, TMergeSpans(*this).OriginSpan(realCol, ARow));
    // 5. Scrolled cells never paint over the fixed area of the screen.
    TClipGuard clip(ACanvas);
    // Only painting on the screen canvas is clipped; with FixedWidth 80, a scrolled cell whose
    // Left is 60 is clipped to start at x 80. Pictures and printers are not clipped.
    if (Painting() && &ACanvas == &Canvas()) {
        const int fw = FixedWidth();
        const int fh = FixedHeight();
        if ((ACol >= FixedCols() && ARect.Left < fw) || (ARow >= FixedRows() && ARect.Top < fh))
            clip.Narrow(TRect{ACol >= FixedCols() ? fw : 0, ARow >= FixedRows() ? fh : 0,
                              ClientWidth(), ClientHeight()});
    }
    // 6. Visual properties.
    ACanvas.Pen().SetWidth(1);
    // Selection on, printing off, columns remapped; the returned state carries gdFixed and
    // gdSelected from the chain.
    TCellVisual v = GetVisualProperties(TVisualRequest{ACol, ARow, AState, false, true, true});
    AState = v.State;
    ACanvas.Font().Assign(v.Font);
    const bool selected = AState.Contains(gdSelected);
    // 7. Hover row.
    if (FHoverRow && ARow == FHoverRowIdx && !(selected && !FHoverRowCells.Contains(hcSelected)) &&
        !(AState.Contains(gdFixed) && !FHoverRowCells.Contains(hcFixed))) {
        v.Brush.SetColor(FHoverRowColor);
        v.ColorTo = FHoverRowColorTo;
        v.MirrorColor = v.MirrorColorTo = clNone;
        v.GD = GradientVertical;
    }
    // 8. Active row.
    if ((FActiveRowShow && ARow == Row() && ACol >= FixedCols() &&
         (ACol != Col() || !SelectionVisible())) ||
        (!Full && selected)) {
        v.Brush.SetColor(FActiveRowColor);
        v.ColorTo = FActiveRowColorTo;
        v.MirrorColor = FActiveRowMirrorColor;
        v.MirrorColorTo = FActiveRowMirrorColorTo;
    }
    // 9. Background.
    PaintCellBackground(ACanvas, ACol, ARect, v);
    ACanvas.Brush().SetColor(v.Brush.Color());
    // 10. Grid lines, inside the rectangle at its right and bottom edge.
    const bool fixedLines = AState.Contains(gdFixed);
    PaintCellGridLines(ACanvas, ACol, ARect, fixedLines, v.Brush.Color());
    // 11. Inner rectangle.
    TRect inner = ARect;
    // Fixed cells lose the 1-pixel right and 2-pixel bottom edge they draw in; normal cells shrink
    // by the line width on every side, so width 1 turns (0, 0, 64, 20) into (1, 1, 63, 19).
    if (fixedLines) {
        inner.Right -= 1;
        inner.Bottom -= 2;
    } else {
        inner = TRect{ARect.Left + FGridLineWidth, ARect.Top + FGridLineWidth,
                      ARect.Right - FGridLineWidth, ARect.Bottom - FGridLineWidth};
    }
    // 12. Content.
    if (Full)
        DrawCellContent(ACanvas, ACol, AState, inner, ARow);
    // 13. Styles back to solid.
    ACanvas.Brush().SetStyle(bsSolid);
    ACanvas.Pen().SetStyle(psSolid);
}

// Returns true for every covered cell, even when its base cell was already painted in this pass.
bool TQelGridCore::PaintCoveredCell(TCanvas& ACanvas, int ACol, int ARow, const TRect& ARect,
                                    TGridDrawState AState, bool Full)
{
    // A covered cell paints its base cell (once per pass).
    const int realCol = RealColIndex(ACol);
    const TCellProperties* props = HasCellProps() ? FindCellProperties(realCol, ARow) : nullptr;
    if (!props || !TMergeSpans::IsCovered(*props))
        return false;
    const TGridCoord base = BaseCell(realCol, ARow);
    TCellProperties* bp = FindCellProperties(base.X, base.Y);
    if (bp && bp->FPaintID != FPaintID) {
        bp->FPaintID = FPaintID;
        const int baseCol = DisplColIndex(base.X);
        // The base cell's rectangle relative to this one (it may lie outside the
        // visible area, even at negative coordinates).
        TRect br = ARect;
        // The base cell's rectangle is found by walking back through display columns and rows from
        // this cell: from display column 5 to base column 3 over columns 40 and 50 wide, Left
        // moves back 90.
        for (int c = ACol - 1; c >= baseCol; --c)
            br.Left -= ColWidths(c);
        for (int r = ARow - 1; r >= base.Y; --r)
            br.Top -= RowHeights(r);
        // The rectangle gets the base cell's own size; PaintCellCore widens it to the merged area
        // when Full.
        br.Right = br.Left + ColWidths(baseCol);
        br.Bottom = br.Top + RowHeights(base.Y);
        TGridDrawState st = AState;
        // The base cell is drawn focused when it is the current cell of a focused grid.
        if (baseCol == Col() && base.Y == Row() && Focused())
            st.Include(gdFocused);
        PaintCellCore(ACanvas, baseCol, base.Y, br, st, Full);
    }
    return true;
}

void TQelGridCore::PaintCellBackground(TCanvas& ACanvas, int ACol, const TRect& ARect,
                                       const TCellVisual& v)
{
    const TSet<TGridOption> options = Options();
    // Styled selections draw their own framed gradient; fixed cells and ssDefault use the plain
    // colours below.
    if (v.State.Contains(gdSelected) && FSelectionStyle != ssDefault && SelectionVisible() &&
        !v.State.Contains(gdFixed)) {
        const bool focusedSet = Focused() || options.Contains(goDrawFocusSelected);
        const TStyledSelection s = styledSelection(FSelectionStyle, focusedSet);
        const TGridRect sel = Selection();
        // Only the ends of the selected column range get a side border, so a row of selected cells
        // reads as one framed band; with selected columns 2 to 4, column 2 has the left border,
        // column 4 the right, column 3 neither.
        const bool leftEnd = sel.Left < 0 || ACol <= sel.Left;
        const bool rightEnd = sel.Left < 0 || ACol >= sel.Right;
        ACanvas.Brush().SetStyle(bsSolid);
        ACanvas.Brush().SetColor(Color());
        // The grid colour fills first so the one-pixel gaps around the gradient show the grid
        // background.
        ACanvas.FillRect(ARect);
        const TRect inner{ARect.Left + (leftEnd ? 1 : 0), ARect.Top + 1,
                          ARect.Right - (rightEnd ? 1 : 0), ARect.Bottom - 1};
        DrawGradient(ACanvas, s.From, s.To, false, inner, 64);
        ACanvas.Brush().SetColor(s.Border);
        // The top and bottom border lines stop one pixel short at each end so the corners stay
        // open.
        ACanvas.FillRect(TRect{inner.Left + (leftEnd ? 1 : 0), inner.Top,
                               inner.Right - (rightEnd ? 1 : 0), inner.Top + 1});
        ACanvas.FillRect(TRect{inner.Left + (leftEnd ? 1 : 0), inner.Bottom - 1,
                               inner.Right - (rightEnd ? 1 : 0), inner.Bottom});
        if (leftEnd)
            ACanvas.FillRect(TRect{inner.Left, inner.Top + 1, inner.Left + 1, inner.Bottom - 1});
        if (rightEnd)
            ACanvas.FillRect(TRect{inner.Right - 1, inner.Top + 1, inner.Right, inner.Bottom - 1});
    } else if (v.MirrorColor == clNone && v.MirrorColorTo == clNone) {
        // Without mirror colours the cell is solid when no end colour is set, or a simple
        // gradient, horizontal only when GD says so.
        if (v.ColorTo == clNone) {
            ACanvas.Brush().SetStyle(bsSolid);
            ACanvas.Brush().SetColor(v.Brush.Color());
            ACanvas.FillRect(ARect);
        } else {
            DrawGradient(ACanvas, v.Brush.Color(), v.ColorTo, v.GD == GradientHorizontal, ARect,
                         64);
        }
    } else {
        DrawMirrorGradient(ACanvas, ARect, v.Brush.Color(), true, false, clNone,
                           v.GD != GradientHorizontal, v.MirrorColorTo, v.MirrorColor, v.ColorTo);
    }
}

void TQelGridCore::PaintCellGridLines(TCanvas& ACanvas, int ACol, const TRect& ARect,
                                      bool FixedLines, TColor BrushColor)
{
    const TSet<TGridOption> options = Options();
    int offset;
    // Fixed lines are always 1 pixel in the fixed colour; normal lines use FGridLineWidth, offset
    // by half the width rounded up so a wide pen stays inside the rectangle: width 3 gives offset
    // 2.
    if (FixedLines) {
        ACanvas.Pen().SetColor(GridFixedLineColor());
        ACanvas.Pen().SetWidth(1);
        offset = 1;
    } else {
        ACanvas.Pen().SetColor(FGridLineWidth == 0 ? BrushColor : GridLineColor());
        ACanvas.Pen().SetWidth(FGridLineWidth);
        offset = (FGridLineWidth + 1) / 2;
    }
    ACanvas.Pen().SetStyle(psSolid);
    const bool horz = FixedLines ? options.Contains(goFixedHorzLine) : options.Contains(goHorzLine);
    const bool vert = FixedLines ? options.Contains(goFixedVertLine) : options.Contains(goVertLine);
    // With width 0 normal cells draw no lines at all.
    if (!FixedLines && FGridLineWidth <= 0)
        return;
    // Column 0 draws no horizontal line while the grid has nodes, so tree lines join from row to
    // row.
    if (horz && !(ACol == 0 && HasNodes())) {
        ACanvas.MoveTo(ARect.Left, ARect.Bottom - offset);
        ACanvas.LineTo(ARect.Right, ARect.Bottom - offset);
    }
    if (vert) {
        // Right-to-left shifts the vertical line one pixel right.
        const int x = ARect.Right - offset + (FRightToLeft ? 1 : 0);
        ACanvas.MoveTo(x, ARect.Bottom - offset);
        // The vertical line runs up to Top - 1 so it meets the line of the cell above.
        ACanvas.LineTo(x, ARect.Top - 1);
    }
}

// ---------------------------------------------------------------------------
// Cell content

void TQelGridCore::DrawListViewHeader(TCanvas& ACanvas, const TRect& ARect, bool Hot, bool Pressed)
{
    // When the themed painter draws the header it returns true and only a white 1-pixel top line
    // is added; otherwise a button face with a white frame is drawn.
    if (const TThemedHeaderPainter& painter = ThemedHeaderPainter();
        painter && ACanvas.Painter() && painter(*ACanvas.Painter(), ToQRect(ARect), Hot, Pressed)) {
        ACanvas.Brush().SetStyle(bsSolid);
        ACanvas.Brush().SetColor(clWhite);
        ACanvas.FillRect(TRect{ARect.Left, ARect.Top, ARect.Right, ARect.Top + 1});
        return;
    }
    ACanvas.Brush().SetStyle(bsSolid);
    ACanvas.Brush().SetColor(clBtnFace);
    ACanvas.FillRect(ARect);
    ACanvas.Brush().SetColor(clWhite);
    ACanvas.FrameRect(ARect);
}

void TQelGridCore::DrawFixedCellEdges(TCanvas& ACanvas, const TRect& ARect, bool Fixed)
{
    // The caller passes false for non-fixed cells and flat grids, so no edges are drawn then.
    if (!Fixed)
        return;
    const TSet<TGridOption> o = Options();
    TRect r = ARect;
    auto hline = [&](int x1, int x2, int y, TColor c) {
        ACanvas.Brush().SetColor(c);
        ACanvas.FillRect(TRect{x1, y, x2, y + 1});
    };
    auto vline = [&](int x, int y1, int y2, TColor c) {
        ACanvas.Brush().SetColor(c);
        ACanvas.FillRect(TRect{x, y1, x + 1, y2});
    };
    ACanvas.Brush().SetStyle(bsSolid);
    switch (FLook) {
    // The soft look widens the rectangle by one pixel so its edge lines reach the neighbouring
    // cell's pixel.
    case glSoft:
        r.Right += 1;
        r.Bottom += 1;
        if (o.Contains(goFixedHorzLine)) {
            hline(r.Left, r.Right, r.Bottom - 1, HalfBrightness(FixedColor()));
            hline(r.Left, r.Right, r.Top, clWhite);
            vline(r.Left, r.Top, r.Bottom - 1, clWhite);
        }
        if (o.Contains(goFixedVertLine)) {
            vline(r.Right - 2, r.Top, r.Bottom, HalfBrightness(FixedColor()));
            vline(r.Right - 1, r.Top, r.Bottom, clWhite);
        }
        break;
    // Only soft, classic, glVyk and glXP draw edges; every other look returns with none.
    case glClassic:
        // Raised button edge, then the black right and bottom line.
        hline(r.Left, r.Right - 1, r.Top, clBtnHighlight);
        vline(r.Left, r.Top, r.Bottom - 1, clBtnHighlight);
        hline(r.Left + 1, r.Right - 1, r.Bottom - 2, clBtnShadow);
        vline(r.Right - 2, r.Top + 1, r.Bottom - 1, clBtnShadow);
        hline(r.Left, r.Right, r.Bottom - 1, clBlack);
        vline(r.Right - 1, r.Top, r.Bottom, clBlack);
        break;
    case glVyk:
    case glXP:
        if (o.Contains(goFixedHorzLine)) {
            hline(r.Left, r.Right, r.Bottom - 1, HalfBrightness(FixedColor()));
            hline(r.Left, r.Right, r.Top, clWhite);
            vline(r.Left, r.Top, r.Bottom - 1, clWhite);
        }
        break;
    default: break;
    }
}

void TQelGridCore::DrawCellContent(TCanvas& ACanvas, int ACol, TGridDrawState AState, TRect ARect,
                                   int ARow)
{
    // 3. The cell's look without selection colours (DrawCellText adds them).
    const TCellVisual v =
        GetVisualProperties(TVisualRequest{ACol, ARow, AState, false, false, true});
    TFont& font = ACanvas.Font();
    font.Assign(v.Font);
    TBrush brush = v.Brush;
    // 4.
    if (AState.Contains(gdSelected) && !AState.Contains(gdFocused) && FSelectionColor == clNone)
        brush.SetColor(clHighlight);
    // 5. Zoom.
    if (FZoomFactor != 0)
        font.SetSize(std::max(1, font.Size() + FZoomFactor));
    // 6. Fixed for the look.
    bool fixedLook = AState.Contains(gdFixed) || ACol < FixedCols() || ARow < FixedRows();
    // A hover row with hcFixed draws its fixed cells with the normal look.
    if (FHoverRow && ARow == FHoverRowIdx && FHoverRowCells.Contains(hcFixed))
        fixedLook = false;
    // 7. Fixed cells of the gradient looks.
    if (fixedLook && gradientLook(FLook)) {
        // A fixed cell shows hover or pressed colours when it is hot and FHoverFixedCells allows
        // its area, or while its header column is being moved.
        const bool hotCell = HotCol() == ACol && HotRow() == ARow;
        const bool hoverAllowed = FHoverFixedCells == hfAll ||
                                  (FHoverFixedCells == hfFixedRows && ARow < FixedRows()) ||
                                  (FHoverFixedCells == hfFixedColumns && ACol < FixedCols());
        const bool moving =
            GridState() == gsColMoving && PressedCol() == ACol && ARow < FixedRows();
        if ((hotCell && hoverAllowed) || moving) {
            if (PressedCol() == ACol && PressedRow() == ARow)
                DrawMirrorGradient(ACanvas, ARect, FGradDownFrom, true, false, FGradDownBorder,
                                   true, FGradDownMirrorTo, FGradDownMirrorFrom, FGradDownTo);
            else
                DrawMirrorGradient(ACanvas, ARect, FGradHoverFrom, true, false, FGradHoverBorder,
                                   true, FGradHoverMirrorTo, FGradHoverMirrorFrom, FGradHoverTo);
        } else if (IsActiveHeader(ACol, ARow)) {
            DrawMirrorGradient(ACanvas, ARect, FActiveCellColor, true, false, clNone, true, clNone,
                               clNone, FActiveCellColorTo);
        } else if (FSortHeaderColor != clNone && ARow == FixedRows() - 1 &&
                   SortIndicator(ACol, ARow) != 0) {
            DrawMirrorGradient(ACanvas, ARect, FSortHeaderColor, true, false, clNone, true, clNone,
                               clNone, clNone);
        } else if (!FFlat) {
            // The glVista look adds a white inner border to its fixed cells.
            DrawMirrorGradient(ACanvas, ARect, brush.Color(), true, FLook == glVista,
                               FLook == glVista ? clWhite : clNone, true, v.MirrorColorTo,
                               v.MirrorColor, v.ColorTo);
        }
    }
    // 9. The themed header look.
    if (fixedLook && FLook == glListView && !FFlat)
        DrawListViewHeader(ACanvas, ARect, HotCol() == ACol && HotRow() == ARow,
                           PressedCol() == ACol && PressedRow() == ARow);
    // 11.
    if (OnCustomCellBkgDraw)
        OnCustomCellBkgDraw(this, ACanvas, ACol, ARow, AState, ARect, false);
    // 13. Node glyph and tree lines, then a check box or radio button (a data box's text is
    // its state), then the text after them.
    // A filter edit cell's kind glyph and a header's drop-down glyph come first.
    TRect textRect = WholeGrid().PaintFilterParts(ACanvas, ACol, ARow, ARect);
    textRect = PaintNodeParts(ACanvas, ACol, ARow, textRect);
    bool hideText = WholeGrid().DrawCellCheck(ACanvas, ACol, ARow, textRect);
    // DrawCellDecoration is called first in the expression so it always runs, even when the check
    // box already hid the text.
    hideText = WholeGrid().DrawCellDecoration(ACanvas, ACol, ARow, textRect) || hideText;
    ACanvas.Brush().SetColor(brush.Color());
    // With OnDrawCell set, the text is left to the host unless FOwnDefaultDrawing is on.
    if (!hideText && !(OnDrawCell && !FOwnDefaultDrawing))
        DrawCellText(ACanvas, ACol, ARow, textRect, AState, font, v.HA, v.VA, v.WW);
    // 14. Colours back; cell borders.
    ACanvas.Brush().SetColor(brush.Color());
    ACanvas.Brush().SetStyle(bsSolid);
    {
        // Borders default to a black pen; OnGetCellBorderProp gets a pen per side only when at
        // least one side was chosen.
        TPen pen;
        pen.SetColor(clBlack);
        TCellBorders borders;
        DoGetCellBorder(ACol, ARow, pen, borders);
        TPen left = pen, top = pen, right = pen, bottom = pen;
        if (OnGetCellBorderProp && !borders.Empty())
            OnGetCellBorderProp(this, ARow, ACol, left, top, right, bottom);
        // Borders are pushed outward by half the grid line width onto the lines; width 2 moves
        // each side 1 pixel out.
        const int inset = FGridLineWidth / 2;
        auto side = [&](const TPen& p, int x1, int y1, int x2, int y2) {
            ACanvas.Pen().Assign(p);
            ACanvas.MoveTo(x1, y1);
            ACanvas.LineTo(x2, y2);
        };
        const TRect b{ARect.Left - inset, ARect.Top - inset, ARect.Right + inset,
                      ARect.Bottom + inset};
        if (borders.Contains(cbLeft))
            side(left, b.Left, b.Top, b.Left, b.Bottom);
        if (borders.Contains(cbTop))
            side(top, b.Left, b.Top, b.Right, b.Top);
        // Right and bottom borders sit one pixel in because rectangles exclude their right and
        // bottom edge.
        if (borders.Contains(cbRight))
            side(right, b.Right - 1, b.Top, b.Right - 1, b.Bottom);
        if (borders.Contains(cbBottom))
            side(bottom, b.Left, b.Bottom - 1, b.Right, b.Bottom - 1);
        ACanvas.Pen().SetWidth(1);
        ACanvas.Pen().SetStyle(psSolid);
    }
    // 15. Edges of the look.
    DrawFixedCellEdges(ACanvas, ARect, fixedLook && !FFlat);
    // 16. Host drawing.
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow,
                   TRect{ARect.Left, ARect.Top, ARect.Right - FGridLineWidth,
                         ARect.Bottom - FGridLineWidth},
                   AState);
    if (OnCustomCellDraw)
        OnCustomCellDraw(this, ACanvas, ACol, ARow, AState, ARect, false);
    // 17. Focus rectangle.
    if (!FHideFocusRect && Focused() && !Options().Contains(goRowSelect) && Col() >= FixedCols() &&
        Row() >= FixedRows()) {
        bool current = ACol == Col() && ARow == Row();
        if (!current && HasCellProps()) {
            const TGridCoord base = BaseCell(RealColIndex(Col()), Row());
            current = DisplColIndex(base.X) == ACol && base.Y == ARow;
        }
        if (current) {
            // Line width 1 gives g 0 and a focus rectangle one pixel inside the right and bottom
            // edge; width 2 widens it by 1 on each side.
            const int g = FGridLineWidth - 1;
            const TRect fr{ARect.Left - g, ARect.Top - g, ARect.Right + g - 1,
                           ARect.Bottom + g - 1};
            DrawFocusRect(ACanvas, fr);
        }
    }
}

void TQelGridCore::DrawFocusRect(TCanvas& ACanvas, const TRect& r) { ACanvas.DrawFocusRect(r); }

// ---------------------------------------------------------------------------
// Text

void TQelGridCore::DrawCellText(TCanvas& ACanvas, int ACol, int ARow, TRect ARect,
                                TGridDrawState AState, const TFont& AFont, TAlignment HA,
                                TVAlignment VA, bool WW)
{
    const int realCol = RealColIndex(ACol);
    const bool fixed = AState.Contains(gdFixed);
    // 1. Selection colours.
    TFont& font = ACanvas.Font();
    if (&font != &AFont)
        font.Assign(AFont);
    bool selectedCell = AState.Contains(gdSelected);
    // With row select, the current row's normal columns, not the right fixed ones, count as
    // selected.
    if (Options().Contains(goRowSelect) && ARow == Row() && ACol >= FixedCols() &&
        ACol < ColCount() - FFixedRightCols)
        selectedCell = true;
    if (selectedCell && !fixed && SelectionVisible()) {
        // Styled selections have already painted their background, so only the default style sets
        // the selection brush here.
        if (FSelectionStyle == ssDefault && FSelectionColor != clNone)
            ACanvas.Brush().SetColor(FSelectionColor);
        // The selection text colour is skipped on a disabled grid, so the disabled text colour
        // stays.
        if (FSelectionTextColor != clNone && FEnabled)
            font.SetColor(FSelectionTextColor);
    }
    // 2. The shown text.
    TCellTextLayout layout = GetCellTextLayout(realCol, ARow);
    layout.WordWrap = WW;
    // Empty text still goes on when the cell shows a sort glyph.
    if (layout.Text.isEmpty() && SortIndicator(ACol, ARow) == 0)
        return;
    // 3. Text rectangle and margins.
    TRect r = ARect;
    // Fixed cells kept their left and top line pixels in the inner rectangle, so the text moves
    // past them.
    if (fixed) {
        r.Left += FGridLineWidth;
        r.Top += FGridLineWidth;
    }
    r.Left += FXYOffset.X;
    r.Top += FXYOffset.Y;
    // The horizontal offset also trims the right side unless only the top left is offset.
    if (!FXYOffsetTopLeftOnly)
        r.Right -= FXYOffset.X;
    // Rich texts have their own renderer.
    if ((layout.Kind == ckHTML && EnableHTML()) || layout.Kind == ckRTF) {
        ACanvas.Brush().SetStyle(bsClear);
        DrawRichText(ACanvas, layout.Text, layout.Kind, r, font, FURLColor, HA, WW);
        ACanvas.Brush().SetStyle(bsSolid);
        return;
    }
    // 4. Addresses.
    if (layout.IsURL) {
        font.SetColor(FURLColor);
        font.SetStyle(font.Style() + fsUnderline);
    }
    // 5. Layout flags.
    uint32_t flags = layout.DrawFlags;
    // Word wrap switches a single-line layout to word breaking and back; layouts of more lines
    // keep their flags.
    if (WW && !(flags & DT_WORDBREAK) && layout.Lines == 1) {
        flags &= ~uint32_t(DT_SINGLELINE);
        flags |= DT_WORDBREAK;
    }
    if (!WW && (flags & DT_WORDBREAK) && layout.Lines == 1)
        flags = (flags & ~uint32_t(DT_WORDBREAK)) | DT_SINGLELINE;
    if (HA == taRightJustify)
        flags |= DT_RIGHT;
    else if (HA == taCenter)
        flags |= DT_CENTER;
    // Vertical alignment flags are added only for single-line text, which is where DrawText uses
    // them.
    if (flags & DT_SINGLELINE) {
        if (VA == vtaCenter)
            flags |= DT_VCENTER;
        else if (VA == vtaBottom)
            flags |= DT_BOTTOM;
    }
    if (FRightToLeft)
        flags |= DT_RTLREADING;
    ACanvas.Brush().SetStyle(bsClear);
    if (layout.MultiLine) {
        // 6. A block of lines, placed as a whole by the vertical alignment.
        const QStringList lines = layout.Text.split(QStringLiteral("\r\n"));
        const int lh = ACanvas.TextHeight(QStringLiteral("gh"));
        const int n = int(lines.size());
        int top = r.Top;
        if (VA == vtaCenter)
            top = r.Top + (r.Height() - n * lh) / 2;
        else if (VA == vtaBottom)
            top = r.Bottom - n * lh;
        // Each line is drawn single-line in its own slot, so vertical and word-break flags are
        // dropped.
        uint32_t lf = (flags & ~uint32_t(DT_VCENTER | DT_BOTTOM | DT_WORDBREAK)) | DT_SINGLELINE;
        TCanvasClip cellClip(ACanvas, r);
        for (int i = 0; i < n; ++i) {
            TRect lr{r.Left, top + i * lh, r.Right, top + (i + 1) * lh};
            // Lines starting below the rectangle are not drawn; the clip cuts the one that crosses
            // the bottom.
            if (lr.Top >= r.Bottom)
                break;
            ACanvas.DrawText(lines[i], lr, lf);
        }
    } else if (!layout.Text.isEmpty()) {
        // DrawText clips to r itself when the text does not fit.
        ACanvas.DrawText(layout.Text, r, flags);
    }
    // 9. Sort glyph.
    if (const int sort = SortIndicator(ACol, ARow); sort != 0) {
        // The glyph sits 10 pixels after left-aligned text, before right-aligned text with 8 more
        // for its width, and 8 pixels in from the left for centred text.
        const int tw = ACanvas.TextWidth(layout.Text);
        int x;
        if (HA == taLeftJustify)
            x = r.Left + tw + 10;
        else if (HA == taRightJustify)
            x = r.Right - tw - 10 - 8;
        else
            x = ARect.Left + 8;
        int y;
        if (VA == vtaTop)
            y = ARect.Top + 8;
        else if (VA == vtaBottom)
            y = ARect.Bottom - 8;
        else
            y = (ARect.Top + ARect.Bottom) / 2;
        ACanvas.Brush().SetStyle(bsSolid);
        ACanvas.Brush().SetColor(clGray);
        // Four rows 1, 3, 5 and 7 pixels wide; sort 1 puts the narrow row at y - 2 so the glyph
        // points up, any other value puts it at y + 1 so it points down.
        for (int i = 0; i < 4; ++i) {
            const int row = sort == 1 ? y - 2 + i : y + 1 - i;
            ACanvas.FillRect(TRect{x + 3 - i, row, x + 4 + i, row + 1});
        }
    }
    ACanvas.Brush().SetStyle(bsSolid);
}
