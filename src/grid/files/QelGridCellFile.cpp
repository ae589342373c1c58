// TQelGridCore: the cell file, its stream form and the binary cell block.
// The bytes of the block are CellBlock's; this file maps cells to records and
// back, decides the save area and keeps the loads inside the grid.
#include "QelGrid.h"

#include "files/CellBlock.h"
#include "files/CellFileText.h"
#include "cells/CellObjects.h"
#include "cells/MergeSpans.h"
#include "QelGridUndo.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include "SafeFile.h"
#include <QThread>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

// ---------------------------------------------------------------------------
// Text rules

namespace {
// A cell's check box or decoration as the text of a graphic line (empty: not saved), and
// back (raises ECellBlockError for a damaged one); see "Graphic lines" below.
QString GraphicLineText(const TCellGraphic& g);
TCellBlockGraphic GraphicFromLineText(QStringView text);
TCellGraphic* NewGraphic(const TCellBlockGraphic& r);
// A loaded multi-image's list repaints its cell on a change, as an added one does.
template <class Repaint>
void WatchMultiImage(TCellGraphic* g, Repaint repaint)
{
    if (auto* list =
            g && g->FCellType == ctImages ? dynamic_cast<TCellIntegers*>(g->FCellBitmap) : nullptr)
        list->OnChange = repaint;
}
}  // namespace

namespace {

constexpr char16_t kEsc = 0x1B;

bool NeedsEscape(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\r' || u == u'\n' || u == u'\t' || u == 0 || u == 1 || u == 8 || u == kEsc;
}

}  // namespace

QString EncodeCellFileText(QStringView text)
{
    if (std::none_of(text.begin(), text.end(), NeedsEscape))
        return text.toString();
    QString out;
    out.reserve(text.size() + 8);
    bool marked = false;  // holds #8 or ESC
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\r': out += QChar(9); break;
        case u'\n':
            out += QChar(8);
            marked = true;
            break;
        case 0: out += QChar(1); break;
        case u'\t':
            out += QChar(kEsc);
            out += u'T';
            marked = true;
            break;
        case 1:
            out += QChar(kEsc);
            out += u'A';
            marked = true;
            break;
        case 8:
            out += QChar(kEsc);
            out += u'B';
            marked = true;
            break;
        case kEsc:
            out += QChar(kEsc);
            out += u'E';
            marked = true;
            break;
        default: out += c; break;
        }
    }
    if (!marked)
        out.prepend(QStringView(u"\x1b."));
    return out;
}

QString DecodeCellFileText(QStringView text)
{
    if (!text.contains(QChar(8)) && !text.contains(QChar(kEsc)))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == 9)
            out += u'\r';
        else if (u == 8)
            out += u'\n';
        else if (u == 1)
            out += QChar(0);
        else if (u == kEsc && i + 1 < text.size()) {
            const char16_t n = text[i + 1].unicode();
            const char16_t lit = n == u'T'   ? 9
                                 : n == u'A' ? 1
                                 : n == u'B' ? 8
                                 : n == u'E' ? kEsc
                                             : 0xFFFF;
            if (n == u'.') {
                ++i;
            } else if (lit != 0xFFFF) {
                out += QChar(lit);
                ++i;
            } else {
                out += QChar(u);
            }
        } else {
            out += QChar(u);
        }
    }
    return out;
}

