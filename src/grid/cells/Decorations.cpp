// TQelStringGrid: cell decorations, the model (see Decorations.h for what each kind keeps
// in which field). The operations take a real column and a real row and find the cell
// where it is kept (a hidden row's cell lives in its hidden-row record), as the check box
// operations do (cells/CheckBoxes.cpp).
#include "QelGrid.h"

#include "SysUtils.h"
#include "cells/CheckCell.h"
#include "cells/MergeSpans.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Rules without a grid

QSize PictureSizeInCell(QSize picture, int cw, int rh, TStretchMode mode, int padding)
{
    // Fits a w by h picture into the cell less the padding, a by b: with cw 110, rh 60 and padding
    // 10 that is 100 by 50.
    const int w = picture.width();
    const int h = picture.height();
    const int a = cw - padding;
    const int b = rh - padding;
    // Scales by the smaller of the two ratios, and when uncapped the limiting side takes the full
    // length. Example: 100 by 100 into 200 by 50 gives x 2, y 0.5, so 50 by 50. A side under 1
    // pixel counts as ratio 1.
    const auto aspect = [&](bool capped) {
        double x = w < 1 ? 1.0 : double(a) / w;
        double y = h < 1 ? 1.0 : double(b) / h;
        // Capping keeps a shrink from enlarging: only a ratio below 1 scales.
        if (capped) {
            x = std::min(x, 1.0);
            y = std::min(y, 1.0);
        }
        if (x >= y)
            return QSize(int(std::lround(w * y)), capped ? int(std::lround(h * y)) : b);
        return QSize(capped ? int(std::lround(w * x)) : a, int(std::lround(h * x)));
    };
    const bool fits = a >= w && b >= h;
    switch (mode) {
    case noStretch: return QSize(w, h);
    case Stretch: return QSize(a, b);
    case StretchWithAspectRatio: return aspect(false);
    // Example: a 400 by 100 picture in 100 by 50 does not fit; Shrink gives 100 by 50, while
    // ShrinkWithAspectRatio has x 0.25, y 0.5 and gives 100 by 25.
    case Shrink: return fits ? QSize(w, h) : QSize(a, b);
    case ShrinkWithAspectRatio: return fits ? QSize(w, h) : aspect(true);
    }
    // A mode outside the enum keeps the picture's own size.
    return QSize(w, h);
}

// Maps any angle into 0..360 with both 0 and 360 kept: -90 gives 270, 450 gives 90, 720 and -360
// give 360.
int NormalizeRotation(int angle)
{
    // A closed form of "add 360 while negative, subtract 360 while above 360": 360 stays.
    if (angle >= 0 && angle <= 360)
        return angle;
    const int r = angle % 360;
    return r < 0 ? r + 360 : (r == 0 ? 360 : r);
}

// A picture stores its stretch mode in FCellAngle and its padding in FCellIndex (see AddPicture);
// a graphic holding neither picture type gives an empty source size.
QSize TQelStringGrid::GetPictureSize(const TCellGraphic& Graphic, int cw, int rh)
{
    QSize size;
    if (const auto* p = dynamic_cast<const TCellPicture*>(Graphic.FCellBitmap))
        size = p->Image.size();
    else if (const auto* f = dynamic_cast<const TCellFilePicture*>(Graphic.FCellBitmap))
        size = QSize(f->Width, f->Height);
    // Values below or above the enum are clamped to its first or last mode before the cast.
    const int mode = std::clamp(Graphic.FCellAngle, 0, int(ShrinkWithAspectRatio));
    return PictureSizeInCell(size, cw, rh, TStretchMode(mode), Graphic.FCellIndex);
}

// ---------------------------------------------------------------------------
// Common steps

TCellGraphic* TQelStringGrid::NewDecoration(int ACol, int ARow, TCellType Kind, TCellHAlign hal,
                                            TCellVAlign val)
{
    // Decorations take the box path: NewCheckGraphic replaces any old graphic and creates
    // properties; then alignment, opacity and FCellAngle 0 are set and the cell repainted. Callers
    // fill their kind's fields afterwards.
    TCellGraphic* g = NewCheckGraphic(ACol, ARow, Kind);
    g->FCellHAlign = hal;
    g->FCellVAlign = val;
    g->FCellTransparent = false;
    g->FCellAngle = 0;
    RepaintDecoration(ACol, ARow);
    return g;
}

// Null unless the cell's graphic is of exactly this kind; hidden-row cells are found through
// FindCheckCell.
TCellGraphic* TQelStringGrid::DecorationOf(int ACol, int ARow, TCellType Kind)
{
    TCellGraphic* g = FindCheckCell(ACol, ARow).Graphic();
    return g && g->FCellType == Kind ? g : nullptr;
}

// A graphic of another kind stays. The properties are cleared before the graphic is deleted.
void TQelStringGrid::RemoveDecoration(int ACol, int ARow, TCellType Kind)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    TCellGraphic* g = cell.Graphic();
    if (!g || g->FCellType != Kind)
        return;
    cell.Props->FGraphicObject = nullptr;
    delete g;
    RepaintCheckCell(cell);
}

void TQelStringGrid::RepaintDecoration(int ACol, int ARow)
{
    RepaintCheckCell(FindCheckCell(ACol, ARow));
}

// Visits displayed rows and columns only, converting each to real indices, so cells of hidden rows
// or columns keep their decorations.
void TQelStringGrid::RemoveDecorationsOf(TCellType Kind)
{
    if (!HasCellProps())
        return;
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c)
            RemoveDecoration(RealColIndex(c), RealRowIndex(r), Kind);
}

