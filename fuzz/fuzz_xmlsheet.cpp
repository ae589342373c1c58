// The XML sheet reader on any bytes: the first byte chooses the options (levels
// to rows, quoted empty cells), the rest is the document.
#include "FuzzTarget.h"
#include "XmlImport.h"

namespace {

class TCountingHandler : public TXmlCellHandler {
public:
    void Header(int, const QString& name, bool) override { Chars += name.size(); }
    void Cell(int col, int row, const QString& value) override
    {
        Chars += value.size() + col + row;
    }
    qint64 Chars = 0;
};

}  // namespace

ZELK_FUZZ_TARGET(xmlsheet)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    TXmlImportOptions options;
    options.LevelToRow = data[0] & 1;
    options.QuoteEmptyCells = data[0] & 2;
    TCountingHandler handler;
    try {
        TXmlRecordReader::Read(
            QByteArrayView(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)), options,
            handler);
    } catch (const TXmlImportError&) {
    }
    return 0;
}
