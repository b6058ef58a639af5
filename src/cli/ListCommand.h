// The list commands: "stations" and "locations" share one engine over the stored lists.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "exchange/Writers.h"

namespace cli {

// import FILE... [--existing update|keep|add] [--dry-run] | list [--format csv|adif] |
// export FILE, on the list of kind in the user's preferences file.
int runList(exchange::ListKind kind, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err);

}  // namespace cli
