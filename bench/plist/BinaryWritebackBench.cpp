// The preferences file with 100,000 stored stations on disk: saving it as XML (the whole
// save, with its sync and rename), reading it as a binary file, and writing the binary file
// back, each beside libplist doing the same work on the same tree.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include LIBPLIST_HEADER
#include "plist/BinaryPlist.h"
#include "plist/SafeSave.h"
#include "plist/plist.h"

namespace {

constexpr int kStations = 100000;

std::filesystem::path scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// The preferences file as the application writes it: my station, the six modes and the
// stations list of five columns.
void fillPreferences(plistDict& root) {
    root.SetData("Lon", "-71.125000");
    root.SetData("Lat", "42.062500");
    root.SetData("Grid", "FN42ab");
    root.SetData("LastLocation", "Home");
    for (int i = 0; i < 3; ++i) {
        root.SetBoolean("NearCalacFrom(" + std::to_string(i) + ")", i == 1);
        root.SetBoolean("FarCalacFrom(" + std::to_string(i) + ")", i == 0);
    }
    plistDict* list = root.child("StoredStations.-2147483648");
    list->SetString("default", "K1ABC");
    list->AddArray("elements");
    plistDict* rows = list->child("elements");
    for (int i = 0; i < kStations; ++i) {
        rows->AppendArray();
        plistDict* row = rows->index(i);
        row->AppendString("K" + std::to_string(i));
        row->AppendString("FN42ab");
        row->AppendString("-71.125000");
        row->AppendString("42.062500");
        row->AppendString(i % 10 == 0 ? "club station" : "");
    }
}

// The same tree in libplist's model, for the peers.
plist_t toLibplist(plistDict& node) {
    plist_t out = node.isArray ? plist_new_array() : plist_new_dict();
    for (int32_t i = 0; i < node.types.size(); ++i) {
        const std::string& key = node.types.keyAt(i);
        const std::string& type = node.types.at(key);
        plist_t item = nullptr;
        if (type == "dict" || type == "array") {
            item = toLibplist(*node.child(key));
        } else if (type == "boolean") {
            item = plist_new_bool(node.values.at(key) == "true");
        } else if (type == "data") {
            const auto& bytes = node.values.at(key);
            item = plist_new_data(bytes.data(), bytes.size());
        } else {
            item = plist_new_string(node.values.at(key).c_str());
        }
        if (node.isArray) {
            plist_array_append_item(out, item);
        } else {
            plist_dict_set_item(out, key.c_str(), item);
        }
    }
    return out;
}

struct Fixture {
    Fixture() {
        fillPreferences(*tree.root);
        libplistTree = toLibplist(*tree.root);
        // A binary preferences file to read and write back.
        safe_save::writeFile(binaryFile(), binary_plist::fromTree(*tree.root));
    }
    ~Fixture() { plist_free(libplistTree); }
    static std::filesystem::path binaryFile() { return scratchFolder() / "Binary.plist"; }

    plist tree;
    plist_t libplistTree = nullptr;
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void SaveXml_Ours(benchmark::State& state) {
    plist& file = fixture().tree;
    file.savePath = scratchFolder() / "Tarv Loxalon.plist";
    for (auto _ : state) file.Save();
    if (file.error) state.SkipWithError(file.errorMessage.c_str());
}

void SaveXml_Libplist(benchmark::State& state) {
    for (auto _ : state) {
        char* xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(fixture().libplistTree, &xml, &length);
        safe_save::writeFile(scratchFolder() / "libplist.xml", std::string_view(xml, length));
        plist_to_xml_free(xml);
    }
}

void ReadBinary_Ours(benchmark::State& state) {
    for (auto _ : state) {
        plist file(Fixture::binaryFile());
        benchmark::DoNotOptimize(file.root->count());
        if (file.error) state.SkipWithError(file.errorMessage.c_str());
    }
}

void ReadBinary_Libplist(benchmark::State& state) {
    const std::string bytes = binary_plist::fromTree(*fixture().tree.root);
    for (auto _ : state) {
        plist_t tree = nullptr;
        plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &tree);
        benchmark::DoNotOptimize(tree);
        plist_free(tree);
    }
}

// The whole save of a binary file: its XML copy, then the binary write-back.
void SaveBinary_Ours(benchmark::State& state) {
    plist file(Fixture::binaryFile());
    for (auto _ : state) file.Save();
    if (file.error) state.SkipWithError(file.errorMessage.c_str());
    file.Cleanup();
}

void WriteBack_Ours(benchmark::State& state) {
    for (auto _ : state) {
        if (!binary_plist::writeBack(*fixture().tree.root, Fixture::binaryFile())) {
            state.SkipWithError("write-back failed");
        }
    }
}

void WriteBack_Libplist(benchmark::State& state) {
    for (auto _ : state) {
        char* bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(fixture().libplistTree, &bytes, &length);
        safe_save::writeFile(scratchFolder() / "libplist.bin", std::string_view(bytes, length));
        plist_to_bin_free(bytes);
    }
}

}  // namespace

BENCHMARK(SaveXml_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveXml_Libplist)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBinary_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBinary_Libplist)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveBinary_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBack_Ours)->Unit(benchmark::kMillisecond);
// libplist's binary writer takes seconds for this tree: one pass is enough to compare.
BENCHMARK(WriteBack_Libplist)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(scratchFolder());
    return 0;
}
