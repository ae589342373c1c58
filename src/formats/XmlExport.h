// Writer of the XML export document: a list element holding one record
// element per row, and in each record one element per exported field.
//
//   <?xml version="1.0" encoding="ISO-8859-1" ?>      (the declared encoding)
//   <list>
//   <row>
//   <FIELD0>a&lt;b</FIELD0>
//   </row>
//   </list>
//
// Every line ends in CR LF.  The document is well-formed whatever the cells
// hold, and its bytes are really in the encoding the declaration names:
// - the text escapes "&", "<", ">" and the double quote (QXmlStreamWriter);
// - a CR in a text is written as the reference &#13;, so that a cell's CR LF
//   line break reads back as CR LF (a parser turns a literal CR LF into LF);
// - characters that the encoding cannot hold are written as character
//   references (&#x20AC; in an ISO-8859-1 document);
// - characters that XML 1.0 does not allow at all (control characters other
//   than tab, LF and CR, unpaired surrogates, U+FFFE, U+FFFF) become U+FFFD;
// - element names that are not XML names are made into names (XmlName).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class QXmlStreamWriter;

// The encodings an XML export can be written in.
enum TXmlEncoding { xeUTF8, xeUTF16LE, xeUTF16BE, xeLatin1, xeASCII, xeWindows1252 };

// Recognises an encoding name (case and "-"/"_" insensitive: "UTF-8", "utf8",
// "ISO-8859-1", "latin1", "US-ASCII", "Windows-1252", "CP1252", "UTF-16",
// "UTF-16LE", "UTF-16BE"); false for any other name.
bool XmlEncodingFromName(QStringView name, TXmlEncoding& encoding);

// `name` made into a valid XML element name: characters that may not stand in
// a name become "_", and "_" is put in front of a name that may not begin with
// its first character; an empty name becomes "_".  Colons are replaced too,
// so that no namespace prefix is implied.
QString XmlName(QStringView name);

struct TXmlExportOptions {
    QString ListDescr;
    QString RecordDescr;
    QStringList FieldDescr;  // field names by index; "FIELD" + index beyond its end
    bool ExportEmptyCells = false;
    bool QuoteEmptyCells = false;  // an exported empty field holds two double quotes
    QString Encoding = QStringLiteral("ISO-8859-1");  // the declared and written encoding
};

class TXmlExportWriter {
public:
    // Throws Exception ("Unsupported XML encoding ...") for an encoding name
    // that XmlEncodingFromName does not know; nothing is written then.
    explicit TXmlExportWriter(const TXmlExportOptions& options);
    ~TXmlExportWriter();
    TXmlExportWriter(const TXmlExportWriter&) = delete;
    TXmlExportWriter& operator=(const TXmlExportWriter&) = delete;

    void BeginRecord();
    // One field of the current record; `index` counts from the first exported
    // column.  An empty text is left out unless ExportEmptyCells is set.
    void Field(int index, QStringView text);
    void EndRecord();
    // Closes the list and returns the whole document in its encoding (with a
    // byte-order mark for UTF-16).
    QByteArray Finish();

    // The element name of field `index`.
    QString FieldName(int index) const;

private:
    void writeText(QStringView text);
    bool canEncode(char32_t ch) const;

    TXmlExportOptions FOptions;
    TXmlEncoding FEncoding = xeUTF8;
    QString FText;
    std::unique_ptr<QXmlStreamWriter> FWriter;
    QStringList FNames;  // made-valid field names
    QString FListName, FRecordName;
};
