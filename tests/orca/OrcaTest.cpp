// The windows under the real screen reader: keys go to the X display as a keyboard sends
// them (xdotool), and each step waits for what Orca says, up to a minute and a half, before
// the next key; a step that comes too early makes Orca drop the speech of the one before as
// out of date.
#include "Speech.h"
#include "UiTest.h"

#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include "spots/SpotLine.h"
#include "ui/ListBox.h"
#include "ui/exchange/ImportDialog.h"
#include "ui/main/Main.h"
#include "ui/planes/PlanesWindow.h"
#include "ui/spots/SpotsWindow.h"
#include "ui/station/GpsWindow.h"
#include "ui/stations/StationsList.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

using ui::exchange_ui::ImportDialog;

constexpr int kWait = 90000;

class OrcaTest : public ui_test::UiTest {
  protected:
    // xdotool with the arguments given: real keys on the X display, as a keyboard sends them.
    static void xdotool(const QStringList& arguments) {
        ASSERT_EQ(orca_test::runProgram(QStringLiteral("xdotool"), arguments, kWait), 0);
    }

    // A real key press; combo in xdotool's names ("ctrl+Return").
    static void keys(const QString& combo) { xdotool({QStringLiteral("key"), combo}); }

    // Waits for the focus to come to field, empties it with BackSpace (a field selects its
    // text as the focus comes), types text and waits until the field shows shown: Qt holds
    // typed keys until the screen reader has seen them, but runs a key's shortcut at once, so
    // a shortcut right after typing would find the text half typed.
    static void typeInto(QLineEdit* field, const QString& text, const QString& shown) {
        ASSERT_TRUE(orca_test::runUntil([field] { return field->hasFocus(); }, kWait))
            << field->objectName().toStdString();
        if (!field->text().isEmpty()) {
            keys(QStringLiteral("BackSpace"));
            ASSERT_TRUE(orca_test::runUntil([field] { return field->text().isEmpty(); }, kWait))
                << field->objectName().toStdString() << " kept " << field->text().toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                                         QStringLiteral("60"), QStringLiteral("--"), text}));
        ASSERT_TRUE(orca_test::runUntil([&] { return field->text() == shown; }, kWait))
            << field->objectName().toStdString() << " shows " << field->text().toStdString();
    }

    // Types shown[i] (in small letters) into fields[i], one after the other, and Tabs on to
    // the next field, and after the last to next when given. Each Tab waits for Orca to name
    // the field reached, as a user listening does: a burst of keys fills Orca's queue, and a
    // queue of more than 50 events makes Orca 43 drop notifications.
    void fill(const std::vector<QLineEdit*>& fields, const QStringList& shown,
              QWidget* next = nullptr) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const QString& text = shown[static_cast<qsizetype>(i)];
            ASSERT_NO_FATAL_FAILURE(typeInto(fields[i], text.toLower(), text));
            QWidget* reached = i + 1 < fields.size() ? fields[i + 1] : next;
            if (reached != nullptr) step(QStringLiteral("Tab"), reached->accessibleName());
        }
    }

    // Expects Orca to say something containing fragment (since the last mark), and tells what
    // it said instead when it does not.
    void expectSaid(const QString& fragment, int timeoutMs = kWait) {
        EXPECT_TRUE(speech.waitFor(fragment, timeoutMs))
            << "waited for \"" << fragment.toStdString()
            << "\"; Orca said: " << speech.heard().join(" | ").toStdString();
    }

    // Forgets what was said, presses combo and expects Orca to say fragment.
    void step(const QString& combo, const QString& fragment) {
        speech.mark();
        keys(combo);
        expectSaid(fragment);
    }

    // The calculator with my station in decimal degrees and the focus in the far station's
    // grid, once Orca has read that field: where a user who chose these before starts.
    Main* openCalculator() {
        Main* main = Main::open();
        Main::setValue(main->FarCalcFrom, 0, true);
        Main::setValue(main->NearCalcFrom, 1, true);
        main->MyLONdd->setText(QStringLiteral("-71.041667"));
        main->MyLATdd->setText(QStringLiteral("42.479167"));
        main->FarGRID->setFocus();
        activate(main);
        // Orca first takes in every control of the new window, which takes long on a busy
        // machine.
        expectSaid(QStringLiteral("Far station grid square"), 240000);
        return main;
    }

    // The results as Orca says them after lead, with the distance the window shows.
    void expectResultsSaid(const Main* main,
                           const QString& lead = QStringLiteral("Bearing to far station")) {
        expectSaid(lead);
        ASSERT_FALSE(main->DistanceKM->text().isEmpty()) << messages.join(" | ").toStdString();
        EXPECT_TRUE(speech.heard().join(' ').contains(
            QStringLiteral("Distance %1 kilometres").arg(main->DistanceKM->text().trimmed())))
            << speech.heard().join(" | ").toStdString();
    }

    orca_test::Speech speech;
};

