// One application object for every widget test of a binary, always on the offscreen platform so
// that neither the tests nor their discovery by CTest need a display.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/PlatformSeams.h"

int main(int argc, char** argv) {
    // A test may name its offscreen screens ("offscreen:configfile=…").
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
