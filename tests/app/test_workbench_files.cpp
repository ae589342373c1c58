// The workbench's file formats: File > Open and Save in every format the sheet reads and
// writes (chosen by extension), the dialogs' filters, Save proposing the file the sheet
// came from, and a file named for opening at start-up.
#include "FormatSettings.h"
#include "QelGridOffice.h"
#include "QelSprd.h"
#include "SheetFiles.h"
#include "Uzelk.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers the Open and Save dialogs from queues and keeps what they were asked.
class TFileAnswers : public IWorkbenchDialogs {
public:
    QStringList OpenAnswers;
    QStringList SaveAnswers;
    TFileDialog LastOpen;
    TFileDialog LastSave;

    bool ExecuteOpen(QWidget*, TFileDialog& d) override { return answer(OpenAnswers, d, LastOpen); }
    bool ExecuteSave(QWidget*, TFileDialog& d) override { return answer(SaveAnswers, d, LastSave); }
    bool InputQuery(QWidget*, const QString&, const QString&, QString&) override { return false; }
    void ShowMessage(QWidget*, const QString&) override {}

private:
    static bool answer(QStringList& queue, TFileDialog& d, TFileDialog& last)
    {
        last = d;
        if (queue.isEmpty())
            return false;
        d.FileName = queue.takeFirst();
        return !d.FileName.isEmpty();
    }
};

class WorkbenchFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        ASSERT_TRUE(dir.isValid());
        saved = QDir::currentPath();
        QDir::setCurrent(dir.path());
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZELK_APP_DIR "/spread.csv"),
                                dir.filePath(QStringLiteral("spread.csv"))));
        form = std::make_unique<TForm1>(&dialogs);
    }
    void TearDown() override
    {
        form.reset();
        QDir::setCurrent(saved);
        ResetFormatSettings();
    }
    TQelSpreadGrid& sheet() { return *form->QelSpreadGrid1; }
    QString shown(int col, int row) { return sheet().GetShownText(col, row); }
    QString path(const QString& name) const { return dir.filePath(name); }
    void saveAs(const QString& file)
    {
        dialogs.SaveAnswers << file;
        form->Save1->trigger();
    }
    void open(const QString& file)
    {
        dialogs.OpenAnswers << file;
        form->Open1->trigger();
    }

    QTemporaryDir dir;
    QString saved;
    TFileAnswers dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_F(WorkbenchFilesTest, DialogsOfferEveryFormatWithCsvFirst)
{
    open(QString());
    const QStringList openFilters = dialogs.LastOpen.Filter.split(QStringLiteral(";;"));
    ASSERT_GE(openFilters.size(), 6);
    EXPECT_EQ(openFilters[0], QStringLiteral("CSV files (*.csv)"));
    for (const char* ext : {"*.xlsx", "*.ods", "*.xls", "*.xml", "*.cells"})
        EXPECT_TRUE(dialogs.LastOpen.Filter.contains(QLatin1String(ext))) << ext;
    EXPECT_EQ(openFilters.last(), QStringLiteral("All files (*)"));

    saveAs(QString());
    const QStringList saveFilters = dialogs.LastSave.Filter.split(QStringLiteral(";;"));
    EXPECT_EQ(saveFilters[0], QStringLiteral("CSV files (*.csv)"));
    EXPECT_FALSE(dialogs.LastSave.Filter.contains(QStringLiteral("*.xls)")));
    EXPECT_TRUE(dialogs.LastSave.Filter.contains(QStringLiteral("*.xlsx")));
}

