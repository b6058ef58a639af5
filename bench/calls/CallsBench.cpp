// The packaged country file and check-partial list (Debian's hamradio-files): every call of
// MASTER.SCP resolved by our rules beside the simple way (the call cut short one character at
// a time until a prefix of the file matches, exact calls and rules left out), and check
// partial with N+1 for typed keys beside a linear scan of the whole list, plus reading both
// files.
// Counters: calls looked up and resolved (and how many the simple way answers differently),
// keys typed and calls answered, bytes read; per call and per key times in ns and us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calls/CheckPartial.h"
#include "calls/Country.h"

namespace {

const std::string kCty(calls::kDebianCtyFile);
const std::string kScp(calls::kDebianScpFile);

const calls::CountryFile& countries() {
    static const calls::CountryFile file = calls::CountryFile::read(kCty);
    return file;
}

const calls::CheckPartial& list() {
    static const calls::CheckPartial file = calls::CheckPartial::read(kScp);
    return file;
}

std::vector<std::string> allCalls() {
    std::vector<std::string> calls;
    for (std::size_t i = 0; i < list().size(); ++i) calls.emplace_back(list().call(i));
    return calls;
}

// The simple way's table: each prefix word of cty.csv (overrides cut off, exact calls left
// out) to its entity's name.
std::map<std::string, std::string> simplePrefixes() {
    std::map<std::string, std::string> prefixes;
    std::ifstream in(kCty);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        if (fields.size() != 10) continue;
        std::istringstream words(fields[9]);
        for (std::string word; words >> word;) {
            if (word[0] == '=') continue;
            word = word.substr(0, word.find_first_of("([<{~;"));
            prefixes.emplace(word, fields[1]);
        }
    }
    return prefixes;
}

// Keys an operator types: three characters from the middle of a call and the whole call, of
// every 100th call of the list.
std::vector<std::string> typedKeys() {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < list().size(); i += 100) {
        const std::string call(list().call(i));
        keys.push_back(call.substr(call.size() / 2 - 1, 3));
        keys.push_back(call);
    }
    return keys;
}

void BM_ReadFiles(benchmark::State& state) {
    std::size_t entities = 0, listed = 0;
    for (auto _ : state) {
        const calls::CountryFile file = calls::CountryFile::read(kCty);
        const calls::CheckPartial scp = calls::CheckPartial::read(kScp);
        entities = file.entityCount();
        listed = scp.size();
    }
    state.counters["entities"] = static_cast<double>(entities);
    state.counters["calls"] = static_cast<double>(listed);
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(kCty) + std::filesystem::file_size(kScp));
}

void resolveCounters(benchmark::State& state, std::size_t calls, std::size_t resolved) {
    state.counters["calls"] = static_cast<double>(calls);
    state.counters["resolved"] = static_cast<double>(resolved);
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(calls) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ResolveEveryCall(benchmark::State& state) {
    const std::vector<std::string> calls = allCalls();
    std::size_t resolved = 0;
    for (auto _ : state) {
        resolved = 0;
        for (const std::string& call : calls)
            resolved += countries().lookup(call).entity != nullptr;
    }
    resolveCounters(state, calls.size(), resolved);
}

void BM_ResolveEveryCallTruncating(benchmark::State& state) {
    const std::vector<std::string> calls = allCalls();
    const std::map<std::string, std::string> prefixes = simplePrefixes();
    const auto simple = [&prefixes](const std::string& call) -> const std::string* {
        for (std::size_t length = call.size(); length > 0; --length) {
            const auto it = prefixes.find(call.substr(0, length));
            if (it != prefixes.end()) return &it->second;
        }
        return nullptr;
    };
    std::size_t resolved = 0;
    for (auto _ : state) {
        resolved = 0;
        for (const std::string& call : calls) {
            const std::string* name = simple(call);
            benchmark::DoNotOptimize(name);
            resolved += name != nullptr;
        }
    }
    resolveCounters(state, calls.size(), resolved);
    std::size_t differs = 0;
    for (const std::string& call : calls) {
        const calls::Country ours = countries().lookup(call);
        const std::string* name = simple(call);
        differs += (ours.entity == nullptr) != (name == nullptr) ||
                   (ours.entity && ours.entity->name != *name);
    }
    state.counters["differs"] = static_cast<double>(differs);
}

void keyCounters(benchmark::State& state, std::size_t keys, std::size_t partial, std::size_t near) {
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["partial"] = static_cast<double>(partial);
    state.counters["nPlusOne"] = static_cast<double>(near);
    state.counters["us_per_key"] = benchmark::Counter(
        static_cast<double>(keys) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PartialAndNPlusOne(benchmark::State& state) {
    const std::vector<std::string> keys = typedKeys();
    std::size_t partial = 0, near = 0;
    for (auto _ : state) {
        partial = near = 0;
        for (const std::string& key : keys) {
            partial += list().partial(key).size();
            near += list().nPlusOne(key).size();
        }
    }
    keyCounters(state, keys.size(), partial, near);
}

// One pass over every call per key: a substring search and a one-edit check.
void BM_PartialAndNPlusOneLinearScan(benchmark::State& state) {
    const std::vector<std::string> keys = typedKeys();
    const std::vector<std::string> calls = allCalls();
    std::size_t partial = 0, near = 0;
    for (auto _ : state) {
        partial = near = 0;
        for (const std::string& key : keys) {
            for (const std::string& call : calls) {
                partial += call.find(key) != std::string::npos;
                const std::string& longer = call.size() >= key.size() ? call : key;
                const std::string& shorter = call.size() >= key.size() ? key : call;
                if (longer.size() - shorter.size() > 1) continue;
                std::size_t i = 0;
                while (i < shorter.size() && longer[i] == shorter[i]) ++i;
                const std::size_t skip = longer.size() == shorter.size() ? i + 1 : i;
                near +=
                    i < longer.size() &&
                    std::equal(longer.begin() + static_cast<long>(i) + 1, longer.end(),
                               shorter.begin() + static_cast<long>(std::min(skip, shorter.size())),
                               shorter.end());
            }
        }
    }
    keyCounters(state, keys.size(), partial, near);
}

}  // namespace

BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveEveryCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveEveryCallTruncating)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartialAndNPlusOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartialAndNPlusOneLinearScan)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
