// Linked into every test program: the program runs with the locale, the platform
// and the style the expectations were written for, also when it is started by hand
// outside CTest (whose test environment sets the same).  Programs the tests start
// (the workbench, the calculator) inherit the pinned locale.  Set before main, so
// before any application object reads the environment.
#include <QByteArray>
#include <QtGlobal>

#include <clocale>

namespace {

struct TPinEnvironment {
    TPinEnvironment()
    {
        qputenv("LC_ALL", "C.UTF-8");
        qunsetenv("LANGUAGE");
        std::setlocale(LC_ALL, "C.UTF-8");
        // A test that runs on a real display says so itself; everything else
        // draws off screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
            qputenv("QT_STYLE_OVERRIDE", "Fusion");
    }
};

const TPinEnvironment pinned;

}  // namespace
