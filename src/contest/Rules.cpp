#include "contest/Rules.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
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

struct BandState {
    BandScore score;
    std::unordered_set<std::string> squares, fields;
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
    std::unordered_map<std::string, int32_t> firstLine;  // dupe key: line of the first contact
    std::unordered_set<std::string> roverSquares;
    std::size_t total = 0;
    for (const Log& log : logs) total += log.contacts.size();
    result.contacts.reserve(total);
    std::string key;

    for (std::size_t li = 0; li < logs.size(); ++li) {
        const Log& log = logs[li];
        for (std::size_t ci = 0; ci < log.contacts.size(); ++ci) {
            const Contact& contact = log.contacts[ci];
            ScoredContact& scored = result.contacts.emplace_back();
            scored.log = li;
            scored.contact = ci;
            const std::string& own = contact.myGrid.empty() ? options.myGrid : contact.myGrid;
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
            const std::string_view theirSquare = std::string_view(contact.grid).substr(0, 4);
            key.assign(1, static_cast<char>(contact.band));
            key += contact.call;
            if (arrl) {
                key.append("|").append(std::string_view(own).substr(0, 4));
                key.append("|").append(theirSquare);
            }
            const auto [first, inserted] = firstLine.emplace(key, contact.line);
            if (!inserted) {
                scored.status = Status::Dupe;
                scored.reason = "repeats line " + std::to_string(first->second);
                ++band->score.dupes;
                continue;
            }
            scored.points = arrl ? arrlPoints(options.rule, contact.band)
                                 : Convertions::commencedKm(*scored.km);
            BandScore& totals = band->score;
            ++totals.qsos;
            totals.points += scored.points;
            scored.newSquare = band->squares.emplace(theirSquare).second;
            band->fields.emplace(theirSquare.substr(0, 2));
            if (scored.km && (!totals.odx || *scored.km > totals.odx->km))
                totals.odx = Odx{contact.call, contact.grid, *scored.km};
            if (arrl && !own.empty() && isRover(log, contact))
                roverSquares.emplace(std::string_view(own).substr(0, 4));
        }
    }

    int32_t squares = 0;
    for (auto& [band, state] : bands) {
        BandScore& totals = state.score;
        totals.squares = static_cast<int32_t>(state.squares.size());
        totals.fields = static_cast<int32_t>(state.fields.size());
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
