/// @file
/// TGridFormula: the evaluator of one formula text at a time (without the
/// leading "="), for one grid.
///
/// A single-pass recursive-descent interpreter: it computes while it reads,
/// with one position counter over the expression with spaces removed outside
/// text literals.  Cells are read through ICellSource; identifiers are offered
/// to the bound function libraries, then to the host's custom functions, then
/// to the built-in functions (Builtins.h).  Formula mistakes never throw: the
/// first error of an evaluation is reported through OnError with its code and
/// its position in the expression as assigned.
///
/// Values: a number slot per operand and one text slot shared by the whole
/// evaluation; operators act on numbers, text operands overwrite the text slot,
/// and the result is the text when the slot is non-empty at the end.
#pragma once

#include "CellNames.h"
#include "CellSource.h"
#include "FormulaErrors.h"
#include "FormulaValue.h"
#include "FreeNotify.h"
#include "MathLib.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TGridFormula;
struct TBuiltinEntry;
struct TBuiltinCall;

/// The host claims `func` (upper case) by setting `match`; it must not change `func`.
using TIsCustomFunction = std::function<void(TGridFormula* Sender, QString& func, bool& match)>;
/// `param` holds the single argument on entry and the result on return.
using TCalcCustomFunction = std::function<void(TGridFormula* Sender, QString& func, double& param)>;
/// ErrPos is 1-based in Expression(); ErrParam is always 0; ErrStr carries the
/// offending name (codes 6, 13) or a library's message (codes above 100).
using TErrorEvent = std::function<void(TGridFormula* Sender, int ACol, int ARow, int ErrType,
                                       int ErrPos, int ErrParam, const QString& ErrStr)>;

/// The kinds of token the evaluator's reader tells apart.
enum TTokenKind : uint8_t {
    tkOperator,
    tkCellRef,
    tkNumber,
    tkString,
    tkSemicolon,
    tkIdentifier,
    tkError
};

/// Deepest nesting of parentheses, signs and exponents one formula may use;
/// deeper formulas raise error 14 instead of exhausting the stack.
constexpr int MaxFormulaDepth = 1000;

/// One step of a compiled formula (TGridFormula::RecordProgram): a postfix
/// program over a stack of numbers.  Code's low byte is the kind; a reference
/// is relative to the formula's cell, with the column offset in Code's upper
/// 24 bits (signed) and the row offset in Arg, so the formulas of a column
/// filled down compile to one program; a constant is followed by one more step
/// that holds the number's bits.
struct TFastOp {
    enum : uint8_t { Ref, Const, Add, Sub, Mul, Div, Pow, Neg, Header };
    /// The kind in the low byte; for a reference, the column offset above it.
    uint32_t Code = 0;
    /// The row offset of a reference; unused by the other kinds.
    int32_t Arg = 0;
    /// The kind of step (Ref, Const, an operator or Header).
    uint8_t Kind() const { return uint8_t(Code & 0xFF); }
    /// The column offset of a reference, relative to the formula's cell.
    int32_t ColOffset() const { return int32_t(Code) >> 8; }
};
static_assert(sizeof(TFastOp) == 8);

/// What a compiled program depends on besides its text: the own grid's shape
/// and the number separators.  A program runs only under the key it was
/// recorded with.
struct TFastProgramKey {
    /// The own grid's fixed columns, fixed rows and counts; -1 before a key is taken.
    int32_t FixedCols = -1, FixedRows = -1, ColCount = -1, RowCount = -1;
    /// The decimal and thousands separators in force.
    char16_t Decimal = 0, Thousand = 0;
    friend bool operator==(const TFastProgramKey&, const TFastProgramKey&) = default;
    /// @var FixedRows
    /// The own grid's fixed rows (see FixedCols).
    /// @var ColCount
    /// The own grid's column count (see FixedCols).
    /// @var RowCount
    /// The own grid's row count (see FixedCols).
    /// @var Thousand
    /// The thousands separator in force (see Decimal).
};

/// Evaluates formula texts against a grid, its named neighbours (Binder()), the
/// bound function libraries (Libs()) and the host's custom functions.
class TGridFormula : private IFreeWatcher {
public:
    /// `Grid` is the grid that owns this evaluator (not owned); references
    /// without a grid prefix read it.  It may be null: every plain reference
    /// then raises error 4.
    explicit TGridFormula(ICellSource* Grid);
    virtual ~TGridFormula();  // virtual: it has virtual operations (through IFreeWatcher)
    TGridFormula(const TGridFormula&) = delete;
    TGridFormula& operator=(const TGridFormula&) = delete;

