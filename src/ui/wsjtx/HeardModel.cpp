#include "ui/wsjtx/HeardModel.h"

#include "geo/Convertions.h"
#include "ui/Text.h"
#include "ui/wsjtx/WsjtxWindow.h"

namespace ui {

namespace {

QString timeText(uint32_t msSinceMidnight) {
    const uint32_t seconds = msSinceMidnight / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString storedText(wsjtx::Stored stored) {
    switch (stored) {
        case wsjtx::Stored::New:
            return QStringLiteral("new");
        case wsjtx::Stored::SameGrid:
            return QStringLiteral("stored");
        case wsjtx::Stored::OtherGrid:
            return QStringLiteral("other grid");
    }
    return {};
}

}  // namespace

int HeardModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(heard.rows().size());
}

int HeardModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant HeardModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::UserRole && role != Qt::AccessibleTextRole)) {
        return {};
    }
    const wsjtx::HeardStation& row = heard.rows()[static_cast<std::size_t>(index.row())];
    const bool display = role != Qt::UserRole;
    const bool measured = row.hasGrid() && heard.hasMyPosition();
    const int column = index.column();
    const bool toCountry =
        !row.hasGrid() && (column == WsjtxWindow::Bearing || column == WsjtxWindow::Km ||
                           column == WsjtxWindow::Country);
    const calls::Country country =
        toCountry ? callFiles().countries.lookup(toStd(row.call)) : calls::Country{};
    if (toCountry && column != WsjtxWindow::Country) {
        const auto path = centrePath(country, my);
        if (!display || !path) {
            if (display) return QString();
            return column == WsjtxWindow::Km ? QVariant(-1.0) : QVariant(-1);
        }
        if (role == Qt::AccessibleTextRole) return centreText(*path);
        return column == WsjtxWindow::Bearing
                   ? QStringLiteral("%1 (country)").arg(path->bearing)
                   : toQt(Convertions::distanceTexts(path->km).km) + QStringLiteral(" (country)");
    }
    switch (column) {
        case WsjtxWindow::Call:
            return row.call;
        case WsjtxWindow::Grid:
            return row.grid;
        case WsjtxWindow::LastHeard:
            return display ? QVariant(timeText(row.msSinceMidnight))
                           : QVariant(static_cast<qulonglong>(row.sequence));
        case WsjtxWindow::Snr:
            return row.snr;
        case WsjtxWindow::Mode:
            return row.mode;
        case WsjtxWindow::Band:
            return row.band;
        case WsjtxWindow::Bearing:
            if (!measured) return display ? QVariant(QString()) : QVariant(-1);
            return row.bearing;
        case WsjtxWindow::Km:
            if (!measured) return display ? QVariant(QString()) : QVariant(-1.0);
            return display ? QVariant(ui::toQt(Convertions::distanceTexts(row.km).km))
                           : QVariant(row.km);
        case WsjtxWindow::ContestKm:
            if (!measured) return display ? QVariant(QString()) : QVariant(-1);
            return row.contestKm;
        case WsjtxWindow::Stored:
            return display ? QVariant(storedText(row.stored))
                           : QVariant(static_cast<int>(row.stored));
        case WsjtxWindow::Country: {
            const calls::Country of =
                toCountry ? country : callFiles().countries.lookup(toStd(row.call));
            return of.entity ? toQt(of.entity->name) : QString();
        }
    }
    return {};
}

QVariant HeardModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kTitles[kColumns] = {"Call",       "Grid",   "Last heard (UTC)", "SNR",
                                                  "Mode",       "Band",   "Bearing",          "km",
                                                  "Contest km", "Stored", "Country"};
    return section >= 0 && section < kColumns ? QString::fromLatin1(kTitles[section]) : QVariant();
}

qsizetype HeardModel::merge(const wsjtx::DecodedStation& station, uint32_t msSinceMidnight,
                            int32_t snr, const QString& mode, const QString& band) {
    const bool known = heard.indexOf(station.call) >= 0;
    const int rows = rowCount();
    if (!known && !station.call.isEmpty()) beginInsertRows({}, rows, rows);
    const qsizetype row = heard.merge(station, msSinceMidnight, snr, mode, band);
    if (row < 0) return row;
    if (!known) {
        endInsertRows();
    } else {
        Q_EMIT dataChanged(index(static_cast<int>(row), 0),
                           index(static_cast<int>(row), kColumns - 1));
    }
    return row;
}

void HeardModel::setMyPosition(double lat, double lon, double contestLat, double contestLon) {
    heard.setMyPosition(lat, lon, contestLat, contestLon);
    my = Position{lat, lon};
    everyRowChanged();
}

void HeardModel::setStored(QHash<QString, QString> callToGrid) {
    heard.setStored(std::move(callToGrid));
    everyRowChanged();
}

void HeardModel::everyRowChanged() {
    if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

HeardFilter::HeardFilter(HeardModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), heard(source) {
    setSourceModel(source);
    setSortRole(Qt::UserRole);
    setDynamicSortFilter(true);
}

void HeardFilter::setOnlyWithGrid(bool on) {
    onlyWithGrid = on;
    changed();
}
void HeardFilter::setOnlyCq(bool on) {
    onlyCq = on;
    changed();
}
void HeardFilter::setNotStored(bool on) {
    notStored = on;
    changed();
}
void HeardFilter::setMaxKm(int km) {
    maxKm = km;
    changed();
}

void HeardFilter::changed() { invalidateRowsFilter(); }

bool HeardFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const wsjtx::HeardStation& row = heard->list().rows()[static_cast<std::size_t>(sourceRow)];
    if (onlyWithGrid && !row.hasGrid()) return false;
    if (onlyCq && !row.cq) return false;
    if (notStored && row.stored != wsjtx::Stored::New) return false;
    if (maxKm > 0 && (!row.hasGrid() || !heard->list().hasMyPosition() || row.km > maxKm)) {
        return false;
    }
    return true;
}

}  // namespace ui
