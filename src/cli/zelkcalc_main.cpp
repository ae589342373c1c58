// zelkcalc: the headless calculator (see CalcApp.h).
#include "CalcApp.h"
// ---- printing ----
#include "CalcPrint.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

#include <cstdio>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv)
{
#ifdef __GLIBC__
    // A batch run allocates and frees big blocks (the file's text, then the
    // sheet's tables): taking them from the heap instead of fresh mappings
    // lets later ones reuse memory the process already touched.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
    // ---- printing ----
    // Printing needs fonts, so such runs get a QGuiApplication.
    if (ZelkCalcNeedsGui(argc, argv)) {
        ZelkCalcKeepSheetAtExit(true);
        return RunZelkCalcWithGui(argc, argv);
    }
    // ---- sheet pictures ----
    // Drawing needs fonts, so --png runs a graphical application; on the offscreen
    // platform unless the caller chose one, so that no display is needed.
    bool pictures = false;
    for (int i = 1; i < argc; ++i)
        pictures = pictures || std::strcmp(argv[i], "--png") == 0;
    if (pictures && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application;
    if (pictures)
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    QByteArray out, err;
    ZelkCalcKeepSheetAtExit(true);
    const int rc = RunZelkCalc(args, out, err);
    return ZelkCalcWriteStandardStreams(rc, out, err);
}
