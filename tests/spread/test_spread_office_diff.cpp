// The spreadsheet grid against a second spreadsheet program: the same seeded step
// sequences (SpreadRandomOps.h) run on the grid and, through office_replay.py and
// the program's Python bridge, in LibreOffice Calc; after the start sheet and after
// every step each cell's formula text and value must agree.
//
// The sequences are drawn while they run on the grid (with TOpMix::Portable: no
// operation whose result differs between programs by design); all of them go to
// the replay script in one file, which serves the whole run with one office
// process, and come back as one file.  One test per family of operations compares
// its sequences, so a failing family shows by name; a failure prints the seed, the
// steps and the first differing cell.
//
// Skipped with a message when /usr/bin/python3, its uno module or soffice is
// missing (ZELK_OFFICE_PYTHON=<path> names another Python).
// ZELK_OFFICE_DIFF_SEQUENCES=<n> sets the sequences per family,
// ZELK_OFFICE_DIFF_SEED=<seed> runs only that seed (in every family).
// Run alone: ctest -L office_diff (or this program with --gtest_filter).
#include "SpreadRandomOps.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace randomops;

namespace {

constexpr int kSteps = 20;
constexpr int kShotCols = 16;  // the area the replay reports, from A1
constexpr int kShotRows = 28;

// ---- the known, intended differences: all normalisation happens here ----------------------
//
// 1. A reference that lost its cell: the grid writes the whole reference as
//    "#REF!"; the other program keeps the surviving parts ("A#REF!", "$A$#REF!",
//    "#REF!#REF!", "A#REF!:A1").  Any reference or range holding "#REF!" reads "#REF!".
// 2. Errors: both programs have their own error kinds and spellings; an error
//    equals any error.  (The grid's error of a formula is its calculation state 2.)
// 3. Numbers: compared as numbers with a relative tolerance of 1e-9, never as
//    formatted text.
// 4. The grid language's own functions: its condition CHOOSE(LT(a;k);x;y) (LT: a > k;
//    CHOOSE gives its second argument for 0, its third otherwise) is written
//    IF(a>k;y;x) for the other program, and read back into the grid's form.
// 5. Errors travelling through references: the other program makes every formula
//    that reads a cell in error (directly, through a range or further along) an
//    error; the grid does not.  Where the other program shows an error and the
//    grid's cell reads, at any depth, a cell in error or a "#REF!", the grid's
//    value is accepted.  Likewise the grid's CHOOSE evaluates both of its values
//    and is an error when the one not chosen reads an error; the other program's
//    IF is not.
//    A cell of the grid that reads an error at any depth is not compared by value
//    at all: the grid passes an error on as its formula's text.
// 6. MIN and MAX of no numbers: an error in the grid, 0 in the other program.
// 7. A reference lost to a removed row or column: the other program keeps where it
//    pointed and brings it back when lines are later inserted or removed around
//    it; the grid's "#REF!" stays.  Where the grid's formula holds "#REF!", that
//    part matches any reference or "#REF!", and the value is not compared.
// ZELK_OFFICE_DIFF_STRICT_ERRORS=1 turns 5 to 7 off.
// Everything else (formula texts letter for letter, texts, empty cells, which
// cells are in error) must be equal.
QString ToOfficeFormula(const QString& formula)
{
    static const QRegularExpression choose(
        QStringLiteral(R"(CHOOSE\(LT\(([^;()]*);([^;()]*)\);([^;()]*);([^;()]*)\))"));
    QString out = formula;
    return out.replace(choose, QStringLiteral("IF(\\1>\\2;\\4;\\3)"));
}

QString FromOfficeFormula(const QString& formula)
{
    static const QRegularExpression iff(
        QStringLiteral(R"(IF\(([^;()>]*)>([^;()]*);([^;()]*);([^;()]*)\))"));
    QString out = formula;
    return out.replace(iff, QStringLiteral("CHOOSE(LT(\\1;\\2);\\4;\\3)"));
}

// The cells of the grid's shot that are in error or read, at any depth, a cell in
// error or a reference that lost its cell.
std::vector<bool> ErrorReaders(const TSheetShot& grid)
{
    static const QRegularExpression ref(
        QStringLiteral(R"(\$?([A-Z]{1,3})\$?(\d+)(?::\$?([A-Z]{1,3})\$?(\d+))?)"));
    auto col = [](const QString& letters) {
        int c = 0;
        for (QChar ch : letters)
            c = c * 26 + (ch.unicode() - u'A' + 1);
        return c;
    };
    std::vector<bool> bad(grid.Cells.size(), false);
    for (size_t i = 0; i < grid.Cells.size(); ++i)
        bad[i] = grid.Cells[i].Kind == TCellShot::kError ||
                 grid.Cells[i].Formula.contains(QStringLiteral("#REF!"));
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < grid.Cells.size(); ++i) {
            const QString& f = grid.Cells[i].Formula;
            if (bad[i] || !f.startsWith(u'='))
                continue;
            for (auto it = ref.globalMatch(f); it.hasNext() && !bad[i];) {
                const QRegularExpressionMatch m = it.next();
                const int c1 = col(m.captured(1)), r1 = m.captured(2).toInt();
                const int c2 = m.captured(3).isEmpty() ? c1 : col(m.captured(3));
                const int r2 = m.captured(4).isEmpty() ? r1 : m.captured(4).toInt();
                for (int r = std::max(1, r1); r <= std::min(grid.Rows, r2) && !bad[i]; ++r)
                    for (int c = std::max(1, c1); c <= std::min(grid.Cols, c2); ++c)
                        if (bad[size_t((r - 1) * grid.Cols + (c - 1))]) {
                            bad[i] = true;
                            changed = true;
                            break;
                        }
            }
        }
    }
    return bad;
}

