// Comma-separated text: the tokenizer alone (every delimiter, both modes) and the
// grid's load from a stream (decoding, delimiter detection, growth).
#include "files/CsvTokenizer.h"
#include "FuzzTarget.h"
#include "QelGrid.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <QBuffer>

namespace {

class TCountingHandler final : public TCsvHandler {
public:
    void Field(QStringView text) override { FChars += text.size(); }
    bool EndRow() override { return ++FRows < 100000; }
    qsizetype FChars = 0;
    int FRows = 0;
};

}  // namespace

ZELK_FUZZ_TARGET(csv)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = DecodeText(bytes);
    for (QChar delimiter : {QChar(u','), QChar(u';'), QChar(u'\t'), QChar()}) {
        for (bool java : {false, true}) {
            TCsvReadOptions options;
            options.Delimiter = delimiter;
            options.JavaCSV = java;
            TCountingHandler handler;
            TCsvTokenizer(options).Tokenize(text, handler);
        }
    }
    TQelStringGrid grid;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        grid.LoadFromCSVStream(buffer, 2000);
    } catch (const Exception&) {
        // an empty input is reported, not a finding
    }
    return 0;
}
