// Cell decorations: what each kind stores, the edge cases of the operations, every kind's
// way through a binary cell block, the text cell file, sorting and a cell copy, balloons
// hung on check boxes and radio buttons, and check propagation between tree nodes and
// their rows.
#include "GridTestSupport.h"

#include "files/CellBlock.h"
#include "look/DecorationPaint.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Fixture for the single-grid tests: a 4-column, 8-row grid whose image list holds two images, an
// 8x8 and a 10x10, so image indices 0 and 1 are valid. G gives the graphic of a cell, or null when
// the cell has no properties at all.
class DecorationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.SetColCount(4);
        g.SetRowCount(8);
        images.Add(QImage(8, 8, QImage::Format_ARGB32));
        images.Add(QImage(10, 10, QImage::Format_ARGB32));
        // The list is attached after both images are added. The image kinds are refused while no
        // list is attached, as the end of EdgeCasesOfTheOperations shows.
        g.SetGridImages(&images);
    }
    TCellGraphic* G(int c, int r)
    {
        auto* p = g.FindCellProperties(c, r);
        return p ? p->Graphic() : nullptr;
    }
    // images is declared before g, and members are destroyed in reverse order, so the grid goes
    // first while the list it points to still exists.
    TGridImageList images;
    TTestGrid g;
};

TEST_F(DecorationTest, EdgeCasesOfTheOperations)
{
    // Rotation is kept within 0 to 360.
    const std::vector<std::pair<int, int>> angles = {{-90, 270}, {450, 90},   {0, 0},
                                                     {360, 360}, {-720, 360}, {725, 5}};
    // Every pass writes the same cell, so each AddRotated replaces the previous angle and text.
    // The table pins the range as 0 to 360 inclusive: -90 becomes 270, 450 becomes 90, 725 becomes
    // 5, 360 stays 360, and -720 lands on 360 rather than 0.
    for (const auto& [in, out] : angles) {
        g.AddRotated(1, 1, in, u"turned"_s);
        int a = -1;
        EXPECT_TRUE(g.IsRotated(1, 1, a));
        EXPECT_EQ(a, out) << in;
    }
    EXPECT_EQ(g.Cells(1, 1), u"turned"_s);

    g.AddButton(1, 2, 60, 20, u"Go"_s, haLeft, vaTop);
    // The button's size is packed into one integer, with the height in the upper 16 bits and the
    // width in the lower: 20 * 65536 + 60 = 1310780.
    EXPECT_EQ(G(1, 2)->FCellIndex, 20 * 65536 + 60);
    EXPECT_EQ(g.GetButtonText(1, 2), u"Go"_s);
    // FCellBoolean is the pushed state, which ClicksAndHints sees set only while the mouse is
    // held. A new button starts released.
    EXPECT_FALSE(G(1, 2)->FCellBoolean);

    // A balloon hangs on a check box; on a progress bar nothing happens.
    g.AddCheckBox(2, 1, true, false);
    g.AddBalloon(2, 1, u"Title"_s, u"Text"_s, biWarning);
    EXPECT_TRUE(g.HasCheckBox(2, 1));
    EXPECT_TRUE(g.IsChecked(2, 1));
    QString title, text;
    TBalloonIcon icon = biNone;
    ASSERT_TRUE(g.IsBalloon(2, 1, title, text, icon));
    EXPECT_EQ(title, u"Title"_s);
    EXPECT_EQ(text, u"Text"_s);
    EXPECT_EQ(icon, biWarning);
    // Hanging the balloon leaves FCellAngle at 1 on the box's graphic. Describe prints this field,
    // so the file tests compare it too.
    EXPECT_EQ(G(2, 1)->FCellAngle, 1);
    g.AddProgress(2, 2, clRed, clWhite);
    g.AddBalloon(2, 2, u"T"_s, u"X"_s, biInfo);
    EXPECT_TRUE(g.HasProgress(2, 2));
    // On a progress bar no balloon is recorded, and the bar stays as it was.
    EXPECT_FALSE(g.HasBalloon(2, 2));

    // A data image: an empty text becomes the index; a text already there is the index.
    g.AddDataImage(3, 1, 3, haLeft, vaTop);
    EXPECT_EQ(g.Cells(3, 1), u"3"_s);
    g.SetCells(3, 2, u"5"_s);
    // Index 3 is passed, yet the cell keeps "5": the text already there wins over the argument.
    g.AddDataImage(3, 2, 3, haLeft, vaTop);
    EXPECT_EQ(g.Cells(3, 2), u"5"_s);
    EXPECT_TRUE(g.HasDataImage(3, 2));

    // A cell with no shape answers clNone rather than failing.
    EXPECT_EQ(g.GetShapeColor(0, 0), clNone);
    g.AddShape(0, 0, csStar, clYellow, clBlack, haCenter, vaCenter);
    EXPECT_EQ(g.GetShapeColor(0, 0), clYellow);

    // Without the grid's image list the image kinds are not added.
    g.SetGridImages(nullptr);
    g.AddImageIdx(0, 3, 1, haLeft, vaTop);
    // No graphic is created at all, not even an empty one, so G finds nothing.
    EXPECT_EQ(G(0, 3), nullptr);
    // The result is null here, so a caller must check it before calling Add, as AddEveryKind does
    // with the list attached.
    EXPECT_EQ(g.AddMultiImage(0, 3, 0, haLeft, vaTop), nullptr);
}

