#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <sstream>

#include "DiskTest.h"
#include "plist/plist.h"

namespace {

const std::filesystem::path kData = LOXALON_TEST_DATA;

std::string standardHeaderText() {
    std::string text;
    for (const auto& header : plist::StandardHeaders()) text += header + "\n";
    return text;
}

std::string fileText(const std::string& body) {
    return standardHeaderText() + body + "</dict>\n</plist>\n";
}

// Makes every write past limit bytes fail, as a full disk does halfway through a save.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

using FileObjectTest = DiskTest;

TEST_F(FileObjectTest, MissingFileReadsTheDefaultAndSavesInItsOwnPlace) {
    const std::string defaults = fileText("\t<key>Grid</key>\n\t<string>FN42</string>\n");
    write(dir / "default.plist", defaults);
    plist p(dir / "prefs.plist", dir / "default.plist");
    EXPECT_FALSE(p.error) << p.errorMessage;
    EXPECT_EQ(p.root->GetString("Grid"), "FN42");
    p.root->SetData("Lat", "42.0");
    p.Save();
    EXPECT_EQ(read(dir / "default.plist"), defaults);
    EXPECT_EQ(read(dir / "prefs.plist"),
              fileText("\t<key>Grid</key>\n\t<string>FN42</string>\n"
                       "\t<key>Lat</key>\n\t<data>\n\t42.0\n\t</data>\n"));
}

TEST_F(FileObjectTest, NeitherFileGivesStandardHeadersAndTheDefaultsAbsolutePath) {
    plist p(dir / "prefs.plist", dir / "default.plist");
    EXPECT_TRUE(p.error);
    EXPECT_EQ(p.errorMessage, (dir / "default.plist").string() + " does not exist");
    EXPECT_EQ(p.root->name, "root");
    p.root->SetBoolean("NearCalacFrom(0)", true);
    p.Save();
    EXPECT_EQ(read(dir / "prefs.plist"), fileText("\t<key>NearCalacFrom(0)</key>\n\t<true/>\n"));
}

TEST_F(FileObjectTest, MissingFileAloneNamesItself) {
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    plist p("relative.plist");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(p.errorMessage, (dir / "relative.plist").string() + " does not exist");
}

TEST_F(FileObjectTest, EmptyTreeSavedAsNewFileIsSixLines) {
    plist p(dir / "new.plist");
    p.Save();
    EXPECT_EQ(read(dir / "new.plist"), fileText(""));
    EXPECT_EQ(plist::StandardHeaders().size(), 4u);
}

TEST_F(FileObjectTest, XmlFileKeepsItsOwnHeadersAndNothingIsDeleted) {
    const std::string own =
        "<?xml version=\"1.0\"?>\n<!-- hand made -->\n<plist version=\"1.0\">\n<DICT>\n"
        "\t<key>a</key>\n\t<string>b</string>\n</dict>\n</plist>\n";
    write(dir / "own.plist", own);
    plist p(dir / "own.plist");
    ASSERT_FALSE(p.error) << p.errorMessage;
    EXPECT_FALSE(p.isBinary);
    p.Save(true);
    p.Cleanup();
    EXPECT_EQ(read(dir / "own.plist"), own);
    EXPECT_EQ(listing(), std::vector<std::string>{"own.plist"});
}

TEST_F(FileObjectTest, BinaryFileIsReadThroughItsTempCopyAndWrittenBack) {
    std::filesystem::copy_file(kData / "binary" / "plistutil.plist", dir / "P");
    write(dir / "P temp", "stale");
    plist p(dir / "P");
    ASSERT_FALSE(p.error) << p.errorMessage;
    EXPECT_TRUE(p.isBinary);
    EXPECT_EQ(p.org, dir / "P");
    EXPECT_EQ(p.savePath, dir / "P temp");
    EXPECT_EQ(read(dir / "P temp").substr(0, standardHeaderText().size()), standardHeaderText());

    p.root->SetString("Call", "K1ABC");
    p.Save();
    EXPECT_EQ(read(dir / "P").substr(0, 8), "bplist00");
    EXPECT_NE(read(dir / "P temp").find("<string>K1ABC</string>"), std::string::npos);

    p.Save(true);
    EXPECT_EQ(listing(), std::vector<std::string>{"P"});
    p.Save();  // after the clean-up the copy is written anew
    EXPECT_EQ(listing(), (std::vector<std::string>{"P", "P temp"}));
    p.Cleanup();
    EXPECT_EQ(plist(dir / "P").root->GetString("Call"), "K1ABC");
}

TEST_F(FileObjectTest, OpeningRemovesLeftoversOfKilledSavesOnly) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    const std::string alive = std::to_string(::getpid());
    write(dir / "P", fileText("\t<key>a</key>\n\t<string>1</string>\n"));
    for (const std::string& name :
         {"P.saving-" + dead + "-0", "P temp.saving-" + dead + "-3", "P.saving-" + alive + "-9",
          "P.saving-" + dead, "P.saving-" + dead + "-1x", "Q.saving-" + dead + "-0"})
        write(dir / name, "left");
    plist p(dir / "P");
    EXPECT_FALSE(p.error) << p.errorMessage;
    std::vector<std::string> kept{"P", "P.saving-" + dead, "P.saving-" + dead + "-1x",
                                  "P.saving-" + alive + "-9", "Q.saving-" + dead + "-0"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(listing(), kept);
}

TEST_F(FileObjectTest, SaveKeepsLinksAndPermissionsAndRefusesReadOnlyFiles) {
    std::filesystem::copy_file(kData / "binary" / "plistlib.plist", dir / "real");
    ASSERT_EQ(::chmod((dir / "real").c_str(), 0600), 0);
    std::filesystem::create_symlink("real", dir / "P");
    {
        plist p(dir / "P");
        p.root->SetString("Call", "K1ABC");
        p.Save(true);
        EXPECT_FALSE(p.error) << p.errorMessage;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "P"));
    EXPECT_EQ(plist(dir / "real").root->GetString("Call"), "K1ABC");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "real").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    write(dir / "ro.plist", fileText(""));
    ASSERT_EQ(::chmod((dir / "ro.plist").c_str(), 0444), 0);
    EXPECT_TRUE(asOrdinaryUser([&] {
        plist readOnly(dir / "ro.plist");
        readOnly.root->SetString("Call", "K1ABC");
        readOnly.Save();
        return readOnly.errorMessage == "Could not open file for saving" &&
               read(dir / "ro.plist") == fileText("");
    }));
}