int32_t ReadLeadingInt(QStringView text, qsizetype& pos)
{
    bool negative = false;
    qsizetype i = pos;
    if (i < text.size() && text[i] == u'-') {
        negative = true;
        ++i;
    }
    if (i >= text.size() || !text[i].isDigit() || text[i].unicode() > u'9')
        return 0;
    int64_t v = 0;
    for (; i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9'; ++i)
        v = std::min<int64_t>(v * 10 + (text[i].unicode() - u'0'), int64_t(INT_MAX) + 1);
    pos = i;
    if (negative)
        return static_cast<int32_t>(-v < INT_MIN ? INT_MIN : -v);
    return static_cast<int32_t>(std::min<int64_t>(v, INT_MAX));
}

// ---------------------------------------------------------------------------
// Shared steps

namespace {

// A percentage of work done that never divides by zero and stays within 0..100.
int ProgressPercent(int64_t done, int64_t total)
{
    if (total < 1)
        total = 1;
    const double p = std::round(static_cast<double>(done) * 100.0 / static_cast<double>(total));
    return static_cast<int>(std::clamp(p, 0.0, 100.0));
}

// Reports a progress value when it differs from the last one reported.
class TProgress {
public:
    explicit TProgress(TQelGridCore& g) : FGrid(g) {}
    void Report(int64_t done, int64_t total)
    {
        if (!FGrid.OnFileProgress)
            return;
        const int p = ProgressPercent(done, total);
        if (p != FLast) {
            FLast = p;
            FGrid.OnFileProgress(&FGrid, p);
        }
    }

private:
    TQelGridCore& FGrid;
    int FLast = -1;
};

class TBracket {
public:
    explicit TBracket(TCustomGrid& g) : FGrid(g) { FGrid.BeginUpdate(); }
    ~TBracket() { FGrid.EndUpdate(); }
    TBracket(const TBracket&) = delete;
    TBracket& operator=(const TBracket&) = delete;

private:
    TCustomGrid& FGrid;
};

[[noreturn]] void TooLarge(int64_t cols, int64_t rows)
{
    throw EReadError(
        QStringLiteral("Cell file asks for a grid of %1 columns and %2 rows; at most %3 "
                       "columns and %4 rows can be loaded")
            .arg(cols)
            .arg(rows)
            .arg(kCellBlockMaxCols)
            .arg(kCellBlockMaxRows));
}

}  // namespace

int64_t TQelGridCore::NewGridID()
{
    static std::atomic<uint32_t> counter{0};
    return (int64_t(QCoreApplication::applicationPid()) << 32) | int64_t(++counter);
}

// Builds the lines of the file form (streamForm false) or the stream form.
void TQelGridCore::CellFileLines(QStringList& lines, bool streamForm)
{
    const TGridRect a = SaveArea();
    const int h = (!streamForm && FSaveHiddenCells) ? NumHiddenColumns() : 0;
    const int cols = std::max(0, a.Right - a.Left + 1) + h;
    const int rows = std::max(0, a.Bottom - a.Top + 1);
    lines.append(QStringLiteral("%1,%2").arg(cols).arg(rows));
    const int w0 = streamForm ? 0 : a.Left;
    const int w1 = streamForm ? ColCount() - 1 : a.Right + h;
    for (int c = w0; c <= w1; ++c)
        lines.append(QStringLiteral("cw %1,%2").arg(c).arg(ColWidths(c)));

    TProgress progress(*this);
    ExportNotification(esExportStart, a.Top);
    for (int r = a.Top; r <= a.Bottom; ++r) {
        ExportNotification(esExportNextRow, r);
        for (int c = a.Left; c <= a.Right + h; ++c) {
            QString s = SaveCellText(c, r);
            const int lc = streamForm ? c - a.Left : c;
            const int lr = streamForm ? r - a.Top : r;
            // A check box or decoration follows its cell as a graphic line.
            const TCellGraphic* g =
                HasCellProps() ? dynamic_cast<TCellGraphic*>(CellGraphic(c, r)) : nullptr;
            const QString gl = g ? GraphicLineText(*g) : QString();
            // The graphic line carries a plain or tri-state box's state, so the check text
            // that stands in for an empty cell's box (SaveCellText) is not written: it
            // would come back as a text beside the box.
            if (!s.isEmpty() && !gl.isEmpty() &&
                (g->FCellType == ctCheckBox || g->FCellType == ctTriStateCheckBox) &&
                (FSaveVirtCells ? GetFloatText(c, r) : ReadRawCellText(c, r)).isEmpty())
                s.clear();
            if (!s.isEmpty())
                lines.append(QStringLiteral("%1,%2,").arg(lc).arg(lr) + EncodeCellFileText(s));
            if (!gl.isEmpty())
                lines.append(QStringLiteral("cg %1,%2,").arg(lc).arg(lr) + gl);
        }
        if (!streamForm)
            progress.Report(r, rows - 1);
    }
    ExportNotification(esExportDone, -1);
}

void TQelGridCore::SaveToFile(const QString& FileName, bool Unicode)
{
    QStringList lines;
    CellFileLines(lines, false);
    SaveTextFile(FileName, lines, Unicode ? teUTF16LE : teUTF8, Unicode);
}

// Reads cell and width lines after the header (already applied).  The stream
// form has positions relative to the save area and stops at the first line that
// is neither; it answers the number of lines used.
namespace {

struct TCellLine {
    bool Width = false;
    bool Graphic = false;  // "cg col,row,graphic"

    int32_t Col = 0, Row = 0;
    qsizetype TextStart = 0;
};

// A cell line "col,row,text" or a width line "cw col,width"; false for anything else.
bool ParseCellLine(QStringView line, TCellLine& out)
{
    if (line.startsWith(u"cg ")) {
        TCellLine inner;
        if (!ParseCellLine(line.mid(3), inner) || inner.Width || inner.Graphic)
            return false;
        out = inner;
        out.Graphic = true;
        out.TextStart += 3;
        return true;
    }
    if (line.startsWith(u"cw")) {
        qsizetype pos = 3;
        if (line.size() < 3)
            return false;
        out.Width = true;
        out.Col = ReadLeadingInt(line, pos);
        const qsizetype comma = line.indexOf(u',', 3);
        if (comma < 0)
            return false;
        qsizetype wpos = comma + 1;
        out.Row = ReadLeadingInt(line, wpos);  // the width
        return true;
    }
    out.Width = false;
    qsizetype pos = 0;
    if (line.isEmpty() || !(line[0].isDigit() || line[0] == u'-'))
        return false;
    out.Col = ReadLeadingInt(line, pos);
    if (pos >= line.size() || line[pos] != u',')
        return false;
    ++pos;
    if (pos >= line.size() || !(line[pos].isDigit() || line[pos] == u'-'))
        return false;
    out.Row = ReadLeadingInt(line, pos);
    if (pos >= line.size() || line[pos] != u',')
        return false;
    out.TextStart = pos + 1;
    return true;
}

}  // namespace

void TQelGridCore::LoadCellFileLines(const QStringList& lines, bool streamForm)
{
    const TGridRect a = SaveArea();
    const int c0 = streamForm ? a.Left : ((FSaveFixedCells || FSaveFixedCols) ? 0 : FixedCols());
    const int r0 = streamForm ? a.Top : ((FSaveFixedCells || FSaveFixedRows) ? 0 : FixedRows());

    // The header is checked before anything changes.
    int64_t newCols = -1, newRows = -1;
    if (!lines.isEmpty() && !lines[0].isEmpty()) {
        qsizetype pos = 0;
        const int32_t n1 = ReadLeadingInt(lines[0], pos);
        const qsizetype comma = lines[0].indexOf(u',');
        qsizetype pos2 = comma < 0 ? lines[0].size() : comma + 1;
        const int32_t n2 = ReadLeadingInt(lines[0], pos2);
        newCols = std::max<int64_t>(1, int64_t(n1) + c0);
        newRows = std::max<int64_t>(1, int64_t(n2) + r0);
        if (newCols > kCellBlockMaxCols || newRows > kCellBlockMaxRows ||
            newCols * newRows > kCellBlockMaxCells)
            TooLarge(int64_t(n1) + c0, int64_t(n2) + r0);
    }

    // Graphic lines are read and checked before anything changes too.
    std::vector<std::pair<TCellLine, TCellBlockGraphic>> graphics;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        TCellLine cl;
        if (!ParseCellLine(lines[i], cl)) {
            if (streamForm)
                break;
            continue;
        }
        if (cl.Graphic)
            graphics.emplace_back(cl, GraphicFromLineText(QStringView(lines[i]).mid(cl.TextStart)));
    }

    TBracket bracket(*this);
    if (newCols > 0) {
        SetColCount(static_cast<int>(newCols));
        SetRowCount(static_cast<int>(newRows));
    }
    TProgress progress(*this);
    const int lastRow = RowCount() - 1;
    const bool mayYield = !streamForm && QCoreApplication::instance() &&
                          QThread::currentThread() == QCoreApplication::instance()->thread();
    int yieldedAt = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        TCellLine cl;
        if (!ParseCellLine(line, cl)) {
            if (streamForm)
                break;
            continue;
        }
        if (cl.Width) {
            if (cl.Col >= 0 && cl.Col < ColCount())
                SetColWidths(cl.Col, std::clamp(cl.Row, 0, kCellBlockMaxSize));
            continue;
        }
        if (cl.Graphic)
            continue;
        const int64_t col = int64_t(cl.Col) + (streamForm ? c0 : 0);
        const int64_t row = int64_t(cl.Row) + (streamForm ? r0 : 0);
        if (col < 0 || row < 0 || col >= TotalColCount() || row >= RowCount())
            continue;
        QString text = DecodeCellFileText(QStringView(line).mid(cl.TextStart));
        if (!FMultilinecells) {
            const qsizetype cr = text.indexOf(u'\r');
            if (cr >= 0)
                text.truncate(cr);
        }
        LoadCellText(static_cast<int>(col), static_cast<int>(row), text);
        if (!streamForm) {
            progress.Report(row, lastRow);
            // A file load lets the window paint (a progress bar, say) at each
            // percent; user input waits, so nothing re-enters the load.
            const int percent = ProgressPercent(row, lastRow);
            if (percent != yieldedAt && mayYield) {
                yieldedAt = percent;
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        }
    }
    for (const auto& [cl, rec] : graphics) {
        const int64_t col = int64_t(cl.Col) + (streamForm ? c0 : 0);
        const int64_t row = int64_t(cl.Row) + (streamForm ? r0 : 0);
        if (col < 0 || row < 0 || col >= TotalColCount() || row >= RowCount())
            continue;
        const int c = static_cast<int>(col), r = static_cast<int>(row);
        RemoveCellGraphic(c, r);
        TCellProperties* props = GetCellProperties(c, r);
        props->FGraphicObject = NewGraphic(rec);
        WatchMultiImage(props->Graphic(), [this, c, r] {
            if (!FDestroying && r < RowCount() && !IsHiddenColumn(c))
                InvalidateCell(DisplColIndex(c), r);
        });
        if (rec.Shared != ctNone)
            WholeGrid().AttachSharedCheckBox(c, r, rec.Shared);
    }
    NotifyCellsChanged(GridRect(0, 0, ColCount(), RowCount()));
    AfterFileLoad();
}

