// loxalon-cli dms LAT LON: a position in degrees, minutes and seconds, as the calculator
// shows it.
#include "cli/Commands.h"
#include "cli/Support.h"
#include "geo/Convertions.h"

namespace cli {

int runDms(const std::vector<std::string>& args, std::istream&, std::ostream& out,
           std::ostream& err) {
    double lat = 0, lon = 0;
    if (const int status = parseLatLon(args, "dms", err, lat, lon); status != kOk) return status;
    out << "LAT: " << Convertions::DDtoDMS(lat, "LAT")
        << "\nLON: " << Convertions::DDtoDMS(lon, "LON") << '\n';
    return kOk;
}

}  // namespace cli
