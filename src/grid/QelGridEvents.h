// The callback types of TQelStringGrid whose signatures are long or shared by several
// callbacks. Each is a std::function called only when set; parameters passed by
// reference are in and out. Several painting callbacks take the row before the column.
#pragma once

#include "BaseGrid.h"
#include "QelGridLook.h"
#include "rows/GridSort.h"

#include <QString>

#include <functional>

using TGetSortFormatEvent = std::function<void(TObject* Sender, int ACol, TSortStyle& AStyle,
                                               QString& aPrefix, QString& aSuffix)>;
using TCustomCompareEvent =
    std::function<void(TObject* Sender, const QString& str1, const QString& str2, int& Res)>;
using TGetFloatFormatEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, bool& IsFloat, QString& FloatFormat)>;
using TGetAlignmentEvent = std::function<void(TObject* Sender, int ARow, int ACol,
                                              TAlignment& HAlign, TVAlignment& VAlign)>;
using TBeforePasteCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value, bool& Allow)>;
using TAfterPasteCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, const QString& Value)>;
using TGetCellColorEvent = std::function<void(TObject* Sender, int ARow, int ACol,
                                              TGridDrawState AState, TBrush& ABrush, TFont& AFont)>;
using TGetCellGradientEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, TColor& Color, TColor& ColorTo,
                       TColor& ColorMirror, TColor& ColorMirrorTo, TGradientDirection& GD)>;
using TGetCellBorderEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, TPen& APen, TCellBorders& Borders)>;
using TGetCellBorderPropEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, TPen& LeftPen, TPen& TopPen,
                       TPen& RightPen, TPen& BottomPen)>;
using TCustomCellDrawEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, int ACol, int ARow, TGridDrawState AState,
                       const TRect& ARect, bool Printing)>;
using TCellValidateEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value, bool& Valid)>;
using TCellChangingEvent = std::function<void(TObject* Sender, int OldRow, int OldCol, int NewRow,
                                              int NewCol, bool& Allow)>;
using TAutoStepEvent = std::function<void(TObject* Sender, int OldRow, int OldCol, int& NewRow,
                                          int& NewCol, bool& Allow)>;
using TOfficeHintEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, QString& Title, QString& Notes)>;
