// What a screen reader finds in the windows: a name, a role and the current text of every
// control, the match list as a read-only text, message boxes with a name, results announced
// without moving the focus, and captions legible under a dark palette.
#include "UiTest.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "ui/AboutWindow.h"
#include "ui/ListBox.h"
#include "ui/exchange/FileMenu.h"
#include "ui/exchange/ImportDialog.h"
#include "ui/locations/EditWindow.h"
#include "ui/main/Main.h"
#include "ui/map/MapWindow.h"
#include "ui/spots/SpotsWindow.h"
#include "ui/station/GpsWindow.h"
#include "ui/station/RotatorWindow.h"
#include "ui/stations/MatchText.h"
#include "ui/stations/StationsList.h"

namespace {

using ui_test::UiTest;

class AccessibilityTest : public UiTest {
  protected:
    // Every window of the program, open and shown: the calculator, the two list windows, the
    // About, GPS, rotator and map windows and the import window. (Export asks for its file in
    // the platform's own save dialog and has no window of the program's.)
    std::vector<QWidget*> openEveryWindow() {
        Main* main = Main::open();
        EXPECT_NE(main, nullptr);
        ui::exchange_ui::openImport(main);
        auto* import = main->findChild<ui::exchange_ui::ImportDialog*>();
        EXPECT_NE(import, nullptr);
        return {main,
                EditWindow::open(),
                StationsList::open(),
                AboutWindow::open(),
                GpsWindow::open(),
                RotatorWindow::open(),
                MapWindow::open(),
                SpotsWindow::open(),
                import};
    }

    // The controls of window a user works with: fields, buttons, lists, texts.
    static std::vector<QWidget*> controls(QWidget* window) {
        std::vector<QWidget*> found;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            const QString name = widget->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
            if (widget->window() != window) continue;  // a window of its own, walked as such
            if (!widget->isVisibleTo(window) || qobject_cast<QHeaderView*>(widget)) continue;
            if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                qobject_cast<QAbstractItemView*>(widget) || qobject_cast<ui::MatchText*>(widget) ||
                qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
                qobject_cast<QComboBox*>(widget) || qobject_cast<ui::MapCanvas*>(widget)) {
                found.push_back(widget);
            }
        }
        return found;
    }

    static QAccessible::Role expectedRole(QWidget* widget) {
        if (qobject_cast<QRadioButton*>(widget)) return QAccessible::RadioButton;
        if (qobject_cast<QCheckBox*>(widget)) return QAccessible::CheckBox;
        if (qobject_cast<QAbstractSpinBox*>(widget)) return QAccessible::SpinBox;
        if (qobject_cast<QComboBox*>(widget)) return QAccessible::ComboBox;
        if (qobject_cast<ui::MapCanvas*>(widget)) return QAccessible::Graphic;
        if (qobject_cast<QAbstractButton*>(widget)) return QAccessible::Button;
        if (qobject_cast<QAbstractItemView*>(widget)) return QAccessible::Table;
        return QAccessible::EditableText;
    }
};

// First in the file: once a test has closed the calculator (which quits the application),
// a nested event loop such as a modal box's returns at once in this process.
TEST_F(AccessibilityTest, MessageBoxHasAnAccessibleNameButNoTitle) {
    ui::setMessageSink({});
    QString name;
    QString title = QStringLiteral("unset");
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        name = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
        title = box->windowTitle();
        box->accept();
    });
    ui::showMessage(QStringLiteral("Please Enter Grid Square\n\nIn 4 or 6 digit format"));
    EXPECT_EQ(name, QStringLiteral("Caution"));
    EXPECT_TRUE(title.isEmpty());
}

TEST_F(AccessibilityTest, EveryControlHasANameItsRoleAndItsCurrentText) {
    const std::vector<QWidget*> windows = openEveryWindow();
    Main* main = Main::instance();
    main->MyGRID->setText(QStringLiteral("FN42ll"));
    main->DistanceKM->setText(QStringLiteral("5301.8"));
    StationsList::instance()->Station->setText(QStringLiteral("G4ABC"));

    for (QWidget* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->text(QAccessible::Name), window->windowTitle());
        const std::vector<QWidget*> found = controls(window);
        EXPECT_GE(found.size(), 4u);
        for (QWidget* widget : found) {
            SCOPED_TRACE(widget->objectName().toStdString());
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(iface, nullptr);
            EXPECT_FALSE(iface->text(QAccessible::Name).trimmed().isEmpty());
            EXPECT_EQ(iface->role(), expectedRole(widget));
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                // Buttons are announced by their captions, the calculator's modes by their
                // station and caption ("Far station from Grid"), and a button whose caption is a
                // sign by words ("+" is "Zoom in").
                const QString name = iface->text(QAccessible::Name);
                EXPECT_TRUE(
                    name.endsWith(button->text().remove(u'&')) ||
                    (!button->accessibleName().isEmpty() && name == button->accessibleName()))
                    << name.toStdString();
                EXPECT_EQ(iface->state().checked, button->isChecked());
                // Every button is a tab stop or has a key; "Cancel" has Escape and Return.
                if (widget->objectName() != QLatin1String("BevelButton1")) {
                    EXPECT_TRUE((widget->focusPolicy() & Qt::TabFocus) ||
                                !button->shortcut().isEmpty());
                }
            }
            if (auto* field = qobject_cast<QLineEdit*>(widget)) {
                ASSERT_NE(iface->textInterface(), nullptr);
                EXPECT_EQ(iface->textInterface()->text(0, field->text().size()), field->text());
                EXPECT_EQ(iface->state().readOnly, field->isReadOnly());
            }
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
                EXPECT_EQ(iface->text(QAccessible::Value), spin->text());
            }
            if (auto* choice = qobject_cast<QComboBox*>(widget)) {
                EXPECT_EQ(iface->text(QAccessible::Value), choice->currentText());
            }
        }
    }
}

