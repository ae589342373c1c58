// TQelSpreadGrid: formula cells, their calculation state, display and save
// text, the dependency scan, recalculation and propagation.
#include "QelSprd.h"

#include "CellNames.h"
#include "DateUtils.h"
#include "FormulaErrors.h"
#include "FormatSettings.h"
#include "PlainRefs.h"
#include "SysUtils.h"
#include "cells/TextHelpers.h"

#include <cmath>
#include <exception>
#include <stdexcept>

// ---------------------------------------------------------------------------
// Formula text

bool TQelSpreadGrid::IsFormula(const QString& s) { return IsFormula(QStringView(s)); }

bool TQelSpreadGrid::IsFormula(QStringView s)
{
    if (s.isEmpty())
        return false;
    if (s[0] == u'=')
        return true;
    return s.size() > 3 && s[0] == u'|' && s[1] == u'\\' && s[3] == u'=';
}

QString TQelSpreadGrid::ReadCellText(int32_t col, int32_t row) const
{
    return const_cast<TQelSpreadGrid*>(this)->TBaseGrid::ReadCellText(col, row);
}

QString TQelSpreadGrid::FormulaText(int ACol, int ARow)
{
    const QString raw = ReadRawCellText(ACol, ARow);
    if (raw.isEmpty())
        return QString();
    if (raw[0] == u'=')
        return raw;
    if (IsFormula(raw)) {
        // Wide-encoded: the reader decodes it.
        QString decoded = ReadCellText(ACol, ARow);
        return decoded.startsWith(u'=') ? decoded : QString();
    }
    return QString();
}

// ---------------------------------------------------------------------------
// Calculation state

bool TQelSpreadGrid::HasError(int ACol, int ARow) const
{
    const TCalcEntry* e = FCalc.Find(ACol, ARow);
    return e && e->ErrFrom != 0;
}

int TQelSpreadGrid::GetCalcState(int ACol, int ARow) const
{
    const TCalcEntry* e = FCalc.Find(ACol, ARow);
    if (!e)
        return 0;
    if (e->ErrLen != 0)
        return 2;
    return e->Calculated() ? 1 : 0;
}

void TQelSpreadGrid::SetCalcValue(int ACol, int ARow, const TFormulaValue& Value)
{
    if (FSetCV)
        return;
    TCalcEntry& e = FCalc.Get(ACol, ARow);
    FCalc.SetValue(e, Value);
    e.Flags |= TCalcEntry::fCalculated;
}

void TQelSpreadGrid::SetCalcError(int ACol, int ARow, int ErrFrom, int ErrLen)
{
    if (FSetCV)
        return;
    TCalcEntry& e = FCalc.Get(ACol, ARow);
    e.ErrFrom = ErrFrom;
    e.ErrLen = ErrLen;
}

void TQelSpreadGrid::ClearCalcState(int ACol, int ARow)
{
    if (TCalcEntry* e = FCalc.Find(ACol, ARow)) {
        e->Flags &= uint8_t(~TCalcEntry::fCalculated);
        e->ErrFrom = 0;
        e->ErrLen = 0;
    }
}

TFormulaValue TQelSpreadGrid::GetCalcValue(int ACol, int ARow) const
{
    TFormulaValue v;
    if (const TCalcEntry* e = FCalc.Find(ACol, ARow))
        FCalc.GetValue(*e, v);
    return v;
}

namespace {

// A whole number of at most 15 digits without sign or leading zero: the text
// of most cells formulas read.  Every reading of such a text gives the same
// number, whatever the separators.
inline bool PlainWholeNumber(QStringView text, double& value)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 15)
        return false;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    if (p[0] == u'0' && n > 1)
        return false;
    int64_t v = 0;
    for (qsizetype k = 0; k < n; ++k) {
        if (p[k] < u'0' || p[k] > u'9')
            return false;
        v = v * 10 + (p[k] - u'0');
    }
    value = double(v);
    return true;
}

}  // namespace

bool TQelSpreadGrid::PlainNumberCell(int32_t col, int32_t row, double& value) const
{
    // Read such a text here, exactly as the evaluator would convert it, which
    // spares it the display-text path; anything else (signs, fractions, dates,
    // texts, merged cells, display callbacks) takes the full road.
    if (OnGetDisplText || OnGetDisplWideText || Grouping().ShowGroupCount())
        return false;
    TObject* obj = nullptr;
    const QStringView text = CellView(col, row, obj);
    return !obj && PlainWholeNumber(text, value);
}

