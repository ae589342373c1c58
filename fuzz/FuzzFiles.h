// Files for the fuzz targets whose readers take a file name: one private
// folder per process, and small zip packages built from the input (stored
// entries, so that the fuzzer's changes reach the XML unchanged).
#pragma once

#include "OfficeZip.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace fuzzfiles {

// A path in the process's folder: in memory (/dev/shm) where the system has it, since
// the writers sync every file they finish and a sync to a busy disk can take longer
// than the fuzzer allows one input.
inline QString Path(const QString& name)
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/zelk-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/zelk-fuzz-XXXXXX"));
    return dir.filePath(name);
}

inline QString Write(const QString& name, QByteArrayView bytes)
{
    const QString path = Path(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes.data(), bytes.size());
    return path;
}

// A package of stored entries; false when libzip refuses (then there is no file).
inline bool WritePackage(const QString& path,
                         const std::vector<std::pair<QString, QByteArray>>& parts)
{
    try {
        TZipWriter z(path);
        for (const auto& [name, data] : parts)
            z.Add(name, data, true);
        z.Commit();
        return true;
    } catch (const EOfficeError&) {
        return false;
    }
}

// Splits the input at its first NUL: the part before and the part after (empty when none).
inline std::pair<QByteArray, QByteArray> SplitAtNul(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    if (nul < 0)
        return {bytes.toByteArray(), QByteArray()};
    return {bytes.first(nul).toByteArray(), bytes.sliced(nul + 1).toByteArray()};
}

}  // namespace fuzzfiles
