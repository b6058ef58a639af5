#include "calls/Country.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "calls/CallText.h"

namespace calls {

namespace {

constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

bool isContinent(std::string_view text) {
    for (std::string_view known : {"AF", "AN", "AS", "EU", "NA", "OC", "SA"})
        if (text == known) return true;
    return false;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

bool parseNumber(std::string_view text, double& value) {
    text = trimmed(text);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [last, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && last == end && std::isfinite(value);
}

bool parseWhole(std::string_view text, int low, int high, int& value) {
    text = trimmed(text);
    const char* end = text.data() + text.size();
    const auto [last, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && last == end && value >= low && value <= high;
}

// Thrown inside parse only, to leave a record at its first fault; parse answers it as error().
struct BadRecord {
    std::string why;
};

// One word of the alias list: "=CALL" or "PREFIX" followed by overrides "(cq)", "[itu]",
// "<lat/lon>", "{continent}" and "~utc~" in any order.
struct Alias {
    bool exact = false;
    std::string text;
};

template <typename Rule>
Alias parseAlias(std::string_view word, Rule& rule) {
    Alias alias;
    std::size_t i = 0;
    if (word[0] == '=') {
        alias.exact = true;
        ++i;
    }
    while (i < word.size() && isCallChar(word[i])) alias.text += word[i++];
    if (alias.text.empty()) throw BadRecord{"\"" + std::string(word) + "\" is no prefix or call"};
    while (i < word.size()) {
        const char open = word[i];
        const char close = open == '('   ? ')'
                           : open == '[' ? ']'
                           : open == '<' ? '>'
                           : open == '{' ? '}'
                           : open == '~' ? '~'
                                         : '\0';
        const std::size_t end = close ? word.find(close, i + 1) : std::string_view::npos;
        if (end == std::string_view::npos)
            throw BadRecord{"\"" + std::string(word) + "\" has an unclosed or unknown override"};
        const std::string_view inner = word.substr(i + 1, end - i - 1);
        int zone = 0;
        double value = 0;
        bool good = true;
        if (open == '(') {
            good = parseWhole(inner, 1, 40, zone);
            rule.cq = static_cast<uint8_t>(zone);
        } else if (open == '[') {
            good = parseWhole(inner, 1, 90, zone);
            rule.itu = static_cast<uint8_t>(zone);
        } else if (open == '{') {
            good = isContinent(inner);
            if (good) rule.continent[0] = inner[0], rule.continent[1] = inner[1];
        } else if (open == '~') {
            good = parseNumber(inner, value) && std::abs(value) <= 14;
            rule.utcOffset = static_cast<float>(-value);
        } else {
            const std::size_t slash = inner.find('/');
            double lon = 0;
            good = slash != std::string_view::npos && parseNumber(inner.substr(0, slash), value) &&
                   parseNumber(inner.substr(slash + 1), lon) && std::abs(value) <= 90 &&
                   std::abs(lon) <= 180;
            rule.lat = static_cast<float>(value);
            rule.lon = static_cast<float>(-lon);
        }
        if (!good) throw BadRecord{"\"" + std::string(word) + "\" has a bad override"};
        i = end + 1;
    }
    return alias;
}

// "VER20230502" -> "2023-05-02".
std::string versionOf(std::string_view marker) {
    if (!isVersionMarker(marker) || marker == "VERSION") return {};
    return std::string(marker.substr(3, 4)) + "-" + std::string(marker.substr(7, 2)) + "-" +
           std::string(marker.substr(9, 2));
}

}  // namespace

CountryFile CountryFile::read(const std::filesystem::path& path) {
    std::string text;
    if (std::string why = readWholeFile(path, kMaxCountryFileBytes, text); !why.empty()) {
        CountryFile file;
        file.error_ = path.string() + ": " + why + "; no countries are known";
        return file;
    }
    return parse(text, path.string());
}

CountryFile CountryFile::parse(std::string_view text, std::string_view fileName) {
    CountryFile file;
    int line = 0;
    try {
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view record = trimmed(text.substr(start, end - start));
            start = end + 1;
            ++line;
            if (record.empty()) continue;
            std::string_view fields[10];
            std::size_t from = 0;
            for (int f = 0; f < 9; ++f) {
                const std::size_t comma = record.find(',', from);
                if (comma == std::string_view::npos)
                    throw BadRecord{"has " + std::to_string(f + 1) + " fields, not 10"};
                fields[f] = record.substr(from, comma - from);
                from = comma + 1;
            }
            fields[9] = record.substr(from);
            if (!fields[9].ends_with(';'))
                throw BadRecord{"does not end with \";\" (record cut short?)"};
            if (file.entities_.size() >= std::numeric_limits<uint16_t>::max())
                throw BadRecord{"is one entity too many"};
            Entity entity;
            std::string_view prefix = trimmed(fields[0]);
            entity.waeOnly = prefix.starts_with('*');
            if (entity.waeOnly) prefix.remove_prefix(1);
            entity.prefix = prefix;
            entity.name = trimmed(fields[1]);
            double lat = 0, lon = 0, utc = 0;
            if (prefix.empty() || entity.name.empty())
                throw BadRecord{"has no primary prefix or no name"};
            if (!parseWhole(fields[2], 1, 999, entity.dxcc))
                throw BadRecord{"DXCC number \"" + std::string(fields[2]) + "\" is not 1..999"};
            entity.continent = trimmed(fields[3]);
            if (!isContinent(entity.continent))
                throw BadRecord{"continent \"" + entity.continent + "\" is unknown"};
            if (!parseWhole(fields[4], 1, 40, entity.cq))
                throw BadRecord{"CQ zone \"" + std::string(fields[4]) + "\" is not 1..40"};
            if (!parseWhole(fields[5], 1, 90, entity.itu))
                throw BadRecord{"ITU zone \"" + std::string(fields[5]) + "\" is not 1..90"};
            if (!parseNumber(fields[6], lat) || std::abs(lat) > 90 ||
                !parseNumber(fields[7], lon) || std::abs(lon) > 180)
                throw BadRecord{"position is not degrees in range"};
            if (!parseNumber(fields[8], utc) || std::abs(utc) > 14)
                throw BadRecord{"UTC offset is not hours in range"};
            entity.lat = lat;
            entity.lon = -lon + 0.0;
            entity.utcOffset = -utc + 0.0;
            const auto index = static_cast<uint16_t>(file.entities_.size());
            std::string_view aliases = fields[9].substr(0, fields[9].size() - 1);
            int count = 0;
            for (std::size_t at = 0; at < aliases.size();) {
                const std::size_t gap = aliases.find(' ', at);
                const std::string_view word =
                    aliases.substr(at, gap == std::string_view::npos ? gap : gap - at);
                at = gap == std::string_view::npos ? aliases.size() : gap + 1;
                if (word.empty()) continue;
                Rule rule{index, 0, 0, {0, 0}, kNone, kNone, kNone, line};
                Alias alias = parseAlias(word, rule);
                ++count;
                if (alias.exact && alias.text.starts_with("VER") && file.version_.empty())
                    file.version_ = versionOf(alias.text);
                Rules& rules = alias.exact ? file.exact_ : file.prefixes_;
                // The file lists a WAE entity's calls under its DXCC parent as well; the WAE
                // entity is the finer answer and gives the parent unless WAE is asked for.
                const auto [it, added] = rules.try_emplace(std::move(alias.text), rule);
                if (!added) {
                    const Entity& first =
                        it->second.entity == index ? entity : file.entities_[it->second.entity];
                    if (first.dxcc == entity.dxcc && first.waeOnly != entity.waeOnly) {
                        if (entity.waeOnly) it->second = rule;
                    } else {
                        file.repeats_.push_back(
                            std::string(fileName) + ":" + std::to_string(line) + ": " +
                            (alias.exact ? "=" : "") + it->first + " is listed on line " +
                            std::to_string(it->second.line) + " already; that one is kept");
                    }
                }
                if (!alias.exact)
                    file.longestPrefix_ = std::max(file.longestPrefix_, it->first.size());
            }
            if (count == 0) throw BadRecord{"lists no prefix or call"};
            file.entities_.push_back(std::move(entity));
        }
    } catch (const BadRecord& bad) {
        CountryFile refused;
        refused.error_ = std::string(fileName) + ":" + std::to_string(line) + ": the record " +
                         bad.why + "; the country file is not used";
        return refused;
    }
    if (file.entities_.empty()) {
        file.error_ = std::string(fileName) + ": holds no country record; no countries are known";
        return file;
    }
    for (Entity& entity : file.entities_) {
        if (!entity.waeOnly) continue;
        for (const Entity& other : file.entities_)
            if (!other.waeOnly && other.dxcc == entity.dxcc) entity.parent = &other;
    }
    return file;
}

const CountryFile::Rule* CountryFile::byPrefix(std::string_view text, bool wholeCall,
                                               std::string& matched) const {
    for (std::size_t length = std::min(text.size(), longestPrefix_); length > 0; --length) {
        const auto it = prefixes_.find(text.substr(0, length));
        if (it == prefixes_.end()) continue;
        // KG4 is Guantanamo only for KG4 and two letters; KG4ABC is a USA call.
        if (wholeCall && it->first == "KG4" &&
            !(text.size() == 5 && isLetter(text[3]) && isLetter(text[4])))
            continue;
        matched = it->first;
        return &it->second;
    }
    return nullptr;
}

Country CountryFile::answer(const Rule& rule, std::string matched, bool wae) const {
    const Entity& place = entities_[rule.entity];
    Country country;
    country.entity = !wae && place.waeOnly && place.parent ? place.parent : &place;
    country.wae = country.entity->waeOnly;
    country.continent = rule.continent[0] ? std::string(rule.continent, 2) : place.continent;
    country.cq = rule.cq ? rule.cq : place.cq;
    country.itu = rule.itu ? rule.itu : place.itu;
    country.lat = std::isnan(rule.lat) ? place.lat : rule.lat;
    country.lon = std::isnan(rule.lon) ? place.lon : rule.lon;
    country.utcOffset = std::isnan(rule.utcOffset) ? place.utcOffset : rule.utcOffset;
    country.matched = std::move(matched);
    return country;
}

Country CountryFile::lookup(std::string_view text, bool wae) const {
    if (entities_.empty()) return {};
    std::string call = normalCall(text);
    if (call.empty() || isVersionMarker(call)) return {};
    const auto exact = [&](const std::string& whole) -> const Rule* {
        const auto it = exact_.find(whole);
        return it == exact_.end() ? nullptr : &it->second;
    };
    if (const Rule* rule = exact(call)) return answer(*rule, "=" + call, wae);
    std::vector<std::string_view> parts = callParts(call);
    if (parts.empty()) return {};  // nothing but "/"
    for (std::string_view part : parts)
        if (part == "MM" || part == "AM") return {};
    while (parts.size() > 1 && isModifier(parts.back())) {
        parts.pop_back();
        std::string shorter(parts[0]);
        for (std::size_t i = 1; i < parts.size(); ++i) (shorter += '/') += parts[i];
        if (const Rule* rule = exact(shorter)) return answer(*rule, "=" + shorter, wae);
    }
    std::string matched;
    const Rule* rule = nullptr;
    if (parts.size() == 1) {
        rule = byPrefix(parts[0], true, matched);
    } else if (parts.size() == 2 && parts[1].size() == 1 && isDigit(parts[1][0])) {
        std::string moved(parts[0]);
        const std::size_t digit = moved.find_last_of("0123456789");
        if (digit != std::string::npos) moved[digit] = parts[1][0];
        rule = byPrefix(moved, true, matched);
    } else {
        std::string_view place = parts[0];
        for (std::string_view part : parts)
            if (!part.empty() && (place.empty() || part.size() < place.size())) place = part;
        rule = byPrefix(place, false, matched);
    }
    return rule ? answer(*rule, std::move(matched), wae) : Country{};
}

}  // namespace calls