TEST_F(AccessibilityTest, FieldsAreNamedInWords) {
    openEveryWindow();
    Main* main = Main::instance();
    StationsList* stations = StationsList::instance();
    const std::vector<std::pair<QWidget*, QString>> cases = {
        {main->MyLONdd, "My station longitude, decimal degrees"},
        {main->MyLATdms[2], "My station latitude seconds"},
        {main->FarLONdms[3], "Far station longitude hemisphere, E or W"},
        {main->FarGRID, "Far station grid square"},
        {main->MyBearing, "Bearing to far station, degrees"},
        {main->DistanceNM, "Distance in nautical miles"},
        {main->Time_text, "UTC time"},
        {EditWindow::instance()->Location, "Location name"},
        {stations->Station, "Station call sign"},
        {stations->CallMatch, "Matching calls"},
        {AboutWindow::instance()->EditField1, "Release notes"},
    };
    for (const auto& [widget, name] : cases) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name), name);
    }
    // The results cannot be changed, and say so.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(main->DistanceKM)->state().readOnly);
}

TEST_F(AccessibilityTest, NoKeyIsTakenTwiceOrFromTheTextFields) {
    for (QWidget* window : openEveryWindow()) {
        SCOPED_TRACE(window->objectName().toStdString());
        std::map<QString, QString> taken;
        const auto take = [&taken](const QKeySequence& keys, const QString& by) {
            if (keys.isEmpty()) return;
            const auto [at, fresh] = taken.emplace(keys.toString(), by);
            EXPECT_TRUE(fresh) << keys.toString().toStdString() << " used by "
                               << at->second.toStdString() << " and " << by.toStdString();
        };
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            take(button->shortcut(), button->objectName());
            // A key a text field already uses would never reach the button.
            for (int standard = QKeySequence::HelpContents; standard <= QKeySequence::Cancel;
                 ++standard) {
                EXPECT_FALSE(QKeySequence::keyBindings(QKeySequence::StandardKey(standard))
                                 .contains(button->shortcut()))
                    << button->objectName().toStdString();
            }
        }
        for (QAction* action : window->findChildren<QAction*>()) {
            take(action->shortcut(), action->objectName());
        }
        for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
            take(shortcut->key(), QStringLiteral("a window key"));
        }
    }
}

TEST_F(AccessibilityTest, MatchAreaReadsAsTheMatchList) {
    StationsList* stations = StationsList::open();
    activate(stations);
    for (const char* call : {"Q1AB", "Q2XY", "Q1CD"}) {
        stations->StoredStations->rows().appendRow({QString::fromLatin1(call)});
    }
    stations->Station->setFocus();
    type(stations->Station, QStringLiteral("q1"));
    ASSERT_EQ(stations->CallMatch->toPlainText(), QStringLiteral("Q1AB Q1CD "));

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(stations->CallMatch);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().readOnly);
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("Q1AB Q1CD "));
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 10);
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("Q1AB Q1CD "));

    // A word is one call: reading word by word goes through the matches in order.
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(6, QAccessible::WordBoundary, &start, &end), "Q1CD ");
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(5, 10));
    EXPECT_EQ(text->textBeforeOffset(6, QAccessible::WordBoundary, &start, &end), "Q1AB ");
    EXPECT_EQ(text->textAfterOffset(1, QAccessible::WordBoundary, &start, &end), "Q1CD ");
    EXPECT_EQ(text->textAfterOffset(6, QAccessible::WordBoundary, &start, &end), "");

    // The matches are told at the field being typed in, and the focus stays there.
    EXPECT_EQ(announced(stations), QStringLiteral("2 matching calls: Q1AB, Q1CD"));
    EXPECT_EQ(QApplication::focusWidget(), stations->Station);

    // A call selected through the interface picks its row, as a double-click does.
    text->setSelection(0, 5, 9);
    EXPECT_EQ(stations->StoredStations->listIndex(), 2);

    type(stations->Station, QStringLiteral("x"));
    EXPECT_EQ(text->characterCount(), 0);
}

