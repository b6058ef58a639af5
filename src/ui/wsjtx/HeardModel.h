// The heard stations as a table for the WSJT-X window: the model over wsjtx::HeardList, and
// the filter in front of it that also sorts. Qt::DisplayRole gives the texts shown,
// Qt::UserRole the values to sort by (numbers as numbers); a row without my station shows no
// bearing or distances, one without a grid the bearing and km to its country's centre by the
// country file (ui/CallFiles.h), marked "(country)" and sorted as no figure.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <optional>

#include "ui/CallFiles.h"
#include "wsjtx/Heard.h"

namespace ui {

class HeardModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    static constexpr int kColumns = 11;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const wsjtx::HeardList& list() const { return heard; }
    // As HeardList::merge, telling the views about the row made or changed; answers its row.
    qsizetype merge(const wsjtx::DecodedStation& station, uint32_t msSinceMidnight, int32_t snr,
                    const QString& mode, const QString& band);
    // As HeardList::setMyPosition.
    void setMyPosition(double lat, double lon, double contestLat, double contestLon);
    void setStored(QHash<QString, QString> callToGrid);

  private:
    void everyRowChanged();

    wsjtx::HeardList heard;
    std::optional<Position> my;  // as given to setMyPosition
};

class HeardFilter : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit HeardFilter(HeardModel* source, QObject* parent = nullptr);

    void setOnlyWithGrid(bool on);
    void setOnlyCq(bool on);
    void setNotStored(bool on);
    void setMaxKm(int km);  // 0: no limit

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    void changed();

    const HeardModel* heard;
    bool onlyWithGrid = false;
    bool onlyCq = false;
    bool notStored = false;
    int maxKm = 0;
};

}  // namespace ui
