// How the station library answers a call that talks to a device or a daemon: nothing when
// the call succeeded, else why it failed, in words the user reads ("Connecting to rotctld at
// localhost:4533 failed: IO error; is rotctld running there?"). One style for every such
// call, so that `if (auto failure = rotator.stop())` reads as what it tests.
#pragma once

#include <optional>
#include <string>

namespace station {

using Failure = std::optional<std::string>;

}  // namespace station