    /// The formula text being evaluated, as assigned (without the leading "=").
    const QString& Expression() const { return FOrigExpression; }
    /// Sets Expression().
    void SetExpression(const QString& Value);
    /// The same from a view (copied at once, into the buffers of the previous
    /// expression): for callers that hold the text in place, such as a cell.
    void AssignExpression(QStringView Value);
    /// The column of the cell the formula belongs to; relative references count from it.
    int32_t Col() const { return FCol; }
    /// Sets Col().
    void SetCol(int32_t Value) { FCol = Value; }
    /// The row of the cell the formula belongs to.
    int32_t Row() const { return FRow; }
    /// Sets Row().
    void SetRow(int32_t Value) { FRow = Value; }
    /// Position of the first error of the last evaluation, 1-based in Expression().
    int ErrorPosition() const { return FErrorPosition; }
    /// The own grid's symbolic cell names that the formula may use.
    TCellNameList& CellNameList() { return FCellNameList; }
    /// The own grid's symbolic cell names (read only).
    const TCellNameList& CellNameList() const { return FCellNameList; }
    /// Whether cell references are read in R1C1 notation instead of A1.
    bool UseRCNames() const { return FUseRCNames; }
    /// Sets UseRCNames().
    void SetUseRCNames(bool Value) { FUseRCNames = Value; }
    /// Not owned; cleared automatically when the binder is destroyed.
    TGridBinder* Binder() const { return FBinder; }
    /// Sets Binder().
    void SetBinder(TGridBinder* Value);
    /// The function libraries asked for unknown names, in order (not owned; cleared when
    /// the binder is destroyed).
    TLibBinder* Libs() const { return FMathLib; }
    /// Sets Libs().
    void SetLibs(TLibBinder* Value);
    /// The grid the formula belongs to (not owned), or nullptr.
    ICellSource* Grid() const { return FStringGrid; }

    /// Asked whether the host supplies a function name that neither the libraries nor the
    /// built-ins know.
    TIsCustomFunction IsCustomFunction;
    /// Computes a host-supplied function claimed by IsCustomFunction.
    TCalcCustomFunction CalcCustomFunction;
    /// Told about the first error of an evaluation.
    TErrorEvent OnError;

    /// Evaluates Expression().  `r` receives the number, or the text with every
    /// U+0000 removed (a wide-encoded text result is decoded instead).  Returns
    /// false when the evaluation ends in the error state; the first reported
    /// error is authoritative either way.
    bool Calc(TFormulaValue& r);
    /// The code of the first error of the last evaluation, 0 when none.
    int LastErrorCode() const { return FLastErrorCode; }
    /// Common numeric formulas (arithmetic on numbers and plain references,
    /// numeric built-ins) take a quicker reading with the same results; off,
    /// every formula takes the general one.  On by default.
    bool QuickRoad() const { return FQuickRoad; }
    /// Sets QuickRoad().
    void SetQuickRoad(bool Value) { FQuickRoad = Value; }

    /// Compiled formulas.  A formula of plain arithmetic (numbers, plain
    /// references of the own grid, + - * / ^ and signs) that the quick road
    /// evaluates can be kept as a program, so that evaluating it again reads
    /// neither its text nor parses it.  The program stands for the text under
    /// one key (TFastProgramKey); comparing the key and keeping programs
    /// current as texts change is the caller's business.
    ///
    /// Records, during the next Calc, the program of the formula into `out`
    /// (null: no recording), relative to the cell SetCol and SetRow name.
    /// After Calc, ProgramRecorded tells whether the whole formula was compiled.
    void RecordProgram(std::vector<TFastOp>* out);
    /// Whether the whole formula was compiled during the last Calc() (see RecordProgram()).
    bool ProgramRecorded() const { return FRecordOk; }
    /// Whether the quick road (and so a compiled formula) is open, for the own
    /// grid with `hiddenRows` rows hidden, under the decimal separator `decimal`.
    bool QuickRoadOpen(char16_t decimal, int32_t hiddenRows) const
    {
        return FQuickRoad && FStringGrid && !FUseRCNames && FCellNameList.Count() == 0 &&
               decimal == u'.' && hiddenRows == 0;
    }
    /// Runs, for the formula of cell (col, row), a program recorded under the
    /// current key.  False when it cannot give the value (a cell it reads is
    /// not a calculated number, an arithmetic error, a result that is not
    /// finite): Calc must then evaluate the formula, and reports what is wrong.
    bool RunProgram(const TFastOp* ops, size_t count, int32_t col, int32_t row, double& result);