TFormulaCalcState TQelSpreadGrid::GetCalcValue(int32_t col, int32_t row, TFormulaValue& value) const
{
    const TCalcEntry* e = FCalc.Find(col, row);
    if (!e) {
        double d;
        if (!PlainNumberCell(col, row, d))
            return fcsNotCalculated;
        value.Kind = TFormulaValue::fvNumber;
        value.Number = d;
        if (!value.Text.isEmpty())
            value.Text.resize(0);
        return fcsValue;
    }
    if (e->ErrLen != 0)
        return fcsError;
    if (!e->Calculated())
        return fcsNotCalculated;
    FCalc.GetValue(*e, value);
    return fcsValue;
}

const std::vector<double>* TQelSpreadGrid::ColumnNumbers(int32_t col) const
{
    // A cell's plain whole number, or NaN.
    auto number = [this](int32_t c, int32_t r) {
        TObject* obj = nullptr;
        const QStringView text = CellView(c, r, obj);
        double v;
        return !obj && PlainWholeNumber(text, v) ? v : std::nan("");
    };
    TCellWrite w;
    switch (ChangesSince(FColumnNumbersEpoch, w)) {
    case TStoreChange::None: break;
    case TStoreChange::OneCell:
        // Its number alone is read again.
        if (const auto it = FColumnNumbers.find(w.Col);
            it != FColumnNumbers.end() && w.Row >= 0 && size_t(w.Row) < it->second.Values.size())
            it->second.Values[size_t(w.Row)] = number(w.Col, w.Row);
        break;
    case TStoreChange::More:
        FColumnNumbers.clear();
        FColumnNumberCells = 0;
        break;
    }
    FColumnNumbersEpoch = StoreEpoch();
    const auto it = FColumnNumbers.find(col);
    if (it == FColumnNumbers.end())
        return nullptr;
    TColumnNumbers& kept = it->second;
    if (!kept.Values.empty())
        return &kept.Values;
    const size_t rows = size_t(StoredRowCount());
    if (col < 0 || rows == 0 || size_t(kept.Reads) <= rows + rows / 2 ||
        FColumnNumberCells + rows > kColumnNumberCells)
        return nullptr;
    kept.Values.resize(rows);
    for (size_t r = 0; r < rows; ++r) {
        kept.Values[r] = number(col, int32_t(r));
    }
    FColumnNumberCells += rows;
    return &kept.Values;
}

int32_t TQelSpreadGrid::ReadNumbers(int32_t col, int32_t row, int32_t count, double* out) const
{
    // ReadNumber's steps, with the checks that hold for the whole run made once;
    // a long run reads the plain numbers of its column from their copy.
    const bool plainTexts = !OnGetDisplText && !OnGetDisplWideText && !Grouping().ShowGroupCount();
    // Asked at the first cell without calculation state (a column of formulas
    // needs no copy).
    const std::vector<double>* numbers = nullptr;
    bool asked = count < 64;
    int32_t plainReads = 0;  // through the store, to decide whether the column is worth a copy
    int32_t k = 0;
    for (; k < count; ++k) {
        const int32_t r = row + k;
        if (const TCalcEntry* e = FCalc.Find(col, r)) {
            if (e->ErrLen != 0 || !e->Calculated() || (e->HasValue() && e->IsText()))
                break;
            out[k] = e->HasValue() ? e->Number : 0.0;
            continue;
        }
        if (!plainTexts)
            break;
        if (!asked) {
            asked = true;
            numbers = ColumnNumbers(col);
        }
        if (numbers && r >= 0 && size_t(r) < numbers->size()) {
            const double v = (*numbers)[size_t(r)];
            if (std::isnan(v))
                break;
            out[k] = v;
            continue;
        }
        TObject* obj = nullptr;
        const QStringView text = CellView(col, r, obj);
        if (obj || !PlainWholeNumber(text, out[k]))
            break;
        ++plainReads;
    }
    if (plainReads > 0)
        FColumnNumbers[col].Reads += plainReads;
    return k;
}

bool TQelSpreadGrid::ReadNumber(int32_t col, int32_t row, double& value) const
{
    const TCalcEntry* e = FCalc.Find(col, row);
    if (!e)
        return PlainNumberCell(col, row, value);
    if (e->ErrLen != 0 || !e->Calculated() || (e->HasValue() && e->IsText()))
        return false;
    value = e->HasValue() ? e->Number : 0.0;  // as GetValue gives it
    return true;
}

void TQelSpreadGrid::GridFormulaError(int ACol, int ARow, int ErrType, int ErrPos, int ErrParam,
                                      const QString& ErrStr)
{
    if (FHiddenEval) {
        FHiddenError = true;
        return;
    }
    int length = 1;
    if (ErrType == feInvalidGridRef || ErrType == feInvalidQualifier)
        length = std::max<int>(1, static_cast<int>(ErrStr.size()));
    // A stored error needs a non-zero start to count as one.
    SetCalcError(ACol, ARow, ErrPos != 0 ? ErrPos : 1, length);
    // A library names its own codes: that text goes to the callbacks.
    if (ErrType > feLibraryBase)
        FLibraryErrorText = ErrStr;
    HandleError(ACol, ARow, ErrType, ErrPos, ErrParam);
    FLibraryErrorText.clear();
}

