// The application's menu bar: the Edit, Window and About menus with their items, and the
// routing of a chosen item to the window that shows the bar.
//
// Each window that shows the menus gets a MenuBar1 of its own (on Linux a menu bar belongs
// to a window); all are built the same way. A chosen item goes to the handler that the
// bar's window registered under the item's name; with none registered nothing happens,
// except for the Edit items, which act on the focused text field of that window.
#pragma once

#include <QMenuBar>
#include <QString>

#include <functional>

class QAction;

class MenuBar1 : public QMenuBar {
    Q_OBJECT

  public:
    explicit MenuBar1(QWidget* window);

    // Registers handler for the item named itemName ("AboutAboutLoxalon", ...) in window's
    // menu bar. A later registration of the same name replaces the earlier one; the
    // registrations end with the window.
    static void addMenuHandler(QWidget* window, const QString& itemName,
                               std::function<void()> handler);

    // The menu or item named name ("EditMenu", "EditCopy", ...), nullptr for an unknown name.
    QAction* item(const QString& name) const;

  private:
    void Untitled0();  // Edit menu
    void Untitled1();  // Window menu
    void Untitled2();  // About menu
    void Untitled3();  // Station menu
    QMenu* addNamedMenu(const QString& name, const QString& text);
    void addItem(const QString& menuName, const QString& name, const QString& text,
                 const QKeySequence& shortcut = {});
    void choose(const QString& itemName);
};
