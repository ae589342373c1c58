// Binary .xls workbooks: the input is the file (the cell reader and the reader
// of formula results both see it).
#include "FuzzTarget.h"
#include "FuzzWorkbook.h"

ZELK_FUZZ_TARGET(xls)
{
    if (size > 1 << 20)
        return 0;
    const QString path =
        fuzzfiles::Write(QStringLiteral("in.xls"),
                         QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    fuzzbook::LoadEverything(path);
    return 0;
}
