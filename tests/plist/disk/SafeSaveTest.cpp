#include "plist/SafeSave.h"

#include <sys/stat.h>

#include <stdexcept>

#include "DiskTest.h"

using namespace std::string_literals;

namespace {

using SafeSaveTest = DiskTest;

struct FailingSave {
    const char* name;
    std::function<bool(std::ostream&)> produce;
};

// Each writer puts out a good part of a new file and then fails in its own way.
const FailingSave kFailingSaves[] = {
    {"writer gives up",
     [](std::ostream& out) {
         out << std::string(100000, 'x');
         return false;
     }},
    {"writer throws",
     [](std::ostream& out) -> bool {
         out << std::string(100000, 'x');
         throw std::runtime_error("disk gone");
     }},
    {"stream fails",
     [](std::ostream& out) {
         out << std::string(100000, 'x');
         out.setstate(std::ios::badbit);
         return true;
     }},
};

TEST_F(SafeSaveTest, FailedSaveLeavesOldFileByteForByteAndNoLeftovers) {
    const auto target = dir / "Tarv Loxalon.plist";
    const std::string old = "old\r\ncontent\0with a nul"s;
    for (const auto& failing : kFailingSaves) {
        SCOPED_TRACE(failing.name);
        write(target, old);
        EXPECT_FALSE(safe_save::writeFile(target, failing.produce));
        EXPECT_EQ(read(target), old);
        EXPECT_EQ(listing(), std::vector<std::string>{"Tarv Loxalon.plist"});
    }
}

TEST_F(SafeSaveTest, SaveReplacesContentAndKeepsPermissions) {
    const auto target = dir / "prefs.plist";
    write(target, "a much longer old content than the new one");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    EXPECT_TRUE(safe_save::writeFile(target, "new"));
    EXPECT_EQ(read(target), "new");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(listing(), std::vector<std::string>{"prefs.plist"});
}

TEST_F(SafeSaveTest, SymbolicLinksStayLinksAndTheirTargetIsSaved) {
    std::filesystem::create_directory(dir / "real");
    write(dir / "real" / "prefs.plist", "old");
    std::filesystem::create_symlink("real/prefs.plist", dir / "prefs.plist");
    std::filesystem::create_symlink("prefs.plist", dir / "chain.plist");
    std::filesystem::create_symlink("real/new.plist", dir / "dangling.plist");
    for (const char* name : {"prefs.plist", "chain.plist", "dangling.plist"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(safe_save::writeFile(dir / name, name));
        EXPECT_TRUE(std::filesystem::is_symlink(dir / name));
        EXPECT_EQ(read(dir / name), name);
    }
    EXPECT_EQ(read(dir / "real" / "prefs.plist"), "chain.plist");
    EXPECT_EQ(read(dir / "real" / "new.plist"), "dangling.plist");
}

TEST_F(SafeSaveTest, ReadOnlyFileIsNotReplaced) {
    const auto target = dir / "prefs.plist";
    write(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    EXPECT_TRUE(asOrdinaryUser([&] {
        return !safe_save::writeFile(target, "new") && read(target) == "old" &&
               listing() == std::vector<std::string>{"prefs.plist"};
    }));
}

TEST_F(SafeSaveTest, FolderThatTakesNoNewFileGetsTheFileWrittenInPlace) {
    const auto folder = dir / "locked";
    std::filesystem::create_directory(folder);
    const auto target = folder / "prefs.plist";
    write(target, "a longer old content");
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    EXPECT_TRUE(asOrdinaryUser([&] {
        return safe_save::writeFile(target, "new") && read(target) == "new" &&
               std::distance(std::filesystem::directory_iterator(folder),
                             std::filesystem::directory_iterator()) == 1;
    }));
    ::chmod(folder.c_str(), 0755);
}

TEST_F(SafeSaveTest, SaveCreatesMissingFile) {
    EXPECT_TRUE(safe_save::writeFile(dir / "new.plist", "content"));
    EXPECT_EQ(read(dir / "new.plist"), "content");
}

TEST_F(SafeSaveTest, UnwritablePlacesFailWithoutTouchingAnything) {
    std::filesystem::create_directory(dir / "folder");
    write(dir / "folder" / "inside", "kept");
    EXPECT_FALSE(safe_save::writeFile(dir / "folder", "x"));
    EXPECT_EQ(read(dir / "folder" / "inside"), "kept");
    EXPECT_FALSE(safe_save::writeFile(dir / "missing" / "file.plist", "x"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// A pipe (or a device) in the target's place is no file to replace, named or linked to.
TEST_F(SafeSaveTest, AnythingButARegularFileIsRefused) {
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("pipe", dir / "to-pipe");
    for (const char* name : {"pipe", "to-pipe"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(safe_save::writeFile(dir / name, "x"));
        EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "to-pipe"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(SafeSaveTest, KeepAsideNeverOverwritesAnEarlierKeptFile) {
    const auto file = dir / "p.plist";
    const char* const expected[] = {"p.plist.unreadable", "p.plist.unreadable.1",
                                    "p.plist.unreadable.2"};
    for (int round = 0; round < 3; ++round) {
        write(file, "round " + std::to_string(round));
        const auto aside = safe_save::keepAside(file);
        ASSERT_TRUE(aside.has_value());
        EXPECT_EQ(aside->filename(), expected[round]);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(read(dir / expected[round]), "round " + std::to_string(round));
    }
    EXPECT_FALSE(safe_save::keepAside(dir / "absent").has_value());
}

}  // namespace
