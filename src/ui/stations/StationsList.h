// The stored-stations window: known stations (call, grid square, longitude and latitude in
// decimal degrees, notes), edited row by row, found by typing the first characters of a call
// (the calls that match are listed in CallMatch), and handed to the calculator as the far
// station with bearings and distance. The list lives in the preferences file; the window loads
// it when it opens, stores it when it closes and writes it at once when a station is added.
// Below them CallInfo tells who the typed call is by the country file and the check-partial
// list (ui/CallFiles.h), and which releases of the files are read.
// There is at most one such window; instance() and open() reach it.
#pragma once

#include "ui/FieldEvents.h"
#include "ui/ListWindow.h"

#include <QString>

namespace ui {
class MatchText;
}

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QLineEdit;
class QPushButton;
class Main;

class StationsList : public ui::ListWindow {
    Q_OBJECT

  public:
    // The open window, or nullptr when none is open.
    static StationsList* instance();
    // The open window; when none is open a new one is created, shown and opened (its list
    // loaded from the preferences file).
    static StationsList* open();

    QGroupBox* GroupBox1;
    QLineEdit* Station;  // at most 16 characters typed, always upper case
    QLabel* StaticText5;
    QLineEdit* NotesText;
    QPushButton* AddStation;
    ui::MatchText* CallMatch;  // the matching calls, each followed by one blank
    ui::ListBox* StoredStations;
    // Read only: the typed call's country and zones; the bearing and distance to the country's
    // centre when no stored station of that call has a grid; the check-partial and N+1 calls
    // ("unique" when the list knows none); the files' releases or why one is not used.
    QPlainTextEdit* CallInfo;

    void Event_Open();
    // Returns false: the click then selects its row as usual.
    bool StoredStations_CellClick(int row, int column);
    void StoredStations_LostFocus();
    void AddStation_Action();
    void EditEntry_Action();
    void SaveEntry_Action();
    void DeleteEntry_Action();
    void BevelButton1_Action();

    void Station_TextChange();
    // key: the released key's text; it is not examined.
    void Station_KeyUp(const QString& key);
    void Station_SelChange();
    void CallMatch_GotFocus();
    void CallMatch_SelChange();
    void SelectEntry_Action();
    // Writes a stored station's cells into the calculator's far-station fields and computes
    // the bearings and distance at once, as "Select Entry" does (Main::calculatePath: my
    // station completed first when it must be). lon and lat must be a position (rowPosition).
    static void handToCalculator(Main& main, const QString& call, const QString& grid,
                                 const QString& lon, const QString& lat);

    // Lists in CallMatch the calls that match the text of Station as a pattern. A pattern the
    // regular-expression engine rejects shows the engine's message in a plain message box and
    // leaves CallMatch as it was; a search past the engine's match limit stops there, shows
    // its message and leaves the calls found before it.
    void matchCalls();
    // Fills CallInfo for the text of Station (only the files' releases when it is empty).
    void showCallInfo();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void forgetInstance() override;

  private:
    StationsList();

    ui::KeyUpFilter keyUps_;
};
