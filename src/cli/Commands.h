// The commands of loxalon-cli, one function per first word. Each reads its arguments (the
// words after the command's name) and answers the exit status: 0 done, 1 bad input (the
// message on err), 2 wrong usage (the usage on err).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// map: draws the map centred on a station to a PNG file.
int runMap(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);