// Each case fits the picture into the cell less the padding; a 52x52 cell with padding 2 leaves
// 50x50. noStretch keeps 100x50 even though it overflows. Stretch fills 50x50. Shrink only
// reduces, so 20x10 stays and 100x50 becomes 50x50. The aspect-ratio modes scale both sides by one
// factor, so 100x50 and 20x10 both give 50x25. A 52x22 cell leaves 50x20, so 10x40 is limited by
// its height to 5x20.
TEST_F(DecorationTest, PictureSizes)
{
    struct Case {
        QSize picture;
        int cw, rh, padding;
        TStretchMode mode;
        QSize want;
    };
    // The last case pins an empty picture as width 0 and the full room height, 50.
    const std::vector<Case> cases = {
        {{100, 50}, 52, 52, 2, StretchWithAspectRatio, {50, 25}},
        {{100, 50}, 52, 52, 2, noStretch, {100, 50}},
        {{100, 50}, 52, 52, 2, Stretch, {50, 50}},
        {{100, 50}, 52, 52, 2, Shrink, {50, 50}},
        {{20, 10}, 52, 52, 2, Shrink, {20, 10}},
        {{20, 10}, 52, 52, 2, ShrinkWithAspectRatio, {20, 10}},
        {{100, 50}, 52, 52, 2, ShrinkWithAspectRatio, {50, 25}},
        {{20, 10}, 52, 52, 2, StretchWithAspectRatio, {50, 25}},
        {{10, 40}, 52, 22, 2, StretchWithAspectRatio, {5, 20}},
        {{0, 0}, 52, 52, 2, StretchWithAspectRatio, {0, 50}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PictureSizeInCell(k.picture, k.cw, k.rh, k.mode, k.padding), k.want)
            << k.picture.width() << "x" << k.picture.height() << " mode " << int(k.mode);
    // CreatePicture returns the picture object for the caller to fill. GetPictureSize then uses
    // the mode and padding stored with the graphic, giving the same 50x25 as the free function
    // does for these numbers.
    TCellPicture* p = g.CreatePicture(1, 1, false, StretchWithAspectRatio, 2, haLeft, vaTop);
    p->Image = QImage(100, 50, QImage::Format_RGB32);
    EXPECT_EQ(TQelStringGrid::GetPictureSize(*G(1, 1), 52, 52), QSize(50, 25));
}

// The fields each kind stores, as the operations leave them.
TEST_F(DecorationTest, FieldsOfEachKind)
{
    // The arguments land in fields that other kinds use differently. The first colour goes to
    // FCellBitmapColor and the third to FCellIconColor. The second and fourth go to the integer
    // fields FCellIndex and FCellAngle. The format text goes to FCellText, and 5 and 50 go to
    // FCellErrFrom and FCellErrLen. Colours held in integer fields are read back through TColor.
    g.AddProgressFormatted(1, 1, clRed, clWhite, clSilver, clBlack, u"%d items"_s, 5, 50);
    const TCellGraphic* p = G(1, 1);
    EXPECT_EQ(p->FCellType, ctProgress);
    EXPECT_EQ(p->FCellBitmapColor, clRed);
    EXPECT_EQ(p->FCellIconColor, clSilver);
    EXPECT_EQ(p->FCellErrFrom, 5);
    EXPECT_EQ(p->FCellErrLen, 50);
    EXPECT_TRUE(p->FCellBoolean);
    EXPECT_EQ(TColor(p->FCellIndex), clWhite);
    EXPECT_EQ(TColor(p->FCellAngle), clBlack);
    EXPECT_EQ(p->FCellText, u"%d items"_s);
    EXPECT_EQ(p->FCellHAlign, haLeft);
    EXPECT_EQ(p->FCellVAlign, vaTop);
    // The spreadsheet's calculation state is not touched by a decoration.
    EXPECT_EQ(p->Calc().FCellErrFrom, 0);

    // A new scroll bar starts at position 0, with range 100 and page size 0.
    g.AddScrollBar(1, 2, false);
    EXPECT_EQ(g.GetScrollPosition(1, 2), 0);
    EXPECT_EQ(g.GetScrollProp(1, 2).Range, 100);
    EXPECT_EQ(g.GetScrollProp(1, 2).PageSize, 0);
    g.SetScrollPosition(1, 2, 500);
    EXPECT_EQ(g.GetScrollPosition(1, 2), 100) << "kept within the range";
    // A cell without a scroll bar answers -1 instead of a position.
    EXPECT_EQ(g.GetScrollPosition(2, 2), -1);

    g.SetRowHeights(3, 21);
    // Row 3 is set to 21 first, so the collapsed height can be told apart from the 80 given to the
    // expand mark.
    g.AddExpand(1, 3, 80);
    EXPECT_FALSE(g.GetExpandState(1, 3));
    EXPECT_EQ(g.GetExpandHeight(1, 3, true), 80);
    // true asks for the expanded height, 80; false gives the row's current height, 21.
    EXPECT_EQ(g.GetExpandHeight(1, 3, false), 21);
    EXPECT_TRUE(g.ToggleExpand(1, 3));
    // The expanded state is kept in FCellVar.
    EXPECT_TRUE(G(1, 3)->FCellVar);
    // A cell without an expand mark answers the grid's default row height, not the 21 set on its
    // row.
    EXPECT_EQ(g.GetExpandHeight(2, 3, true), g.DefaultRowHeight());

    // CreateRadio returns an empty options list. The caller fills Strings, and the indices set
    // below are positions in it.
    TCellStrings* options = g.CreateRadio(2, 1, 1, 0);
    options->Strings = {u"a"_s, u"b"_s};
    EXPECT_TRUE(g.IsRadio(2, 1));
    EXPECT_TRUE(g.SetRadioIdx(2, 1, 1));
    int idx = -1;
    EXPECT_TRUE(g.GetRadioIdx(2, 1, idx));
    EXPECT_EQ(idx, 1);
    g.SetCells(2, 1, u"b"_s);
    // Index -1 deselects and empties the cell's text, which had been set to the chosen option.
    EXPECT_TRUE(g.SetRadioIdx(2, 1, -1));
    EXPECT_EQ(g.Cells(2, 1), QString());
    // The answer is false on a cell that holds no radio.
    EXPECT_FALSE(g.SetRadioIdx(2, 2, 0));

    g.AddComment(3, 1, u"note"_s);
    QString comment;
    EXPECT_TRUE(g.IsComment(3, 1, comment));
    EXPECT_EQ(comment, u"note"_s);
    // Without a colour argument, the comment takes the look's comment colour, stored in
    // FCellIndex.
    EXPECT_EQ(TColor(G(3, 1)->FCellIndex), g.ControlLook().CommentColor());

    // Error marks reuse a graphic or make an empty one, and go without removing others.
    g.AddMarker(3, 1, 1, 2);
    int pos = 0, len = 0;
    g.GetMarker(3, 1, pos, len);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(len, 2);
    // Only the mark goes; the comment graphic it was added to remains.
    g.RemoveMarker(3, 1);
    EXPECT_TRUE(g.IsComment(3, 1, comment));
    g.AddMarker(3, 3, 4, 1);
    // On a cell without a graphic, the mark makes an empty-typed one to hold its position and
    // length.
    EXPECT_EQ(G(3, 3)->FCellType, ctEmpty);
    g.RemoveAllMarkers();
    // RemoveAllMarkers drops that empty graphic as well, leaving the cell with no properties.
    EXPECT_EQ(G(3, 3), nullptr);

    // Remove acts only on its own kind.
    g.RemoveRating(3, 1);
    EXPECT_TRUE(g.IsComment(3, 1, comment));
    g.RemoveAllComments();
    EXPECT_FALSE(g.IsComment(3, 1, comment));
}

// A radio button's group and a balloon hung on it live side by side: the group is kept and
// the balloon texts are owned by the button, whatever its group.
TEST_F(DecorationTest, BalloonOnARadioButtonKeepsItsGroup)
{
    // Each pass reuses cell (1,1). Removing the button at the end leaves the cell bare for the
    // next group.
    for (TRadioButtonGroup group : {rgNone, rgCol, rgRow}) {
        g.AddRadioButtonGroup(1, 1, group, true);
        g.AddBalloon(1, 1, u"t"_s, u"x"_s, biInfo);
        EXPECT_TRUE(g.HasRadioButtonGroup(1, 1, group)) << int(group);
        EXPECT_TRUE(g.HasBalloon(1, 1));
        g.RemoveBalloon(1, 1);
        EXPECT_FALSE(g.HasBalloon(1, 1));
        EXPECT_TRUE(g.HasRadioButtonGroup(1, 1, group));
        g.AddBalloon(1, 1, u"t"_s, u"x"_s, biInfo);
        g.RemoveRadioButton(1, 1);  // the texts go with it (a leak checker would object)
        EXPECT_FALSE(g.HasBalloon(1, 1));
    }
}

// One of each kind, filled in as a program would.
void AddEveryKind(TQelStringGrid& g, int row)
{
    // The image is filled so that Describe can compare its first pixel, not only its size, after a
    // round trip.
    QImage red(6, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Each kind takes its own column, 0 to 26, with varied alignments, so that a field lost or
    // swapped on the way shows in Describe.
    g.CreateBitmap(0, row, true, haRight, vaCenter)->Image = red;
    g.CreateIcon(1, row, haCenter, vaBottom)->Image = red;
    g.AddImageIdx(2, row, 1, haLeft, vaTop);
    g.AddDataImage(3, row, 0, haLeft, vaTop);
    TCellIntegers* multi = g.AddMultiImage(4, row, 0, haLeft, vaTop);
    multi->Add(1);
    multi->Add(0);
    g.CreatePicture(5, row, true, ShrinkWithAspectRatio, 3, haCenter, vaCenter)->Image = red;
    TCellFilePicture* f = g.CreateFilePicture(6, row, false, Stretch, 1, haLeft, vaTop);
    f->Filename = u"pictures/a.png"_s;
    f->Width = 30;
    f->Height = 20;
    g.AddRotated(7, row, -45, u"up"_s);
    g.CreateRadio(8, row, 1, 1)->Strings = {u"one"_s, u"two"_s};
    g.AddButton(9, row, 50, 18, u"Press"_s, haRight, vaCenter);
    g.CreateBitButton(10, row, 0, 0, u"Glyph"_s, haLeft, vaTop)->Image = red;
    g.AddProgressFormatted(11, row, clRed, clWhite, clSilver, clBlack, u"%d%%"_s, 10, 90);
    g.AddQelProgress(12, row, 0, 200);
    g.AddProgressPie(13, row, clBlue, 40);
    g.AddRangeIndicator(14, row, 10, clRed, clGreen, true);
    g.AddColorComment(15, row, u"see\r\nhere"_s, clBlue);
    g.AddShape(16, row, csDiamond, clYellow, clBlack, haCenter, vaCenter);
    g.AddRating(17, row, 5, clYellow, clSilver);
    g.AddScrollBar(18, row, false);
    g.SetScrollProp(18, row, TScrollProp{40, 8});
    g.SetScrollPosition(18, row, 12);
    g.AddExpand(19, row, 90);
    g.ToggleExpand(19, row);
    g.AddBalloon(20, row, u"Title"_s, u"Body"_s, biError);
    g.AddCheckBox(21, row, true, false);
    // Columns 21 and 23 hang balloons on a check box and on a radio button, the two hosts that
    // keep their own graphic under a balloon. Column 20 has a balloon alone.
    g.AddBalloon(21, row, u"On a box"_s, u"hint"_s, biInfo);
    g.AddCheckBox(22, row, cbGrayed);
    g.AddRadioButtonGroup(23, row, rgRow, true);
    g.AddBalloon(23, row, u"On a button"_s, u""_s, biNone);
    g.AddCheckBox(24, row, false, true);
    // The text is set before the virtual box is added, because a virtual box's state is its text.
    // CheckTrue makes the box read as checked after the round trip.
    g.SetCells(25, row, g.CheckTrue());
    g.AddVirtCheckBox(25, row);
    g.AddMarker(26, row, 2, 3);
}
// This must match the columns AddEveryKind fills. The fixtures give one column more, leaving
// column kKinds free for the sort key.
constexpr int kKinds = 27;

// Every field of two graphics and their objects, as a text that names what differs.
QString Describe(const TCellGraphic* g)
{
    // A missing graphic gets a fixed text, so a kind lost in transit shows as a mismatch instead
    // of a null dereference.
    if (!g)
        return u"none"_s;
    // Every scalar field goes into one string, so a single EXPECT_EQ per column prints exactly
    // which values differ.
    QString s = QStringLiteral("type %1 h %2 v %3 idx %4 tr %5 bool %6 cb %7 angle %8 text %9")
                    .arg(g->FCellType)
                    .arg(g->FCellHAlign)
                    .arg(g->FCellVAlign)
                    .arg(g->FCellIndex)
                    .arg(g->FCellTransparent)
                    .arg(g->FCellBoolean)
                    .arg(g->FCellCheckBoxState)
                    .arg(g->FCellAngle)
                    .arg(g->FCellText);
    s += QStringLiteral(" colours %1 %2 err %3 %4 var %5 shared %6")
             .arg(g->FCellBitmapColor)
             .arg(g->FCellIconColor)
             .arg(g->FCellErrFrom)
             .arg(g->FCellErrLen)
             .arg(g->FCellVar)
             .arg(g->IsShared());
    // Each dynamic_cast appends only when the attached object is of that type. The bitmap's first
    // pixel is printed in hex to catch lost content.
    if (const auto* b = dynamic_cast<const TCellBitmap*>(g->FCellBitmap))
        s += QStringLiteral(" bitmap %1x%2 %3")
                 .arg(b->Image.width())
                 .arg(b->Image.height())
                 .arg(b->Image.pixel(0, 0), 0, 16);
    if (const auto* i = dynamic_cast<const TCellIcon*>(g->FCellIcon))
        s += QStringLiteral(" icon %1x%2").arg(i->Image.width()).arg(i->Image.height());
    if (const auto* p = dynamic_cast<const TCellPicture*>(g->FCellBitmap))
        s += QStringLiteral(" picture %1x%2").arg(p->Image.width()).arg(p->Image.height());
    if (const auto* f = dynamic_cast<const TCellFilePicture*>(g->FCellBitmap))
        s += QStringLiteral(" file %1 %2x%3").arg(f->Filename).arg(f->Width).arg(f->Height);
    if (const auto* l = dynamic_cast<const TCellStrings*>(g->FCellBitmap))
        s += u" strings "_s + l->Strings.join(u'|');
    if (const auto* n = dynamic_cast<const TCellIntegers*>(g->FCellBitmap))
        for (int32_t v : n->Items)
            s += QStringLiteral(" %1").arg(v);
    return s;
}

// Fixture for the file tests: src and dst share one image list and get kKinds + 1 columns and 4
// rows. Only src row 2 holds every kind.
class DecorationFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        images.Add(QImage(8, 8, QImage::Format_ARGB32));
        images.Add(QImage(8, 8, QImage::Format_ARGB32));
        for (TTestGrid* grid : {&src, &dst}) {
            grid->SetColCount(kKinds + 1);
            grid->SetRowCount(4);
            grid->SetGridImages(&images);
        }
        AddEveryKind(src, 2);
    }
    // Compares each decorated column of two rows, by graphic description and by cell text. srcRow
    // and dstRow may differ when a block is placed elsewhere.
    void ExpectSameRow(int srcRow, int dstRow, const char* how)
    {
        for (int c = 0; c < kKinds; ++c) {
            const auto* sp = src.FindCellProperties(c, srcRow);
            const auto* dp = dst.FindCellProperties(c, dstRow);
            EXPECT_EQ(Describe(dp ? dp->Graphic() : nullptr),
                      Describe(sp ? sp->Graphic() : nullptr))
                << how << ": column " << c;
            // A box gains no text on the way (its state travels with its graphic).
            EXPECT_EQ(dst.Cells(c, dstRow), src.Cells(c, srcRow)) << how << ": column " << c;
        }
    }
    TGridImageList images;
    TTestGrid src, dst;
};

