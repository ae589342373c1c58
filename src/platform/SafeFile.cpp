#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrnoText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// The file a name stands for after following symbolic links (at most 40, as
// the system does); a dangling link gives the path the link points to, which
// the save then creates.
QByteArray ResolveLinks(const QString& fileName, QString& error)
{
    QString path = QFileInfo(fileName).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            return QFile::encodeName(path);
        path = info.symLinkTarget();
        if (path.isEmpty())
            break;
    }
    error = ErrnoText(ELOOP);
    return {};
}

// The descriptor of this process that a name stands for (/dev/stdout, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N), or -1. Such a name is the shell's redirection or pipe:
// the output goes into that descriptor where it stands, as a program's own output
// would, and never replaces the file behind it.
int ProcessDescriptor(const QString& fileName)
{
    if (fileName == QLatin1String("/dev/stdout"))
        return STDOUT_FILENO;
    if (fileName == QLatin1String("/dev/stderr"))
        return STDERR_FILENO;
    for (const QLatin1String prefix :
         {QLatin1String("/dev/fd/"), QLatin1String("/proc/self/fd/")}) {
        if (fileName.startsWith(prefix)) {
            bool ok = false;
            const int fd = fileName.mid(prefix.size()).toInt(&ok);
            return ok && fd >= 0 ? fd : -1;
        }
    }
    return -1;
}

// Writes all of `len` bytes to `fd`; false with errno set.
bool WriteAll(int fd, const char* data, qint64 len)
{
    while (len > 0) {
        const ssize_t n = ::write(fd, data, size_t(len));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        len -= n;
    }
    return true;
}

}  // namespace

TSafeFile::TSafeFile(const QString& fileName) : FName(fileName) {}

TSafeFile::~TSafeFile()
{
    if (!FCommitted)
        Discard();
}

void TSafeFile::Fail(const QString& reason)
{
    if (!FFailed) {
        FFailed = true;
        setErrorString(reason);
    }
}

void TSafeFile::FailErrno() { Fail(ErrnoText(errno)); }

void TSafeFile::Discard()
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    if (!FTemp.isEmpty()) {
        ::unlink(FTemp.constData());
        FTemp.clear();
    }
}

bool TSafeFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly) || (mode & (Append | ExistingOnly))) {
        setErrorString(QStringLiteral("only a new write of the whole file is supported"));
        return false;
    }
    FFailed = false;
    FCommitted = false;
    if (FName.isEmpty()) {
        setErrorString(ErrnoText(ENOENT));
        return false;
    }
    const int descriptor = ProcessDescriptor(FName);
    if (descriptor >= 0) {
        FFd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
        if (FFd < 0) {
            setErrorString(ErrnoText(errno));
            return false;
        }
        FTarget = QFile::encodeName(FName);
        FInPlace = true;
        return QIODevice::open(WriteOnly | Unbuffered);
    }
    // The name as the system sees it (links followed) decides how it is
    // written.
    const QByteArray given = QFile::encodeName(FName);
    struct stat st {};
    const bool exists = ::stat(given.constData(), &st) == 0;
    if (!exists && errno != ENOENT) {
        setErrorString(ErrnoText(errno));
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        FTarget = given;
    } else if (exists) {
        FTarget = QFile::encodeName(QFileInfo(FName).canonicalFilePath());
        if (FTarget.isEmpty()) {
            setErrorString(QStringLiteral("the file's folder cannot be found"));
            return false;
        }
    } else {
        QString error;
        FTarget = ResolveLinks(FName, error);  // a new file, perhaps at the end of a dangling link
        if (FTarget.isEmpty()) {
            setErrorString(error);
            return false;
        }
    }
    if (exists && S_ISDIR(st.st_mode)) {
        setErrorString(ErrnoText(EISDIR));
        return false;
    }
    if (exists && S_ISSOCK(st.st_mode)) {
        setErrorString(QStringLiteral("a socket cannot be written as a file"));
        return false;
    }
    FInPlace = exists && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode));
    if (FInPlace) {
        // A FIFO without a reader would block the save for ever; opening it
        // without waiting tells that case apart, then writes wait as usual.
        const int flags = O_WRONLY | O_CLOEXEC | (S_ISFIFO(st.st_mode) ? O_NONBLOCK : 0);
        FFd = ::open(FTarget.constData(), flags);
        if (FFd < 0) {
            setErrorString(errno == ENXIO ? QStringLiteral("no process reads from the FIFO")
                                          : ErrnoText(errno));
            return false;
        }
        if (S_ISFIFO(st.st_mode))
            ::fcntl(FFd, F_SETFL, ::fcntl(FFd, F_GETFL) & ~O_NONBLOCK);
        return QIODevice::open(WriteOnly | Unbuffered);
    }
    if (exists) {
        // A read-only file stays, for root too, as the other writers treat it:
        // whoever marked it read-only wants it kept.
        const bool writable =
            ::geteuid() == 0 ? (st.st_mode & 0222) != 0 : ::access(FTarget.constData(), W_OK) == 0;
        if (!writable) {
            setErrorString(ErrnoText(EACCES));
            return false;
        }
    }
    const QFileInfo target(QFile::decodeName(FTarget));
    QByteArray pattern = QFile::encodeName(target.absolutePath()) + "/." +
                         QFile::encodeName(target.fileName()) + ".XXXXXX";
    FFd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (FFd < 0) {
        setErrorString(ErrnoText(errno));
        return false;
    }
    FTemp = pattern;
    FKeepOwner = exists && ::geteuid() == 0;
    FUid = st.st_uid;
    FGid = st.st_gid;
    if (exists) {
        FMode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        FMode = 0666 & ~mask;
    }
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 TSafeFile::writeData(const char* data, qint64 len)
{
    if (FFailed || FByPath || FFd < 0)
        return -1;
    if (!WriteAll(FFd, data, len)) {
        FailErrno();
        return -1;
    }
    return len;
}

