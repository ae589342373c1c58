/*
 * Reads one package part through libzip as a read-only sequential QIODevice and checks each chunk
 * as it inflates. The constructor looks up the part's stored and declared sizes and opens it.
 * readData adds every chunk to the part's count and to the shared budget's Inflated total, and
 * stops at the first check that fails. Once a read fails, the reason stays in FFailure and every
 * later read returns -1. The parser sees that only as an early end, so CheckPartXml should be
 * called after parsing to report the stream's reason ahead of the parser's.
 */
#include "PackageStream.h"

#include "XmlChars.h"

#include <zip.h>

TReadLimits& DefaultReadLimits()
{
    // Budgets made with default limits copy this one static object, so lowering it affects only
    // budgets made afterwards.
    static TReadLimits limits;
    return limits;
}

void TReadBudget::Exceeded() const
{
    // The cell count is tested first, so when both counts are over, the cells message is the one
    // raised.
    if (FCells > FLimits.MaxCells)
        throw EOfficeError(
            QStringLiteral(
                "the workbook holds more than %1 cells (repeated cells counted), more than "
                "a sheet may load")
                .arg(FLimits.MaxCells));
    throw EOfficeError(
        QStringLiteral(
            "the workbook's texts hold more than %1 characters, more than a sheet may load")
            .arg(FLimits.MaxChars));
}

TZipPartStream::TZipPartStream(const TZipReader& zip, const QString& name, TReadBudget& budget)
    : FName(name),
      FBudget(budget),
      FGuard(budget.Limits().MaxAttributes, budget.Limits().MaxTextRun)
{
    const QByteArray key = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip.FZip, key.constData(), 0, &st) != 0)
        throw EOfficeError(QStringLiteral("the package has no part %1").arg(name));
    // A missing compressed size counts as 0, and the ratio check then divides by max(0, 1).
    FStored = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
    // -1 means the archive states no size, which turns off both size-match checks.
    FDeclared = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
    FFile = zip_fopen(zip.FZip, key.constData(), 0);
    if (!FFile)
        throw EOfficeError(QStringLiteral("the part %1 cannot be read: %2")
                               .arg(name, QString::fromUtf8(zip_strerror(zip.FZip))));
    open(QIODevice::ReadOnly);
}

TZipPartStream::~TZipPartStream()
{
    if (FFile)
        zip_fclose(FFile);
}

qint64 TZipPartStream::readData(char* data, qint64 maxSize)
{
    if (!FFailure.isEmpty())
        return -1;
    // After the end, every read fails; a request for zero bytes returns 0 without touching the
    // file.
    if (FAtEnd || maxSize <= 0)
        return FAtEnd ? -1 : 0;
    const zip_int64_t n = zip_fread(FFile, data, zip_uint64_t(maxSize));
    if (n < 0) {
        FFailure = QStringLiteral("the part %1 is damaged").arg(FName);
        return -1;
    }
    if (n == 0) {
        // The data must match the size the archive states.
        FAtEnd = true;
        // A part that ends short of its stated size counts as damaged.
        if (FDeclared >= 0 && FInflated != FDeclared)
            FFailure = QStringLiteral("the part %1 is damaged").arg(FName);
        return -1;
    }
    FInflated += n;
    FBudget.Inflated += n;
    const TReadLimits& limits = FBudget.Limits();
    // Only the first failing check is reported. With the default limits and 1 MiB stored, the
    // ratio check fires once a part passes 250 MiB.
    if (FDeclared >= 0 && FInflated > FDeclared) {
        FFailure = QStringLiteral("the part %1 is damaged").arg(FName);
    } else if (FBudget.Inflated > limits.MaxInflated) {
        FFailure =
            QStringLiteral("the package inflates to more than %1 bytes").arg(limits.MaxInflated);
    } else if (FInflated > limits.RatioFloor &&
               FInflated > limits.MaxRatio * std::max<qint64>(FStored, 1)) {
        FFailure =
            QStringLiteral("the part %1 inflates more than %2 times its stored size (a zip bomb?)")
                .arg(FName)
                .arg(limits.MaxRatio);
    } else if (!FGuard.Feed(data, n)) {
        FFailure =
            FGuard.TextTooLong()
                ? QStringLiteral("the part %1 holds a text or value longer than %2 bytes (line %3)")
                      .arg(FName)
                      .arg(FGuard.MaxTextRun())
                      .arg(FGuard.Line())
                : QStringLiteral(
                      "the part %1 has an element with more than %2 attributes (line %3)")
                      .arg(FName)
                      .arg(FGuard.MaxAttributes())
                      .arg(FGuard.Line());
    }
    // Bytes of a refused chunk stay counted in both totals.
    return FFailure.isEmpty() ? n : -1;
}

void CheckPartXml(const QXmlStreamReader& x, const TZipPartStream& stream, const QString& part)
{
    if (!stream.Failure().isEmpty())
        throw EOfficeError(stream.Failure());
    CheckPartXml(x, part);
}

void CheckPartXml(const QXmlStreamReader& x, const QString& part)
{
    const QString failure = XmlReadFailure(x, part);
    if (!failure.isEmpty())
        throw EOfficeError(failure);
}
