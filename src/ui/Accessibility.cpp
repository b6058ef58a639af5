#include "ui/Accessibility.h"

#include "ui/ListBox.h"
#include "ui/locations/EditWindow.h"
#include "ui/main/Main.h"
#include "ui/stations/MatchText.h"
#include "ui/stations/MatchTextAccessible.h"
#include "ui/stations/StationsList.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QShortcut>

#include <functional>
#include <span>
#include <utility>

namespace ui {

namespace {

// The words and the key of one control. index tells the elements of a control array apart
// (0 for a single control); a null name keeps the caption, so buttons and radio buttons are
// announced by what they show; keys is a key sequence in portable text.
struct ControlText {
    const char* objectName;
    int index;
    const char* name;
    const char* description;
    const char* keys;
};

constexpr ControlText kMain[] = {
    {"MyLocation", 0, "My station location name", "The stored location in use", nullptr},
    {"SelectLocation", 0, nullptr, "Choose my station from the stored locations", "Ctrl+Shift+L"},
    {"AddLocation", 0, nullptr, "Store my station as a new location", nullptr},
    {"NearCalcFrom", 0, "My station from Grid", "Calculate my station from the grid square",
     "Ctrl+Alt+1"},
    {"NearCalcFrom", 1, "My station from Dec Deg", "Calculate my station from decimal degrees",
     "Ctrl+Alt+2"},
    {"NearCalcFrom", 2, "My station from DMS",
     "Calculate my station from degrees, minutes, seconds", "Ctrl+Alt+3"},
    {"MyBearing", 0, "Bearing to far station, degrees", nullptr, nullptr},
    {"ClearMyData", 0, nullptr, "Empty my station and the results", "Ctrl+Shift+M"},
    {"ReCalcMyData", 0, nullptr, "Fill in my station's other notations", "Ctrl+Shift+Return"},
    {"StationCall", 0, "Far station call sign", "Typing lists the stored calls that begin with it",
     nullptr},
    {"SelectStation", 0, nullptr, "Choose the far station from the stored stations",
     "Ctrl+Shift+S"},
    {"AddStation", 0, nullptr, "Store the far station as a new station", nullptr},
    {"FarCalcFrom", 0, "Far station from Grid", "Calculate the far station from the grid square",
     "Alt+1"},
    {"FarCalcFrom", 1, "Far station from Dec Deg", "Calculate the far station from decimal degrees",
     "Alt+2"},
    {"FarCalcFrom", 2, "Far station from DMS",
     "Calculate the far station from degrees, minutes, seconds", "Alt+3"},
    {"FarBearing", 0, "Bearing to my station, degrees", nullptr, nullptr},
    {"ClearFarData", 0, nullptr, "Empty the far station and the results", "Ctrl+Shift+C"},
    {"CalcButton", 0, nullptr, "Bearings and distance to the far station", "Ctrl+Return"},
    {"DistanceKM", 0, "Distance in kilometres", nullptr, nullptr},
    {"DistanceSM", 0, "Distance in statute miles", nullptr, nullptr},
    {"DistanceNM", 0, "Distance in nautical miles", nullptr, nullptr},
    {"Time_text", 0, "UTC time", nullptr, nullptr},
    {"Date_text", 0, "UTC date", nullptr, nullptr},
};

// The row buttons and the calculation buttons of both list windows.
constexpr ControlText kListButtons[] = {
    {"CalcfronGrid", 0, nullptr, "Longitude and latitude from the grid square", "Ctrl+Shift+L"},
    {"CalcfronLATLON", 0, nullptr, "Grid square from longitude and latitude", "Ctrl+Shift+R"},
    {"EditEntry", 0, nullptr, "Copy the current row into the fields", "Ctrl+Shift+E"},
    {"SaveEntry", 0, nullptr, "Write the fields into the current row", "Ctrl+Shift+S"},
    {"DeleteEntry", 0, nullptr, "Remove the current row", "Ctrl+Shift+D"},
    {"BevelButton1", 0, nullptr, "Close this window; Escape or Return", nullptr},
};

constexpr ControlText kEditWindow[] = {
    {"Location", 0, "Location name", "Up to 16 characters", nullptr},
    {"GRID", 0, "Location grid square", "4 or 6 characters", nullptr},
    {"LON", 0, "Location longitude, decimal degrees", "East positive", nullptr},
    {"LAT", 0, "Location latitude, decimal degrees", "North positive", nullptr},
    {"AddLocation", 0, nullptr, "Append the fields as a new location", "Ctrl+Shift+A"},
    {"StoredLocations", 0, "Stored locations",
     "Down arrow in a field moves here; Ctrl+Return makes the row my station", nullptr},
    {"SelectEntry", 0, nullptr, "Make the current row my station", "Ctrl+Return"},
};

constexpr ControlText kStationsList[] = {
    {"GroupBox1", 0, "Station entry", nullptr, nullptr},
    {"Station", 0, "Station call sign",
     "Up to 16 characters; the stored calls that begin with it are listed; Down arrow moves to "
     "the first of them",
     nullptr},
    {"GRID", 0, "Station grid square", "4 or 6 characters", nullptr},
    {"LON", 0, "Station longitude, decimal degrees", "East positive", nullptr},
    {"LAT", 0, "Station latitude, decimal degrees", "North positive", nullptr},
    {"NotesText", 0, "Station notes", nullptr, nullptr},
    {"AddStation", 0, nullptr, "Append the fields as a new station", "Ctrl+Shift+A"},
    {"CallMatch", 0, "Matching calls", "The stored calls that begin with the typed call", nullptr},
    {"CallInfo", 0, "Country and check partial of the typed call",
     "Country, zones, the way to the country's centre, check partial and N+1 calls", nullptr},
    {"StoredStations", 0, "Stored stations",
     "Down arrow in a field moves here; Ctrl+Return makes the row the far station", nullptr},
    {"SelectEntry", 0, nullptr, "Make the current row the far station and calculate",
     "Ctrl+Return"},
};

constexpr ControlText kAboutWindow[] = {
    {"ImageWell2", 0, "Photograph of the author", nullptr, nullptr},
    {"ImageWell3", 0, "Program picture", nullptr, nullptr},
    {"PushButton1", 0, nullptr, "Write an e-mail to the author", "Ctrl+Shift+M"},
    {"PushButton2", 0, nullptr, "Open the author's web page", "Ctrl+Shift+W"},
    {"EditField1", 0, "Release notes", nullptr, nullptr},
    {"AboutCancel", 0, nullptr, "Close this window; Escape or Return", nullptr},
};

// Menu items are reached with Alt+E and the arrow keys; these keys are quicker. They belong to
// the window rather than to the items, so the menus keep their own captions and shortcuts.
constexpr std::pair<const char*, const char*> kMenuKeys[] = {
    {"MainWindowItem", "Ctrl+1"},
    {"LocationItem", "Ctrl+2"},
    {"WindowStationsList", "Ctrl+3"},
    {"AboutAboutLoxalon", "F1"},
};

QString words(const char* text) { return QString::fromUtf8(text); }

// The control named objectName; index picks an element of a control array, in the order the
// elements were made.
QWidget* control(QWidget* window, const QString& objectName, int index) {
    const QList<QWidget*> found = window->findChildren<QWidget*>(objectName);
    return index < found.size() ? found[index] : nullptr;
}

// The position fields of one station: prefix "My" or "Far", who "My station" or "Far station".
void namePosition(QWidget* main, const QString& prefix, const QString& who) {
    const auto name = [&](const QString& field, int index, const QString& what,
                          const QString& description = {}) {
        if (QWidget* widget = control(main, prefix + field, index)) {
            widget->setAccessibleName(who + what);
            if (!description.isEmpty()) widget->setAccessibleDescription(description);
        }
    };
    name(QStringLiteral("LONdd"), 0, QStringLiteral(" longitude, decimal degrees"),
         QStringLiteral("East positive"));
    name(QStringLiteral("LATdd"), 0, QStringLiteral(" latitude, decimal degrees"),
         QStringLiteral("North positive"));
    const QString parts[] = {QStringLiteral(" degrees"), QStringLiteral(" minutes"),
                             QStringLiteral(" seconds")};
    for (const auto& [axis, hemispheres] :
         {std::pair(QStringLiteral("LON"), QStringLiteral("E or W")),
          std::pair(QStringLiteral("LAT"), QStringLiteral("N or S"))}) {
        const QString axisWord = axis == QLatin1String("LON") ? QStringLiteral(" longitude")
                                                              : QStringLiteral(" latitude");
        for (int index = 0; index < 3; ++index) {
            name(axis + QStringLiteral("dms"), index, axisWord + parts[index]);
        }
        name(axis + QStringLiteral("dms"), 3,
             axisWord + QStringLiteral(" hemisphere, ") + hemispheres);
    }
    name(QStringLiteral("GRID"), 0, QStringLiteral(" grid square"),
         QStringLiteral("4 or 6 characters"));
}

void apply(QWidget* window, std::span<const ControlText> table) {
    for (const ControlText& entry : table) {
        QWidget* widget = control(window, words(entry.objectName), entry.index);
        if (widget == nullptr) continue;
        if (entry.name != nullptr) widget->setAccessibleName(words(entry.name));
        if (entry.description != nullptr)
            widget->setAccessibleDescription(words(entry.description));
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (entry.keys != nullptr && button != nullptr) {
            button->setShortcut(QKeySequence(words(entry.keys), QKeySequence::PortableText));
        }
    }
}

void addMenuKeys(QWidget* window) {
    for (QAction* action : window->findChildren<QAction*>()) {
        for (const auto& [item, keys] : kMenuKeys) {
            if (action->objectName() != QLatin1String(item)) continue;
            auto* shortcut =
                new QShortcut(QKeySequence(words(keys), QKeySequence::PortableText), window);
            QObject::connect(shortcut, &QShortcut::activated, action, &QAction::trigger);
        }
    }
}

// Qt tells assistive technology of a field's focus only once the field's FocusIn has been
// handled, and a field selects its text there (QLineEdit itself on Tab, the calculator's
// GotFocus always): the selection's caret and selection events came first, and Orca took the
// caret event for a silent move of the focus, so Tab into a field said nothing, or read the
// value before the name. A focus event of our own sent first does not help: Orca keeps only
// the latest of two like events. So between a field's FocusIn and its focus event, the
// field's caret and selection events are dropped; Orca reads the selection with the focus.
// The field being left deselects its text after the focus has gone, and Orca, not yet told
// of the new focus, said "Text unselected" for it. And a calculation changes twenty fields
// at once, three events each: Orca 43 counts more than 50 waiting events as a flood and then
// drops every notification (the results!) and name change of another object than the focus.
// So a field without the focus tells no change of its text, caret or selection; its value is
// read when the focus comes to it.
QPointer<QObject> fieldGettingFocus;  // cleared when the field goes
QAccessible::UpdateHandler platformHandler = nullptr;

bool isTextEvent(QAccessible::Event type) {
    switch (type) {
        case QAccessible::TextCaretMoved:
        case QAccessible::TextSelectionChanged:
        case QAccessible::TextInserted:
        case QAccessible::TextRemoved:
        case QAccessible::TextUpdated:
            return true;
        default:
            return false;
    }
}

void focusFirstHandler(QAccessibleEvent* event) {
    const QAccessible::Event type = event->type();
    if (const auto* field = qobject_cast<const QLineEdit*>(event->object());
        field != nullptr && isTextEvent(type) && !field->hasFocus()) {
        return;
    }
    if (fieldGettingFocus != nullptr && event->object() == fieldGettingFocus) {
        if (type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged)
            return;
        if (type == QAccessible::Focus) fieldGettingFocus = nullptr;
    }
    // The handler before this one, or the platform's own when there was none.
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(platformHandler);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

class FocusFirst : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            fieldGettingFocus = watched;
        } else if (event->type() == QEvent::FocusOut && fieldGettingFocus == watched) {
            fieldGettingFocus = nullptr;
        }
        return false;
    }
};