QString NormaliseFormula(const QString& formula)
{
    if (!formula.startsWith(u'=') || !formula.contains(QStringLiteral("#REF!")))
        return formula;
    static const QRegularExpression ref(QStringLiteral(
        R"((?:\$?(?:[A-Z]{1,3}|#REF!)\$?(?:\d+|#REF!)?)(?::\$?(?:[A-Z]{1,3}|#REF!)\$?(?:\d+|#REF!)?)?)"));
    QString out;
    qsizetype last = 0;
    for (auto it = ref.globalMatch(formula); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += formula.mid(last, m.capturedStart() - last);
        out +=
            m.captured().contains(QStringLiteral("#REF!")) ? QStringLiteral("#REF!") : m.captured();
        last = m.capturedEnd();
    }
    out += formula.mid(last);
    return out;
}

// The other program's formula has the grid's form, a "#REF!" of the grid standing
// for any reference.
bool LostRefsMatch(const QString& grid, const QString& office)
{
    const QStringList parts = grid.split(QStringLiteral("#REF!"));
    QStringList escaped;
    for (const QString& p : parts)
        escaped << QRegularExpression::escape(p);
    const QRegularExpression re(QRegularExpression::anchoredPattern(
        escaped.join(QStringLiteral(R"((?:#REF!|\$?[A-Z]{1,3}\$?\d+(?::\$?[A-Z]{1,3}\$?\d+)?))"))));
    return re.match(office).hasMatch();
}

bool SameValue(const TCellShot& a, const TCellShot& b)
{
    if (a.Kind != b.Kind)
        return false;
    if (a.Kind == TCellShot::kNumber)
        return SameNumber(a.Number, b.Number);
    if (a.Kind == TCellShot::kText)
        return a.String == b.String;
    return true;
}

