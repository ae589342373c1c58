// TAbout: the workbench's about window: a logo strip, the product line, two credit lines
// and two web addresses that open in the system's browser, and "OK". Shown without being
// modal; "OK" and closing only hide it.
#pragma once

#include <QLabel>
#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;

class TAbout : public QWidget {
public:
    explicit TAbout(QWidget* parent = nullptr);

    static constexpr int kClientWidth = 299;
    static constexpr int kClientHeight = 205;
    static constexpr int kLogoWidth = 201;
    static constexpr int kLogoHeight = 30;

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* Button1 = nullptr;

    // Opens an address with the system's default handler; QDesktopServices::openUrl
    // unless replaced (tests record the address instead). Returns false when nothing
    // could open it.
    std::function<bool(const QUrl&)> OpenUrl;

    // A click on Label4 or Label5: opens the clicked label's address. The window stays.
    void Label4Click(QLabel* Sender);
    // "OK": hides the window.
    void Button1Click();

    // The logo strip, drawn here.
    static QPixmap Logo();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};
