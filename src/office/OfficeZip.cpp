/*
 * Implements the libzip-backed package classes. TZipReader opens an archive read-only and returns
 * whole entries, checking each declared size against MaxEntrySize before allocating and checking
 * the bytes actually read against it afterwards. TZipWriter only collects entries in memory;
 * Commit writes them through libzip into a TSafeFile work file, which replaces the target on
 * commit. ReplaceZipEntry copies the existing file byte for byte into such a work file, lets
 * libzip replace one entry there, and commits. Failures raise EOfficeError, carrying libzip's
 * message where one exists.
 */
#include "OfficeZip.h"

#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString ZipErrorText(int code)
{
    zip_error_t error;
    // The message belongs to the zip_error_t, so it is copied into a QString before zip_error_fini
    // releases it.
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

}  // namespace

TZipReader::TZipReader(const QString& fileName)
{
    // Checked first, so a missing path or a directory gives a plain message instead of a libzip
    // code.
    if (!QFileInfo(fileName).isFile())
        throw EOfficeError(QStringLiteral("no such file"));
    int code = 0;
    FZip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
    if (!FZip) {
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
            throw EOfficeError(QStringLiteral("not a zip package"));
        throw EOfficeError(ZipErrorText(code));
    }
}

TZipReader::~TZipReader()
{
    // zip_discard closes the archive without writing, which is all a read-only handle needs.
    if (FZip)
        zip_discard(FZip);
}

bool TZipReader::Contains(const QString& name) const
{
    return zip_name_locate(FZip, name.toUtf8().constData(), 0) >= 0;
}

QByteArray TZipReader::Read(const QString& name) const
{
    const QByteArray key = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(FZip, key.constData(), 0, &st) != 0)
        throw EOfficeError(QStringLiteral("the package has no part %1").arg(name));
    // The size must be known and at most MaxEntrySize (2^30 bytes) before the buffer is allocated,
    // so a hostile declared size cannot force a huge allocation.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(MaxEntrySize))
        throw EOfficeError(QStringLiteral("the part %1 is too big").arg(name));
    zip_file_t* f = zip_fopen(FZip, key.constData(), 0);
    if (!f)
        throw EOfficeError(QStringLiteral("the part %1 cannot be read: %2")
                               .arg(name, QString::fromUtf8(zip_strerror(FZip))));
    QByteArray data;
    data.resize(qsizetype(st.size));
    zip_int64_t done = 0;
    while (done < zip_int64_t(st.size)) {
        const zip_int64_t n = zip_fread(f, data.data() + done, st.size - zip_uint64_t(done));
        // zip_fread may return fewer bytes than asked. The loop stops on 0 or an error, and the
        // shortfall is caught by the check below.
        if (n <= 0)
            break;
        done += n;
    }
    // A declared size that the data does not match is damage, as is a
    // checksum error that libzip reports at the end of the entry.
    char extra;
    // One more byte read after the declared size shows data longer than declared.
    const bool longer = done == zip_int64_t(st.size) && zip_fread(f, &extra, 1) > 0;
    const bool failed = zip_error_code_zip(zip_file_get_error(f)) != ZIP_ER_OK;
    zip_fclose(f);
    if (done != zip_int64_t(st.size) || longer || failed)
        throw EOfficeError(QStringLiteral("the part %1 is damaged").arg(name));
    return data;
}

QStringList TZipReader::Entries() const
{
    QStringList names;
    const zip_int64_t n = zip_get_num_entries(FZip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* s = zip_get_name(FZip, zip_uint64_t(i), 0))
            names.append(QString::fromUtf8(s));
    return names;
}

TZipWriter::TZipWriter(const QString& fileName) : FFileName(fileName) {}

TZipWriter::~TZipWriter() = default;

void TZipWriter::Add(const QString& name, QByteArray data, bool stored)
{
    // Names are not checked here. A name added twice is written twice, and the second write
    // replaces the first under ZIP_FL_OVERWRITE.
    FEntries.push_back({name, {std::move(data), stored}});
}