TEST_F(DecorationFilesTest, EveryKindRoundTripsThroughACellBlock)
{
    // The block is taken from row 2 starting at column 0. Loading it at (0, 1) puts the saved row
    // on dst row 1, which is why rows 2 and 1 are compared.
    const QByteArray bytes = src.SaveRectToBinBytes(GridRect(0, 2, kKinds, 2));
    dst.LoadAtPointFromBinBytes(TGridCoord{0, 1}, bytes);
    ExpectSameRow(2, 1, "block");
    EXPECT_TRUE(dst.HasDataCheckBox(25, 1));
    EXPECT_TRUE(dst.IsChecked(25, 1)) << "a virtual box's state is its text";
}

TEST_F(DecorationFilesTest, EveryKindRoundTripsThroughTheTextCellFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(u"every.cells"_s);
    // Both grids take the same setting, so the cells come back at the coordinates they were saved
    // from, and row 2 is compared with row 2.
    src.SetSaveFixedCells(true);
    dst.SetSaveFixedCells(true);
    src.SaveToFile(file, false);
    dst.LoadFromFile(file);
    ExpectSameRow(2, 2, "cell file");
    // The stream form (a cell copy between grids) carries them too.
    TTestGrid copy;
    copy.SetGridImages(&images);
    copy.AssignCells(&src);
    // Only the graphics are compared here, not the texts.
    for (int c = 0; c < kKinds; ++c) {
        const auto* sp = src.FindCellProperties(c, 2);
        const auto* cp = copy.FindCellProperties(c, 2);
        EXPECT_EQ(Describe(cp ? cp->Graphic() : nullptr), Describe(sp ? sp->Graphic() : nullptr))
            << "stream: column " << c;
    }
}

