// loxalon-cli position GRID: the centre of a grid in decimal degrees and in DMS, as the
// calculator shows them.
#include "cli/Commands.h"
#include "cli/Support.h"
#include "exchange/Grid.h"
#include "geo/Convertions.h"
#include "geo/NumberText.h"

namespace cli {

int runPosition(const std::vector<std::string>& args, std::istream&, std::ostream& out,
                std::ostream& err) {
    if (args.size() != 1) return usage(err, "position needs one GRID");
    if (!exchange::isGrid(args[0])) {
        err << "loxalon-cli: position: not a grid of 4, 6, 8 or 10 characters: " << args[0] << '\n';
        return kBadInput;
    }
    std::string lon, lat;
    exchange::gridCentreTexts(args[0], lon, lat);
    out << "LAT: " << lat << "\nLON: " << lon
        << "\nLAT DMS: " << Convertions::DDtoDMS(number_text::Val(lat), "LAT")
        << "\nLON DMS: " << Convertions::DDtoDMS(number_text::Val(lon), "LON") << '\n';
    return kOk;
}

}  // namespace cli
