// Reading the parts of a package as streams, within limits.
//
// A workbook comes from anywhere: a few kilobytes may inflate to gigabytes,
// repeat a cell millions of times or hold one element with a hundred thousand
// attributes. TReadBudget counts what one load has taken (bytes inflated,
// cells, characters) against TReadLimits and raises EOfficeError, naming the
// limit, as soon as one is passed. TZipPartStream hands out a part of the
// package piece by piece, so that the XML parser never needs the whole part in
// memory, and checks the budget and the attribute count of each element on
// the way.
#pragma once

#include "OfficeZip.h"
#include "XmlAttributeGuard.h"

#include <QIODevice>
#include <QXmlStreamReader>

struct zip_file;

struct TReadLimits {
    // Cells one load may produce (repeated cells counted one by one): a sheet
    // of a million rows of sixteen columns fits.
    qint64 MaxCells = qint64(1) << 24;
    // Characters of all texts of one load (shared strings, cell texts, runs of spaces).
    qint64 MaxChars = qint64(1) << 27;
    // Bytes inflated from a package in all.
    qint64 MaxInflated = qint64(4) << 30;
    // Inflated to stored bytes of one part, checked once the part has inflated
    // past RatioFloor bytes (ordinary sheets shrink ten- to fiftyfold).
    qint64 MaxRatio = 250;
    qint64 RatioFloor = qint64(32) << 20;
    // Attributes of one XML element.
    int MaxAttributes = TXmlAttributeGuard::kDefaultMaxAttributes;
    // Bytes of one text or attribute value in a part (a cell holds at most some
    // 32,000 characters; the parser keeps a whole text in memory).
    qint64 MaxTextRun = qint64(16) << 20;
};

// The limits loads start with; tests and fuzz targets lower them.
TReadLimits& DefaultReadLimits();

class TReadBudget {
public:
    explicit TReadBudget(const TReadLimits& limits = DefaultReadLimits()) : FLimits(limits) {}
    const TReadLimits& Limits() const { return FLimits; }

    // Counts cells and characters about to be stored; EOfficeError past a limit.
    void Take(qint64 cells, qint64 chars)
    {
        FCells += cells;
        FChars += chars;
        if (FCells > FLimits.MaxCells || FChars > FLimits.MaxChars)
            Exceeded();
    }
    qint64 Cells() const { return FCells; }
    qint64 Chars() const { return FChars; }
    // Bytes inflated so far (all parts); TZipPartStream adds to it.
    qint64 Inflated = 0;

private:
    [[noreturn]] void Exceeded() const;

    TReadLimits FLimits;
    qint64 FCells = 0;
    qint64 FChars = 0;
};

// One part of a package as a sequential device. A read that passes a limit or
// meets damage fails (-1) and leaves the reason in Failure().
class TZipPartStream final : public QIODevice {
public:
    // EOfficeError when the part is missing or cannot be opened.
    TZipPartStream(const TZipReader& zip, const QString& name, TReadBudget& budget);
    ~TZipPartStream() override;

    bool isSequential() const override { return true; }
    const QString& Failure() const { return FFailure; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QString FName;
    TReadBudget& FBudget;
    zip_file* FFile = nullptr;
    qint64 FStored = 0;    // compressed size of the part
    qint64 FDeclared = 0;  // uncompressed size the archive states
    qint64 FInflated = 0;  // of this part
    bool FAtEnd = false;
    TXmlAttributeGuard FGuard;
    QString FFailure;
};

// Raises the stream's failure when it has one, else the parser's error as
// "the part P is no well-formed XML (line N: why)"; nothing when all is well.
void CheckPartXml(const QXmlStreamReader& x, const TZipPartStream& stream, const QString& part);
// The parser's error alone, for XML that comes from memory.
void CheckPartXml(const QXmlStreamReader& x, const QString& part);
