// Zip packages of office files (.xlsx, .ods, .odt, .docx) over libzip.
//
// TZipReader opens an existing package and hands out whole entries; every
// entry's size is checked against a limit before anything is allocated, so
// a damaged or hostile archive raises an error instead of exhausting memory.
// TZipWriter builds a new package in a temporary file next to the target and
// replaces the target only when the whole package was written.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

struct zip;

// A failure of an office file (package, XML or content); Message() says what
// went wrong, without the file name.
class EOfficeError : public std::runtime_error {
public:
    explicit EOfficeError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message)
    {
    }
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

class TZipReader {
public:
    // Largest entry read into memory (uncompressed).
    static constexpr qint64 MaxEntrySize = qint64(1) << 30;

    // Raises EOfficeError when the file is missing or no zip archive.
    explicit TZipReader(const QString& fileName);
    ~TZipReader();
    TZipReader(const TZipReader&) = delete;
    TZipReader& operator=(const TZipReader&) = delete;

    bool Contains(const QString& name) const;
    // The whole entry; EOfficeError when it is missing, too big or damaged.
    QByteArray Read(const QString& name) const;
    // Names of all entries, in archive order.
    QStringList Entries() const;

private:
    friend class TZipPartStream;  // streams parts (PackageStream.h)
    zip* FZip = nullptr;
};

class TZipWriter {
public:
    // Nothing is created until Commit.
    explicit TZipWriter(const QString& fileName);
    ~TZipWriter();
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    // Adds an entry; Stored keeps it uncompressed (an ODF "mimetype" must be).
    void Add(const QString& name, QByteArray data, bool stored = false);
    // Writes the package and puts it in place of the target; EOfficeError on failure
    // (the target is then left as it was).
    void Commit();

private:
    QString FFileName;
    std::vector<std::pair<QString, std::pair<QByteArray, bool>>> FEntries;
};

// Replaces (or adds) one entry of an existing package; the other entries are
// copied as they are. The new package is written beside the old one and
// replaces it (TSafeFile, SafeFile.h). EOfficeError on failure, the file then unchanged.
void ReplaceZipEntry(const QString& fileName, const QString& name, const QByteArray& data);
