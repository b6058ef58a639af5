#include "contest/Claims.h"

#include "geo/Convertions.h"

#include <algorithm>
#include <cmath>

namespace contest {

namespace {

// The records whose claims the own-locator search weighs; enough to tell, few enough to stay
// quick on a long log.
constexpr std::size_t kSampledRecords = 64;

// Whether claimed is km counted one of the ways loggers count it.
bool countsAs(int32_t claimed, double km) {
    return claimed == Convertions::commencedKm(km) ||
           claimed == static_cast<int32_t>(std::lround(km)) ||
           claimed == static_cast<int32_t>(std::floor(km));
}

// A grid's centre with the sines and cosines that distances from it take.
struct Centre {
    double lat = 0, lon = 0, sinLat = 0, cosLat = 0, sinLon = 0, cosLon = 0;
};

Centre centreOf(std::string_view grid) {
    Centre c;
    Convertions::contestPoint(grid, c.lat, c.lon);
    c.sinLat = std::sin(Convertions::DegToRad(c.lat));
    c.cosLat = std::cos(Convertions::DegToRad(c.lat));
    c.sinLon = std::sin(Convertions::DegToRad(c.lon));
    c.cosLon = std::cos(Convertions::DegToRad(c.lon));
    return c;
}

// A record the own-locator search weighs: where its claimed points come out by some way of
// counting. countsAs holds exactly for km in [claimed - 1, claimed + 1), that is for the
// cosine of the path's angle in (lowCosine, highCosine].
struct SampledRecord {
    const Contact* contact = nullptr;
    Centre worked;
    double lowCosine = 0, highCosine = 0;
};

SampledRecord sampled(const Contact& contact) {
    constexpr double kKmPerDegree = 111.2;
    const auto cosineAt = [](double km) {
        return std::cos(Convertions::DegToRad(std::max(km, 0.0) / kKmPerDegree));
    };
    const int32_t claimed = *contact.claimedPoints;
    return {&contact, centreOf(contact.grid), cosineAt(claimed + 1.0), cosineAt(claimed - 1.0)};
}

// Whether the record's claim counts as the distance from own: decided from the cosine of the
// path's angle where it stands clear of the interval's ends, by the exact distance near them
// (the cosine's rounding differs from the exact path's by far less than the margin).
bool countsFrom(const Centre& own, const std::string& ownGrid, const SampledRecord& record) {
    constexpr double kMargin = 1e-9;
    const Centre& w = record.worked;
    const double cosDelta = w.cosLon * own.cosLon + w.sinLon * own.sinLon;
    const double cosine = own.sinLat * w.sinLat + own.cosLat * w.cosLat * cosDelta;
    if (cosine > record.lowCosine + kMargin && cosine < record.highCosine - kMargin) return true;
    if (cosine < record.lowCosine - kMargin || cosine > record.highCosine + kMargin) return false;
    return countsAs(*record.contact->claimedPoints, contestKm(ownGrid, record.contact->grid));
}

std::string odxText(const Odx& odx, int32_t km) {
    return odx.call + ";" + odx.grid + ";" + std::to_string(km);
}

std::string recordCause(const Contact& contact, const ScoredContact& scored, int32_t claimed,
                        const std::optional<std::string>& ownLocator) {
    if (scored.status == Status::Dupe && claimed > 0)
        return "a repeated contact claimed (" + scored.reason + ")";
    if (scored.status == Status::Ok && claimed == 0 && contact.claimedDupe)
        return "marked as a repeat, but no earlier contact with this call on this band";
    if (!scored.km) return {};
    if (ownLocator && !contact.grid.empty() &&
        countsAs(claimed, contestKm(*ownLocator, contact.grid)))
        return "scored from own locator " + *ownLocator;
    if (claimed == static_cast<int32_t>(std::lround(*scored.km)))
        return "rounded to the nearest km instead of commenced";
    if (claimed == static_cast<int32_t>(std::floor(*scored.km)))
        return "whole km cut instead of commenced";
    return {};
}

template <typename Number>
void compareTotal(std::vector<ClaimDifference>& out, std::size_t log, const char* name,
                  const std::optional<Number>& claimed, int64_t computed, std::string cause) {
    if (!claimed || *claimed == computed) return;
    out.push_back({log, 0,
                   std::string(name) + " " + std::to_string(*claimed) + ", by the rule " +
                       std::to_string(computed),
                   std::move(cause)});
}

}  // namespace

std::optional<std::string> likelyOwnLocator(const Log& log) {
    // An unusable own locator ("KN27F") still tells the square to search.
    std::string seed = log.myGrid;
    if (seed.empty() && log.myGridAsWritten.size() >= 4)
        seed = contestGrid(std::string_view(log.myGridAsWritten).substr(0, 4)).value_or("");
    if (seed.empty()) return std::nullopt;
    std::vector<SampledRecord> sample;
    for (const Contact& contact : log.contacts) {
        if (contact.refused.empty() && contact.claimedPoints && *contact.claimedPoints > 0 &&
            !contact.claimedDupe)
            sample.push_back(sampled(contact));
        if (sample.size() == kSampledRecords) break;
    }
    // Some 330,000 paths for the 5,184 candidates: each costs a few products, not a distance.
    const auto matches = [&](const std::string& own) {
        const Centre centre = centreOf(own);
        std::size_t count = 0;
        for (const SampledRecord& record : sample) count += countsFrom(centre, own, record);
        return count;
    };
    const std::size_t fromOwn = log.myGrid.empty() ? 0 : matches(log.myGrid);
    if (sample.size() < 3 || fromOwn * 5 >= sample.size() * 4) return std::nullopt;
    std::string best;
    std::size_t bestMatches = 0;
    std::string candidate = seed.substr(0, 4) + "AA";
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // The neighbouring square, its digits carried into the field letters.
            const int x = (seed[0] - 'A') * 10 + (seed[2] - '0') + dx;
            const int y = (seed[1] - 'A') * 10 + (seed[3] - '0') + dy;
            if (x < 0 || x >= 180 || y < 0 || y >= 180) continue;
            candidate[0] = static_cast<char>('A' + x / 10);
            candidate[2] = static_cast<char>('0' + x % 10);
            candidate[1] = static_cast<char>('A' + y / 10);
            candidate[3] = static_cast<char>('0' + y % 10);
            for (char sx = 'A'; sx <= 'X'; ++sx) {
                for (char sy = 'A'; sy <= 'X'; ++sy) {
                    candidate[4] = sx;
                    candidate[5] = sy;
                    const std::size_t found = matches(candidate);
                    if (found > bestMatches) {
                        bestMatches = found;
                        best = candidate;
                    }
                }
            }
        }
    }
    if (bestMatches * 5 < sample.size() * 4 || bestMatches <= fromOwn) return std::nullopt;
    return best;
}

