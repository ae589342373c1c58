// Word-processor documents with one table: new .odt (ODF written with
// QXmlStreamWriter) and .docx (WordprocessingML) packages, and a table inserted into an
// existing document of either kind. Failures raise EOfficeError.
#pragma once

#include "OfficeZip.h"

#include <QString>

#include <cstdint>
#include <vector>

enum TDocAlign : uint8_t { daLeft, daCenter, daRight };

struct TDocTable {
    int Rows = 0;
    int Cols = 0;
    std::vector<QString> Texts;     // row by row; line breaks as "\n"
    std::vector<TDocAlign> Aligns;  // the same order
};

enum TDocFormat : uint8_t { dfOdt, dfDocx };

// ".docx" (any case) is Office Open XML, everything else ODF.
TDocFormat DocFormatForName(const QString& fileName);

// Writes a new document holding the table (replacing the file only when done).
void WriteNewDocument(const QString& fileName, const TDocTable& table);

// Where an insertion goes.
enum TDocPlace : uint8_t {
    dpStart,    // before the document's first paragraph
    dpBookmark  // after the paragraph holding the bookmark, or at the end without it
};

// Inserts the table into the existing document; the format is taken from the
// package's content.
void InsertIntoDocument(const QString& fileName, const TDocTable& table, TDocPlace place,
                        const QString& bookmark);
