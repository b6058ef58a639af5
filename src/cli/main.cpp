// loxalon-cli: the calculator and the stored lists from a shell or a script. The first word
// names the command; each command is one function of Commands.h.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/DeviceModule.h"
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
  stations import FILE... [--existing update|keep|add] [--dry-run] [--strict]
                          ADIF, ADX, Cabrillo, call-history or CSV files into the stored
                          stations (a call already stored: update, default; keep; add a row);
                          --dry-run counts what the import would do and writes nothing;
                          --strict writes nothing when any record is refused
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
  map --center GRID|LAT,LON [--to GRID|LAT,LON] [--radius KM] [--size PX|WxH]
      [--paper A4..A0] [--title TEXT] [--call CALL] [--data DIR] --out FILE.png|.svg|.pdf
                          the azimuthal map centred on a station, as a PNG picture or
                          an SVG or PDF page with a title block and a legend
  wsjtx [--port P | --multicast GROUP [--interface IF]] [--from MY] [--json]
        [--count N] [--seconds S]
                          WSJT-X's decodes (UDP, port 2237): one line per decode with a
                          call: time, call, grid, bearing, km, contest km from MY (or my
                          stored station), tab-separated; JSON lines with --json
  planes [--from MY] --to DX [--host H] [--port P] [--json-dir DIR] [--band MHZ]
         [--k K] [--seconds S] [--json]
                          aircraft from dump1090 (BaseStation lines, port 30003, and/or
                          the aircraft.json in DIR) heard for S seconds (default 10) that
                          are at, near or heading to the path: ICAO, call, minutes to the
                          path, altitude, altitude needed, margin (m), rating, km from the
                          path, azimuth and elevation from MY and DX; JSON lines with --json
  planes path [--from MY] --to DX [--band MHZ] [--k K] [--json]
                          the altitude an aircraft needs every 10 km along the path
                          (band MHZ, default 1296, sets k and the Fresnel clearance)
  spots --host H [--port P] --call MYCALL [--from MY] [--band B] [--max-km KM]
        [--seconds S] [--count N] [--json] [--cty FILE]
                          a DX cluster node's spots (telnet, port 7300), logged in as
                          MYCALL: one line per spot on band B (6m, 2m, 70cm, ...) within
                          KM of MY (or my stored station): time, kHz, band, call, locator
                          (the spot's, else the stored station's, else its country's
                          centre, the country named in brackets), bearing, km, spotter,
                          spotter's locator, km from the spotter, mode, propagation,
                          comment; JSON lines with --json
  sky MY [DX] [--at TIME] [--freq MHZ] [--json]
                          Sun and Moon at both stations: azimuth, elevation, next rise and
                          set, the Moon's distance; EME Doppler, echo delay and path loss
                          at MHZ (default 1296)
  moon-windows MY DX [--hours H] [--min-el DEG] [--at TIME] [--json]
                          the periods in the next H hours (24 to 72, default 48) when the
                          Moon stands DEG (default 0) or higher at both stations
  score LOG... [--rule iaru-km|arrl-vhf-jun|arrl-vhf-sep|arrl-vhf-jan] [--my GRID]
      [--band-factor BAND=N]... [--json] [--edi OUT --band BAND] [--scp FILE]
                          scores EDI, Cabrillo or ADIF contest logs by the rule (iaru-km
                          by default), lists where their claims differ and why, and writes
                          the EDI file of one band; --my is the own grid where a log has none;
                          a log may have up to 64 MB and 200000 records and faults
                          and names calls that MASTER.SCP (or --scp FILE) does not know:
                          not in check partial, a possible busted call; the score is the same
  call CALL... [--from MY] [--wae] [--json] [--cty FILE] [--scp FILE]
  call - ...              each call's country by the country file (cty.csv): entity,
                          prefix, DXCC number, continent, CQ and ITU zones, the country's
                          centre and the bearing and km to it from MY (or my stored
                          station); whether MASTER.SCP lists the call, and its N+1 calls
                          (one character changed, added or dropped); --wae answers WAE
                          entities (Sicily, Shetland, ...) instead of their DXCC country;
                          the files default to the preferences' or Debian's hamradio-files

FROM and TO are grids of 4 to 10 characters or LAT,LON in decimal degrees.
TIME is ISO 8601 UTC (2024-03-05T06:07:08Z); the default is now.
The lists are those of the preferences file ($XDG_CONFIG_HOME or ~/.config,
"Tarv Loxalon.plist"); while the program runs it owns the file and imports are refused.

Exit status: 0 done (an import was written; refused records are named by file and
line on standard error, with their count); 1 nothing written because of bad input or a
failed save (the message names the file and the reason); 2 wrong usage.
)";

struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&);
};

constexpr Command kCommands[] = {
    {"path", cli::runPath},         {"grid", cli::runGrid},
    {"position", cli::runPosition}, {"dms", cli::runDms},
    {"stations", cli::runStations}, {"locations", cli::runLocations},
    {"sky", cli::runSky},           {"moon-windows", cli::runMoonWindows},
    {"score", cli::runScore},       {"call", cli::runCall},
};

// A command's status, unless its output could not be written.
int finish(int status) {
    std::cout.flush();
    return std::cout ? status : cli::kBadInput;
}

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
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const Command& command : kCommands) {
        if (args[0] == command.name) {
            return finish(command.run(rest, std::cin, std::cout, std::cerr));
        }
    }
    for (std::string_view name : cli::kDeviceCommands) {
        if (args[0] == name)
            return finish(cli::runDeviceCommand(name, rest, std::cin, std::cout, std::cerr));
    }
    return cli::usage(std::cerr, "unknown command " + args[0]);
}
