#include "wsjtx/Heard.h"

#include <cmath>
#include <string>

#include "geo/Convertions.h"
#include "geo/NumberText.h"

namespace wsjtx {

namespace {

struct Band {
    uint64_t lowHz;
    uint64_t highHz;
    const char* name;
};

// The IARU allocations of all three regions taken together, so a dial in any region names
// its band.
constexpr Band kBands[] = {
    {1'800'000, 2'000'000, "160m"},
    {3'500'000, 4'000'000, "80m"},
    {5'060'000, 5'450'000, "60m"},
    {7'000'000, 7'300'000, "40m"},
    {10'100'000, 10'150'000, "30m"},
    {14'000'000, 14'350'000, "20m"},
    {18'068'000, 18'168'000, "17m"},
    {21'000'000, 21'450'000, "15m"},
    {24'890'000, 24'990'000, "12m"},
    {28'000'000, 29'700'000, "10m"},
    {40'660'000, 40'700'000, "8m"},
    {50'000'000, 54'000'000, "6m"},
    {70'000'000, 71'000'000, "4m"},
    {144'000'000, 148'000'000, "2m"},
    {222'000'000, 225'000'000, "1.25m"},
    {420'000'000, 450'000'000, "70cm"},
    {902'000'000, 928'000'000, "33cm"},
    {1'240'000'000, 1'300'000'000, "23cm"},
    {2'300'000'000, 2'450'000'000, "13cm"},
    {3'300'000'000, 3'500'000'000, "9cm"},
    {5'650'000'000, 5'925'000'000, "6cm"},
    {10'000'000'000, 10'500'000'000, "3cm"},
    {24'000'000'000, 24'250'000'000, "1.25cm"},
};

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

QString bandName(uint64_t dialHz) {
    for (const Band& band : kBands) {
        if (dialHz >= band.lowHz && dialHz <= band.highHz) return QString::fromLatin1(band.name);
    }
    return {};
}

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