    // -----------------------------------------------------------------------
    // Services for built-in functions (Builtins.h).  Positions are 1-based in
    // the compacted expression, as the evaluator counts.

    /// Raises an error (first error only).
    void ReportError(int position, int ErrType, const QString& ErrStr = QString());
    /// Reads one cell as a reference does (error 4 / 6 reported, value 0).
    TFormulaValue FetchCellValue(QStringView gridName, int32_t col, int32_t row);
    /// The read used for range cells: no row mapping, empty text stays empty.
    TFormulaValue FetchRangeCellValue(QStringView gridName, int32_t col, int32_t row);
    /// Range text ("A1:B5", "Sheet2!A1:B5", any case) to its grid name and
    /// grid coordinates of both ends (own fixed offsets); false when it is not
    /// a range.
    bool ParseRangeText(QStringView text, QString& gridName, TGridCoord& first,
                        TGridCoord& last) const;
    /// The cells of a range, column by column, as texts (numbers in "%g" form).
    bool AddRangeTexts(QStringView rangeText, QStringList& list, int errorPos);
    /// Number as it appears in text contexts: "%g" with the current decimal
    /// separator, U+0000 for 0.
    static QString NumberToArgText(double v);
    /// Strict conversion with "." as the decimal point (optional sign, digits,
    /// fraction, exponent; nothing else).
    static bool StrictToFloat(QStringView s, double& value);
    /// Cell text to number under the current separators: decimal separator,
    /// thousands separators in groups of three, spaces at the ends.
    static bool CellTextToFloat(QStringView s, double& value);
    /// Decodes a wide-encoded text; any other text is returned unchanged.
    static QString DecodeWideText(const QString& s);

private:
    friend struct TBuiltinCall;
    void FreeNotification(TFreeNotifier* dying) override;

    // Reading.
    char16_t Ch(int pos) const { return pos >= 1 && pos <= FLen ? FData[pos - 1] : char16_t(0); }
    // Inline: every character of a token asks.
    bool IsTokenEnd(char16_t c) const
    {
        switch (c) {
        case ' ':
        case '%':
        case '(':
        case ')':
        case '*':
        case '/':
        case ';':
        case '=':
        case '\\':
        case '^': return true;
        case ',': return FCommaEndsToken;
        case '+':
        case '-': return FSignsEndToken;
        default: return false;
        }
    }
    int TokenEnd(int from) const;  // ReadToken's stop, no text built
    QString ReadToken();           // upper-cased, moves i
    bool MatchKeyword(QStringView name);
    TTokenKind NextTokenKind();

    // Grammar.
    double ParseExpression();
    double ParseTerm();
    double ParseSignedFactor();
    double ParsePower();
    double ParseFactor();
    double ParsePrimary();
    double ReadNumber();
    void ReadStringLiteral();
    double EvalCellReference();
    double Multiply(double a, double b);
    double Divide(double a, double b);
    double Modulo(double a, double b);
    double Power(double b, double y);
    double CheckOverflow(double result, double a, double b);

    // References.
    struct TRefScan {
        int Pos = 0;           // start of the token (1-based)
        int Len = 0;           // token length
        bool IsRef = false;    // a cell reference (or named cell)
        bool IsRange = false;  // "ref:ref" (only valid inside argument lists)
        int NameIndex = -1;    // named cell in the target grid
        QStringView Grid;      // grid prefix without "!"
        TCellRefParts Ref;
    };
    bool ScanReference(int pos, TRefScan& scan);
    bool ScanPlainA1(int pos, TRefScan& scan);  // the shortcut of ScanReference
    // The own grid for an empty name (inline: every plain reference asks).
    ICellSource* TargetGrid(QStringView gridName, bool report)
    {
        return gridName.isEmpty() ? FStringGrid : BoundGrid(gridName, report);
    }
    ICellSource* BoundGrid(QStringView gridName, bool report);
    const TCellNameList* NameListOf(ICellSource* grid) const;
    bool ClaimsConstant(const QString& upperName);
    TFormulaValue ReadCell(ICellSource* grid, int32_t col, int32_t row, bool rangeRead);
    // A cell text as formulas read it (numbers, dates, times, texts).
    TFormulaValue CellTextValue(QString s, bool rangeRead);
    // A cell of a hidden row of the own grid (real row).
    TFormulaValue ReadHiddenRowCell(int32_t col, int32_t realRow, bool rangeRead);
    void AddRangeNumbers(QStringView gridName, const TRangeRefParts& range, QStringView text,
                         bool skipEmpty, TParamList& list, int errorPos);
    bool RangeEnds(const TRangeRefParts& range, TGridCoord& first, TGridCoord& last) const;

