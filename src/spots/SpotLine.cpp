#include "spots/SpotLine.h"

#include <array>

#include "calls/Country.h"
#include "exchange/Grid.h"
#include "exchange/Record.h"
#include "geo/Bands.h"
#include "geo/Convertions.h"

namespace spots {

namespace {

constexpr std::string_view kDxDe = "DX de ";
constexpr std::string_view kCc11 = "CC11^";
constexpr uint64_t kHighestHz = 300'000'000'000;

constexpr std::string_view kTags[] = {"ES", "TR", "MS", "EME", "AU", "FAI", "TEP", "F2"};
constexpr std::string_view kModes[] = {"FT8",  "FT4",  "CW",    "SSB",    "USB",    "LSB",   "FM",
                                       "AM",   "RTTY", "PSK31", "PSK63",  "MSK144", "Q65",   "JT65",
                                       "JT9",  "JT4",  "FST4",  "FSK441", "JT6M",   "ISCAT", "WSPR",
                                       "SSTV", "JS8",  "MFSK",  "OLIVIA"};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

bool equalsUpper(std::string_view text, std::string_view upperWord) {
    if (text.size() != upperWord.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (upper(text[i]) != upperWord[i]) return false;
    }
    return true;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The next blank-separated word of text, taken off its front.
std::string_view nextWord(std::string_view& text) {
    text = trim(text);
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end])) ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// A call as nodes write them: letters, digits, "/", and "-" with an SSID or the skimmer's "#".
bool isCallWord(std::string_view word) {
    if (word.empty() || word.size() > 20) return false;
    bool alnum = false;
    for (char c : word) {
        if (isAlnum(c)) {
            alnum = true;
        } else if (c != '/' && c != '-' && c != '#') {
            return false;
        }
    }
    return alnum;
}

// A locator in a comment; "RR73" is a WSJT-X message, not the square in the Pacific.
bool isLocator(std::string_view word) {
    // The lengths and the field letter first: most words of a comment are no locator.
    if ((word.size() != 4 && word.size() != 6 && word.size() != 8 && word.size() != 10) ||
        upper(word[0]) < 'A' || upper(word[0]) > 'R' || !isDigit(word[2])) {
        return false;
    }
    return exchange::isGrid(word) && !equalsUpper(word, "RR73");
}

// "0849Z" or "0849": minutes of the day; -1 for anything else.
int32_t timeOfDay(std::string_view word) {
    if (!word.empty() && (word.back() == 'Z' || word.back() == 'z')) word.remove_suffix(1);
    if (word.size() != 4) return -1;
    for (char c : word) {
        if (!isDigit(c)) return -1;
    }
    const int32_t hours = (word[0] - '0') * 10 + (word[1] - '0');
    const int32_t minutes = (word[2] - '0') * 10 + (word[3] - '0');
    return hours < 24 && minutes < 60 ? hours * 60 + minutes : -1;
}

bool isTimeWord(std::string_view word) {
    return word.size() == 5 && (word.back() == 'Z' || word.back() == 'z') && timeOfDay(word) >= 0;
}

// The next run of letters and digits in text from at on (at moves past it); "" at the end.
std::string_view nextAlnumWord(std::string_view text, std::size_t& at) {
    while (at < text.size() && !isAlnum(text[at])) ++at;
    const std::size_t begin = at;
    while (at < text.size() && isAlnum(text[at])) ++at;
    return text.substr(begin, at - begin);
}

std::string_view modeOf(std::string_view comment) {
    std::size_t at = 0;
    for (std::string_view word = nextAlnumWord(comment, at); !word.empty();
         word = nextAlnumWord(comment, at)) {
        for (std::string_view mode : kModes) {
            if (equalsUpper(word, mode)) return mode;
        }
    }
    return {};
}

struct Locators {
    std::string_view tag;
    std::string_view first, second;  // a VHF pair in the order written
    std::string_view single;         // the one locator of a comment without a pair
};

Locators locatorsOf(std::string_view comment) {
    Locators found;
    for (std::size_t open = comment.find('<'); open != std::string_view::npos;
         open = comment.find('<', open + 1)) {
        const std::size_t close = comment.find('>', open);
        if (close == std::string_view::npos) break;
        const std::string_view tagText = comment.substr(open + 1, close - open - 1);
        std::string_view tag;
        for (std::string_view known : kTags) {
            if (equalsUpper(tagText, known)) tag = known;
        }
        if (tag.empty()) continue;
        if (found.tag.empty()) found.tag = tag;
        std::size_t end = open;
        while (end > 0 && isBlank(comment[end - 1])) --end;
        std::size_t begin = end;
        while (begin > 0 && isAlnum(comment[begin - 1])) --begin;
        std::size_t right = close + 1;
        while (right < comment.size() && isBlank(comment[right])) ++right;
        std::size_t rightEnd = right;
        while (rightEnd < comment.size() && isAlnum(comment[rightEnd])) ++rightEnd;
        const std::string_view left = comment.substr(begin, end - begin);
        const std::string_view other = comment.substr(right, rightEnd - right);
        if (isLocator(left) && isLocator(other)) {
            found.tag = tag;
            found.first = left;
            found.second = other;
            return found;
        }
    }
    int count = 0;
    std::size_t at = 0;
    for (std::string_view word = nextAlnumWord(comment, at); !word.empty();
         word = nextAlnumWord(comment, at)) {
        if (isLocator(word) && ++count == 1) found.single = word;
    }
    if (count != 1) found.single = {};
    return found;
}

bool inSquare(std::string_view locator, std::string_view square) {
    return square.size() >= 4 && equalsUpper(locator.substr(0, 4), upperText(square.substr(0, 4)));
}

// The home call a country lookup wants: no SSID, no skimmer mark.
std::string_view stationCall(std::string_view call) { return call.substr(0, call.find('-')); }

// Whether the second of the pair is the spotter's (see the header for the order of the rules).
bool spotterWroteSecond(const Locators& pair, std::string_view spotterSquare,
                        std::string_view spotter, std::string_view call,
                        const calls::CountryFile* countries) {
    const bool firstMatches = inSquare(pair.first, spotterSquare);
    const bool secondMatches = inSquare(pair.second, spotterSquare);
    if (firstMatches != secondMatches) return secondMatches;
    if (countries == nullptr || countries->empty()) return false;
    const calls::Country mine = countries->lookup(stationCall(spotter));
    const calls::Country theirs = countries->lookup(stationCall(call));
    if (!mine.entity || !theirs.entity || (mine.lat == theirs.lat && mine.lon == theirs.lon)) {
        return false;
    }
    const exchange::Position a = exchange::gridCentre(pair.first);
    const exchange::Position b = exchange::gridCentre(pair.second);
    const double asWritten = Convertions::Distance(a.lat, a.lon, mine.lat, mine.lon) +
                             Convertions::Distance(b.lat, b.lon, theirs.lat, theirs.lon);
    const double swapped = Convertions::Distance(b.lat, b.lon, mine.lat, mine.lon) +
                           Convertions::Distance(a.lat, a.lon, theirs.lat, theirs.lon);
    return swapped < asWritten;
}

// Fills what the comment and the locators given beside it tell; spotterSquare and dxGrid
// are the spotter's locator and the spotted station's as the line gives them outside the
// comment ("" for none).
void readComment(Spot& spot, std::string_view comment, std::string_view spotterSquare,
                 std::string_view dxGrid, const calls::CountryFile* countries) {
    comment = trim(comment);
    spot.comment = exchange::detail::utf8Text(comment);
    const Locators found = locatorsOf(comment);
    spot.prop = found.tag;
    if (!found.first.empty()) {
        const bool second =
            spotterWroteSecond(found, spotterSquare, spot.spotter, spot.call, countries);
        spot.spotterGrid = exchange::storedGrid(second ? found.second : found.first);
        spot.grid = exchange::storedGrid(second ? found.first : found.second);
    } else if (!found.single.empty()) {
        spot.grid = exchange::storedGrid(found.single);
    }
    if (spot.grid.empty() && isLocator(dxGrid)) spot.grid = exchange::storedGrid(dxGrid);
    if (spot.spotterGrid.empty() && isLocator(spotterSquare)) {
        spot.spotterGrid = exchange::storedGrid(spotterSquare);
    }
    spot.mode = modeOf(comment);
    spot.band = bands::bandName(spot.hz);
}

LineResult bad(std::string_view why) {
    LineResult result;
    result.kind = LineKind::Bad;
    result.why = why;
    return result;
}

LineResult readDxDe(std::string_view text, const calls::CountryFile* countries) {
    LineResult result;
    result.kind = LineKind::Spot;
    Spot& spot = result.spot;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !isCallWord(trim(text.substr(0, colon)))) {
        return bad("no spotter");
    }
    spot.spotter = upperText(trim(text.substr(0, colon)));
    if (spot.spotter.ends_with("-#")) spot.source = Source::Rbn;
    std::string_view rest = text.substr(colon + 1);
    spot.hz = frequencyHz(nextWord(rest));
    if (spot.hz == 0) return bad("no frequency");
    const std::string_view call = nextWord(rest);
    if (!isCallWord(call)) return bad("no call");
    spot.call = upperText(call);
    rest = trim(rest);