// A sequence for the replay, its formulas in the other program's language.
QJsonObject OfficeJob(const TSequence& seq)
{
    TSequence s = seq;
    for (QStringList& line : s.Start)
        for (QString& t : line)
            t = ToOfficeFormula(t);
    for (TStep& st : s.Steps) {
        st.Text = ToOfficeFormula(st.Text);
        for (QString& l : st.Lines)
            l = ToOfficeFormula(l);
    }
    return s.ToJson();
}

// A cell of the replay's answer: formula text and value (a number, a text, null: error).
TCellShot OfficeShot(const QJsonValue& formula, const QJsonValue& value)
{
    TCellShot s;
    s.Formula = formula.toString();
    if (s.Formula.isEmpty())
        return s;
    if (value.isNull()) {
        s.Kind = TCellShot::kError;
    } else if (value.isDouble()) {
        s.Kind = TCellShot::kNumber;
        s.Number = value.toDouble();
    } else {
        s.Kind = TCellShot::kText;
        s.String = value.toString();
    }
    return s;
}

// Sequences and the grid's shots after each step, the replay's shots, per family.
struct TRunSequence {
    TSequence Seq;
    std::vector<TSheetShot> GridShots;
    QString OfficeError;
    QJsonArray OfficeShots;
};

struct TRun {
    QString SkipReason;  // not empty: the second program cannot be run here
    QString Error;       // not empty: the replay failed as a whole
    std::map<QString, std::vector<TRunSequence>> Families;
};

int SequencesPerFamily()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("ZELK_OFFICE_DIFF_SEQUENCES", &ok);
    return ok && n > 0 ? n : 30;
}

const TRun& Run()
{
    static TRun run = [] {
        TRun r;
        // The system's Python has the office bridge (a python3 earlier on PATH may not).
        const QString python = qEnvironmentVariableIsSet("ZELK_OFFICE_PYTHON")
                                   ? qEnvironmentVariable("ZELK_OFFICE_PYTHON")
                                   : QStringLiteral("/usr/bin/python3");
        if (!QFile::exists(python)) {
            r.SkipReason = python + QStringLiteral(" is missing");
            return r;
        }
        const QByteArray onlySeed = qgetenv("ZELK_OFFICE_DIFF_SEED");
        const int count = onlySeed.isEmpty() ? SequencesPerFamily() : 1;
        QJsonArray all;
        for (const TOpMix& base : Mixes()) {
            // Only the families compared below: formulas in A1 notation, no undo, no
            // validation of the grid's own.
            bool undo = false;
            for (const auto& [op, weight] : base.Weights)
                undo = undo || op == TOp::Undo;
            if (base.RC || base.Refusals || undo)
                continue;
            TOpMix mix = base;
            mix.Portable = true;
            std::vector<TRunSequence>& list = r.Families[QString::fromLatin1(mix.Name)];
            for (int i = 0; i < count; ++i) {
                const uint64_t seed =
                    onlySeed.isEmpty() ? uint64_t(5000 + i) : onlySeed.toULongLong();
                TRunSequence rs;
                TQelSpreadGrid g;
                rs.Seq = RunSequence(g, mix, seed, kSteps, [&](const TSequence&, size_t) {
                    rs.GridShots.push_back(GridSheetShot(g));
                    return true;
                });
                all.append(OfficeJob(rs.Seq));
                list.push_back(std::move(rs));
            }
        }
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("steps.json"));
        const QString out = dir.filePath(QStringLiteral("office.json"));
        {
            QJsonObject job;
            job["cols"] = kShotCols;
            job["rows"] = kShotRows;
            job["sequences"] = all;
            QFile f(in);
            if (!f.open(QIODevice::WriteOnly) ||
                f.write(QJsonDocument(job).toJson(QJsonDocument::Compact)) < 0) {
                r.Error = QStringLiteral("cannot write ") + in;
                return r;
            }
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(python, {QStringLiteral(ZELK_OFFICE_REPLAY_SCRIPT), in, out});
        if (!p.waitForStarted(30000)) {
            r.SkipReason = python + QStringLiteral(" does not start");
            return r;
        }
        if (!p.waitForFinished(20 * 60 * 1000)) {
            p.terminate();  // the replay ends its office process on the way out
            if (!p.waitForFinished(30000)) {
                p.kill();
                p.waitForFinished();
            }
            r.Error = QStringLiteral("the replay did not finish in 20 minutes");
            return r;
        }
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 77) {
            r.SkipReason = err.trimmed();
            return r;
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            r.Error = QStringLiteral("the replay failed (exit %1): %2").arg(p.exitCode()).arg(err);
            return r;
        }
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly)) {
            r.Error = QStringLiteral("the replay wrote no answer");
            return r;
        }
        const QJsonArray results =
            QJsonDocument::fromJson(f.readAll()).object().value("results").toArray();
        std::map<QString, QJsonObject> byId;
        for (const QJsonValue& v : results)
            byId[v.toObject().value("id").toString()] = v.toObject();
        for (auto& [family, list] : r.Families)
            for (TRunSequence& rs : list) {
                const auto it = byId.find(rs.Seq.Id());
                if (it == byId.end()) {
                    rs.OfficeError = QStringLiteral("no answer for this sequence");
                    continue;
                }
                rs.OfficeError = it->second.value("error").toString();
                rs.OfficeShots = it->second.value("shots").toArray();
            }
        return r;
    }();
    return run;
}

