// The one way tests run loxalon-cli: as a user runs it, a process of its own with its words
// as given (no shell in between), the test's own Preferences folder, standard input from a
// text, and its exit status and both outputs whole.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace cli_test {

struct CliRun {
    int status = -1;  // the exit status; -1 when it did not exit (a signal, a time-out)
    std::string out, err;
};

// Runs the command line at program with args, configFolder as its XDG_CONFIG_HOME (empty:
// this process's own) and input on its standard input. A run still going after
// timeoutSeconds is killed and fails the test: a command that hangs must not hang the suite.
inline CliRun runCli(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& configFolder = {}, const std::string& input = {},
                     int timeoutSeconds = 120) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/loxalon-cli-run-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
        return {};
    }
    const fs::path folder = pattern;
    const fs::path in = folder / "in", out = folder / "out", err = folder / "err";
    std::ofstream(in, std::ios::binary) << input;
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        if (!configFolder.empty()) setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
        const int files[] = {open(in.c_str(), O_RDONLY),
                             open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                             open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
        for (int fd = 0; fd < 3; ++fd) dup2(files[fd], fd);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    CliRun run;
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (waitpid(child, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &raw, 0);
            ADD_FAILURE() << "loxalon-cli did not finish in " << timeoutSeconds << " s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const auto slurp = [](const fs::path& file) {
        std::ifstream stream(file, std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    };
    run.out = slurp(out);
    run.err = slurp(err);
    fs::remove_all(folder);
    return run;
}

}  // namespace cli_test
