// One application object on the X display of with_orca.sh, with accessibility on; the tests
// start once Orca has said it is on, so that it sees the windows from their first event.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>

#include "Speech.h"
#include "ui/PlatformSeams.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    orca_test::Speech speech;
    if (!speech.isOpen()) {
        std::fputs("LOXALON_ORCA_LOG is not set: run the test through with_orca.sh\n", stderr);
        return 1;
    }
    // Orca starts slowly on a busy machine.
    if (!speech.waitFor(QStringLiteral("Screen reader on"), 180000)) {
        std::fputs("Orca did not start\n", stderr);
        return 1;
    }
    return RUN_ALL_TESTS();
}
