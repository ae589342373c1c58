// Date and time formats of the grid (the patterns FormatDateTime takes) as
// workbook number formats: an .xlsx format code, and the .ods date or time
// style that shows a value as that code does.
#pragma once

#include "FormatSettings.h"

#include <QString>

class QXmlStreamWriter;

/// The .xlsx number-format code that shows `value` (days since 30 December
/// 1899) as FormatDateTime(pattern, value, settings) shows it: "ddd dd/mm/yyyy"
/// for the grid's "ddd dd/mm/yyyy", "h:mm AM/PM" for "h:nn ampm". Separators
/// and literal texts are written as they are shown. Empty when the pattern
/// holds something a workbook format cannot say (milliseconds, a minute with
/// neither an hour before it nor a second after it).
QString WorkbookDateFormatCode(const QString& pattern, double value,
                               const TFormatSettings& settings);

/// Writes an .ods number:date-style (number:time-style when the code shows
/// no date) named `name` for an .xlsx date code as WorkbookDateFormatCode
/// makes it.
void WriteOdsDateStyle(QXmlStreamWriter& w, const QString& name, const QString& code);
