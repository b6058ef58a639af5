// The calculator window driven through its real widgets: calculations, messages, typing
// rules, clear buttons, the clock, and what a close and a new start keep.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <array>
#include <chrono>
#include <functional>

#include "UiTest.h"
#include "geo/UTC_Time.h"
#include "ui/MenuBar1.h"
#include "ui/main/Main.h"

namespace {

using ui_test::UiTest;

QStringList texts(const std::array<QLineEdit*, 4>& group) {
    QStringList result;
    for (const QLineEdit* edit : group) result << edit->text();
    return result;
}

void setTexts(const std::array<QLineEdit*, 4>& group, const QStringList& values) {
    for (int i = 0; i < 4; ++i) group[i]->setText(values[i]);
}

int selectedMode(const std::array<QRadioButton*, 3>& group) {
    int selected = -1;
    for (int i = 0; i < 3; ++i) {
        if (group[i]->isChecked()) {
            EXPECT_EQ(selected, -1) << "two modes selected";
            selected = i;
        }
    }
    return selected;
}

const QString kGridMessage = "Please Enter Grid Square\n\nIn 4 or 6 digit format";
const QString kDecimalMessage = "Please Enter LON/LAT\n\nIn Decimal Degrees";
const QString kDmsMessage = "Please Enter LON/LAT\n\nIn Dergrees, Minutes, Seconds N/S - E/W";

class MainWindowTest : public UiTest {
  protected:
    // The first start of an installed program: the shipped default file beside it.
    void SetUp() override {
        UiTest::SetUp();
        writeFile(defaultPath(), readFile(LOXALON_DEFAULT_PLIST));
        open();
    }

    void open() {
        window = Main::open();
        ASSERT_NE(window, nullptr);
        activate(window);
    }

    // Closes the window as the user would, with the event loop running as in the program,
    // and answers the exit code the close quit with.
    int closeAndQuit() {
        QTimer::singleShot(0, window, [this] { window->close(); });
        const int code = QCoreApplication::exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window = nullptr;
        return code;
    }

    void setMyStation() {
        window->MyLATdd->setText("42.479165");
        window->MyLONdd->setText("-71.041670");
    }

    QWidget* focused() const { return QApplication::focusWidget(); }

