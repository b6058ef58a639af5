// Contacts whose call the check-partial list (calls/CheckPartial.h) does not know: a hint to
// the operator that the call may be busted. It changes no score; a call new to contests is as
// good as any other.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "calls/CheckPartial.h"
#include "contest/Log.h"

namespace contest {

// The words every hint is shown with, in the window and from the command.
inline constexpr std::string_view kNotInCheckPartial =
    "not in check partial (possible busted call)";

struct ContactRef {
    std::size_t log = 0;      // index into the logs
    std::size_t contact = 0;  // index into that log's contacts
};

// Every contact with a call that list does not know (nor its home call, for a call with "/"),
// in the order of the logs and their contacts; none when the list is empty (not read).
std::vector<ContactRef> notInCheckPartial(const std::vector<Log>& logs,
                                          const calls::CheckPartial& list);

}  // namespace contest
