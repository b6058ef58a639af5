// loxalon-cli: the calculator's station tools from a shell, one command per first word.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Commands.h"

namespace {

constexpr std::string_view kUsage =
    "usage: loxalon-cli gps [--host H] [--port P] [--wait S]\n"
    "       loxalon-cli rotate TO [--from MY] [--model N] [--port P] [--wait S]\n";

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "gps") return runGps(args, std::cin, std::cout, std::cerr);
    if (command == "rotate") return runRotate(args, std::cin, std::cout, std::cerr);
    std::cerr << "loxalon-cli: unknown command \"" << command << "\"\n" << kUsage;
    return 2;
}