TEST_F(DecorationFilesTest, ADamagedGraphicLineIsRefusedBeforeAnythingChanges)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"bad.cells"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has a 3,3 header, a plain cell line and then a graphic line that the reader
    // refuses.
    f.write("3,3\r\n1,1,kept?\r\ncg 1,1,Zm9vYmFy\r\n");
    f.close();
    dst.SetCells(0, 0, u"before"_s);
    EXPECT_THROW(dst.LoadFromFile(file), ECellBlockError);
    EXPECT_EQ(dst.Cells(0, 0), u"before"_s);
    // dst keeps its 4 rows instead of taking the file's 3, so the file is checked before the grid
    // is resized or filled.
    EXPECT_EQ(dst.RowCount(), 4);
}

TEST_F(DecorationFilesTest, SortingCarriesDecorationsWithTheirRows)
{
    // Row 0 becomes fixed, and rows 1 to 3 are sorted by the free column kKinds, keyed b, a, c.
    // The decorated row 2 holds a, so it should move to row 1.
    src.SetFixedRows(1);
    src.SetCells(kKinds, 1, u"b"_s);
    src.SetCells(kKinds, 2, u"a"_s);
    src.SetCells(kKinds, 3, u"c"_s);
    // The descriptions are taken before sorting, since afterwards row 2 holds another row's cells.
    std::vector<QString> before;
    for (int c = 0; c < kKinds; ++c) {
        const auto* sp = src.FindCellProperties(c, 2);
        before.push_back(Describe(sp ? sp->Graphic() : nullptr));
    }
    src.SortSettings().Column = kKinds;
    src.QSort();
    ASSERT_EQ(src.Cells(kKinds, 1), u"a"_s);
    for (int c = 0; c < kKinds; ++c) {
        const auto* sp = src.FindCellProperties(c, 1);
        EXPECT_EQ(Describe(sp ? sp->Graphic() : nullptr), before[size_t(c)]) << "column " << c;
    }
}