    Main* window = nullptr;
};

TEST_F(MainWindowTest, CalculateFromGridFillsTheFarStationBearingsAndDistances) {
    setMyStation();
    window->FarGRID->setFocus();
    type(window->FarGRID, "jo01bm");
    click(window->CalcButton);

    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(window->FarGRID->text(), "JO01bm");
    EXPECT_EQ(window->FarLONdd->text(), ".125000");
    EXPECT_EQ(window->FarLATdd->text(), "51.520831");
    EXPECT_EQ(texts(window->FarLONdms), QStringList({"000", "07", "30.0", "E"}));
    EXPECT_EQ(texts(window->FarLATdms), QStringList({"51", "31", "15.0", "N"}));
    EXPECT_EQ(window->MyBearing->text(), "53");
    EXPECT_EQ(window->FarBearing->text(), "288");
    EXPECT_EQ(window->DistanceKM->text(), "5271.2");
    EXPECT_EQ(window->DistanceSM->text(), "3275.4");
    EXPECT_EQ(window->DistanceNM->text(), "2846.2");
    EXPECT_EQ(focused(), window->FarGRID);
    EXPECT_EQ(window->FarGRID->selectedText(), "JO01bm");
}

// One row per far-station input: the mode, what is typed, and either the message shown or the
// fields the calculation writes.
struct FarCase {
    const char* name;
    int mode;
    std::function<void(Main&)> enter;
    QString message;
    std::function<void(Main&)> check;
};

void PrintTo(const FarCase& row, std::ostream* out) { *out << row.name; }

class FarStationTest : public MainWindowTest, public ::testing::WithParamInterface<FarCase> {};

TEST_P(FarStationTest, CalculateAcceptsOrAsks) {
    const FarCase& row = GetParam();
    setMyStation();
    window->MyBearing->setText("11");
    window->FarBearing->setText("22");
    window->DistanceKM->setText("1.0");
    Main::setValue(window->FarCalcFrom, row.mode, true);
    row.enter(*window);
    click(window->CalcButton);

    if (row.message.isEmpty()) {
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    } else {
        EXPECT_EQ(messages, QStringList({row.message}));
        EXPECT_EQ(window->MyBearing->text(), "11");
        EXPECT_EQ(window->FarBearing->text(), "22");
        for (QLineEdit* distance : {window->DistanceKM, window->DistanceSM, window->DistanceNM}) {
            EXPECT_EQ(distance->text(), "");
        }
    }
    if (row.check) row.check(*window);
    // Whether or not it asked, the far station's entry field of the mode has the focus.
    const std::array<QWidget*, 3> entry = {window->FarGRID, window->FarLONdd, window->FarLONdms[0]};
    EXPECT_EQ(focused(), entry[row.mode]);
}

const FarCase kFarCases[] = {
    {"GridOfThreeCharacters", 0, [](Main& w) { w.FarGRID->setText("FN4"); }, kGridMessage,
     [](Main& w) { EXPECT_EQ(w.FarLATdd->text(), ""); }},
    {"GridOfFiveCharacters", 0, [](Main& w) { w.FarGRID->setText("FN42l"); }, kGridMessage, {}},
    {"EmptyGrid", 0, [](Main&) {}, kGridMessage, {}},
    // A grid's length is counted in characters, whatever their encoding takes.
    {"GridOfThreeCharactersInFourBytes", 0, [](Main& w) { w.FarGRID->setText("FN\u00e9"); },
     kGridMessage, [](Main& w) { EXPECT_EQ(w.FarLONdd->text(), ""); }},
    {"GridWithAnAccentedDigit", 0, [](Main& w) { w.FarGRID->setText("FN4\u00e9"); }, kGridMessage,
     [](Main& w) { EXPECT_EQ(w.FarLATdd->text(), ""); }},
    {"LowerCaseFourCharacterGrid", 0, [](Main& w) { w.FarGRID->setText("fn42"); }, "",
     [](Main& w) {
         EXPECT_EQ(w.FarLATdd->text(), "42.479165");
         EXPECT_EQ(w.FarLONdd->text(), "-71.041670");
         EXPECT_EQ(w.DistanceKM->text(), ".0");
     }},
    {"DecimalWithoutLatitude", 1, [](Main& w) { w.FarLONdd->setText("-71"); }, kDecimalMessage,
     [](Main& w) {
         EXPECT_EQ(texts(w.FarLONdms), QStringList({"", "", "", ""}));
     }},
    {"DecimalWithoutLongitude", 1, [](Main& w) { w.FarLATdd->setText("42"); }, kDecimalMessage, {}},
    {"DecimalKeepsTheTypedTexts", 1,
     [](Main& w) {
         w.FarLONdd->setText("-71");
         w.FarLATdd->setText("42.5");
     },
     "",
     [](Main& w) {
         EXPECT_EQ(w.FarLONdd->text(), "-71");
         EXPECT_EQ(w.FarLATdd->text(), "42.5");
         EXPECT_EQ(texts(w.FarLONdms), QStringList({"071", "00", "00.0", "W"}));
         EXPECT_EQ(texts(w.FarLATdms), QStringList({"42", "30", "00.0", "N"}));
         EXPECT_EQ(w.FarGRID->text(), "FN42mm");
         EXPECT_EQ(w.DistanceKM->text(), "4.1");
     }},
    {"NumbersBeyondEveryRangeAreRefused", 1,
     [](Main& w) {
         w.FarLONdd->setText(QString(400, '9'));
         w.FarLATdd->setText("-" + QString(400, '9'));
     },
     kDecimalMessage, [](Main& w) { EXPECT_EQ(w.FarGRID->text(), ""); }},
    {"DmsWithoutLatitudeLetter", 2,
     [](Main& w) {
         setTexts(w.FarLONdms, {"071", "02", "30.0", "W"});
         setTexts(w.FarLATdms, {"42", "28", "45.0", ""});
     },
     kDmsMessage, [](Main& w) { EXPECT_EQ(w.FarLATdd->text(), ""); }},
    {"DmsDropsTheFractionOfSeconds", 2,
     [](Main& w) {
         setTexts(w.FarLONdms, {"071", "02", "30.9", "w"});
         setTexts(w.FarLATdms, {"42", "28", "45.0", "N"});
     },
     "",
     [](Main& w) {
         EXPECT_EQ(w.FarLONdd->text(), "-71.041667");
         EXPECT_EQ(w.FarLATdd->text(), "42.479167");
         EXPECT_EQ(w.FarGRID->text(), "FN42ll");
     }},
};

INSTANTIATE_TEST_SUITE_P(Modes, FarStationTest, ::testing::ValuesIn(kFarCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, DmsCalculationLeavesTheCaretOfAFocusedSecondsField) {
    Main::setValue(window->FarCalcFrom, 2, true);
    setTexts(window->FarLONdms, {"000", "07", "30.0", "E"});
    setTexts(window->FarLATdms, {"51", "31", "15.0", "N"});
    window->FarLONdms[0]->setFocus();
    window->FarLONdms[0]->setCursorPosition(1);
    click(window->CalcButton);
    EXPECT_EQ(focused(), window->FarLONdms[0]);
    EXPECT_EQ(window->FarLONdms[0]->selectedText(), "");
}

TEST_F(MainWindowTest, BearingsRunFromZeroTo359) {
    // Due north is 0, and a far station a hair west of north is 359, never 360.
    window->MyLATdd->setText("0");
    window->MyLONdd->setText("0");
    Main::setValue(window->FarCalcFrom, 1, true);
    window->FarLATdd->setText("10");
    window->FarLONdd->setText("-0.01");
    click(window->CalcButton);
    EXPECT_EQ(window->MyBearing->text(), "359");
    EXPECT_EQ(window->FarBearing->text(), "179");
}

TEST_F(MainWindowTest, RecalculateFromGridCompletesMyStation) {
    window->MyLocation->setText("Home");
    window->MyBearing->setText("53");
    window->FarBearing->setText("288");
    window->DistanceSM->setText("3275.4");
    Main::setValue(window->NearCalcFrom, 0, true);
    Main::setValue(window->FarCalcFrom, 1, true);
    window->MyGRID->setText("FN42ll");
    click(window->ReCalcMyData);

    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(window->MyLONdd->text(), "-71.041670");
    EXPECT_EQ(window->MyLATdd->text(), "42.479165");
    EXPECT_EQ(texts(window->MyLONdms), QStringList({"071", "02", "30.0", "W"}));
    EXPECT_EQ(texts(window->MyLATdms), QStringList({"42", "28", "45.0", "N"}));
    EXPECT_EQ(window->MyLocation->text(), "");
    EXPECT_EQ(window->DistanceSM->text(), "");
    // The bearings were of the position replaced.
    EXPECT_EQ(window->MyBearing->text(), "");
    EXPECT_EQ(window->FarBearing->text(), "");
    EXPECT_EQ(focused(), window->FarLONdd);
}

TEST_F(MainWindowTest, RecalculateFromDecimalAndDms) {
    Main::setValue(window->NearCalcFrom, 1, true);
    window->MyLONdd->setText("-71");
    window->MyLATdd->setText("42");
    click(window->ReCalcMyData);
    EXPECT_EQ(window->MyLONdd->text(), "-71");
    EXPECT_EQ(texts(window->MyLONdms), QStringList({"071", "00", "00.0", "W"}));
    EXPECT_EQ(window->MyGRID->text(), "FN42ma");

    Main::setValue(window->NearCalcFrom, 2, true);
    setTexts(window->MyLONdms, {"071", "02", "30.0", "W"});
    window->MyLONdms[3]->setText("w");
    setTexts(window->MyLATdms, {"42", "28", "45.0", "N"});
    click(window->ReCalcMyData);
    EXPECT_EQ(window->MyLONdd->text(), "-71.041667");
    EXPECT_EQ(window->MyLATdd->text(), "42.479167");
    EXPECT_EQ(window->MyGRID->text(), "FN42ll");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainWindowTest, RecalculateMessagesStillMoveTheFocusToTheFarStation) {
    const struct {
        int myMode;
        int farMode;
        QString message;
    } rows[] = {{0, 2, kGridMessage}, {1, 0, kDecimalMessage}, {2, 1, kDmsMessage}};
    for (const auto& row : rows) {
        messages.clear();
        window->ClearMyData_Action();
        window->MyLocation->setText("Home");
        Main::setValue(window->NearCalcFrom, row.myMode, true);
        Main::setValue(window->FarCalcFrom, row.farMode, true);
        click(window->ReCalcMyData);
        EXPECT_EQ(messages, QStringList({row.message}));
        EXPECT_EQ(window->MyLocation->text(), "");
        const std::array<QWidget*, 3> entry = {window->FarGRID, window->FarLONdd,
                                               window->FarLONdms[0]};
        EXPECT_EQ(focused(), entry[row.farMode]);
    }
}

TEST_F(MainWindowTest, GridIsNormalisedWhileTyped) {
    window->MyGRID->setFocus();
    const struct {
        char key;
        QString shown;
    } keys[] = {{'f', "F"},     {'n', "FN"},     {'4', "FN4"},   {'2', "FN42"},
                {'L', "FN42l"}, {'L', "FN42ll"}, {'x', "FN42ll"}};
    for (const auto& step : keys) {
        type(window->MyGRID, QString(QChar(step.key)));
        EXPECT_EQ(window->MyGRID->text(), step.shown) << step.key;
        EXPECT_EQ(window->MyGRID->cursorPosition(), step.shown.size());
    }
}

TEST_F(MainWindowTest, PastedGridIsCutToSixCharactersWithTheCaretAtTheEnd) {
    const struct {
        QString pasted;
        QString shown;
    } rows[] = {
        {"io91wmxyz", "IO91wm"},
        // A character outside the basic plane takes two units of the field's text.
        {QString::fromUtf8("io91\xF0\x9F\x93\xA1wxyz"), QString::fromUtf8("IO91\xF0\x9F\x93\xA1w")},
    };
    for (const auto& row : rows) {
        window->FarGRID->clear();
        window->FarGRID->setFocus();
        paste(window->FarGRID, row.pasted);
        EXPECT_EQ(window->FarGRID->text(), row.shown);
        EXPECT_EQ(window->FarGRID->cursorPosition(), row.shown.size());
    }
}

TEST_F(MainWindowTest, HemisphereLetterIsUpperCase) {
    window->FarLONdms[3]->setFocus();
    type(window->FarLONdms[3], "w");
    EXPECT_EQ(window->FarLONdms[3]->text(), "W");

    window->MyLATdms[3]->setText("s");
    EXPECT_EQ(window->MyLATdms[3]->text(), "S");
    window->FarLONdms[0]->setFocus();
    type(window->FarLONdms[0], "12");
    EXPECT_EQ(texts(window->FarLONdms), QStringList({"12", "", "", "W"}));
}

TEST_F(MainWindowTest, TabWalksThePositionFieldsAndSelectsTheirText) {
    window->MyLONdms[2]->setText("30.0");
    window->MyLONdd->setFocus();
    // Tab reaches a mode group once, at its first button; the arrows move within it.
    const std::vector<QWidget*> expected = {
        window->MyLATdd,        window->MyLONdms[0],  window->MyLONdms[1],     window->MyLONdms[2],
        window->MyLONdms[3],    window->MyLATdms[0],  window->MyLATdms[1],     window->MyLATdms[2],
        window->MyLATdms[3],    window->MyGRID,       window->NearCalcFrom[0], window->AddLocation,
        window->MyLocation,     window->FarLONdd,     window->FarLATdd,        window->FarLONdms[0],
        window->FarLONdms[1],   window->FarLONdms[2], window->FarLONdms[3],    window->FarLATdms[0],
        window->FarLATdms[1],   window->FarLATdms[2], window->FarLATdms[3],    window->FarGRID,
        window->FarCalcFrom[0], window->StationCall,  window->AddStation,      window->MyLONdd};
    for (QWidget* next : expected) {
        key(focused(), Qt::Key_Tab);
        ASSERT_EQ(focused(), next) << next->objectName().toStdString();
        if (next == window->MyLONdms[2]) {
            EXPECT_EQ(window->MyLONdms[2]->selectedText(), "30.0");
        }
    }
}

// The focus coming back to a field when a menu closes or the window is activated again leaves
// the caret where the user put it: Paste from the Edit menu inserts at the caret.
TEST_F(MainWindowTest, FocusComingBackKeepsTheCaret) {
    window->MyLONdd->setText("-71.041670");
    window->MyLONdd->setFocus();
    window->MyLONdd->setCursorPosition(3);
    QGuiApplication::clipboard()->setText("9");
    auto* bar = window->findChild<MenuBar1*>();
    ASSERT_NE(bar, nullptr);
    QAction* editMenu = bar->item("EditMenu");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(editMenu).center());
    QMenu* menu = editMenu->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(bar->item("EditPaste")).center());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(window->MyLONdd->text(), "-719.041670");
    EXPECT_EQ(window->MyLONdd->cursorPosition(), 4);