void TQelGridCore::LoadFromFile(const QString& FileName)
{
    const TTextLines text = LoadTextFile(FileName);
    LoadCellFileLines(text.Lines, false);
}

void TQelGridCore::SaveToStream(QIODevice& Stream)
{
    QStringList lines;
    CellFileLines(lines, true);
    SaveTextStream(Stream, lines, teUTF16LE, false);
}

void TQelGridCore::LoadFromStream(QIODevice& Stream)
{
    const qint64 start = Stream.pos();
    const QByteArray bytes = Stream.readAll();
    const qsizetype units = bytes.size() / 2;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    // Lines end at CR; the code unit after the CR (the LF) is dropped.  The byte
    // offset of each line's start lets the stream be put back where reading stops.
    QStringList lines;
    std::vector<qsizetype> starts;
    qsizetype i = 0;
    while (i < units) {
        starts.push_back(i);
        QString line;
        qsizetype j = i;
        while (j < units && char16_t(p[2 * j] | (p[2 * j + 1] << 8)) != u'\r')
            ++j;
        line.resize(j - i);
        for (qsizetype k = i; k < j; ++k)
            line[k - i] = QChar(char16_t(p[2 * k] | (p[2 * k + 1] << 8)));
        lines.append(line);
        i = std::min(units, j + 2);
    }
    // Where reading stops: after the header, the first line that is neither a
    // width nor a cell line.
    qsizetype used = lines.size();
    for (qsizetype k = 1; k < lines.size(); ++k) {
        TCellLine cl;
        if (!ParseCellLine(lines[k], cl) || (!cl.Width && (cl.Col < 0 || cl.Row < 0))) {
            used = k;
            break;
        }
    }
    lines = lines.mid(0, used);
    if (!Stream.isSequential()) {
        const qint64 consumed = used < qsizetype(starts.size()) ? starts[used] * 2 : bytes.size();
        Stream.seek(start + consumed);
    }
    LoadCellFileLines(lines, true);
}

