// The recalculation workload W1 (see gen_w1.cpp) as comma-separated text, and
// a sheet laid out for it (one fixed row and column, "%g" results), for
// benchmarks that start from a loaded W1.
#pragma once

#include "QelSprd.h"

#include <QBuffer>
#include <QByteArray>

#include <random>

// Builds n data rows and one totals row. Each data row holds five random integers from 1 to 1000,
// then F = A*B+C, G = the sum of A to E, and a running total in H. For example, with n = 2 the
// rows end in "=F1" and "=H1+F2", and the last row ends in "=H2".
inline QByteArray MakeW1Text(long n)
{
    // A fixed seed gives the same text for every call with the same n, so runs and benchmarks load
    // identical sheets.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> dist(1, 1000);
    QByteArray out;
    // About 80 bytes per row is only a size hint; the buffer still grows if the rows turn out
    // longer.
    out.reserve(int(n * 80));
    for (long r = 1; r <= n; ++r) {
        const int a = dist(rng), b = dist(rng), c = dist(rng), d = dist(rng), e = dist(rng);
        out += QByteArray::number(a) + ',' + QByteArray::number(b) + ',' + QByteArray::number(c) +
               ',' + QByteArray::number(d) + ',' + QByteArray::number(e);
        const QByteArray rs = QByteArray::number(qlonglong(r));
        out += ",=A" + rs + "*B" + rs + "+C" + rs + ",=SUM(A" + rs + ":E" + rs + "),";
        // Row 1 has no H above it, so its running total is F1 alone.
        out += r == 1 ? QByteArray("=F1") : "=H" + QByteArray::number(qlonglong(r - 1)) + "+F" + rs;
        out += "\r\n";
    }
    const QByteArray ns = QByteArray::number(qlonglong(n));
    out += "=SUM(A1:A" + ns + "),=AVERAGE(B1:B" + ns + "),=MAX(C1:C" + ns + "),=MIN(D1:D" + ns +
           "),=COUNT(E1:E" + ns + "),=SUM(F1:F" + ns + "),=SUM(G1:G" + ns + "),=H" + ns + "\r\n";
    return out;
}

class TW1Sheet : public TQelSpreadGrid {
public:
    // The grid starts at two by two with one fixed row and column. The sheet is set to
    // comma-separated text before any Load.
    TW1Sheet()
    {
        SetColCount(2);
        SetRowCount(2);
        SetFixedCols(1);
        SetFixedRows(1);
        SetSaveFixedCells(false);
        SetDelimiter(u',');
        SetCellFormat(QStringLiteral("%g"));
    }
    void Load(const QByteArray& bytes)
    {
        // QBuffer takes a non-const QByteArray pointer, so it reads from a local copy and the
        // caller's bytes are left as they were.
        QByteArray copy = bytes;
        QBuffer buf(&copy);
        buf.open(QIODevice::ReadOnly);
        LoadFromCSVStream(buf);
    }
};