void tellFocusFirst(QWidget* window) {
    static const bool installed = [] {
        platformHandler = QAccessible::installUpdateHandler(&focusFirstHandler);
        return true;
    }();
    Q_UNUSED(installed);
    auto* filter = new FocusFirst(window);
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) field->installEventFilter(filter);
}

// Qt 6.4's menu bar takes an Alt pressed alone as the start of a move into the menus, and only
// a key, a click or a move of the focus cancels that; a shortcut does not. So an Alt shortcut
// that moves nothing (a mode key in the field it selects) left the focus in the menu bar when
// Alt was let go first, and always under a screen reader: Qt's accessibility bridge holds each
// key back until the screen reader has seen it and then hands it in again, without its
// timestamp, and the Alt press handed in again after its shortcut had run armed the menu bar
// anew (and closed the menu that Alt+F had just opened). A shortcut that used Alt cancels the
// menu bar's move, with an event it takes as a change of activation (later Qt versions cancel
// on a shortcut themselves), and the same Alt handed in again is kept from everyone.
class AltShortcutSpent : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            const QKeySequence& keys = static_cast<QShortcutEvent*>(event)->key();
            if (!keys.isEmpty() && (keys[0].keyboardModifiers() & Qt::AltModifier)) {
                QEvent spent(QEvent::ActivationChange);
                QCoreApplication::sendEvent(this, &spent);
                spent_ = true;
            }
            return false;
        }
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Alt) return false;
        if (key->timestamp() != 0) {  // a new press from the keyboard
            spent_ = false;
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            // Nor does the press itself reach anyone: an open menu closes on Alt.
            if (!handedIn_) return false;
            handedIn_ = false;
            return true;
        }
        if (!spent_) return false;
        spent_ = false;
        handedIn_ = true;
        key->accept();  // an ordinary key, past the menu bar
        return true;
    }

  private:
    bool spent_ = false;     // the last Alt pressed has run a shortcut
    bool handedIn_ = false;  // that press is being handed in again
};