// Both stations typed in each notation by keys alone; each mode key tells the mode, Calculate
// and Recalculate Data tell their results, and the focus stays where the user works.
TEST_F(OrcaTest, CalculatorByKeysInEveryNotation) {
    Main* main = openCalculator();

    // The far station by grid square.
    speech.mark();
    ASSERT_NO_FATAL_FAILURE(fill({main->FarGRID}, {QStringLiteral("IO91wm")}));
    keys(QStringLiteral("ctrl+Return"));
    expectResultsSaid(main);
    EXPECT_EQ(QApplication::focusWidget(), main->FarGRID);

    // The mode key of the mode in use, pressed in its own field, moves nothing: the mode is
    // told and the focus stays in the field, not in the menu bar, as Tab shows.
    step(QStringLiteral("alt+1"), QStringLiteral("Far station from Grid, checked"));
    step(QStringLiteral("Tab"), QStringLiteral("Far station from Grid."));
    EXPECT_EQ(QApplication::focusWidget(), main->FarCalcFrom[0]);

    // The far station in decimal degrees; the fields hold the last result, selected whole.
    step(QStringLiteral("alt+2"), QStringLiteral("Far station from Dec Deg, checked"));
    ASSERT_NO_FATAL_FAILURE(fill({main->FarLONdd, main->FarLATdd}, {"-0.125", "51.6"}));
    speech.mark();
    keys(QStringLiteral("ctrl+Return"));
    expectResultsSaid(main);
    EXPECT_EQ(main->FarGRID->text(), QStringLiteral("IO91wo"));

    // The far station in degrees, minutes and seconds, field after field.
    step(QStringLiteral("alt+3"), QStringLiteral("Far station from DMS, checked"));
    std::vector<QLineEdit*> dms(main->FarLONdms.begin(), main->FarLONdms.end());
    dms.insert(dms.end(), main->FarLATdms.begin(), main->FarLATdms.end());
    ASSERT_NO_FATAL_FAILURE(
        fill(dms, {"000", "54", "30.0", "W", "51", "30", "00.0", "N"}, main->FarGRID));
    speech.mark();
    keys(QStringLiteral("ctrl+Return"));
    expectResultsSaid(main);
    EXPECT_EQ(main->FarGRID->text(), QStringLiteral("IO91nm"));

    // My station in each notation, told by Recalculate Data.
    step(QStringLiteral("ctrl+alt+1"), QStringLiteral("My station from Grid, checked"));
    ASSERT_NO_FATAL_FAILURE(fill({main->MyGRID}, {QStringLiteral("FN31pr")}));
    step(QStringLiteral("ctrl+shift+Return"), QStringLiteral("My station grid FN31pr"));
    step(QStringLiteral("ctrl+alt+2"), QStringLiteral("My station from Dec Deg, checked"));
    ASSERT_NO_FATAL_FAILURE(fill({main->MyLONdd, main->MyLATdd}, {"-71.041667", "42.479167"}));
    step(QStringLiteral("ctrl+shift+Return"), QStringLiteral("My station grid FN42ll"));
    step(QStringLiteral("ctrl+alt+3"), QStringLiteral("My station from DMS, checked"));
    dms.assign(main->MyLONdms.begin(), main->MyLONdms.end());
    dms.insert(dms.end(), main->MyLATdms.begin(), main->MyLATdms.end());
    ASSERT_NO_FATAL_FAILURE(fill(dms, {"073", "00", "00.0", "W", "40", "45", "00.0", "N"}));
    step(QStringLiteral("ctrl+shift+Return"), QStringLiteral("My station grid FN30ms"));
}

