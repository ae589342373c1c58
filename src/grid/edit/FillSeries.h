// The series of the smart paste: the first two texts of a one-column or one-row
// selection decide whether the selection fills with a series, and give the text of
// each of its cells.  Plain data: no grid, no clipboard.
//
// A series is, tried in this order (formulas, texts beginning with "=", never are):
//   - dates or times: either text holds two date separators (each after at least one
//     character) or a time separator, and both read as date-times.  Two month ends of
//     different months step by whole months and stay month ends; within one month
//     (two times of one day too) the step is the difference; the same day of the
//     month steps by months (or years); anything else steps by the difference.  Written with
//     DateToStr when the first text holds a date separator, else with TimeToStr;
//   - decimals: either text holds the decimal separator and both read as numbers;
//     written with the grid's float format;
//   - whole numbers: both read as integers; written without separators.
// Separators are those of FormatSettings() when the series is made.
#pragma once

#include "DateUtils.h"

#include <QString>

#include <cstdint>

class TFillSeries {
public:
    enum TKind : uint8_t { fsNone, fsDateTime, fsDecimal, fsInteger };

    TFillSeries(const QString& first, const QString& second, const QString& floatFormat);

    TKind Kind() const { return FKind; }
    bool IsSeries() const { return FKind != fsNone; }
    // The text of cell k of the series (k = 0: the first cell); false where the series
    // ends: a date beyond the calendar, a float format that fails.
    bool TextAt(int64_t k, QString& text) const;

private:
    bool DateAt(int64_t k, TDateTime& value) const;

    TKind FKind = fsNone;
    QString FFloatFormat;
    TDateTime FD1 = 0, FD2 = 0;
    int FY1 = 0, FM1 = 0, FDay1 = 0, FY2 = 0, FM2 = 0, FDay2 = 0;
    int64_t FMonthStep = 0;
    bool FMonthEnds = false;
    bool FDateText = false;
    double FA = 0, FB = 0;
    int FI1 = 0, FI2 = 0;
};