// ---------------------------------------------------------------------------
// Pictures, icons and images

void TQelStringGrid::AddBitmap(int ACol, int ARow, TCellBitmap* ABmp, bool Transparent,
                               TCellHAlign hal, TCellVAlign val)
{
    // The bitmap is the caller's; unlike CreateBitmap, FCellCreated is not set here.
    TCellGraphic* g = NewDecoration(ACol, ARow, ctBitmap, hal, val);
    g->FCellBitmap = ABmp;
    g->FCellTransparent = Transparent;
}

// FCellCreated marks the bitmap as made by the grid, unlike the one passed to AddBitmap.
TCellBitmap* TQelStringGrid::CreateBitmap(int ACol, int ARow, bool Transparent, TCellHAlign hal,
                                          TCellVAlign val)
{
    TCellGraphic* g = NewDecoration(ACol, ARow, ctBitmap, hal, val);
    auto* bmp = new TCellBitmap();
    g->FCellBitmap = bmp;
    g->FCellCreated = true;
    g->FCellTransparent = Transparent;
    return bmp;
}

// Null also when the graphic holds an object that is not a TCellBitmap.
TCellBitmap* TQelStringGrid::GetBitmap(int ACol, int ARow)
{
    const TCellGraphic* g = DecorationOf(ACol, ARow, ctBitmap);
    return g ? dynamic_cast<TCellBitmap*>(g->FCellBitmap) : nullptr;
}

bool TQelStringGrid::HasBitmap(int ACol, int ARow) { return DecorationOf(ACol, ARow, ctBitmap); }

void TQelStringGrid::RemoveBitmap(int ACol, int ARow) { RemoveDecoration(ACol, ARow, ctBitmap); }

void TQelStringGrid::AddIcon(int ACol, int ARow, TCellIcon* AIcon, TCellHAlign hal, TCellVAlign val)
{
    NewDecoration(ACol, ARow, ctIcon, hal, val)->FCellIcon = AIcon;
}

// As CreateBitmap: the icon is made here and FCellCreated says so.
TCellIcon* TQelStringGrid::CreateIcon(int ACol, int ARow, TCellHAlign hal, TCellVAlign val)
{
    TCellGraphic* g = NewDecoration(ACol, ARow, ctIcon, hal, val);
    auto* icon = new TCellIcon();
    g->FCellIcon = icon;
    g->FCellCreated = true;
    return icon;
}

void TQelStringGrid::RemoveIcon(int ACol, int ARow) { RemoveDecoration(ACol, ARow, ctIcon); }

// Image-list indices need the grid's image list, so nothing is added without one; GetImageIdx and
// SetImageIdx then report false too.
void TQelStringGrid::AddImageIdx(int ACol, int ARow, int Aidx, TCellHAlign hal, TCellVAlign val)
{
    if (!FGridImages)
        return;
    NewDecoration(ACol, ARow, ctImageList, hal, val)->FCellIndex = Aidx;
}

// Aidx is written only when the decoration exists.
bool TQelStringGrid::GetImageIdx(int ACol, int ARow, int& Aidx)
{
    const TCellGraphic* g = FGridImages ? DecorationOf(ACol, ARow, ctImageList) : nullptr;
    if (g)
        Aidx = g->FCellIndex;
    return g;
}

bool TQelStringGrid::SetImageIdx(int ACol, int ARow, int Aidx)
{
    TCellGraphic* g = FGridImages ? DecorationOf(ACol, ARow, ctImageList) : nullptr;
    if (!g)
        return false;
    g->FCellIndex = Aidx;
    RepaintDecoration(ACol, ARow);
    return true;
}

void TQelStringGrid::RemoveImageIdx(int ACol, int ARow)
{
    RemoveDecoration(ACol, ARow, ctImageList);
}

// The index goes into FCellIndex; an empty cell text is filled with it, index 3 writing "3", while
// an existing text stays.
void TQelStringGrid::AddDataImage(int ACol, int ARow, int Aidx, TCellHAlign hal, TCellVAlign val)
{
    if (!FGridImages)
        return;
    NewDecoration(ACol, ARow, ctDataImage, hal, val)->FCellIndex = Aidx;
    if (ReadRealCellText(ACol, ARow).isEmpty())
        WriteCheckText(FindCheckCell(ACol, ARow), QString::number(Aidx));
}

// A shown row answers from its merge base cell, converted back to a real row; a hidden row from
// its own cell.
bool TQelStringGrid::HasDataImage(int ACol, int ARow)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    if (cell.DisplRow >= 0) {
        const TGridCoord bc = BaseCell(ACol, cell.DisplRow);
        return DecorationOf(bc.X, RealRowIndex(bc.Y), ctDataImage);
    }
    return cell.Kind() == ctDataImage;
}

void TQelStringGrid::RemoveDataImage(int ACol, int ARow)
{
    RemoveDecoration(ACol, ARow, ctDataImage);
}

// FCellBitmap holds the index list, whose OnChange repaints the real cell captured here. Dir 0
// sets FCellBoolean, any other value clears it. Null without an image list.
TCellIntegers* TQelStringGrid::AddMultiImage(int ACol, int ARow, int Dir, TCellHAlign hal,
                                             TCellVAlign val)
{
    if (!FGridImages)
        return nullptr;
    TCellGraphic* g = NewDecoration(ACol, ARow, ctImages, hal, val);
    auto* list = new TCellIntegers();
    list->OnChange = [this, ACol, ARow] { RepaintDecoration(ACol, ARow); };
    g->FCellBitmap = list;
    g->FCellCreated = true;
    g->FCellBoolean = Dir == 0;
    return list;
}

