// Text files: byte-order marks, UTF-8 validity and the Windows-1252 fallback, line
// splitting, and every explicit encoding.
#include "FuzzTarget.h"
#include "TextFile.h"

ZELK_FUZZ_TARGET(textfile)
{
    if (size > 1 << 20)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TTextEncoding found = teUTF8;
    bool bom = false;
    const QString text = DecodeText(bytes, &found, &bom);
    (void)SplitTextLines(text);
    for (TTextEncoding e : {teUTF8, teUTF16LE, teUTF16BE, teWindows1252}) {
        const TTextLines lines = ReadTextLines(bytes, e);
        // What was read can be written in every encoding.
        (void)EncodeTextLines(lines.Lines, e, true);
    }
    (void)ReadTextLines(bytes);
    return 0;
}
