/*
 * Handles PDF runs of the calculator. A scan of the raw arguments decides whether a run needs a
 * graphical application. Such a run starts one, offscreen unless a platform is already set, and
 * passes the remaining arguments to RunZelkCalc. ZelkCalcPrintPdf prints a sheet through a safe
 * file and reports each failure as a returned message rather than a status.
 */
#include "CalcPrint.h"

#include "CalcApp.h"
#include "GridPrint.h"
#include "PdfTarget.h"
#include "SafeFile.h"
#include "SysUtils.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

bool ZelkCalcNeedsGui(int argc, char** argv)
{
    // A "--" ends the scan, so "zelkcalc -- --pdf" returns false and the later "--pdf" is left as
    // an ordinary argument.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--pdf") == 0)
            return true;
    }
    return false;
}

int RunZelkCalcWithGui(int argc, char** argv)
{
    // Set only when the caller chose no platform, so an explicit QT_QPA_PLATFORM wins; it has to
    // be in place before the QGuiApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Qt's decoded arguments are used instead of argv, and the first one, the program name, is
    // dropped because RunZelkCalc takes only what follows it.
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    QByteArray out, err;
    const int rc = RunZelkCalc(args, out, err);
    return ZelkCalcWriteStandardStreams(rc, out, err);
}

QString ZelkCalcPrintPdf(TQelStringGrid& sheet, const QString& pdfFile, const QString& settingsFile,
                         QByteArray* stats)
{
    // A plain QCoreApplication gives no fonts, so this fails early with a message.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QStringLiteral("--pdf: printing needs a graphical application (fonts)");
    TQelGridPrint print(sheet);
    TPrintSettings& s = print.PrintSettings();
    // A sheet of paper gets margins of 10 mm and page numbers unless the settings file says
    // otherwise.
    s.LeftSize = s.RightSize = s.HeaderSize = s.FooterSize = 100;
    s.PageNr = ppBottomCenter;
    if (!settingsFile.isEmpty()) {
        if (!QFileInfo(settingsFile).isFile())
            return QStringLiteral("cannot read %1: no such file").arg(settingsFile);
        print.LoadPrintSettings(settingsFile, QStringLiteral("Print"));
    }
    // completeBaseName strips only the last suffix: "out/report.v2.pdf" gives the job name
    // "report.v2".
    s.JobName = QFileInfo(pdfFile).completeBaseName();
    QElapsedTimer timer;
    timer.start();
    // The document goes through a safe file: the old file is replaced only by
    // a complete document, and a failed write (a full disk) is an error.
    TSafeFile out(pdfFile);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(pdfFile, out.errorString());
    int pages = 0;
    // Printing failures arrive as Exception; returning from here skips commit, so the old file is
    // not replaced.
    try {
        TPdfDeviceTarget target(out);
        print.Print(target);
        target.EndDoc();
        pages = target.PagesPrinted();
    } catch (const Exception& e) {
        return QStringLiteral("cannot write %1: %2").arg(pdfFile, e.Message());
    }
    // A failed write can first show up at commit, so its result is checked on its own.
    if (!out.commit())
        return QStringLiteral("cannot write %1: %2").arg(pdfFile, out.errorString());
    if (stats) {
        // The timing covers opening, printing and committing; nanoseconds over 1e6 give
        // milliseconds, e.g. 12345678 ns is printed as "12.3 ms".
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        *stats += "print: " + QByteArray::number(ms, 'f', 1) + " ms\n";
        *stats += "pages: " + QByteArray::number(qlonglong(pages)) + "\n";
    }
    return QString();
}
