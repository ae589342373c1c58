// Shared pieces of the office tests: a temporary folder, independent programs
// (Python with openpyxl, Gnumeric's ssconvert, sqlite3, odt2txt) run on the
// files, and a grid fixture with "." and "," as separators.
#pragma once

#include "FormatSettings.h"
#include "QelGrid.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <memory>

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

struct TRunResult {
    bool Started = false;
    int ExitCode = -1;
    QByteArray Out, Err;
};

inline TRunResult RunProgram(const QString& program, const QStringList& args,
                             const QByteArray& input = {})
{
    TRunResult r;
    if (QStandardPaths::findExecutable(program).isEmpty())
        return r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return r;
    r.Started = true;
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = p.readAllStandardOutput();
    r.Err = p.readAllStandardError();
    return r;
}

// The system's Python 3 (where Debian's python3-openpyxl lives) before any
// other python3 on the path.
inline QString PythonProgram()
{
    static const QString program = [] {
        for (const QString& p : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            const TRunResult r =
                RunProgram(p, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
            if (r.Started && r.ExitCode == 0)
                return p;
        }
        return QStringLiteral("python3");
    }();
    return program;
}

// Python 3 with openpyxl, or nothing.
inline bool HaveOpenpyxl()
{
    const TRunResult r =
        RunProgram(PythonProgram(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    return r.Started && r.ExitCode == 0;
}

inline bool HaveProgram(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// Runs a Python script with the arguments; fails the test on a Python error.
inline QByteArray RunPython(const QString& script, const QStringList& args = {})
{
    const TRunResult r =
        RunProgram(PythonProgram(), QStringList{QStringLiteral("-c"), script} + args);
    EXPECT_TRUE(r.Started);
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    return r.Out;
}

class OfficeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings().DecimalSeparator = u'.';
        FormatSettings().ThousandSeparator = u',';
        ASSERT_TRUE(dir.isValid());
        // ZELK_KEEP_TEST_FILES=1 keeps the files of each test for a look.
        if (qEnvironmentVariableIsSet("ZELK_KEEP_TEST_FILES"))
            dir.setAutoRemove(false), std::fprintf(stderr, "files in %s\n", qPrintable(dir.path()));
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    static QByteArray FileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void WriteBytes(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    TFormatSettingsGuard settingsGuard;
    QTemporaryDir dir;
};
