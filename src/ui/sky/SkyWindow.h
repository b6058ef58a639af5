// The "Sun & Moon" window: my station and the far station of the calculator side by side,
// refreshed every second with the UTC clock: the Sun's and the Moon's azimuth and elevation,
// their next rise and set, the EME figures for a chosen band and the periods in which both
// stations see the Moon. "Point at the Moon" turns the rotator of the Rotator window to the
// Moon and follows it until stopped, at most one command every few seconds and only when the
// Moon has moved more than the set step. At most one exists; instance() and open() reach it.
// Its place, size, band, minimum elevation and step are kept in the preferences file.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "sky/Sky.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

class SkyWindow : public QWidget {
    Q_OBJECT

  public:
    static SkyWindow* instance();
    static SkyWindow* open();
    ~SkyWindow() override;

    // The time the window shows, and the map's Sun and Moon with it; the system's clock
    // unless a test sets another (an empty function gives the system's clock back).
    using Clock = std::function<sky::Instant()>;
    static void setClock(Clock clock);
    static sky::Instant now();

    // The rows of Figures, in order; its columns are my station and the far station.
    enum Row {
        SunAzimuth,
        SunElevation,
        SunRise,
        SunSet,
        CivilDawn,
        CivilDusk,
        MoonAzimuth,
        MoonElevation,
        MoonRise,
        MoonSet,
        MoonDistance,
        MoonDeclination,
        MoonHourAngle,
        RowCount
    };

    QLabel* UtcClock;
    QTableWidget* Figures;
    QComboBox* Band;  // item data: the frequency in MHz
    QLineEdit* SelfDoppler;
    QLineEdit* DxDoppler;
    QLineEdit* EchoDelay;
    QLineEdit* PathLoss;
    QDoubleSpinBox* MinElevation;
    QTableWidget* MoonWindows;  // start, end, my and the far station's azimuth/elevation
    QDoubleSpinBox* TrackStep;  // degrees the Moon moves before the rotator follows
    QPushButton* PointAtMoon;
    QPushButton* StopTracking;
    QLabel* Status;

    // Reads both stations from the calculator and shows the figures for the clock's time.
    void refresh();
    void PointAtMoon_Action();
    void StopTracking_Action();
    bool tracking() const { return following; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    SkyWindow();
    void Event_Open();
    void Event_Close();
    void showEvents(int column, const sky::Station& station);
    void showWindows(const sky::Station& my, const sky::Station& far);
    void follow(const sky::Position& moon);
    void setStatus(const QString& text);

    QTimer* tick;
    // The stations the events and windows were found for, and until when they hold.
    std::optional<sky::Station> eventsMy, eventsFar;
    sky::Instant eventsValidUntil{};
    double windowsMinElevation = 0;
    sky::Instant windowsValidUntil{};
    bool following = false;
    std::optional<sky::Instant> lastTurn;
    double lastAzimuth = 0, lastElevation = 0;
};