// Tab says each field's name, then its value once and whole, and says nothing of the field
// left behind.
TEST_F(OrcaTest, EveryFieldIsNamedOnTabAndItsValueReadOnceWhole) {
    Main* main = openCalculator();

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

    // Pre-filled values, selected whole as the focus comes: each field's name, its value
    // once and whole; the next field's name shows that Orca has said all it had.
    main->FarGRID->setText(QStringLiteral("IO91wm"));
    speech.mark();
    keys(QStringLiteral("ctrl+alt+2"));
    expectSaid(QStringLiteral("My station longitude, decimal degrees"));
    keys(QStringLiteral("Tab"));
    expectSaid(QStringLiteral("My station latitude, decimal degrees"));
    keys(QStringLiteral("alt+1"));
    expectSaid(QStringLiteral("Far station from Grid, checked"));
    const QStringList& heard = speech.heard();
    const auto count = [&heard](const QString& text) { return heard.count(text); };
    EXPECT_EQ(count(QStringLiteral("-71.041667 selected.")), 1) << heard.join(" | ").toStdString();
    EXPECT_EQ(count(QStringLiteral("42.479167 selected.")), 1) << heard.join(" | ").toStdString();
    EXPECT_EQ(count(QStringLiteral("IO91wm selected.")), 1) << heard.join(" | ").toStdString();
    // The field's name comes before its value and the value before the next field's name, and
    // until that name Orca says the value, whole or cut, no other time.
    const qsizetype name =
        heard.indexOf(QStringLiteral("My station longitude, decimal degrees text."));
    const qsizetype value = heard.indexOf(QStringLiteral("-71.041667 selected."));
    const qsizetype next =
        heard.indexOf(QStringLiteral("My station latitude, decimal degrees text."));
    ASSERT_TRUE(name >= 0 && name < value && value < next) << heard.join(" | ").toStdString();
    EXPECT_EQ(std::count_if(
                  heard.begin(), heard.begin() + next,
                  [](const QString& said) { return said.startsWith(QStringLiteral("-71.04")); }),
              1)
        << heard.join(" | ").toStdString();
    for (const QString& said : heard) {
        EXPECT_FALSE(said.contains(QStringLiteral("unselected"))) << said.toStdString();
        // Anything cut from a value read above.
        EXPECT_FALSE(said.startsWith(QStringLiteral("-71.04166 ")) ||
                     said.startsWith(QStringLiteral("42.47916 ")) ||
                     said.startsWith(QStringLiteral("IO91w ")))
            << said.toStdString();
    }
}

// The stations window by keys: the matches of a typed call are told, Select Entry tells the
// far station and its results in the calculator.
TEST_F(OrcaTest, StationsWindowTellsMatchesAndTheSelectedStation) {
    Main* main = openCalculator();
    step(QStringLiteral("ctrl+3"), QStringLiteral("Station call sign"));
    StationsList* stations = StationsList::instance();
    ASSERT_NE(stations, nullptr);
    // The stored stations.
    for (const QStringList& row : {QStringList{"Q1AB", "IO91wm", "-.125007", "51.520831", ""},
                                   QStringList{"Q2XY", "JO01", "1", "51.5", ""},
                                   QStringList{"Q1CD", "FN31pr", "-72.708333", "41.729167", ""}}) {
        stations->StoredStations->rows().appendRow(row);
    }

    speech.mark();
    ASSERT_NO_FATAL_FAILURE(fill({stations->Station}, {QStringLiteral("Q1")}));
    expectSaid(QStringLiteral("2 matching calls: Q1AB, Q1CD"));
    // Down enters the list at the first match (Orca names the list; the row comes with
    // Select Entry).
    step(QStringLiteral("Down"), QStringLiteral("Stored stations"));
    EXPECT_EQ(stations->StoredStations->listIndex(), 0);
    speech.mark();
    keys(QStringLiteral("ctrl+Return"));
    expectResultsSaid(main, QStringLiteral("Far station Q1AB. Bearing to far station"));
    EXPECT_EQ(main->StationCall->text(), QStringLiteral("Q1AB"));
}

// The import opened from the File menu by keys tells what the files hold and what it did; the
// GPS window opened by its key tells its state.
TEST_F(OrcaTest, ImportAndGpsWindowTellTheirResults) {
    Main* main = openCalculator();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString log = folder.filePath(QStringLiteral("two.adi"));
    writeFile(log,
              "<call:4>Q1AB <gridsquare:6>IO91wm <eor>\n"
              "<call:4>Q1CD <gridsquare:4>FN31 <eor>\n");

    step(QStringLiteral("alt+f"), QStringLiteral("Import Stations"));
    step(QStringLiteral("i"), QStringLiteral("Import Stations"));
    ImportDialog* dialog = ImportDialog::instance();
    ASSERT_NE(dialog, nullptr);
    // The platform's file chooser is its own program's business; the files come from here.
    speech.mark();
    dialog->readFiles({log});
    expectSaid(QStringLiteral("Records with a grid: 2"));
    step(QStringLiteral("alt+i"), QStringLiteral("Added 2, updated 0, kept 0, refused 0"));
    // Escape closes the window as it goes down; it comes up once the window is gone. Qt 6.4's
    // accessibility bridge holds each key until the screen reader has answered, and leaks a
    // held key whose widget was deleted meanwhile: this release, had it come at once.
    xdotool({QStringLiteral("keydown"), QStringLiteral("Escape")});
    ASSERT_TRUE(orca_test::runUntil([] { return ImportDialog::instance() == nullptr; }, kWait));
    xdotool({QStringLiteral("keyup"), QStringLiteral("Escape")});
    // A window manager would hand the focus back to the calculator; the test display has none.
    speech.mark();
    activate(main);
    expectSaid(QStringLiteral("Far station grid square"));

    // The GPS window; its Connect key changes the state, whether gpsd runs here or not, and
    // the new state is told.
    step(QStringLiteral("ctrl+shift+g"), QStringLiteral("GPS"));
    GpsWindow* gps = GpsWindow::instance();
    ASSERT_NE(gps, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(gps));
    speech.mark();
    keys(QStringLiteral("alt+c"));
    EXPECT_TRUE(orca_test::runUntil(
        [this] {
            const QString said = speech.heard().join(u' ');
            return said.contains(QLatin1String("not connected")) ||
                   said.contains(QLatin1String("connecting to"));
        },
        kWait))
        << speech.heard().join(" | ").toStdString();
}