void TZipWriter::Commit()
{
    // libzip writes to a path: the safe file's work file, which takes the
    // target's place only once the package is complete.
    TSafeFile out(FFileName);
    if (!out.open(QIODevice::WriteOnly))
        throw EOfficeError(out.errorString());
    const QString workName = out.WorkPath();
    if (workName.isEmpty())
        throw EOfficeError(out.errorString());
    int code = 0;
    // ZIP_TRUNCATE starts a fresh archive in the work file that TSafeFile has already opened.
    zip_t* z = zip_open(QFile::encodeName(workName).constData(), ZIP_TRUNCATE | ZIP_CREATE, &code);
    if (!z)
        throw EOfficeError(ZipErrorText(code));
    auto fail = [&](const QString& what) {
        // The error text is taken before zip_discard frees the archive. Throwing skips commit, so
        // the target stays as it was.
        const QString text = what + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        throw EOfficeError(text);
    };
    for (auto& [name, entry] : FEntries) {
        // libzip reads the buffers at zip_close; they live in FEntries till then.
        zip_source_t* src =
            zip_source_buffer(z, entry.first.constData(), zip_uint64_t(entry.first.size()), 0);
        if (!src)
            fail(name);
        const zip_int64_t idx =
            zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            // On a failed zip_file_add the source still belongs to the caller; after success it
            // belongs to the archive.
            zip_source_free(src);
            fail(name);
        }
        // The fastest deflate level: the parts are verbose XML, which even it
        // shrinks about tenfold, at a fraction of the default level's time.
        zip_set_file_compression(z, zip_uint64_t(idx), entry.second ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 entry.second ? 0 : 1);
    }
    // Only zip_close writes the archive. On failure the handle stays valid, so fail can read its
    // error and discard it.
    if (zip_close(z) != 0)
        fail(QStringLiteral("writing"));
    if (!out.commit())
        throw EOfficeError(out.errorString());
}

void ReplaceZipEntry(const QString& fileName, const QString& name, const QByteArray& data)
{
    // The package is changed in a copy, which replaces the file (through the
    // links that lead to it) only once it is complete.
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly))
        throw EOfficeError(in.errorString());
    TSafeFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        throw EOfficeError(out.errorString());
    const QString workName = out.WorkPath();
    if (workName.isEmpty())
        throw EOfficeError(out.errorString());
    {
        QFile copy(workName);
        if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EOfficeError(copy.errorString());
        char buffer[65536];
        for (;;) {
            // The whole package is copied in 64 KiB blocks. A read error throws before libzip
            // opens the copy.
            const qint64 n = in.read(buffer, sizeof buffer);
            if (n < 0)
                throw EOfficeError(in.errorString());
            if (n == 0)
                break;
            if (copy.write(buffer, n) != n)
                throw EOfficeError(copy.errorString());
        }
        // Flushed and, at the end of this block, closed, so libzip opens a complete copy at the
        // same path.
        if (!copy.flush())
            throw EOfficeError(copy.errorString());
    }
    int code = 0;
    // Flags 0: the copy must already be a valid archive, and nothing is created.
    zip_t* z = zip_open(QFile::encodeName(workName).constData(), 0, &code);
    if (!z)
        throw EOfficeError(code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS
                               ? QStringLiteral("not a zip package")
                               : ZipErrorText(code));
    // libzip reads data only at zip_close; the caller's array outlives that call.
    zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
    if (!src ||
        zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        if (src)
            zip_source_free(src);
        const QString text = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        throw EOfficeError(text);
    }
    // zip_close rewrites the work file with the one entry replaced and the other entries carried
    // over.
    if (zip_close(z) != 0) {
        const QString text = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        throw EOfficeError(text);
    }
    if (!out.commit())
        throw EOfficeError(out.errorString());
}