// The first difference between the grid's shot and the replay's, or "".
QString Compare(const TSheetShot& grid, const QJsonObject& office)
{
    const QJsonArray f = office.value("f").toArray();
    const QJsonArray v = office.value("v").toArray();
    if (grid.Cols > kShotCols || grid.Rows > kShotRows)
        return QStringLiteral("the grid (%1 x %2) outgrew the compared area")
            .arg(grid.Cols)
            .arg(grid.Rows);
    static const bool strictErrors =
        qEnvironmentVariableIntValue("ZELK_OFFICE_DIFF_STRICT_ERRORS") != 0;
    const std::vector<bool> errorReaders = ErrorReaders(grid);
    for (int r = 1; r <= kShotRows; ++r)
        for (int c = 1; c <= kShotCols; ++c) {
            const TCellShot b =
                OfficeShot(f.at(r - 1).toArray().at(c - 1), v.at(r - 1).toArray().at(c - 1));
            const TCellShot a = c <= grid.Cols && r <= grid.Rows ? grid.At(c, r) : TCellShot{};

            const bool inArea = c <= grid.Cols && r <= grid.Rows;
            const QString fa = NormaliseFormula(a.Formula),
                          fb = NormaliseFormula(FromOfficeFormula(b.Formula));
            const bool readsError = inArea && errorReaders[size_t((r - 1) * grid.Cols + (c - 1))];
            const bool errorRead = readsError;
            const bool noNumbers = a.Kind == TCellShot::kError && b.Kind == TCellShot::kNumber &&
                                   b.Number == 0 &&
                                   (a.Formula.startsWith(QStringLiteral("=MIN(")) ||
                                    a.Formula.startsWith(QStringLiteral("=MAX(")));
            const bool accepted = !strictErrors && (errorRead || noNumbers);
            const bool lostRef = !strictErrors && fa.contains(QStringLiteral("#REF!"));
            const bool sameFormula = fa == fb || (lostRef && LostRefsMatch(fa, fb));
            if (!sameFormula || !(SameValue(a, b) || accepted || lostRef))
                return QStringLiteral("%1: grid \"%2\" = %3, LibreOffice \"%4\" = %5")
                    .arg(CellName(c, r), a.Formula, a.ValueText(), b.Formula, b.ValueText());
        }
    return {};
}

