// zelkdemo: the spreadsheet workbench.
//   zelkdemo [--startup-time] [--quit-after-paint] [--demo NAME] [FILE]
// It loads "spread.csv" from the current folder at start-up, then FILE when one is named.
// --startup-time      prints the time from the start of the program to the first painted
//                     main sheet ("startup: 123.4 ms") on standard error
// --quit-after-paint  ends the program right after that first paint (for timing runs)
// --demo NAME         runs a demonstration at start-up and shows its page: name, range,
//                     intergrid, library or string
// --help, --version   print the usage or the version and end (no display needed)
#include "UAbout.h"
#include "UHelp.h"
#include "Uzelk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "Usage: zelkdemo [OPTION]... [FILE]\n"
    "The spreadsheet workbench: five spreadsheet grids on four pages. The main sheet\n"
    "loads spread.csv from the current folder at start-up, then FILE when one is named:\n"
    "comma-separated text (.csv and any other extension), a workbook's active sheet\n"
    "(.xlsx, .xlsm, .ods, .xls), an XML sheet (.xml) or a cell file (.cells).\n"
    "File > Open reads the same formats; File > Save writes them (not .xls).\n"
    "\n"
    "Options:\n"
    "  --demo NAME         run a demonstration at start-up and show its page:\n"
    "                      name, range, intergrid, library or string\n"
    "  --startup-time      print the time to the first painted main sheet on\n"
    "                      standard error\n"
    "  --quit-after-paint  end right after that first paint\n"
    "  -h, --help          print this text and end\n"
    "  --version           print the version and end\n"
    "\n"
    "The exit status is 2 for a wrong option or an unknown demonstration.\n";

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    // Help and version need no window system, so they come before the application.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zelkdemo %s\n", ZELK_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    bool reportStartup = false;
    bool quitAfterPaint = false;
    QString demo;
    QString file;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--startup-time")) {
            reportStartup = true;
        } else if (args[i] == QStringLiteral("--quit-after-paint")) {
            quitAfterPaint = true;
        } else if (args[i] == QStringLiteral("--demo") && i + 1 < args.size()) {
            demo = args[++i];
        } else if (!args[i].startsWith(u'-') && file.isEmpty()) {
            file = args[i];
        } else {
            std::fprintf(stderr,
                         "usage: zelkdemo [--startup-time] [--quit-after-paint] "
                         "[--demo NAME] [FILE]\n");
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
    // A file named on the command line (a desktop's "open with") replaces the start-up
    // sheet; one that cannot be read says why in the status bar, as File > Open does.
    if (!file.isEmpty())
        form.OpenFile(file);
    if (!demo.isEmpty() && !form.RunDemo(demo)) {
        std::fprintf(
            stderr, "zelkdemo: no demonstration \"%s\" (name, range, intergrid, library, string)\n",
            qPrintable(demo));
        return 2;
    }
    form.show();
    return app.exec();
}