void cancelMenuBarAltOnShortcuts() {
    static AltShortcutSpent* const filter = [] {
        auto* spent = new AltShortcutSpent(qApp);
        qApp->installEventFilter(spent);
        return spent;
    }();
    Q_UNUSED(filter);
}

void closeWithCtrlW(QWidget* window) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), window);
    QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
}

// Down (without modifiers) in a watched field runs enter with that field; when enter takes the
// key the field never sees it.
class DownKey : public QObject {
  public:
    DownKey(QObject* parent, std::function<bool(QObject*)> enter)
        : QObject(parent), enter_(std::move(enter)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        return key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && enter_(watched);
    }

  private:
    std::function<bool(QObject*)> enter_;
};

void watchDown(QWidget* window, std::function<bool(QObject*)> enter) {
    auto* filter = new DownKey(window, std::move(enter));
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) field->installEventFilter(filter);
}

// Makes the list's current row (or its first row) the picked one and gives the list the
// focus, as a click on that row does; false when the list is empty.
bool enterList(ListBox* list, const std::function<void(int)>& cellClick) {
    if (list->rows().size() == 0) return false;
    const int row = list->listIndex() >= 0 ? list->listIndex() : 0;
    list->setListIndex(row);
    list->setFocus(Qt::OtherFocusReason);
    cellClick(row);
    return true;
}