    QWidget other;
    activate(&other);
    activate(window);
    EXPECT_EQ(focused(), window->MyLONdd);
    EXPECT_EQ(window->MyLONdd->selectedText(), "");
    EXPECT_EQ(window->MyLONdd->cursorPosition(), 4);
}

TEST_F(MainWindowTest, ChoosingAModeFocusesItsFieldAndEmptiesNothing) {
    window->MyLONdms[0]->setText("071");
    window->MyLONdd->setText("-71");
    click(window->NearCalcFrom[2]);
    EXPECT_EQ(selectedMode(window->NearCalcFrom), 2);
    EXPECT_EQ(focused(), window->MyLONdms[0]);
    EXPECT_EQ(window->MyLONdms[0]->selectedText(), "071");
    EXPECT_EQ(window->MyLONdd->text(), "-71");
    EXPECT_TRUE(window->MyLONdd->isEnabled());

    click(window->FarCalcFrom[1]);
    EXPECT_EQ(selectedMode(window->FarCalcFrom), 1);
    EXPECT_EQ(focused(), window->FarLONdd);
}

TEST_F(MainWindowTest, ClearButtonsEmptyOneStationAndTheResults) {
    const auto fill = [this] {
        for (QLineEdit* edit : window->findChildren<QLineEdit*>()) edit->setText("1");
    };
    fill();
    Main::setValue(window->NearCalcFrom, 0, true);
    Main::setValue(window->FarCalcFrom, 2, true);
    click(window->ClearMyData);
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        const bool mine =
            edit->objectName().startsWith("My") || edit->objectName().startsWith("Distance");
        EXPECT_EQ(edit->text(), mine ? "" : "1") << edit->objectName().toStdString();
    }
    EXPECT_EQ(focused(), window->MyGRID);

    fill();
    click(window->ClearFarData);
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        const bool cleared =
            !edit->objectName().startsWith("My") || edit->objectName() == "MyBearing";
        EXPECT_EQ(edit->text(), cleared ? "" : "1") << edit->objectName().toStdString();
    }
    EXPECT_EQ(focused(), window->FarLONdms[0]);
    EXPECT_EQ(selectedMode(window->NearCalcFrom), 0);
    EXPECT_EQ(selectedMode(window->FarCalcFrom), 2);
}

