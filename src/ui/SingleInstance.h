// One running program per preferences file. The program keeps the file's content in memory
// and writes it back when it closes, so a second program on the same file would overwrite
// what the first saved (and the other way round). A start therefore first asks a program
// already running on the file to come to the front and then ends, as desktop programs do;
// only when there is none does it take the file's lock (plist_code::PreferencesLock), before
// reading the file, and answer later starts itself.
#pragma once

#include <QString>

#include <filesystem>

namespace ui {

enum class StartAs {
    Owner,     // this program owns the file: it reads, and saves when it closes
    Handed,    // a running program on the file came to the front; this one ends (status 0)
    ReadOnly,  // the owner does not answer; the user chose to open the file without saving
    Quit,      // the owner does not answer; the user chose to quit
};

// Decides how this start goes, before the preferences file is read. When a program owns
// preferencesFile but does not answer within answerTimeoutMs (it hangs, or it is a command
// line import holding the lock), the user is asked (ui::askChoice) whether to open it
// read-only, nothing saved, or to quit. An empty path (no Preferences folder) gives Owner;
// so does a lock that cannot be made for another reason (a read-only folder). As Owner the
// lock is held and later starts are answered until the process ends.
StartAs claimPreferences(const std::filesystem::path& preferencesFile, int answerTimeoutMs = 3000);

// The local socket the owner of preferencesFile listens on: one per file and user.
QString instanceServerName(const std::filesystem::path& preferencesFile);

}  // namespace ui
