/*
 * Builds the JSON export document row by row: each Row call appends one compact JSON line, the
 * first opening the grid and later ones led by a comma, and Finish closes the array and moves the
 * buffer out.
 */
#include "JsonExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Names apply only when there are at least as many as columns; with 3 columns and 2 names every
// cell stays a plain string.
TJsonExportWriter::TJsonExportWriter(const QString& recordDescr, const QStringList& fieldNames,
                                     int columns)
    : FRecordDescr(recordDescr),
      FNames(fieldNames),
      FUseNames(!fieldNames.isEmpty() && fieldNames.size() >= columns)
{
}

void TJsonExportWriter::Row(const QStringList& cells)
{
    QJsonArray arr;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (FUseNames && i < FNames.size()) {
            QJsonObject o;
            o.insert(FNames[i], cells[i]);
            arr.append(o);
        } else {
            arr.append(cells[i]);
        }
    }
    QByteArray value;
    if (FRecordDescr.isEmpty()) {
        value = QJsonDocument(arr).toJson(QJsonDocument::Compact);
    } else {
        QJsonObject o;
        o.insert(FRecordDescr, arr);
        value = QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
    FOut += FFirst ? QByteArrayLiteral("{\"grid\":[") : QByteArrayLiteral(",");
    FOut += value;
    FOut += "\r\n";
    FFirst = false;
}

QByteArray TJsonExportWriter::Finish()
{
    if (FFirst)
        FOut += "{\"grid\":[\r\n";
    FOut += "]}\r\n";
    return std::move(FOut);
}
