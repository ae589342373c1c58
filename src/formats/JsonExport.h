// Writer of the JSON export document, one line per row:
//
//   {"grid":[["1","2"]
//   ,["3","4"]
//   ]}
//
// A row is ["a","b"], or {"r":[...]} with a record name, and with field names
// each cell is {"A":"1"}.  Strings are encoded by QJsonDocument, so the
// document is valid JSON (RFC 8259) whatever the cells hold: quotes,
// backslashes, control characters and names are escaped, the bytes are UTF-8.
// A document without rows is {"grid":[ and ]} on two lines.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TJsonExportWriter {
public:
    // Field names are used when `fieldNames` holds at least `columns` entries.
    TJsonExportWriter(const QString& recordDescr, const QStringList& fieldNames, int columns);
    // One row's cells, in column order.
    void Row(const QStringList& cells);
    // The whole document; lines end in CR LF.
    QByteArray Finish();

private:
    QString FRecordDescr;
    QStringList FNames;
    bool FUseNames;
    QByteArray FOut;
    bool FFirst = true;
};
