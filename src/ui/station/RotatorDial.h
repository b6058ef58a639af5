// The rotator dial: a compass rose with the antenna's azimuth as a needle, the requested
// azimuth as a marker on the rim, the far station's short- and long-path bearings, the Moon's
// azimuth while it is tracked, stations as marks at their bearing (nearer ones nearer the
// centre, heard ones apart from stored ones) and, for a rotator with an elevation axis, the
// elevation on an arc. Painted with QPainter at any size and pixel ratio.
//
// A click on the dial, or Return after the arrow keys have moved the marker (5 degrees, 1
// with Shift), asks for a turn (turnRequested); the window decides whether to turn. For
// assistive technology the dial is a slider whose value is the antenna's azimuth and whose
// name says where it points and where it turns ("Antenna at 53°, turning to 233°").
// All bearings are degrees from north, any value (taken into 0..360).
#pragma once

#include <QAbstractSlider>
#include <QString>

#include <optional>
#include <vector>

class RotatorDial : public QAbstractSlider {
    Q_OBJECT

  public:
    struct Mark {
        QString call;
        double bearing = 0;     // degrees from north
        double distanceKm = 0;  // from my station
        bool heard = false;     // heard just now (WSJT-X) rather than stored
    };

    explicit RotatorDial(QWidget* parent = nullptr);

    // The antenna's azimuth as the rotator reports it; nothing while not connected.
    void setAzimuth(std::optional<double> azimuth);
    // Where the antenna is turning to; nothing when it is not turning.
    void setTurningTo(std::optional<double> azimuth);
    // The far station's short-path bearing (the long path is drawn opposite); nothing hides
    // both.
    void setFarBearing(std::optional<double> bearing);
    void setMoonAzimuth(std::optional<double> azimuth);
    // Stations to show, placed by their distance out of rangeKm (> 0); stored ones beyond it
    // are left out, heard ones beyond it sit at the outer edge of the marks.
    void setMarks(std::vector<Mark> marks, double rangeKm);
    const std::vector<Mark>& shownMarks() const { return marks; }
    std::optional<double> moonAzimuth() const { return moon; }
    // The elevation (0..90 degrees) for a rotator with an elevation axis; nothing hides it.
    void setElevation(std::optional<double> elevation);

    std::optional<double> azimuth() const { return antenna; }
    std::optional<double> elevationShown() const { return elevation; }
    // Where the keyboard marker points: the bearing Return turns to.
    double selected() const { return chosen; }
    // The call of the mark under the pointer; empty when there is none.
    QString hoveredCall() const { return hovered; }
    // "Antenna at 53°, turning to 233°", "Antenna at 53°", "Not connected".
    QString stateText() const;

    // Where a bearing and a distance (0..1 of the radius) fall in widget coordinates.
    QPointF pointAt(double bearing, double radiusFraction) const;

  Q_SIGNALS:
    void turnRequested(double azimuth);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    double radius() const;
    QPointF centre() const;
    double bearingAt(QPointF point) const;
    // Where mark sits, 0..1 of the radius; nothing when it is not shown.
    std::optional<double> markFraction(const Mark& mark) const;
    const Mark* markAt(QPointF point) const;
    void refreshDescription();

    std::optional<double> antenna;
    std::optional<double> turningTo;
    std::optional<double> far;
    std::optional<double> moon;
    std::optional<double> elevation;
    std::vector<Mark> marks;
    double rangeKm = 0;
    double chosen = 0;
    bool choosing = false;  // the arrow keys moved the marker since the last turn asked for
    QString hovered;
};
