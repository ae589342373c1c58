/*
 * Backs the grid's cell glyphs with the application's QStyle through two installers: one registers
 * a painter for check boxes and radio buttons, the other a painter for push buttons, progress bars
 * and scroll bars plus a callback giving a scroll bar's groove and thumb rectangles. Every
 * registered callback returns false when there is no QApplication or no style, reporting that it
 * drew or measured nothing. Both installers leave an already set painter in place. Drawing a
 * scroll bar and measuring it both start from scrollBarOption, so the rectangles a drag hits match
 * the ones the style painted.
 */
#include "StyleCheck.h"

#include "look/CheckPaint.h"
#include "look/DecorationPaint.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

void InstallStyleCheckPainter()
{
    // A painter already set is kept, so repeated installs leave the first one in place.
    if (CheckGlyphPainter())
        return;
    SetCheckGlyphPainter([](QPainter& painter, const QRect& rect, bool radio, TCheckBoxState state,
                            bool enabled) {
        // A QCoreApplication without widgets has no style to draw with, so the callback reports
        // that nothing was drawn.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return false;
        QStyle* style = QApplication::style();
        if (!style)
            return false;
        QStyleOptionButton option;
        option.rect = rect;
        option.palette = QApplication::palette();
        option.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
        // cbChecked maps to State_On, cbGrayed to State_NoChange (the partial mark), and any other
        // state to State_Off.
        option.state |= state == cbChecked  ? QStyle::State_On
                        : state == cbGrayed ? QStyle::State_NoChange
                                            : QStyle::State_Off;
        // Besides leaving State_Enabled clear, the palette's current group is switched so a style
        // that reads palette colours paints the disabled look.
        if (!enabled)
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        style->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                             &option, &painter);
        return true;
    });
}

namespace {

// A vertical scroll bar in rect with the state's range, page and position.
QStyleOptionSlider scrollBarOption(const QRect& rect, const TStyleDecorationState& state)
{
    QStyleOptionSlider option;
    option.rect = rect;
    option.state = QStyle::State_Enabled;
    option.orientation = Qt::Vertical;
    option.minimum = state.Minimum;
    // A maximum below the minimum is raised to it, which also keeps std::clamp's bounds ordered;
    // Minimum 5, Maximum 2, Value 9 gives the range 5..5 and position 5.
    option.maximum = std::max(state.Minimum, state.Maximum);
    option.sliderPosition = option.sliderValue =
        std::clamp(state.Value, option.minimum, option.maximum);
    // A page step of zero or less becomes 1, so the style always sizes the thumb from a positive
    // page.
    option.pageStep = std::max(1, state.PageStep);
    option.singleStep = 1;
    option.subControls = QStyle::SC_All;
    return option;
}

// Where the style puts a cell scroll bar's groove and thumb, so a drag grabs what was drawn.
bool styleScrollGeometry(const QRect& rect, const TStyleDecorationState& state,
                         TScrollBarParts& parts)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !QApplication::style())
        return false;
    // Styles place sub-controls from the bar's own origin (some ignore rect's corner), so
    // the bar is laid out at (0, 0) and moved into place.
    const QStyleOptionSlider option = scrollBarOption(QRect(QPoint(0, 0), rect.size()), state);
    QStyle* style = QApplication::style();
    parts.Groove =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, nullptr)
            .translated(rect.topLeft());
    parts.Thumb =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, nullptr)
            .translated(rect.topLeft());
    // An empty rectangle from the style makes the whole answer false rather than handing back a
    // partial layout.
    return parts.Groove.isValid() && parts.Thumb.isValid();
}

// A push button, progress bar or scroll bar of a cell drawn by the application's style.
bool drawStyleDecoration(QPainter& painter, const QRect& rect, TStyleDecoration kind,
                         const TStyleDecorationState& state)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    QStyle* style = QApplication::style();
    if (!style)
        return false;
    const QPalette palette = QApplication::palette();
    const QStyle::State enabled = state.Enabled ? QStyle::State_Enabled : QStyle::State_None;
    switch (kind) {
    case sdPushButton: {
        QStyleOptionButton option;
        option.rect = rect;
        option.palette = palette;
        option.text = state.Caption;
        option.state = enabled | (state.Pushed ? QStyle::State_Sunken : QStyle::State_Raised);
        style->drawControl(QStyle::CE_PushButton, &option, &painter);
        return true;
    }
    case sdProgressBar: {
        QStyleOptionProgressBar option;
        option.rect = rect;
        option.palette = palette;
        option.state = enabled | QStyle::State_Horizontal;
        option.minimum = state.Minimum;
        option.maximum = std::max(state.Minimum, state.Maximum);
        option.progress = std::clamp(state.Value, option.minimum, option.maximum);
        option.textVisible = true;
        // The span is at least 1, so an empty range shows 0% instead of dividing by zero; Minimum
        // 0, Maximum 200, Value 50 gives 50 * 100 / 200, the text "25%".
        const int span = std::max(1, option.maximum - option.minimum);
        option.text = QStringLiteral("%1%").arg((option.progress - option.minimum) * 100 / span);
        style->drawControl(QStyle::CE_ProgressBar, &option, &painter);
        return true;
    }
    case sdScrollBar: {
        QStyleOptionSlider option = scrollBarOption(rect, state);
        option.palette = palette;
        // The state is replaced, not combined, so a disabled bar drops the State_Enabled that
        // scrollBarOption set.
        option.state = enabled;
        style->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
        return true;
    }
    }
    // A kind outside the three handled ones draws nothing and reports false.
    return false;
}

}  // namespace

void InstallStyleDecorationPainter()
{
    // Only the decoration painter is checked; the scroll geometry callback is set together with
    // it.
    if (!DecorationStylePainter()) {
        SetDecorationStylePainter(drawStyleDecoration);
        SetDecorationScrollGeometry(styleScrollGeometry);
    }
}
