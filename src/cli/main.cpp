// loxalon-cli: the calculator and the stored lists from a shell or a script. The first word
// names the command; each command is one function of Commands.h.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Support.h"

namespace {

constexpr const char* kHelp =
    R"(Usage: loxalon-cli COMMAND ARGUMENTS...

  path FROM TO [--json]   bearings, distances (km, mi, nmi), long path and contest distance
  path - [--json]         one "FROM TO" pair per line of standard input; one line each:
                          bearing, return bearing, km, mi, nmi, long-path bearing,
                          long-path km, contest km, separated by tabs (JSON lines with --json)
  grid LAT LON            the grid of a position in decimal degrees
  position GRID           the centre of a grid in decimal degrees and DMS
  dms LAT LON             a position in degrees, minutes and seconds
  stations import FILE... [--existing update|keep|add] [--dry-run]
                          ADIF, ADX, Cabrillo, call-history or CSV files into the stored
                          stations (a call already stored: update, default; keep; add a row)
  stations list [--format csv|adif]
  stations export FILE    ADIF for .adi/.adif, CSV otherwise
  locations import|list|export ...   the same for the stored locations, always as CSV
                          (Name,Grid,Lon,Lat)
  gps [--host H] [--port P] [--wait S] [--json]
                          the first fix from gpsd: position, grid and mode; --json adds
                          the dilutions of precision and the satellites in view
  rotate TO [--from MY] [--model N] [--port P] [--wait S]
                          turns the rotator toward TO from my stored station (or MY) and
                          waits S seconds at most for it to arrive (0: does not wait)
  map --center GRID|LAT,LON [--to GRID|LAT,LON] [--radius KM] [--size PX]
      [--data DIR] --out FILE.png
                          the azimuthal map centred on a station, as a PNG picture

FROM and TO are grids of 4 to 10 characters or LAT,LON in decimal degrees.
The lists are those of the preferences file ($XDG_CONFIG_HOME or ~/.config,
"Tarv Loxalon.plist"); while the program runs it owns the file and imports are refused.

Exit status: 0 done; 1 bad input (each refused record is named by file and line);
2 wrong usage.
)";

struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&);
};

constexpr Command kCommands[] = {
    {"path", cli::runPath}, {"grid", cli::runGrid},         {"position", cli::runPosition},
    {"dms", cli::runDms},   {"stations", cli::runStations}, {"locations", cli::runLocations},
    {"gps", cli::runGps},   {"rotate", cli::runRotate},     {"map", cli::runMap},
};

}  // namespace

int main(int argc, char* argv[]) {
    // Reading a line of input would flush the output first; a million pairs want one write
    // per buffer, not per line.
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return cli::usage(std::cerr, "no command given");
    if (args[0] == "--help" || args[0] == "-h") {
        std::cout << kHelp;
        return cli::kOk;
    }
    if (args[0] == "--version") {
        std::cout << "loxalon-cli " << LOXALON_VERSION << '\n';
        return cli::kOk;
    }
    for (const Command& command : kCommands) {
        if (args[0] == command.name) {
            const int status =
                command.run({args.begin() + 1, args.end()}, std::cin, std::cout, std::cerr);
            std::cout.flush();
            return std::cout ? status : cli::kBadInput;
        }
    }
    return cli::usage(std::cerr, "unknown command " + args[0]);
}
