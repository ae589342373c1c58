/*
 * Parses an XML byte document into a flat array of nodes, then walks each child of the document
 * element depth-first and reports headers and cells to a TXmlCellHandler. Read calls Parse first.
 * Parse throws TXmlImportError before any handler call, so a handler sees the whole document or
 * nothing. TWalker takes each record with the row it starts on and returns how many rows it used,
 * so the next record starts below them. The column counter is passed by reference through the
 * recursion, so cells of nested elements continue along the same row.
 */
#include "XmlImport.h"

#include "XmlAttributeGuard.h"

#include <QList>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>
#include <vector>

TXmlCellHandler::~TXmlCellHandler() = default;

namespace {

// The parsed document as a flat list of nodes (element or text), children by
// index, so that neither building nor freeing it recurses.
struct TXmlNode {
    bool IsText = false;
    QString Name;  // element name, or the text of a text node
    QList<std::pair<QString, QString>> Attrs;
    std::vector<int> Children;
    // Set as soon as an element child is appended. It decides whether white-space text is pruned
    // and whether LevelToRow starts a new row.
    bool HasElementChild = false;
};

class TXmlTree {
public:
    std::vector<TXmlNode> Nodes;  // Nodes[0] is the document element
    int Root = -1;

    void Parse(QByteArrayView bytes)
    {
        // The parser's cost grows with the square of an element's attributes:
        // their number is checked on the bytes first.
        TXmlAttributeGuard guard;
        // The attribute count is checked on the raw bytes, and the error carries the guard's line.
        if (!guard.Feed(bytes.data(), bytes.size()))
            throw TXmlImportError{int(QXmlStreamReader::CustomError), guard.Line(),
                                  QStringLiteral("an element has more than %1 attributes")
                                      .arg(guard.MaxAttributes())};
        QXmlStreamReader reader(QByteArray::fromRawData(bytes.data(), bytes.size()));
        std::vector<int> stack;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType t = reader.readNext();
            if (t == QXmlStreamReader::StartElement) {
                // The stack holds the open elements, so at most kMaxDepth (512) levels are
                // accepted; this also bounds the recursion depth of TWalker::Walk.
                if (int(stack.size()) >= TXmlRecordReader::kMaxDepth)
                    throw TXmlImportError{int(QXmlStreamReader::CustomError), reader.lineNumber(),
                                          QStringLiteral("elements nested deeper than %1 levels")
                                              .arg(TXmlRecordReader::kMaxDepth)};
                const int index = int(Nodes.size());
                Nodes.emplace_back();
                // The reference is taken after emplace_back because the vector may reallocate; the
                // parent is looked up afresh for the same reason.
                TXmlNode& n = Nodes.back();
                n.Name = reader.qualifiedName().toString();
                const QXmlStreamAttributes attrs = reader.attributes();
                n.Attrs.reserve(attrs.size());
                for (const QXmlStreamAttribute& a : attrs)
                    n.Attrs.append({a.qualifiedName().toString(), a.value().toString()});
                if (stack.empty()) {
                    // The first start element becomes Root; the reader itself reports an error for
                    // a second top-level element.
                    Root = index;
                } else {
                    TXmlNode& parent = Nodes[size_t(stack.back())];
                    parent.Children.push_back(index);
                    parent.HasElementChild = true;
                }
                stack.push_back(index);
            } else if (t == QXmlStreamReader::EndElement) {
                TXmlNode& n = Nodes[size_t(stack.back())];
                // Between child elements, white space is layout, not content.
                if (n.HasElementChild) {
                    std::vector<int> kept;
                    kept.reserve(n.Children.size());
                    for (int c : n.Children) {
                        const TXmlNode& child = Nodes[size_t(c)];
                        if (!child.IsText || !child.Name.trimmed().isEmpty())
                            kept.push_back(c);
                    }
                    n.Children.swap(kept);
                }
                stack.pop_back();
            } else if (t == QXmlStreamReader::Characters && !stack.empty()) {
                TXmlNode& parent = Nodes[size_t(stack.back())];
                // Adjacent pieces of text (CDATA sections, references) are one text.
                if (!parent.Children.empty() && Nodes[size_t(parent.Children.back())].IsText) {
                    // For example, "a<![CDATA[b]]>c" arrives in pieces and is stored as the single
                    // text "abc", so IsLeaf still sees one text child.
                    Nodes[size_t(parent.Children.back())].Name += reader.text();
                } else {
                    const int index = int(Nodes.size());
                    TXmlNode text;
                    text.IsText = true;
                    text.Name = reader.text().toString();
                    Nodes.push_back(std::move(text));
                    // The parent is indexed again after push_back, since push_back may have moved
                    // the nodes.
                    Nodes[size_t(stack.back())].Children.push_back(index);
                }
            }
        }
        // Errors are checked after the loop, when nothing has reached the handler yet.
        if (reader.hasError())
            throw TXmlImportError{int(reader.error()), reader.lineNumber(), reader.errorString()};
        if (Root < 0)
            throw TXmlImportError{int(QXmlStreamReader::PrematureEndOfDocumentError),
                                  reader.lineNumber(), QStringLiteral("no document element")};
    }
};