void TQelStringGrid::RemoveMultiImage(int ACol, int ARow)
{
    RemoveDecoration(ACol, ARow, ctImages);
}

// Picture fields: FCellBitmap the picture, FCellAngle the stretch mode, FCellIndex the padding, as
// GetPictureSize reads them.
void TQelStringGrid::AddPicture(int ACol, int ARow, TCellPicture* APicture, bool Transparent,
                                TStretchMode StretchMode, int Padding, TCellHAlign hal,
                                TCellVAlign val)
{
    TCellGraphic* g = NewDecoration(ACol, ARow, ctPicture, hal, val);
    g->FCellBitmap = APicture;
    g->FCellTransparent = Transparent;
    g->FCellAngle = StretchMode;
    g->FCellIndex = Padding;
}

TCellPicture* TQelStringGrid::CreatePicture(int ACol, int ARow, bool Transparent,
                                            TStretchMode StretchMode, int Padding, TCellHAlign hal,
                                            TCellVAlign val)
{
    auto* picture = new TCellPicture();
    AddPicture(ACol, ARow, picture, Transparent, StretchMode, Padding, hal, val);
    // AddPicture has just installed the graphic, so Graphic() is not null here.
    FindCheckCell(ACol, ARow).Graphic()->FCellCreated = true;
    return picture;
}

TCellPicture* TQelStringGrid::GetPicture(int ACol, int ARow)
{
    const TCellGraphic* g = DecorationOf(ACol, ARow, ctPicture);
    return g ? dynamic_cast<TCellPicture*>(g->FCellBitmap) : nullptr;
}

bool TQelStringGrid::HasPicture(int ACol, int ARow) { return DecorationOf(ACol, ARow, ctPicture); }

void TQelStringGrid::RemovePicture(int ACol, int ARow) { RemoveDecoration(ACol, ARow, ctPicture); }

// The same field layout as AddPicture, holding a file picture.
void TQelStringGrid::AddFilePicture(int ACol, int ARow, TCellFilePicture* APicture,
                                    bool Transparent, TStretchMode StretchMode, int Padding,
                                    TCellHAlign hal, TCellVAlign val)
{
    TCellGraphic* g = NewDecoration(ACol, ARow, ctFilePicture, hal, val);
    g->FCellBitmap = APicture;
    g->FCellTransparent = Transparent;
    g->FCellAngle = StretchMode;
    g->FCellIndex = Padding;
}

TCellFilePicture* TQelStringGrid::CreateFilePicture(int ACol, int ARow, bool Transparent,
                                                    TStretchMode StretchMode, int Padding,
                                                    TCellHAlign hal, TCellVAlign val)
{
    auto* picture = new TCellFilePicture();
    AddFilePicture(ACol, ARow, picture, Transparent, StretchMode, Padding, hal, val);
    FindCheckCell(ACol, ARow).Graphic()->FCellCreated = true;
    return picture;
}

// Null also when the object held is of another type.
TCellFilePicture* TQelStringGrid::GetFilePicture(int ACol, int ARow)
{
    const TCellGraphic* g = DecorationOf(ACol, ARow, ctFilePicture);
    return g ? dynamic_cast<TCellFilePicture*>(g->FCellBitmap) : nullptr;
}

void TQelStringGrid::RemoveFilePicture(int ACol, int ARow)
{
    RemoveDecoration(ACol, ARow, ctFilePicture);
}

// ---------------------------------------------------------------------------
// Rotated text and option groups

void TQelStringGrid::AddRotated(int ACol, int ARow, int AAngle, const QString& s)
{
    // The text is written after the graphic, through WriteCheckText, so a shown cell goes through
    // SetCells at its merge base.
    NewDecoration(ACol, ARow, ctRotated, haLeft, vaTop)->FCellAngle = NormalizeRotation(AAngle);
    WriteCheckText(FindCheckCell(ACol, ARow), s);
}

void TQelStringGrid::SetRotated(int ACol, int ARow, int AAngle)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    TCellGraphic* g = cell.Graphic();
    // A cell without a graphic, or with a shared box, gets a new rotated decoration; the shared
    // graphic is left to other cells.
    if (!g || g->IsShared()) {
        NewDecoration(ACol, ARow, ctRotated, haLeft, vaTop)->FCellAngle = NormalizeRotation(AAngle);
        return;
    }
    // The graphic is reused: an object it owned under its old kind goes first.
    if (g->FCellType != ctRotated) {
        // The old kind's fields move to a local graphic and are cleared on g, so g, which keeps
        // its alignment and other fields, no longer refers to them once the local ends at the
        // closing brace.
        TCellGraphic old;
        old.FCellType = g->FCellType;
        old.FCellCreated = g->FCellCreated;
        old.FCellAngle = g->FCellAngle;
        old.FCellBitmap = g->FCellBitmap;
        old.FCellIcon = g->FCellIcon;
        g->FCellBitmap = nullptr;
        g->FCellIcon = nullptr;
        g->FCellCreated = false;
    }
    g->FCellType = ctRotated;
    g->FCellAngle = NormalizeRotation(AAngle);
    RepaintCheckCell(cell);
}

// aAngle is written only when the cell is rotated.
bool TQelStringGrid::IsRotated(int ACol, int ARow, int& aAngle)
{
    const TCellGraphic* g = DecorationOf(ACol, ARow, ctRotated);
    if (g)
        aAngle = g->FCellAngle;
    return g;
}

void TQelStringGrid::RemoveRotated(int ACol, int ARow) { RemoveDecoration(ACol, ARow, ctRotated); }

