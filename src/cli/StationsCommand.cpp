// loxalon-cli stations ...: the stored stations.
#include "cli/Commands.h"
#include "cli/ListCommand.h"

namespace cli {

int runStations(const std::vector<std::string>& args, std::istream&, std::ostream& out,
                std::ostream& err) {
    return runList(exchange::ListKind::Stations, args, out, err);
}

}  // namespace cli