TEST_F(MainWindowTest, ResultFieldsAndButtonsTakeNoKeyboardFocus) {
    for (QWidget* widget : std::initializer_list<QWidget*>{
             window->MyBearing, window->FarBearing, window->DistanceKM, window->DistanceSM,
             window->DistanceNM, window->ClearMyData, window->ReCalcMyData, window->ClearFarData,
             window->CalcButton, window->SelectLocation, window->SelectStation}) {
        EXPECT_FALSE(widget->focusPolicy() & Qt::TabFocus) << widget->objectName().toStdString();
    }
    EXPECT_TRUE(window->MyBearing->isReadOnly());
    EXPECT_TRUE(window->DistanceNM->isReadOnly());
}

TEST_F(MainWindowTest, ModeGroupsSelectOneElementOrNone) {
    Main::setValue(window->NearCalcFrom, 2, true);
    EXPECT_EQ(selectedMode(window->NearCalcFrom), 2);
    Main::setValue(window->NearCalcFrom, 2, false);
    EXPECT_EQ(selectedMode(window->NearCalcFrom), -1);
}

TEST_F(MainWindowTest, ClockShowsUtc) {
    qputenv("TZ", "America/New_York");
    UTC_Time::setClock([] {
        return std::chrono::sys_days{std::chrono::year{2009} / 1 / 5} + std::chrono::hours{3} +
               std::chrono::minutes{4} + std::chrono::seconds{5};
    });
    window->Timer1_Action();
    UTC_Time::setClock({});
    qunsetenv("TZ");
    EXPECT_EQ(window->Time_text->text(), "03:04:05");
    EXPECT_EQ(window->Date_text->text(), "05-JAN-2009");
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->Timer1->interval(), 500);

    // The running timer refreshes the texts from the real clock.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->Time_text->text() != "03:04:05"; }, 2000));
}

