// The side view of a scatter path: distance along the path from my station (left) to the far
// station (right), height up (to half again the lowest need, or above the highest aircraft);
// the curve of the altitude aircraft need, and each aircraft as a
// mark at the point and altitude where it will cross (or is nearest), coloured by its rating.
// It takes the keyboard focus so a screen reader reaches it, which hears it as a chart whose
// accessible description says in words what it draws.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "planes/Scatter.h"

namespace ui {

class PathSideView : public QWidget {
    Q_OBJECT

  public:
    struct Mark {
        QString call;
        double alongKm = 0;
        double altitudeM = 0;
        planes::Rating rating = planes::Rating::NoUse;
    };

    explicit PathSideView(QWidget* parent = nullptr);

    // The path's needed altitudes (km along, m) and the aircraft; an empty profile clears it.
    void setPath(const std::vector<planes::ProfilePoint>& profile, const std::vector<Mark>& marks);
    // The mark's centre in widget pixels, for tests; what paintEvent draws.
    QPointF pointAt(double alongKm, double altitudeM) const;
    double topM() const { return top; }

    QSize sizeHint() const override { return {480, 160}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<planes::ProfilePoint> needed;
    std::vector<Mark> aircraft;
    double lengthKm = 0;
    double top = 15000;  // the height at the top edge, m
};

}  // namespace ui
