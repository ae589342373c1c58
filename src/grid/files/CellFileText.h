// Text rules of the grid's cell file: how a cell text is kept on one line and
// how the numbers of its lines are read.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// A text holding a line break, a tab or one of the escape characters is written
// in escaped form so that it stays on one line and reads back exactly:
//   CR -> #9, LF -> #8, NUL -> #1 (so "a" CR LF "b" is "a" #9 #8 "b"), and
//   TAB -> ESC "T", #1 -> ESC "A", #8 -> ESC "B", ESC -> ESC "E".
// An escaped text always holds #8 or ESC (ESC "." is put first when it would not,
// and reads as nothing), and only such texts are decoded, so a file line with a
// plain tab, as other programs write it, keeps its tab.
QString EncodeCellFileText(QStringView text);
// The reverse; a text without #8 and ESC comes back unchanged.
QString DecodeCellFileText(QStringView text);

// The integer at the start of `text` from `pos` (an optional minus sign and
// digits), 0 when no digit comes first; `pos` moves past it.  Values beyond the
// 32-bit range saturate.
int32_t ReadLeadingInt(QStringView text, qsizetype& pos);
