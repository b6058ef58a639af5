// The calculator window: my station on the left, the far station on the right, the distance
// below the far station and the UTC clock below my station. The window keeps no data of its
// own: the texts of its fields and the selected radio buttons are its whole state, and every
// handler reads and writes that state through the controls below. Other windows reach the
// calculator the same way, through Main::instance().
//
// Control names are the program's established names, letter for letter, as member names and
// as objectName. A control array is a std::array whose elements share one handler that gets
// the element's index. Positions are window coordinates in device-independent pixels of the
// 633 x 541 calculator area below the menu bar.
#pragma once

#include <QString>
#include <QWidget>

#include "ui/FieldEvents.h"

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

class Main : public QWidget {
    Q_OBJECT

  public:
    // The open calculator window, or nullptr when none is open (before start-up, or once it
    // has been closed).
    static Main* instance();
    // The open calculator window; when none is open it is created (menu bar, window
    // properties, controls), its open handler runs and it is shown. The result is nullptr
    // when the open handler closed the window again (no Preferences folder).
    static Main* open();

    ~Main() override;

    // Panels: bordered rectangles on which the controls stand.
    QFrame* ImageWell1;  // my station
    QFrame* ImageWell2;  // other station
    QFrame* ImageWell3;  // distance
    QFrame* ImageWell4;  // clock
    QFrame* ImageWell5;  // around the date
    QFrame* ImageWell6;  // around the time
    QFrame* ImageWell7;  // distance rows
    QFrame* ImageWell8;
    QFrame* ImageWell9;

    // My station.
    QLineEdit* MyLocation;
    QPushButton* SelectLocation;
    QPushButton* AddLocation;
    QLineEdit* MyLONdd;
    QLineEdit* MyLATdd;
    std::array<QLineEdit*, 4> MyLONdms;  // degrees, minutes, seconds, hemisphere letter
    std::array<QLineEdit*, 4> MyLATdms;
    std::array<QRadioButton*, 3> NearCalcFrom;  // "Grid", "Dec Deg", "DMS"
    QLineEdit* MyGRID;
    QLineEdit* MyBearing;  // read-only
    QPushButton* ClearMyData;
    QPushButton* ReCalcMyData;

    // Other (far) station.
    QLineEdit* StationCall;
    QPushButton* SelectStation;
    QPushButton* AddStation;
    QLineEdit* FarLONdd;
    QLineEdit* FarLATdd;
    std::array<QLineEdit*, 4> FarLONdms;
    std::array<QLineEdit*, 4> FarLATdms;
    std::array<QRadioButton*, 3> FarCalcFrom;
    QLineEdit* FarGRID;
    QLineEdit* FarBearing;  // read-only
    QPushButton* ClearFarData;
    QPushButton* CalcButton;

    // Results, read-only.
    QLineEdit* DistanceKM;
    QLineEdit* DistanceSM;
    QLineEdit* DistanceNM;

    // Clock.
    QLabel* Time_text;
    QLabel* Date_text;
    QTimer* Timer1;  // 500 ms, repeating; started by Event_Open

    // The value of one radio element. Setting true selects it and deselects the others of
    // its group; setting false only deselects it, so a group may end with none selected.
    static void setValue(const std::array<QRadioButton*, 3>& group, int index, bool value);

    // Calculations.
    void CalcButton_Action();
    void ReCalcMyData_Action();
    // Bearings both ways and the distance in three units, from the decimal degrees of both
    // stations as their fields read now (a text that is no number counts as 0).
    void showPath();
    // The path to the far station as its decimal fields read now. My station is completed
    // first, as "Recalculate Data" does, when its decimal fields are no position or no
    // longer lie where its selected notation says; when that notation is empty, or completing
    // asks for input, the results are emptied, the message shown and false returned.
    bool calculatePath();
    // Empties both bearings and the three distances.
    void emptyResults();
    // Whether the far station's decimal fields hold a position.
    bool farStationStands() const;
    // Focuses the far station's entry field of the selected far input mode (grid, decimal
    // longitude or DMS longitude degrees); nothing when no mode is selected.
    void focusFarEntry();

    // Entry fields.
    void MyLONdd_GotFocus();
    void MyLATdd_GotFocus();
    void MyGRID_GotFocus();
    void FarLONdd_GotFocus();
    void FarLATdd_GotFocus();
    void FarGRID_GotFocus();
    void MyLONdms_GotFocus(int index);
    void MyLATdms_GotFocus(int index);
    void FarLONdms_GotFocus(int index);
    void FarLATdms_GotFocus(int index);
    void MyLONdms_TextChange(int index);
    void MyLATdms_TextChange(int index);
    void FarLONdms_TextChange(int index);
    void FarLATdms_TextChange(int index);
    void MyGRID_TextChange();
    void FarGRID_TextChange();
    void NearCalcFrom_Action(int index);
    void FarCalcFrom_Action(int index);
    void ClearMyData_Action();
    void ClearFarData_Action();

    // Life of the window.
    void Event_Open();
    void Event_Close();
    void Timer1_Action();

    // Hand-off to the stored lists (MainHandoff.cpp). key is the text of the released key.
    void StationCall_TextChange();
    void StationCall_KeyUp(const QString& key);
    void SelectStation_Action();
    void AddStation_Action();
    void SelectLocation_Action();
    void AddLocation_Action();

    // Menu commands this window answers, registered by AddMenuHandlers.
    void _AboutAboutLoxalon_Action();
    void _AboutVisitTarvWebPage_Action();
    void _LocationItem_Action();        // MainHandoff.cpp
    void _WindowStationsList_Action();  // MainHandoff.cpp
    void AddMenuHandlers();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Main();
    void createControls();
    void connectHandlers();
    void chainTabOrder();
    // "Recalculate Data" without its focus move: empties the results and the location name,
    // then completes my station from its selected notation; false when it asked for input.
    bool completeMyStation();

    ui::KeyUpFilter keyUps_;
};
