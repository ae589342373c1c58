// Files replaced only when their new content is complete.
//
// TSafeFile writes into a temporary file beside the target and renames it over
// the target in commit(), so readers never see half a file and a failure (a
// full disk, an exception half-way) leaves the old file as it was.  What the
// target is decides how it is written:
//   a missing file or a regular file   through the temporary file; a file that
//                                      exists keeps its permissions (and, for
//                                      root, its owner); a read-only file is
//                                      refused, for root too;
//   a symbolic link                    the file it points to is written, the
//                                      link stays;
//   a device or a FIFO                 written in place (there is nothing to
//                                      replace: /dev/null, a pipe);
//   a descriptor of this process       /dev/stdout, /dev/stderr, /dev/fd/N: written
//                                      into that descriptor where it stands (a
//                                      redirected output keeps what came before);
//   a directory or a socket            refused.
// Every failure gives the system's reason in errorString() ("No space left on
// device"), never a generic one.
//
// Libraries that write by path (a zip or a workbook library) call WorkPath()
// after open() and write that file; commit() then moves it into place (or, for
// a device, copies it there).
#pragma once

#include <QIODevice>
#include <QString>

class TSafeFile : public QIODevice {
public:
    explicit TSafeFile(const QString& fileName);
    ~TSafeFile() override;

    // Only QIODevice::WriteOnly (with Text or Unbuffered flags ignored) is
    // supported.  False with errorString() when the target cannot be written.
    bool open(OpenMode mode = WriteOnly) override;
    bool isSequential() const override { return true; }
    // Writes nothing, keeps the old file; commit() then fails.
    void cancelWriting();
    // Makes the written content the target's; false with errorString() when
    // anything failed, in which case the target is as it was.
    bool commit();
    // The file descriptor written to (-1 before open), for size hints to the system.
    int handle() const { return FFd; }
    // The path a library writing by path must write (after open()).  Writes
    // through this object must not be mixed with it.
    QString WorkPath();
    QString fileName() const { return FName; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

private:
    void Fail(const QString& reason);
    void FailErrno();
    void Discard();

    QString FName;       // as given
    QByteArray FTarget;  // the file written in the end (links resolved)
    QByteArray FTemp;    // the temporary file, or empty when written in place
    int FFd = -1;
    bool FInPlace = false;  // a device or FIFO: written directly
    bool FByPath = false;   // WorkPath() was asked: FFd is unused
    bool FFailed = false;
    bool FCommitted = false;
    unsigned FMode = 0644;    // permissions of the file that replaces the target
    bool FKeepOwner = false;  // root replacing a file: give it the old owner
    unsigned FUid = 0, FGid = 0;
};

// Writes `bytes` as the whole new content of `fileName` through a TSafeFile;
// false with the reason in `error`.
bool WriteFileSafely(const QString& fileName, const QByteArray& bytes, QString& error);
