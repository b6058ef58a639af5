// A termination request from outside (SIGTERM from a logout or `kill`) closes the calculator as
// the user would, so what was entered is saved rather than lost with the process.
#include <QLineEdit>

#include <csignal>

#include "UiTest.h"
#include "ui/Termination.h"
#include "ui/main/Main.h"

namespace {

using ui_test::UiTest;

class TerminationTest : public UiTest {};

TEST_F(TerminationTest, TermSignalClosesTheCalculatorAndItsStationIsKept) {
    // Caught from before the window exists, as main() does.
    ASSERT_TRUE(ui::termination::closeOnRequest());
    ui::termination::connectToApplication();
    Main* window = Main::open();
    ASSERT_NE(window, nullptr);
    window->MyGRID->setText("FN42ll");

    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([] { return Main::instance() == nullptr; }, 5000));
    EXPECT_TRUE(QFile::exists(preferencesPath()));

    window = Main::open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->MyGRID->text(), "FN42ll");
}

}  // namespace
