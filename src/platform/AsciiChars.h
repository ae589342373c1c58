// ASCII character classes for the readers of formulas, numbers and files.
// Only the ASCII digits and letters count: a reference, a number or a
// delimiter is written with them, whatever other scripts QChar::isDigit or
// QChar::isLetter would also accept.
#pragma once

#include <QChar>

inline constexpr bool IsAsciiDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }
inline constexpr bool IsAsciiLetter(char16_t c) noexcept
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
inline constexpr bool IsAsciiDigit(QChar c) noexcept { return IsAsciiDigit(c.unicode()); }
inline constexpr bool IsAsciiLetter(QChar c) noexcept { return IsAsciiLetter(c.unicode()); }
