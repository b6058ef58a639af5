// Hostile texts through the real widgets: every editable field of every window gets each text
// of a table, as a paste from the clipboard, and then every button of that window is pressed.
// Nothing may crash or hang, the only messages are the program's own (or the regular-expression
// engine's error in the plain box), and the preferences file written at the end reads back
// whole, holding the lists the windows held.
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <string>

#include "ListWindowTest.h"
#include "geo/NumberText.h"
#include "ui/Text.h"
#include "ui/exchange/FileMenu.h"
#include "ui/exchange/ImportDialog.h"
#include "ui/locations/EditWindow.h"
#include "ui/map/MapWindow.h"
#include "ui/station/GpsWindow.h"
#include "ui/station/RotatorWindow.h"
#include "ui/stations/CallMatcher.h"
#include "ui/stations/StationsList.h"

namespace {

using ui_test::Rows;

QStringList hostileTexts() {
    return {
        QString(),
        QStringLiteral("   "),
        QString(10000, u'W'),
        QString(400, u'9'),  // far beyond the largest double
        QStringLiteral("-") + QString(400, u'9') + QStringLiteral(".5"),
        QStringLiteral("1e308"),
        QStringLiteral("-1e309"),
        QStringLiteral("999"),
        QStringLiteral("-999"),
        QStringLiteral("-"),
        QStringLiteral("&h"),
        QStringLiteral("&hFFFFFFFFFFFFFFFF"),
        QStringLiteral("&o7777777777777777"),
        QStringLiteral("("),
        QStringLiteral("["),
        QStringLiteral("\\"),
        QStringLiteral("%s%n%s"),
        QStringLiteral("Ñandú Øster Ærø ẞ ﬁ"),
        QStringLiteral("日本 Ж 📡"),
        QStringLiteral("\t\x01\x02\x1b\x7f"),
        QStringLiteral("a\r\nb"),
        QStringLiteral("A") + QChar(0) + QStringLiteral("B\rC\x0b\x0c"),
        QStringLiteral("</string></dict>"),
        QStringLiteral("FN42abc"),
        QStringLiteral("fn42ABCD"),
        QStringLiteral("ZZ99zz"),
        QStringLiteral("(A+)+B"),
    };
}

// The caution texts of the program's windows.
const QSet<QString> kOwnMessages = {
    QStringLiteral("Please Enter Grid Square\n\nIn 4 or 6 digit format"),
    QStringLiteral("Please Enter LON/LAT\n\nIn Decimal Degrees"),
    QStringLiteral("Please Enter LON/LAT\n\nIn Dergrees, Minutes, Seconds N/S - E/W"),
    QStringLiteral("Please enter my station first"),
};

// A button press after the hostile text is in place; prepare runs first (picks a row, starts
// an edit, chooses an input mode), and the text is put in again after it.
struct Press {
    const char* name;
    std::function<void()> prepare;
    std::function<QAbstractButton*()> button;
};

// One window as the sweep sees it: opening it (again, once a press closed it), its editable
// fields and its presses.
struct Surface {
    const char* name;
    std::function<QWidget*()> open;
    std::function<std::vector<QLineEdit*>()> fields;
    std::vector<Press> presses;
};

class HostileInputTest : public ui_test::ListWindowTest {
  protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        start({{"Q1AB", "FN31pr", "-72.708333", "41.729167", "club"}, {"Q2XY", "", "", "", ""}},
              {{"Home", "FN42", "-71.000000", "42.500000"}});
    }

    // The list window's row at index 0 picked by a click, as the row buttons need.
    static void pickFirstRow(ui::ListBox* list) {
        if (list->rows().size() > 0) clickRow(list, 0);
    }

