// Binary .xls workbooks: the input is the file (the compound-document reader,
// then the BIFF record reader see it).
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