// ---------------------------------------------------------------------------
// Evaluation and formatting

bool TQelSpreadGrid::EvaluateCell(int ACol, int ARow, TFormulaValue& value)
{
    // The usual "=..." is handed to the evaluator straight from the store
    // (it copies it into its own buffers); wide-encoded texts are decoded.
    const QStringView stored = CellView(ACol, ARow);
    QString decoded;
    QStringView formula = stored;
    if (stored.isEmpty() || stored[0] != u'=') {
        decoded = FormulaText(ACol, ARow);
        formula = decoded;
    }
    if (formula.isEmpty()) {
        FCalc.Remove(ACol, ARow);
        return false;
    }
    ++FEvaluations;
    if (formula.size() == 1) {
        HandleError(ACol, ARow, feNoFormula, 1, 1);
        SetCalcError(ACol, ARow, 1, 1);
        return false;
    }
    TGridFormula& f = *FGridFormula;
    f.AssignExpression(formula.mid(1));
    f.SetCol(ACol);
    f.SetRow(ARow);
    // The formula is compiled on the way when it is read from the store as it
    // stands (not decoded) and no other evaluation of this grid is under way.
    const bool record = !FNoRecording && FEvalDepth == 0 && !FSetCV &&
                        formula.data() == stored.data() && ProgramsCurrent();
    f.RecordProgram(record ? &FProgramBuf : nullptr);
    bool ok = false;
    int failure = 0;
    ++FEvalDepth;
    try {
        ok = f.Calc(value);
    } catch (const std::overflow_error&) {
        failure = feOverflow;
    } catch (const std::underflow_error&) {
        failure = feUnderflow;
    } catch (...) {
        // A library routine or a host function failed: the formula's value is
        // invalid.  Storing it as the cell's error keeps it from being raised
        // again at every repaint or save.
        failure = feInvalidValue;
    }
    --FEvalDepth;
    if (failure != 0) {
        SetCalcError(ACol, ARow, 1, 1);
        HandleError(ACol, ARow, failure, 1, 0);
        return false;
    }
    if (!ok)
        return false;
    SetCalcValue(ACol, ARow, value);
    if (record && f.ProgramRecorded() && StoreEpoch() == FProgramEpoch)
        FCalc.SetProgram(FCalc.Get(ACol, ARow), FProgramBuf);
    return true;
}

bool TQelSpreadGrid::ProgramsCurrent()
{
    // TGridFormula::FastProgramKey, from this grid's own facts (it is asked at
    // every evaluation).
    const TFormatSettings& fs = FormatSettings();
    const char16_t decimal = fs.DecimalSeparator.unicode();
    if (!FGridFormula->QuickRoadOpen(decimal, NumHiddenRows()))
        return false;
    const TFastProgramKey key{TQelStringGrid::FixedCols(),
                              TQelStringGrid::FixedRows(),
                              TQelStringGrid::ColCount(),
                              TQelStringGrid::RowCount(),
                              decimal,
                              fs.ThousandSeparator.unicode()};
    TCellWrite w;
    if (!(key == FProgramKey)) {
        FCalc.ClearPrograms();
        FProgramKey = key;
    } else {
        switch (ChangesSince(FProgramEpoch, w)) {
        case TStoreChange::None: break;
        case TStoreChange::OneCell:
            if (TCalcEntry* e = FCalc.Find(w.Col, w.Row))
                FCalc.DropProgram(*e);
            break;
        case TStoreChange::More: FCalc.ClearPrograms(); break;
        }
    }
    FProgramEpoch = StoreEpoch();
    return true;
}

bool TQelSpreadGrid::RunCellProgram(TCalcEntry& e)
{
    const std::span<const TFastOp> ops = FCalc.Program(e);
    e.Flags &= uint8_t(~TCalcEntry::fCalculated);
    e.ErrFrom = 0;
    e.ErrLen = 0;
    double v;
    if (!FGridFormula->RunProgram(ops.data(), ops.size(), e.Col, e.Row, v))
        return false;
    ++FEvaluations;
    FCalc.SetNumber(e, v);
    e.Flags |= TCalcEntry::fCalculated;
    return true;
}

QString TQelSpreadGrid::FormatNumber(double v, const QString& format) const
{
    QString out;
    // The grid's own format (also as a copy handed through a format callback) was checked
    // when it was set.
    if (&format == &FCellFormat || format == FCellFormat ? FCellFormatOk
                                                         : FormatTakesOneFloat(format))
        if (TryFormat(out, format, {v}))
            return out;
    // A format that does not take exactly one number shows the plain value.
    return FloatToStr(v);
}

