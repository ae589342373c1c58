// The compound document (the OLE2 container) of binary .xls workbooks: a FAT
// file system inside one file, read from memory. Every sector number, chain and
// size comes from the file and is checked before it is used: a sector outside
// the file, a chain that loops or ends before its stream does, a table longer
// than the file can hold raise EOfficeError with a message that names the fault.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TCompoundStream {
    QString Name;      // as the directory spells it
    QByteArray Bytes;  // the stream's content, exactly its declared size
};

// Largest stream read out of a compound document.
constexpr qint64 MaxCompoundStream = qint64(1) << 30;

// The first of `names` (compared without case) among the streams in the root
// storage of the compound document `file`. EOfficeError when the document is
// damaged; a document without any of the streams gives an empty Name.
TCompoundStream ReadCompoundStream(const QByteArray& file, const QStringList& names);