// Option group fields: FCellBitmap the strings, FCellAngle their count at this moment (0 without
// strings), FCellBoolean the direction (any DirRadio but 0), FCellIndex the chosen option.
void TQelStringGrid::AddRadio(int ACol, int ARow, int DirRadio, int IdxRadio, TCellStrings* sl)
{
    TCellGraphic* g = NewDecoration(ACol, ARow, ctRadio, haLeft, vaTop);
    g->FCellBitmap = sl;
    g->FCellAngle = sl ? int(sl->Strings.size()) : 0;
    g->FCellBoolean = DirRadio != 0;
    g->FCellIndex = IdxRadio;
}

TCellStrings* TQelStringGrid::CreateRadio(int ACol, int ARow, int DirRadio, int IdxRadio)
{
    auto* sl = new TCellStrings();
    AddRadio(ACol, ARow, DirRadio, IdxRadio, sl);
    FindCheckCell(ACol, ARow).Graphic()->FCellCreated = true;
    return sl;
}

bool TQelStringGrid::GetRadioIdx(int ACol, int ARow, int& IdxRadio)
{
    const TCellGraphic* g = DecorationOf(ACol, ARow, ctRadio);
    if (g)
        IdxRadio = g->FCellIndex;
    return g;
}

// -1 means no option chosen and empties the cell text; any other index leaves the text.
bool TQelStringGrid::SetRadioIdx(int ACol, int ARow, int IdxRadio)
{
    TCellGraphic* g = DecorationOf(ACol, ARow, ctRadio);
    if (!g)
        return false;
    g->FCellIndex = IdxRadio;
    if (IdxRadio == -1)
        WriteCheckText(FindCheckCell(ACol, ARow), QString());
    RepaintDecoration(ACol, ARow);
    return true;
}

// Null also when FCellBitmap holds something other than strings.
TCellStrings* TQelStringGrid::GetRadioStrings(int ACol, int ARow)
{
    const TCellGraphic* g = DecorationOf(ACol, ARow, ctRadio);
    return g ? dynamic_cast<TCellStrings*>(g->FCellBitmap) : nullptr;
}

bool TQelStringGrid::IsRadio(int ACol, int ARow) { return DecorationOf(ACol, ARow, ctRadio); }

void TQelStringGrid::RemoveRadio(int ACol, int ARow) { RemoveDecoration(ACol, ARow, ctRadio); }

// ---------------------------------------------------------------------------
// Buttons

void TQelStringGrid::AddButton(int ACol, int ARow, int bw, int bh, const QString& Caption,
                               TCellHAlign hal, TCellVAlign val)
{
    // PackButtonSize puts width and height into FCellIndex; FCellBoolean is the pushed state,
    // starting released.
    TCellGraphic* g = NewDecoration(ACol, ARow, ctButton, hal, val);
    g->FCellIndex = PackButtonSize(bw, bh);
    g->FCellText = Caption;
    g->FCellBoolean = false;
}

namespace {
// Plain and glyph buttons share caption, size and pushed state, so the text and push operations
// accept either.
bool buttonKind(const TCellGraphic* g)
{
    return g && (g->FCellType == ctButton || g->FCellType == ctBitButton);
}
}  // namespace

// ACol is passed through RealColIndex before the lookup, unlike HasButton and the add and remove
// operations.
void TQelStringGrid::SetButtonText(int ACol, int ARow, const QString& Caption)
{
    const int realCol = RealColIndex(ACol);
    TCellGraphic* g = FindCheckCell(realCol, ARow).Graphic();
    if (!buttonKind(g))
        return;
    g->FCellText = Caption;
    RepaintDecoration(realCol, ARow);
}

QString TQelStringGrid::GetButtonText(int ACol, int ARow)
{
    const TCellGraphic* g = FindCheckCell(RealColIndex(ACol), ARow).Graphic();
    return buttonKind(g) ? g->FCellText : QString();
}

// Column 0 of a node row takes no push. A push to the state already held does nothing, not even a
// repaint.
void TQelStringGrid::PushButton(int ACol, int ARow, bool Push)
{
    const int realCol = RealColIndex(ACol);
    const TCheckCell cell = FindCheckCell(realCol, ARow);
    TCellGraphic* g = cell.Graphic();
    if (!buttonKind(g) || (cell.DisplRow >= 0 && IsNode(cell.DisplRow) && realCol == 0))
        return;
    if (g->FCellBoolean == Push)
        return;
    g->FCellBoolean = Push;
    RepaintCheckCell(cell);
}

bool TQelStringGrid::HasButton(int ACol, int ARow)
{
    return buttonKind(FindCheckCell(ACol, ARow).Graphic());
}

void TQelStringGrid::RemoveButton(int ACol, int ARow) { RemoveDecoration(ACol, ARow, ctButton); }

// Both button kinds, over displayed cells only.
void TQelStringGrid::RemoveAllButtons()
{
    RemoveDecorationsOf(ctButton);
    RemoveDecorationsOf(ctBitButton);
}

// The glyph is the caller's, kept in FCellBitmap; CreateBitButton makes one and sets FCellCreated.
void TQelStringGrid::AddBitButton(int ACol, int ARow, int bw, int bh, const QString& Caption,
                                  TCellBitmap* Glyph, TCellHAlign hal, TCellVAlign val)
{
    TCellGraphic* g = NewDecoration(ACol, ARow, ctBitButton, hal, val);
    g->FCellIndex = PackButtonSize(bw, bh);
    g->FCellText = Caption;
    g->FCellBitmap = Glyph;
}

