// Who owns the preferences file right now. While the program's windows are open they hold
// the file's content in memory and write it back when they close, so anything else that
// wrote the file meanwhile would be overwritten. The application therefore holds a lock file
// beside the preferences file ("Tarv Loxalon.plist.lock", holding its process id and host
// name) for as long as it runs; the command line checks it before writing.
//
// A lock whose process is gone (a crash, a power cut) is stale and counts as no lock, and so
// is one whose process id now belongs to another process (the lock records when its process
// started).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace plist_code {

class PreferencesLock {
  public:
    // Takes the lock of preferencesFile for this process. Nothing when another live process
    // holds it or the lock file cannot be made (a read-only folder); a stale lock is taken
    // over.
    static std::unique_ptr<PreferencesLock> acquire(const std::filesystem::path& preferencesFile);
    // Removes the lock file.
    ~PreferencesLock();
    PreferencesLock(const PreferencesLock&) = delete;
    PreferencesLock& operator=(const PreferencesLock&) = delete;

    // The process id of the live process, other than this one, that holds the lock of
    // preferencesFile; nothing when no one does or the lock is stale. A lock written on
    // another host counts as live (its process cannot be checked from here).
    static std::optional<long> holder(const std::filesystem::path& preferencesFile);

    // Holds the lock of preferencesFile until the process ends (or until it is called for
    // another file); for the application, before it reads its preferences file. False when
    // the lock could not be taken (another live holder, a read-only folder).
    static bool holdUntilExit(const std::filesystem::path& preferencesFile);

    // Why a writer must not go ahead while another process holds the lock, naming that
    // process, the preferences file and the lock file: "the program is running (process 42)
    // and owns /home/a/.config/Tarv Loxalon.plist (lock file /home/a/.config/Tarv
    // Loxalon.plist.lock)".
    static std::string refusal(const std::filesystem::path& preferencesFile);

    static std::filesystem::path lockFileOf(const std::filesystem::path& preferencesFile);

  private:
    explicit PreferencesLock(std::filesystem::path file) : file_(std::move(file)) {}
    std::filesystem::path file_;
};

}  // namespace plist_code
