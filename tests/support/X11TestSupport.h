// End-to-end tests on the real X11 platform: a private Xvfb display on a free display
// number, and helper programs (xdotool, xclip, import) run to their end.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

namespace x11test {

// Runs a helper program to its end; its standard output, or a null string on failure.
inline QString run(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(15000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return out.isNull() ? QStringLiteral("") : out;
}

// The first visible window whose name matches, waiting up to ten seconds; a null
// string when none appears.
inline QString findWindow(const QString& xdotool, const QString& pattern,
                          const QProcessEnvironment& env)
{
    for (int i = 0; i < 100; ++i) {
        const QString id = run(xdotool, {"search", "--onlyvisible", "--name", pattern}, env)
                               .section(u'\n', 0, 0)
                               .trimmed();
        if (!id.isEmpty())
            return id;
        QThread::msleep(100);
    }
    return QString();
}

// Polls cond every 50 ms until it holds or timeoutMs pass; whether it held.  Used
// instead of fixed waits: a fast machine goes on at once, a slow one gets the time.
template <typename Cond>
bool waitUntil(Cond&& cond, int timeoutMs = 15000)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (cond())
            return true;
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
}

// A screenshot of the window (through ImageMagick's import), or a null image.
inline QImage grabWindow(const QString& import, const QString& window, const QString& path,
                         const QProcessEnvironment& env)
{
    if (run(import, {QStringLiteral("-window"), window, path}, env).isNull())
        return QImage();
    return QImage(path);
}

// Waits until the window shows what `painted` looks for in its screenshot (mapped
// is not yet painted, nor ready for input, on a busy machine); the last screenshot,
// or a null image when it never did.
template <typename Painted>
QImage waitUntilPainted(const QString& import, const QString& window, const QString& path,
                        const QProcessEnvironment& env, Painted&& painted, int timeoutMs = 15000)
{
    QImage img;
    const bool ok = waitUntil(
        [&] {
            img = grabWindow(import, window, path, env);
            return !img.isNull() && painted(img);
        },
        timeoutMs);
    return ok ? img : QImage();
}

// Some pixels differ from the first one: the window has drawn something on its
// background.
inline bool hasDrawing(const QImage& img)
{
    const QRgb first = img.pixel(0, 0);
    int other = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            other += img.pixel(x, y) != first;
    return other > 50;
}

// Whether a visible window whose name matches is there now.
inline bool windowShown(const QString& xdotool, const QString& pattern,
                        const QProcessEnvironment& env)
{
    return !run(xdotool, {"search", "--onlyvisible", "--name", pattern}, env).trimmed().isEmpty();
}

// A dialog is ready to be typed into: it is drawn and holds the keyboard focus.
inline bool waitForDialog(const QString& xdotool, const QString& import, const QString& dialog,
                          const QString& path, const QProcessEnvironment& env)
{
    if (waitUntilPainted(import, dialog, path, env, hasDrawing).isNull())
        return false;
    return waitUntil([&] { return run(xdotool, {"getwindowfocus"}, env).trimmed() == dialog; });
}

// The environment of a Qt program shown on the given display (the X11 platform, no
// Wayland).
inline QProcessEnvironment displayEnvironment(const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

class XvfbDisplay {
public:
    ~XvfbDisplay() { Stop(); }
    // Starts Xvfb on the first free display number from `firstDisplay` on (tests that
    // may run at once start from different numbers); false when none started.
    bool Start(const QString& xvfb, int firstDisplay = 91,
               const QString& screen = QStringLiteral("1280x1024x24"))
    {
        for (int n = firstDisplay; n < firstDisplay + 69; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            FProcess.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                  QStringLiteral("0"), screen, QStringLiteral("-nolisten"),
                                  QStringLiteral("tcp"), QStringLiteral("-noreset")});
            if (!FProcess.waitForStarted(5000))
                return false;
            // -noreset: without it the server resets whenever its last client leaves
            // (a helper program that just looked), refusing connections meanwhile.
            // Ready once its socket is there; a display taken meanwhile makes it exit.
            for (int i = 0; i < 100; ++i) {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                    // The socket may be another server's that won the number: ours
                    // is the one still running a moment later.
                    if (FProcess.waitForFinished(300))
                        break;
                    FDisplay = QStringLiteral(":%1").arg(n);
                    if (AcceptsClients())
                        return true;
                    FDisplay.clear();
                    break;
                }
                if (FProcess.waitForFinished(50))
                    break;
            }
            Stop();
        }
        return false;
    }
    void Stop()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            if (!FProcess.waitForFinished(5000))
                FProcess.kill();
            FProcess.waitForFinished(2000);
        }
    }
    const QString& Display() const { return FDisplay; }

private:
    // A socket alone does not prove that the server takes connections: a client has
    // to reach it (through xdotool, which every end-to-end test here uses).
    bool AcceptsClients()
    {
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            return true;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), FDisplay);
        for (int i = 0; i < 50; ++i) {
            if (!run(xdotool, {QStringLiteral("getdisplaygeometry")}, env).isNull())
                return true;
            if (FProcess.waitForFinished(100))
                return false;
        }
        return false;
    }

    QProcess FProcess;
    QString FDisplay;
};

}  // namespace x11test
