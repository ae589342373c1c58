/// @file
/// The reading of a date and time pattern as FormatDateTime takes it ("ddd dd/mm/yyyy",
/// "h:nn ampm"): one walker that both the formatter and the workbook export (which turns a
/// grid's pattern into a workbook number format) follow, so the two read a pattern alike.
#pragma once

#include "FormatSettings.h"

#include <QStringView>

/// The fields of a date and time pattern.
enum class TDateField { Year, Month, Day, DayName, Hour, Minute, Second, Millisecond };

/// What a walk over a pattern meets, in the pattern's order.
class TDatePatternSink {
public:
    virtual ~TDatePatternSink() = default;
    /// A field written with `letters` letters of its kind ("yy" 2, "mmm" 3; a day name 3 for
    /// the short and 4 for the long name). For an hour, `twelveHour` says an AM/PM marker
    /// follows it, so the hour is on the 12-hour clock. False stops the walk.
    virtual bool Field(TDateField field, int letters, bool twelveHour) = 0;
    /// Text shown as it stands: quoted text, the separators, any other character.
    virtual void Literal(QStringView text) = 0;
    /// An AM/PM marker: the pattern's own "am/pm" or "a/p" in the pattern's letter case, or
    /// empty for "ampm" (the settings' TimeAMString and TimePMString).
    virtual void AmPm(QStringView marker) = 0;
    /// Whether the value shown has a time of day: "c" then adds the long time format.
    virtual bool HasTime() = 0;
};

/// Walks `pattern` as FormatDateTime reads it: letters in either case; "m" right after an
/// hour is a minute; "ddddd" and "dddddd" are the settings' short and long date formats,
/// "t" and "tt" the short and long time formats, "c" the short date format followed, when
/// the value has a time of day, by a space and the long time format (formats inside
/// formats expand one level deep, so a format naming itself ends); "/" and ":" are the
/// settings' separators (nothing for a NUL separator); text in single or double quotes
/// stands as it is. False when the sink stopped the walk.
bool WalkDatePattern(QStringView pattern, const TFormatSettings& settings, TDatePatternSink& sink);