void TSafeFile::cancelWriting()
{
    if (isOpen())
        Fail(QStringLiteral("the write was cancelled"));
}

QString TSafeFile::WorkPath()
{
    if (!isOpen())
        return {};
    if (FByPath)
        return QFile::decodeName(FTemp);
    FByPath = true;
    if (!FInPlace) {
        // The library may write the file anew under that name; the
        // descriptor of the first one is of no use then.
        ::close(FFd);
        FFd = -1;
        return QFile::decodeName(FTemp);
    }
    // A device gets the finished file copied into it; the library writes a
    // temporary file of the system's temporary folder meanwhile.
    QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/zelk-out.XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        FailErrno();
        return {};
    }
    ::close(fd);
    FTemp = pattern;
    return QFile::decodeName(FTemp);
}

bool TSafeFile::commit()
{
    if (!isOpen()) {
        if (errorString().isEmpty() || errorString() == QLatin1String("Unknown error"))
            setErrorString(QStringLiteral("the file was not opened"));
        return false;
    }
    QIODevice::close();
    auto finish = [&](bool ok) {
        if (!ok) {
            Discard();
            return false;
        }
        FCommitted = true;
        return true;
    };
    if (FFailed)
        return finish(false);
    if (FInPlace) {
        if (FByPath) {
            // Copy the finished temporary file into the device.
            const int in = ::open(FTemp.constData(), O_RDONLY | O_CLOEXEC);
            if (in < 0) {
                FailErrno();
                return finish(false);
            }
            char buffer[65536];
            for (;;) {
                const ssize_t n = ::read(in, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    FailErrno();
                    break;
                }
                if (n == 0)
                    break;
                if (!WriteAll(FFd, buffer, n)) {
                    FailErrno();
                    break;
                }
            }
            ::close(in);
            ::unlink(FTemp.constData());
            FTemp.clear();
        }
        const int fd = FFd;
        FFd = -1;
        if (::close(fd) != 0 && !FFailed && errno != EINTR)
            FailErrno();
        return finish(!FFailed);
    }
    // The content must be on the disk before it takes the old file's place,
    // or a crash could leave an empty file under the old name.  The file gets
    // the old one's permissions (those of a new file under the umask).
    int fd = FFd;
    FFd = -1;
    if (fd < 0)
        fd = ::open(FTemp.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && FKeepOwner && ::fchown(fd, FUid, FGid) != 0) {
        // Keeping the owner is best effort; the content matters more.
    }
    bool ok = fd >= 0 && ::fchmod(fd, FMode) == 0 && ::fsync(fd) == 0;
    if (!ok)
        FailErrno();
    if (fd >= 0 && ::close(fd) != 0 && ok && errno != EINTR) {
        FailErrno();
        ok = false;
    }
    if (!ok)
        return finish(false);
    if (std::rename(FTemp.constData(), FTarget.constData()) != 0) {
        FailErrno();
        return finish(false);
    }
    FTemp.clear();
    return finish(true);
}

bool WriteFileSafely(const QString& fileName, const QByteArray& bytes, QString& error)
{
    TSafeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
