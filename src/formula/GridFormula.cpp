/*
 * Evaluates a grid formula by recursive descent, computing values while reading the text rather
 * than building a tree. SetExpression and AssignExpression keep the assigned text plus a compacted
 * copy without spaces outside quoted literals; Calc reads that copy through FData, FLen and the
 * 1-based cursor i, with every parse step sharing i, the token kind FKind and the text slot FText.
 * Calc first tries FastCalc when FastEligible allows, then runs ParseExpression from the start.
 * References resolve through ScanReference and FetchCellValue against the own grid or a bound
 * grid, using grid geometry captured at the start of Calc. Names go to libraries, then host
 * functions, then built-ins. Only the first error of an evaluation is reported, through
 * ReportError, at a position in the assigned text.
 */
#include "GridFormula.h"

#include "Builtins.h"
#include "NumberText.h"

#include <AsciiChars.h>
#include <DateUtils.h>
#include <FormatSettings.h>
#include <SysUtils.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Only a to z change, so letters outside ASCII keep their case in tokens and comparisons.
inline char16_t AsciiUpper(char16_t c) { return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c; }

// The result has exactly the size of the view, so every unit of the uninitialized buffer is
// written.
QString UpperToken(QStringView v)
{
    QString s(v.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype k = 0; k < v.size(); ++k)
        d[k] = AsciiUpper(v[k].unicode());
    return s;
}

// Case-insensitive for ASCII letters only: "pi" matches "PI", but views of different lengths never
// match.
bool SameAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype k = 0; k < a.size(); ++k)
        if (AsciiUpper(a[k].unicode()) != AsciiUpper(b[k].unicode()))
            return false;
    return true;
}

// Requires the two-unit prefix plus at least one pair of units, which is what DecodeWideText turns
// into one character.
bool IsWideEncoded(const QString& s) { return s.size() >= 4 && s[0] == u'|' && s[1] == u'\\'; }

