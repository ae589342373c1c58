// What zelkcalc's outputs do to the files they are given: a device or a FIFO
// is written in place and stays what it is, a symbolic link leads to the file
// that is written, a read-only file is kept, and a failed write (a full
// device, a file-size limit) exits with 2, the system's reason and the old
// file as it was.
#include "ZelkCalcTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

class ZelkCalcOutputs : public ZelkCalcInProcess {
protected:
    void SetUp() override { sheet = Write("sheet.csv", "a,b\r\n1,=A2*2\r\n"); }

    // The ways the calculator writes a file named `target`.
    static std::vector<QStringList> Writes(const QString& stem)
    {
        std::vector<QStringList> w;
        for (const char* ext : {".csv", ".xlsx", ".ods", ".json", ".html", ".xml", ".txt"})
            w.push_back({"-o", stem + QLatin1String(ext)});
        w.push_back({"--get", "B2", "-o", stem + QStringLiteral(".out")});
        return w;
    }
    // A character device of the test's folder (root only); false when it cannot be made.
    bool MakeDevice(const QString& path, unsigned minor)
    {
        return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0;
    }
    static bool IsCharDevice(const QString& path)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
    }
    QString sheet;
};

TEST_F(ZelkCalcOutputs, DevicesAreWrittenInPlaceAndAFullOneIsAnError)
{
    for (const QStringList& w : Writes(dir.filePath("null"))) {
        const QString target = w.last();
        if (!MakeDevice(target, 3))
            GTEST_SKIP() << "device nodes cannot be made here (not root)";
        EXPECT_EQ(Run(w + QStringList{sheet}), 0) << target.toStdString() << err.toStdString();
        EXPECT_TRUE(IsCharDevice(target)) << target.toStdString() << " was replaced";
    }
    for (const QStringList& w : Writes(dir.filePath("full"))) {
        const QString target = w.last();
        ASSERT_TRUE(MakeDevice(target, 7));
        EXPECT_EQ(Run(w + QStringList{sheet}), 2) << target.toStdString();
        EXPECT_TRUE(err.contains("No space left on device"))
            << target.toStdString() << err.toStdString();
        EXPECT_TRUE(IsCharDevice(target)) << target.toStdString() << " was replaced";
    }
    // A FIFO nobody reads: refused at once instead of waiting for ever, and kept.
    const QString fifo = dir.filePath("pipe.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(Run({"-o", fifo, sheet}), 2);
    EXPECT_TRUE(err.contains("no process reads")) << err.toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(ZelkCalcOutputs, LinksAreFollowedAndReadOnlyFilesKept)
{
    for (const QStringList& w : Writes(dir.filePath("link"))) {
        const QString link = w.last();
        const QString real = dir.filePath("real." + QFileInfo(link).suffix());
        Write(QFileInfo(real).fileName(), "old");
        ASSERT_TRUE(QFile::link(real, link));
        EXPECT_EQ(Run(w + QStringList{sheet}), 0) << link.toStdString() << err.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString() << " was replaced";
        EXPECT_NE(Read(QFileInfo(real).fileName()), QByteArray("old"))
            << real.toStdString() << " was not written";
    }
    // The new file of a link: the link's permissions do not count, the target's do.
    QFile::setPermissions(dir.filePath("real.csv"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(Run({"-o", dir.filePath("link.csv"), sheet}), 0);
    EXPECT_EQ(QFile::permissions(dir.filePath("real.csv")) & 0x0FFF,
              QFileDevice::ReadUser | QFileDevice::WriteUser);

    for (const QStringList& w : Writes(dir.filePath("locked"))) {
        const QString target = w.last();
        Write(QFileInfo(target).fileName(), "old");
        QFile::setPermissions(
            target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        EXPECT_EQ(Run(w + QStringList{sheet}), 2) << target.toStdString();
        EXPECT_TRUE(err.contains("Permission denied")) << target.toStdString() << err.toStdString();
        EXPECT_EQ(Read(QFileInfo(target).fileName()), QByteArray("old")) << target.toStdString();
    }
    // Nothing is left behind beside the targets.
    for (const QString& name :
         QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
}

// A write that fails half-way keeps the old file whole: the calculator runs
// as a process under a file-size limit of 1 KiB, which its outputs exceed.
TEST_F(ZelkCalcOutputs, AFailedWriteKeepsTheOldFile)
{
    QByteArray big = "n,text\r\n";
    for (int i = 0; i < 300; ++i)
        big += QByteArray::number(i) + ",some words to make the file long\r\n";
    const QString bigSheet = Write("big.csv", big);
    const QString old = QStringLiteral("the old file, which must stay");
    const struct {
        const char* name;
        QStringList args;
    } cases[] = {
        {"out.csv", {"-o"}},
        {"out.xlsx", {"-o"}},
        {"out.ods", {"-o"}},
        {"out.html", {"-o"}},
        {"out.pdf", {"-o", "/dev/null", "--pdf"}},
        {"out.png", {"-o", "/dev/null", "--png"}},
    };
    for (const auto& c : cases) {
        const QString target = Write(QString::fromLatin1(c.name), old.toUtf8());
        QStringList script{"-c", "ulimit -f 1; trap '' XFSZ; exec \"$@\"", "sh",
                           QStringLiteral(ZELKCALC_PATH)};
        script << c.args << target << bigSheet;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start("bash", script);
        ASSERT_TRUE(p.waitForFinished(120000));
        const QByteArray e = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 2) << c.name << e.toStdString();
        EXPECT_TRUE(e.contains("File too large")) << c.name << ": " << e.toStdString();
        EXPECT_EQ(Read(QString::fromLatin1(c.name)), old.toUtf8()) << c.name;
    }
    // Standard output: a pipe is written in place (-o /dev/stdout), a full
    // disk behind it is an error.
    {
        QProcess p;
        p.start(QStringLiteral(ZELKCALC_PATH), {"-o", "/dev/stdout", sheet});
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(p.readAllStandardOutput(), QByteArray("a,b\r\n1,2.00\r\n"));
    }
    // Standard output redirected to a file: the output goes into the redirection where
    // it stands, between what the shell wrote before and after; the file stays the
    // shell's (it is not replaced by a new one).
    {
        const QString redirected = dir.filePath(QStringLiteral("redirected.txt"));
        QProcess p;
        p.start("bash", {"-c",
                         QStringLiteral("{ echo HEADER; \"$1\" -o /dev/stdout \"$2\"; "
                                        "echo rc=$?; echo TRAILER; } > \"$3\""),
                         "sh", QStringLiteral(ZELKCALC_PATH), sheet, redirected});
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(Read(QStringLiteral("redirected.txt")),
                  QByteArray("HEADER\na,b\r\n1,2.00\r\nrc=0\nTRAILER\n"));
    }
    for (const QStringList& args : {QStringList{sheet}, QStringList{"-o", "/dev/stdout", sheet}}) {
        QProcess p;
        p.setStandardOutputFile("/dev/full");
        p.start(QStringLiteral(ZELKCALC_PATH), args);
        ASSERT_TRUE(p.waitForFinished(120000));
        const QByteArray e = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString() << e.toStdString();
        EXPECT_TRUE(e.contains("No space left on device")) << e.toStdString();
    }
    // The same outputs on a full device.
    for (const char* out : {"--pdf", "--png"}) {
        const QString full = dir.filePath(QStringLiteral("full%1").arg(out));
        if (!MakeDevice(full, 7))
            GTEST_SKIP() << "device nodes cannot be made here (not root)";
        QProcess p;
        p.start(QStringLiteral(ZELKCALC_PATH),
                {"-o", "/dev/null", QString::fromLatin1(out), full, sheet});
        ASSERT_TRUE(p.waitForFinished(120000));
        const QByteArray e = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 2) << out << e.toStdString();
        EXPECT_TRUE(e.contains("No space left on device")) << out << ": " << e.toStdString();
        EXPECT_TRUE(IsCharDevice(full));
    }
}

}  // namespace