// Clicks where the painter put the marks: a button raises its callback and shows pushed
// until the mouse is released, a star sets the rating, an option is chosen, the expand
// mark switches the row's height; a comment and a balloon show as hints.
TEST_F(DecorationTest, ClicksAndHints)
{
    // The wide column and the set row height give the marks room. The client size keeps the cells
    // inside the visible area that the mouse coordinates refer to.
    g.SetColWidths(1, 150);
    g.SetDefaultRowHeight(24);
    g.SetClientSize(600, 300);
    g.SetOptions(g.Options() + goEditing);
    // The inner rectangle is the cell less one grid line width on every side. LayoutDecoration is
    // given it to find where the marks were painted.
    const auto inner = [&](int c, int r) {
        const TRect cr = g.CellRect(c, r);
        const int lw = g.GridLineWidth();
        return QRect(cr.Left + lw, cr.Top + lw, cr.Width() - 2 * lw, cr.Height() - 2 * lw);
    };
    const auto click = [&](QPoint p) {
        g.MouseDown(mbLeft, TShiftState(), p.x(), p.y());
        g.MouseUp(mbLeft, TShiftState(), p.x(), p.y());
    };
    // Mark is the rectangle of a button or expand mark; Items holds one rectangle per star or
    // option.
    const auto layout = [&](int c, int r) { return LayoutDecoration(*G(c, r), inner(c, r)); };

    std::vector<TGridCoord> clicked;
    g.OnButtonClick = [&](TObject*, int c, int r) { clicked.push_back({c, r}); };
    g.AddButton(1, 1, 60, 18, u"Go"_s, haLeft, vaCenter);
    const QPoint button = layout(1, 1).Mark.center();
    // This point is two pixels inside the right edge of a 150-wide column, far past a 60-wide
    // left-aligned button, at the button's height.
    const QPoint beside(inner(1, 1).right() - 2, button.y());
    g.MouseDown(mbLeft, TShiftState(), button.x(), button.y());
    EXPECT_TRUE(G(1, 1)->FCellBoolean) << "pushed while held";
    EXPECT_TRUE(clicked.empty()) << "a push button clicks when it is released";
    g.MouseUp(mbLeft, TShiftState(), button.x(), button.y());
    EXPECT_FALSE(G(1, 1)->FCellBoolean);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].X, 1);
    EXPECT_EQ(clicked[0].Y, 1);
    click(beside);
    EXPECT_EQ(clicked.size(), 1u) << "beside the button";
    // Held, the button pops up while the pointer is away and sinks again when it is back;
    // released away from it, it does not click.
    g.MouseDown(mbLeft, TShiftState(), button.x(), button.y());
    g.MouseMove(TShiftState() + ssLeft, beside.x(), beside.y());
    EXPECT_FALSE(G(1, 1)->FCellBoolean);
    g.MouseMove(TShiftState() + ssLeft, button.x(), button.y());
    EXPECT_TRUE(G(1, 1)->FCellBoolean);
    g.MouseMove(TShiftState() + ssLeft, beside.x(), beside.y());
    g.MouseUp(mbLeft, TShiftState(), beside.x(), beside.y());
    EXPECT_FALSE(G(1, 1)->FCellBoolean);
    EXPECT_EQ(clicked.size(), 1u) << "released away from the button";
    // A double click is two clicks.
    g.MouseDown(mbLeft, TShiftState(), button.x(), button.y());
    g.MouseUp(mbLeft, TShiftState(), button.x(), button.y());
    // The earlier press and release clicked once, and the double click with its release counts as
    // a second click. That takes the count from 1 to 3.
    g.DblClick(mbLeft, TShiftState() + ssDouble, button.x(), button.y());
    g.MouseUp(mbLeft, TShiftState(), button.x(), button.y());
    EXPECT_EQ(clicked.size(), 3u);

    int rated = -1;
    g.OnRatingChange = [&](TObject*, int, int, int v) { rated = v; };
    g.AddRating(1, 2, 5, clYellow, clSilver);
    // Items[3] is the fourth star, so the rating and the cell text become 4, and the callback
    // receives 4.
    click(layout(1, 2).Items[3].center());
    EXPECT_EQ(g.Cells(1, 2), u"4"_s);
    EXPECT_EQ(rated, 4);

    g.CreateRadio(1, 3, 1, 0)->Strings = {u"a"_s, u"b"_s};
    // Items[1] is the second option, giving index 1 and the text b.
    click(layout(1, 3).Items[1].center());
    int idx = -1;
    g.GetRadioIdx(1, 3, idx);
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(g.Cells(1, 3), u"b"_s);

    g.AddExpand(1, 4, 70);
    // The row takes the 70 given to the mark. The second click brings it back to the 24 set as
    // default row height.
    click(layout(1, 4).Mark.center());
    EXPECT_EQ(g.RowHeights(4), 70);
    EXPECT_TRUE(g.GetExpandState(1, 4));
    click(layout(1, 4).Mark.center());
    EXPECT_EQ(g.RowHeights(4), 24);

    g.AddComment(2, 1, u"a note"_s);
    g.AddBalloon(2, 2, u"Title"_s, u"Body"_s, biInfo);
    QString hint;
    TPoint pos;
    const QPoint over = inner(2, 1).center();
    ASSERT_TRUE(g.HintRequest(over.x(), over.y(), hint, pos));
    EXPECT_EQ(hint, u"a note"_s);
    const QPoint overBalloon = inner(2, 2).center();
    ASSERT_TRUE(g.HintRequest(overBalloon.x(), overBalloon.y(), hint, pos));
    // A balloon's hint is its title, a line break, then its body.
    EXPECT_EQ(hint, u"Title\nBody"_s);
}

