// What the stored-locations window and the stored-stations window share: the entry fields for
// grid and coordinates, the calculation buttons, the row buttons with their enabling rules, the
// "Cancel" button, and the list kept in the preferences file (loaded when a window opens,
// stored and saved when it closes, written at once when a row is added). Each window builds its
// controls at its own positions, names its own handlers and calls the helpers here, so the
// twins differ only where their behaviour differs.
//
// Every field text is written through QLineEdit::setText, which runs the field's change
// handler at once, as typing does; numbers are read from fields with number_text::Val.
#pragma once

#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;

namespace ui {

class ListBox;

class ListWindow : public QWidget {
    Q_OBJECT

  public:
    // Controls both windows have, named as in the windows.
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLineEdit* GRID = nullptr;
    QLineEdit* LON = nullptr;
    QLineEdit* LAT = nullptr;
    QPushButton* CalcfronGrid = nullptr;
    QPushButton* CalcfronLATLON = nullptr;
    QPushButton* EditEntry = nullptr;
    QPushButton* SaveEntry = nullptr;
    QPushButton* DeleteEntry = nullptr;
    QPushButton* SelectEntry = nullptr;
    QPushButton* BevelButton1 = nullptr;  // "Cancel"

    void CalcfronGrid_Action();
    void CalcfronLATLON_Action();
    // Grid letter case: "fn42ab" -> "FN42ab", "fn42abc" -> "FN42ab", "fn4" -> "FN4".
    void GRID_TextChange();
    // Stores the list in the open preferences file and saves it.
    void Event_Close();
    // Stores into the open preferences tree the lists that were added to since it last took
    // them (an add writes through a second file object only). Whatever saves the open tree
    // calls this first, so that no save puts an older list back on disk.
    static void storeListsBehind();
    // Shows the calculator and closes this window; true: the command is handled.
    bool _MainWindowItem_Action();
    // Registers this window's menu command (MainWindowItem).
    void AddMenuHandlers();

  protected:
    // width and height: the window's area below the menu bar, in pixels.
    ListWindow(const QString& title, int width, int height);

    // Where the controls stand, below the menu bar; rects are in its coordinates.
    QWidget* area() const { return area_; }

    // Makes the shared controls known after the window built its own: the name field, the add
    // button, the list and the entry fields in column order (name field first). Connects the
    // shared handlers, the Return/Escape keys and a double click on a row ("Select Entry").
    void attach(QLineEdit* nameField, QPushButton* addButton, ListBox* list,
                std::vector<QLineEdit*> rowFields);

    // The row buttons' enabling rules.
    void rowButtonsOn();   // a row was picked: add off; edit, delete, select on
    void rowButtonsOff();  // back to adding: add on; edit, delete, select off

    // Loads the stored list from the open preferences file, selecting the stored row.
    void loadList();
    // Appends a row from the fields (the name trimmed when trimName, the other fields always),
    // empties the fields, focuses the name field and writes the list to the file at once.
    void addRowFromFields(bool trimName);
    // The three row actions on the current row; false when no row is current (then nothing
    // changes).
    bool editCurrentRow();
    bool saveCurrentRow();
    bool deleteCurrentRow();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Runs when the window closes, before it is destroyed: the subclass forgets its instance.
    virtual void forgetInstance() = 0;

  private:
    void storeAddedList();

    QWidget* area_;
    QLineEdit* nameField_ = nullptr;
    QPushButton* addButton_ = nullptr;
    ListBox* list_ = nullptr;
    std::vector<QLineEdit*> rowFields_;
    bool closed_ = false;
    bool treeBehind_ = false;  // the open tree lacks rows added since it took the list
};

}  // namespace ui