TCellBitmap* TQelStringGrid::CreateBitButton(int ACol, int ARow, int bw, int bh,
                                             const QString& Caption, TCellHAlign hal,
                                             TCellVAlign val)
{
    auto* glyph = new TCellBitmap();
    AddBitButton(ACol, ARow, bw, bh, Caption, glyph, hal, val);
    FindCheckCell(ACol, ARow).Graphic()->FCellCreated = true;
    return glyph;
}

void TQelStringGrid::RemoveBitButton(int ACol, int ARow)
{
    RemoveDecoration(ACol, ARow, ctBitButton);
}

// ---------------------------------------------------------------------------
// Progress bars and indicators

void TQelStringGrid::AddProgress(int ACol, int ARow, TColor FGColor, TColor BKColor)
{
    // Progress fields: FCellBitmapColor and FCellIconColor the bar and background colours,
    // FCellErrFrom and FCellErrLen the minimum and maximum (0 and 100 here), FCellBoolean whether
    // text colours are set.
    TCellGraphic* g = NewDecoration(ACol, ARow, ctProgress, haLeft, vaTop);
    g->FCellBitmapColor = FGColor;
    g->FCellIconColor = BKColor;
    g->FCellErrFrom = 0;
    g->FCellErrLen = 100;
    g->FCellBoolean = false;
    // NewDecoration has created the properties, so Props is not null; with automatic number
    // alignment the value is right-justified.
    if (FAutoNumAlign) {
        const TCheckCell cell = FindCheckCell(ACol, ARow);
        cell.Props->FAlignment = taRightJustify;
    }
}

// Relies on AddProgress having just made the graphic, so DecorationOf finds it; the text colours
// go into FCellIndex and FCellAngle.
void TQelStringGrid::AddProgressEx(int ACol, int ARow, TColor FGColor, TColor FGTextColor,
                                   TColor BKColor, TColor BKTextColor)
{
    AddProgress(ACol, ARow, FGColor, BKColor);
    TCellGraphic* g = DecorationOf(ACol, ARow, ctProgress);
    g->FCellBoolean = true;
    g->FCellIndex = int32_t(FGTextColor);
    g->FCellAngle = int32_t(BKTextColor);
}

// Builds on AddProgressEx, then replaces the 0..100 range and adds the format text in FCellText.
void TQelStringGrid::AddProgressFormatted(int ACol, int ARow, TColor FGColor, TColor FGTextColor,
                                          TColor BKColor, TColor BKTextColor, const QString& Fmt,
                                          int Min, int Max)
{
    AddProgressEx(ACol, ARow, FGColor, FGTextColor, BKColor, BKTextColor);
    TCellGraphic* g = DecorationOf(ACol, ARow, ctProgress);
    g->FCellText = Fmt;
    g->FCellErrFrom = Min;
    g->FCellErrLen = Max;
}

bool TQelStringGrid::HasProgress(int ACol, int ARow)
{
    return DecorationOf(ACol, ARow, ctProgress);
}

void TQelStringGrid::RemoveProgress(int ACol, int ARow)
{
    RemoveDecoration(ACol, ARow, ctProgress);
}

// The range goes into FCellErrFrom and FCellErrLen, as for the plain progress bar.
void TQelStringGrid::AddQelProgress(int ACol, int ARow, int Min, int Max)
{
    TCellGraphic* g = NewDecoration(ACol, ARow, ctXPProgress, haLeft, vaTop);
    g->FCellErrFrom = Min;
    g->FCellErrLen = Max;
    g->FCellBoolean = false;
}

void TQelStringGrid::RemoveQelProgress(int ACol, int ARow)
{
    RemoveDecoration(ACol, ARow, ctXPProgress);
}

// The value is kept in FCellAngle, and the pie is placed before the text.
void TQelStringGrid::AddProgressPie(int ACol, int ARow, TColor Color, int Value)
{
    TCellGraphic* g = NewDecoration(ACol, ARow, ctProgressPie, haBeforeText, vaTop);
    g->FCellBitmapColor = Color;
    g->FCellAngle = Value;
}

// A cell without a pie is left untouched.
void TQelStringGrid::SetProgressPie(int ACol, int ARow, int Value)
{
    if (TCellGraphic* g = DecorationOf(ACol, ARow, ctProgressPie)) {
        g->FCellAngle = Value;
        RepaintDecoration(ACol, ARow);
    }
}

void TQelStringGrid::RemoveProgressPie(int ACol, int ARow)
{
    RemoveDecoration(ACol, ARow, ctProgressPie);
}

// FCellIndex the range, the two colours in FCellBitmapColor and FCellIconColor, FCellBoolean
// whether the value is shown.
void TQelStringGrid::AddRangeIndicator(int ACol, int ARow, int Range, TColor NegColor,
                                       TColor PosColor, bool ShowValue)
{
    TCellGraphic* g = NewDecoration(ACol, ARow, ctRangeIndicator, haLeft, vaTop);
    g->FCellIndex = Range;
    g->FCellBitmapColor = NegColor;
    g->FCellIconColor = PosColor;
    g->FCellBoolean = ShowValue;
}

void TQelStringGrid::RemoveRangeIndicator(int ACol, int ARow)
{
    RemoveDecoration(ACol, ARow, ctRangeIndicator);
}

// ---------------------------------------------------------------------------
// Comments, shapes, ratings

void TQelStringGrid::AddComment(int ACol, int ARow, const QString& Comment)
{
    AddColorComment(ACol, ARow, Comment, FControlLook.CommentColor());
}

