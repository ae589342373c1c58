// The calculator run in process on files of a temporary folder.
#pragma once

#include "CalcApp.h"
#include "CliTestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class ZelkCalcInProcess : public ::testing::Test {
protected:
    // Writes a file of the folder; its path.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        return WriteTestFile(dir, name, bytes);
    }
    // A file of the folder, empty when it cannot be read.
    QByteArray Read(const QString& name)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The exit status; the output and error text in out and err.
    int Run(const QStringList& args)
    {
        out.clear();
        err.clear();
        return RunZelkCalc(args, out, err);
    }
    QTemporaryDir dir;
    QByteArray out, err;
};
