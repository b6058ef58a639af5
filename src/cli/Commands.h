// The commands of loxalon-cli, one function each: args are the words after the command's
// name; the command reads in (where it reads at all) and writes its result to out and its
// messages to err. Each answers the exit status: 0 done, 1 bad input (the message names the
// file or argument and the line), 2 wrong usage.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

inline constexpr int kOk = 0;
inline constexpr int kBadInput = 1;
inline constexpr int kUsage = 2;

int runPath(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
            std::ostream& err);
int runGrid(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
            std::ostream& err);
int runPosition(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err);
int runDms(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);
int runStations(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err);
int runLocations(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err);
int runGps(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);
int runRotate(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err);
int runScore(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err);
int runMap(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);
int runWsjtx(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err);
int runPlanes(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err);
int runSpots(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err);
int runSky(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);
int runCall(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
            std::ostream& err);
int runMoonWindows(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace cli
