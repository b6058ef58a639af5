// The scoring rules of VHF/UHF contests, each a small table of data over the shared distance
// function, and the score of one or more logs of a station by one of them.
//
// iaru-km (IARU Region 1): a contact scores its distance in commenced kilometres between the
// centres of the two locators (6 characters; a 4-character one at its square's centre): the
// great-circle angle in degrees times 111.2 km, cut to whole km, plus 1. A repeated contact
// (same call on the same band) scores 0. A band's points may be multiplied by a band factor.
//
// arrl-vhf-jun / arrl-vhf-sep / arrl-vhf-jan (ARRL): points per contact by band; the
// multipliers are the distinct grid squares (4 characters) worked per band, plus one per grid
// square a rover made contacts from; a call counts once per band for each pair of grids (mine
// and theirs); the score is the points times the multipliers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/Log.h"

namespace contest {

enum class Rule { IaruKm, ArrlVhfJun, ArrlVhfSep, ArrlVhfJan };

// "iaru-km", "arrl-vhf-jun", "arrl-vhf-sep", "arrl-vhf-jan".
std::string_view ruleName(Rule rule);
std::optional<Rule> parseRule(std::string_view name);
// The rule's name for people: "IARU Region 1, points per km", "ARRL June VHF", ...
std::string_view ruleTitle(Rule rule);
// The rule of a log's contest as Cabrillo names it ("ARRL-VHF-JUN", either case); nothing for
// a contest without a rule here.
std::optional<Rule> ruleOfContest(std::string_view contestName);

// The ARRL points of a contact on band; 0 for a band the contest does not have (4 m).
int32_t arrlPoints(Rule rule, Band band);

// The great-circle distance between the centres of two grids (contestGrid form) in km, at
// 111.2 km per degree of arc, not rounded.
double contestKm(std::string_view fromGrid, std::string_view toGrid);

struct ScoreOptions {
    Rule rule = Rule::IaruKm;
    // The own grid for contacts whose log gives none (contestGrid form); "" for none.
    std::string myGrid;
    // iaru-km: points of a band multiplied by its factor (bands not listed: 1).
    std::map<Band, int32_t> bandFactors;
};

enum class Status { Ok, Dupe, Refused };

struct ScoredContact {
    std::size_t log = 0;       // index into the logs scored
    std::size_t contact = 0;   // index into that log's contacts
    std::optional<double> km;  // when both grids are known
    int32_t points = 0;
    Status status = Status::Ok;
    std::string reason;      // why refused, or what it repeats ("repeats line 12")
    bool newSquare = false;  // first contact of its square (4 characters) on its band
};

struct BandScore {
    Band band = Band::Unknown;
    int32_t qsos = 0;  // contacts that score (dupes and refused ones not counted)
    int32_t dupes = 0;
    int32_t refused = 0;
    int64_t points = 0;      // before any band factor
    int32_t factor = 1;      // iaru-km's band factor
    int32_t squares = 0;     // distinct worked squares (4 characters)
    int32_t fields = 0;      // distinct worked fields (2 characters)
    std::optional<Odx> odx;  // the farthest contact that scores
};

struct Score {
    Rule rule = Rule::IaruKm;
    std::string myGrid;            // the own grid of the first contact scored, or ""
    std::vector<BandScore> bands;  // in band order, only bands with contacts
    int32_t qsos = 0;
    int32_t refused = 0;  // refused contacts with no band (their band unknown) included
    int64_t points = 0;   // QSO points, before any band factor
    // ARRL: squares per band plus rover squares; iaru-km has none (nothing).
    std::optional<int32_t> multipliers;
    int32_t roverSquares = 0;  // ARRL: own squares of a rover
    int64_t score = 0;  // iaru-km: band points times band factors; ARRL: points times multipliers
    std::optional<Odx> odx;
    std::vector<ScoredContact> contacts;  // every contact of every log, in log and file order
};

// Scores the logs of one station together by the rule.
Score score(const std::vector<Log>& logs, const ScoreOptions& options);

}  // namespace contest
