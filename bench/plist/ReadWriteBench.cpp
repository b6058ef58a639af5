// Reading and writing the preferences file in memory with 1,000, 10,000 and 100,000 stored
// stations: our line reader and writer beside libplist's XML parser and writer on the same
// bytes and the same tree, plus the memory that the loaded trees take.
//   cmake --preset release -B build/release && cmake --build build/release --target plist_bench
//   build/release/bench/plist/plist_bench
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <cstdlib>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include LIBPLIST_HEADER
#include "plist/plist.h"

namespace {

// Reads straight from a text in memory, so the stream costs nothing beside the parsers.
struct MemoryBuffer : std::streambuf {
    explicit MemoryBuffer(const std::string& text) {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

// Appends to an ordinary growing string, as libplist's writer grows its own buffer: the
// in-memory writers are compared on like terms. (A save streams into a file in blocks and
// never holds the whole text; its figure is binary_writeback's XML save.)
struct StringBuffer : std::streambuf {
    std::string text;
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text.append(s, static_cast<std::size_t>(n));
        return n;
    }
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) text.push_back(static_cast<char>(c));
        return c;
    }
};

// The preferences file as the application writes it: my station, the modes and the stored
// stations of five columns (call, grid, longitude, latitude, notes).
std::string preferencesText(int stations) {
    plist file;
    plistDict& root = *file.root;
    root.SetData("Lon", "-71.125000");
    root.SetData("Lat", "42.062500");
    root.SetData("Grid", "FN42ab");
    for (int i = 0; i < 3; ++i) root.SetBoolean("NearCalacFrom(" + std::to_string(i) + ")", i);
    plistDict& list = *root.child("StoredStations.-2147483648");
    list.SetString("default", "K1ABC");
    list.AddArray("elements");
    plistDict& rows = *list.child("elements");
    for (int i = 0; i < stations; ++i) {
        rows.AppendArray();
        plistDict& row = *rows.index(i);
        row.AppendString((i % 2 ? "W" : "DL") + std::to_string(i) + (i % 3 ? "ABC" : "XY"));
        row.AppendString("FN42ab");
        row.AppendString("-71.125000");
        row.AppendString("42.062500");
        row.AppendString(i % 10 == 0 ? "club station, QSL via bureau" : "grid checked 2024");
    }
    StringBuffer out;
    std::ostream stream(&out);
    {
        LineWriter writer(stream);
        file.WriteText(writer);
    }
    return out.text;
}

const std::string& textOf(int stations) {
    static std::map<int, std::string> texts;
    auto [it, added] = texts.try_emplace(stations);
    if (added) it->second = preferencesText(stations);
    return it->second;
}

std::unique_ptr<plist> ourRead(const std::string& text) {
    auto file = std::make_unique<plist>();
    MemoryBuffer buffer(text);
    std::istream in(&buffer);
    LineReader reader(in);
    file->ReadText(reader);
    return file;
}

// The bytes written.
std::size_t ourWrite(const plist& file) {
    StringBuffer out;
    std::ostream stream(&out);
    LineWriter writer(stream);
    file.WriteText(writer);
    writer.flush();
    benchmark::DoNotOptimize(out.text.data());
    return out.text.size();
}

void setBytes(benchmark::State& state, const std::string& text) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_Read_Ours(benchmark::State& state) {
    const std::string& text = textOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto file = ourRead(text);
        benchmark::DoNotOptimize(file->root->count());
    }
    setBytes(state, text);
}

void BM_Read_Libplist(benchmark::State& state) {
    const std::string& text = textOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        plist_t node = nullptr;
        plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &node);
        if (!node) state.SkipWithError("libplist did not parse the text");
        benchmark::DoNotOptimize(node);
        plist_free(node);
    }
    setBytes(state, text);
}

void BM_Write_Ours(benchmark::State& state) {
    const std::string& text = textOf(static_cast<int>(state.range(0)));
    auto file = ourRead(text);
    for (auto _ : state) {
        if (ourWrite(*file) != text.size()) state.SkipWithError("the text written differs");
    }
    setBytes(state, text);
}

void BM_Write_Libplist(benchmark::State& state) {
    const std::string& text = textOf(static_cast<int>(state.range(0)));
    plist_t node = nullptr;
    plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &node);
    for (auto _ : state) {
        char* xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(node, &xml, &length);
        if (xml == nullptr || length == 0) state.SkipWithError("libplist wrote nothing");
        benchmark::DoNotOptimize(xml);
        std::free(xml);
    }
    plist_free(node);
    setBytes(state, text);
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Ours and libplist's writer in turns inside one benchmark, so the shared machine's changing
// load weighs on both alike; the counters are each one's CPU time per write and the ratio
// libplist / ours (above 1: ours is faster).
void BM_Write_Turns(benchmark::State& state) {
    const std::string& text = textOf(static_cast<int>(state.range(0)));
    const auto file = ourRead(text);
    plist_t node = nullptr;
    plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &node);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        if (ourWrite(*file) != text.size()) state.SkipWithError("the text written differs");
        const double middle = threadSeconds();
        char* xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(node, &xml, &length);
        benchmark::DoNotOptimize(xml);
        std::free(xml);
        theirs += threadSeconds() - middle;
        ours += middle - start;
    }
    plist_free(node);
    const auto runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / runs * 1e3;
    state.counters["libplist_ms"] = theirs / runs * 1e3;
    state.counters["libplist_per_ours"] = theirs / ours;
}

std::size_t heapInUse() { return mallinfo2().uordblks; }

// Heap taken by the loaded tree, against the size of the file it came from.
void BM_Memory_Ours(benchmark::State& state) {
    const std::string& text = textOf(static_cast<int>(state.range(0)));
    double bytes = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto file = ourRead(text);
        bytes = static_cast<double>(heapInUse() - before);
        benchmark::DoNotOptimize(file.get());
    }
    state.counters["tree_MB"] = bytes / 1e6;
    state.counters["tree_per_file"] = bytes / static_cast<double>(text.size());
}

void BM_Memory_Libplist(benchmark::State& state) {
    const std::string& text = textOf(static_cast<int>(state.range(0)));
    double bytes = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        plist_t node = nullptr;
        plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &node);
        bytes = static_cast<double>(heapInUse() - before);
        plist_free(node);
    }
    state.counters["tree_MB"] = bytes / 1e6;
    state.counters["tree_per_file"] = bytes / static_cast<double>(text.size());
}

void stationCounts(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Read_Ours)->Apply(stationCounts);
BENCHMARK(BM_Read_Libplist)->Apply(stationCounts);
BENCHMARK(BM_Write_Ours)->Apply(stationCounts);
BENCHMARK(BM_Write_Libplist)->Apply(stationCounts);
BENCHMARK(BM_Write_Turns)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_Memory_Ours)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Memory_Libplist)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