void TQelGridCore::AssignCells(TObject* Source)
{
    auto* src = dynamic_cast<TQelGridCore*>(Source);
    if (!src)
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    src->SaveToStream(buffer);
    buffer.seek(0);
    LoadFromStream(buffer);
}

// ---------------------------------------------------------------------------
// Binary cell blocks

namespace {

// The graphic of a cell as a block record; false when it is not saved (a picture
// the grid did not create, or whose object is not one of the grid's own).
// The decoration record of a graphic: colours, numbers, expand state, balloon texts, and
// for a shared (virtual or row) check box the kind the loading grid gives its own graphic.
void DecorationRecord(const TCellGraphic& g, TCellBlockGraphic& out)
{
    out.BitmapColor = g.FCellBitmapColor;
    out.IconColor = g.FCellIconColor;
    out.DecoErrFrom = g.FCellErrFrom;
    out.DecoErrLen = g.FCellErrLen;
    out.Var = g.FCellVar;
    out.Shared = g.IsShared() ? g.FCellType : ctNone;
    if (g.FCellType == ctBalloon || CanCarryBalloon(g.FCellType))
        if (const auto* sl = dynamic_cast<const TCellStrings*>(g.FCellBitmap))
            out.Balloon = sl->Strings.mid(0, 2);
    out.HasDecoration = out.BitmapColor != clNone || out.IconColor != clNone ||
                        out.DecoErrFrom != 0 || out.DecoErrLen != 0 || out.Var ||
                        out.Shared != ctNone || !out.Balloon.isEmpty();
}

bool GraphicRecord(const TCellGraphic& g, TCellBlockGraphic& out)
{
    DecorationRecord(g, out);
    if (g.IsShared()) {
        // Written as the box a reader without the decoration record can show: a virtual box
        // is a data box (its state is the text), a row box a plain unchecked one.
        out.CellType = g.FCellType == ctVirtCheckBox ? ctDataCheckBox : ctCheckBox;
        out.CellVAlign = g.FCellVAlign;
        out.CellHAlign = g.FCellHAlign;
        out.CellTransparent = g.FCellTransparent;
        return true;
    }
    out.CellType = g.FCellType;
    out.CellVAlign = g.FCellVAlign;
    out.CellHAlign = g.FCellHAlign;
    out.CellIndex = g.FCellIndex;
    out.CellTransparent = g.FCellTransparent;
    out.CellCreated = g.FCellCreated;
    out.CellBoolean = g.FCellBoolean;
    out.CellCheckBoxState = g.FCellCheckBoxState;
    out.CellAngle = g.FCellAngle;
    out.CellValue = g.FCellValue;
    out.CellErrFrom = g.Calc().FCellErrFrom;
    out.CellErrLen = g.Calc().FCellErrLen;
    out.CellText = g.FCellText;
    const auto image = [](const QImage& img, TCellBlockGraphic& o) {
        if (img.isNull())
            return false;
        o.Image = img;
        return true;
    };
    switch (g.FCellType) {
    case ctBitmap:
    case ctBitButton:
        if (!g.FCellCreated)
            return false;
        if (auto* b = dynamic_cast<TCellBitmap*>(g.FCellBitmap))
            return image(b->Image, out);
        return false;
    case ctIcon:
        if (!g.FCellCreated)
            return false;
        if (auto* i = dynamic_cast<TCellIcon*>(g.FCellIcon))
            return image(i->Image, out);
        return false;
    case ctPicture:
        if (!g.FCellCreated)
            return false;
        if (auto* p = dynamic_cast<TCellPicture*>(g.FCellBitmap))
            return image(p->Image, out);
        return false;
    case ctFilePicture:
        if (!g.FCellCreated)
            return false;
        if (auto* f = dynamic_cast<TCellFilePicture*>(g.FCellBitmap)) {
            out.FileName = f->Filename;
            out.FileWidth = std::clamp(f->Width, 0, kCellBlockMaxImageSide);
            out.FileHeight = std::clamp(f->Height, 0, kCellBlockMaxImageSide);
            return true;
        }
        return false;
    case ctRadio:
        if (!g.FCellCreated)
            return false;
        if (auto* s = dynamic_cast<TCellStrings*>(g.FCellBitmap)) {
            out.Strings = s->Strings;
            return true;
        }
        return false;
    case ctImages:
        if (!g.FCellCreated)
            return false;
        if (auto* n = dynamic_cast<TCellIntegers*>(g.FCellBitmap)) {
            for (int32_t v : n->Items)
                out.Strings.append(QString::number(v));
            return true;
        }
        return false;
    default: return true;
    }
}

void PropsRecord(const TCellProperties& p, TCellBlockProps& out)
{
    out.IsBaseCell = p.FIsBaseCell;
    out.CellSpanX = std::clamp(p.FCellSpanX, -1, kCellBlockMaxSize);
    out.CellSpanY = std::clamp(p.FCellSpanY, -1, kCellBlockMaxSize);
    out.OwnerCol = p.FOwnerCol;
    out.OwnerRow = p.FOwnerRow;
    out.Alignment = p.FAlignment;
    out.BorderColor = p.FBorderColor;
    out.BorderWidth = std::clamp(p.FBorderWidth, 0, 255);
    out.BrushColor = p.FBrushColor;
    out.BrushColorTo = p.FBrushColorTo;
    out.BrushStyle = p.FBrushStyle;
    out.CellObject = p.FObject;
    out.FontColor = p.FFontColor;
    out.FontName = p.FFontName;
    out.FontSize = std::clamp(p.FFontSize, -kCellBlockMaxSize, kCellBlockMaxSize);
    out.FontStyle = p.FFontStyle.Bits();
    out.Editor = p.FEditor;
    out.GradientDirection = p.FGradientDirection;
    out.ReadOnly = p.FReadOnly;
    out.VAlignment = p.FVAlignment;
    out.WordWrap = p.FWordWrap;
    out.NodeLevel = std::clamp(p.FNodeLevel, 0, kCellBlockMaxSize);
    out.WithGraphic = false;
    if (const TCellGraphic* g = p.Graphic())
        out.WithGraphic = GraphicRecord(*g, out.Graphic);
}

// A new cell graphic from its record, with its extra object (owned by it).
TCellGraphic* NewGraphic(const TCellBlockGraphic& r)
{
    auto* g = new TCellGraphic();
    g->FCellType = r.CellType;
    g->FCellVAlign = r.CellVAlign;
    g->FCellHAlign = r.CellHAlign;
    g->FCellIndex = r.CellIndex;
    g->FCellTransparent = r.CellTransparent;
    g->FCellCreated = r.CellCreated;
    g->FCellBoolean = r.CellBoolean;
    g->FCellCheckBoxState = r.CellCheckBoxState;
    // A check box with angle 1 would own a bitmap; a loaded one has none.
    g->FCellAngle = r.CellAngle;
    g->FCellValue = r.CellValue;
    g->Calc().FCellErrFrom = r.CellErrFrom;
    g->Calc().FCellErrLen = r.CellErrLen;
    g->FCellText = r.CellText;
    g->FCellBitmapColor = r.BitmapColor;
    g->FCellIconColor = r.IconColor;
    g->FCellErrFrom = r.DecoErrFrom;
    g->FCellErrLen = r.DecoErrLen;
    g->FCellVar = r.Var;
    if (!r.Balloon.isEmpty() && (r.CellType == ctBalloon || CanCarryBalloon(r.CellType))) {
        // The graphic owns its balloon texts (a box says so in its angle).
        g->FCellBitmap = new TCellStrings(r.Balloon);
        if (r.CellType != ctRadioButton && r.CellType != ctBalloon)
            g->FCellAngle = 1;
        return g;
    }
    if (!r.HasExtra) {
        // Kinds that own their object must not claim one they do not have.
        g->FCellCreated = false;
        return g;
    }
    g->FCellCreated = true;
    switch (r.CellType) {
    case ctBitmap:
    case ctBitButton: g->FCellBitmap = new TCellBitmap(r.Image); break;
    case ctIcon: g->FCellIcon = new TCellIcon(r.Image); break;
    case ctPicture: g->FCellBitmap = new TCellPicture(r.Image); break;
    case ctFilePicture: {
        auto* f = new TCellFilePicture();
        f->Filename = r.FileName;
        f->Width = r.FileWidth;
        f->Height = r.FileHeight;
        g->FCellBitmap = f;
        break;
    }
    case ctRadio: g->FCellBitmap = new TCellStrings(r.Strings); break;
    case ctImages: {
        auto* n = new TCellIntegers();
        for (const QString& s : r.Strings)
            n->Items.push_back(s.toInt());
        g->FCellBitmap = n;
        break;
    }
    default: break;
    }
    return g;
}

// Graphic lines: a cell's graphic in the text cell file is a one-cell binary block
// holding only that graphic (with its pictures and lists), in base64, so both forms carry
// the same fields and the block reader checks it like any outside input.
bool SavedGraphicKind(TCellType t)
{
    return t != ctNone && t != ctNode && t != ctSummary && t != ctValue;
}

QString GraphicLineText(const TCellGraphic& g)
{
    if (!SavedGraphicKind(g.FCellType))
        return QString();
    TCellBlockProps props;
    if (!GraphicRecord(g, props.Graphic))
        return QString();
    props.WithGraphic = true;
    QByteArray bytes;
    TCellBlockWriter w(bytes);
    TCellBlockGrid grid;
    grid.ColCount = 1;
    grid.RowCount = 1;
    w.Grid(grid);
    w.Cell(0, 0, u"", true);
    w.Props(props);
    w.Finish();
    return QString::fromLatin1(bytes.toBase64());
}

TCellBlockGraphic GraphicFromLineText(QStringView text)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw ECellBlockError(QStringLiteral("A cell graphic line is not base64"));
    const TCellBlock block = ReadCellBlock(*decoded);
    if (block.Cells.size() != 1 || block.Props.size() != 1 || !block.Props[0].WithGraphic)
        throw ECellBlockError(QStringLiteral("A cell graphic line holds no single graphic"));
    return block.Props[0].Graphic;
}

}  // namespace

