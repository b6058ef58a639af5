// The calculator under the real screen reader: keys go to the X display as a keyboard sends
// them (xdotool), and each step waits for what Orca says, up to a minute, before the next key;
// a step that comes too early makes Orca drop the speech of the one before as out of date.
#include "Speech.h"
#include "UiTest.h"

#include <QProcess>

#include "ui/main/Main.h"

namespace {

class OrcaTest : public ui_test::UiTest {
  protected:
    // A real key press on the X display; combo in xdotool's names ("ctrl+Return").
    static void keys(const QString& combo) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), combo}), 0);
    }
    static void typeKeys(const QString& text) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                    {QStringLiteral("type"), QStringLiteral("--delay"),
                                     QStringLiteral("60"), QStringLiteral("--"), text}),
                  0);
    }

    // Expects Orca to say something containing fragment (since the last mark), and tells what
    // it said instead when it does not.
    void expectSaid(const QString& fragment, int timeoutMs = 90000) {
        EXPECT_TRUE(speech.waitFor(fragment, timeoutMs))
            << "waited for \"" << fragment.toStdString()
            << "\"; Orca said: " << speech.heard().join(" | ").toStdString();
    }

    orca_test::Speech speech;
};

TEST_F(OrcaTest, ResultsAndModesAreSpokenWhereTheUserIs) {
    Main* main = Main::open();
    // Where a user who chose these modes and my station before starts.
    Main::setValue(main->FarCalcFrom, 0, true);
    Main::setValue(main->NearCalcFrom, 1, true);
    main->MyLONdd->setText(QStringLiteral("-71.041667"));
    main->MyLATdd->setText(QStringLiteral("42.479167"));
    main->FarGRID->setFocus();
    activate(main);
    // Orca first takes in every control of the new window, which takes long on a busy machine.
    expectSaid(QStringLiteral("Far station grid square"), 240000);

    // Calculate tells its result where the user is; the focus stays in the far station.
    speech.mark();
    typeKeys(QStringLiteral("io91wm"));
    // Qt holds typed keys until the screen reader has seen them, but runs a key's shortcut at
    // once: Ctrl+Return right after typing would find the grid half typed.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return main->FarGRID->text() == QLatin1String("IO91wm"); }, 90000));
    keys(QStringLiteral("ctrl+Return"));
    expectSaid(QStringLiteral("Bearing to far station"));
    EXPECT_FALSE(main->DistanceKM->text().isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_TRUE(speech.heard().join(' ').contains(main->DistanceKM->text().trimmed()));
    EXPECT_EQ(QApplication::focusWidget(), main->FarGRID);

    // Tab reaches the mode radio buttons by their names.
    speech.mark();
    keys(QStringLiteral("Tab"));
    expectSaid(QStringLiteral("Far station from Grid"));

    // A mode key tells the mode chosen; Recalculate Data tells my station.
    speech.mark();
    keys(QStringLiteral("ctrl+alt+2"));
    expectSaid(QStringLiteral("My station from Dec Deg, checked"));
    keys(QStringLiteral("ctrl+shift+Return"));
    expectSaid(QStringLiteral("My station grid FN42ll"));
}

}  // namespace

TEST_F(OrcaTest, EveryFieldIsNamedOnTabBeforeItsValueIsRead) {
    Main* main = Main::open();
    Main::setValue(main->FarCalcFrom, 0, true);
    Main::setValue(main->NearCalcFrom, 1, true);
    main->MyLONdd->setText(QStringLiteral("-71.041667"));
    main->MyLATdd->setText(QStringLiteral("42.479167"));
    main->FarGRID->setFocus();
    activate(main);
    // Orca first takes in every control of the new window, which takes long on a busy machine.
    expectSaid(QStringLiteral("Far station grid square"), 240000);

    speech.mark();
    keys(QStringLiteral("Tab"));
    expectSaid(QStringLiteral("Far station from Grid"));
    keys(QStringLiteral("Tab"));
    expectSaid(QStringLiteral("Far station call sign"));
    // Back to the grid: a mode key pressed in the call field would open the stations window.
    keys(QStringLiteral("shift+Tab"));
    expectSaid(QStringLiteral("Far station from Grid"));
    keys(QStringLiteral("shift+Tab"));
    expectSaid(QStringLiteral("Far station grid square"));

    // The field's name comes before its value, and the value is read once; the next field's
    // name shows that Orca has said all it had about this one.
    speech.mark();
    keys(QStringLiteral("ctrl+alt+2"));
    expectSaid(QStringLiteral("My station longitude, decimal degrees"));
    keys(QStringLiteral("Tab"));
    expectSaid(QStringLiteral("My station latitude, decimal degrees"));
    const QStringList& heard = speech.heard();
    const qsizetype name =
        heard.indexOf(QStringLiteral("My station longitude, decimal degrees text."));
    const qsizetype next =
        heard.indexOf(QStringLiteral("My station latitude, decimal degrees text."));
    ASSERT_TRUE(name >= 0 && next > name) << heard.join(" | ").toStdString();
    int values = 0;
    for (qsizetype i = 0; i < next; ++i) {
        if (heard[i].startsWith(QStringLiteral("-71.04"))) {
            EXPECT_GT(i, name) << heard.join(" | ").toStdString();
            ++values;
        }
    }
    EXPECT_EQ(values, 1) << heard.join(" | ").toStdString();
}
