// loxalon-cli sky and moon-windows called in process: the JSON members a script relies on,
// the texts for events that do not happen, and the refusals of bad arguments.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

Outcome run(int (*command)(const std::vector<std::string>&, std::istream&, std::ostream&,
                           std::ostream&),
            const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = command(args, in, out, err);
    return {status, out.str(), err.str()};
}

// Python's own reader answers the members asked for (a dotted path each), one per line.
std::string readJson(const std::string& json, const std::string& paths) {
    // A file of this run's own: CTest runs the cases of this program side by side.
    std::string file = testing::TempDir() + "sky_command_XXXXXX";
    const int fd = mkstemp(file.data());
    EXPECT_GE(fd, 0);
    std::ofstream(file) << json;
    const std::string command =
        std::string(SKY_PYTHON) +
        " -c 'import json,sys\n"
        "d = json.load(open(sys.argv[1]))\n"
        "for p in sys.argv[2:]:\n"
        "    v = d\n"
        "    for k in p.split(\".\"): v = v[int(k)] if isinstance(v, list) else v[k]\n"
        "    print(json.dumps(v))' " +
        file + " " + paths;
    FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << json;
    close(fd);
    std::remove(file.c_str());
    return text;
}

TEST(SkyCommand, JsonHoldsBothStationsAndTheEmeFigures) {
    const Outcome r = run(
        cli::runSky, {"JO22nj", "FN20", "--at", "2024-03-05T06:07:08Z", "--json", "--freq", "432"});
    ASSERT_EQ(r.status, cli::kOk) << r.err;
    EXPECT_EQ(readJson(r.out, "at my.grid dx.grid my.sun.rise my.moon.set eme.freqMHz"),
              "\"2024-03-05T06:07:08Z\"\n\"JO22nj\"\n\"FN20\"\n\"2024-03-05T06:15:55Z\"\n"
              "\"2024-03-05T10:18:51Z\"\n432\n");
    // Every figure is a number where it exists.
    EXPECT_EQ(readJson(r.out,
                       "my.moon.az my.moon.el my.moon.elApparent my.moon.distanceKm "
                       "dx.moon.declination eme.selfDopplerHz eme.dxDopplerHz "
                       "eme.echoDelayS eme.pathLossDb")
                  .find_first_not_of("0123456789.-\n"),
              std::string::npos);
}

TEST(SkyCommand, MissingEventsAndMissingFarStationAreNull) {
    // Svalbard in December: the Sun neither rises nor sets within 48 h.
    const Outcome r = run(cli::runSky, {"78.2,15.6", "--at", "2024-12-20T12:00Z", "--json"});
    ASSERT_EQ(r.status, cli::kOk) << r.err;
    EXPECT_EQ(readJson(r.out, "my.sun.rise my.sun.set dx eme.dxDopplerHz"),
              "null\nnull\nnull\nnull\n");
    const Outcome text = run(cli::runSky, {"78.2,15.6", "--at", "2024-12-20T12:00Z"});
    EXPECT_NE(text.out.find("rise none within 48 h"), std::string::npos) << text.out;
}

TEST(SkyCommand, MoonWindowsJsonIsToTheMinute) {
    const Outcome r = run(cli::runMoonWindows, {"JO22nj", "FN20", "--at", "2024-03-05T06:07:08Z",
                                                "--hours", "72", "--json"});
    ASSERT_EQ(r.status, cli::kOk) << r.err;
    EXPECT_EQ(readJson(r.out, "0.start 0.end 2.end"),
              "\"2024-03-05T08:32Z\"\n\"2024-03-05T10:09Z\"\n\"2024-03-07T12:58Z\"\n");
    const Outcome none = run(cli::runMoonWindows, {"PM95", "GG66", "--at", "2019-05-01T00:00Z",
                                                   "--min-el", "60", "--json"});
    EXPECT_EQ(none.out, "[]\n");
}

TEST(SkyCommand, BadArgumentsAreRefusedWithTheirReason) {
    struct Case {
        int (*command)(const std::vector<std::string>&, std::istream&, std::ostream&,
                       std::ostream&);
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {cli::runSky, {}, cli::kUsage, "sky needs MY"},
        {cli::runSky, {"JO22", "FN20", "KP20"}, cli::kUsage, "sky needs MY"},
        {cli::runSky, {"JO22", "--at"}, cli::kUsage, "--at needs a value"},
        {cli::runSky, {"JO22", "--at", "yesterday"}, cli::kBadInput, "not an ISO 8601"},
        {cli::runSky, {"JO22", "--at", "1850-01-01T00:00Z"}, cli::kBadInput, "outside 1900-2100"},
        {cli::runSky, {"JO22", "--freq", "0"}, cli::kBadInput, "not a frequency"},
        {cli::runSky, {"JO22", "--fast"}, cli::kUsage, "unknown option --fast"},
        {cli::runSky, {"ZZ99"}, cli::kBadInput, "not a grid"},
        {cli::runMoonWindows, {"JO22"}, cli::kUsage, "needs MY and DX"},
        {cli::runMoonWindows, {"JO22", "FN20", "--hours", "100"}, cli::kBadInput, "24 to 72"},
        {cli::runMoonWindows, {"JO22", "FN20", "--hours", "30.5"}, cli::kBadInput, "24 to 72"},
        {cli::runMoonWindows, {"JO22", "FN20", "--min-el", "95"}, cli::kBadInput, "-90 to 90"},
        {cli::runMoonWindows, {"JO22", "FN20", "--min-el"}, cli::kUsage, "needs a value"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.command, c.args);
        std::string args;
        for (const auto& a : c.args) args += a + " ";
        EXPECT_EQ(r.status, c.status) << args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << args << ": " << r.err;
        EXPECT_EQ(r.out, "") << args;
    }
}

}  // namespace