QString TQelSpreadGrid::FormatValue(int ACol, int ARow, const TFormulaValue& value, bool fresh)
{
    if (!fresh && value.IsText())
        return value.Text;
    if (!OnCellFormat && !OnGetFloatFormat) {
        if (value.IsText())
            return value.Text;
        return FormatNumber(value.Number, FCellFormat);
    }
    QString format;
    bool dateType = false;
    FormatCallbacks(ACol, ARow, format, dateType);
    if (dateType) {
        double d = value.Number;
        if (value.IsText() && !TryCellTextToFloat(value.Text, d))
            return value.Text;  // a text that is no number shows as it is
        try {
            return FormatDateTime(format, d);
        } catch (...) {
            return FloatToStr(d);
        }
    }
    if (value.IsText())
        return value.Text;
    return FormatNumber(value.Number, format);
}

void TQelSpreadGrid::CalcCellText(int ACol, int ARow, QString& Text, bool Raw)
{
    if (!Raw) {
        // A calculated "=..." formula (the usual cell at save and repaint)
        // shows its value: its text is not copied out of the store.
        const QStringView raw = CellView(ACol, ARow);
        if (!raw.isEmpty() && raw[0] == u'=') {
            const TCalcEntry* e = FCalc.Find(ACol, ARow);
            if (e && e->ErrLen == 0 && e->Calculated()) {  // GetCalcState 1, one look-up
                TFormulaValue v;
                FCalc.GetValue(*e, v);
                Text = FormatValue(ACol, ARow, v, false);
                return;
            }
        }
    }
    Text = ReadRawCellText(ACol, ARow);
    if (Raw)
        return;
    QString working = Text;
    if (!working.isEmpty() && working[0] != u'=' && IsFormula(working))
        working = ReadCellText(ACol, ARow);
    if (!IsFormula(working))
        return;
    switch (GetCalcState(ACol, ARow)) {
    case 0: {
        // The cell under the open editor holds what is being typed: a half-typed formula
        // is not evaluated (its errors would be reported for text nobody committed); it
        // shows as it is until the commit evaluates it.
        if (EditorVisible() &&
            BaseCell(RealColIndex(InplaceCol()), InplaceRow()) == BaseCell(ACol, ARow))
            break;
        TFormulaValue v;
        if (EvaluateCell(ACol, ARow, v))
            Text = FormatValue(ACol, ARow, v, true);
        break;
    }
    case 1: Text = FormatValue(ACol, ARow, GetCalcValue(ACol, ARow), false); break;
    default: Text = FErrorDisplay == edErrorText ? FErrorText : working; break;
    }
}

void TQelSpreadGrid::SetShowFormula(bool Value)
{
    if (FShowFormula == Value)
        return;
    FShowFormula = Value;
    Invalidate();
}

void TQelSpreadGrid::SetCellFormat(const QString& Value)
{
    if (FCellFormat == Value)
        return;
    FCellFormat = Value;
    FCellFormatOk = FormatTakesOneFloat(Value);
    Invalidate();
}

QString TQelSpreadGrid::GetDisplText(int ACol, int ARow)
{
    QString text;
    CalcCellText(ACol, ARow, text, FShowFormula);
    return text;
}

QString TQelSpreadGrid::SaveCellText(int ACol, int ARow)
{
    const QStringView raw = CellView(ACol, ARow);
    if (IsFormula(raw)) {
        const bool wide = raw[0] != u'=';
        QString text;
        CalcCellText(ACol, ARow, text, FSaveFormula);
        if (FSaveFormula && wide)
            text = ReadCellText(ACol, ARow);  // wide-encoded formulas are saved decoded
        return text;
    }
    return ReadCellText(ACol, ARow);
}

bool TQelSpreadGrid::SaveCellView(int ACol, int ARow, QStringView& View) const
{
    // ReadCellText's steps that may change a text: merged cells (properties),
    // wide encoding, the display hooks.
    if (OnGetDisplText || OnGetDisplWideText || URLShowInText() || Grouping().ShowGroupCount())
        return false;
    TObject* obj = nullptr;
    const QStringView v = CellView(ACol, ARow, obj);
    if (obj || IsWideText(v))
        return false;
    if (!IsFormula(v)) {
        View = v;
        return true;
    }
    // A calculated "=..." formula saved as its value in CellFormat, without
    // format callbacks: SaveCellText's text, formatted into a buffer kept for
    // the next cell instead of a new string.
    if (FSaveFormula || v[0] != u'=' || OnCellFormat || OnGetFloatFormat || !FCellFormatOk)
        return false;
    const TCalcEntry* e = FCalc.Find(ACol, ARow);
    if (!e || e->ErrLen != 0 || !e->Calculated() || (e->HasValue() && e->IsText()))
        return false;
    if (!TryFormat(FSaveText, FCellFormat, {e->HasValue() ? e->Number : 0.0}))
        return false;
    View = FSaveText;
    return true;
}

