// The record structure of ADIF text, shared by every reader that takes ADIF: the fields of each
// record as name and value, the record's 1-based line, and why a record is unusable as a whole
// (a length that cannot be read, a record not ended by <EOR>). The header (everything before
// <EOH>) is skipped. No allocation per field; the views point into the text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace exchange {

struct AdifRecord {
    int32_t line = 0;  // of the record's first tag
    // In file order, names as written (compare them ignoring case), values as counted.
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    // Empty for a usable record; else "bad length <CALL:x>" or "record not ended by <EOR>".
    std::string problem;

    // The value of the last field of that name (any case), as the station reader takes it;
    // empty when there is none.
    std::string_view value(std::string_view name) const;
};

// Calls onRecord once per record, in file order; the record is only valid during the call.
void scanAdif(std::string_view text, const std::function<void(const AdifRecord&)>& onRecord);

}  // namespace exchange