QByteArray TQelGridCore::SaveRectToBinBytes(const TGridRect& Rect)
{
    const int left = std::max(0, Rect.Left);
    const int top = std::max(0, Rect.Top);
    const int right = std::min(Rect.Right, TotalColCount() - 1);
    const int bottom = std::min(Rect.Bottom, RowCount() - 1);
    if (left > right || top > bottom)
        throw EQelGridError(
            QStringLiteral("The cell block (%1, %2) - (%3, %4) holds no cell of the grid")
                .arg(Rect.Left)
                .arg(Rect.Top)
                .arg(Rect.Right)
                .arg(Rect.Bottom));
    const int cols = right - left + 1;
    const int rows = bottom - top + 1;
    TCellBlockGrid grid;
    grid.ColCount = cols;
    grid.RowCount = rows;
    // A whole grid: the block then carries every column and row from (0, 0), so that
    // a load sizes the target exactly as the source (also with fixed cells unsaved).
    grid.FullGrid =
        (FSaveFixedCells && left == 0 && top == 0 && cols == ColCount() && rows == RowCount()) ||
        (!FSaveFixedCells && left == FixedCols() && top == FixedRows() &&
         cols == ColCount() - FixedCols() && rows == RowCount() - FixedRows());
    if (grid.FullGrid) {
        grid.ColCount = ColCount();
        grid.RowCount = RowCount();
        for (int c = 0; c < ColCount(); ++c)
            grid.ColWidths.push_back(std::clamp(ColWidths(c), 0, kCellBlockMaxSize));
        for (int r = 0; r < RowCount(); ++r)
            grid.RowHeights.push_back(std::clamp(RowHeights(r), 0, kCellBlockMaxSize));
    } else {
        for (int c = left; c <= right; ++c)
            grid.ColWidths.push_back(std::clamp(ColWidths(c), 0, kCellBlockMaxSize));
        for (int r = top; r <= bottom; ++r)
            grid.RowHeights.push_back(std::clamp(RowHeights(r), 0, kCellBlockMaxSize));
    }
    grid.ID = FGridID;

    QByteArray out;
    // About two dozen bytes a cell with a short text: most regrowth copies are saved.
    out.reserve(
        static_cast<qsizetype>(std::min<int64_t>(int64_t(cols) * rows * 28, int64_t(1) << 30)));
    TCellBlockWriter w(out);
    w.Grid(grid);
    TProgress progress(*this);
    TCellBlockProps props;
    ExportNotification(esExportStart, top);
    for (int r = top; r <= bottom; ++r) {
        ExportNotification(esExportNextRow, r);
        // Asked per row: a notification may set a callback.  Cells whose read text is
        // their stored text are written from the store without a copy.
        const bool plain = PlainCellRead();
        for (int c = left; c <= right; ++c) {
            TObject* obj = nullptr;
            const QStringView stored = CellView(c, r, obj);
            // (Saving never creates properties: a cell without them saves none.)
            const TCellProperties* cellProps = obj ? FindCellProperties(c, r) : nullptr;
            const bool hasProp = cellProps != nullptr;
            if (plain && !hasProp &&
                !(stored.startsWith(QChar(WideTextPrefix[0])) && IsWideText(stored)))
                w.Cell(c, r, stored, false);
            else
                w.Cell(c, r, ReadCellText(c, r), hasProp);
            if (hasProp) {
                props = TCellBlockProps();
                PropsRecord(*cellProps, props);
                w.Props(props);
            }
        }
        progress.Report(r - top, bottom - top);
    }
    ExportNotification(esExportDone, -1);
    w.Finish();
    return out;
}

