// Pasting from the clipboard: the first byte chooses plain text (even) or rich
// text (odd) and where the block goes; the rest is the clipboard's content.
// What was pasted is shown (rich text is rendered) and saved.
#include "FuzzTarget.h"
#include "edit/GridClipboard.h"
#include "QelGrid.h"
#include "cells/QelRichText.h"
#include "SysUtils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

ZELK_FUZZ_TARGET(clipboard)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const bool rich = data[0] & 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    auto* mime = new QMimeData;
    if (rich)
        mime->setData(QString::fromLatin1(gridclipboard::kRtfMime), bytes);
    else
        mime->setText(QString::fromUtf8(bytes));
    QGuiApplication::clipboard()->setMimeData(mime);
    TQelStringGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(4);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.Navigation().SetAllowRTFClipboard(true);
    grid.Navigation().SetAllowClipboardAlways(true);
    try {
        int rows = 0, cols = 0;
        grid.PasteAt(1 + (data[0] >> 1) % 3, 1 + (data[0] >> 3) % 3, rows, cols);
        if (qint64(grid.ColCount()) * grid.RowCount() <= 100'000)
            for (int r = 0; r < grid.RowCount(); ++r)
                for (int c = 0; c < grid.ColCount(); ++c) {
                    (void)grid.GetDisplText(c, r);
                    (void)grid.SaveCellText(c, r);
                }
        if (rich)
            (void)RichTextToPlainText(QString::fromUtf8(bytes));
    } catch (const Exception&) {
    }
    return 0;
}