    Surface calculator() {
        auto m = [this] { return main; };
        std::vector<Press> presses;
        for (int mode = 0; mode < 3; ++mode) {
            presses.push_back({"NearCalcFrom", {}, [m, mode] { return m()->NearCalcFrom[mode]; }});
            presses.push_back({"FarCalcFrom", {}, [m, mode] { return m()->FarCalcFrom[mode]; }});
            presses.push_back({"ReCalcMyData", [m, mode] { m()->NearCalcFrom[mode]->click(); },
                               [m] { return m()->ReCalcMyData; }});
            presses.push_back({"CalcButton", [m, mode] { m()->FarCalcFrom[mode]->click(); },
                               [m] { return m()->CalcButton; }});
        }
        for (auto [name, button] :
             std::initializer_list<std::pair<const char*, QPushButton * Main::*>>{
                 {"ClearMyData", &Main::ClearMyData},
                 {"ClearFarData", &Main::ClearFarData},
                 {"SelectLocation", &Main::SelectLocation},
                 {"AddLocation", &Main::AddLocation},
                 {"SelectStation", &Main::SelectStation},
                 {"AddStation", &Main::AddStation}}) {
            presses.push_back({name, {}, [m, member = button] { return m()->*member; }});
        }
        return {"Calculator", m,
                [m] {
                    Main* w = m();
                    std::vector<QLineEdit*> fields = {w->MyLocation, w->MyLONdd,     w->MyLATdd,
                                                      w->MyGRID,     w->StationCall, w->FarLONdd,
                                                      w->FarLATdd,   w->FarGRID};
                    for (auto* group : {&w->MyLONdms, &w->MyLATdms, &w->FarLONdms, &w->FarLATdms}) {
                        fields.insert(fields.end(), group->begin(), group->end());
                    }
                    return fields;
                },
                presses};
    }

    // The presses both list windows have; W is the window class, list its list.
    template <typename W>
    static std::vector<Press> listPresses(ui::ListBox* W::*list, QPushButton* W::*add) {
        auto w = [] { return W::open(); };
        auto pick = [w, list] { pickFirstRow(w()->*list); };
        return {
            {"CalcfronGrid", {}, [w] { return w()->CalcfronGrid; }},
            {"CalcfronLATLON", {}, [w] { return w()->CalcfronLATLON; }},
            {"Add", {}, [w, add] { return w()->*add; }},
            {"EditEntry", pick, [w] { return w()->EditEntry; }},
            {"SaveEntry",
             [w, pick] {
                 pick();
                 w()->EditEntry->click();
             },
             [w] { return w()->SaveEntry; }},
            {"SelectEntry", pick, [w] { return w()->SelectEntry; }},
            {"DeleteEntry", pick, [w] { return w()->DeleteEntry; }},
            {"Cancel", {}, [w] { return w()->BevelButton1; }},
        };
    }

    static Surface storedLocations() {
        return {"StoredLocations", [] { return EditWindow::open(); },
                [] {
                    EditWindow* w = EditWindow::open();
                    return std::vector<QLineEdit*>{w->Location, w->GRID, w->LON, w->LAT};
                },
                listPresses(&EditWindow::StoredLocations, &EditWindow::AddLocation)};
    }

    static Surface storedStations() {
        return {
            "StoredStations", [] { return StationsList::open(); },
            [] {
                StationsList* w = StationsList::open();
                return std::vector<QLineEdit*>{w->Station, w->GRID, w->LON, w->LAT, w->NotesText};
            },
            listPresses(&StationsList::StoredStations, &StationsList::AddStation)};
    }

    static Surface gps() {
        auto w = [] { return GpsWindow::open(); };
        return {"GPS",
                w,
                [w] { return std::vector<QLineEdit*>{w()->Host}; },
                {{"ConnectButton", {}, [w] { return w()->ConnectButton; }},
                 {"UseAsMyStation", {}, [w] { return w()->UseAsMyStation; }},
                 {"Follow", {}, [w] { return w()->Follow; }}}};
    }

    static Surface rotator() {
        auto w = [] { return RotatorWindow::open(); };
        return {"Rotator",
                w,
                [w] { return std::vector<QLineEdit*>{w()->PortPath}; },
                {{"ConnectButton", {}, [w] { return w()->ConnectButton; }},
                 {"TurnToFar", {}, [w] { return w()->TurnToFar; }},
                 {"TurnLongPath", {}, [w] { return w()->TurnLongPath; }},
                 {"TurnAfterCalculation", {}, [w] { return w()->TurnAfterCalculation; }},
                 {"StopButton", {}, [w] { return w()->StopButton; }},
                 {"DisconnectButton", {}, [w] { return w()->DisconnectButton; }}}};
    }

