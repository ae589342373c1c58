// .ods workbooks. First byte odd: the rest is the package as it is. Even: the
// rest is content.xml, then after a NUL settings.xml, packed with a mimetype
// into a package of stored entries.
#include "FuzzTarget.h"
#include "FuzzWorkbook.h"

ZELK_FUZZ_TARGET(ods)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const QByteArrayView rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString path = fuzzfiles::Path(QStringLiteral("in.ods"));
    if (data[0] & 1) {
        fuzzfiles::Write(QStringLiteral("in.ods"), rest);
    } else {
        const auto [content, settings] = fuzzfiles::SplitAtNul(rest);
        std::vector<std::pair<QString, QByteArray>> parts{
            {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
            {QStringLiteral("content.xml"), content}};
        if (!settings.isEmpty())
            parts.emplace_back(QStringLiteral("settings.xml"), settings);
        if (!fuzzfiles::WritePackage(path, parts))
            return 0;
    }
    fuzzbook::LoadEverything(path);
    return 0;
}
