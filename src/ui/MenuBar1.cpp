#include "ui/MenuBar1.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <type_traits>
#include <utility>

#include "ui/exchange/FileMenu.h"
#include "ui/station/StationMenu.h"

namespace {

using Handlers = QHash<QString, std::function<void()>>;

QHash<const QWidget*, Handlers>& registry() {
    static QHash<const QWidget*, Handlers> handlers;
    return handlers;
}

// The standard editing commands on whichever text widget has the focus; a read-only text
// can only be copied and selected.
template <typename TextWidget>
void edit(TextWidget* widget, const QString& itemName) {
    if (itemName == QLatin1String("EditCopy")) {
        widget->copy();
    } else if (itemName == QLatin1String("EditSelectAll")) {
        widget->selectAll();
    } else if (widget->isReadOnly()) {
        return;
    } else if (itemName == QLatin1String("EditUndo")) {
        widget->undo();
    } else if (itemName == QLatin1String("EditCut")) {
        widget->cut();
    } else if (itemName == QLatin1String("EditPaste")) {
        widget->paste();
    } else if (itemName == QLatin1String("EditClear")) {
        if constexpr (std::is_same_v<TextWidget, QLineEdit>) {
            widget->del();
        } else {
            widget->textCursor().removeSelectedText();
        }
    }
}

}  // namespace

MenuBar1::MenuBar1(QWidget* window) : QMenuBar(window) {
    setObjectName(QStringLiteral("MenuBar1"));
    ui::exchange_ui::addFileMenu(this);
    Untitled0();
    Untitled1();
    Untitled3();
    Untitled2();
}

void MenuBar1::addMenuHandler(QWidget* window, const QString& itemName,
                              std::function<void()> handler) {
    if (!registry().contains(window)) {
        QObject::connect(window, &QObject::destroyed, [window] { registry().remove(window); });
    }
    registry()[window].insert(itemName, std::move(handler));
}

QAction* MenuBar1::item(const QString& name) const {
    for (QAction* menu : actions()) {
        if (menu->objectName() == name) return menu;
        for (QAction* entry : menu->menu()->actions()) {
            if (entry->objectName() == name) return entry;
        }
    }
    return nullptr;
}

void MenuBar1::Untitled0() {
    addNamedMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    const QString menu = QStringLiteral("EditMenu");
    addItem(menu, QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QKeySequence::Undo);
    addItem(menu, QStringLiteral("UntitledMenu1"), QStringLiteral("-"));
    addItem(menu, QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QKeySequence::Cut);
    addItem(menu, QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QKeySequence::Copy);
    addItem(menu, QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QKeySequence::Paste);
    addItem(menu, QStringLiteral("EditClear"), QStringLiteral("&Delete"));
    addItem(menu, QStringLiteral("UntitledMenu0"), QStringLiteral("-"));
    addItem(menu, QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"),
            QKeySequence::SelectAll);
}

void MenuBar1::Untitled1() {
    addNamedMenu(QStringLiteral("WindowMenu"), QStringLiteral("Window"));
    const QString menu = QStringLiteral("WindowMenu");
    addItem(menu, QStringLiteral("MainWindowItem"), QStringLiteral("Main Form"));
    addItem(menu, QStringLiteral("LocationItem"), QStringLiteral("Locations List"));
    addItem(menu, QStringLiteral("WindowStationsList"), QStringLiteral("Stations List"));
    addItem(menu, QStringLiteral("WindowMap"), QStringLiteral("Map"),
            QKeySequence(Qt::CTRL | Qt::Key_M));
}

void MenuBar1::Untitled2() {
    addNamedMenu(QStringLiteral("AboutMenu"), QStringLiteral("About"));
    const QString menu = QStringLiteral("AboutMenu");
    addItem(menu, QStringLiteral("AboutAboutLoxalon"), QStringLiteral("About Loxalon"));
    addItem(menu, QStringLiteral("UntitledSeparator"), QStringLiteral("-"));
    addItem(menu, QStringLiteral("AboutVisitTarvWebPage"), QStringLiteral("Visit Tarv Web Page"));
}

void MenuBar1::Untitled3() {
    addNamedMenu(QStringLiteral("StationMenu"), QStringLiteral("&Station"));
    addItem(QStringLiteral("StationMenu"), QStringLiteral("StationGps"), QStringLiteral("&GPS..."),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    addItem(QStringLiteral("StationMenu"), QStringLiteral("StationRotator"),
            QStringLiteral("&Rotator..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    addItem(QStringLiteral("StationMenu"), QStringLiteral("StationWsjtx"),
            QStringLiteral("&WSJT-X..."));
    addItem(QStringLiteral("StationMenu"), QStringLiteral("StationSunMoon"),
            QStringLiteral("Sun && &Moon..."));
    addItem(QStringLiteral("StationMenu"), QStringLiteral("StationPlanes"),
            QStringLiteral("&Aircraft Scatter..."));
    addItem(QStringLiteral("StationMenu"), QStringLiteral("StationSpots"),
            QStringLiteral("S&pots..."));
}

QMenu* MenuBar1::addNamedMenu(const QString& name, const QString& text) {
    QMenu* menu = addMenu(text);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

void MenuBar1::addItem(const QString& menuName, const QString& name, const QString& text,
                       const QKeySequence& shortcut) {
    QMenu* menu = item(menuName)->menu();
    if (text == QLatin1String("-")) {
        menu->addSeparator()->setObjectName(name);
        return;
    }
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, name] { choose(name); });
}

void MenuBar1::choose(const QString& itemName) {
    const QWidget* front = window();
    const Handlers handlers = registry().value(front);
    if (const auto handler = handlers.find(itemName); handler != handlers.end()) {
        (*handler)();
        return;
    }
    if (ui::openStationWindow(itemName)) return;
    if (!itemName.startsWith(QLatin1String("Edit"))) return;
    QWidget* focused = front->focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focused)) {
        edit(line, itemName);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused)) {
        edit(plain, itemName);
    } else if (auto* rich = qobject_cast<QTextEdit*>(focused)) {
        edit(rich, itemName);
    }
}