void TQelGridCore::SaveRectToBinStream(const TGridRect& Rect, QIODevice& Stream)
{
    const QByteArray bytes = SaveRectToBinBytes(Rect);
    if (Stream.write(bytes) != bytes.size())
        throw EWriteError();
}

void TQelGridCore::SaveToBinStream(QIODevice& Stream)
{
    const TGridRect a = SaveArea();
    SaveRectToBinStream(GridRect(a.Left, a.Top, a.Right, a.Bottom), Stream);
}

void TQelGridCore::SaveToBinFile(const QString& FileName)
{
    const TGridRect a = SaveArea();
    const QByteArray bytes = SaveRectToBinBytes(GridRect(a.Left, a.Top, a.Right, a.Bottom));
    TSafeFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError::ForFile(FileName, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EFCreateError::ForFile(FileName, file.errorString());
}

TGridRect TQelGridCore::LoadAtPointFromBinBytes(TGridCoord Point, QByteArrayView Bytes)
{
    // Everything is read and checked before the grid changes.
    return LoadAtPointFromBlock(Point, ReadCellBlock(Bytes));
}

TGridRect TQelGridCore::LoadAtPointFromBlock(TGridCoord Point, const TCellBlock& block,
                                             bool RecordUndo)
{
    if (Point.X < 0 || Point.Y < 0)
        throw EQelGridError(
            QStringLiteral("A cell block cannot be placed at (%1, %2)").arg(Point.X).arg(Point.Y));
    const TCellBlockGrid& bg = block.Grid;
    const int64_t lastCol = int64_t(Point.X) + block.Cols - 1;
    const int64_t lastRow = int64_t(Point.Y) + block.Rows - 1;

    TBracket bracket(*this);
    if (bg.FullGrid) {
        Clear();
        SetRowCount(bg.RowCount);
        SetColCount(bg.ColCount);
        for (size_t i = 0; i < bg.ColWidths.size(); ++i)
            if (bg.ColWidths[i] >= 0)
                SetColWidths(static_cast<int>(i), bg.ColWidths[i]);
        for (size_t i = 0; i < bg.RowHeights.size(); ++i)
            if (bg.RowHeights[i] >= 0)
                SetRowHeights(static_cast<int>(i), bg.RowHeights[i]);
    }
    // Grow only where the paste settings allow it; cells beyond stay unwritten.
    if (lastCol >= ColCount() && FNavigation.AllowClipboardColGrow())
        SetColCount(static_cast<int>(std::min<int64_t>(lastCol + 1, kCellBlockMaxCols)));
    if (lastRow >= RowCount() && FNavigation.AllowClipboardRowGrow())
        SetRowCount(static_cast<int>(std::min<int64_t>(lastRow + 1, kCellBlockMaxRows)));

    TProgress progress(*this);
    TGridRect written{INT_MAX, INT_MAX, -1, -1};
    int prevRow = -1;
    for (const TCellBlockCell& cell : block.Cells) {
        const int64_t tc = int64_t(Point.X) + cell.Col - block.OriginCol;
        const int64_t tr = int64_t(Point.Y) + cell.Row - block.OriginRow;
        if (tc >= ColCount() || tr >= RowCount())
            continue;
        const int c = static_cast<int>(tc);
        const int r = static_cast<int>(tr);
        if (RecordUndo && FUndoRedo)
            FUndoRedo->RegisterChange(c, r, ReadCellText(c, r), cell.Text);
        WriteCellText(c, r, cell.Text);
        written.Left = std::min(written.Left, c);
        written.Top = std::min(written.Top, r);
        written.Right = std::max(written.Right, c);
        written.Bottom = std::max(written.Bottom, r);
        if (r != prevRow) {
            prevRow = r;
            progress.Report(r, RowCount());
        }
        if (cell.Props < 0)
            continue;
        const TCellBlockProps& bp = block.Props[static_cast<size_t>(cell.Props)];
        TCellProperties* p = GetCellProperties(c, r);
        if (bp.IsBaseCell) {
            // A merged area never reaches past the store.
            TMergeSpans::MarkOrigin(
                *p,
                bp.CellSpanX > 0 ? std::min(bp.CellSpanX, TotalColCount() - 1 - c) : bp.CellSpanX,
                bp.CellSpanY > 0 ? std::min(bp.CellSpanY, RowCount() - 1 - r) : bp.CellSpanY);
            if (TMergeSpans::SpansCells(*p))
                ++FMergeCount;
        } else {
            TMergeSpans::MarkCovered(*p, bp.CellSpanX, bp.CellSpanY);
        }
        p->FOwnerCol = c;
        p->FOwnerRow = r;
        p->FAlignment = bp.Alignment;
        p->FBorderColor = bp.BorderColor;
        p->FBorderWidth = bp.BorderWidth;
        p->FBrushColor = bp.BrushColor;
        p->FBrushColorTo = bp.BrushColorTo;
        p->FBrushStyle = bp.BrushStyle;
        p->FObject = bp.CellObject;
        p->FFontColor = bp.FontColor;
        p->FFontName = bp.FontName;
        p->FFontSize = bp.FontSize;
        p->FFontStyle = TFontStyles::FromBits(bp.FontStyle);
        p->FEditor = bp.Editor;
        p->FGradientDirection = bp.GradientDirection;
        p->FReadOnly = bp.ReadOnly;
        p->FVAlignment = bp.VAlignment;
        p->FWordWrap = bp.WordWrap;
        p->FNodeLevel = bp.NodeLevel;
        if (bp.WithGraphic) {
            // The previous graphic goes (a shared one is only let go, never freed).
            RemoveCellGraphic(c, r);
            p->FGraphicObject = NewGraphic(bp.Graphic);
            WatchMultiImage(p->Graphic(), [this, c, r] {
                if (!FDestroying && r < RowCount() && !IsHiddenColumn(c))
                    InvalidateCell(DisplColIndex(c), r);
            });
            if (bp.Graphic.Shared != ctNone)
                WholeGrid().AttachSharedCheckBox(c, r, bp.Graphic.Shared);
        }
    }
    // A block cut out of a merged range, or loaded over part of one, leaves no half range.
    FMergeCount = std::max(0, FMergeCount - TMergeSpans::SplitBrokenRanges(*this, written));
    if (written.Right < 0)
        written = TGridRect{0, 0, -1, -1};
    else
        InvalidateGridRect(written);
    return written;
}

void TQelGridCore::LoadAtPointFromBinStream(TGridCoord Point, QIODevice& Stream)
{
    const QByteArray bytes = Stream.readAll();
    LoadAtPointFromBinBytes(Point, QByteArrayView(bytes));
}

void TQelGridCore::LoadFromBinStream(QIODevice& Stream)
{
    const QByteArray bytes = Stream.readAll();
    const TCellBlock block = ReadCellBlock(QByteArrayView(bytes));
    // A whole grid puts its cells at their grid positions (also when it begins
    // past the fixed cells); any other block goes to the top-left corner.
    LoadAtPointFromBlock(
        block.Grid.FullGrid ? TGridCoord{block.OriginCol, block.OriginRow} : TGridCoord{0, 0},
        block);
    FNumNodes = 0;
    for (int r = FixedRows(); r < RowCount(); ++r)
        if (const TCellProperties* props = FindCellProperties(0, r))
            if (const TCellGraphic* g = props->Graphic(); g && g->FCellType == ctNode)
                ++FNumNodes;
    if (FNumNodes > 0)
        InvalidateCol(0);
}

void TQelGridCore::LoadFromBinFile(const QString& FileName)
{
    if (QFileInfo(FileName).isDir())
        throw EFOpenError::ForFile(FileName, QStringLiteral("It is a folder."));
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError::ForFile(FileName, file.errorString());
    QBuffer buffer;
    buffer.setData(file.readAll());
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError::ForFile(FileName, file.errorString());
    buffer.open(QIODevice::ReadOnly);
    LoadFromBinStream(buffer);
}