// The text goes into FCellText and the colour into FCellIndex.
void TQelStringGrid::AddColorComment(int ACol, int ARow, const QString& Comment, TColor Color)
{
    TCellGraphic* g = NewDecoration(ACol, ARow, ctComment, haLeft, vaTop);
    g->FCellText = Comment;
    g->FCellIndex = int32_t(Color);
}

// Comment is written only when the cell has one.
bool TQelStringGrid::IsComment(int ACol, int ARow, QString& Comment)
{
    const TCellGraphic* g = DecorationOf(ACol, ARow, ctComment);
    if (g)
        Comment = g->FCellText;
    return g;
}

void TQelStringGrid::RemoveComment(int ACol, int ARow) { RemoveDecoration(ACol, ARow, ctComment); }

void TQelStringGrid::RemoveAllComments() { RemoveDecorationsOf(ctComment); }

// Shape in FCellAngle, fill colour in FCellIndex (as SetShapeColor and GetShapeColor read it),
// line colour in FCellBitmapColor.
void TQelStringGrid::AddShape(int ACol, int ARow, TCellShape Shape, TColor FillColor,
                              TColor LineColor, TCellHAlign hal, TCellVAlign val)
{
    TCellGraphic* g = NewDecoration(ACol, ARow, ctShape, hal, val);
    g->FCellAngle = Shape;
    g->FCellIndex = int32_t(FillColor);
    g->FCellBitmapColor = LineColor;
}

void TQelStringGrid::SetShapeColor(int ACol, int ARow, TColor FillColor)
{
    if (TCellGraphic* g = DecorationOf(ACol, ARow, ctShape)) {
        g->FCellIndex = int32_t(FillColor);
        RepaintDecoration(ACol, ARow);
    }
}

// clNone when the cell has no shape.
TColor TQelStringGrid::GetShapeColor(int ACol, int ARow)
{
    const TCellGraphic* g = DecorationOf(ACol, ARow, ctShape);
    return g ? TColor(g->FCellIndex) : clNone;
}

bool TQelStringGrid::HasShape(int ACol, int ARow) { return DecorationOf(ACol, ARow, ctShape); }

void TQelStringGrid::RemoveShape(int ACol, int ARow) { RemoveDecoration(ACol, ARow, ctShape); }

// Scale in FCellAngle, fill and empty colours in FCellIndex and FCellBitmapColor, spread over the
// full width and centred.
void TQelStringGrid::AddRating(int ACol, int ARow, int Scale, TColor FillColor, TColor EmptyColor)
{
    TCellGraphic* g = NewDecoration(ACol, ARow, ctRating, haFull, vaCenter);
    g->FCellAngle = Scale;
    g->FCellIndex = int32_t(FillColor);
    g->FCellBitmapColor = EmptyColor;
}

bool TQelStringGrid::HasRating(int ACol, int ARow) { return DecorationOf(ACol, ARow, ctRating); }

void TQelStringGrid::RemoveRating(int ACol, int ARow) { RemoveDecoration(ACol, ARow, ctRating); }

// ---------------------------------------------------------------------------
// Scroll bars and expand marks (position, properties and state act on the base cell)

namespace {

// The base cell of a real cell: merged cells share the base cell's decoration.
TGridCoord realBase(TQelStringGrid& grid, int ACol, int ARow)
{
    // Out-of-range cells and hidden rows come back unchanged, so the lookup then happens at the
    // cell itself.
    if (ACol < 0 || ARow < 0 || ACol >= grid.TotalColCount() || ARow >= grid.TotalRowCount())
        return TGridCoord{ACol, ARow};
    const int displRow = grid.DisplRowIndex(ARow);
    if (displRow < 0 || displRow >= grid.RowCount() || grid.RealRowIndex(displRow) != ARow)
        return TGridCoord{ACol, ARow};
    // In a range whose base is displayed row 4, every row of the range maps to the real index of
    // row 4.
    const TGridCoord bc = grid.BaseCell(ACol, displRow);
    return TGridCoord{bc.X, grid.RealRowIndex(bc.Y)};
}

}  // namespace

// Scroll bar fields: FCellIndex the position, FCellAngle the page size, FCellErrFrom the range
// (100 here), FCellBoolean auto range. With auto range the range is measured from the text at
// once.
void TQelStringGrid::AddScrollBar(int ACol, int ARow, bool AutoRange)
{
    TCellGraphic* g = NewDecoration(ACol, ARow, ctScrollbar, haRight, vaFull);
    g->FCellIndex = 0;
    g->FCellAngle = 0;
    g->FCellErrFrom = 100;
    g->FCellBoolean = AutoRange;
    if (AutoRange)
        AutoRangeScrollBar(ACol, ARow);
}

void TQelStringGrid::SetScrollPosition(int ACol, int ARow, int Pos)
{
    const TGridCoord b = realBase(*this, ACol, ARow);
    if (TCellGraphic* g = DecorationOf(b.X, b.Y, ctScrollbar)) {
        // The position is clamped into 0..range: 150 with range 100 gives 100, -5 gives 0.
        g->FCellIndex = std::clamp(Pos, 0, std::max(0, g->FCellErrFrom));
        RepaintDecoration(b.X, b.Y);
    }
}

// -1 when the base cell holds no bar.
int TQelStringGrid::GetScrollPosition(int ACol, int ARow)
{
    const TGridCoord b = realBase(*this, ACol, ARow);
    const TCellGraphic* g = DecorationOf(b.X, b.Y, ctScrollbar);
    return g ? g->FCellIndex : -1;
}