// Saved in each format and opened again: the same cells and results. Comma-separated text
// and cell files keep the formulas; a workbook is read back as the values its formulas
// had (the workbook reader takes the stored results).
TEST_F(WorkbenchFilesTest, EveryWritableFormatOpensAgainWithTheSameResults)
{
    const struct {
        const char* Name;
        bool KeepsFormulas;
    } cases[] = {
        {"round.csv", true},  {"round.cells", true}, {"round.xlsx", false},
        {"round.ods", false}, {"ROUND.XLSX", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        open(path(QStringLiteral("spread.csv")));
        const QString file = path(QString::fromLatin1(c.Name));
        saveAs(file);
        ASSERT_EQ(form->StatusText(1), QString());
        ASSERT_TRUE(QFileInfo(file).size() > 0);
        form->ClearButtonClick();
        ASSERT_EQ(sheet().Cells(1, 1), QString());
        open(file);
        EXPECT_EQ(form->StatusText(1), QString());
        EXPECT_EQ(form->FileName(), QFileInfo(file).absoluteFilePath());
        EXPECT_EQ(sheet().Cells(1, 1), QStringLiteral("Item"));
        EXPECT_EQ(sheet().Cells(4, 2), c.KeepsFormulas ? QStringLiteral("=B2*C2") : "5.4");
        EXPECT_NEAR(shown(6, 9).toDouble(), 187.6468, 0.005);  // =SUM(F2:F7)
        EXPECT_EQ(shown(2, 13), QStringLiteral("33 pieces"));
    }
    // The cell file is the grid's own format (UTF-16 with its mark), not comma-separated text.
    QFile cells(path(QStringLiteral("round.cells")));
    ASSERT_TRUE(cells.open(QIODevice::ReadOnly));
    const QByteArray bytes = cells.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\ncw 1,"))) << text.left(80).toStdString();
}

TEST_F(WorkbenchFilesTest, XmlSheetOpensAsRecordsOfFields)
{
    const QString file = path(QStringLiteral("records.xml"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?>\n<sheet><row><a>2</a><b>=A1*21</b></row></sheet>\n");
    f.close();
    open(file);
    EXPECT_EQ(form->StatusText(1), QString());
    bool found = false;
    for (int r = 1; r < sheet().RowCount(); ++r)
        for (int c = 1; c < sheet().ColCount(); ++c)
            found = found || sheet().Cells(c, r) == QStringLiteral("2");
    EXPECT_TRUE(found);
}

TEST_F(WorkbenchFilesTest, SaveProposesTheFileTheSheetCameFrom)
{
    const QString book = path(QStringLiteral("book.ods"));
    saveAs(book);
    open(book);
    saveAs(QString());  // the dialog is cancelled: only what it proposed counts
    EXPECT_EQ(dialogs.LastSave.FileName, QFileInfo(book).absoluteFilePath());
    EXPECT_EQ(dialogs.LastSave.InitialDir, QFileInfo(book).absolutePath());
    EXPECT_EQ(dialogs.LastSave.SelectedFilter, SheetFilterOf(book, true));
    EXPECT_TRUE(dialogs.LastSave.Filter.split(QStringLiteral(";;"))
                    .contains(dialogs.LastSave.SelectedFilter));

    // A binary workbook is read only: Save proposes a workbook of the same name.
    open(QStringLiteral(ZELK_TEST_DATA_DIR "/xls/results.xls"));
    EXPECT_EQ(form->StatusText(1), QString());
    saveAs(QString());
    EXPECT_TRUE(dialogs.LastSave.FileName.endsWith(QStringLiteral("/results.xlsx")))
        << dialogs.LastSave.FileName.toStdString();
}

TEST_F(WorkbenchFilesTest, SavingAsBinaryWorkbookFailsWithAReason)
{
    const QString file = path(QStringLiteral("old.xls"));
    saveAs(file);
    EXPECT_TRUE(form->StatusText(1).contains(QStringLiteral(".xlsx or .ods")))
        << form->StatusText(1).toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(sheet().Cells(1, 1), QStringLiteral("Item"));
}

// Saving into a workbook of several sheets replaces its active sheet and keeps the others.
TEST_F(WorkbenchFilesTest, SaveIntoAWorkbookOfSeveralSheetsKeepsTheOthers)
{
    const QString book = path(QStringLiteral("several.xlsx"));
    TQelSpreadGrid other;
    other.SetColCount(3);
    other.SetRowCount(3);
    other.SetCells(1, 1, QStringLiteral("kept"));
    SaveToXLSSheet(other, book, QStringLiteral("Notes"));
    SaveToXLSSheet(other, book, QStringLiteral("Data"));  // added last: the active one
    saveAs(book);
    ASSERT_EQ(form->StatusText(1), QString());
    EXPECT_EQ(GetXLSSheets(book), (QStringList{QStringLiteral("Notes"), QStringLiteral("Data")}));
    TQelSpreadGrid notes;
    LoadFromXLSSheet(notes, book, QStringLiteral("Notes"));
    EXPECT_EQ(notes.Cells(notes.FixedCols(), notes.FixedRows()), QStringLiteral("kept"));
    form->ClearButtonClick();
    open(book);
    EXPECT_EQ(form->StatusText(1), QString());
    EXPECT_NEAR(shown(6, 9).toDouble(), 187.6468, 0.005);
}

TEST_F(WorkbenchFilesTest, OpenOfAnUnreadableWorkbookKeepsTheWindowAndSaysWhy)
{
    open(QStringLiteral(ZELK_TEST_DATA_DIR "/xls/damaged.xls"));
    EXPECT_FALSE(form->StatusText(1).isEmpty());
    // The sheet still calculates.
    sheet().SetCells(1, 1, QStringLiteral("=6*7"));
    EXPECT_EQ(shown(1, 1).toDouble(), 42.0);
}

}  // namespace