    // The map has no field of its own: it draws what the calculator's fields say, so the
    // hostile texts go there while the map is open, and the map's buttons are pressed.
    Surface map() {
        auto m = [this] { return main; };
        auto w = [] { return MapWindow::open(); };
        return {"Map",
                w,
                [m] {
                    Main* c = m();
                    return std::vector<QLineEdit*>{c->MyGRID,  c->MyLONdd,  c->MyLATdd,
                                                   c->FarGRID, c->FarLONdd, c->FarLATdd};
                },
                {{"ZoomIn", {}, [w] { return w()->ZoomIn; }},
                 {"ZoomOut", {}, [w] { return w()->ZoomOut; }},
                 {"MyStation", {}, [w] { return w()->MyStation; }},
                 {"WholeWorld", {}, [w] { return w()->WholeWorld; }}}};
    }

    // Every message since the last call is one of the program's own, or the engine's error
    // for the pattern that a call field makes of text (letters raised, cut to what fits) or of
    // what the field held when the paste did not fit.
    void expectOwnMessages(const QString& text, const QString& held, const char* where) {
        QSet<QString> engine;
        for (const QString& typed : {text, text.left(16), held}) {
            const QRegularExpression pattern(ui::toQt(number_text::Uppercase(typed.toStdString())));
            if (!pattern.isValid()) engine << pattern.errorString();
        }
        for (qsizetype i = 0; i < messages.size(); ++i) {
            const bool own = icons[i] == ui::MessageIcon::Caution
                                 ? kOwnMessages.contains(messages[i])
                                 : engine.contains(messages[i]);
            EXPECT_TRUE(own) << where << " got " << messages[i].toStdString();
        }
        messages.clear();
        icons.clear();
    }

    // Puts text in field as the user would: everything selected, then pasted over it.
    void enter(QLineEdit* field, const QString& text) {
        field->selectAll();
        paste(field, text);
    }

    // Runs the whole table through surface, then closes every window and reads the file back.
    void sweep(const Surface& surface) {
        const QStringList texts = hostileTexts();
        const size_t fieldCount = surface.fields().size();
        for (size_t f = 0; f < fieldCount; ++f) {
            for (const QString& text : texts) {
                for (const Press& press : surface.presses) {
                    surface.open();
                    if (press.prepare) press.prepare();
                    QLineEdit* field = surface.fields()[f];
                    enter(field, text);
                    const QString held = field->text();
                    landed += held == text;
                    press.button()->click();
                    const std::string where = std::string(surface.name) + " field " +
                                              std::to_string(f) + " then " + press.name;
                    expectOwnMessages(text, held, where.c_str());
                    ++presses;
                }
            }
        }
        EXPECT_GT(landed, 0) << "no paste reached a field";
        expectFileHoldsTheLists();
    }

    // Closes the list windows and the calculator (each stores what it holds) and reads the
    // file back with a fresh file object.
    void expectFileHoldsTheLists() {
        const Rows stations = rowsOf(*StationsList::open()->StoredStations);
        const Rows locations = rowsOf(*EditWindow::open()->StoredLocations);
        StationsList::instance()->close();
        EditWindow::instance()->close();
        main->close();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        plist file(preferencesPath().toStdString());
        EXPECT_FALSE(file.error) << file.errorMessage;
        EXPECT_EQ(storedRows(kStations), stations);
        EXPECT_EQ(storedRows(kLocations), locations);
    }

    int presses = 0;
    int landed = 0;  // presses whose field held the pasted text whole
};

TEST_F(HostileInputTest, CalculatorFields) {
    sweep(calculator());
    RecordProperty("presses", presses);
}

TEST_F(HostileInputTest, StoredLocationsFields) {
    sweep(storedLocations());
    RecordProperty("presses", presses);
}

TEST_F(HostileInputTest, StoredStationsFields) {
    sweep(storedStations());
    RecordProperty("presses", presses);
}