// A screen reader reads a field's line as the text-attribute runs that cover it: a run that
// stops short of the end cuts the value it reads.
TEST_F(AccessibilityTest, FieldsReadWholeThroughTheirTextInterface) {
    Main* main = Main::open();
    activate(main);
    main->FarGRID->setText(QStringLiteral("IO91wm"));
    main->FarGRID->setFocus();
    main->FarGRID->selectAll();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(main->FarGRID);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().editable);
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("IO91wm"));
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    for (int offset : {0, 5}) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 6)) << "at " << offset;
        EXPECT_EQ(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), "IO91wm");
    }
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 6));
    EXPECT_EQ(text->text(2, 99), QStringLiteral("91wm"));
    EXPECT_TRUE(text->characterRect(0).isValid());

    iface->editableTextInterface()->replaceText(4, 6, QStringLiteral("xx"));
    EXPECT_EQ(main->FarGRID->text(), QStringLiteral("IO91xx"));

    // A password shows its length only; a read-only field is not changed through it.
    QLineEdit secret(main);
    secret.setEchoMode(QLineEdit::Password);
    secret.setText(QStringLiteral("abc"));
    QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(&secret);
    EXPECT_EQ(hidden->text(QAccessible::Value), QStringLiteral("***"));
    EXPECT_EQ(hidden->textInterface()->textAtOffset(0, QAccessible::LineBoundary, &start, &end),
              QString());
    QAccessibleInterface* bearing = QAccessible::queryAccessibleInterface(main->FarBearing);
    ASSERT_TRUE(main->FarBearing->isReadOnly());
    main->FarBearing->setText(QStringLiteral("123"));
    bearing->editableTextInterface()->insertText(0, QStringLiteral("9"));
    bearing->setText(QAccessible::Value, QStringLiteral("9"));
    EXPECT_EQ(main->FarBearing->text(), QStringLiteral("123"));
    EXPECT_TRUE(bearing->state().readOnly);
}

TEST_F(AccessibilityTest, CalculationResultsAreAnnouncedWithoutMovingTheFocus) {
    Main* main = Main::open();
    ASSERT_NE(main, nullptr);
    activate(main);
    Main::setValue(main->NearCalcFrom, 0, true);
    Main::setValue(main->FarCalcFrom, 0, true);
    main->MyGRID->setText(QStringLiteral("FN42ll"));
    main->ReCalcMyData->click();
    const QString mine = announced(main);
    EXPECT_TRUE(mine.contains(QStringLiteral("FN42ll")) && !main->MyLONdd->text().isEmpty() &&
                mine.contains(main->MyLONdd->text()))
        << mine.toStdString();

    main->FarGRID->setText(QStringLiteral("JO01bm"));
    main->CalcButton->click();
    EXPECT_EQ(QApplication::focusWidget(), main->FarGRID);
    const QString told = announced(main);
    for (QLineEdit* result : {main->MyBearing, main->FarBearing, main->DistanceKM, main->DistanceSM,
                              main->DistanceNM}) {
        ASSERT_FALSE(result->text().isEmpty());
        EXPECT_TRUE(told.contains(result->text().trimmed())) << told.toStdString();
    }

    // A refused calculation (message box) announces nothing new.
    main->FarGRID->setText(QStringLiteral("JO0"));
    main->CalcButton->click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(announced(main), told);
    // The field keeps its own description: the announcement is not carried by it.
    EXPECT_EQ(main->FarGRID->accessibleDescription(), QStringLiteral("4 or 6 characters"));

    // A window's turns among its notices: a fifth announcement after four still reads as the
    // last one told.
    for (const char* grid : {"FN42ll", "FN31pr", "JO01bm", "IO91wm", "FN42aa"}) {
        main->MyGRID->setText(QString::fromLatin1(grid));
        main->ReCalcMyData->click();
        EXPECT_TRUE(announced(main).contains(QString::fromLatin1(grid)))
            << announced(main).toStdString();
    }
    EXPECT_EQ(QApplication::focusWidget(), main->FarGRID);
}

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of rect shows in window with widget hidden: what the caption stands on.
QColor backgroundBehind(QWidget* window, QWidget* widget) {
    const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    widget->hide();
    const QImage image = window->grab(rect).toImage();
    widget->show();
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    }
    return QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                      return a.second < b.second;
                  })->first);
}

TEST_F(AccessibilityTest, CaptionsStayLegibleUnderADarkPalette) {
    const QPalette original = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x12, 0x12, 0x12));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::ButtonText, Qt::white);
    QApplication::setPalette(dark);

    for (QWidget* window : openEveryWindow()) {
        SCOPED_TRACE(window->objectName().toStdString());
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            const auto* label = qobject_cast<QLabel*>(widget);
            const auto* radio = qobject_cast<QRadioButton*>(widget);
            const QString caption = label ? label->text() : radio ? radio->text() : QString();
            if (caption.isEmpty() || !widget->isVisibleTo(window) || widget->window() != window) {
                continue;
            }
            SCOPED_TRACE(caption.toStdString());
            const QColor ink = widget->palette().color(widget->foregroundRole());
            // 3:1, the least contrast for bold captions of this size.
            EXPECT_GE(contrast(ink, backgroundBehind(window, widget)), 3.0);
        }
    }
    QApplication::setPalette(original);
}

}  // namespace
