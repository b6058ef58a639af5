#include "contest/Rules.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <unordered_set>

#include "geo/Convertions.h"
#include "geo/NumberText.h"

namespace contest {

namespace {

struct RuleInfo {
    Rule rule;
    std::string_view name;
    std::string_view title;
    std::string_view cabrilloContest;  // the CONTEST: value of the contest's logs
    // ARRL points for 50, 144, 222, 432, 902, 1296 MHz and for 2.3 GHz and up.
    int32_t points[7];
};

constexpr RuleInfo kRules[] = {
    {Rule::IaruKm, "iaru-km", "IARU Region 1, points per km", "", {}},
    {Rule::ArrlVhfJun, "arrl-vhf-jun", "ARRL June VHF", "ARRL-VHF-JUN", {1, 1, 2, 2, 3, 3, 4}},
    {Rule::ArrlVhfSep, "arrl-vhf-sep", "ARRL September VHF", "ARRL-VHF-SEP", {1, 1, 2, 2, 3, 3, 4}},
    {Rule::ArrlVhfJan, "arrl-vhf-jan", "ARRL January VHF", "ARRL-VHF-JAN", {1, 1, 2, 2, 4, 4, 8}},
};

const RuleInfo& infoOf(Rule rule) {
    return *std::find_if(std::begin(kRules), std::end(kRules),
                         [rule](const RuleInfo& info) { return info.rule == rule; });
}

bool isRover(const Log& log, const Contact& contact) {
    return log.rover || (contact.myCall.size() > 2 && contact.myCall.ends_with("/R"));
}

// A worked square's place among the 18 x 18 fields of 10 x 10 squares; kSquares for a grid
// not in contestGrid form (no scored contact has one).
constexpr std::size_t kSquares = 18 * 18 * 100;

std::size_t squareIndex(std::string_view grid) {
    const auto in = [](char c, char first, char last) { return c >= first && c <= last; };
    if (grid.size() < 4 || !in(grid[0], 'A', 'R') || !in(grid[1], 'A', 'R') ||
        !in(grid[2], '0', '9') || !in(grid[3], '0', '9'))
        return kSquares;
    const auto at = [&](std::size_t i, char first) {
        return static_cast<std::size_t>(grid[i] - first);
    };
    return ((at(0, 'A') * 18 + at(1, 'A')) * 10 + at(2, '0')) * 10 + at(3, '0');
}

// The squares and fields worked on a band, one flag each: a log's thousands of contacts then
// cost no allocation and no hashing of texts.
struct BandState {
    BandScore score;
    std::vector<bool> squares = std::vector<bool>(kSquares),
                      fields = std::vector<bool>(kSquares / 100);
};

// Whether the flag was down; raises it. An index past the flags is never first.
bool firstOf(std::vector<bool>& flags, std::size_t index) {
    if (index >= flags.size() || flags[index]) return false;
    flags[index] = true;
    return true;
}

// The first contact under each dupe key, in an open-addressing table over one text of all
// keys: a node and a key string per contact would cost more than the rest of the scoring.
class FirstLines {
  public:
    explicit FirstLines(std::size_t keys)
        : slots(std::bit_ceil(std::max<std::size_t>(16, keys * 2)), kEmpty) {
        entries.reserve(keys);
    }

    // The line of the first contact under key; nothing, and key taken with line, when it is
    // the first. At most the number of keys given to the constructor are taken.
    std::optional<int32_t> firstOrAdd(std::string_view key, int32_t line) {
        const std::size_t hash = std::hash<std::string_view>{}(key);
        const std::size_t mask = slots.size() - 1;
        std::size_t at = hash & mask;
        for (; slots[at] != kEmpty; at = (at + 1) & mask) {
            const Entry& entry = entries[slots[at]];
            if (entry.hash == hash &&
                std::string_view(text).substr(entry.offset, entry.size) == key)
                return entry.line;
        }
        slots[at] = static_cast<uint32_t>(entries.size());
        entries.push_back(
            {hash, static_cast<uint32_t>(text.size()), static_cast<uint32_t>(key.size()), line});
        text.append(key);
        return std::nullopt;
    }

