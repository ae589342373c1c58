// The painting tests run with QApplication (the themed header of the list-view look
// comes from the application style), pinned to Fusion, a fixed palette and DejaVu Sans.
#include "Colors.h"
#include "StyleCheck.h"
#include "StyleHeader.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(SystemPalette());
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    InstallStyleHeaderPainter();
    InstallStyleCheckPainter();
    InstallStyleDecorationPainter();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
