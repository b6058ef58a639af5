// loxalon-cli: the calculator's work from the command line, one command per first word.
#include "cli/Commands.h"

#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using Command = std::function<int(const std::vector<std::string>&, std::istream&, std::ostream&,
                                      std::ostream&)>;
    const std::map<std::string, Command> commands = {
        {"map", runMap},
    };
    if (argc < 2 || commands.find(argv[1]) == commands.end()) {
        std::cerr << "usage: loxalon-cli COMMAND [ARGUMENTS]\ncommands:";
        for (const auto& [name, command] : commands) std::cerr << ' ' << name;
        std::cerr << '\n';
        return 2;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    return commands.at(argv[1])(args, std::cin, std::cout, std::cerr);
}
