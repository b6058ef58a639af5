// The GPS sky view: a polar plot of the satellites gpsd reports (the zenith in the centre,
// the horizon on the rim, north up; those used in the fix filled, each with its number),
// signal-strength bars under it, and the kind of fix over the last minutes as a strip of
// colours (no fix, 2D, 3D). Painted with QPainter at any size and pixel ratio. The numbers
// themselves (used, dilutions) are in the GPS window's fields, where a screen reader reads
// them; the view's description sums up the sky in words.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <deque>

#include "station/GpsFix.h"

class SkyView : public QWidget {
    Q_OBJECT

  public:
    // How much of the past the fix strip shows.
    static constexpr qint64 kHistoryMs = 5 * 60 * 1000;

    explicit SkyView(QWidget* parent = nullptr);

    // A report from gpsd, received at nowMs (any steady clock, milliseconds).
    void show(const station::GpsFix& fix, qint64 nowMs);

    // Where a satellite at azimuth and elevation (degrees) is drawn, in widget coordinates.
    QPointF pointAt(double azimuth, double elevation) const;
    // The plot's and the bars' areas.
    QRectF plotArea() const;
    QRectF barsArea() const;
    QRectF stripArea() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    struct Moment {
        qint64 atMs;
        station::GpsMode mode;
    };
    station::GpsFix latest;
    std::deque<Moment> history;
    qint64 lastMs = 0;
};