// Keys on the current cell: Space and Enter press a button; a digit sets a rating (one
// beyond the scale is ignored), '+' and '-' step it; the arrows still move the cursor; a
// read-only rating takes no digit.
TEST_F(DecorationTest, KeysPressButtonsAndSetRatings)
{
    g.SetOptions(g.Options() + goEditing);
    int clicks = 0;
    g.OnButtonClick = [&](TObject*, int c, int r) {
        EXPECT_EQ(c, 1);
        EXPECT_EQ(r, 1);
        ++clicks;
    };
    std::vector<int> rated;
    g.OnRatingChange = [&](TObject*, int, int, int v) { rated.push_back(v); };
    g.AddButton(1, 1, 60, 18, u"Go"_s, haLeft, vaCenter);
    g.AddRating(1, 2, 5, clYellow, clSilver);
    g.SetCells(1, 2, u"2"_s);
    // The key is sent only when one is given, then the character, so a zero key lets a character
    // arrive alone.
    const auto type = [&](TKey key, QChar ch) {
        TKey k = key;
        if (k)
            g.KeyDown(k, TShiftState());
        g.CharTyped(ch);
    };
    g.FocusCell(1, 1, true);
    // Space and Enter each raise one click, and neither opens the editor, although goEditing is
    // on.
    type(VK_SPACE, u' ');
    type(VK_RETURN, u'\r');
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(g.EditorVisible());
    type(0, u'x');
    EXPECT_EQ(clicks, 2) << "other characters press nothing";

    g.FocusCell(1, 2, true);
    struct Case {
        QChar ch;
        const char16_t* text;
    };
    // Trace from 2: '4' gives 4 and '+' gives 5. A second '+' stays at the 5-star top, and '9' is
    // beyond the scale and ignored. Then '-' gives 4, '0' gives 0, and '-' at 0 stays 0.
    for (const Case& c : {Case{u'4', u"4"}, Case{u'+', u"5"}, Case{u'+', u"5"}, Case{u'9', u"5"},
                          Case{u'-', u"4"}, Case{u'0', u"0"}, Case{u'-', u"0"}}) {
        type(0, c.ch);
        EXPECT_EQ(g.Cells(1, 2), QString::fromUtf16(c.text)) << "after " << c.ch.toLatin1();
        EXPECT_FALSE(g.EditorVisible()) << c.ch.toLatin1();
    }
    // The repeats at 5 and 0 and the ignored '9' raise no callback, leaving four reports.
    EXPECT_EQ(rated, (std::vector<int>{4, 5, 4, 0})) << "only changes are reported";
    TKey down = VK_DOWN;
    g.KeyDown(down, TShiftState());
    // The cursor was on row 2, so Down takes it to row 3.
    EXPECT_EQ(g.Row(), 3) << "the arrows move the cursor off a rating";

    g.GetCellProperties(1, 2)->FReadOnly = true;
    g.FocusCell(1, 2, true);
    // The rating is still 0 from the table above, and the typed '3' leaves it there.
    type(0, u'3');
    EXPECT_EQ(g.Cells(1, 2), u"0"_s) << "a read-only rating keeps its value";
}

