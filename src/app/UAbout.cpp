// TAbout: the about window and its logo.
#include "UAbout.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QHBoxLayout>

namespace {

// These texts are shown as the address labels, and Label4Click opens whatever a label's text
// parses to, so changing one changes both what is shown and what is opened.
const QString kProjectAddress = QStringLiteral("https://zelk.example.org");
const QString kMathsAddress = QStringLiteral("https://zelk.example.org/maths");

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignHCenter);
    // A long credit line breaks between words rather than widening the window.
    l->setWordWrap(true);
    return l;
}

QLabel* addressLabel(const QString& address, QWidget* parent)
{
    // Underline, blue text and a pointing cursor mark the label as clickable; the clicks
    // themselves come through TAbout::eventFilter.
    auto* l = new QLabel(address, parent);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(pal);
    l->setCursor(Qt::PointingHandCursor);
    l->setAlignment(Qt::AlignHCenter);
    return l;
}

}  // namespace

QPixmap TAbout::Logo()
{
    // A strip of three small sheets (a grid of cells, the middle one with a sum) beside
    // the name on a blue gradient.
    QPixmap pm(kLogoWidth, kLogoHeight);
    pm.fill(Qt::white);
    QPainter p(&pm);
    // Antialiasing is off so the one-pixel cell borders fall on whole pixels and stay sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient bg(0, 0, kLogoWidth, 0);
    bg.setColorAt(0, QColor(24, 64, 140));
    bg.setColorAt(1, QColor(120, 170, 230));
    p.fillRect(0, 0, kLogoWidth, kLogoHeight, bg);
    const QColor cellColors[3] = {QColor(255, 255, 255), QColor(255, 214, 102),
                                  QColor(255, 255, 255)};
    for (int i = 0; i < 3; ++i) {
        // Each sheet sits 7 px right and 3 px down from the previous one and is 3 by 3 cells of 6
        // by 5 px, i.e. 18 by 15 px, so later sheets overlap earlier ones; the third spans x 20 to
        // 37 and y 11 to 25.
        const int x0 = 6 + i * 7;
        const int y0 = 5 + i * 3;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const QRect cell(x0 + c * 6, y0 + r * 5, 6, 5);
                // (r + c + i) % 3 picks the colour, so the yellow cells run diagonally and shift
                // by one cell from sheet to sheet.
                p.fillRect(cell, cellColors[(r + c + i) % 3]);
                p.setPen(QColor(24, 64, 140));
                // With a one-pixel pen drawRect covers one pixel more than the rectangle's width
                // and height, so the shrink keeps each border inside its 6 by 5 cell.
                p.drawRect(cell.adjusted(0, 0, -1, -1));
            }
    }
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(18);
    p.setFont(f);
    p.setPen(Qt::white);
    // The name starts at x 48, right of the sheets, and the box is kLogoWidth - 52 = 149 px wide.
    p.drawText(QRect(48, 0, kLogoWidth - 52, kLogoHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("zelk sheets"));
    // The painter is ended before the pixmap is returned so all drawing is finished on it.
    p.end();
    return pm;
}

TAbout::TAbout(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("TQelSpreadGrid Demo"));
    // Without this the open window would keep the application running after the main window
    // closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Set before any click can arrive; tests replace it after construction.
    OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Fixed to the logo's size so the layout neither stretches nor crops the pixmap.
    Image1->setFixedSize(kLogoWidth, kLogoHeight);
    Image1->setPixmap(Logo());
    Label1 = boldLabel(QStringLiteral("TQelSpreadGrid v2.3 demo"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = boldLabel(QStringLiteral("Written by the zelk developers"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label4 = addressLabel(kProjectAddress, this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label3 = boldLabel(QStringLiteral("Extended maths routines by the zelk developers"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label5 = addressLabel(kMathsAddress, this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(Image1, 0, Qt::AlignHCenter);
    // Each address follows the credit line it belongs to.
    for (QLabel* l : {Label1, Label2, Label4, Label3, Label5})
        layout->addWidget(l);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    // QLabel has no click signal, so releases on the two address labels are caught in eventFilter.
    Label4->installEventFilter(this);
    Label5->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    // Resized first so that the centred geometry uses the final size.
    resize(kClientWidth, kClientHeight);
    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = geometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void TAbout::Label4Click(QLabel* Sender)
{
    // A null sender or an emptied OpenUrl does nothing.
    if (!Sender || !OpenUrl)
        return;
    // StrictMode rejects text that is not a well-formed URL, so such a label opens nothing;
    // whether OpenUrl succeeded is not used.
    const QUrl url(Sender->text(), QUrl::StrictMode);
    if (url.isValid())
        OpenUrl(url);
}

// close() only hides the window, since delete-on-close is not set, so it can be shown again.
void TAbout::Button1Click() { close(); }

bool TAbout::eventFilter(QObject* watched, QEvent* e)
{
    // Acting on the release and only inside the label lets a press that is dragged off the label
    // cancel the click.
    if (e->type() == QEvent::MouseButtonRelease && (watched == Label4 || watched == Label5)) {
        const auto* me = static_cast<QMouseEvent*>(e);
        auto* label = static_cast<QLabel*>(watched);
        if (me->button() == Qt::LeftButton && label->rect().contains(me->position().toPoint())) {
            Label4Click(label);
            // Returning true consumes the release so the label does not also handle it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
