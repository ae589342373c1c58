// The plain text of a rich-text (RTF) cell: the one converter behind saving (CSV and
// the other writers through SaveCellText), the clipboard, painting, measuring and
// printing of rich-text cells.
//
// What it reads:
// - Text in the document's groups; raw CR and LF are ignored (RTF breaks lines with
//   control words). Text outside the outermost group is not part of the document.
// - \par, \line, \row and \page end a line (CR LF); one final line end is dropped, so a
//   document ending in \par has no empty last line. \tab and \cell are tabs.
// - \\ \{ \} are the characters themselves; \~ is a no-break space, \_ a no-break hyphen,
//   \- (optional hyphen) nothing; \emdash, \endash, \lquote, \rquote, \ldblquote,
//   \rdblquote and \bullet their characters.
// - \'hh is a byte of the document's code page, read as Windows-1252.
// - \uN is the UTF-16 unit N (negative N counts from 65536; surrogate pairs come as two
//   \u words); the fallback after it is skipped: \ucN characters, 1 unless a \uc word of
//   the group (or an enclosing one) says otherwise, where a \'hh or a control symbol
//   counts as one character; a group's end ends the skip.
// - Destinations are skipped whole: groups that start with \* and the font, colour, style,
//   list, revision and information tables, pictures, objects, headers and footers.
// - Other control words are formatting and are dropped.
// Any text is accepted: unbalanced braces, a lone backslash at the end and cut-off escapes
// give the text read so far. Cost: one pass, no allocation beyond the result.
#pragma once

#include <QString>

QString RichTextToPlainText(const QString& rtf);