void TQelSpreadGrid::CalcFooter(int) {}

// ---------------------------------------------------------------------------
// Dependency scan

TQelSpreadGrid* TQelSpreadGrid::TargetGrid(QStringView gridName)
{
    if (gridName.isEmpty())
        return this;
    const TGridBinder* b = FGridFormula->Binder();
    if (!b)
        return nullptr;
    return dynamic_cast<TQelSpreadGrid*>(b->GridByName(gridName));
}

bool TQelSpreadGrid::QuickPrecedents(QStringView text, std::vector<TPrecedent>& out)
{
    // The usual formula of the A1 notation without names, texts, grid
    // prefixes or "$": its words are plain references, ranges, numbers and
    // function names, which the reference lexer would read the same way.
    // Anything else is left to the lexer (false).
    using namespace plainrefs;
    const char16_t* const begin = reinterpret_cast<const char16_t*>(text.data());
    const char16_t* const end = begin + text.size();
    const int32_t fc = FixedCols(), fr = FixedRows();
    constexpr uint8_t kWord = kLetter | kDigit | kColon;
    // The end of the word that p is inside, or nullptr for a special character.
    auto wordEnd = [end](const char16_t* p, bool& colon) -> const char16_t* {
        colon = false;
        for (; p < end; ++p) {
            const uint8_t k = ClassOf(*p);
            if (k & kSpecial)
                return nullptr;
            if (!(k & kWord))
                break;
            colon |= (k & kColon) != 0;
        }
        return p;
    };
    auto callFollows = [end](const char16_t* p) {
        while (p < end && *p == u' ')
            ++p;
        return p < end && *p == u'(';
    };
    const char16_t* p = begin;
    while (p < end) {
        const uint8_t k = ClassOf(*p);
        if (k & (kSpecial | kColon))
            return false;
        if (!(k & kLetter)) {
            if (k & kDigit) {
                // A number: no reference starts with a digit.
                bool colon;
                p = wordEnd(p, colon);
                if (!p || colon)
                    return false;
            } else {
                ++p;
            }
            continue;
        }
        int64_t c1, r1, c2, r2;
        const char16_t* e = PlainCellRef(p, end, c1, r1);
        c2 = c1;
        r2 = r1;
        if (e && e < end && *e == u':')
            e = PlainCellRef(e + 1, end, c2, r2);
        if (!e || (e < end && (ClassOf(*e) & (kWord | kSpecial)))) {
            // Not a plain reference: a function name, or a word for the lexer.
            bool colon;
            const char16_t* w = wordEnd(p, colon);
            if (!w || colon || !callFollows(w))
                return false;
            p = w;
            continue;
        }
        if (callFollows(e)) {
            if (c1 != c2 || r1 != r2)
                return false;
            p = e;  // a function name such as LOG10
            continue;
        }
        // Far from the 32-bit limits (see PlainCellRef).
        const int32_t x1 = int32_t(fc + c1 - 1), y1 = int32_t(fr + r1 - 1);
        const int32_t x2 = int32_t(fc + c2 - 1), y2 = int32_t(fr + r2 - 1);
        out.push_back(TPrecedent{&FDeps, TGridRect{std::min(x1, x2), std::min(y1, y2),
                                                   std::max(x1, x2), std::max(y1, y2)}});
        p = e;
    }
    return true;
}

void TQelSpreadGrid::ScanReferences(int ACol, int ARow, QStringView Formula,
                                    std::vector<TPrecedent>& out)
{
    (void)ACol;
    (void)ARow;
    out.clear();
    const QStringView text = Formula;
    if (FCellNameMode == nmA1 && FGridFormula->QuickRoad() && !AnyNames()) {
        if (QuickPrecedents(text, out))
            return;
        out.clear();
    }
    // Cell and range references, through the shared reference lexer (which
    // passes over text literals and function names).
    ForEachReference(text, FCellNameMode, [&](const TRangeRefParts& range) {
        TQelSpreadGrid* target =
            range.HasGrid ? TargetGrid(text.mid(range.GridStart, range.GridLength)) : this;
        if (!target)
            return;  // an unbound grid: the evaluation reports it
        TGridCoord a, b;
        if (!RefToCell(range.First, target->FixedCols(), target->FixedRows(), a) ||
            !RefToCell(range.Last, target->FixedCols(), target->FixedRows(), b))
            return;
        TGridRect r{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
        out.push_back(TPrecedent{&target->FDeps, r});
    });
    if (!AnyNames())
        return;
    // Symbolic names ("PRICE", "Sheet2!PRICE"): words outside text literals
    // that are not followed by "(".
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto isWord = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
               u == '_' || u == '$' || u == '!';
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == u'"') {
            qsizetype j = i + 1;
            while (j < n && text[j] != u'"')
                ++j;
            i = j < n ? j + 1 : n;
            continue;
        }
        if (!isWord(c)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && isWord(text[end]))
            ++end;
        qsizetype after = end;
        while (after < n && text[after] == u' ')
            ++after;
        const bool call = after < n && text[after] == u'(';
        if (!call) {
            QStringView word = text.mid(i, end - i);
            QStringView gridName;
            if (const qsizetype bang = word.indexOf(u'!'); bang >= 0) {
                gridName = word.left(bang);
                word = word.mid(bang + 1);
            }
            TQelSpreadGrid* target = TargetGrid(gridName);
            if (target && !word.isEmpty()) {
                const TCellNameList& names = target->FGridFormula->CellNameList();
                const int k = names.IndexOf(word);
                if (k >= 0) {
                    const TGridCoord cell = names.Cell(k);
                    out.push_back(
                        TPrecedent{&target->FDeps, TGridRect{cell.X, cell.Y, cell.X, cell.Y}});
                }
            }
        }
        i = end;
    }
}

