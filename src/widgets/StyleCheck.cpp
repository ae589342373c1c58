#include "StyleCheck.h"

#include "look/CheckPaint.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

void InstallStyleCheckPainter()
{
    if (CheckGlyphPainter())
        return;
    SetCheckGlyphPainter([](QPainter& painter, const QRect& rect, bool radio, TCheckBoxState state,
                            bool enabled) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return false;
        QStyle* style = QApplication::style();
        if (!style)
            return false;
        QStyleOptionButton option;
        option.rect = rect;
        option.palette = QApplication::palette();
        option.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
        option.state |= state == cbChecked  ? QStyle::State_On
                        : state == cbGrayed ? QStyle::State_NoChange
                                            : QStyle::State_Off;
        if (!enabled)
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        style->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                             &option, &painter);
        return true;
    });
}
