// The renderer of rich cell texts: the grid's mini mark-up (ckHTML: <B>, <I>, <U>,
// <S>, <FONT face size color>, <BR>, <A href>, ...) and rich text (ckRTF), drawn with
// Qt's rich text layout and measured by the same layout, so auto-sizing and painting
// agree. Rich text is shown as the plain text of its document (Qt has no reader for
// it, see RichTextPlain.h).
#pragma once

#include "Canvas.h"
#include "cells/RichTextPlain.h"
#include "cells/TextHelpers.h"
#include "Types.h"

#include <QString>

// Draws the text in r (clipped to it), in font (its colour for text without a colour
// of its own), links in urlColor, aligned horizontally by ha; wrapped at word boundaries
// within r's width with wordWrap, otherwise broken only where the text breaks lines.
// <FONT size> is in points; colour names of the form "clRed" are understood.
void DrawRichText(TCanvas& canvas, const QString& text, TCellTextKind kind, const TRect& r,
                  const TFont& font, TColor urlColor, TAlignment ha, bool wordWrap = true);

// The address of the link drawn at pt by DrawRichText in r (same layout), or empty.
QString RichTextAnchorAt(const QString& text, TCellTextKind kind, const TRect& r, const TFont& font,
                         TAlignment ha, bool wordWrap, TPoint pt);

// The size the text needs: its natural width when width < 0, otherwise laid out in
// that width (the height grows).
TSize MeasureRichText(const QString& text, TCellTextKind kind, const TFont& font, int width);