void TQelSpreadGrid::CollectCellRefs(int ACol, int ARow, const QString& Formula)
{
    ScanPrecedents(ACol, ARow, Formula, FPrecBuf);
    FDeps.SetFormula(ACol, ARow, FPrecBuf);
}

void TQelSpreadGrid::ClearCellRefs(int ACol, int ARow) { FDeps.RemoveFormula(ACol, ARow); }

void TQelSpreadGrid::UpdateCellRefs(int ACol, int ARow)
{
    const QString formula = FormulaText(ACol, ARow);
    if (formula.isEmpty())
        FDeps.RemoveFormula(ACol, ARow);
    else
        CollectCellRefs(ACol, ARow, formula);
}

void TQelSpreadGrid::BuildCellRefs()
{
    if (Destroying())
        return;
    FDeps.RemoveAllFormulas();
    // Every stored cell, fixed ones included: a formula in a header cell is
    // evaluated in order like any other.
    const int cols = std::max(TotalColCount(), StoredColCount());
    const int rows = std::min(RowCount(), StoredRowCount());
    // Count first, so that the index is sized once instead of growing in steps
    // (growth would briefly hold the old and the new arrays at once), noting
    // the columns that hold formulas, so that the second pass reads only
    // those: a wide sheet with a few formula columns is not read twice.  Both
    // passes read the store row by row (each row's texts lie together); the
    // index puts the formulas in column order at the end.
    size_t formulas = 0;
    std::vector<uint8_t> formulaCols(size_t(std::max(cols, 0)), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (IsFormula(CellView(c, r))) {
                ++formulas;
                formulaCols[size_t(c)] = 1;
            }
    std::vector<int> withFormulas;
    for (int c = 0; c < cols; ++c)
        if (formulaCols[size_t(c)])
            withFormulas.push_back(c);
    // The reverse part is built on first use (an edit), not here.
    FDeps.BeginBulk(formulas, formulas * 2);
    for (int r = 0; r < rows && !withFormulas.empty(); ++r)
        for (const int c : withFormulas) {
            const QStringView raw = CellView(c, r);
            if (!IsFormula(raw))
                continue;
            if (raw[0] == u'=') {
                // Scanned in place: the scan does not touch the store.
                ScanPrecedents(c, r, raw, FPrecBuf);
            } else {
                ScanPrecedents(c, r, FormulaText(c, r), FPrecBuf);
            }
            FDeps.AddBulkFormula(c, r, FPrecBuf);
        }
    FDeps.EndBulk();
    if (NumHiddenRows() > 0 || FHiddenDeps.FormulaCount() > 0)
        BuildHiddenRefs();
}

bool TQelSpreadGrid::HasDirtyRef(int ACol, int ARow) const
{
    return FDeps.HasDependents(ACol, ARow);
}

// ---------------------------------------------------------------------------
// Recalculation and propagation

void TQelSpreadGrid::ReportCircular(int ACol, int ARow)
{
    SetCalcError(ACol, ARow, 1, 1);
    HandleError(ACol, ARow, feCircularRef, 1, 1);
    if (Host())
        InvalidateCell(ACol, ARow);
}

void TQelSpreadGrid::ReEvaluate(int ACol, int ARow)
{
    ClearCalcState(ACol, ARow);
    TFormulaValue v;
    if (EvaluateCell(ACol, ARow, v))
        FreshValueCallbacks(ACol, ARow);
    if (Host())
        InvalidateCell(ACol, ARow);
}

void TQelSpreadGrid::FormatCallbacks(int ACol, int ARow, QString& format, bool& dateType)
{
    format = FCellFormat;
    dateType = false;
    if (OnCellFormat)
        OnCellFormat(this, ACol, ARow, format, dateType);
    if (OnGetFloatFormat) {
        bool isFloat = true;
        OnGetFloatFormat(this, ACol, ARow, isFloat, format);
    }
}

void TQelSpreadGrid::FreshValueCallbacks(int ACol, int ARow)
{
    // The format callbacks of a fresh value, as FormatValue raises them; the text
    // itself is made when the cell is shown, so it is not formatted here.
    if (!OnCellFormat && !OnGetFloatFormat)
        return;
    QString format;
    bool dateType = false;
    FormatCallbacks(ACol, ARow, format, dateType);
}

void TQelSpreadGrid::RunPlan(const TEvalPlan& plan)
{
    // First every cell on a cycle is put in error, so that cells after the
    // cycle read them as errors rather than as stale values.
    for (size_t k = 0; k < plan.Order.size(); ++k)
        if (plan.Cyclic[k]) {
            auto* g = plan.Order[k].Index->Owner();
            if (plan.Order[k].Index == &g->FHiddenDeps) {
                g->EvaluateHiddenCell(plan.Order[k].Col, plan.Order[k].Row, true);
                continue;
            }
            g->ClearCalcState(plan.Order[k].Col, plan.Order[k].Row);
            g->ReportCircular(plan.Order[k].Col, plan.Order[k].Row);
        }
    // A plan may hold every formula of a long sheet; only the cells on screen are
    // repainted, so the window of each grid is worked out once, not per cell.
    struct TShownWindow {
        const TQelSpreadGrid* Grid = nullptr;
        int FixedCols = 0, FixedRows = 0, Left = 0, Top = 0, Right = -1, Bottom = -1;
        bool Contains(int col, int row) const
        {
            return (col < FixedCols || (col >= Left && col <= Right)) &&
                   (row < FixedRows || (row >= Top && row <= Bottom));
        }
    } shown;
    // Whether the compiled formulas of a grid may run, asked again whenever code
    // outside the evaluation may have run (error and format callbacks).
    const TQelSpreadGrid* programsOf = nullptr;
    bool programs = false;
    for (size_t k = 0; k < plan.Order.size(); ++k)
        if (!plan.Cyclic[k]) {
            auto* g = plan.Order[k].Index->Owner();
            const int col = plan.Order[k].Col;
            const int row = plan.Order[k].Row;
            if (plan.Order[k].Index == &g->FHiddenDeps) {
                g->EvaluateHiddenCell(col, row, false);
                continue;
            }
            if (programsOf != g) {
                programsOf = g;
                programs = !g->FNoRecording && !g->FSetCV && g->ProgramsCurrent();
            }
            TCalcEntry* e = programs ? g->FCalc.Find(col, row) : nullptr;
            if (e && g->FCalc.HasProgram(*e) && g->RunCellProgram(*e)) {
                if (g->OnCellFormat || g->OnGetFloatFormat) {
                    g->FreshValueCallbacks(col, row);
                    programsOf = nullptr;
                }
            } else {
                g->ClearCalcState(col, row);
                TFormulaValue v;
                if (g->EvaluateCell(col, row, v))
                    g->FreshValueCallbacks(col, row);
                programsOf = nullptr;
            }
            if (!g->Host())
                continue;
            if (shown.Grid != g) {
                shown.Grid = g;
                shown.FixedCols = g->FixedCols();
                shown.FixedRows = g->FixedRows();
                shown.Left = g->LeftCol();
                shown.Top = g->TopRow();
                shown.Right = g->LastVisibleCol();
                shown.Bottom = g->LastVisibleRow();
            }
            // Hidden columns keep their real index past the displayed ones: those are
            // asked of the grid itself.
            if (g->NumHiddenColumns() > 0 || shown.Contains(col, row))
                g->InvalidateCell(col, row);
        }
}

void TQelSpreadGrid::DoBeforeRecalc()
{
    if (OnBeforeRecalc)
        OnBeforeRecalc(this);
}

void TQelSpreadGrid::DoAfterRecalc()
{
    if (OnAfterRecalc)
        OnAfterRecalc(this);
}

void TQelSpreadGrid::Recalc()
{
    DoBeforeRecalc();
    BuildCellRefs();
    // Cached values of cells that hold no formula any more are dropped.
    FCalc.Clear();
    if (FDeps.FormulaCount() == 0 && FHiddenDeps.FormulaCount() == 0)
        return;
    FCalc.Reserve(size_t(FDeps.FormulaCount()));
    // A whole-sheet calculation compiles the formulas on the way only for a
    // grid in a window, whose next edits then re-evaluate quickly; a grid
    // without one (a batch calculation) compiles them when it first evaluates
    // them again.
    FNoRecording = !Host();
    // Formulas of hidden rows first among themselves, then the shown ones, then
    // (below) the hidden ones that read shown cells and everything after them.
    const bool hiddenFormulas = FHiddenDeps.FormulaCount() > 0;
    if (hiddenFormulas)
        RunPlan(FHiddenDeps.PlanAll());
    RunPlan(FDeps.PlanAll());
    FNoRecording = false;
    // Bound grids: formulas elsewhere that read this grid are brought up to
    // date, with cycles through several grids found on the way.
    if (const TGridBinder* b = FGridFormula->Binder();
        hiddenFormulas || (b && b->Grids().Count() > 1))
        RunPlan(FDeps.PlanForExternalDependents());
    DoAfterRecalc();
    NotifyCellsChanged(GridRect(0, 0, ColCount() - 1, RowCount() - 1));
}

void TQelSpreadGrid::UpdateDependents(int ACol, int ARow)
{
    const TFormulaNode changed{&FDeps, ACol, ARow};
    RunPlan(TDependencyIndex::PlanForChange(std::span<const TFormulaNode>(&changed, 1)));
}

void TQelSpreadGrid::RecalcCell(int ACol, int ARow)
{
    const TFormulaNode changed{&FDeps, ACol, ARow};
    const TEvalPlan plan =
        TDependencyIndex::PlanForChange(std::span<const TFormulaNode>(&changed, 1));
    // The cell itself comes first, unless it lies on a cycle (then the plan
    // holds it, flagged).
    bool onCycle = false;
    for (size_t k = 0; k < plan.Order.size(); ++k)
        if (plan.Cyclic[k] && plan.Order[k] == changed)
            onCycle = true;
    if (!onCycle)
        ReEvaluate(ACol, ARow);
    RunPlan(plan);
}

void TQelSpreadGrid::SetCells(int col, int row, const QString& text)
{
    WriteCellText(col, row, text);
    if (!FAutoRecalc)
        return;
    const TGridCoord bc = BaseCell(col, row);
    if (IsFormula(text)) {
        UpdateCellRefs(bc.X, bc.Y);
        RecalcCell(bc.X, bc.Y);
    } else {
        // The cell holds a value now: what it computed before is gone, and the
        // cells that read it are brought up to date.
        if (FDeps.HasFormula(bc.X, bc.Y))
            FDeps.RemoveFormula(bc.X, bc.Y);
        FCalc.Remove(bc.X, bc.Y);
        if (HasDirtyRef(bc.X, bc.Y))
            UpdateDependents(bc.X, bc.Y);
    }
}

void TQelSpreadGrid::DoCellEdited(int ACol, int ARow)
{
    const TGridCoord bc = BaseCell(ACol, ARow);
    ClearCellRefs(bc.X, bc.Y);
    CalcFooter(bc.X);
    const QString formula = FormulaText(bc.X, bc.Y);
    if (!formula.isEmpty()) {
        CollectCellRefs(bc.X, bc.Y, formula);
        RecalcCell(bc.X, bc.Y);
        return;
    }
    FCalc.Remove(bc.X, bc.Y);
    if (FAutoRecalc)
        UpdateDependents(bc.X, bc.Y);
}

bool TQelSpreadGrid::ValidateCell(const QString& NewValue)
{
    const int col = Col();
    const int row = Row();
    const bool dependent = HasDirtyRef(col, row);
    if (dependent)
        DoBeforeRecalc();
    const bool result = TQelStringGrid::ValidateCell(NewValue);
    // The cell decided on, and its text before the edit.
    const TGridCoord edited = ValidatedCell();
    const QString before = ValidatedOldText();
    // Whatever the outcome (accepted, refused with the old text or a replacement
    // put back, the same text typed again), the cell ends calculated and what
    // reads it agrees with it: typing cleared its value, and a replacement is a
    // change like an accepted one.
    if (edited.X >= 0 && edited.Y >= 0 && !FValidatingNow) {
        const TGridCoord bc = BaseCell(edited.X, edited.Y);
        if (bc.X < std::max(TotalColCount(), StoredColCount()) && bc.Y < RowCount()) {
            const QStringView now = CellView(bc.X, bc.Y);
            const bool formula = IsFormula(now);
            const bool stale = (!result && now != before) ||
                               (formula && GetCalcState(bc.X, bc.Y) == 0) ||
                               (!formula && FDeps.HasFormula(bc.X, bc.Y));
            if (stale) {
                FValidatingNow = true;
                DoCellEdited(bc.X, bc.Y);
                FValidatingNow = false;
            }
        }
    }
    if (dependent)
        DoAfterRecalc();
    return result;
}

void TQelSpreadGrid::AfterFileLoad()
{
    TQelStringGrid::AfterFileLoad();
    if (FAutoHeaders)
        AutoSpreadHeaders();
    // A paste ends here too: its cells were brought up to date as they went in
    // (or by EndClipboardPaste), and the rest of the sheet did not change.
    if (ClipboardPasting())
        return;
    if (FAutoRecalc) {
        Recalc();
    } else {
        FCalc.Clear();
        BuildCellRefs();
    }
}
