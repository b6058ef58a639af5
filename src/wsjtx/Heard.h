// The stations heard in WSJT-X's decodes, one row per call, with the bearing and distances
// from my station; WSJT-X's mode characters. The band of a dial frequency is
// bands::bandName (geo/Bands.h).
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

#include "wsjtx/DecodeText.h"

namespace wsjtx {

// The mode of a Decode's mode character ("~" FT8, "+" FT4, "&" MSK144, ":" Q65, ...); an
// unknown character gives itself.
QString modeName(QStringView modeCharacter);

enum class Stored { New, SameGrid, OtherGrid };

struct HeardStation {
    QString call;
    QString grid;    // the last grid the station sent; kept when later decodes carry none
    double lat = 0;  // the grid's centre, degrees; meaningful only with a grid
    double lon = 0;
    uint32_t msSinceMidnight = 0;  // UTC of the last decode
    int32_t snr = 0;
    QString mode;
    QString band;
    bool cq = false;  // the last decode was a CQ
    // From my station to the grid's centre; meaningful only with a grid and my position.
    int32_t bearing = 0;
    double km = 0;
    int32_t contestKm = 0;
    Stored stored = Stored::New;
    uint64_t sequence = 0;  // grows with every decode merged; the newest is the largest

    bool hasGrid() const { return !grid.isEmpty(); }
};

class HeardList {
  public:
    // Bearings and distances are measured from here (degrees, north and east positive), the
    // contest distance from contestLat, contestLon (Convertions::contestPoint of my grid, or
    // my position itself); every row is measured again.
    void setMyPosition(double lat, double lon, double contestLat, double contestLon);
    bool hasMyPosition() const { return havePosition; }
    // The stored stations as upper-case call -> grid; every row's Stored is set again.
    void setStored(QHash<QString, QString> callToGrid);

    // The decoded station merged into its row (made when the call is new). Answers the row's
    // index, or -1 when the text named no call.
    qsizetype merge(const DecodedStation& station, uint32_t msSinceMidnight, int32_t snr,
                    const QString& mode, const QString& band);

    const std::vector<HeardStation>& rows() const { return heard; }
    qsizetype indexOf(const QString& call) const { return index.value(call, -1); }
    void clear();

  private:
    void measure(HeardStation& row) const;
    Stored storedState(const HeardStation& row) const;

    std::vector<HeardStation> heard;
    QHash<QString, qsizetype> index;
    QHash<QString, QString> stored;
    bool havePosition = false;
    double myLat = 0;
    double myLon = 0;
    double myContestLat = 0;
    double myContestLon = 0;
    uint64_t sequence = 0;
};

}  // namespace wsjtx
