// What the windows compute from: each row types into the fields, presses the buttons a user
// would, and reads the messages and the texts on screen. No result may come from a position
// that no field shows, and input that is no position is refused with its notation's message.
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <utility>
#include <vector>

#include "ListWindowTest.h"
#include "ui/locations/EditWindow.h"
#include "ui/stations/StationsList.h"

namespace {

using ui_test::Rows;

const QString kGrid = "Please Enter Grid Square\n\nIn 4 or 6 digit format";
const QString kDecimal = "Please Enter LON/LAT\n\nIn Decimal Degrees";
const QString kDms = "Please Enter LON/LAT\n\nIn Dergrees, Minutes, Seconds N/S - E/W";
const QString kMyStation = "Please enter my station first";

const Rows kLocationRows = {{"Home", "FN44ig", "-71.291670", "44.270833"},
                            {"Club", "FN31pr", "", ""},
                            {"Bad", "FN42", "abc", "42"},
                            {"Nowhere", "SS00", "", ""}};
const Rows kStationRows = {{"Q1AB", "JO01bm", "", ""}, {"Q2XY", "", "200", "95"}};

class PositionInputTest;

// What one case does, through the fixture's helpers.
using Steps = std::function<void(PositionInputTest&)>;
using Expected = std::vector<std::pair<QLineEdit * Main::*, QString>>;

struct Case {
    const char* name;
    Steps steps;
    QStringList messages;
    Expected fields;
};

void PrintTo(const Case& row, std::ostream* out) { *out << row.name; }

class PositionInputTest : public ui_test::ListWindowTest,
                          public ::testing::WithParamInterface<Case> {
  public:
    // The input modes as a user picks them, with a click.
    void modes(int mine, int far) {
        click(main->NearCalcFrom[mine]);
        click(main->FarCalcFrom[far]);
    }
    void typeInto(QLineEdit* Main::*field, const QString& text) {
        (main->*field)->setFocus();
        (main->*field)->selectAll();
        type(main->*field, text);
    }
    void calculate() { click(main->CalcButton); }
    void recalculate() { click(main->ReCalcMyData); }
    // "Select Entry" on a stored location; the window stays open when it refused the row.
    void chooseLocation(int row) {
        EditWindow* w = EditWindow::open();
        clickRow(w->StoredLocations, row);
        click(w->SelectEntry);
    }
    void chooseStation(int row) {
        StationsList* w = StationsList::open();
        clickRow(w->StoredStations, row);
        click(w->SelectEntry);
    }
    // "Calc LON/LAT" or "Calc Grid" in the stored-locations window.
    EditWindow* locationsWindow() { return EditWindow::open(); }
    Main& calculator() { return *main; }
};

TEST_P(PositionInputTest, ComputesOnlyFromAShownPosition) {
    const Case& row = GetParam();
    start(kStationRows, kLocationRows);
    activate(main);
    row.steps(*this);
    EXPECT_EQ(messages, row.messages);
    for (const auto& [field, text] : row.fields) {
        EXPECT_EQ((main->*field)->text().toStdString(), text.toStdString())
            << (main->*field)->objectName().toStdString();
    }
}

const Case kCases[] = {
    {"FreshStartWithMyGridTyped",
     [](PositionInputTest& t) {
         t.modes(0, 0);
         t.typeInto(&Main::MyGRID, "fn42ll");
         t.typeInto(&Main::FarGRID, "jo01bm");
         t.calculate();
     },
     {},
     {{&Main::MyLONdd, "-71.041670"},
      {&Main::MyLATdd, "42.479165"},
      {&Main::MyBearing, "53"},
      {&Main::FarBearing, "288"},
      {&Main::DistanceKM, "5271.2"},
      {&Main::DistanceSM, "3275.4"},
      {&Main::DistanceNM, "2846.2"}}},
    {"NothingToCompleteMyStationFrom",
     [](PositionInputTest& t) {
         t.modes(0, 0);
         t.typeInto(&Main::FarGRID, "jo01bm");
         t.calculate();
     },
     {kMyStation},
     {{&Main::FarLATdd, "51.520831"},
      {&Main::MyLONdd, ""},
      {&Main::MyBearing, ""},
      {&Main::FarBearing, ""},
      {&Main::DistanceKM, ""}}},
    {"MyGridTypedAfterALocationIsUsed",
     [](PositionInputTest& t) {
         t.modes(0, 0);
         t.chooseLocation(0);
         t.typeInto(&Main::MyGRID, "FN31pr");
         t.typeInto(&Main::FarGRID, "JO01bm");
         t.calculate();
     },
     {},
     {{&Main::MyLocation, ""},
      {&Main::MyLONdd, "-72.708338"},
      {&Main::MyLATdd, "41.729164"},
      {&Main::MyBearing, "52"},
      {&Main::FarBearing, "288"},
      {&Main::DistanceKM, "5431.1"}}},
    {"ALocationUsedAsItIsStands",
     [](PositionInputTest& t) {
         t.modes(0, 0);
         t.chooseLocation(0);
         t.typeInto(&Main::FarGRID, "JO01bm");
         t.calculate();
     },
     {},
     {{&Main::MyLocation, "Home"}, {&Main::MyLONdd, "-71.291670"}, {&Main::DistanceKM, "5169.8"}}},
    {"FarGridOutsideTheFieldLetters",
     [](PositionInputTest& t) {
         t.modes(1, 0);
         t.calculator().MyLONdd->setText("-71.041670");
         t.calculator().MyLATdd->setText("42.479165");
         t.typeInto(&Main::FarGRID, "ZZ99");
         t.calculate();
     },
     {kGrid},
     {{&Main::FarLONdd, ""}, {&Main::FarLATdd, ""}, {&Main::DistanceKM, ""}}},
    {"FarGridWithALetterForADigit",
     [](PositionInputTest& t) {
         t.modes(1, 0);
         t.typeInto(&Main::FarGRID, "FN4Z");
         t.calculate();
     },
     {kGrid},
     {{&Main::FarLONdd, ""}}},
    {"HighestGridSquareIsTaken",
     [](PositionInputTest& t) {
         t.modes(0, 0);
         t.typeInto(&Main::MyGRID, "FN42ll");
         t.typeInto(&Main::FarGRID, "RR99xx");
         t.calculate();
     },
     {},
     {{&Main::FarLONdd, "179.958326"}, {&Main::FarLATdd, "89.979163"}}},
    {"MyGridBeyondTheSubsquareLetters",
     [](PositionInputTest& t) {
         t.modes(0, 0);
         t.typeInto(&Main::MyGRID, "AA00zz");
         t.recalculate();
     },
     {kGrid},
     {{&Main::MyLONdd, ""}}},
    {"FarDecimalDegreesOutOfRange",
     [](PositionInputTest& t) {
         t.modes(0, 1);
         t.typeInto(&Main::FarLONdd, "200");
         t.typeInto(&Main::FarLATdd, "95");
         t.calculate();
     },
     {kDecimal},
     {{&Main::FarGRID, ""}}},
    {"MyDecimalDegreesThatAreNoNumber",
     [](PositionInputTest& t) {
         t.modes(1, 0);
         t.typeInto(&Main::MyLONdd, "abc");
         t.typeInto(&Main::MyLATdd, "42");
         t.recalculate();
     },
     {kDecimal},
     {{&Main::MyGRID, ""}}},
    {"MyDecimalThatIsNoNumberIsCompletedBeforeCalculating",
     [](PositionInputTest& t) {
         t.modes(1, 0);
         t.typeInto(&Main::MyLONdd, "abc");
         t.typeInto(&Main::MyLATdd, "42");
         t.typeInto(&Main::FarGRID, "JO01bm");
         t.calculate();
     },
     {kDecimal},
     {{&Main::MyBearing, ""}, {&Main::DistanceKM, ""}}},
    {"DmsBeyondTheNorthPole",
     [](PositionInputTest& t) {
         t.modes(2, 0);
         t.calculator().MyLONdms[0]->setText("071");
         t.calculator().MyLATdms[0]->setText("89");
         t.calculator().MyLATdms[1]->setText("75");  // minutes above 59 add: 90.25 degrees
         t.recalculate();
     },
     {kDms},
     {{&Main::MyLATdd, ""}}},
    {"DmsMinutesAbove59StillAdd",
     [](PositionInputTest& t) {
         t.modes(2, 0);
         t.calculator().MyLATdms[0]->setText("10");
         t.calculator().MyLATdms[1]->setText("75");
         t.recalculate();
     },
     {},
     {{&Main::MyLATdd, "11.250000"}}},
    {"GridOnlyStoredLocationCompletesFromItsGrid",
     [](PositionInputTest& t) {
         t.modes(0, 0);
         t.typeInto(&Main::FarGRID, "JO01bm");
         t.calculator().MyGRID->setText("FN42ll");
         t.calculate();
         t.chooseLocation(1);
     },
     {},
     {{&Main::MyLocation, "Club"},
      {&Main::MyGRID, "FN31pr"},
      {&Main::MyLONdd, "-72.708338"},
      {&Main::MyLATdd, "41.729164"},
      {&Main::MyBearing, "52"},
      {&Main::DistanceKM, "5431.1"}}},
    {"ALocationChosenWithoutAFarStationEmptiesTheResults",
     [](PositionInputTest& t) {
         t.calculator().MyBearing->setText("53");
         t.calculator().DistanceKM->setText("5271.2");
         t.chooseLocation(0);
     },
     {},
     {{&Main::MyLocation, "Home"}, {&Main::MyBearing, ""}, {&Main::DistanceKM, ""}}},
    {"StoredLocationsThatAreNoPositionAreRefused",
     [](PositionInputTest& t) {
         t.chooseLocation(2);
         t.chooseLocation(3);
     },
     {kDecimal, kGrid},
     {{&Main::MyLocation, ""}, {&Main::MyGRID, ""}}},
    {"GridOnlyStoredStationCompletesFromItsGrid",
     [](PositionInputTest& t) {
         t.modes(0, 0);
         t.calculator().MyGRID->setText("FN42ll");
         t.chooseStation(0);
     },
     {},
     {{&Main::StationCall, "Q1AB"},
      {&Main::FarLONdd, ".125000"},
      {&Main::FarLATdd, "51.520831"},
      {&Main::MyLONdd, "-71.041670"},
      {&Main::MyBearing, "53"},
      {&Main::DistanceKM, "5271.2"}}},
    {"StoredStationOutOfRangeIsRefused",
     [](PositionInputTest& t) { t.chooseStation(1); },
     {kDecimal},
     {{&Main::StationCall, ""}, {&Main::FarLONdd, ""}}},
    {"RecalculateAfterACalculationEmptiesEveryResult",
     [](PositionInputTest& t) {
         t.modes(0, 0);
         t.typeInto(&Main::MyGRID, "FN42ll");
         t.typeInto(&Main::FarGRID, "JO01bm");
         t.calculate();
         t.recalculate();
     },
     {},
     {{&Main::MyBearing, ""},
      {&Main::FarBearing, ""},
      {&Main::DistanceKM, ""},
      {&Main::DistanceSM, ""},
      {&Main::DistanceNM, ""}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PositionInputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The list windows' calculation buttons keep their fields when the input is no position.
TEST_F(PositionInputTest, ListWindowCalculationsRefuseWhatIsNoPosition) {
    start({});
    EditWindow* w = EditWindow::open();
    const struct {
        QString grid, lon, lat;
        QPushButton* EditWindow::*button;
        QString message;
    } rows[] = {
        {"SS00", "1", "2", &EditWindow::CalcfronGrid, kGrid},
        {"AA00zz", "1", "2", &EditWindow::CalcfronGrid, kGrid},
        {"FN4", "1", "2", &EditWindow::CalcfronGrid, kGrid},
        {"FN42", "abc", "42", &EditWindow::CalcfronLATLON, kDecimal},
        {"FN42", "-71", "95", &EditWindow::CalcfronLATLON, kDecimal},
    };
    for (const auto& row : rows) {
        messages.clear();
        w->GRID->setText(row.grid);
        w->LON->setText(row.lon);
        w->LAT->setText(row.lat);
        click(w->*row.button);
        EXPECT_EQ(messages, QStringList({row.message})) << row.grid.toStdString();
        EXPECT_EQ(w->GRID->text(), row.grid);
        EXPECT_EQ(w->LON->text(), row.lon);
        EXPECT_EQ(w->LAT->text(), row.lat);
    }
}

// A double click on a row does what "Select Entry" does, in both list windows.
TEST_F(PositionInputTest, DoubleClickOnARowSelectsIt) {
    start(kStationRows, kLocationRows);
    EditWindow* locations = EditWindow::open();
    activate(locations);
    const QRect home =
        locations->StoredLocations->visualRect(locations->StoredLocations->rows().index(0, 0));
    QTest::mouseClick(locations->StoredLocations->viewport(), Qt::LeftButton, {}, home.center());
    QTest::mouseDClick(locations->StoredLocations->viewport(), Qt::LeftButton, {}, home.center());
    EXPECT_EQ(main->MyLocation->text(), "Home");
    EXPECT_EQ(EditWindow::instance(), nullptr);

    StationsList* stations = StationsList::open();
    activate(stations);
    const QRect q1ab =
        stations->StoredStations->visualRect(stations->StoredStations->rows().index(0, 0));
    QTest::mouseClick(stations->StoredStations->viewport(), Qt::LeftButton, {}, q1ab.center());
    QTest::mouseDClick(stations->StoredStations->viewport(), Qt::LeftButton, {}, q1ab.center());
    EXPECT_EQ(main->StationCall->text(), "Q1AB");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

}  // namespace