// The row of the first listed call, -1 when nothing is listed.
int firstMatchRow(const StationsList& window) {
    const QString matches = window.CallMatch->toPlainText();
    const qsizetype end = matches.indexOf(u' ');
    if (end < 0) return -1;
    const QString first = matches.left(end);
    const ListBoxModel& rows = window.StoredStations->rows();
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.cell(row, 0) == first) return row;
    }
    return -1;
}

QString resultsText(const Main& main) {
    return QStringLiteral(
               "Bearing to far station %1 degrees, bearing to my station %2 degrees. Distance "
               "%3 kilometres, %4 statute miles, %5 nautical miles.")
        .arg(main.MyBearing->text().trimmed(), main.FarBearing->text().trimmed(),
             main.DistanceKM->text().trimmed(), main.DistanceSM->text().trimmed(),
             main.DistanceNM->text().trimmed());
}

// "My station grid FN42ll, ...", or with a location name "My station home: grid FN42ll, ...".
QString myStationText(const Main& main, const QString& name = {}) {
    const QString lead =
        name.isEmpty() ? QStringLiteral("My station") : QStringLiteral("My station %1:").arg(name);
    return QStringLiteral("%1 grid %2, longitude %3, latitude %4.")
        .arg(lead, main.MyGRID->text(), main.MyLONdd->text(), main.MyLATdd->text());
}