// --- Preferences ------------------------------------------------------------------------

TEST_F(MainWindowTest, CloseAndRestartKeepMyStationAndBothModes) {
    window->MyLONdd->setText("-71.041670");
    window->MyLATdd->setText("42.479165");
    window->MyGRID->setText("FN42ll");
    window->MyLocation->setText("Home");
    Main::setValue(window->NearCalcFrom, 0, true);
    Main::setValue(window->FarCalcFrom, 1, true);
    window->FarGRID->setText("JO01bm");
    window->StationCall->setText("G4ABC");
    EXPECT_EQ(closeAndQuit(), 0);
    EXPECT_EQ(Main::instance(), nullptr);

    const QByteArray saved = readFile(preferencesPath());
    EXPECT_TRUE(saved.contains("<key>Grid</key>")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("<string>FN42ll</string>")) << "texts are stored as data";

    open();
    EXPECT_EQ(window->MyLONdd->text(), "-71.041670");
    EXPECT_EQ(window->MyLATdd->text(), "42.479165");
    EXPECT_EQ(window->MyGRID->text(), "FN42ll");
    EXPECT_EQ(window->MyLocation->text(), "Home");
    EXPECT_EQ(texts(window->MyLONdms), QStringList({"071", "02", "30.0", "W"}));
    EXPECT_EQ(texts(window->MyLATdms), QStringList({"42", "28", "45.0", "N"}));
    EXPECT_EQ(selectedMode(window->NearCalcFrom), 0);
    EXPECT_EQ(selectedMode(window->FarCalcFrom), 1);
    EXPECT_EQ(window->FarGRID->text(), "");
    EXPECT_EQ(window->StationCall->text(), "");
    EXPECT_EQ(focused(), window->FarGRID);
}