// Who a call is, a spot that comes in and an aircraft on the path, as a user hears them: the
// stations window's country line on Tab, the Spots window's announcement, the Aircraft Scatter
// list's row.
TEST_F(OrcaTest, CallCountrySpotAndAircraftAreSpoken) {
    Main* main = openCalculator();
    step(QStringLiteral("ctrl+3"), QStringLiteral("Station call sign"));
    StationsList* stations = StationsList::instance();
    ASSERT_NE(stations, nullptr);
    ASSERT_NO_FATAL_FAILURE(fill({stations->Station}, {QStringLiteral("DL1ABC")}));
    // The line follows the key's release, which may come after the field shows the text.
    const QString country = QStringLiteral("DL1ABC: Fed. Rep. of Germany (DL), EU, CQ 14, ITU 28");
    ASSERT_TRUE(orca_test::runUntil(
        [&] { return stations->CallInfo->toPlainText().startsWith(country); }, kWait))
        << stations->CallInfo->toPlainText().toStdString();
    // Tab by Tab to the line below the fields, as a user listening gets there.
    for (QWidget* next : std::initializer_list<QWidget*>{stations->GRID, stations->LON,
                                                         stations->LAT, stations->NotesText}) {
        step(QStringLiteral("Tab"), next->accessibleName());
    }
    step(QStringLiteral("Tab"), QStringLiteral("Fed. Rep. of Germany"));
    xdotool({QStringLiteral("keydown"), QStringLiteral("Escape")});
    ASSERT_TRUE(orca_test::runUntil([] { return StationsList::instance() == nullptr; }, kWait));
    xdotool({QStringLiteral("keyup"), QStringLiteral("Escape")});

    // A spot as the node sends it, announced as it comes.
    SpotsWindow* spotsWindow = SpotsWindow::open();
    speech.mark();
    activate(spotsWindow);
    expectSaid(QStringLiteral("Spots"));
    const spots::LineResult line = spots::parseLine(
        "DX de DJ9YE:     50313.0  OH6OKSA      JO43HV<ES>KP32EQ FT8 mni tnx Q 0849Z JO43");
    ASSERT_EQ(line.kind, spots::LineKind::Spot);
    speech.mark();
    Q_EMIT spotsWindow->link().spotsRead({line.spot});
    expectSaid(QStringLiteral("OH6OKSA on 50313.0 kHz, KP32eq"));
    spotsWindow->close();

    // An aircraft over the middle of a 300 km path, high above what the path needs.
    main->FarGRID->setText(QStringLiteral("FN30"));
    main->CalcButton_Action();
    PlanesWindow* planes = PlanesWindow::open();
    const double lat = (42.479167 + 40.5) / 2, lon = (-71.041667 + -73.0) / 2;
    const QString position = QStringLiteral(
                                 "MSG,3,1,1,3C4B23,1,2026/12/13,21:51:29.830,2026/12/13,21:51:30."
                                 "133,,38000,,,%1,%2,,,0,0,0,0\n")
                                 .arg(lat, 0, 'f', 4)
                                 .arg(lon, 0, 'f', 4);
    planes->receiver().takeBytes(
        "MSG,1,1,1,3C4B23,1,2026/12/13,21:51:29.830,2026/12/13,21:51:30.133,DLH4AB  ,,,,,,,,,,,0\n"
        "MSG,4,1,1,3C4B23,1,2026/12/13,21:51:29.830,2026/12/13,21:51:30.133,,,450,45,,,0,,,,,0\n" +
        position.toLatin1());
    planes->refresh();
    ASSERT_EQ(planes->Aircraft->rowCount(), 1) << planes->Status->text().toStdString();
    speech.mark();
    activate(planes);
    planes->Aircraft->setFocus();
    expectSaid(QStringLiteral("table with 1 row"));
    // Along the row from its last cell to its first: each cell reads the whole row.
    planes->Aircraft->setCurrentCell(0, PlanesWindow::Doppler);
    speech.mark();
    keys(QStringLiteral("Home"));
    expectSaid(QStringLiteral("DLH4AB, "));
    expectSaid(QStringLiteral("above the path"));
}

}  // namespace