// "3 matching calls: Q1AB, Q1CD, Q1EF"; only the first few calls are read out.
QString matchesText(const QString& matches) {
    constexpr int kReadOut = 5;
    const qsizetype count = matches.count(u' ');
    if (count == 0) return QStringLiteral("No matching calls");
    QStringList first;
    for (qsizetype start = 0; first.size() < kReadOut && start < matches.size();) {
        const qsizetype end = matches.indexOf(u' ', start);
        if (end < 0) break;
        if (end > start) first << matches.mid(start, end - start);
        start = end + 1;
    }
    QString text = count == 1 ? QStringLiteral("1 matching call: ")
                              : QStringLiteral("%1 matching calls: ").arg(count);
    text += first.join(QStringLiteral(", "));
    if (count > first.size()) text += QStringLiteral(" and %1 more").arg(count - first.size());
    return text;
}

void makeMainAccessible(Main& main) {
    apply(&main, kMain);
    namePosition(&main, QStringLiteral("My"), QStringLiteral("My station"));
    namePosition(&main, QStringLiteral("Far"), QStringLiteral("Far station"));
    // The mode captions stand on the light station panels, so they stay dark whatever the
    // system palette, like every other caption there.
    for (QRadioButton* radio : main.findChildren<QRadioButton*>()) {
        QPalette palette = radio->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::ButtonText, Qt::black);
        radio->setPalette(palette);
    }
    // These run after the window's own handlers, which were connected first.
    QObject::connect(main.CalcButton, &QAbstractButton::clicked, &main, [&main] {
        if (!main.DistanceKM->text().isEmpty()) announce(&main, resultsText(main));
    });
    QObject::connect(main.ReCalcMyData, &QAbstractButton::clicked, &main,
                     [&main] { announce(&main, myStationText(main)); });
    // A mode key moves the focus to the mode's first field, away from the radio button, so
    // the mode chosen is told as well.
    for (const auto* modes : {&main.NearCalcFrom, &main.FarCalcFrom}) {
        for (QRadioButton* radio : *modes) {
            QObject::connect(radio, &QAbstractButton::clicked, &main, [&main, radio] {
                announce(&main, QStringLiteral("%1, checked").arg(radio->accessibleName()));
            });
        }
    }
}

void makeLocationsAccessible(EditWindow& window) {
    apply(&window, kListButtons);
    apply(&window, kEditWindow);
    closeWithCtrlW(&window);
    window.StoredLocations->setTabKeyNavigation(false);
    // The window has closed by now; the calculator, where the focus went, tells the choice.
    QObject::connect(window.SelectEntry, &QAbstractButton::clicked, &window, [] {
        Main* main = Main::instance();
        if (main == nullptr) return;
        announce(main, myStationText(*main, main->MyLocation->text()));
    });
    watchDown(&window, [&window](QObject*) {
        return enterList(window.StoredLocations,
                         [&window](int row) { window.StoredLocations_CellClick(row, 0); });
    });
}

