// Reader of delimiter-separated text: splits a whole decoded text into rows
// and cells and reports them to a handler.  The grid is one handler, tests are
// another.
//
// Rows end at CR LF, LF or CR outside quotes; a break at the very end of the
// text adds no empty row, so "a\r\n" is one row and "" none.
//
// Cells, from the start of a cell:
// - Blanks (U+0020) at its start are dropped while at least one more character
//   follows on the line (not when the blank is the delimiter itself).
// - A cell that does not begin with a quote runs to the next delimiter or the
//   end of the line and is taken as it is (no quote processing).
// - A cell that begins with a quote ends at the first run of quote characters
//   of odd length on its line; inside it "" stands for one quote.  Text
//   between the closing quote and the next delimiter is dropped.
// - A quote still open at the end of its line is carried across line breaks
//   up to the first odd run that ends the cell (followed by a delimiter, a
//   line break or the end of the text); the breaks are kept exactly as the
//   text has them.  Without such a close the line is read as below.
// - The last cell of a line (no delimiter after its opening quote) keeps the
//   older, line-based reading when it closes on its own line: the rest of the
//   line without the quote at each end, "" halved, so `"x"y` gives `x"y`.
// - A quote that never closes: when the line ends in a run of quotes, that run
//   closes the cell; otherwise, when a delimiter follows on the line, the cell
//   is empty and the text up to that delimiter is dropped; otherwise the cell
//   is the rest of the line.
// - Line breaks stored in a cell: in normal mode each U+000B becomes CR LF; in
//   Java mode each "~" becomes CR LF and a cell that is exactly "^" is empty.
// - A delimiter directly before the end of a line reports no further cell.
//
// The work is linear in the text: an unclosed quote is searched for once, and
// after a search has run to the end of the text without closing, later quotes
// are no longer carried across lines.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

class TCsvHandler {
public:
    virtual ~TCsvHandler();
    // One cell of the current row.  The view is valid only during the call.
    virtual void Field(QStringView text) = 0;
    // The current row is complete.  Returning false stops the reading.
    virtual bool EndRow() = 0;
};

struct TCsvReadOptions {
    // The cell separator; QChar() (#0) means none: each line is one cell.
    QChar Delimiter = QChar(u',');
    bool JavaCSV = false;
};

class TCsvTokenizer {
public:
    explicit TCsvTokenizer(const TCsvReadOptions& options) : FOptions(options) {}

    // Reads the whole text; returns the number of rows reported (a stop
    // requested by the handler counts the row that asked for it).
    qsizetype Tokenize(QStringView text, TCsvHandler& handler);

    // Rows that Tokenize would report, without building any cell text.
    static qsizetype CountRows(QStringView text, const TCsvReadOptions& options);

    // Candidates tried by the delimiter detection, in order.
    static constexpr char16_t DelimiterCandidates[10] = {u',', u';', u'#', u'\t', u'|',
                                                         u'@', u'*', u'-', u'+',  u'&'};

    // Chooses a delimiter for a text (QChar() when none fits: each line is one
    // cell).  The rule, over the records of a bounded start of the text (at
    // most kDetectSampleRecords records within kDetectSampleChars characters;
    // empty lines are skipped, and a record cut by the sample's end is left out
    // unless it is the only one):
    // - a candidate's separators in a record are the occurrences that would
    //   separate cells: not inside a quoted cell (quotes as the reader takes
    //   them, a cell may run over line breaks), not inside a formula cell's
    //   parentheses or texts, not an operator ("+", "-", "*", "&") inside a
    //   formula cell, and not a "+" or "-" that belongs to a number or a date
    //   (a sign before a digit at the start of a cell, or a digit or an
    //   exponent's "e" before it and a digit after it);
    // - a candidate that gives every sampled record the same number of
    //   separators, at least one, wins; among several, the one with the most,
    //   then the first in DelimiterCandidates;
    // - otherwise the candidate that separates the most records wins, then the
    //   one with the most separators in one record, then the first;
    // - a candidate that separates no record never wins.
    // The cost is linear in the sample, whatever the length of the text.
    static QChar DetectDelimiter(QStringView text);
    static constexpr qsizetype kDetectSampleChars = 64 * 1024;
    static constexpr int kDetectSampleRecords = 100;

private:
    // Emits text[begin, end) after halving doubled quotes (when halve) and
    // decoding stored line breaks.
    void Emit(const QChar* begin, const QChar* end, bool halve, TCsvHandler& handler);

    TCsvReadOptions FOptions;
    QString FScratch;
};
