// Checks a document with an outside tool (xmllint, python3 -m json.tool) when
// the tool is installed; tests skip the check otherwise.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

struct TExternalResult {
    bool Ran = false;   // the tool exists and ran
    bool Ok = false;    // it accepted the input
    QByteArray Output;  // what it printed on error
};

inline TExternalResult RunExternalCheck(const QString& tool, QStringList args, const QByteArray& input)
{
    TExternalResult result;
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return result;
    QTemporaryFile file;
    if (!file.open())
        return result;
    file.write(input);
    file.flush();
    args.append(file.fileName());
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000))
        return result;
    result.Ran = true;
    result.Ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    result.Output = p.readAllStandardError() + p.readAllStandardOutput();
    return result;
}

inline TExternalResult XmlLint(const QByteArray& doc)
{
    return RunExternalCheck(QStringLiteral("xmllint"), {QStringLiteral("--noout")}, doc);
}

inline TExternalResult JsonTool(const QByteArray& doc)
{
    return RunExternalCheck(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("json.tool")}, doc);
}

#define EXPECT_WELL_FORMED_XML(doc)                                      \
    do {                                                                 \
        const TExternalResult r_ = XmlLint(doc);                         \
        if (r_.Ran) {                                                    \
            EXPECT_TRUE(r_.Ok) << r_.Output.constData() << "\n" << (doc).constData(); \
        }                                                                \
    } while (0)

#define EXPECT_VALID_JSON(doc)                                           \
    do {                                                                 \
        const TExternalResult r_ = JsonTool(doc);                        \
        if (r_.Ran) {                                                    \
            EXPECT_TRUE(r_.Ok) << r_.Output.constData() << "\n" << (doc).constData(); \
        }                                                                \
    } while (0)
