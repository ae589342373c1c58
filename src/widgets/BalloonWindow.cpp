/*
 * Shows a frameless tooltip window that does not take activation: a rounded box with a small
 * triangular tail above it. ShowBalloon fills the labels and sets the colours and opacity. It then
 * sizes the window and places it so the tail's tip sits on the given global point while the box
 * stays on that point's monitor. Finally it masks the window to outline() and starts the
 * single-shot timer that hides it. outline() reads FTipX and the current size, so the mask is
 * rebuilt on every resize.
 */
#include "BalloonWindow.h"

#include "Colors.h"
#include "look/VisualSettings.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kTail = 10;   // the tail's height
constexpr int kRadius = 6;  // the box's corners
constexpr int kMaxWidth = 320;

// Turns a grid colour into a QColor and uses the fallback for clNone or for a colour that converts
// to an invalid QColor.
QColor resolved(TColor c, QColor fallback)
{
    const QColor q = c == clNone ? QColor() : ColorToQColor(c);
    return q.isValid() ? q : fallback;
}

}  // namespace

TBalloonWindow::TBalloonWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Showing the balloon leaves keyboard focus and window activation where they were.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    FIcon = new QLabel(this);
    FTitle = new QLabel(this);
    FText = new QLabel(this);
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);
    FText->setWordWrap(true);
    for (QLabel* l : {FIcon, FTitle, FText}) {
        l->setTextFormat(Qt::PlainText);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);  // a click anywhere closes
    }
    auto* grid = new QGridLayout(this);
    // The top margin reserves kTail pixels above the box for the tail, plus 6 pixels of padding
    // inside the box.
    grid->setContentsMargins(10, kTail + 6, 10, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->addWidget(FIcon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(FTitle, 0, 1);
    grid->addWidget(FText, 1, 1);
    FTimer.setSingleShot(true);
    // The window is reused, so the timeout only hides it, and each ShowBalloon restarts the
    // countdown.
    QObject::connect(&FTimer, &QTimer::timeout, this, &QWidget::hide);
}

void TBalloonWindow::ShowBalloon(QPoint globalTip, const QString& title, const QString& text,
                                 TBalloonIcon icon, const TBalloonSettings& look)
{
    FTitle->setText(title);
    FText->setText(text);
    FText->setVisible(!text.isEmpty());
    const QStyle::StandardPixmap pixmaps[] = {
        QStyle::SP_CustomBase, QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
        QStyle::SP_MessageBoxCritical};
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize);
    // biNone, or a value past the four-entry table, hides the icon column instead.
    if (icon != biNone && int(icon) < 4) {
        FIcon->setPixmap(style()->standardIcon(pixmaps[icon]).pixmap(side, side));
        FIcon->show();
    } else {
        FIcon->clear();
        FIcon->hide();
    }
    FBack = resolved(look.BackgroundColor(), palette().color(QPalette::ToolTipBase));
    const QColor ink = resolved(look.TextColor(), palette().color(QPalette::ToolTipText));
    FBorder = ink;
    for (QLabel* l : {FTitle, FText}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, ink);
        l->setPalette(pal);
    }
    // Transparency works against opacity: 51, for example, gives 1.0 - 51/255 = 0.8.
    setWindowOpacity(1.0 - look.Transparency() / 255.0);
    FText->setMaximumWidth(kMaxWidth);
    // The size must be final here because the monitor clamp and FTipX below both read width().
    adjustSize();
    // The tail points at the tip from near the box's left end; a balloon that would leave
    // the monitor on the right moves left and its tail moves along.
    QScreen* screen = QGuiApplication::screenAt(globalTip);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect monitor = screen ? screen->availableGeometry() : QRect();
    int left = globalTip.x() - 16;
    if (monitor.isValid()) {
        // Example: tip x 300, width 200, monitor right 399: left = min(284, 400 - 200) = 200. The
        // max then keeps the left edge on the monitor and wins when the balloon is wider than the
        // monitor.
        left = std::min(left, monitor.right() + 1 - width());
        left = std::max(left, monitor.left());
    }
    // This keeps the tail at least kRadius + kTail (16) pixels from either end, off the rounded
    // corners; in the example, FTipX = clamp(100, 16, 184) = 100.
    FTipX = std::clamp(globalTip.x() - left, kRadius + kTail,
                       std::max(kRadius + kTail, width() - kRadius - kTail));
    // The tail's tip is at the window's y 0, so the window's top goes at the point itself.
    move(left, globalTip.y());
    // FTipX must already be set because outline() reads it.
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
    show();
    raise();
    update();
    FTimer.start(FTimeout);
}

QString TBalloonWindow::Title() const { return FTitle->text(); }

QString TBalloonWindow::Text() const { return FText->text(); }

QPainterPath TBalloonWindow::outline() const
{
    const QRectF box(0.5, kTail + 0.5, width() - 1.0, height() - kTail - 1.0);
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    QPainterPath tail;
    // The tail's base reaches half a pixel into the box's top edge, so the union leaves no seam
    // between them.
    tail.moveTo(FTipX - kTail / 2.0, kTail + 1.0);
    tail.lineTo(FTipX, 0.5);
    tail.lineTo(FTipX + kTail / 2.0, kTail + 1.0);
    tail.closeSubpath();
    return path.united(tail);
}

void TBalloonWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(FBorder, 1));
    p.setBrush(FBack);
    p.drawPath(outline());
}

void TBalloonWindow::mousePressEvent(QMouseEvent* e)
{
    // A click anywhere stops the countdown and hides the balloon at once.
    FTimer.stop();
    hide();
    e->accept();
}

void TBalloonWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Any size change, including adjustSize() in ShowBalloon, reshapes the mask to the new
    // outline.
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
}
