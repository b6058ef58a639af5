#include "ui/spots/SpotsModel.h"

#include "exchange/Grid.h"
#include "geo/Convertions.h"
#include "ui/Text.h"
#include "ui/spots/SpotsWindow.h"

namespace ui {

namespace {

QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

QString timeText(int32_t minutes) {
    if (minutes < 0) return {};
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString khzText(uint64_t hz) {
    return QString::number(static_cast<double>(hz) / 1000.0, 'f', hz % 100 == 0 ? 1 : 3);
}

QString placeText(const spots::Placed& placed) {
    if (placed.from == spots::GridFrom::Country) {
        return QStringLiteral("centre of %1").arg(text(placed.country));
    }
    return text(placed.grid);
}

}  // namespace

int SpotsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SpotsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant SpotsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        return {};
    }
    const SpotRow& r = row(index.row());
    switch (index.column()) {
        case SpotsWindow::Time:
            return timeText(r.spot.minutes);
        case SpotsWindow::Frequency:
            return khzText(r.spot.hz);
        case SpotsWindow::Band:
            return text(r.spot.band);
        case SpotsWindow::Call:
            return text(r.spot.call);
        case SpotsWindow::Locator:
            return placeText(r.placed);
        case SpotsWindow::Bearing:
            return r.placed.measured ? QString::number(r.placed.bearing) : QString();
        case SpotsWindow::Km:
            return r.placed.measured ? toQt(Convertions::distanceTexts(r.placed.km).km) : QString();
        case SpotsWindow::Prop:
            return text(r.spot.prop);
        case SpotsWindow::Spotter:
            return text(r.spot.spotter);
        case SpotsWindow::Mode:
            return text(r.spot.mode);
        case SpotsWindow::New:
            return r.newSquare ? QStringLiteral("new square") : QString();
    }
    return {};
}

QVariant SpotsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const headings[kColumns] = {"Time",    "kHz",     "Band", "Call",
                                                   "Locator", "Bearing", "km",   "Prop",
                                                   "Spotter", "Mode",    "New"};
    return section >= 0 && section < kColumns ? QString::fromLatin1(headings[section]) : QVariant();
}

void SpotsModel::add(const std::vector<spots::Spot>& batch) {
    if (batch.empty()) return;
    const int count = static_cast<int>(std::min(batch.size(), kMaxRows));
    beginInsertRows({}, 0, count - 1);
    for (auto spot = batch.end() - count; spot != batch.end(); ++spot) {
        SpotRow row;
        row.spot = *spot;
        place(row);
        rows_.push_front(std::move(row));
    }
    endInsertRows();
    if (rows_.size() > kMaxRows) {
        beginRemoveRows({}, static_cast<int>(kMaxRows), static_cast<int>(rows_.size()) - 1);
        rows_.resize(kMaxRows);
        endRemoveRows();
    }
}

void SpotsModel::setMyPosition(double lat, double lon) {
    placer_.setMyPosition(lat, lon);
    placeEveryRow();
}

void SpotsModel::setKnownSquares(QSet<QString> squares) {
    known_ = std::move(squares);
    placeEveryRow();
}

void SpotsModel::setStored(std::unordered_map<std::string, std::string> callToGrid) {
    placer_.setStored(std::move(callToGrid));
    placeEveryRow();
}

void SpotsModel::place(SpotRow& row) const {
    row.placed = placer_.place(row.spot);
    row.newSquare =
        !row.placed.grid.empty() && !known_.contains(text(row.placed.grid).left(4).toUpper());
    row.spotterMeasured = placer_.hasMyPosition() && !row.spot.spotterGrid.empty();
    if (row.spotterMeasured) {
        // The spotter's own locator, placed as a spot: its distance from me.
        spots::Spot spotter;
        spotter.grid = row.spot.spotterGrid;
        row.spotterAwayKm = placer_.place(spotter).km;
    }
}

void SpotsModel::placeEveryRow() {
    if (rows_.empty()) return;
    for (SpotRow& row : rows_) place(row);
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

SpotsFilter::SpotsFilter(SpotsModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), spots(source) {
    setSourceModel(source);
}

void SpotsFilter::setBand(const QString& value) {
    band = value;
    changed();
}

void SpotsFilter::setMaxKm(int km) {
    maxKm = km;
    changed();
}

void SpotsFilter::setMaxSpotterKm(int km) {
    maxSpotterKm = km;
    changed();
}

void SpotsFilter::setMode(const QString& value) {
    mode = value;
    changed();
}

bool SpotsFilter::accepts(const SpotRow& row) const {
    if (!band.isEmpty() && text(row.spot.band) != band) return false;
    if (!mode.isEmpty() && text(row.spot.mode) != mode) return false;
    if (maxKm > 0 && (!row.placed.measured || row.placed.km > maxKm)) return false;
    if (maxSpotterKm > 0 && (!row.spotterMeasured || row.spotterAwayKm > maxSpotterKm)) {
        return false;
    }
    return true;
}

bool SpotsFilter::filterAcceptsRow(int sourceRow, const QModelIndex& /*sourceParent*/) const {
    return accepts(spots->row(sourceRow));
}

void SpotsFilter::changed() { invalidateRowsFilter(); }

}  // namespace ui
