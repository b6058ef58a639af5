// The calculator under the real screen reader: keys go to the X display as a keyboard sends
// them (xdotool), and each step waits for what Orca says, up to a minute, before the next key;
// a step that comes too early makes Orca drop the speech of the one before as out of date.
#include "Speech.h"
#include "UiTest.h"

#include <QProcess>

#include "ui/main/Main.h"

namespace {

class OrcaTest : public uitest::UiTest {
  protected:
    // A real key press on the X display; combo in xdotool's names ("ctrl+Return").
    static void keys(const QString& combo) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), combo}), 0);
    }
    static void typeKeys(const QString& text) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                    {QStringLiteral("type"), QStringLiteral("--delay"),
                                     QStringLiteral("60"), text}),
                  0);
    }

    // Expects Orca to say something containing fragment (since the last mark), and tells what
    // it said instead when it does not.
    void expectSaid(const QString& fragment) {
        EXPECT_TRUE(speech.waitFor(fragment))
            << "waited for \"" << fragment.toStdString()
            << "\"; Orca said: " << speech.heard().join(" | ").toStdString();
    }

    // How often an utterance since the mark names value as selected, and whether one names a
    // piece of it ("0.00000 selected" for "0.000000").
    int timesSelected(const QString& value, bool* cut) {
        int times = 0;
        for (const QString& said : speech.heard()) {
            const qsizetype at = said.indexOf(QStringLiteral(" selected"));
            if (at < 0) continue;
            const QString what = said.left(at).trimmed();
            if (what == value) ++times;
            if (what != value && value.startsWith(what) && !what.isEmpty()) *cut = true;
        }
        return times;
    }

    orcatest::Speech speech;
};

TEST_F(OrcaTest, CalculatorByKeysAlone) {
    Main* main = Main::open();
    // Where a user who chose these modes before starts.
    Main::setValue(main->FarCalcFrom, 0, true);
    Main::setValue(main->NearCalcFrom, 1, true);
    main->FarGRID->setFocus();
    activate(main);
    expectSaid(QStringLiteral("Far station grid square"));

    // Calculate tells its result where the user is; the focus stays in the far station.
    speech.mark();
    typeKeys(QStringLiteral("io91wm"));
    keys(QStringLiteral("ctrl+Return"));
    expectSaid(QStringLiteral("Bearing to far station"));
    EXPECT_FALSE(main->DistanceKM->text().isEmpty());
    EXPECT_TRUE(speech.heard().join(' ').contains(main->DistanceKM->text().trimmed()));
    EXPECT_EQ(QApplication::focusWidget(), main->FarGRID);

    // Tab reaches the mode radio buttons, then the call sign field, each by its name.
    speech.mark();
    keys(QStringLiteral("Tab"));
    expectSaid(QStringLiteral("Far station from Grid"));
    keys(QStringLiteral("Tab"));
    expectSaid(QStringLiteral("Far station call sign"));

    // A mode key tells the mode and the field it moves to, whose value is read once and whole;
    // the next field's name shows that Orca has said all it had about this one.
    speech.mark();
    keys(QStringLiteral("ctrl+alt+2"));
    expectSaid(QStringLiteral("My station from Dec Deg, checked"));
    expectSaid(QStringLiteral("My station longitude, decimal degrees"));
    keys(QStringLiteral("Tab"));
    expectSaid(QStringLiteral("My station latitude, decimal degrees"));
    bool cut = false;
    EXPECT_LE(timesSelected(main->MyLONdd->text(), &cut), 1) << speech.heard().join(" | ").toStdString();
    EXPECT_FALSE(cut) << speech.heard().join(" | ").toStdString();
    EXPECT_FALSE(speech.heard().contains(QStringLiteral("Text unselected.")))
        << speech.heard().join(" | ").toStdString();

    // My station in decimal degrees, then Recalculate Data tells the grid.
    speech.mark();
    keys(QStringLiteral("shift+Tab"));
    expectSaid(QStringLiteral("My station longitude, decimal degrees"));
    typeKeys(QStringLiteral("-71.041667"));
    keys(QStringLiteral("Tab"));
    typeKeys(QStringLiteral("42.479167"));
    keys(QStringLiteral("ctrl+shift+Return"));
    expectSaid(QStringLiteral("My station grid FN42ll"));

    // Degrees, minutes and seconds: the mode and its first field.
    speech.mark();
    keys(QStringLiteral("ctrl+alt+3"));
    expectSaid(QStringLiteral("My station from DMS, checked"));
    expectSaid(QStringLiteral("My station longitude degrees"));
}

}  // namespace