void TQelStringGrid::SetScrollProp(int ACol, int ARow, TScrollProp Prop)
{
    const TGridCoord b = realBase(*this, ACol, ARow);
    if (TCellGraphic* g = DecorationOf(b.X, b.Y, ctScrollbar)) {
        // A negative range or page size becomes 0, and the position is clamped into the new range.
        g->FCellErrFrom = std::max(0, Prop.Range);
        g->FCellAngle = std::max(0, Prop.PageSize);
        g->FCellIndex = std::clamp(g->FCellIndex, 0, g->FCellErrFrom);
        RepaintDecoration(b.X, b.Y);
    }
}

TScrollProp TQelStringGrid::GetScrollProp(int ACol, int ARow)
{
    const TGridCoord b = realBase(*this, ACol, ARow);
    const TCellGraphic* g = DecorationOf(b.X, b.Y, ctScrollbar);
    // {-1, -1} marks a cell without a bar.
    return g ? TScrollProp{g->FCellErrFrom, g->FCellAngle} : TScrollProp{-1, -1};
}

// Looks at the cell itself, not at its merge base cell.
bool TQelStringGrid::HasScrollBar(int ACol, int ARow)
{
    return DecorationOf(ACol, ARow, ctScrollbar);
}

bool TQelStringGrid::HasAutoRangeScrollBar(int ACol, int ARow)
{
    const TCellGraphic* g = DecorationOf(ACol, ARow, ctScrollbar);
    return g && g->FCellBoolean;
}

void TQelStringGrid::RemoveScrollBar(int ACol, int ARow)
{
    RemoveDecoration(ACol, ARow, ctScrollbar);
}

// Does nothing for a hidden row or a cell without a bar; the position is kept but clamped into the
// new range.
void TQelStringGrid::AutoRangeScrollBar(int ACol, int ARow)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    TCellGraphic* g = cell.Graphic();
    if (!g || g->FCellType != ctScrollbar || cell.DisplRow < 0)
        return;
    // The text is measured in the cell's width less the bar, the way it is drawn; a merged
    // cell is as wide and as high as its whole range.
    const TPoint span = TMergeSpans(*this).OriginSpan(ACol, cell.DisplRow);
    const int displCol = DisplColIndex(ACol);
    int cellWidth = 0, height = 0;
    // Sums widths and heights over the range plus the grid lines between: columns of 80 and 60
    // with line width 1 give 141.
    for (int c = displCol; c <= displCol + span.X && c < ColCount(); ++c)
        cellWidth += ColWidths(c) + (c > displCol ? FGridLineWidth : 0);
    for (int r = cell.DisplRow; r <= cell.DisplRow + span.Y && r < RowCount(); ++r)
        height += RowHeights(r) + (r > cell.DisplRow ? FGridLineWidth : 0);
    // Kept at least 1 so the wrap division below never divides by zero.
    const int width = std::max(1, cellWidth - 16 - 4);
    TCanvas& canvas = Canvas();
    canvas.Font() = Font();
    const QString text = ReadRealCellText(ACol, ARow);
    const int lineHeight = std::max(1, canvas.TextHeight(QStringLiteral("Xg")));
    int lines = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines += std::max(1, (canvas.TextWidth(line) + width - 1) / width);
    // Page size is the cell height and range is the text height past it: 4 lines of 15 in a
    // 40-high cell give 20, and 0 when the text fits.
    g->FCellAngle = height;
    g->FCellErrFrom = std::max(0, lines * lineHeight - height);
    g->FCellIndex = std::clamp(g->FCellIndex, 0, g->FCellErrFrom);
}

// The collapsed height is read first: the row's height for a shown row, the default for a hidden
// one. Fields: FCellAngle expanded height, FCellIndex collapsed height, FCellVar the expanded
// state, starting collapsed.
void TQelStringGrid::AddExpand(int ACol, int ARow, int ExpandedHeight)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    const int height = cell.DisplRow >= 0 ? RowHeights(cell.DisplRow) : DefaultRowHeight();
    TCellGraphic* g = NewDecoration(ACol, ARow, ctExpand, haRight, vaTop);
    g->FCellAngle = ExpandedHeight;
    g->FCellIndex = height;
    g->FCellVar = false;
}

// Returns the new state; false also when the base cell has no mark.
bool TQelStringGrid::ToggleExpand(int ACol, int ARow)
{
    const TGridCoord b = realBase(*this, ACol, ARow);
    TCellGraphic* g = DecorationOf(b.X, b.Y, ctExpand);
    if (!g)
        return false;
    g->FCellVar = !g->FCellVar;
    RepaintDecoration(b.X, b.Y);
    return g->FCellVar;
}

bool TQelStringGrid::GetExpandState(int ACol, int ARow)
{
    const TGridCoord b = realBase(*this, ACol, ARow);
    const TCellGraphic* g = DecorationOf(b.X, b.Y, ctExpand);
    return g && g->FCellVar;
}

// Without a mark the default row height comes back whatever Expanded is.
int TQelStringGrid::GetExpandHeight(int ACol, int ARow, bool Expanded)
{
    const TGridCoord b = realBase(*this, ACol, ARow);
    const TCellGraphic* g = DecorationOf(b.X, b.Y, ctExpand);
    if (!g)
        return DefaultRowHeight();
    return Expanded ? g->FCellAngle : g->FCellIndex;
}

bool TQelStringGrid::HasExpand(int ACol, int ARow)
{
    const TGridCoord b = realBase(*this, ACol, ARow);
    return DecorationOf(b.X, b.Y, ctExpand);
}

void TQelStringGrid::RemoveExpand(int ACol, int ARow)
{
    const TGridCoord b = realBase(*this, ACol, ARow);
    RemoveDecoration(b.X, b.Y, ctExpand);
}

