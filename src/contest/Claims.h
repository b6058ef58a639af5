// What a log claims against what the rule computes: per record (EDI's QSOPoints) and per log
// (EDI's CQSOP, CToSc, CQSOs, CWWLs, CODXC; Cabrillo's CLAIMED-SCORE), each difference with
// its likely cause where the numbers tell it: distances rounded to the nearest km or cut to
// whole km instead of counted per commenced km, a repeated contact claimed, or a wrong own
// locator (a locator near the log's own that reproduces its records).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contest/Log.h"
#include "contest/Rules.h"

namespace contest {

struct ClaimDifference {
    std::size_t log = 0;
    int32_t line = 0;   // the record's line; 0 for a claim of the log's header
    std::string what;   // "QSOPoints 176, by the rule 175", "CQSOP 23599, by the rule 23650"
    std::string cause;  // "rounded to the nearest km instead of commenced", or "" when unknown
};

// The differences, per log its header claims first, then its records in file order. score
// is score(logs, options).
std::vector<ClaimDifference> checkClaims(const std::vector<Log>& logs, const Score& score,
                                         const ScoreOptions& options);

// The claims of all logs together: points and score summed over the logs that claim them,
// the farthest claimed ODX; nothing where no log claims.
Claims combinedClaims(const std::vector<Log>& logs);

// The 6-character own locator near the log's own (within one square in each direction) from
// which the most records with claimed points come out as claimed (by any of the three ways of
// counting km), when it reproduces clearly more of them than the log's own locator does and
// at least four in five; nothing otherwise. An iaru-km question only.
std::optional<std::string> likelyOwnLocator(const Log& log);

}  // namespace contest
