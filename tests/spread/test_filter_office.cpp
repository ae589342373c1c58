// Row filters against a second spreadsheet program: numeric comparisons over a column
// with empty cells keep the same rows in the grid and in LibreOffice Calc's standard
// filter (there an empty cell passes no comparison but "not equal").
// Skipped when /usr/bin/python3, its uno module or soffice is missing.
#include "QelSprd.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FilterOffice, EmptyCellsAndComparisonsAgreeWithTheOtherProgram)
{
    const QStringList values = {"n", "50", "", "150", "30", "35", "", "-2", "100"};
    const QStringList ops = {"<", "<=", ">", ">=", "<>", "<>"};
    const QStringList numbers = {"100", "35", "30", "0", "35", "0"};
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        GTEST_SKIP() << "LibreOffice cannot be driven here: no " << python.toStdString();
    QJsonArray cases;
    for (qsizetype i = 0; i < ops.size(); ++i)
        cases.append(QJsonArray{ops[i], numbers[i]});
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.json"));
    const QString out = dir.filePath(QStringLiteral("out.json"));
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(
                    QJsonObject{{"values", QJsonArray::fromStringList(values)}, {"cases", cases}})
                    .toJson(QJsonDocument::Compact));
    }
    QProcess p;
    p.start(python, {QStringLiteral(ZELK_OFFICE_FILTER_SCRIPT), in, out});
    ASSERT_TRUE(p.waitForStarted(30000));
    ASSERT_TRUE(p.waitForFinished(5 * 60 * 1000));
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 77)
        GTEST_SKIP() << "LibreOffice cannot be driven here: "
                     << p.readAllStandardError().trimmed().toStdString();
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray results =
        QJsonDocument::fromJson(f.readAll()).object().value("results").toArray();
    ASSERT_EQ(results.size(), ops.size());

    TQelSpreadGrid g;
    g.SetColCount(2);
    g.SetRowCount(int(values.size()));
    g.SetFixedCols(0);
    g.SetFixedRows(1);
    for (int r = 0; r < values.size(); ++r) {
        g.SetCells(0, r, values[r]);
        g.SetCells(1, r, QString::number(r - 1));  // the row's number below the header
    }
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const QString condition = ops[i] + numbers[i];
        SCOPED_TRACE(condition.toStdString());
        g.Filter().Clear();
        TFilterData& d = g.Filter().Add();
        d.SetColumn(0);
        d.SetCondition(condition);
        g.ApplyFilter();
        QJsonArray shown;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            shown.append(g.Cells(1, r).toInt());
        EXPECT_EQ(shown, results[i].toArray());
        g.RemoveAllFilters();
    }
}

}  // namespace