    // From the end: the spotter's locator that some nodes append, then the time.
    std::string_view spotterSquare;
    if (const std::size_t lastBlank = rest.find_last_of(" \t");
        lastBlank != std::string_view::npos) {
        const std::string_view last = rest.substr(lastBlank + 1);
        const std::string_view before = trim(rest.substr(0, lastBlank));
        if (isLocator(last) && before.size() >= 5 && isTimeWord(before.substr(before.size() - 5))) {
            spotterSquare = last;
            rest = before;
        }
    }
    if (rest.size() < 5 || !isTimeWord(rest.substr(rest.size() - 5))) return bad("no time");
    spot.minutes = timeOfDay(rest.substr(rest.size() - 5));
    readComment(spot, rest.substr(0, rest.size() - 5), spotterSquare, {}, countries);
    return result;
}

LineResult readCc11(std::string_view text, const calls::CountryFile* countries) {
    // CC11^freq^call^date^time^comment^spotter^ ... ^spotted grid^spotter grid^ ...
    std::array<std::string_view, 21> fields{};
    std::size_t count = 0;
    while (count < fields.size()) {
        const std::size_t caret = text.find('^');
        fields[count++] = text.substr(0, caret);
        if (caret == std::string_view::npos) break;
        text.remove_prefix(caret + 1);
    }
    if (count < 7) return bad("too few CC11 fields");
    LineResult result;
    result.kind = LineKind::Spot;
    Spot& spot = result.spot;
    spot.source = Source::CcCluster;
    spot.hz = frequencyHz(trim(fields[1]));
    if (spot.hz == 0) return bad("no frequency");
    if (!isCallWord(trim(fields[2]))) return bad("no call");
    spot.call = upperText(trim(fields[2]));
    spot.minutes = timeOfDay(trim(fields[4]));
    if (spot.minutes < 0) return bad("no time");
    if (!isCallWord(trim(fields[6]))) return bad("no spotter");
    spot.spotter = upperText(trim(fields[6]));
    readComment(spot, fields[5], trim(fields[19]), trim(fields[18]), countries);
    return result;
}