TEST_F(MainWindowTest, TextsComeBackVerbatim) {
    window->MyLONdd->setText("abc");
    window->MyGRID->setText("fn42");
    EXPECT_EQ(closeAndQuit(), 0);
    open();
    EXPECT_EQ(window->MyLONdd->text(), "abc");
    EXPECT_EQ(window->MyGRID->text(), "FN42");
    EXPECT_EQ(texts(window->MyLONdms), QStringList({"000", "00", "00.0", "E"}));
}

class FirstStartTest : public UiTest {};

TEST_F(FirstStartTest, WithNeitherFileBothGroupsEndOnDms) {
    Main* window = Main::open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(selectedMode(window->NearCalcFrom), 2);
    EXPECT_EQ(selectedMode(window->FarCalcFrom), 2);
    EXPECT_EQ(window->MyLONdd->text(), "");
    EXPECT_EQ(texts(window->MyLATdms), QStringList({"00", "00", "00.0", "N"}));
    EXPECT_EQ(texts(window->MyLONdms), QStringList({"000", "00", "00.0", "E"}));
    EXPECT_TRUE(messages.isEmpty());

    window->close();
    const QByteArray saved = readFile(preferencesPath());
    for (const char* key :
         {"<key>Lon</key>", "<key>Lat</key>", "<key>Grid</key>", "<key>LastLocation</key>",
          "<key>NearCalacFrom(0)</key>", "<key>FarCalacFrom(2)</key>"}) {
        EXPECT_TRUE(saved.contains(key)) << key;
    }
}