void CompareFamily(const char* family)
{
    const TRun& run = Run();
    if (!run.SkipReason.isEmpty())
        GTEST_SKIP() << "LibreOffice cannot be driven here: " << run.SkipReason.toStdString();
    ASSERT_TRUE(run.Error.isEmpty()) << run.Error.toStdString();
    const std::vector<TRunSequence>& list = run.Families.at(QString::fromLatin1(family));
    int failed = 0, reported = 0;
    for (const TRunSequence& rs : list) {
        QString problem;
        size_t at = 0;
        if (!rs.OfficeError.isEmpty()) {
            problem = QStringLiteral("the replay failed: ") + rs.OfficeError;
            at = rs.Seq.Steps.size();
        }
        for (size_t i = 0; problem.isEmpty() && i < rs.GridShots.size(); ++i) {
            if (i >= size_t(rs.OfficeShots.size())) {
                problem = QStringLiteral("the replay stopped early");
                at = i;
                break;
            }
            problem = Compare(rs.GridShots[i], rs.OfficeShots.at(qsizetype(i)).toObject());
            at = i;
        }
        if (problem.isEmpty())
            continue;
        ++failed;
        if (reported++ < 3)
            ADD_FAILURE() << "after step " << at << ": " << problem.toStdString() << "\n"
                          << rs.Seq.Replay(at).toStdString();
    }
    EXPECT_EQ(failed, 0) << failed << " of " << list.size() << " sequences of " << family
                         << " differ from LibreOffice (the first three are shown above)";
}

}  // namespace

TEST(SpreadOfficeDiff, NormalisationOfKnownDifferences)
{
    const std::pair<const char*, const char*> cases[] = {
        {"=A#REF!+B1", "=#REF!+B1"},        {"=$A$#REF!*A#REF!", "=#REF!*#REF!"},
        {"=SUM(A#REF!:A1)", "=SUM(#REF!)"}, {"=#REF!#REF!", "=#REF!"},
        {"=SUM(#REF!)+1", "=SUM(#REF!)+1"}, {"=SUM(A1:B2)+C3", "=SUM(A1:B2)+C3"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormaliseFormula(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    const QString grid = QStringLiteral("=CHOOSE(LT($A1;3);B2;#REF!)+1");
    const QString office = QStringLiteral("=IF($A1>3;#REF!;B2)+1");
    EXPECT_EQ(ToOfficeFormula(grid), office);
    EXPECT_EQ(FromOfficeFormula(office), grid);
    EXPECT_TRUE(LostRefsMatch(QStringLiteral("=(C1+#REF!)*2"), QStringLiteral("=(C1+C1)*2")));
    EXPECT_TRUE(LostRefsMatch(QStringLiteral("=SUM(#REF!)"), QStringLiteral("=SUM(B2:$C$4)")));
    EXPECT_FALSE(LostRefsMatch(QStringLiteral("=(C1+#REF!)*2"), QStringLiteral("=(C2+C1)*2")));
}

TEST(SpreadOfficeDiff, Edits) { CompareFamily("Edits"); }
TEST(SpreadOfficeDiff, CopyPaste) { CompareFamily("CopyPaste"); }
TEST(SpreadOfficeDiff, SmartFill) { CompareFamily("SmartFill"); }
TEST(SpreadOfficeDiff, PasteOutsideText) { CompareFamily("PasteOutsideText"); }
TEST(SpreadOfficeDiff, CutPaste) { CompareFamily("CutPaste"); }
TEST(SpreadOfficeDiff, HideShow) { CompareFamily("HideShow"); }
TEST(SpreadOfficeDiff, Sort) { CompareFamily("Sort"); }
TEST(SpreadOfficeDiff, SortPlainKeys) { CompareFamily("SortPlainKeys"); }
TEST(SpreadOfficeDiff, RowsInsertRemove) { CompareFamily("RowsInsertRemove"); }
TEST(SpreadOfficeDiff, ColumnsInsertRemove) { CompareFamily("ColumnsInsertRemove"); }
TEST(SpreadOfficeDiff, Mixed) { CompareFamily("Mixed"); }
