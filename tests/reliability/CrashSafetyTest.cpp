// A save killed at any moment must leave the preferences file complete, holding either the
// list it held before or the whole new one. Child processes save 100,000 stations through the
// file object, as the stored-stations window does when it closes, and are killed with SIGKILL
// at moments spread over the length of a save; after every kill the file is checked. Saves
// alternate between two lists, so the file can only ever hold one of two contents: each is
// read in full and checked row by row the first time it is seen, and a file byte for byte
// equal to a content already checked is that content.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DiskTest.h"
#include "plist/BinaryPlist.h"
#include "plist/Controls.h"
#include "plist/plist.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kStations = 100000;
constexpr int kKills = 20;  // per file form

// The stored-stations list box as control persistence sees it: five columns a row.
class StationList : public controls::ListBox {
  public:
    std::string name() const override { return "StoredStations"; }
    std::string text() const override { return {}; }
    int32_t rowCount() const override { return static_cast<int32_t>(rows_.size()); }
    int32_t columnCount() const override { return 5; }
    std::string cell(int32_t row, int32_t column) const override {
        return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
    }
    void setCell(int32_t row, int32_t column, const std::string& text) override {
        rows_[static_cast<size_t>(row)][static_cast<size_t>(column)] = text;
    }
    void addRow(const std::string& text) override { rows_.push_back({text}); }
    void setListIndex(int32_t) override {}

  private:
    std::vector<std::array<std::string, 5>> rows_;
};

// Row of a generation: every row names its generation, so a file that mixed two saves shows.
std::array<std::string, 5> station(int32_t row, int generation) {
    return {"K" + std::to_string(row) + "XYZ", "FN42ll", "-71.541666", "42.479165",
            "saved by generation " + std::to_string(generation)};
}

StationList generationList(int generation) {
    StationList list;
    for (int32_t row = 0; row < kStations; ++row) {
        const auto cells = station(row, generation);
        list.addRow(cells[0]);
        for (int32_t column = 1; column < 5; ++column) list.setCell(row, column, cells[column]);
    }
    return list;
}

class CrashSafetyTest : public DiskTest {
  protected:
    void SetUp() override {
        DiskTest::SetUp();
        file = dir / "Tarv Loxalon.plist";
    }

    // Writes generation 0 as the file the child will replace.
    void writeFirstFile(bool binary) {
        plist first;
        first.root->SetListbox(generationList(0));
        if (binary) {
            ASSERT_TRUE(binary_plist::writeBack(*first.root, file));
        } else {
            first.savePath = file;
            first.Save();
            ASSERT_FALSE(first.error) << first.errorMessage;
        }
    }

    // Starts a child that saves the open file with clean-up, as the application does with the
    // file it opened at start; answers the child's process id once it is about to save.
    pid_t startSave(plist& opened) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            const char go = 1;
            if (::write(ready[1], &go, 1) != 1) ::_exit(2);
            opened.Save(true);
            ::_exit(opened.errorMessage == "Could not open file for saving" ? 3 : 0);
        }
        ::close(ready[1]);
        char go = 0;
        EXPECT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        return child;
    }

    // The generation the file holds, after checking that it reads completely and that every
    // row belongs to that one generation; -1 when it does not.
    int generationOnDisk(bool binary) {
        const std::string bytes = read(file);
        for (const auto& [content, generation] : checked)
            if (content == bytes) return generation;
        plist p(file);
        EXPECT_FALSE(p.error) << p.errorMessage;
        EXPECT_EQ(p.isBinary, binary);
        StationList list;
        p.root->GetListbox(list, false);
        EXPECT_EQ(list.rowCount(), kStations);
        if (p.error || list.rowCount() != kStations) return -1;
        const std::string notes = list.cell(0, 4);
        const int generation = std::stoi(notes.substr(notes.rfind(' ') + 1));
        for (int32_t row = 0; row < kStations; ++row) {
            const auto expected = station(row, generation);
            for (int32_t column = 0; column < 5; ++column) {
                if (list.cell(row, column) != expected[column]) {
                    ADD_FAILURE() << "row " << row << " column " << column << " holds "
                                  << list.cell(row, column);
                    return -1;
                }
            }
        }
        checked.emplace_back(bytes, generation);
        return generation;
    }

    // Removes what a killed save leaves beside the file (its unfinished temporary file, and
    // the XML copy of a binary file); fails on anything else.
    void clearLeftovers() {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name == file.filename().string()) continue;
            const bool leftover =
                name.find(".saving-") != std::string::npos || name == "Tarv Loxalon.plist temp";
            EXPECT_TRUE(leftover) << name;
            if (leftover) std::filesystem::remove(entry.path());
        }
    }

    void killSavesAtSpreadMoments(bool binary) {
        writeFirstFile(binary);
        // The file opened once, as at start, with each of the two lists stored into it.
        std::array<std::unique_ptr<plist>, 2> opened;
        for (int generation : {0, 1}) {
            opened[generation] = std::make_unique<plist>(file);
            ASSERT_FALSE(opened[generation]->error) << opened[generation]->errorMessage;
            opened[generation]->root->SetListbox(generationList(generation));
        }
        ASSERT_EQ(generationOnDisk(binary), 0);

        // One save run to its end gives the span over which the kills are spread.
        const pid_t timed = startSave(*opened[1]);
        const auto start = Clock::now();
        int status = 0;
        ASSERT_EQ(::waitpid(timed, &status, 0), timed);
        const auto saveTime = Clock::now() - start;
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_EQ(generationOnDisk(binary), 1);
        clearLeftovers();

        int before = 1;
        int killedMidway = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            SCOPED_TRACE("kill " + std::to_string(kill));
            const int generation = 1 - before;
            const auto delay = saveTime * (kill + 0.5) / kKills;
            const pid_t child = startSave(*opened[generation]);
            std::this_thread::sleep_for(delay);
            ::kill(child, SIGKILL);
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (WIFSIGNALED(status)) ++killedMidway;
            const int onDisk = generationOnDisk(binary);
            ASSERT_TRUE(onDisk == before || onDisk == generation)
                << "the file holds generation " << onDisk << " after a kill of the save of "
                << generation << "; it held " << before;
            before = onDisk;
            clearLeftovers();
        }
        std::printf("%s: %d kills, %d during the save, save time %.0f ms\n",
                    binary ? "binary" : "xml", kKills, killedMidway,
                    std::chrono::duration<double, std::milli>(saveTime).count());
        // Spread over the save, at least half of the kills must land inside it, or the test
        // proves little; a save that runs faster than the timed one ends before the last few.
        EXPECT_GE(killedMidway, kKills / 2);
    }

    std::filesystem::path file;
    // Contents of the file already read in full and checked, with the list each holds.
    std::vector<std::pair<std::string, int>> checked;
};

TEST_F(CrashSafetyTest, KilledXmlSaveLeavesTheOldOrTheNewList) { killSavesAtSpreadMoments(false); }

TEST_F(CrashSafetyTest, KilledBinaryWriteBackLeavesTheOldOrTheNewList) {
    killSavesAtSpreadMoments(true);
}

}  // namespace
