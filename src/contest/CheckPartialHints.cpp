#include "contest/CheckPartialHints.h"

namespace contest {

std::vector<ContactRef> notInCheckPartial(const std::vector<Log>& logs,
                                          const calls::CheckPartial& list) {
    std::vector<ContactRef> unknown;
    if (list.size() == 0) return unknown;
    for (std::size_t l = 0; l < logs.size(); ++l) {
        const std::vector<Contact>& contacts = logs[l].contacts;
        for (std::size_t c = 0; c < contacts.size(); ++c)
            if (!contacts[c].call.empty() && !list.knows(contacts[c].call))
                unknown.push_back({l, c});
    }
    return unknown;
}

}  // namespace contest