void makeStationsAccessible(StationsList& window) {
    apply(&window, kListButtons);
    apply(&window, kStationsList);
    closeWithCtrlW(&window);
    window.StoredStations->setTabKeyNavigation(false);
    watchDown(&window, [&window](QObject* field) {
        const int match = field == window.Station ? firstMatchRow(window) : -1;
        if (match < 0) {
            return enterList(window.StoredStations,
                             [&window](int row) { window.StoredStations_CellClick(row, 0); });
        }
        // The match area hands the focus on to the list with the row buttons on.
        window.StoredStations->setListIndex(match);
        window.CallMatch_GotFocus();
        return true;
    });
    QObject::connect(window.CallMatch, &MatchText::textReplaced, &window,
                     [&window](const QString& before) {
                         MatchTextAccessible::textReplaced(window.CallMatch, before);
                         const QString matches = window.CallMatch->toPlainText();
                         if (before == matches || window.Station->text().isEmpty()) return;
                         if (window.Station->hasFocus()) announce(&window, matchesText(matches));
                     });
    QObject::connect(window.SelectEntry, &QAbstractButton::clicked, &window, [&window] {
        const Main* main = Main::instance();
        if (main == nullptr || window.StoredStations->listIndex() < 0) return;
        announce(&window, QStringLiteral("Far station %1. ").arg(main->StationCall->text()) +
                              resultsText(*main));
    });
}

void makeAboutAccessible(QWidget& window) {
    apply(&window, kAboutWindow);
    closeWithCtrlW(&window);
    // The release notes can be read with the caret; Tab goes on to "Cancel".
    if (auto* notes = window.findChild<QPlainTextEdit*>(QStringLiteral("EditField1"))) {
        notes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        notes->setTabChangesFocus(true);
        if (QWidget* cancel = control(&window, QStringLiteral("AboutCancel"), 0)) {
            QWidget::setTabOrder(notes, cancel);
        }
    }
}

// A notice is an empty, unfocusable child of a window whose accessible role is Notification and
// whose name is the message: showing it sends state-changed:showing for a notification, which
// Orca speaks wherever the focus is. (The focus widget's description, the obvious carrier,
// changes in a form that Orca 43 cannot process from Qt 6.4.) Orca reads the name only when it
// gets to the event, which may be seconds later, so a window takes turns among a few notices
// instead of renaming the one it has just shown.
const QString kNoticeName = QStringLiteral("AnnouncementNotice");
constexpr int kNotices = 4;

QAccessibleInterface* noticeAccessible(const QString& /*key*/, QObject* object) {
    if (!object->isWidgetType() || object->objectName() != kNoticeName) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
}

void installNoticeAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(&noticeAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

// The notice of window shown longest ago (a new one while there are fewer than kNotices).
QWidget* nextNotice(QWidget* window) {
    const QList<QWidget*> notices =
        window->findChildren<QWidget*>(kNoticeName, Qt::FindDirectChildrenOnly);
    if (notices.size() >= kNotices) return notices.first();
    auto* notice = new QWidget(window);
    notice->setObjectName(kNoticeName);
    notice->setGeometry(0, 0, 1, 1);
    notice->setFocusPolicy(Qt::NoFocus);
    notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    return notice;
}

}  // namespace

void makeAccessible(QWidget* window) {
    MatchTextAccessible::install();
    installNoticeAccessible();
    if (window == nullptr) return;
    addMenuKeys(window);
    tellFocusFirst(window);
    cancelMenuBarAltOnShortcuts();
    const QString kind = window->objectName();
    if (auto* main = qobject_cast<Main*>(window)) {
        makeMainAccessible(*main);
    } else if (auto* locations = qobject_cast<EditWindow*>(window)) {
        makeLocationsAccessible(*locations);
    } else if (auto* stations = qobject_cast<StationsList*>(window)) {
        makeStationsAccessible(*stations);
    } else if (kind == QLatin1String("AboutWindow")) {
        makeAboutAccessible(*window);
    }
}

void announce(QWidget* window, const QString& message) {
    if (window == nullptr || message.isEmpty()) return;
    installNoticeAccessible();
    QWidget* notice = nextNotice(window);
    notice->hide();
    notice->setAccessibleName(message);
    notice->raise();  // last among the children: the next turn takes the first
    notice->show();
}

}  // namespace ui
