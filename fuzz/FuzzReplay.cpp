// Replays every input of fuzz/corpus/<target>/ through its fuzz target in the
// normal test build, so that an input that once crashed a reader stays in the
// suite, also where no fuzzer is built.
#include "FuzzTarget.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <map>
#include <string>

std::map<std::string, TFuzzEntry>& FuzzTargets();

namespace {

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, EveryCorpusInputRuns)
{
    FuzzSetUp();
    const auto it = FuzzTargets().find(GetParam());
    ASSERT_NE(it, FuzzTargets().end());
    const QDir dir(QStringLiteral(ZELK_FUZZ_CORPUS_DIR "/") + QString::fromStdString(GetParam()));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no corpus for " << GetParam();
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(
            it->second(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())),
            0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::Values("csv", "textfile", "cellfile", "cellstream", "cellblock",
                                           "formula", "xmlsheet", "xlsx", "ods", "xls",
                                           "fixedwidth", "clipboard", "document", "printsettings",
                                           "headerfooter"));

}  // namespace