// ---------------------------------------------------------------------------
// Check propagation between nodes and their rows

class PropagationTest : public ::testing::Test {
protected:
    // Row 1 a node over rows 2 to 5; row 3 a nested node over rows 4 and 5.
    void SetUp() override
    {
        // Node rows 1 and 3 get boxes made from a TCheckBoxState, and the other rows get plain
        // boxes. Row 6 lies outside both nodes, and row 0 is fixed.
        g.SetColCount(3);
        g.SetRowCount(8);
        g.SetFixedRows(1);
        g.SetOptions(g.Options() + goEditing);
        // With auto check groups on, a node's box drives its rows and the rows drive the node.
        // OffWithoutAutoCheckGroup turns this off.
        g.Grouping().SetAutoCheckGroup(true);
        g.AddNode(1, 5);
        g.AddNode(3, 3);
        for (int r = 1; r <= 6; ++r) {
            if (r == 1 || r == 3)
                g.AddCheckBox(1, r, cbUnchecked);
            else
                g.AddCheckBox(1, r, false, false);
        }
    }
    TCheckBoxState State(int r)
    {
        // s starts unchecked and is returned as GetCheckBoxState leaves it.
        TCheckBoxState s = cbUnchecked;
        g.GetCheckBoxState(1, r, s);
        return s;
    }
    TTestGrid g;
};

