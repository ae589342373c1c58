// zelkdemo: the spreadsheet workbench.
//   zelkdemo [--startup-time] [--quit-after-paint] [--demo NAME]
// It loads "spread.csv" from the current folder at start-up.
// --startup-time      prints the time from the start of the program to the first painted
//                     main sheet ("startup: 123.4 ms") on standard error
// --quit-after-paint  ends the program right after that first paint (for timing runs)
// --demo NAME         runs a demonstration at start-up and shows its page: name, range,
//                     intergrid, library or string
#include "UAbout.h"
#include "UHelp.h"
#include "Uzelk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    bool reportStartup = false;
    bool quitAfterPaint = false;
    QString demo;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--startup-time")) {
            reportStartup = true;
        } else if (args[i] == QStringLiteral("--quit-after-paint")) {
            quitAfterPaint = true;
        } else if (args[i] == QStringLiteral("--demo") && i + 1 < args.size()) {
            demo = args[++i];
        } else {
            std::fprintf(stderr,
                         "usage: zelkdemo [--startup-time] [--quit-after-paint] [--demo NAME]\n");
            return 2;
        }
    }

    TForm1 form;
    if (reportStartup || quitAfterPaint) {
        form.OnFirstPaint = [&] {
            if (reportStartup)
                std::fprintf(stderr, "startup: %.1f ms\n", clock.nsecsElapsed() / 1e6);
            if (quitAfterPaint)
                QTimer::singleShot(0, &app, &QCoreApplication::quit);
        };
    }
    // ---- help and about windows ----
    // Created after the main window and hidden until asked for.
    THelp help;
    TAbout about;
    form.SetHelpWindows(&help, &about);
    if (!demo.isEmpty() && !form.RunDemo(demo)) {
        std::fprintf(
            stderr, "zelkdemo: no demonstration \"%s\" (name, range, intergrid, library, string)\n",
            qPrintable(demo));
        return 2;
    }
    form.show();
    return app.exec();
}
