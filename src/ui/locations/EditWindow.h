// The stored-locations window: the places the operator works from (name, grid square,
// longitude and latitude in decimal degrees), edited row by row, and the choice of one of them
// as my station in the calculator. The list lives in the preferences file; the window loads it
// when it opens, stores it when it closes and writes it at once when a location is added.
// There is at most one such window; instance() and open() reach it.
#pragma once

#include "ui/ListWindow.h"

class QLineEdit;
class QPushButton;

class EditWindow : public ui::ListWindow {
    Q_OBJECT

  public:
    // The open window, or nullptr when none is open.
    static EditWindow* instance();
    // The open window; when none is open a new one is created, shown and opened (its list
    // loaded from the preferences file).
    static EditWindow* open();

    QLineEdit* Location;
    QPushButton* AddLocation;
    ui::ListBox* StoredLocations;

    void Event_Open();
    // Returns false: the click then selects its row as usual.
    bool StoredLocations_CellClick(int row, int column);
    void StoredLocations_LostFocus();
    void AddLocation_Action();
    void EditEntry_Action();
    void SaveEntry_Action();
    void DeleteEntry_Action();
    void SelectEntry_Action();
    void BevelButton1_Action();

  protected:
    void forgetInstance() override;

  private:
    EditWindow();
};