    // Calls.
    void CallFunction(double& number);
    bool CallBuiltin(const TBuiltinEntry& entry, double& number);
    bool OpenParen();
    double ParseLocalExpression(QString* text);
    void ParseNumList(TParamList& list, bool skipEmpty);
    void ParseTextList(QStringList& list, bool expandRanges);
    void TakeArgText(double number, QString& text);
    int OrigPosition(int compactPos) const;

    // The quick road for the common numeric formulas (GridFormulaFast.cpp):
    // true with the value when it could evaluate the whole formula, false
    // when the general road must (it then starts afresh).
    bool FastEligible() const;
    bool FastCalc(double& result);
    double FastExpression();
    double FastTerm();
    double FastSignedFactor();
    double FastPower();
    double FastFactor();
    double FastWord();
    double FastCall(QStringView upperName, int nameEnd);
    // Whether the host or a library claims the name (the general road calls them).
    bool FastNameClaimed(QStringView upperName);
    // The arguments of a list function up to its ")", into numbers; false to give up.
    bool FastListArgs(bool skipEmpty, TParamList& numbers);
    double FastCount(int nameEnd);
    // A plain "A1:B2" at pos: its parts and the position after it, or 0.
    int PlainRange(int pos, TRangeRefParts& range) const;
    // Recording: a step of the program (after its operands), or the end of
    // recording for a formula that does not compile.
    void RecordOp(uint8_t kind, int32_t col = 0, int32_t row = 0);
    void RecordConst(double value);
    void StopRecording()
    {
        FRecorder = nullptr;
        FRecordFailed = true;
    }
    void CompactExpression();  // FExpression from FOrigExpression

    int i = 1;
    bool FFirstError = true;
    QString FOrigExpression;
    QString FExpression;          // the compacted text, unless FCompactIsOrig
    bool FCompactIsOrig = false;  // the assigned text has no space to remove
    const char16_t* FData = nullptr;
    int FLen = 0;
    int32_t FCol = 0;
    int32_t FRow = 0;
    int FErrorPosition = 0;
    int FLastErrorCode = 0;
    ICellSource* FStringGrid;
    TCellNameList FCellNameList;
    bool FUseRCNames = false;
    TLibBinder* FMathLib = nullptr;
    TGridBinder* FBinder = nullptr;

    TTokenKind FKind = tkError;
    QString FText;  // the shared text slot
    char16_t FDecimal = u'.';
    char16_t FThousand = u',';
    bool FCommaEndsToken = true;  // "," is in the token-end set
    bool FSignsEndToken = true;   // "+" and "-" are (not while reading an exponent)
    bool FCommaSeparates = true;  // "," is accepted between arguments
    int FDepth = 0;
    TRefScan FLastScan;  // classification of the last reference token
    // The quick road: while FFastMode is set, ReportError only sets FFastBail.
    bool FQuickRoad = true;
    bool FFastMode = false;
    bool FFastBail = false;
    int FFastDepth = 0;
    int FFastCallDepth = 0;
    std::vector<std::unique_ptr<TParamList>> FFastLists;
    QString FFastLastName;  // upper case; the built-in table does not change
    const TBuiltinEntry* FFastLastEntry = nullptr;
    // The own grid's geometry, read once per evaluation.
    int32_t FOwnFixedCols = 0, FOwnFixedRows = 0, FOwnColCount = 0, FOwnRowCount = 0;
    int32_t FOwnHiddenRows = 0;  // hidden rows of the own grid when the evaluation began
    // Recording a program (RecordProgram): the steps so far and the stack
    // depth they reach.
    std::vector<TFastOp>* FPendingRecorder = nullptr;  // for the next Calc
    std::vector<TFastOp>* FRecorder = nullptr;         // while its quick road runs
    bool FRecordFailed = false;
    bool FRecordOk = false;
    int FRecordStack = 0;
};