// ---------------------------------------------------------------------------
// Interfaced objects, balloons, error marks

void TQelStringGrid::AddInterfacedCell(int ACol, int ARow, TObject* AObject)
{
    // The caller's object sits in FCellBitmap.
    NewDecoration(ACol, ARow, ctInterface, haLeft, vaTop)->FCellBitmap = AObject;
}

TObject* TQelStringGrid::GetInterfacedCell(int ACol, int ARow)
{
    const TCellGraphic* g = DecorationOf(ACol, ARow, ctInterface);
    return g ? g->FCellBitmap : nullptr;
}

void TQelStringGrid::RemoveInterfacedCell(int ACol, int ARow)
{
    RemoveDecoration(ACol, ARow, ctInterface);
}

void TQelStringGrid::AddBalloon(int ACol, int ARow, const QString& Title, const QString& Text,
                                TBalloonIcon Icon)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    TCellGraphic* g = cell.Graphic();
    if (g && !g->IsShared() && CanCarryBalloon(g->FCellType)) {
        // The box or button keeps the texts and owns them; a check box also says so in its
        // angle, as files have always stored it (a radio button's angle is its group).
        delete g->FCellBitmap;
        g->FCellBitmap = new TCellStrings(QStringList{Title, Text});
        g->FCellIndex = Icon;
        if (g->FCellType != ctRadioButton)
            g->FCellAngle = 1;
        RepaintCheckCell(cell);
        return;
    }
    // A graphic that cannot carry a balloon is kept and the balloon dropped; an existing balloon
    // is replaced by a new one.
    if (g && g->FCellType != ctBalloon)
        return;
    g = NewDecoration(ACol, ARow, ctBalloon, haLeft, vaTop);
    // Title and text become the two strings, the icon goes into FCellIndex.
    g->FCellBitmap = new TCellStrings(QStringList{Title, Text});
    g->FCellIndex = Icon;
    g->FCellAngle = 0;
}

bool TQelStringGrid::IsBalloon(int ACol, int ARow, QString& Title, QString& Text,
                               TBalloonIcon& Icon)
{
    const TCellGraphic* g = FindCheckCell(ACol, ARow).Graphic();
    if (!g || !(g->FCellType == ctBalloon || CanCarryBalloon(g->FCellType)))
        return false;
    // A carrier kind without strings has no balloon.
    const auto* sl = dynamic_cast<const TCellStrings*>(g->FCellBitmap);
    if (!sl)
        return false;
    // value() gives an empty string for a missing entry, so a one-string list yields an empty
    // text; the icon is clamped into its enum range.
    Title = sl->Strings.value(0);
    Text = sl->Strings.value(1);
    Icon = TBalloonIcon(std::clamp(g->FCellIndex, 0, int(biError)));
    return true;
}

// A box or button carrying strings counts as well as a plain balloon.
bool TQelStringGrid::HasBalloon(int ACol, int ARow)
{
    QString title, text;
    TBalloonIcon icon = biNone;
    return IsBalloon(ACol, ARow, title, text, icon);
}

void TQelStringGrid::RemoveBalloon(int ACol, int ARow)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    TCellGraphic* g = cell.Graphic();
    // A box or button carrying texts loses only them and keeps its kind and state; otherwise only
    // a plain balloon is removed.
    if (g && !g->IsShared() && CanCarryBalloon(g->FCellType) && g->FCellBitmap) {
        delete g->FCellBitmap;
        g->FCellBitmap = nullptr;
        g->FCellIndex = 0;
        if (g->FCellType != ctRadioButton)
            g->FCellAngle = 0;
        RepaintCheckCell(cell);
        return;
    }
    RemoveDecoration(ACol, ARow, ctBalloon);
}

void TQelStringGrid::AddMarker(int ACol, int ARow, int ErrPos, int ErrLen)
{
    const TCheckCell cell = FindCheckCell(ACol, ARow);
    TCellGraphic* g = cell.Graphic();
    // A mark goes on any unshared graphic, which keeps its kind; without one, or with a shared
    // box, an empty-kind graphic is made to carry it.
    if (!g || g->IsShared())
        g = NewDecoration(ACol, ARow, ctEmpty, haLeft, vaTop);
    g->FCellErrFrom = ErrPos;
    g->FCellErrLen = ErrLen;
    RepaintDecoration(ACol, ARow);
}

void TQelStringGrid::GetMarker(int ACol, int ARow, int& ErrPos, int& ErrLen)
{
    const TCellGraphic* g = FindCheckCell(ACol, ARow).Graphic();
    // Both are 0 when the cell has no graphic.
    ErrPos = g ? g->FCellErrFrom : 0;
    ErrLen = g ? g->FCellErrLen : 0;
}

void TQelStringGrid::RemoveMarker(int ACol, int ARow)
{
    TCellGraphic* g = FindCheckCell(ACol, ARow).Graphic();
    if (!g || g->IsShared())
        return;
    // An empty-kind graphic carries nothing but the mark, so it is removed whole; other graphics
    // keep their kind with the mark zeroed.
    if (g->FCellType == ctEmpty) {
        RemoveDecoration(ACol, ARow, ctEmpty);
        return;
    }
    g->FCellErrFrom = 0;
    g->FCellErrLen = 0;
    RepaintDecoration(ACol, ARow);
}

// Displayed cells only, like the other bulk removals.
void TQelStringGrid::RemoveAllMarkers()
{
    if (!HasCellProps())
        return;
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c)
            RemoveMarker(RealColIndex(c), RealRowIndex(r));
}