TEST_F(FileObjectTest, BinaryDefaultFileIsNeverWritten) {
    std::filesystem::copy_file(kData / "binary" / "plistlib.plist", dir / "default.plist");
    const std::string defaults = read(dir / "default.plist");
    plist p(dir / "prefs.plist", dir / "default.plist");
    ASSERT_FALSE(p.error) << p.errorMessage;
    p.root->SetString("Call", "K1ABC");
    p.Save(true);
    EXPECT_EQ(read(dir / "default.plist"), defaults);
    EXPECT_EQ(listing(), (std::vector<std::string>{"default.plist", "prefs.plist"}));
    EXPECT_EQ(plist(dir / "prefs.plist").root->GetString("Call"), "K1ABC");
}

TEST_F(FileObjectTest, TextsWithoutAnOwnDictLineAreNotPlistFiles) {
    const struct {
        const char* name;
        std::string content;
    } kCases[] = {
        {"empty file", ""},
        {"indented dict", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n  <dict>\n</dict>\n"},
        {"other text", "Lon=-71.1\nLat=42.0\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        write(dir / "bad.plist", c.content);
        plist p(dir / "bad.plist");
        EXPECT_TRUE(p.error);
        EXPECT_EQ(p.errorMessage, "Not a plist file");
        EXPECT_EQ(p.root->count(), 0);
        std::filesystem::remove(dir / "bad.plist");
    }
}

TEST_F(FileObjectTest, UnreadableFileIsKeptAsideBeforeAFreshFileIsWritten) {
    const std::string unreadable = "not a property list\n";
    write(dir / "prefs.plist", unreadable);
    plist p(dir / "prefs.plist");
    plist second(dir / "prefs.plist");  // as a list window opens one to store a row at once
    ASSERT_EQ(p.errorMessage, "Not a plist file");
    second.root->SetString("Added", "row");
    second.Save();
    p.root->SetBoolean("FarCalacFrom(0)", true);
    p.Save();
    p.Save();
    EXPECT_EQ(read(dir / "prefs.plist.unreadable"), unreadable);
    EXPECT_EQ(read(dir / "prefs.plist"), fileText("\t<key>FarCalacFrom(0)</key>\n\t<true/>\n"));
    EXPECT_EQ(listing(), (std::vector<std::string>{"prefs.plist", "prefs.plist.unreadable"}));
}

TEST_F(FileObjectTest, SaveFailingMidwayLeavesTheOldFileAndIsRecorded) {
    const struct {
        const char* name;
        const char* fixture;  // nullptr: an XML file
    } kCases[] = {{"xml", nullptr}, {"binary", "plistlib.plist"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / c.name;
        if (c.fixture != nullptr) {
            std::filesystem::copy_file(kData / "binary" / c.fixture, file);
        } else {
            write(file, fileText("\t<key>a</key>\n\t<string>b</string>\n"));
        }
        const std::string old = read(file);
        plist p(file);
        ASSERT_FALSE(p.error) << p.errorMessage;
        p.root->SetString("Notes", std::string(200000, 'n'));
        {
            FileSizeLimit limit(65536);
            p.Save();
        }
        EXPECT_TRUE(p.error);
        EXPECT_EQ(p.errorMessage, "Could not open file for saving");
        EXPECT_EQ(read(file), old);
    }
}

TEST_F(FileObjectTest, SaveIntoAMissingFolderIsRecorded) {
    plist p(dir / "gone" / "prefs.plist");
    p.Save();
    EXPECT_TRUE(p.error);
    EXPECT_EQ(p.errorMessage, "Could not open file for saving");
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

}  // namespace
