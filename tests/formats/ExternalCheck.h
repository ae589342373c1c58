// Checks a document with an outside tool (xmllint, python3 -m json.tool).  A tool
// that is not installed skips the test (and the skip is reported); a check that
// cannot be made (no temporary file, the tool does not start, ends abnormally or
// takes too long) fails it, so that a check never passes without having run.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <gtest/gtest.h>

struct TExternalResult {
    enum TStatus { Missing, Broken, Ran } Status = Missing;
    bool Ok = false;    // the tool ran and accepted the input
    QByteArray Output;  // what it printed, or why the check could not be made
};

inline TExternalResult RunExternalCheck(const QString& tool, QStringList args,
                                        const QByteArray& input)
{
    TExternalResult result;
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        result.Output = tool.toUtf8() + " is not installed";
        return result;
    }
    result.Status = TExternalResult::Broken;
    QTemporaryFile file;
    if (!file.open() || file.write(input) != input.size() || !file.flush()) {
        result.Output = "cannot write the temporary file: " + file.errorString().toUtf8();
        return result;
    }
    args.append(file.fileName());
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000)) {
        result.Output = tool.toUtf8() + " did not finish: " + p.errorString().toUtf8();
        p.kill();
        p.waitForFinished(5000);
        return result;
    }
    result.Output = p.readAllStandardError() + p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit) {
        result.Output.prepend(tool.toUtf8() + " crashed\n");
        return result;
    }
    result.Status = TExternalResult::Ran;
    result.Ok = p.exitCode() == 0;
    return result;
}

inline TExternalResult XmlLint(const QByteArray& doc)
{
    return RunExternalCheck(QStringLiteral("xmllint"), {QStringLiteral("--noout")}, doc);
}

inline TExternalResult JsonTool(const QByteArray& doc)
{
    return RunExternalCheck(QStringLiteral("python3"),
                            {QStringLiteral("-m"), QStringLiteral("json.tool")}, doc);
}

// In a test body only (a missing tool returns from it as skipped).
#define ZELK_EXPECT_ACCEPTED_(check, doc)                                         \
    do {                                                                          \
        const TExternalResult r_ = check(doc);                                    \
        if (r_.Status == TExternalResult::Missing)                                \
            GTEST_SKIP() << r_.Output.constData();                                \
        ASSERT_EQ(r_.Status, TExternalResult::Ran) << r_.Output.constData();      \
        EXPECT_TRUE(r_.Ok) << r_.Output.constData() << "\n" << (doc).constData(); \
    } while (0)

#define EXPECT_WELL_FORMED_XML(doc) ZELK_EXPECT_ACCEPTED_(XmlLint, doc)
#define EXPECT_VALID_JSON(doc) ZELK_EXPECT_ACCEPTED_(JsonTool, doc)
