/*
 * Registers two QStyle-backed painters, one for the branch indicator of outline nodes and one for
 * header sections. Each is set only when none is installed yet, and each returns false when there
 * is no QApplication or no style.
 */
#include "StyleHeader.h"

#include "ThemedHeader.h"
#include "look/NodePaint.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

void InstallStyleHeaderPainter()
{
    // Outline nodes show the style's branch indicator (a tree view's expand arrow or box).
    if (!NodeBranchPainter())
        SetNodeBranchPainter([](QPainter& painter, const QRect& rect, bool open) {
            if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
                return false;
            QStyle* style = QApplication::style();
            if (!style)
                return false;
            QStyleOption option;
            option.rect = rect;
            option.palette = QApplication::palette();
            // State_Children makes the style draw an expand indicator at all; State_Open below
            // chooses its expanded form.
            option.state = QStyle::State_Enabled | QStyle::State_Children;
            if (open)
                option.state |= QStyle::State_Open;
            style->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter);
            return true;
        });
    // This early return skips only the header painter, since the branch painter was handled on its
    // own just above.
    if (ThemedHeaderPainter())
        return;
    SetThemedHeaderPainter([](QPainter& painter, const QRect& rect, bool hot, bool pressed) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return false;
        QStyle* style = QApplication::style();
        if (!style)
            return false;
        QStyleOptionHeader option;
        option.rect = rect;
        option.palette = QApplication::palette();
        option.state = QStyle::State_Enabled | QStyle::State_Horizontal | QStyle::State_Raised;
        if (hot)
            option.state |= QStyle::State_MouseOver;
        if (pressed)
            option.state |= QStyle::State_Sunken;
        // The Middle position asks the style for an inner section rather than one drawn as the
        // first or last of a row.
        option.position = QStyleOptionHeader::Middle;
        style->drawControl(QStyle::CE_HeaderSection, &option, &painter);
        return true;
    });
}