bool hasControlCharacters(std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7f) return true;
    }
    return false;
}

}  // namespace

std::string stripControls(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t run = i;
        while (run < line.size() && line[run] != '\a' && line[run] != '\r' && line[run] != '\n' &&
               line[run] != '\x1b') {
            ++run;
        }
        out.append(line.substr(i, run - i));
        if (run == line.size()) break;
        i = run + 1;
        if (line[run] != '\x1b') continue;
        // ESC [ parameters intermediates final, or ESC and one character.
        if (i < line.size() && line[i] == '[') {
            ++i;
            while (i < line.size() && (static_cast<unsigned char>(line[i]) < 0x40 ||
                                       static_cast<unsigned char>(line[i]) > 0x7e)) {
                ++i;
            }
        }
        ++i;
    }
    return out;
}

std::span<const std::string_view> modeNames() { return kModes; }

uint64_t frequencyHz(std::string_view text) {
    uint64_t whole = 0;
    std::size_t i = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        if (i >= 10) return 0;
        whole = whole * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    const std::size_t wholeDigits = i;
    std::string_view fraction;
    if (i < text.size() && text[i] == '.')
        fraction = text.substr(i + 1);
    else if (i < text.size())
        return 0;
    if (wholeDigits == 0 && fraction.empty()) return 0;
    for (char c : fraction) {
        if (!isDigit(c)) return 0;
    }
    const bool mhz = whole < 1800;
    uint64_t scale = mhz ? 1'000'000 : 1'000;
    uint64_t hz = whole * scale;
    for (std::size_t d = 0; d < fraction.size() && scale > 1; ++d) {
        scale /= 10;
        hz += static_cast<uint64_t>(fraction[d] - '0') * scale;
    }
    return hz >= 1'000 && hz <= kHighestHz ? hz : 0;
}

LineResult parseLine(std::string_view line, const calls::CountryFile* countries) {
    if (line.size() > kMaxLineLength) return bad("longer than 512 characters");
    // Most lines carry no control character at all, and are read where they lie.
    std::string clean;
    std::string_view text = line;
    if (hasControlCharacters(line)) {
        clean = stripControls(line);
        if (hasControlCharacters(clean)) return bad("control characters");
        text = clean;
    }
    text = trim(text);
    if (text.starts_with(kDxDe)) return readDxDe(text.substr(kDxDe.size()), countries);
    if (text.starts_with(kCc11)) return readCc11(text, countries);
    return {};
}

}  // namespace spots
