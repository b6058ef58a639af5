// loxalon-cli grid LAT LON: the grid of a position, as the calculator shows it.
#include "cli/Commands.h"
#include "cli/Support.h"
#include "geo/Convertions.h"

namespace cli {

int runGrid(const std::vector<std::string>& args, std::istream&, std::ostream& out,
            std::ostream& err) {
    double lat = 0, lon = 0;
    if (const int status = parseLatLon(args, "grid", err, lat, lon); status != kOk) return status;
    out << Convertions::DDtoGRID(lat, lon) << '\n';
    return kOk;
}

}  // namespace cli
