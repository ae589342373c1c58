// What every fuzz target shares: the Qt application object (fonts and pictures
// need one) and, for the replay build, the table of targets.
#include "FuzzTarget.h"

#include <QGuiApplication>

#include <map>
#include <string>

void FuzzSetUp()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zelkfuzz";
    static char* argv[] = {name, nullptr};
    // Kept for the life of the process.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

std::map<std::string, TFuzzEntry>& FuzzTargets()
{
    static std::map<std::string, TFuzzEntry> targets;
    return targets;
}

bool RegisterFuzzTarget(const char* name, TFuzzEntry entry)
{
    FuzzTargets()[name] = entry;
    return true;
}
