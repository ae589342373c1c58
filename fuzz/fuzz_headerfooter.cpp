// HTML header and footer files: the input, split at its first NUL, is the
// header file and the footer file of an HTML export of a small grid.
#include "FuzzFiles.h"
#include "FuzzTarget.h"
#include "HtmlExport.h"
#include "QelGrid.h"
#include "SysUtils.h"

ZELK_FUZZ_TARGET(headerfooter)
{
    if (size > 1 << 20)
        return 0;
    const auto [header, footer] =
        fuzzfiles::SplitAtNul(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    TQelStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetCells(1, 1, QStringLiteral("x<y"));
    grid.HTMLSettings().SetHeaderFile(fuzzfiles::Write(QStringLiteral("header.html"), header));
    grid.HTMLSettings().SetFooterFile(fuzzfiles::Write(QStringLiteral("footer.html"), footer));
    try {
        grid.SaveToHTML(fuzzfiles::Path(QStringLiteral("out.html")), false, size % 2 == 1);
    } catch (const Exception&) {
    }
    return 0;
}
