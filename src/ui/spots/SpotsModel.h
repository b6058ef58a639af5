// The spots of the Spots window as a table, newest first: the model holds each spot with
// where its station is placed (spots::Placer) and whether its square is new to the stored
// stations and the scored log; the filter in front of it keeps the spots of a band, within a
// distance of my station, from spotters within a distance of my station, or of a mode.
// Qt::DisplayRole gives the texts shown; a spot that nothing places shows no bearing or
// distance.
#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <QSortFilterProxyModel>
#include <deque>
#include <vector>

#include "spots/Place.h"
#include "spots/SpotLine.h"

namespace ui {

struct SpotRow {
    spots::Spot spot;
    spots::Placed placed;
    bool newSquare = false;  // placed by a locator whose square no stored station or log holds
    // The spotter's distance from my station; meaningful with spotterMeasured (the spot gave
    // the spotter's locator and my position is known).
    bool spotterMeasured = false;
    double spotterAwayKm = 0;
};

class SpotsModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    static constexpr int kColumns = 11;
    // The oldest spots go beyond this many: an RBN feed would otherwise fill the memory.
    static constexpr std::size_t kMaxRows = 5000;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const SpotRow& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
    // The spots of one read, oldest first, put at the top newest first.
    void add(const std::vector<spots::Spot>& batch);
    spots::Placer& placer() { return placer_; }
    // Degrees, north and east positive; every row is placed again.
    void setMyPosition(double lat, double lon);
    // The squares (4 characters, upper case) already worked or stored; every row is marked again.
    void setKnownSquares(QSet<QString> squares);
    // The stored stations (upper-case call -> grid); every row is placed again.
    void setStored(std::unordered_map<std::string, std::string> callToGrid);

  private:
    void place(SpotRow& row) const;
    void placeEveryRow();

    std::deque<SpotRow> rows_;
    spots::Placer placer_;
    QSet<QString> known_;
};

class SpotsFilter : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit SpotsFilter(SpotsModel* source, QObject* parent = nullptr);

    void setBand(const QString& band);  // "" for any
    void setMaxKm(int km);              // 0 for any
    void setMaxSpotterKm(int km);       // 0 for any
    void setMode(const QString& mode);  // "" for any
    bool accepts(const SpotRow& row) const;

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    void changed();

    const SpotsModel* spots;
    QString band;
    int maxKm = 0;
    int maxSpotterKm = 0;
    QString mode;
};

}  // namespace ui