  private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    struct Entry {
        std::size_t hash;
        uint32_t offset, size;
        int32_t line;
    };
    std::vector<uint32_t> slots;
    std::vector<Entry> entries;
    std::string text;
};

}  // namespace

std::string_view ruleName(Rule rule) { return infoOf(rule).name; }

std::string_view ruleTitle(Rule rule) { return infoOf(rule).title; }

std::optional<Rule> ruleOfContest(std::string_view contestName) {
    for (const RuleInfo& info : kRules) {
        if (!info.cabrilloContest.empty() && info.cabrilloContest.size() == contestName.size() &&
            number_text::equalsIgnoringCase(info.cabrilloContest, contestName))
            return info.rule;
    }
    return std::nullopt;
}

std::optional<Rule> parseRule(std::string_view name) {
    for (const RuleInfo& info : kRules) {
        if (info.name == name) return info.rule;
    }
    return std::nullopt;
}

int32_t arrlPoints(Rule rule, Band band) {
    if (rule == Rule::IaruKm) return 0;
    const int32_t* points = infoOf(rule).points;
    switch (band) {
        case Band::M6:
            return points[0];
        case Band::M2:
            return points[1];
        case Band::M1_25:
            return points[2];
        case Band::Cm70:
            return points[3];
        case Band::Cm33:
            return points[4];
        case Band::Cm23:
            return points[5];
        case Band::Unknown:
        case Band::M4:
            return 0;
        default:
            return points[6];
    }
}

double contestKm(std::string_view fromGrid, std::string_view toGrid) {
    double fromLat = 0, fromLon = 0, toLat = 0, toLon = 0;
    Convertions::contestPoint(fromGrid, fromLat, fromLon);
    Convertions::contestPoint(toGrid, toLat, toLon);
    return Convertions::contestKm(fromLat, fromLon, toLat, toLon);
}

Score score(const std::vector<Log>& logs, const ScoreOptions& options) {
    Score result;
    result.rule = options.rule;
    const bool arrl = options.rule != Rule::IaruKm;
    std::map<Band, BandState> bands;
    std::unordered_set<std::string> roverSquares;
    std::size_t total = 0;
    for (const Log& log : logs) total += log.contacts.size();
    result.contacts.reserve(total);
    FirstLines firstLine(total);
    std::string key;

    for (std::size_t li = 0; li < logs.size(); ++li) {
        const Log& log = logs[li];
        for (std::size_t ci = 0; ci < log.contacts.size(); ++ci) {
            const Contact& contact = log.contacts[ci];
            ScoredContact& scored = result.contacts.emplace_back();
            scored.log = li;
            scored.contact = ci;
            const std::string_view own =
                contact.myGrid.empty() ? std::string_view(options.myGrid) : contact.myGrid.view();
            if (!own.empty() && !contact.grid.empty()) scored.km = contestKm(own, contact.grid);
            BandState* band = nullptr;
            if (contact.band != Band::Unknown) {
                band = &bands[contact.band];
                band->score.band = contact.band;
            }
            if (!contact.refused.empty()) {
                scored.reason = contact.refused;
            } else if (band == nullptr) {
                scored.reason = "no band";
            } else if (arrl && arrlPoints(options.rule, contact.band) == 0) {
                scored.reason = "no band of this contest: " + std::string(adifName(contact.band));
            } else if (!arrl && own.empty()) {
                scored.reason = "no own locator";
            }
            if (!scored.reason.empty()) {
                scored.status = Status::Refused;
                ++(band ? band->score.refused : result.refused);
                continue;
            }
            if (result.myGrid.empty()) result.myGrid = own;
            const std::string_view theirSquare = contact.grid.view().substr(0, 4);
            key.assign(1, static_cast<char>(contact.band));
            key += contact.call;
            if (arrl) {
                key.append("|").append(own.substr(0, 4));
                key.append("|").append(theirSquare);
            }
            if (const auto first = firstLine.firstOrAdd(key, contact.line)) {
                scored.status = Status::Dupe;
                scored.reason = "repeats line " + std::to_string(*first);
                ++band->score.dupes;
                continue;
            }
            scored.points = arrl ? arrlPoints(options.rule, contact.band)
                                 : Convertions::commencedKm(*scored.km);
            BandScore& totals = band->score;
            ++totals.qsos;
            totals.points += scored.points;
            const std::size_t square = squareIndex(theirSquare);
            scored.newSquare = firstOf(band->squares, square);
            totals.squares += scored.newSquare;
            totals.fields += firstOf(band->fields, square / 100);
            if (scored.km && (!totals.odx || *scored.km > totals.odx->km))
                totals.odx = Odx{contact.call, contact.grid.str(), *scored.km};
            if (arrl && !own.empty() && isRover(log, contact))
                roverSquares.emplace(own.substr(0, 4));
        }
    }

    int32_t squares = 0;
    for (auto& [band, state] : bands) {
        BandScore& totals = state.score;
        if (!arrl) {
            const auto factor = options.bandFactors.find(band);
            if (factor != options.bandFactors.end()) totals.factor = factor->second;
        }
        result.qsos += totals.qsos;
        result.refused += totals.refused;
        result.points += totals.points;
        result.score += totals.points * totals.factor;
        squares += totals.squares;
        if (totals.odx && (!result.odx || totals.odx->km > result.odx->km)) result.odx = totals.odx;
        result.bands.push_back(totals);
    }
    if (arrl) {
        result.roverSquares = static_cast<int32_t>(roverSquares.size());
        result.multipliers = squares + result.roverSquares;
        result.score = result.points * *result.multipliers;
    }
    return result;
}

}  // namespace contest
