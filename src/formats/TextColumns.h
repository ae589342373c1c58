// Plain text laid out in columns: the aligned listing, fixed-width lines and
// the fixed-width reader.
//
// Aligned listing: every column is as wide as its widest text (its text
// width) plus one separating space.  A right-aligned text gets spaces in
// front up to the width, a centred one a space on each side, repeatedly, until
// it reaches the width (one character more when the difference is odd: the
// separating space is then left out).  A cell of several lines (CR LF, with
// multi-line cells on) keeps its first line in the row's line and puts each
// further line i on continuation line i below, at the column's start.
//
// Fixed-width lines: every column exactly its width, texts cut or padded
// with spaces, no separator.
//
// Fixed-width reader: fields start at 1-based character positions; the
// field at position k runs to the next position, the last field to the end
// of the line.  Lines end at CR LF, LF or CR.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

enum TTextColumnAlign : uint8_t { tcaLeft, tcaRight, tcaCenter };

// The number of characters of the widest line of `text`; lines are split at
// CR LF only when `multiLine` is set, otherwise the whole text counts.
int TextColumnWidth(QStringView text, bool multiLine);

// `text` with the aligned listing's front padding for a column of `width`.
QString AlignInColumn(QString text, int width, TTextColumnAlign align);

struct TAlignedCell {
    QString Text;
    TTextColumnAlign Align = tcaLeft;
};

class TAlignedListing {
public:
    // The text width of every column.
    explicit TAlignedListing(std::vector<int> widths, bool multiLine);
    // Appends the row's line and its continuation lines to `lines`.
    void AddRow(const std::vector<TAlignedCell>& cells, QStringList& lines) const;

private:
    std::vector<int> FWidths;
    bool FMultiLine;
};

// `text` cut or padded with spaces to exactly `width` characters (a negative
// width counts as 0).
QString FixedWidthField(QStringView text, int width);

class TFixedWidthHandler {
public:
    virtual ~TFixedWidthHandler();
    // Field `index` (0-based) of the current line.
    virtual void Field(int index, const QString& text) = 0;
    // The line is complete; false stops the reading.
    virtual bool EndRow() = 0;
};

class TFixedWidthReader {
public:
    // Checks and sorts the start positions.  Throws Exception when the list
    // is empty or holds a position below 1.
    explicit TFixedWidthReader(std::vector<int32_t> positions, bool trim);
    const std::vector<int32_t>& Positions() const { return FPositions; }
    int FieldCount() const { return int(FPositions.size()); }
    // Reads lines of `text` (at most maxLines when maxLines >= 0).
    void Read(QStringView text, qsizetype maxLines, TFixedWidthHandler& handler) const;

private:
    std::vector<int32_t> FPositions;
    bool FTrim;
};