class TWalker {
public:
    TWalker(const TXmlTree& tree, const TXmlImportOptions& options, TXmlCellHandler& handler)
        : FTree(tree), FOptions(options), FHandler(handler)
    {
    }

    // Walks one record; returns the number of rows it took.
    int Record(int node, int row)
    {
        FRow = row;
        FMaxRow = row;
        int col = 0;
        Walk(node, 0, col);
        // FRow moves down for each nested group and FMaxRow keeps the lowest row reached. A record
        // at row 4 that reaches row 6 returns 3, so the next record starts at row 7.
        return FMaxRow - row + 1;
    }

private:
    bool IsLeaf(const TXmlNode& n) const
    {
        // An element holding text and element children is not a leaf; its text becomes a separate
        // cell during the walk.
        return n.Children.size() == 1 && FTree.Nodes[size_t(n.Children[0])].IsText;
    }

    void Walk(int index, int level, int& col)
    {
        const TXmlNode& n = FTree.Nodes[size_t(index)];
        if (n.IsText) {
            FHandler.Cell(col++, FRow, n.Name);
            return;
        }
        // Level 0 is the record itself. A group directly inside it moves to the next row and
        // restarts at column 1.
        if (FOptions.LevelToRow && level > 0 && n.HasElementChild) {
            ++FRow;
            FMaxRow = std::max(FMaxRow, FRow);
            col = level;
        }
        // Attribute cells come before any child content in the same row.
        for (const auto& [name, value] : n.Attrs) {
            FHandler.Header(col, name, true);
            FHandler.Cell(col++, FRow, value);
        }
        if (n.Children.empty()) {
            // An element with attributes but no content produces only its attribute cells.
            if (n.Attrs.isEmpty())
                FHandler.Cell(col++, FRow, QString());
            return;
        }
        if (IsLeaf(n)) {
            FHandler.Header(col, n.Name, false);
            QString text = FTree.Nodes[size_t(n.Children[0])].Name;
            // Turns the two quotes that the export writes with QuoteEmptyCells back into an empty
            // cell.
            if (FOptions.QuoteEmptyCells && text == u"\"\"")
                text.clear();
            FHandler.Cell(col++, FRow, text);
            return;
        }
        for (int child : n.Children)
            Walk(child, level + 1, col);
    }

    const TXmlTree& FTree;
    const TXmlImportOptions& FOptions;
    TXmlCellHandler& FHandler;
    int FRow = 0;
    int FMaxRow = 0;
};

}  // namespace

void TXmlRecordReader::Read(QByteArrayView document, const TXmlImportOptions& options,
                            TXmlCellHandler& handler)
{
    TXmlTree tree;
    tree.Parse(document);
    TWalker walker(tree, options, handler);
    int row = 0;
    for (int record : tree.Nodes[size_t(tree.Root)].Children)
        row += walker.Record(record, row);
}
