#include "plist/preferences/plist_code.h"

#include "DiskTest.h"
#include "plist/preferences/Keys.h"

namespace {

const std::filesystem::path kShippedDefault = LOXALON_SHIPPED_DEFAULT;

class PreferencesTest : public DiskTest {
  protected:
    void SetUp() override {
        DiskTest::SetUp();
        prefs = dir / "Preferences";
        app = dir / "app";
        std::filesystem::create_directory(prefs);
        std::filesystem::create_directory(app);
        install(prefs);
    }
    void TearDown() override {
        plist_code::plistFile.reset();
        plist_code::SetPlatform({});
        DiskTest::TearDown();
    }

    void install(const std::filesystem::path& preferencesFolder) {
        plist_code::SetPlatform({
            .preferencesFolder = [preferencesFolder] { return preferencesFolder; },
            .applicationFolder = [this] { return app; },
            .showCaution = [this](const std::string& text) { shown.push_back(text); },
        });
    }

    // The selection the main window restores: the six radio-button keys in their order.
    static std::vector<bool> selection(plistDict& root) {
        std::vector<bool> values;
        for (const auto keys : {preference_keys::kNearCalacFrom, preference_keys::kFarCalacFrom}) {
            for (const auto key : keys) values.push_back(root.GetBoolean(std::string(key)));
        }
        return values;
    }

    std::filesystem::path prefs;
    std::filesystem::path app;
    std::vector<std::string> shown;
};

TEST_F(PreferencesTest, WithoutPreferencesFolderTheApplicationIsToldToExit) {
    for (const auto& folder : {std::filesystem::path(), dir / "no such folder"}) {
        install(folder);
        EXPECT_FALSE(plist_code::Open_plistfile());
        EXPECT_EQ(plist_code::plistFile, nullptr);
    }
    EXPECT_EQ(shown, std::vector<std::string>(2, "Preferance File Not Found, Exiting Application"));
    EXPECT_EQ(listing(), (std::vector<std::string>{"Preferences", "app"}));
}

TEST_F(PreferencesTest, ShippedDefaultFileGivesTheFirstRunItsSelection) {
    std::filesystem::copy_file(kShippedDefault, app / "Default_plist.plist");
    const std::string shipped = read(app / "Default_plist.plist");
    ASSERT_TRUE(plist_code::Open_plistfile());
    plist& file = *plist_code::plistFile;
    EXPECT_FALSE(file.error) << file.errorMessage;
    EXPECT_EQ(selection(*file.root), (std::vector<bool>{false, true, false, true, false, false}));
    file.root->SetData(std::string(preference_keys::kGrid), "FN42");
    file.Save(true);

    EXPECT_EQ(read(app / "Default_plist.plist"), shipped);
    plist again(plist_code::PreferencesFilePath());
    EXPECT_EQ(plist_code::PreferencesFilePath(), prefs / "Tarv Loxalon.plist");
    EXPECT_EQ(again.root->types.at("Grid"), "data");
    EXPECT_EQ(again.root->GetData("Grid"), "FN42");
    EXPECT_EQ(selection(*again.root), (std::vector<bool>{false, true, false, true, false, false}));
}

TEST_F(PreferencesTest, FirstRunWithNeitherFileStartsFromTheDefaults) {
    ASSERT_TRUE(plist_code::Open_plistfile());
    plistDict& root = *plist_code::plistFile->root;
    for (const auto key : {preference_keys::kLon, preference_keys::kLat, preference_keys::kGrid,
                           preference_keys::kLastLocation}) {
        EXPECT_EQ(root.GetData(std::string(key)), "");
    }
    EXPECT_EQ(selection(root), std::vector<bool>(6, true));
    plist_code::plistFile->Save(true);
    plist again(plist_code::PreferencesFilePath());
    EXPECT_FALSE(again.error) << again.errorMessage;
    EXPECT_EQ(again.root->count(), 10);
    EXPECT_TRUE(shown.empty());
}

TEST_F(PreferencesTest, StoredSelectionIsRestored) {
    plist stored(prefs / "Tarv Loxalon.plist");
    for (int i = 0; i < 3; ++i) {
        stored.root->SetBoolean(std::string(preference_keys::kNearCalacFrom[i]), i == 1);
        stored.root->SetBoolean(std::string(preference_keys::kFarCalacFrom[i]), i == 2);
    }
    stored.Save();
    std::filesystem::copy_file(kShippedDefault, app / "Default_plist.plist");
    ASSERT_TRUE(plist_code::Open_plistfile());
    EXPECT_EQ(selection(*plist_code::plistFile->root),
              (std::vector<bool>{false, true, false, false, false, true}));
}

TEST_F(PreferencesTest, SecondFileObjectExistsOnlyOnceThePreferencesFileDoes) {
    ASSERT_TRUE(plist_code::Open_plistfile());
    EXPECT_EQ(plist_code::OpenSecondFile(), nullptr);
    plist_code::plistFile->root->SetData("Grid", "FN42");
    plist_code::plistFile->Save();

    auto second = plist_code::OpenSecondFile();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->root->GetData("Grid"), "FN42");
    second->root->SetString("Added", "at once");
    second->Save();
    EXPECT_FALSE(plist_code::plistFile->root->Exists("Added"));
    EXPECT_EQ(plist(plist_code::PreferencesFilePath()).root->GetString("Added"), "at once");
}

// The build tree keeps the shipped files beside the executable; an installed tree keeps them
// in the data folder (/usr/share/loxalon beside /usr/bin), which the executable finds from its
// own folder.
TEST_F(PreferencesTest, ShippedFilesAreFoundBesideTheExecutableThenInTheInstalledDataFolder) {
    const auto installed = (app / plist_code::kInstalledDataFolder).lexically_normal();
    const struct {
        const char* name;
        bool beside;
        bool inInstalled;
        std::filesystem::path expectedFolder;
    } cases[] = {
        {"build tree", true, false, app},
        {"installed tree", false, true, installed},
        {"both: the executable's own folder first", true, true, app},
        {"neither", false, false, app},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& folder : {app, installed}) {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
        }
        for (const auto& [present, folder] :
             {std::pair{c.beside, app}, {c.inInstalled, installed}}) {
            if (!present) continue;
            std::filesystem::copy_file(kShippedDefault, folder / "Default_plist.plist");
            std::filesystem::create_directory(folder / "resources");
        }
        EXPECT_EQ(plist_code::ShippedPath(app, "Default_plist.plist"),
                  c.expectedFolder / "Default_plist.plist");
        EXPECT_EQ(plist_code::ShippedPath(app, "resources"), c.expectedFolder / "resources");

        ASSERT_TRUE(plist_code::Open_plistfile());
        const std::vector<bool> fromDefaultFile{false, true, false, true, false, false};
        const std::vector<bool> withoutOne(6, true);
        EXPECT_EQ(selection(*plist_code::plistFile->root),
                  c.beside || c.inInstalled ? fromDefaultFile : withoutOne);
    }
}

}  // namespace
