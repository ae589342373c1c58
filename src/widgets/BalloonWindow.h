/// @file
/// TBalloonWindow: a cell's titled balloon hint. A rounded box with a tail pointing at the
/// cell, the icon on the left, the title in bold over the text, in the grid's balloon colours
/// and transparency. It takes no focus, and closes when clicked or when its time is up.
#pragma once

#include "Types.h"
#include "cells/Decorations.h"

#include <QColor>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>

class QLabel;
class TBalloonSettings;

/// A balloon window (see the file comment).
class TBalloonWindow : public QWidget {
public:
    /// A hidden balloon belonging to parent's window.
    explicit TBalloonWindow(QWidget* parent = nullptr);

    /// Shows the balloon with its tail's tip at the global point, kept on the monitor, and
    /// starts its time.
    void ShowBalloon(QPoint globalTip, const QString& title, const QString& text, TBalloonIcon icon,
                     const TBalloonSettings& look);
    /// The title shown.
    QString Title() const;
    /// The text shown.
    QString Text() const;
    /// How long a balloon stays, in milliseconds (10000 at first).
    int Timeout() const { return FTimeout; }
    /// Sets Timeout() for the next ShowBalloon().
    void SetTimeout(int ms) { FTimeout = ms > 0 ? ms : 1; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The outline: the box below a tail of kTail pixels at FTipX.
    QPainterPath outline() const;

    QLabel* FIcon = nullptr;
    QLabel* FTitle = nullptr;
    QLabel* FText = nullptr;
    QTimer FTimer;
    int FTimeout = 10000;
    int FTipX = 16;
    QColor FBack;
    QColor FBorder;
};
