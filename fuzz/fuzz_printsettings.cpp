// The print-settings file: the input is the initialisation file; its [Print]
// section is read into a grid's print settings and the first page is laid out
// and drawn into a picture.
#include "FuzzFiles.h"
#include "FuzzTarget.h"
#include "GridPrint.h"
#include "PrintCanvas.h"
#include "QelGrid.h"
#include "SysUtils.h"

#include <QImage>
#include <QPainter>

ZELK_FUZZ_TARGET(printsettings)
{
    if (size > 1 << 16)
        return 0;
    const QString path =
        fuzzfiles::Write(QStringLiteral("print.ini"),
                         QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    TQelStringGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(6);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c)
            grid.SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    TQelGridPrint print(grid);
    try {
        print.LoadPrintSettings(path, QStringLiteral("Print"));
        QImage image(300, 420, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TQtPrintCanvas canvas(&painter, 36.0, 36.0, QPointF(0, 0), QRectF(0, 0, 300, 420));
        print.SetPreviewPage(1);
        print.PrintPreview(canvas, TRect{0, 0, 300, 420});
    } catch (const Exception&) {
    }
    return 0;
}