TEST_F(FirstStartTest, WithTheShippedDefaultFile) {
    writeFile(defaultPath(), readFile(LOXALON_DEFAULT_PLIST));
    Main* window = Main::open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(selectedMode(window->NearCalcFrom), 1);
    EXPECT_EQ(selectedMode(window->FarCalcFrom), 0);

    window->close();
    EXPECT_TRUE(QFile::exists(preferencesPath()));
    EXPECT_EQ(readFile(defaultPath()), readFile(LOXALON_DEFAULT_PLIST));
}

TEST_F(FirstStartTest, OneSelectedModeInTheFileIsSelectedAlone) {
    writeFile(preferencesPath(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n<dict>\n"
              "\t<key>NearCalacFrom(0)</key>\n\t<false/>\n"
              "\t<key>NearCalacFrom(1)</key>\n\t<true/>\n"
              "\t<key>NearCalacFrom(2)</key>\n\t<false/>\n"
              "\t<key>Grid</key>\n\t<string>FN42</string>\n"
              "</dict>\n</plist>\n");
    Main* window = Main::open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(selectedMode(window->NearCalcFrom), 1);
    EXPECT_EQ(selectedMode(window->FarCalcFrom), 2);
    EXPECT_EQ(window->MyGRID->text(), "FN42");
}

TEST_F(FirstStartTest, AFreshAccountWithoutAConfigurationFolderGetsOne) {
    const QString folder = config.path() + "/new/.config";
    qputenv("XDG_CONFIG_HOME", folder.toUtf8());
    Main* window = Main::open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(messages.isEmpty());
    window->MyGRID->setText("FN42");
    window->close();
    EXPECT_TRUE(readFile(folder + "/Tarv Loxalon.plist").contains("<key>Grid</key>"));
}

TEST_F(FirstStartTest, WithoutAPreferencesFolderTheProgramSaysSoAndStops) {
    // A file where the configuration folder should be: no folder can be made there.
    writeFile(config.path() + "/blocked", "x");
    qputenv("XDG_CONFIG_HOME", (config.path() + "/blocked").toUtf8());
    EXPECT_EQ(Main::open(), nullptr);
    EXPECT_EQ(Main::instance(), nullptr);
    EXPECT_EQ(messages, QStringList({"Preferance File Not Found, Exiting Application"}));
    EXPECT_EQ(icons, std::vector<ui::MessageIcon>({ui::MessageIcon::Caution}));
    EXPECT_EQ(readFile(config.path() + "/blocked"), "x");
}

}  // namespace
