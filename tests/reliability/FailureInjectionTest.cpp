// Saves whose file-system calls fail, one step at a time: every call a save makes (creating,
// writing, syncing and closing the temporary file, renaming it over the target, syncing the
// folder, keeping an unreadable file aside) fails in turn. Whatever fails, the old content
// survives whole or the new one is complete, nothing half-written is left behind, and every
// failure that keeps the new content from its place is recorded.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "DiskTest.h"
#include "FaultShim.h"
#include "plist/BinaryPlist.h"
#include "plist/plist.h"
#include "plist/preferences/Keys.h"
#include "plist/preferences/plist_code.h"

namespace {

constexpr const char* kCouldNotSave = "Could not open file for saving";

enum class Form { Xml, Binary, Unreadable };

struct SaveCase {
    const char* name;
    Form form;
};

const SaveCase kSaveCases[] = {
    {"XML file", Form::Xml},
    {"binary file written back", Form::Binary},
    {"unreadable file kept aside first", Form::Unreadable},
};

class FailureInjectionTest : public DiskTest {
  protected:
    void SetUp() override {
        DiskTest::SetUp();
        file = dir / "Tarv Loxalon.plist";
        aside = dir / "Tarv Loxalon.plist.unreadable";
    }

    // Puts the old file in place, alone in the folder; answers its bytes.
    std::string prepare(Form form) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        plist old;
        old.root->SetString("Call", "DL1ABC");
        if (form == Form::Binary) {
            EXPECT_TRUE(binary_plist::writeBack(*old.root, file));
        } else if (form == Form::Unreadable) {
            write(file, "not a property list\n");
        } else {
            old.savePath = file;
            old.Save();
        }
        return read(file);
    }

    // Opens the file, stores a list large enough to take many writes and saves it with
    // clean-up while the call numbered failAt fails; answers the calls the save made and
    // leaves the message the save recorded in message.
    std::vector<std::string> saveFailingAt(int failAt, std::string& message) {
        plist p(file);
        p.root->SetString("Notes", std::string(300000, 'n'));
        fault_shim::arm(failAt);
        p.Save(true);
        auto calls = fault_shim::disarm();
        message = p.errorMessage;
        return calls;
    }

    bool leftTemporaryFiles() const {
        for (const auto& name : listing())
            if (name.find(".saving-") != std::string::npos || name.ends_with(" temp")) return true;
        return false;
    }

    std::filesystem::path file;
    std::filesystem::path aside;
};

TEST_F(FailureInjectionTest, EveryFailingStepKeepsTheOldFileOrCompletesTheNew) {
    int injected = 0;
    int recorded = 0;
    for (const auto& c : kSaveCases) {
        SCOPED_TRACE(c.name);
        const std::string old = prepare(c.form);
        std::string message;
        const auto calls = saveFailingAt(0, message);
        ASSERT_NE(message, kCouldNotSave);
        const std::string saved = read(file);
        // Every step of the safe save passes the shim; one that did not would go untested.
        for (const char* step : {"open", "write", "fsync", "close", "rename"}) {
            EXPECT_NE(std::find(calls.begin(), calls.end(), step), calls.end()) << step;
        }
        int recordedHere = 0;

        for (std::size_t step = 1; step <= calls.size(); ++step) {
            SCOPED_TRACE("failing call " + std::to_string(step) + ", " + calls[step - 1]);
            prepare(c.form);
            saveFailingAt(static_cast<int>(step), message);
            ++injected;
            EXPECT_FALSE(leftTemporaryFiles());
            const bool hasFile = std::filesystem::exists(file);
            const std::string now = hasFile ? read(file) : "";
            // Only a step that comes after the new file took the old one's place (syncing the
            // folder) or that has a way around it (a folder without hard links) may fail
            // unrecorded.
            if (now != saved) {
                EXPECT_EQ(message, kCouldNotSave);
            }
            if (message == kCouldNotSave) ++recordedHere;
            if (c.form == Form::Unreadable && std::filesystem::exists(aside)) {
                EXPECT_EQ(read(aside), old);
                EXPECT_TRUE(!hasFile || now == saved);
            } else {
                EXPECT_TRUE(now == old || now == saved);
            }
        }
        // At the least the temporary file's open, write and sync and the rename keep the new
        // content from its place when they fail, and each must say so.
        EXPECT_GE(recordedHere, 4);
        recorded += recordedHere;
    }
    std::printf("%d save steps failed in turn, %d of them recorded\n", injected, recorded);
}

TEST_F(FailureInjectionTest, UnreadablePreferencesFileIsKeptAsideAndTheProgramStartsWithDefaults) {
    const auto prefs = dir / "Preferences";
    std::filesystem::create_directory(prefs);
    const std::string unreadable = "\x01\x02 damaged\n<dic";
    write(prefs / "Tarv Loxalon.plist", unreadable);
    plist_code::SetPlatform({.preferencesFolder = [prefs] { return prefs; },
                             .applicationFolder = [this] { return dir; },
                             .showCaution = [](const std::string& text) { FAIL() << text; }});
    ASSERT_TRUE(plist_code::Open_plistfile());
    plist& opened = *plist_code::plistFile;
    EXPECT_EQ(opened.errorMessage, "Not a plist file");
    // The main window's reads: every mode key missing, so every one reads its default.
    for (const auto keys : {preference_keys::kNearCalacFrom, preference_keys::kFarCalacFrom})
        for (const auto key : keys) EXPECT_TRUE(opened.root->GetBoolean(std::string(key)));
    EXPECT_EQ(opened.root->GetData(std::string(preference_keys::kGrid)), "");
    opened.root->SetData(std::string(preference_keys::kGrid), "FN42ll");
    opened.Save(true);
    plist_code::plistFile.reset();
    plist_code::SetPlatform({});

    EXPECT_EQ(read(prefs / "Tarv Loxalon.plist.unreadable"), unreadable);
    plist again(prefs / "Tarv Loxalon.plist");
    EXPECT_FALSE(again.error) << again.errorMessage;
    EXPECT_EQ(again.root->GetData(std::string(preference_keys::kGrid)), "FN42ll");
    EXPECT_TRUE(again.root->GetBoolean(std::string(preference_keys::kFarCalacFrom[0])));
}

}  // namespace