// Truncation toward zero into 64 bits, clamped at the ends of the range.
int64_t ClampTrunc(double x)
{
    // NaN has no integer value, so it counts as 0, which Modulo then treats as division by zero.
    if (std::isnan(x))
        return 0;
    // The literal rounds to 2^63, which int64_t cannot hold, so every value from there up clamps
    // to the maximum; casting an out-of-range double would be undefined. For example, 1e19 gives
    // INT64_MAX.
    if (x >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (x <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    // Inside the range the cast truncates toward zero: 2.7 gives 2, and -2.7 gives -2.
    return static_cast<int64_t>(x);
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up

TGridFormula::TGridFormula(ICellSource* Grid) : FStringGrid(Grid) {}

// A watcher must unregister from whatever it still watches, since either side may be destroyed
// first. A pointer cleared by FreeNotification is skipped here.
TGridFormula::~TGridFormula()
{
    if (FMathLib)
        FMathLib->RemoveFreeWatcher(this);
    if (FBinder)
        FBinder->RemoveFreeWatcher(this);
}

// Setting the same library binder again returns early, because registrations are counted and a
// second AddFreeWatcher would need a second removal.
void TGridFormula::SetLibs(TLibBinder* Value)
{
    if (Value == FMathLib)
        return;
    if (FMathLib)
        FMathLib->RemoveFreeWatcher(this);
    FMathLib = Value;
    if (FMathLib)
        FMathLib->AddFreeWatcher(this);
}

// Same rule as SetLibs: one registration per held binder, moved when the binder changes.
void TGridFormula::SetBinder(TGridBinder* Value)
{
    if (Value == FBinder)
        return;
    if (FBinder)
        FBinder->RemoveFreeWatcher(this);
    FBinder = Value;
    if (FBinder)
        FBinder->AddFreeWatcher(this);
}

// Only the address is compared, as the watcher contract allows; both pointers are checked, so
// whichever of them equals the dying object is cleared.
void TGridFormula::FreeNotification(TFreeNotifier* dying)
{
    if (static_cast<TFreeNotifier*>(FMathLib) == dying)
        FMathLib = nullptr;
    if (static_cast<TFreeNotifier*>(FBinder) == dying)
        FBinder = nullptr;
}

// Always recompacts, unlike AssignExpression, which skips unchanged or space-free text.
void TGridFormula::SetExpression(const QString& Value)
{
    FOrigExpression = Value;
    CompactExpression();
}

// Assignment without allocation in the common cases: unchanged text returns at once, and text
// without spaces is copied into the existing buffer and used directly as the compact form.
void TGridFormula::AssignExpression(QStringView Value)
{
    // Units are compared as raw 16-bit values, two bytes each.
    const qsizetype n = Value.size();
    const char16_t* src = reinterpret_cast<const char16_t*>(Value.data());
    const char16_t* own = reinterpret_cast<const char16_t*>(FOrigExpression.constData());
    if (n == FOrigExpression.size() && (n == 0 || std::memcmp(src, own, size_t(n) * 2) == 0))
        return;  // unchanged: the compacted form is current
    // A view into FOrigExpression's own buffer would be overwritten or moved by the resize and
    // copy below, so it goes through an independent copy.
    if (n > 0 && src >= own && src < own + FOrigExpression.size()) {
        SetExpression(Value.toString());  // a part of the current text
        return;
    }
    // resize keeps the buffer when it is not shared, so no allocation.  Most
    // formulas hold no space: the assigned text is then the compacted one.
    if (FOrigExpression.size() != n)
        FOrigExpression.resize(n);
    // After the resize the buffer holds exactly n units, which the copy fills completely.
    char16_t* o = reinterpret_cast<char16_t*>(FOrigExpression.data());
    std::memcpy(o, src, size_t(n) * 2);
    // Compaction removes only spaces, so any space, even one inside a literal, needs the full
    // pass.
    if (std::find(src, src + n, u' ') != src + n) {
        CompactExpression();
        return;
    }
    // Without spaces the compacted form equals the assigned text, so FData points into
    // FOrigExpression and FExpression is left unused.
    FCompactIsOrig = true;
    FData = o;
    // The cap keeps the positions FLen + 1 and one beyond representable as int, since the parser
    // steps past the end.
    FLen = static_cast<int>(std::min<qsizetype>(n, std::numeric_limits<int>::max() - 2));
}

// Double quotes toggle the literal state and are themselves kept. For example, SUM( A1 , "a b" )
// becomes SUM(A1,"a b"). An unclosed quote keeps every following space.
void TGridFormula::CompactExpression()
{
    const QString& Value = FOrigExpression;
    // Spaces go, except inside text literals.
    FExpression.resize(Value.size());
    // FExpression was sized to the full length, an upper bound for the result; truncate below cuts
    // it to the n units written.
    char16_t* d = reinterpret_cast<char16_t*>(FExpression.data());
    qsizetype n = 0;
    bool inLiteral = false;
    for (QChar qc : Value) {
        const char16_t c = qc.unicode();
        if (c == '"')
            inLiteral = !inLiteral;
        else if (c == ' ' && !inLiteral)
            continue;
        d[n++] = c;
    }
    FExpression.truncate(n);
    FCompactIsOrig = false;
    FData = reinterpret_cast<const char16_t*>(FExpression.constData());
    FLen = static_cast<int>(std::min<qsizetype>(n, std::numeric_limits<int>::max() - 2));
}

// ---------------------------------------------------------------------------
// Evaluation

bool TGridFormula::Calc(TFormulaValue& r)
{
    // Separators are read on each evaluation, so a change of format settings applies to the next
    // Calc.
    const TFormatSettings& fs = FormatSettings();
    FDecimal = fs.DecimalSeparator.unicode();
    FThousand = fs.ThousandSeparator.unicode();
    // With ',' as decimal separator, 1,5 is a number and only ';' separates arguments; otherwise
    // ',' also ends tokens and separates them.
    FCommaEndsToken = FDecimal != ',';
    FCommaSeparates = FDecimal != ',';
    FSignsEndToken = true;
    // Resetting FFirstError lets this evaluation report its own first error.
    FFirstError = true;
    FLastErrorCode = 0;
    FErrorPosition = 0;
    FDepth = 0;
    FLastScan.Pos = 0;
    // Positions are 1-based: FData[i - 1] is the unit at position i.
    i = 1;
    if (!FText.isEmpty())
        FText.resize(0);  // keeps the buffer for the next text
    // These snapshots are what reference resolution uses for the own grid during the whole
    // evaluation; without a grid everything is 0.
    FOwnFixedCols = FStringGrid ? FStringGrid->FixedCols() : 0;
    FOwnFixedRows = FStringGrid ? FStringGrid->FixedRows() : 0;
    FOwnColCount = FStringGrid ? FStringGrid->ColCount() : 0;
    FOwnRowCount = FStringGrid ? FStringGrid->RowCount() : 0;
    FOwnHiddenRows = FStringGrid ? FStringGrid->HiddenRowCount() : 0;
    // FData is re-pointed at whichever buffer holds the compact form, as FCompactIsOrig says.
    FData = reinterpret_cast<const char16_t*>(FCompactIsOrig ? FOrigExpression.constData()
                                                             : FExpression.constData());

    // A program is recorded by this evaluation's quick road only; a formula
    // evaluated inside it (through a cell it reads) records nothing.
    FRecordOk = false;
    // The pending recorder is taken and cleared in one step, so a formula evaluated while this one
    // reads a cell finds none.
    FRecorder = std::exchange(FPendingRecorder, nullptr);
    if (FRecorder) {
        FRecorder->clear();
        FRecordFailed = false;
        FRecordStack = 0;
    }
    double number = 0.0;
    // A successful quick road yields a number only. FRecordOk is true only if a recorder was
    // present and nothing marked the recording as failed.
    if (FastEligible() && FastCalc(number)) {
        FRecordOk = FRecorder && !FRecordFailed;
        FRecorder = nullptr;
        r.Kind = TFormulaValue::fvNumber;
        r.Number = number;
        // resize(0) empties the text while keeping its buffer for later results.
        if (!r.Text.isEmpty())
            r.Text.resize(0);
        return true;
    }
    // The general road records nothing, so the recorder is dropped before it starts.
    FRecorder = nullptr;
    // The general road, from the start.
    i = 1;
    FDepth = 0;
    FLastScan.Pos = 0;
    number = 0.0;
    // A formula that begins with ';' is not parsed and evaluates to 0.
    NextTokenKind();
    if (FKind != tkSemicolon)
        number = ParseExpression();
    // When parsing stopped before the last position without reaching a semicolon, i steps back
    // one; i is the position used by the invalid-token report below.
    if (FKind != tkSemicolon && i < FLen)
        --i;

    // A text produced anywhere in the parse wins over the number; the number is the result only
    // when FText stayed empty.
    if (FText.isEmpty()) {
        r.Kind = TFormulaValue::fvNumber;
        r.Number = number;
        if (!r.Text.isEmpty())
            r.Text.resize(0);
    } else if (IsWideEncoded(FText)) {
        // A wide-encoded result is decoded into real characters before being returned.
        r.SetText(DecodeWideText(FText));
    } else {
        r.Kind = TFormulaValue::fvText;
        r.Number = 0.0;
        r.Text = FText;
        // NUL units, which NumberToArgText uses as the argument text of zero, are removed from a
        // plain text result.
        r.Text.remove(QChar(0));
    }

    const bool ok = FKind != tkError;
    // Some failures set tkError without reporting, for example an unknown character in
    // NextTokenKind; they are reported here as an invalid token at i.
    if (FKind == tkError && FFirstError)
        ReportError(i, feInvalidToken);
    return ok;
}

// Setting FKind to tkError is what stops the parse loops, which test it. Callers that want
// evaluation to go on save FKind and restore it after the call.
void TGridFormula::ReportError(int position, int ErrType, const QString& ErrStr)
{
    // In fast mode nothing is recorded as an error; the flag makes the quick road give up and the
    // general road finds the error again.
    if (FFastMode) {
        FFastBail = true;  // the general road will report it
        return;
    }
    if (!FFirstError)
        return;
    FKind = tkError;
    FFirstError = false;
    FLastErrorCode = ErrType;
    QString str = ErrStr;
    // For an unknown name the message becomes the upper-cased token at i; ReadToken also moves i
    // to that token's end.
    if (ErrType == feInvalidQualifier)
        str = ReadToken();
    FErrorPosition = OrigPosition(position);
    if (OnError)
        OnError(this, FCol, FRow, ErrType, FErrorPosition, 0, str);
}

// Maps a 1-based position in the compacted text to one in the assigned text. For example, with "1
// + A1" compacted to "1+A1", position 3 ('A') maps to 5.
int TGridFormula::OrigPosition(int compactPos) const
{
    // Walk the assigned text the way SetExpression compacted it, so spaces
    // inside literals are not mistaken for removed ones.
    if (compactPos <= 0)
        return compactPos;
    int compact = 0;
    bool inLiteral = false;
    const qsizetype n = FOrigExpression.size();
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = FOrigExpression[k].unicode();
        if (c == ' ' && !inLiteral)
            continue;
        // A quote counts before it toggles the state, matching CompactExpression, which keeps
        // quotes.
        if (++compact == compactPos)
            return static_cast<int>(k + 1);
        if (c == '"')
            inLiteral = !inLiteral;
    }
    // A position past the compacted end keeps its distance past the assigned end: with n = 6 and 4
    // kept units, position 5 maps to 7. The result is clamped to int.
    return static_cast<int>(
        std::min<int64_t>(int64_t(n) + (compactPos - compact), std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------------------
// Tokens

int TGridFormula::TokenEnd(int from) const
{
    // Returns the first position after the token. A quoted token ends at its closing quote, which
    // is excluded, or at FLen + 1 if unclosed; otherwise the token runs to the first unit
    // IsTokenEnd accepts. For example, in ABC+1, from 1 gives 4.
    int j = from;
    if (Ch(j) == '"') {
        // A token that starts with a quote runs to the next quote (not included).
        ++j;
        while (j <= FLen && Ch(j) != '"')
            ++j;
        return j;
    }
    while (j <= FLen && !IsTokenEnd(Ch(j)))
        ++j;
    return j;
}

QString TGridFormula::ReadToken()
{
    // std::max keeps end at or after i, so the view length is never negative; past FLen the token
    // is empty.
    const int end = std::max(i, TokenEnd(i));
    QString s = i <= FLen ? UpperToken(QStringView(FData + i - 1, end - i)) : QString();
    i = end;
    return s;
}

// Matches the whole token against name, case-insensitively; i advances only on a match.
bool TGridFormula::MatchKeyword(QStringView name)
{
    const int end = TokenEnd(i);
    if (i > FLen || !SameAscii(QStringView(FData + i - 1, end - i), name))
        return false;
    i = end;
    return true;
}

// Classifies the token at i without consuming it, except that ScanReference fills FLastScan for
// EvalCellReference to reuse. Operators are tested first and references before identifiers, so A1
// becomes a cell and LOG10( a name; '$' starts an absolute reference.
TTokenKind TGridFormula::NextTokenKind()
{
    const char16_t c = Ch(i);
    switch (c) {
    case '%':
    case '(':
    case ')':
    case '*':
    case '+':
    case '-':
    case '/':
    case '=':
    case '[':
    case ']':
    case '^': return FKind = tkOperator;
    default: break;
    }
    if ((c == '$' || IsAsciiLetter(c)) && ScanReference(i, FLastScan) && FLastScan.IsRef)
        return FKind = tkCellRef;
    // A number may start with the decimal separator, as in .5. The c != 0 test keeps a zero unit
    // from matching a zero separator.
    if (IsAsciiDigit(c) || (c != 0 && c == FDecimal))
        return FKind = tkNumber;
    if (c == '"')
        return FKind = tkString;
    if (c == ';')
        return FKind = tkSemicolon;
    if (IsAsciiLetter(c))
        return FKind = tkIdentifier;
    // ---- invalid references ----
    // "#REF!" stands where structural edits removed the cells a reference
    // pointed at: it reads as an invalid cell reference.
    if (c == '#' && i + 4 <= FLen && SameAscii(QStringView(FData + i - 1, 5), u"#REF!"))
        ReportError(i, feInvalidCellRef);
    // ---- end invalid references ----
    return FKind = tkError;
}

// ---------------------------------------------------------------------------
// Grammar

double TGridFormula::ParseExpression()
{
    // Left-associative: 1-2-3 is (1-2)-3 = -4. The loop needs i < FLen, so an operator in the last
    // position is left unconsumed.
    double v = ParseTerm();
    while (FKind != tkError && i < FLen) {
        const char16_t op = Ch(i);
        if (op != '+' && op != '-')
            break;
        ++i;
        NextTokenKind();
        const double r = ParseTerm();
        // CheckOverflow reports only when finite operands give a non-finite result, as with 1e308
        // + 1e308.
        v = CheckOverflow(op == '+' ? v + r : v - r, v, r);
    }
    return v;
}

// Same loop as ParseExpression one level down: 8/2/2 is (8/2)/2 = 2, and % shares the precedence
// of * and /.
double TGridFormula::ParseTerm()
{
    double v = ParseSignedFactor();
    while (FKind != tkError && i < FLen) {
        const char16_t op = Ch(i);
        if (op != '*' && op != '/' && op != '%')
            break;
        ++i;
        NextTokenKind();
        const double r = ParseSignedFactor();
        if (op == '*')
            v = Multiply(v, r);
        else if (op == '/')
            v = Divide(v, r);
        else
            v = Modulo(v, r);
    }
    return v;
}

// Depth is counted per nested signed factor, which every parenthesis, exponent and argument passes
// through, so the C++ stack stays bounded however deep a formula nests.
double TGridFormula::ParseSignedFactor()
{
    // Every nesting (parentheses, exponents, argument lists) passes here.
    if (FDepth >= MaxFormulaDepth) {
        ReportError(i, feInvalidToken);
        // Past FLen every loop that needs i < FLen ends, so the recursion unwinds without parsing
        // further. FDepth is not incremented on this path, so the counts stay balanced.
        i = FLen + 1;  // unwind at once
        FKind = tkError;
        return 0.0;
    }
    ++FDepth;
    double v;
    const char16_t c = Ch(i);
    // The sign applies to the whole power: -2^2 parses 2^2 = 4 and then negates it to -4.
    if (FKind == tkOperator && (c == '+' || c == '-')) {
        ++i;
        NextTokenKind();
        v = ParsePower();
        if (c == '-')
            v = -v;
    } else {
        v = ParsePower();
    }
    --FDepth;
    return v;
}

double TGridFormula::ParsePower()
{
    // A failed base skips the exponent, so no error follows the first.
    double v = ParseFactor();
    if (FKind == tkError)
        return v;
    if (i < FLen && Ch(i) == '^') {
        ++i;
        NextTokenKind();
        // The exponent is a signed factor, which contains another power, so ^ is
        // right-associative: 2^3^2 = 2^9 = 512; 2^-1 is allowed.
        const double y = ParseSignedFactor();
        v = Power(v, y);
    }
    return v;
}

double TGridFormula::ParseFactor()
{
    // Only '(' is a valid operator at this point; any other operator, such as a stray * or ), is
    // an invalid token.
    if (FKind != tkOperator)
        return ParsePrimary();
    if (Ch(i) == '(' && i < FLen) {
        ++i;
        NextTokenKind();
        const double v = ParseExpression();
        // A missing ')' is reported but i still steps one place, as if it were there.
        if (Ch(i) != ')')
            ReportError(i, feNoCloseParen);
        ++i;
        return v;
    }
    ReportError(i, feInvalidToken);
    return 0.0;
}

double TGridFormula::ParsePrimary()
{
    switch (FKind) {
    case tkNumber: return ReadNumber();
    // A literal contributes its text through FText; its numeric value is 0.
    case tkString: ReadStringLiteral(); return 0.0;
    case tkCellRef: return EvalCellReference();
    case tkIdentifier: {
        double v = 0.0;
        CallFunction(v);
        return v;
    }
    default: return 0.0;
    }
}

// Reads from i up to the token end and converts that span with the current separators.
double TGridFormula::ReadNumber()
{
    const int start = i;
    bool sawDigit = false;
    while (i <= FLen) {
        const char16_t c = Ch(i);
        if (IsTokenEnd(c))
            break;
        if (IsAsciiDigit(c)) {
            sawDigit = true;
            FSignsEndToken = true;
        } else if ((c == 'E' || c == 'e') && sawDigit) {
            // A sign right after the exponent mark belongs to the literal.
            FSignsEndToken = false;
        }
        ++i;
    }
    // Reset so that the token after this number ends at a sign again.
    FSignsEndToken = true;
    double v = 0.0;
    const TNumberTextStatus st =
        ReadNumberText(QStringView(FData + start - 1, i - start), FDecimal, FThousand, v);
    if (st == ntOverflow) {
        ReportError(start, feOverflow);
        return 0.0;
    }
    if (st != ntOk) {
        ReportError(start, feInvalidToken);
        return 0.0;
    }
    return v;
}

// FData + i is the unit at position i + 1, the first character after the opening quote. For "ab"+1
// with i = 1, j stops at 4, the text is ab, and i becomes 5. An unclosed literal takes everything
// to the end.
void TGridFormula::ReadStringLiteral()
{
    int j = i + 1;
    while (j <= FLen && Ch(j) != '"')
        ++j;
    // Characters between the quotes: positions i+1 .. j-1.
    FText.setUnicode(reinterpret_cast<const QChar*>(FData + i), j - i - 1);
    i = j <= FLen ? j + 1 : j;
}

// An infinity or NaN already present in an operand passes on without a new report, so one overflow
// is reported once.
double TGridFormula::CheckOverflow(double result, double a, double b)
{
    if (!std::isfinite(result) && std::isfinite(a) && std::isfinite(b))
        ReportError(i, feOverflow);
    return result;
}

double TGridFormula::Multiply(double a, double b) { return CheckOverflow(a * b, a, b); }

double TGridFormula::Divide(double a, double b)
{
    // b == 0 reports division by zero; the returned a has no effect once the error has ended the
    // parse.
    if (b == 0.0) {
        ReportError(i, feDivisionByZero);
        return a;
    }
    return CheckOverflow(a / b, a, b);
}

// Both operands are truncated to integers first: 7.9 % 2.5 is 7 % 2 = 1. The remainder takes the
// dividend's sign, so -7 % 2 = -1.
double TGridFormula::Modulo(double a, double b)
{
    if (b == 0.0) {
        ReportError(i, feDivisionByZero);
        return a;
    }
    const int64_t ta = ClampTrunc(a);
    const int64_t tb = ClampTrunc(b);
    // A divisor that truncates to zero, such as 0.5, is division by zero too.
    if (tb == 0) {
        ReportError(i, feDivisionByZero);
        return a;
    }
    if (tb == -1)
        return 0.0;  // also keeps INT64_MIN % -1 defined
    return static_cast<double>(ta % tb);
}

// Zero bases are settled first: 0^0 = 1, 0^y for y > 0 is 0, and 0^y for y < 0 is division by
// zero.
double TGridFormula::Power(double b, double y)
{
    if (b == 0.0) {
        if (y == 0.0)
            return 1.0;
        if (y < 0.0) {
            ReportError(i, feDivisionByZero);
            return 0.0;
        }
        return 0.0;
    }
    double r;
    if (b > 0.0) {
        r = std::pow(b, y);
    } else if (std::isfinite(y) && y == std::trunc(y)) {
        r = std::pow(b, y);  // whole exponent: the sign follows its parity
    } else {
        // A negative base with a fractional exponent takes an odd root of its absolute value and
        // negates the result: (-8)^(1/3) gives -2.
        r = -std::pow(-b, y);
    }
    return CheckOverflow(r, b, y);
}

// ---------------------------------------------------------------------------
// References

const TCellNameList* TGridFormula::NameListOf(ICellSource* grid) const
{
    // The own grid's names live in this object; any other grid supplies its own list.
    if (!grid)
        return nullptr;
    if (grid == FStringGrid)
        return &FCellNameList;
    return grid->GetCellNameList();
}

// Looks a grid up by name through the binder; without a binder no grid is found.
ICellSource* TGridFormula::BoundGrid(QStringView gridName, bool report)
{
    ICellSource* g = FBinder ? FBinder->GridByName(gridName) : nullptr;
    // The failure is reported only while no error has been reported yet. FKind is restored so that
    // evaluation continues with the reference read as 0.
    if (!g && report && FFirstError) {
        // Reported without ending the evaluation: the reference reads as 0.
        const TTokenKind kind = FKind;
        ReportError(i, feInvalidGridRef, UpperToken(gridName));
        FKind = kind;
    }
    return g;
}

// True when any library or a keyword-form built-in claims the name as a constant; references
// outside the grid defer to such names.
bool TGridFormula::ClaimsConstant(const QString& upperName)
{
    if (FMathLib) {
        const TLibBinderItems& items = FMathLib->Libs();
        for (int k = 0; k < items.Count(); ++k)
            if (TMathLib* lib = items.Items(k)->MathLib())
                if (lib->HandlesConstant(upperName))
                    return true;
    }
    const TBuiltinEntry* e = FindBuiltin(upperName);
    return e && e->Form == bfKeyword;
}

// Handles only 1 to 4 letters followed by 1 to 9 digits. Letters fold to a column number (B is 2,
// AB is 1*26 + 2 = 28), and digits fold to a row (B12 gives column 2, row 12, length 3).
bool TGridFormula::ScanPlainA1(int pos, TRefScan& scan)
{
    // Letters then digits, ended by a token end: the whole token, which
    // ParseCellRef would read the same way.  Short counts keep the numbers
    // far below MaxRefNumber, where ParseCellRef would saturate.
    const char16_t* const start = FData + (pos - 1);
    const char16_t* const end = FData + FLen;
    const char16_t* p = start;
    int64_t col = 0;
    while (p < end && IsAsciiLetter(*p)) {
        if (p - start < 5)  // longer runs are refused below; the fold stays small
            col = col * 26 + (AsciiUpper(*p) - 'A' + 1);
        ++p;
    }
    const int letters = int(p - start);
    if (letters == 0 || letters > 4)
        return false;
    const char16_t* const digitsStart = p;
    int64_t row = 0;
    // The subtraction is done on unsigned 16-bit units, so units below '0' wrap to large values;
    // any non-digit fails the <= 9 test and ends the run.
    for (char16_t c; p < end && (c = char16_t(*p - u'0')) <= 9; ++p)
        if (p - digitsStart < 10)  // longer runs are refused below
            row = row * 10 + c;
    const int digits = int(p - digitsStart);
    // The digits must reach a token end or the text end; B12X falls through to the general scan
    // below.
    if (digits == 0 || digits > 9 || (p < end && !IsTokenEnd(*p)))
        return false;
    const int j = pos + letters + digits;
    scan.Len = j - pos;
    scan.Ref = TCellRefParts{};
    scan.Ref.Length = scan.Len;
    scan.Ref.Col = col;
    scan.Ref.Row = row;
    scan.Ref.ColLen = letters;
    scan.Ref.RowPos = letters;
    scan.Ref.RowLen = digits;
    return true;
}

// Decides whether the token at pos is a reference, filling scan for EvalCellReference. No error is
// reported here, since NextTokenKind may still read the token as something else.
bool TGridFormula::ScanReference(int pos, TRefScan& scan)
{
    scan.Pos = pos;
    scan.IsRef = false;
    scan.IsRange = false;
    scan.NameIndex = -1;
    scan.Grid = QStringView();
    scan.Ref.Length = 0;
    // The common "B12" in the own grid, without named cells to look up
    // first: read in one pass, then judged like any other reference.
    if (!FUseRCNames && FCellNameList.Count() == 0 && pos >= 1 && ScanPlainA1(pos, scan)) {
        const int end = pos + scan.Len;
        // A reference directly followed by '(' is a function name, as LOG10 shows.
        if (Ch(end) == '(')
            return false;
        if (FStringGrid) {
            TGridCoord cell;
            const bool inside = RefToCell(scan.Ref, FOwnFixedCols, FOwnFixedRows, cell) &&
                                cell.X >= 0 && cell.Y >= 0 && cell.X < FOwnColCount &&
                                cell.Y < FOwnRowCount;
            if (!inside && ClaimsConstant(UpperToken(QStringView(FData + pos - 1, scan.Len))))
                return false;
        }
        scan.IsRef = true;
        return true;
    }
    // The general road works on the whole token; a token that starts at or past the end is no
    // reference.
    const int end = TokenEnd(pos);
    scan.Len = end - pos;
    if (pos > FLen || scan.Len <= 0)
        return false;
    const QStringView token(FData + pos - 1, scan.Len);
    const TCellNameMode mode = FUseRCNames ? nmRC : nmA1;

    QStringView rest = token;
    qsizetype bang = -1;
    // The first '!' splits the token into a grid name and the part inside that grid; an empty part
    // on either side rejects it.
    for (qsizetype k = 0; k < token.size(); ++k)
        if (token[k] == u'!') {
            bang = k;
            break;
        }
    if (bang >= 0) {
        scan.Grid = token.left(bang);
        rest = token.mid(bang + 1);
        if (scan.Grid.isEmpty() || rest.isEmpty())
            return false;
    }
    // report is false here: scanning only classifies, so lookup failures are not reported.
    ICellSource* target = TargetGrid(scan.Grid, false);

    // A named cell wins over a function or constant of the same name.
    if (const TCellNameList* names = NameListOf(target)) {
        scan.NameIndex = names->IndexOf(rest);
        if (scan.NameIndex >= 0) {
            scan.IsRef = true;
            return true;
        }
    }
    // The reference must use the whole remaining text: ParseCellRef may read a prefix such as A1
    // of A1B, which is then no reference.
    if (ParseCellRef(rest, 0, mode, scan.Ref, false) && scan.Ref.Length == rest.size()) {
        // A "reference" followed by "(" is a function name such as LOG10.
        if (Ch(end) == '(')
            return false;
        if (scan.Grid.isEmpty() && FStringGrid) {
            TGridCoord cell;
            const bool inside = RefToCell(scan.Ref, FOwnFixedCols, FOwnFixedRows, cell) &&
                                cell.X >= 0 && cell.Y >= 0 && cell.X < FOwnColCount &&
                                cell.Y < FOwnRowCount;
            // Outside the grid, a name such as PI2 or LN10 may be a constant.
            if (!inside && ClaimsConstant(UpperToken(rest)))
                return false;
        }
        scan.IsRef = true;
        return true;
    }
    TRangeRefParts range;
    // A range is marked a reference here so that it parses as one; EvalCellReference then reports
    // a range outside an argument list.
    if (ParseRangeRef(rest, 0, mode, range) && range.Length == rest.size()) {
        scan.IsRange = true;
        scan.IsRef = true;
        return true;
    }
    // "Grid!Name" whose grid is not bound still reads as a grid reference.
    if (!scan.Grid.isEmpty() && !target) {
        scan.Ref.Length = 0;  // no cell to read: EvalCellReference reports error 6
        scan.IsRef = true;
        return true;
    }
    return false;
}

// Reads the value at a reference token and moves i past the token. A text value goes into FText,
// and the function returns 0 for it.
double TGridFormula::EvalCellReference()
{
    // NextTokenKind has just classified this token; scan again only if not.
    if (FLastScan.Pos != i || !FLastScan.IsRef) {
        if (!ScanReference(i, FLastScan) || !FLastScan.IsRef) {
            ReportError(i, feInvalidToken);
            return 0.0;
        }
    }
    const TRefScan& scan = FLastScan;
    const int tokenEnd = scan.Pos + scan.Len;
    if (scan.IsRange) {
        // A range is only meaningful inside an argument list.
        ReportError(i, feInvalidRangeRef);
        i = tokenEnd;
        return 0.0;
    }
    double number = 0.0;
    if (scan.NameIndex >= 0) {
        ICellSource* target = TargetGrid(scan.Grid, true);
        const TCellNameList* names = NameListOf(target);
        // A stale name index, or a missing target or list, leaves the value at 0 without a report.
        if (target && names && scan.NameIndex < names->Count()) {
            // Names store grid coordinates of their own grid: no offsets.
            const TGridCoord cell = names->Cell(scan.NameIndex);
            if (cell.X < 0 || cell.Y < 0 || cell.X >= target->ColCount() ||
                cell.Y >= target->RowCount()) {
                // FKind is saved and restored so that the out-of-range name is reported without
                // ending evaluation.
                const TTokenKind kind = FKind;
                ReportError(i, feInvalidCellRef);
                FKind = kind;
            } else {
                const TFormulaValue v = ReadCell(target, cell.X, cell.Y, false);
                // Only a numeric value is used for a named cell: a text there reads as 0 and sets
                // no FText.
                if (v.IsNumber())
                    number = v.Number;
            }
        }
        i = tokenEnd;
        return number;
    }
    if (scan.Ref.Length == 0) {
        // Unbound grid prefix before something that is not a reference.
        TargetGrid(scan.Grid, true);
        i = tokenEnd;
        return 0.0;
    }
    TGridCoord cell{0, 0};
    // An unconvertible reference becomes a cell far outside any grid, so FetchCellValue reports it
    // as out of range.
    if (!RefToCell(scan.Ref, FOwnFixedCols, FOwnFixedRows, cell))
        cell = TGridCoord{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()};
    // i still stands at the reference: errors of the read are reported there.
    const TFormulaValue v = FetchCellValue(scan.Grid, cell.X, cell.Y);
    i = tokenEnd;
    if (v.IsText()) {
        FText = v.Text;
        return 0.0;
    }
    return v.Number;
}

// A cached value (fcsValue) is used as it is; otherwise the cell's text is converted.
TFormulaValue TGridFormula::ReadCell(ICellSource* grid, int32_t col, int32_t row, bool rangeRead)
{
    TFormulaValue v;
    if (grid->GetCalcValue(col, row, v) == fcsValue)
        return v;
    return CellTextValue(grid->ReadCellText(col, row), rangeRead);
}

// Hidden rows keep their cells aside; ReadHiddenCell gives either a value or the text to convert.
TFormulaValue TGridFormula::ReadHiddenRowCell(int32_t col, int32_t realRow, bool rangeRead)
{
    TFormulaValue v;
    QString text;
    if (FStringGrid->ReadHiddenCell(col, realRow, v, text))
        return v;
    return CellTextValue(std::move(text), rangeRead);
}

// Turns cell text into a number where it reads as one, or else into a text. Range reads keep an
// empty cell as empty text, so a skip-empty list can tell it from 0; a single cell read makes it
// 0.
TFormulaValue TGridFormula::CellTextValue(QString s, bool rangeRead)
{
    TFormulaValue v;
    v.Kind = TFormulaValue::fvNumber;
    v.Number = 0.0;
    if (rangeRead && s.isEmpty()) {
        v.SetText(s);
        return v;
    }
    // The decoded form replaces the raw one only when it holds '=' or reads as a number; otherwise
    // the encoded text stays as it is.
    if (!rangeRead && IsWideEncoded(s)) {
        // The decoded text replaces the raw one when it is a formula or a number.
        QString decoded = DecodeWideText(s);
        double dummy;
        if (decoded.contains(u'=') || CellTextToFloat(decoded, dummy))
            s = std::move(decoded);
    }
    if (!s.isEmpty()) {
        // A number text holds no '/', ':' or '=' unless a separator is one of
        // them, so the date, time and formula checks below would pass it by:
        // the usual numeric cell is read at once.
        const TFormatSettings& fs = FormatSettings();
        const char16_t ds = fs.DecimalSeparator.unicode(), ts = fs.ThousandSeparator.unicode();
        auto special = [](char16_t c) { return c == '/' || c == ':' || c == '='; };
        double d = 0.0;
        // A separator that is '/', ':' or '=' could make a date, time or formula read as a number,
        // so the quick test is skipped then.
        if (!special(ds) && !special(ts) && ReadNumberText(s, ds, ts, d, true) == ntOk) {
            v.Number = d;
            return v;
        }
    }
    int slashes = 0;
    bool colon = false, equals = false;
    for (QChar qc : std::as_const(s)) {  // const: no detach from the grid's copy
        const char16_t c = qc.unicode();
        if (c == '/')
            ++slashes;
        else if (c == ':')
            colon = true;
        else if (c == '=')
            equals = true;
    }
    TDateTime dt = 0.0;
    // Two slashes and a colon are read as date and time, two slashes as a date, and a colon
    // without slashes as a time. A text that fails its parse, such as a/b/c, stays text, and any
    // '=' skips all three.
    if (!equals && slashes == 2 && colon) {
        if (TryStrToDateTime(s, dt))
            v.Number = dt;
        else
            v.SetText(s);
        return v;
    }
    if (!equals && slashes == 2) {
        if (TryStrToDate(s, dt))
            v.Number = dt;
        else
            v.SetText(s);
        return v;
    }
    if (!equals && slashes == 0 && colon) {
        if (TryStrToTime(s, dt))
            v.Number = dt;
        else
            v.SetText(s);
        return v;
    }
    if (s.isEmpty())
        return v;  // an empty cell reads as 0
    double d = 0.0;
    // A non-empty text that passed no earlier test is a number if CellTextToFloat accepts it, else
    // text.
    if (CellTextToFloat(s, d))
        v.Number = d;
    else
        v.SetText(s);  // a formula that is not calculated reads as its text
    return v;
}

// Reads one cell for a single reference; col and row are in the own grid's coordinates and are
// shifted by the difference in fixed rows and columns.
TFormulaValue TGridFormula::FetchCellValue(QStringView gridName, int32_t col, int32_t row)
{
    TFormulaValue v;
    ICellSource* target = TargetGrid(gridName, true);
    if (!target) {
        // A missing own grid is reported as a bad cell; with a grid name no cell error is added
        // here.
        if (gridName.isEmpty() && FFirstError) {
            const TTokenKind kind = FKind;
            ReportError(i, feInvalidCellRef);
            FKind = kind;
        }
        return v;
    }
    const int32_t ofr = FOwnFixedRows;
    const int32_t ofc = FOwnFixedCols;
    const bool own = target == FStringGrid;
    // A hidden row of the own grid is read from its saved cells, never from the
    // row that took its displayed place.
    if (own && FOwnHiddenRows > 0 && col >= 0 && col < FOwnColCount &&
        FStringGrid->IsHiddenRealRow(row))
        return ReadHiddenRowCell(col, row, false);
    // The real row is turned into the row where it is displayed, since rows hidden above it move
    // it up.
    const int64_t displRow = FStringGrid ? FStringGrid->DisplRowIndex(row) : row;
    // The own grid's geometry was read when the evaluation began.
    const int64_t r = displRow + (int64_t(own ? ofr : target->FixedRows()) - ofr);
    const int64_t c = int64_t(col) + (int64_t(own ? ofc : target->FixedCols()) - ofc);
    if (c < 0 || r < 0 || c >= (own ? FOwnColCount : target->ColCount()) ||
        r >= (own ? FOwnRowCount : target->RowCount())) {
        if (FFirstError) {
            const TTokenKind kind = FKind;
            ReportError(i, feInvalidCellRef);
            FKind = kind;
        }
        return v;
    }
    return ReadCell(target, static_cast<int32_t>(c), static_cast<int32_t>(r), false);
}

// Like FetchCellValue but for cells of a range: no report for a missing grid, the target's live
// geometry for the own grid too, and empty cells kept as empty text.
TFormulaValue TGridFormula::FetchRangeCellValue(QStringView gridName, int32_t col, int32_t row)
{
    TFormulaValue v;
    ICellSource* target = TargetGrid(gridName, true);
    if (!target)
        return v;
    const int32_t ofr = FOwnFixedRows;
    const int32_t ofc = FOwnFixedCols;
    if (target == FStringGrid && FOwnHiddenRows > 0) {
        if (col >= 0 && col < FOwnColCount && FStringGrid->IsHiddenRealRow(row))
            return ReadHiddenRowCell(col, row, true);
        row = FStringGrid->DisplRowIndex(row);
    }
    const int64_t r = int64_t(row) + (int64_t(target->FixedRows()) - ofr);
    const int64_t c = int64_t(col) + (int64_t(target->FixedCols()) - ofc);
    if (c < 0 || r < 0 || c >= target->ColCount() || r >= target->RowCount()) {
        if (FFirstError) {
            const TTokenKind kind = FKind;
            ReportError(i, feInvalidCellRef);
            FKind = kind;
        }
        return v;
    }
    return ReadCell(target, static_cast<int32_t>(c), static_cast<int32_t>(r), true);
}

// Both corners must convert; the range is not reordered.
bool TGridFormula::RangeEnds(const TRangeRefParts& range, TGridCoord& first, TGridCoord& last) const
{
    return RefToCell(range.First, FOwnFixedCols, FOwnFixedRows, first) &&
           RefToCell(range.Last, FOwnFixedCols, FOwnFixedRows, last);
}

// The whole text must be a range; a grid name is upper-cased, and is empty without a '!'.
bool TGridFormula::ParseRangeText(QStringView text, QString& gridName, TGridCoord& first,
                                  TGridCoord& last) const
{
    TRangeRefParts range;
    if (!ParseRangeRef(text, 0, FUseRCNames ? nmRC : nmA1, range) || range.Length != text.size())
        return false;
    gridName = range.HasGrid ? UpperToken(text.mid(range.GridStart, range.GridLength)) : QString();
    return RangeEnds(range, first, last);
}

// Adds the numbers of a range to list, column by column. Text that is not a number adds 0, and
// with skipEmpty set, empty cells add nothing.
void TGridFormula::AddRangeNumbers(QStringView gridName, const TRangeRefParts& range, QStringView,
                                   bool skipEmpty, TParamList& list, int errorPos)
{
    TGridCoord first, last;
    ICellSource* target = TargetGrid(gridName, true);
    if (!target)
        return;
    if (!RangeEnds(range, first, last)) {
        ReportError(errorPos, feInvalidCellRef);
        return;
    }
    // Walk only the part inside the target grid (in own coordinates), so a
    // huge range costs no more than the grid; cells outside are error 4.
    const int64_t dc = int64_t(target->FixedCols()) - FOwnFixedCols;
    const int64_t dr = int64_t(target->FixedRows()) - FOwnFixedRows;
    // The own grid's hidden rows count: a range reaches real rows.
    const int64_t reachRows = target->RowCount() + (target == FStringGrid ? FOwnHiddenRows : 0);
    // The range is clipped to the target in own coordinates. For example, with equal fixed columns
    // and a target 10 columns wide, columns 0 to 20 clip to 0 to 9, which is reported while the 10
    // columns are still read.
    const int64_t c0 = std::max<int64_t>(first.X, -dc),
                  c1 = std::min<int64_t>(last.X, target->ColCount() - 1 - dc);
    const int64_t r0 = std::max<int64_t>(first.Y, -dr),
                  r1 = std::min<int64_t>(last.Y, reachRows - 1 - dr);
    // An inverted range, with first after last, is not reported; its loops simply run zero times.
    if (first.X <= last.X && first.Y <= last.Y &&
        (c0 != first.X || c1 != last.X || r0 != first.Y || r1 != last.Y)) {
        const TTokenKind kind = FKind;
        ReportError(errorPos, feInvalidCellRef);
        FKind = kind;
        if (FFastMode)
            return;  // the general road reads the range again
    }
    // The per-cell reads below are FetchRangeCellValue and FetchCellValue with
    // the target and its geometry resolved once for the whole range.
    const int64_t tfr = target->FixedRows(), tfc = target->FixedCols();
    const int64_t tcc = target->ColCount(), trc = target->RowCount();
    const int64_t ofr = FOwnFixedRows, ofc = FOwnFixedCols;
    TFormulaValue v;
    // Without hidden rows, the cells of tall ranges that the quick read answers
    // are read many at a time; the others one by one below.
    const bool runs = FOwnHiddenRows == 0 && r1 - r0 >= 7;
    constexpr int64_t kRun = 256;
    double run[kRun];
    for (int64_t c = c0; c <= c1; ++c) {
        for (int64_t r = r0; r <= r1; ++r) {
            if (runs) {
                // ReadNumbers fills up to n values and returns how many it could answer. When got
                // < n, the unit at r + got is read one by one below; with r = 0, n = 256 and got =
                // 100, cell 100 takes the slow road and the next run starts at 101.
                const int64_t n = std::min(r1 - r + 1, kRun);
                const int32_t got = target->ReadNumbers(static_cast<int32_t>(c + (tfc - ofc)),
                                                        static_cast<int32_t>(r + (tfr - ofr)),
                                                        static_cast<int32_t>(n), run);
                list.Add(run, size_t(got));
                r += got;
                if (got == n) {
                    // got == n leaves r one past the run; stepping back lets the loop's ++r land
                    // on the first unread row.
                    --r;  // the loop steps on
                    continue;
                }
            }
            const int32_t col = static_cast<int32_t>(c), row = static_cast<int32_t>(r);
            if (FOwnHiddenRows > 0 && target == FStringGrid && FStringGrid->IsHiddenRealRow(row)) {
                v = ReadHiddenRowCell(col, row, true);
                if (skipEmpty && v.IsText() && v.Text.isEmpty())
                    continue;
                if (v.IsNumber()) {
                    list.Add(v.Number);
                    continue;
                }
                // a text: on to the conversion below
            } else {
                const int64_t displRow = FStringGrid ? FStringGrid->DisplRowIndex(row) : row;
                double quick;
                // The quick read addresses the unshifted row, so it is used only when no hidden
                // row moves this one.
                if (displRow == row &&
                    target->ReadNumber(static_cast<int32_t>(col + (tfc - ofc)),
                                       static_cast<int32_t>(row + (tfr - ofr)), quick)) {
                    list.Add(quick);  // both reads below would give this number
                    continue;
                }
                const int64_t tr = displRow + (tfr - ofr);
                const int64_t tc = int64_t(col) + (tfc - ofc);
                // With skipEmpty set, a range read (rangeRead true) is what keeps an empty cell as
                // empty text so it can be skipped.
                if (skipEmpty && tc >= 0 && tr >= 0 && tc < tcc && tr < trc) {
                    // The cell where the real row is shown (rows hidden above it
                    // move it up).
                    v = ReadCell(target, static_cast<int32_t>(tc), static_cast<int32_t>(tr), true);
                    if (v.IsText() && v.Text.isEmpty())
                        continue;
                    // Both reads address the same cell, and a number reads the
                    // same either way.
                    if (v.IsNumber()) {
                        list.Add(v.Number);
                        continue;
                    }
                }
                // A cell outside the target adds 0, reported at i rather than at errorPos.
                if (tc < 0 || tr < 0 || tc >= tcc || tr >= trc) {
                    if (FFirstError) {
                        const TTokenKind kind = FKind;
                        ReportError(i, feInvalidCellRef);
                        FKind = kind;
                    }
                    v = TFormulaValue();
                } else {
                    v = ReadCell(target, static_cast<int32_t>(tc), static_cast<int32_t>(tr), false);
                }
            }
            if (v.IsNumber()) {
                list.Add(v.Number);  // numbers go on as they are, not through text
            } else {
                double d = 0.0;
                list.Add(CellTextToFloat(v.Text, d) ? d : 0.0);
            }
        }
    }
}

// Appends the texts of a range column by column, with numbers written by FloatToStr. Returns false
// when the text is no range or no grid is found.
bool TGridFormula::AddRangeTexts(QStringView rangeText, QStringList& list, int errorPos)
{
    QString gridName;
    TGridCoord first, last;
    if (!ParseRangeText(rangeText, gridName, first, last)) {
        ReportError(errorPos, feInvalidRangeRef);
        return false;
    }
    ICellSource* target = TargetGrid(gridName, true);
    if (!target)
        return false;
    const int64_t dc = int64_t(target->FixedCols()) - FOwnFixedCols;
    const int64_t dr = int64_t(target->FixedRows()) - FOwnFixedRows;
    const int64_t reachRows = target->RowCount() + (target == FStringGrid ? FOwnHiddenRows : 0);
    const int64_t c0 = std::max<int64_t>(first.X, -dc),
                  c1 = std::min<int64_t>(last.X, target->ColCount() - 1 - dc);
    const int64_t r0 = std::max<int64_t>(first.Y, -dr),
                  r1 = std::min<int64_t>(last.Y, reachRows - 1 - dr);
    if (first.X <= last.X && first.Y <= last.Y &&
        (c0 != first.X || c1 != last.X || r0 != first.Y || r1 != last.Y)) {
        const TTokenKind kind = FKind;
        ReportError(errorPos, feInvalidCellRef);
        FKind = kind;
    }
    for (int64_t c = c0; c <= c1; ++c)
        for (int64_t r = r0; r <= r1; ++r) {
            const TFormulaValue v =
                FetchRangeCellValue(gridName, static_cast<int32_t>(c), static_cast<int32_t>(r));
            list.append(v.IsText() ? v.Text : FloatToStr(v.Number));
        }
    return true;
}

// ---------------------------------------------------------------------------
// Calls

bool TGridFormula::OpenParen()
{
    if (Ch(i) != '(') {
        ReportError(i, feNoOpenParen);
        return false;
    }
    return true;
}

// Expects i at the first unit of an argument. The argument's text goes to a fresh FText and is
// copied to *text when asked for; the caller's FText is restored either way, so an argument's text
// never becomes the formula's result.
double TGridFormula::ParseLocalExpression(QString* text)
{
    QString saved;
    std::swap(saved, FText);  // the argument writes a text slot of its own
    NextTokenKind();
    const double v = ParseExpression();
    if (text)
        std::swap(*text, FText);
    std::swap(saved, FText);
    return v;
}

// Zero becomes a single NUL unit rather than an empty text, so it stays distinguishable from "no
// text".
void TGridFormula::TakeArgText(double number, QString& text)
{
    if (text.isEmpty())
        text = NumberToArgText(number);
}

// Starts with i at '('; each pass steps over the '(' or separator before its argument. A token
// that holds ':' and does not start with a quote must be a whole range, which adds its cells'
// numbers; any other token is parsed as an expression.
void TGridFormula::ParseNumList(TParamList& list, bool skipEmpty)
{
    int argStart = i;
    const TCellNameMode mode = FUseRCNames ? nmRC : nmA1;
    do {
        if (i < FLen)
            ++i;  // past "(" or the separator
        argStart = i;
        const int end = TokenEnd(i);
        const QStringView token(FData + std::min(i, FLen + 1) - 1, std::max(0, end - i));
        if (!token.startsWith(u'"') && token.contains(u':')) {
            TRangeRefParts range;
            if (ParseRangeRef(token, 0, mode, range) && range.Length == token.size()) {
                const QStringView grid =
                    range.HasGrid ? token.mid(range.GridStart, range.GridLength) : QStringView();
                AddRangeNumbers(grid, range, token, skipEmpty, list, argStart);
            } else {
                ReportError(argStart, feInvalidRangeRef);
            }
            i = end;
        } else {
            list.Add(ParseLocalExpression(nullptr));
        }
    } while (Ch(i) != ')' && i < FLen);
    // Stops at ')' or the text end. An empty result, including a range wholly outside its grid, is
    // a parameter-count error.
    if (list.Count() == 0)
        ReportError(argStart, feInvalidParamCount);
    ++i;  // past ")"
}

// Same walk as ParseNumList for texts. A range is either expanded into its cells' texts or kept as
// one upper-cased item, and number arguments become texts through TakeArgText.
void TGridFormula::ParseTextList(QStringList& list, bool expandRanges)
{
    int argStart = i;
    do {
        if (i < FLen)
            ++i;
        argStart = i;
        const int end = TokenEnd(i);
        const QStringView token(FData + std::min(i, FLen + 1) - 1, std::max(0, end - i));
        if (!token.startsWith(u'"') && token.contains(u':')) {
            if (expandRanges)
                AddRangeTexts(token, list, argStart);
            else
                list.append(UpperToken(token));
            i = end;
        } else {
            QString t;
            const double v = ParseLocalExpression(&t);
            TakeArgText(v, t);
            list.append(t);
        }
    } while (Ch(i) != ')' && i < FLen);
    if (list.isEmpty())
        ReportError(argStart, feInvalidParamCount);
    ++i;
}

// Resolves an identifier by checking, in order, library constants and functions, then the host's
// one-argument functions, then built-ins; an unknown name is an invalid qualifier. number receives
// the result, and a text result goes to FText.
void TGridFormula::CallFunction(double& number)
{
    const int namePos = i;
    const int nameEnd = TokenEnd(i);
    const QString name = UpperToken(QStringView(FData + i - 1, nameEnd - i));

    // 1. Libraries, in binder order.
    if (FMathLib) {
        const TLibBinderItems& items = FMathLib->Libs();
        for (int k = 0; k < items.Count(); ++k) {
            TMathLib* lib = items.Items(k)->MathLib();
            if (!lib)
                continue;
            // A constant takes no parentheses: i moves just past the name.
            if (lib->HandlesConstant(name)) {
                i = nameEnd;
                number = lib->GetConstant(name);
                return;
            }
            const bool numeric = lib->HandlesFunction(name);
            if (!numeric && !lib->HandlesStrFunction(name))
                continue;
            i = nameEnd;
            if (!OpenParen())
                return;
            int errType = 0, errParam = 0;
            if (numeric) {
                TParamList params;
                ParseNumList(params, false);
                // An empty list has already been reported by ParseNumList, so the library is not
                // called.
                if (params.Count() == 0)
                    return;
                number = lib->CalcFunction(name, params, errType, errParam);
            } else {
                QStringList params;
                ParseTextList(params, true);
                if (params.isEmpty())
                    return;
                const QString text = lib->CalcStrFunction(name, params, errType, errParam);
                double d = 0.0;
                // A string result that reads as a plain number, with '.' as decimal separator and
                // no thousands separator, is returned as that number and any text is cleared;
                // otherwise it becomes the text result.
                if (StrictToFloat(text, d)) {
                    number = d;
                    FText.resize(0);
                } else {
                    FText = text;
                }
            }
            // Codes above feLibraryBase belong to the library, which supplies their message.
            if (errType != 0)
                ReportError(namePos, errType,
                            errType > feLibraryBase ? lib->GetErrorMessage(errType) : QString());
            return;
        }
    }

    // 2. The host's one-argument functions.
    if (IsCustomFunction && CalcCustomFunction) {
        QString func = name;
        bool match = false;
        // The host may rewrite func; the name counts as claimed only if it is left unchanged.
        IsCustomFunction(this, func, match);
        // A host that renames the name it claims no longer names this identifier: the
        // identifier goes on to the built-ins (and is unknown there).
        if (match && func == name) {
            i = nameEnd;
            if (!OpenParen())
                return;
            ++i;
            double arg = ParseLocalExpression(nullptr);
            if (Ch(i) != ')')
                ReportError(i, feNoCloseParen);
            ++i;
            QString f = name;
            // The single argument is passed by reference, and whatever the host leaves in it is
            // the result.
            CalcCustomFunction(this, f, arg);
            number = arg;
            return;
        }
    }

    // 3. Built-ins.
    if (const TBuiltinEntry* entry = FindBuiltin(name)) {
        CallBuiltin(*entry, number);
        return;
    }
    ReportError(i, feInvalidQualifier);
}

bool TGridFormula::CallBuiltin(const TBuiltinEntry& entry, double& number)
{
    const int namePos = i;
    i = TokenEnd(i);
    const int nameLen = i - namePos;
    TBuiltinCall call(*this, FText);
    call.Name = QStringView(FData + namePos - 1, nameLen);
    call.NamePos = namePos;
    call.ArgPos = namePos + nameLen + 1;
    // A keyword takes no parentheses: the function runs with i already past the name.
    if (entry.Form == bfKeyword) {
        call.EndPos = i;
        entry.Func(call);
        number = call.Result;
        return true;
    }
    if (!OpenParen())
        return true;

    TParamList numbers;
    QStringList texts;
    switch (entry.Form) {
    case bfNumArg: {
        ++i;
        call.Args[0] = ParseLocalExpression(nullptr);
        // Result starts as the argument, so a function that leaves it unset returns its argument.
        call.Result = call.Args[0];
        if (Ch(i) != ')')
            ReportError(i, feNoCloseParen);
        ++i;
        break;
    }
    case bfTextArg: {
        ++i;
        // The text argument is parsed into FText itself, not a local slot, so the built-in sees
        // the argument's text through the FText that call shares.
        if (!FText.isEmpty())
            FText.resize(0);
        NextTokenKind();
        const double v = ParseExpression();
        TakeArgText(v, FText);
        if (Ch(i) != ')')
            ReportError(i, feNoCloseParen);
        ++i;
        break;
    }
    case bfNumArgs2:
    case bfNumArgs3:
    case bfTextNumArgs:
    case bfTextNumNumArgs: {
        const bool textFirst = entry.Form == bfTextNumArgs || entry.Form == bfTextNumNumArgs;
        const int count = entry.Form == bfNumArgs2 || entry.Form == bfTextNumArgs ? 2 : 3;
        ++i;
        int numIndex = 0;
        for (int k = 0; k < count; ++k) {
            const int argStart = i;
            if (k == 0 && textFirst) {
                if (!FText.isEmpty())
                    FText.resize(0);
                NextTokenKind();
                const double v = ParseExpression();
                TakeArgText(v, FText);
            } else {
                call.Args[numIndex++] = ParseLocalExpression(nullptr);
            }
            if (k < count - 1) {
                // Only ';' separates arguments, or ',' when it is not the decimal separator. A
                // wrong separator is reported as a premature end but skipped all the same.
                const char16_t sep = Ch(i);
                if (!(sep == ';' || (sep == ',' && FCommaSeparates)))
                    ReportError(argStart, fePrematureEnd);
                ++i;  // skipped in any case
            } else {
                // The last argument must end at ')'; i steps past that position either way.
                if (Ch(i) != ')')
                    ReportError(argStart, feNoCloseParen);
                ++i;
            }
        }
        break;
    }
    case bfNumList:
    case bfNumListSkipEmpty:
        ParseNumList(numbers, entry.Form == bfNumListSkipEmpty);
        call.Numbers = &numbers;
        break;
    case bfTextList:
    case bfTextRangeList:
        ParseTextList(texts, entry.Form == bfTextRangeList);
        call.Texts = &texts;
        break;
    case bfKeyword: break;
    }
    call.EndPos = i;
    entry.Func(call);
    number = call.Result;
    return true;
}

// ---------------------------------------------------------------------------
// Conversions

QString TGridFormula::NumberToArgText(double v)
{
    // Zero becomes a single NUL unit so that the text is not empty; Calc strips NUL units from a
    // text result.
    if (v == 0.0)
        return QString(QChar(0));
    return FloatToStr(v);
}

bool TGridFormula::StrictToFloat(QStringView s, double& value)
{
    // Independent of format settings: '.' is the decimal separator and no thousands separator is
    // accepted.
    return ReadNumberText(s, u'.', 0, value) == ntOk;
}

bool TGridFormula::CellTextToFloat(QStringView s, double& value)
{
    // Cell texts follow the current format settings, unlike StrictToFloat.
    const TFormatSettings& fs = FormatSettings();
    return ReadNumberText(s, fs.DecimalSeparator.unicode(), fs.ThousandSeparator.unicode(), value,
                          true) == ntOk;
}

// After the two-unit prefix, each pair of units gives one character, the first unit as the high
// byte: units 1 and 2 give 1*256 + 2 = 258. A trailing odd unit is dropped, and text without the
// prefix is returned unchanged.
QString TGridFormula::DecodeWideText(const QString& s)
{
    if (s.size() < 2 || s[0] != u'|' || s[1] != u'\\')
        return s;
    const qsizetype units = (s.size() - 2) / 2;
    QString out(units, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype k = 0; k < units; ++k) {
        const unsigned hi = s[2 + 2 * k].unicode(), lo = s[3 + 2 * k].unicode();
        d[k] = char16_t((hi * 256u + lo) & 0xFFFFu);
    }
    return out;
}