TEST_F(PropagationTest, NodeToRowsAndRowsToNodes)
{
    // Checking the outer node checks every row under it, nested nodes included.
    EXPECT_TRUE(g.ToggleCheckBox(1, 1));
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(State(r), cbChecked) << r;
    EXPECT_EQ(State(6), cbUnchecked) << "below the node";
    // Unchecking a nested row grays its node and the outer node.
    g.ToggleCheckBox(1, 4);
    EXPECT_EQ(State(4), cbUnchecked);
    EXPECT_EQ(State(3), cbGrayed);
    EXPECT_EQ(State(1), cbGrayed);
    // All rows unchecked again: the nodes follow.
    for (int r : {2, 5})
        g.ToggleCheckBox(1, r);
    EXPECT_EQ(State(3), cbUnchecked);
    EXPECT_EQ(State(1), cbUnchecked);
    // A contracted node still reaches its hidden rows.
    g.ContractNode(1);
    // Row 1 is set unchecked directly, so the toggle that follows checks it.
    g.SetCheckBoxState(1, 1, cbUnchecked);
    g.ExpandNode(1);
    // Node 3 is contracted before the toggle, so rows 4 and 5 are hidden when row 1 is checked,
    // and they still come out checked.
    g.ContractNode(3);
    g.ToggleCheckBox(1, 1);
    g.ExpandNode(3);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(State(r), cbChecked) << r;
}

TEST_F(PropagationTest, OffWithoutAutoCheckGroup)
{
    g.Grouping().SetAutoCheckGroup(false);
    // Toggling the node changes only its own box; row 2 stays unchecked.
    g.ToggleCheckBox(1, 1);
    EXPECT_EQ(State(1), cbChecked);
    EXPECT_EQ(State(2), cbUnchecked);
}

}  // namespace
