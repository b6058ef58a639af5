// The lines a DX cluster node sends, read into spots: DXSpider's and AR-Cluster's "DX de"
// lines (read by their pattern, not by columns, since a 10 GHz frequency or a long call
// widens the line), CC Cluster's "CC11^" lines and the Reverse Beacon Network's skimmer lines
// (a "DX de" line whose spotter ends in "-#"). BEL characters and ANSI colour codes are
// stripped first; every other line a node sends (its greeting, prompts, announcements, WWV)
// is no spot, and a line that looks like a spot but does not read as one is a bad line.
//
// From the comment the VHF form of two locators joined by a propagation tag
// ("JO43HV<ES>KP32EQ", "<ES> <TR> <MS> <EME> <AU> <FAI> <TEP> <F2>") gives both stations'
// locators. Operators write the pair in either order, so the spotter's is the one in the
// square of the spotter's own locator (appended to a "DX de" line, a field of "CC11"), else
// the one lying toward the spotter's country rather than the spotted station's (by the
// countries' centres; only where the two countries differ), else the first written (the
// common "mine<ES>yours"). A single locator in the comment is the spotted station's.
//
// No Qt: the parser is plain text in, plain values out, so it is fast and fuzzable.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace calls {
class CountryFile;
}

namespace spots {

// Longer lines are bad lines: a real spot line has about 80 characters, a CC11 line about 200.
inline constexpr std::size_t kMaxLineLength = 512;

enum class Source : uint8_t { DxSpider, CcCluster, Rbn };

struct Spot {
    Source source = Source::DxSpider;
    std::string spotter;    // upper case as the node writes it, skimmer marks kept ("W3LPL-#")
    uint64_t hz = 0;        // the spotted frequency, 1 kHz .. 300 GHz
    std::string_view band;  // bands::bandName of hz; "" outside every band
    std::string call;       // the spotted call, upper case
    std::string comment;    // as sent, blanks around it removed; valid UTF-8 (Latin-1 read so)
    int32_t minutes = -1;   // UTC time of day of the spot, 0..1439; -1 when the line has none
    // Locators in the program's form ("KP32eq", "JO43"); "" when the spot gives none.
    std::string grid;         // the spotted station's
    std::string spotterGrid;  // the spotter's
    std::string prop;         // the propagation tag without brackets ("ES"); "" for none
    std::string mode;         // the first mode the comment names ("FT8", "CW"); "" for none

    // The frequency in kHz, as spots write it.
    double khz() const { return static_cast<double>(hz) / 1000.0; }
};

enum class LineKind : uint8_t {
    Spot,   // read into a spot
    Other,  // a text line that is no spot (greeting, prompt, talk, WWV, a CC line of another type)
    Bad,    // a spot line that does not read, an overlong line, binary noise
};

struct LineResult {
    LineKind kind = LineKind::Other;
    Spot spot;             // meaningful with kind Spot
    std::string_view why;  // with kind Bad: what was wrong ("no frequency", "control characters")
};

// The line with BEL characters and ANSI escape sequences (ESC [ ... letter) removed, a
// carriage return and a line feed at its end dropped.
std::string stripControls(std::string_view line);

// Reads one line as the node sent it (stripControls is applied here). countries, when given
// and not empty, decides which locator of a VHF pair is the spotter's where the spotter's own
// locator does not.
LineResult parseLine(std::string_view line, const calls::CountryFile* countries = nullptr);

// The modes a comment is searched for, in the order tried ("FT8", "FT4", "CW", ...).
std::span<const std::string_view> modeNames();

// A frequency as spots write it: kHz ("50313.0", "10368100.0", "7074"), or MHz for a number
// below 1800 ("144.300", "1296.2"); 0 for a text that is no frequency or lies outside
// 1 kHz .. 300 GHz.
uint64_t frequencyHz(std::string_view text);

}  // namespace spots