std::vector<ClaimDifference> checkClaims(const std::vector<Log>& logs, const Score& score,
                                         const ScoreOptions& options) {
    std::vector<ClaimDifference> out;
    std::size_t next = 0;  // the scored contacts run through the logs in order
    for (std::size_t li = 0; li < logs.size(); ++li) {
        const Log& log = logs[li];
        // One log's score is the one given; several logs are scored again one by one.
        Score ofThisLog;
        if (logs.size() > 1) ofThisLog = contest::score({log}, options);
        const Score& alone = logs.size() > 1 ? ofThisLog : score;
        const std::optional<std::string> ownLocator =
            options.rule == Rule::IaruKm ? likelyOwnLocator(log) : std::nullopt;

        std::vector<ClaimDifference> records;
        int64_t claimedSum = 0, refusedClaims = 0;
        int32_t refusedClaiming = 0;
        bool recordsClaim = false;
        for (std::size_t ci = 0; ci < log.contacts.size(); ++ci, ++next) {
            const Contact& contact = log.contacts[ci];
            const ScoredContact& scored = score.contacts[next];
            if (!contact.claimedPoints) continue;
            recordsClaim = true;
            claimedSum += *contact.claimedPoints;
            if (scored.status == Status::Refused) {
                refusedClaims += *contact.claimedPoints;
                ++refusedClaiming;
                continue;
            }
            if (*contact.claimedPoints == scored.points) continue;
            records.push_back({li, contact.line,
                               "QSOPoints " + std::to_string(*contact.claimedPoints) +
                                   ", by the rule " + std::to_string(scored.points),
                               recordCause(contact, scored, *contact.claimedPoints, ownLocator)});
        }

        std::string recordsNote;
        if (recordsClaim && log.claimed.points == claimedSum) {
            recordsNote = "the sum of the records' claimed points";
            if (!records.empty())
                recordsNote += "; " + std::to_string(records.size()) + " records differ";
            if (refusedClaiming > 0)
                recordsNote += "; " + std::to_string(refusedClaiming) + " refused records claim " +
                               std::to_string(refusedClaims);
        }
        if (ownLocator) {
            const std::string written =
                log.myGrid.empty() ? "\"" + log.myGridAsWritten + "\" (unusable)" : log.myGrid;
            out.push_back(
                {li, 0, "own locator " + written + ", the records' points come from " + *ownLocator,
                 "scored from a wrong own locator"});
        }
        std::string countNote;
        int32_t repeats = 0;
        for (const BandScore& band : alone.bands) repeats += band.dupes;
        if (alone.refused > 0) countNote = std::to_string(alone.refused) + " records refused";
        if (repeats > 0)
            countNote += (countNote.empty() ? "" : ", ") + std::to_string(repeats) + " repeats";
        compareTotal(out, li, "CQSOs", log.claimed.qsos, alone.qsos, countNote);
        compareTotal(out, li, "CQSOP", log.claimed.points, alone.points, recordsNote);
        compareTotal(out, li, log.format == LogFormat::Cabrillo ? "CLAIMED-SCORE" : "CToSc",
                     log.claimed.score, alone.score,
                     log.claimed.score == log.claimed.points ? recordsNote : std::string());
        compareTotal(out, li, "CWWLs", log.claimed.squares,
                     alone.bands.empty() ? 0 : alone.bands.front().squares, {});
        if (log.claimed.odx && alone.odx) {
            const Odx& claimed = *log.claimed.odx;
            const int32_t km = Convertions::commencedKm(alone.odx->km);
            if (claimed.call != alone.odx->call || static_cast<int32_t>(claimed.km) != km) {
                std::string cause;
                const int32_t claimedKm = static_cast<int32_t>(claimed.km);
                if (ownLocator && !claimed.grid.empty() && contestGrid(claimed.grid) &&
                    countsAs(claimedKm, contestKm(*ownLocator, *contestGrid(claimed.grid))))
                    cause = "scored from own locator " + *ownLocator;
                else if (claimed.call == alone.odx->call &&
                         claimedKm == static_cast<int32_t>(std::lround(alone.odx->km)))
                    cause = "rounded to the nearest km instead of commenced";
                out.push_back({li, 0,
                               "CODXC " + odxText(claimed, static_cast<int32_t>(claimed.km)) +
                                   ", by the rule " + odxText(*alone.odx, km),
                               cause});
            }
        }
        out.insert(out.end(), records.begin(), records.end());
    }
    return out;
}

Claims combinedClaims(const std::vector<Log>& logs) {
    Claims combined;
    const auto add = [](std::optional<int64_t>& sum, const std::optional<int64_t>& part) {
        if (part) sum = sum.value_or(0) + *part;
    };
    for (const Log& log : logs) {
        add(combined.points, log.claimed.points);
        add(combined.score, log.claimed.score);
        if (log.claimed.odx && (!combined.odx || log.claimed.odx->km > combined.odx->km))
            combined.odx = log.claimed.odx;
    }
    return combined;
}

}  // namespace contest
