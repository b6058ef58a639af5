// loxalon-cli locations ...: the stored locations (my station's places).
#include "cli/Commands.h"
#include "cli/ListCommand.h"

namespace cli {

int runLocations(const std::vector<std::string>& args, std::istream&, std::ostream& out,
                 std::ostream& err) {
    return runList(exchange::ListKind::Locations, args, out, err);
}

}  // namespace cli
