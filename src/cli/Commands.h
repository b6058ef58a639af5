// One function per command of loxalon-cli. args are the words after the command's name.
// Exit status: 0 done, 1 bad input or a failure (a message on err), 2 wrong usage.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

int runGps(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);
int runRotate(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err);