TEST_F(HostileInputTest, GpsFields) {
    sweep(gps());
    RecordProperty("presses", presses);
}

TEST_F(HostileInputTest, RotatorFields) {
    sweep(rotator());
    RecordProperty("presses", presses);
}

TEST_F(HostileInputTest, MapFollowingTheCalculatorsFields) {
    sweep(map());
    RecordProperty("presses", presses);
}

// The import window's input is files: each text of the table as the whole of a log and of a
// list file is read and imported. The window tells what it did in its own lines; no message
// but the program's own, and the lists read back whole.
TEST_F(HostileInputTest, ImportWindowFiles) {
    ui::exchange_ui::openImport(main);
    auto* dialog = main->findChild<ui::exchange_ui::ImportDialog*>();
    ASSERT_NE(dialog, nullptr);
    int file = 0;
    for (const QString& text : hostileTexts()) {
        for (const char* suffix : {".adi", ".csv"}) {
            const QString path =
                preferencesPath() + QStringLiteral(" hostile %1").arg(file++) + suffix;
            writeFile(path, text.toUtf8());
            dialog->readFiles({path});
            dialog->importButton->click();
            expectOwnMessages(text, text, ui::toStd(path).c_str());
            ++presses;
        }
    }
    dialog->close();
    expectFileHoldsTheLists();
    RecordProperty("presses", presses);
}

// 100,000 stored calls against patterns that backtrack badly: the first calls match at once,
// every other one makes the engine try each way of splitting a run of "A"s, with the pattern's
// last character present so that no quick check rules the call out. The first call whose match
// would need more than the match limit stops the scan with the engine's message, even where a
// late alternative would match: that is what shows the limit in place (without it the scan
// would run for hours).
struct BacktrackCase {
    const char* what;
    QString pattern;
    QString expected;
};

void PrintTo(const BacktrackCase& c, std::ostream* out) { *out << c.what; }

class BacktrackingPatterns : public ::testing::TestWithParam<BacktrackCase> {
  protected:
    static const ui::ListBoxModel& calls() {
        static const ui::ListBoxModel* rows = [] {
            auto* model = new ui::ListBoxModel(5);
            for (const char* quick : {"AAB", "AX", "ABZ", "AC"}) model->appendRow({quick});
            for (int row = 4; row < 100000; ++row) {
                model->appendRow({QString(14 + row % 8, u'A') + QStringLiteral("CB\nXZ")});
            }
            return model;
        }();
        return *rows;
    }
};

TEST_P(BacktrackingPatterns, StopAtTheFirstCallPastTheLimit) {
    const BacktrackCase& c = GetParam();
    const ui::CallMatcher matcher(c.pattern);
    ASSERT_TRUE(matcher.isValid()) << c.what;
    const ui::CallMatcher::Matches found = matcher.matchList(calls());
    EXPECT_EQ(found.calls, c.expected) << c.what;
    EXPECT_EQ(found.error, ui::CallMatcher::kMatchLimitMessage) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    HundredThousandCalls, BacktrackingPatterns,
    ::testing::Values(
        BacktrackCase{"NestedPlus", "(A+)+B", "AAB ABZ "},
        BacktrackCase{"NestedStar", "(.*)*X", "AX "},
        BacktrackCase{"OverlappingAlternatives", "(A|AA)+B", "AAB ABZ "},
        BacktrackCase{"TwoNestedGroups", "(.+)+(.+)+Z", "ABZ "},
        BacktrackCase{"LateAlternativeBeyondTheLimit", "(A+)+B|A", "AAB AX ABZ AC "},
        // A pasted call reaches the field whole; its own higher limit must not lift ours.
        BacktrackCase{"PatternRaisingTheLimit", "(*LIMIT_MATCH=99999999)(A+)+B|A",
                      "AAB AX ABZ AC "},
        BacktrackCase{"LeadingSettingKept", "(*UCP)(A+)+B|A", "AAB AX ABZ AC "}),
    [](const ::testing::TestParamInfo<BacktrackCase>& info) {
        return std::string(info.param.what);
    });

}  // namespace
