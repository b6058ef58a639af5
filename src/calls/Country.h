// Who and where a call sign is: the entity (DXCC country, or a WAE-only one), its continent,
// CQ and ITU zones, centre and UTC offset, from the country file every logger of the field
// reads (AD1C's cty files, packaged by Debian in hamradio-files).
//
// The truth is cty.csv, not cty.dat: both come from the same release with the same prefixes,
// exact calls and overrides, but only cty.csv carries the ADIF DXCC number, and it holds one
// entity per line, so a bad record is named by its own line and a lost end of record cannot
// swallow the next entity's header into an alias list, as a missing ";" does in cty.dat.
//
// A file that cannot be used at all, or holds one bad record, is not used: the lookup then has
// no data and error() says why in one line, naming the file and the line of the bad record,
// as a partly read country file would answer wrong countries without a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace calls {

// Where Debian's hamradio-files puts the country file.
inline constexpr std::string_view kDebianCtyFile = "/usr/share/hamradio-files/cty.csv";

// Far above any country file (the real one has 300 KB), so that a wrong file given by mistake
// cannot take all memory.
inline constexpr std::size_t kMaxCountryFileBytes = std::size_t{16} << 20;

struct Entity {
    std::string name;      // "Scotland"
    std::string prefix;    // primary prefix, the WAE mark "*" removed: "GM", "GM/s"
    int32_t dxcc = 0;      // ADIF DXCC number; a WAE-only entity carries its parent's
    bool waeOnly = false;  // on the WAE list only (Sicily, Shetland, African Italy, ...)
    // The DXCC entity a WAE-only one belongs to (same number); nullptr for a DXCC entity.
    const Entity* parent = nullptr;
    std::string continent;  // "AF", "AN", "AS", "EU", "NA", "OC" or "SA"
    int32_t cq = 0;         // CQ zone 1..40
    int32_t itu = 0;        // ITU zone 1..90
    double lat = 0;         // centre, degrees north positive
    double lon = 0;         // centre, degrees east positive (the file has west positive)
    double utcOffset = 0;   // hours east of UTC (the file has west positive)
};

// The answer for one call; entity nullptr when the call has none (/MM, /AM, a version marker,
// a text no rule resolves) and the other fields are then empty or 0.
struct Country {
    const Entity* entity = nullptr;  // with wae false a WAE-only entity gives its DXCC parent
    bool wae = false;                // entity is WAE-only (only with wae asked for)
    // Where the call is: the matched exact call's or prefix's overrides, else its entity's
    // (the WAE entity's even when its DXCC parent is answered: IG9 is CQ 33, not Italy's 15).
    std::string continent;
    int32_t cq = 0, itu = 0;
    double lat = 0, lon = 0;  // degrees, east positive: the centre of the country, not the station
    double utcOffset = 0;     // hours east of UTC
    std::string matched;      // what decided: "=G8ERJ" for an exact call, else the prefix "G"
};

class CountryFile {
  public:
    CountryFile() = default;
    // Entities are pointed to from answers and from each other: moved, never copied.
    CountryFile(CountryFile&&) = default;
    CountryFile& operator=(CountryFile&&) = default;
    CountryFile(const CountryFile&) = delete;
    CountryFile& operator=(const CountryFile&) = delete;

    // The file at path; a missing, unreadable or damaged one gives an empty CountryFile with
    // error() set.
    static CountryFile read(const std::filesystem::path& path);
    // The text of a cty.csv file; fileName names it in messages.
    static CountryFile parse(std::string_view text, std::string_view fileName);

    // The call (any case, spaces around it ignored) by the loggers' rules: the exact calls
    // first, the whole call with its suffixes; /MM and /AM have no entity; modifiers (/P, /M,
    // /QRP, /LH, any single letter) and an SSID ("-1") are dropped, the exact calls tried
    // again after each; a single digit after "/" replaces the call area ("W1AW/4" is looked up
    // as "W4AW"); of "EA8/DL1ABC" and "DL1ABC/EA8" the shorter part is the place; then the
    // longest prefix with its overrides; "KG4" with exactly two letters after it is
    // Guantanamo, other KG4 calls are the USA. wae: answer WAE-only entities as themselves,
    // not as their DXCC parent.
    Country lookup(std::string_view call, bool wae = false) const;

    bool empty() const { return entities_.empty(); }
    std::size_t entityCount() const { return entities_.size(); }
    std::size_t prefixCount() const { return prefixes_.size(); }
    std::size_t exactCount() const { return exact_.size(); }
    // The release as the file names it ("VER20230502" gives "2023-05-02"); "" when it names none.
    const std::string& version() const { return version_; }
    // Why nothing is known: "cty.csv:12: CQ zone 41 is not 1..40; the country file is not
    // used"; "" when the file was read.
    const std::string& error() const { return error_; }

  private:
    // One prefix or exact call: its entity and what it overrides (0, "" or NaN: nothing).
    struct Rule {
        uint16_t entity = 0;
        uint8_t cq = 0, itu = 0;
        char continent[2] = {0, 0};
        float lat, lon, utcOffset;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    using Rules = std::unordered_map<std::string, Rule, Hash, std::equal_to<>>;

    const Rule* byPrefix(std::string_view text, bool wholeCall, std::string& matched) const;
    Country answer(const Rule& rule, std::string matched, bool wae) const;

    std::vector<Entity> entities_;
    Rules exact_;
    Rules prefixes_;
    std::size_t longestPrefix_ = 0;
    std::string version_;
    std::string error_;
};

}  // namespace calls
