// The record structure of ADIF text, shared by every reader that takes ADIF: the fields of each
// record as name and value, the record's 1-based line, and why a record is unusable as a whole
// (a length that cannot be read or that runs into the next tag, a record not ended by <EOR>).
// The header (everything before <EOH>) is skipped. No allocation per field; the views point
// into the text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/Readers.h"

namespace exchange {

struct AdifRecord {
    int32_t line = 0;  // of the record's first tag
    // In file order, names as written (compare them ignoring case), values as counted. A
    // record with a problem keeps the fields read before it, so that it can be named.
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    // Empty for a usable record; else "bad length <CALL:x>", "length of <NAME:6> runs into
    // the next tag" or "record not ended by <EOR>".
    std::string problem;
    // The file's header names this program: it is one of our own lists, whose lengths are
    // trusted to count right (a note may hold "<EOR>").
    bool ownExport = false;

    // The value of the last field of that name (any case); empty when there is none.
    std::string_view value(std::string_view name) const;
};

// Calls onRecord once per record, in file order; the record is only valid during the call.
// Text that is not UTF-8 must be made so first (readAdif does). With progress, the bytes read
// are reported as records end, and the scan ends early once progress->stop is set.
void scanAdif(std::string_view text, const std::function<void(const AdifRecord&)>& onRecord,
              ReadProgress* progress = nullptr);

}  // namespace exchange
