#include "wsjtx/Heard.h"

#include <cmath>
#include <string>

#include "geo/Convertions.h"
#include "geo/NumberText.h"

namespace wsjtx {

namespace {

bool gridPosition(const QString& grid, double& lat, double& lon) {
    const std::string text = grid.toStdString();
    const std::string latText = Convertions::GRIDtoDD(text, "LAT");
    const std::string lonText = Convertions::GRIDtoDD(text, "LON");
    if (latText.empty() || lonText.empty()) return false;
    lat = number_text::Val(latText);
    lon = number_text::Val(lonText);
    return true;
}

}  // namespace

QString modeName(QStringView modeCharacter) {
    static const QHash<QString, QString> names{
        {"~", "FT8"},  {"+", "FT4"}, {"&", "MSK144"}, {":", "Q65"},
        {"#", "JT65"}, {"@", "JT9"}, {"$", "JT4"},    {"`", "FST4"},
    };
    const QString key = modeCharacter.toString();
    return names.value(key, key);
}

void HeardList::setMyPosition(double lat, double lon, double contestLat, double contestLon) {
    havePosition = true;
    myLat = lat;
    myLon = lon;
    myContestLat = contestLat;
    myContestLon = contestLon;
    for (HeardStation& row : heard) measure(row);
}

void HeardList::setStored(QHash<QString, QString> callToGrid) {
    stored = std::move(callToGrid);
    for (HeardStation& row : heard) row.stored = storedState(row);
}

qsizetype HeardList::merge(const DecodedStation& station, uint32_t msSinceMidnight, int32_t snr,
                           const QString& mode, const QString& band) {
    if (station.call.isEmpty()) return -1;
    auto found = index.find(station.call);
    if (found == index.end()) {
        found = index.insert(station.call, static_cast<qsizetype>(heard.size()));
        heard.push_back({});
        heard.back().call = station.call;
    }
    HeardStation& row = heard[static_cast<std::size_t>(*found)];
    const bool newGrid = !station.grid.isEmpty() && station.grid != row.grid &&
                         gridPosition(station.grid, row.lat, row.lon);
    if (newGrid) row.grid = station.grid;
    row.msSinceMidnight = msSinceMidnight;
    row.snr = snr;
    row.mode = mode;
    row.band = band;
    row.cq = station.cq;
    row.sequence = ++sequence;
    if (newGrid) measure(row);
    row.stored = storedState(row);
    return *found;
}

void HeardList::clear() {
    heard.clear();
    index.clear();
}

void HeardList::measure(HeardStation& row) const {
    if (!havePosition || !row.hasGrid()) return;
    row.bearing = Convertions::Heading(myLat, myLon, row.lat, row.lon);
    row.km = Convertions::Distance(myLat, myLon, row.lat, row.lon);
    double lat = 0, lon = 0;
    Convertions::contestPoint(row.grid.toStdString(), lat, lon);
    row.contestKm =
        Convertions::commencedKm(Convertions::contestKm(myContestLat, myContestLon, lat, lon));
}

Stored HeardList::storedState(const HeardStation& row) const {
    const auto found = stored.constFind(row.call);
    if (found == stored.constEnd()) return Stored::New;
    return !row.hasGrid() || found->compare(row.grid, Qt::CaseInsensitive) == 0 ? Stored::SameGrid
                                                                                : Stored::OtherGrid;
}

}  // namespace wsjtx
