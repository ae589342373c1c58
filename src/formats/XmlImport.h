// Reader of XML documents into rows of cells.
//
// The document is parsed whole (QXmlStreamReader) before any cell is
// reported, so a malformed document reports nothing and raises
// TXmlImportError.  Entities are decoded once, by the parser: a text written
// as "&amp;lt;" arrives as "&lt;".  Nesting is limited to kMaxDepth levels.
//
// Every child element of the document element is a record and fills one row
// (rows count from 0, one more after each record; with LevelToRow a record may
// take several rows, see below).  Within a row the column counts from 0.  A
// node is walked depth-first:
// - each of its attributes is a cell (the attribute's name is offered as the
//   column's header), the column rises by one;
// - an element whose only content is text (a leaf such as <a>text</a>) is one
//   cell holding the text; its name is offered as the column's header; with
//   QuoteEmptyCells a text of two double quotes is an empty cell;
// - an element without content and without attributes (<a/>) is an empty cell;
// - any other element walks its children in turn; text between child
//   elements that is only white space is not content, other text is a cell.
// With LevelToRow, an element below the record that has child elements of
// its own (a nested group) starts a new row, at the column of its nesting
// level (1 for a group directly inside the record).
// An element may carry at most TXmlAttributeGuard::kDefaultMaxAttributes
// attributes; a document with more raises TXmlImportError before parsing.
#pragma once

#include <QByteArrayView>
#include <QString>

struct TXmlImportError {
    int Code = 0;  // QXmlStreamReader::Error, or 2 (custom) for the depth limit
    qint64 Line = 0;
    QString Reason;
};

class TXmlCellHandler {
public:
    virtual ~TXmlCellHandler();
    // The name for the header of a column: an attribute's name (attribute
    // true) or a leaf element's name.
    virtual void Header(int col, const QString& name, bool attribute) = 0;
    virtual void Cell(int col, int row, const QString& value) = 0;
};

struct TXmlImportOptions {
    bool LevelToRow = false;
    bool QuoteEmptyCells = false;
};

class TXmlRecordReader {
public:
    static constexpr int kMaxDepth = 512;
    // Throws TXmlImportError for a document that is not well-formed (nothing
    // has been reported then).
    static void Read(QByteArrayView document, const TXmlImportOptions& options,
                     TXmlCellHandler& handler);
};
