// Saves that cannot lose a file. A save writes the new content into a file beside the target,
// flushes and syncs it, renames it over the target and syncs the folder, so at every moment
// the target holds either its old content or the complete new one. A save that fails at any
// step removes its own temporary file, leaves the target byte for byte as it was and says so.
// Also: moving a file that could not be read out of the way, under a name no earlier file
// holds, so that a fresh save never overwrites what the user may still want.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string_view>

namespace safe_save {

// Writes the content that produce puts into the stream, then replaces target with it.
// produce answers false (or leaves the stream failed) to abandon the save; a throw from it is
// caught and abandons the save too. Answers true only when target holds the complete new
// content; false for a folder that is missing, a full disk, a target that is a folder, a
// device, a pipe or anything else but a regular file, a file the saver may not write
// (read-only), or an abandoned save. A new target gets the usual
// permissions (0666 less the umask); a replaced one keeps its permission bits (and its owner
// and group where the saver may set them). A symbolic link is followed: the file it names is
// replaced and the link stays. A folder that takes no new file (not writable) gets the
// existing target written in place, with its old content put back if a write fails. A file
// with several hard links is replaced under the name saved: the other names keep the old
// content, because only the rename keeps a save safe against a crash.
bool writeFile(const std::filesystem::path& target,
               const std::function<bool(std::ostream&)>& produce);

// The same with the whole content at hand.
bool writeFile(const std::filesystem::path& target, std::string_view content);

// Removes the temporary files that saves of target left behind when their process was killed
// ("<name>.saving-<pid>-<n>" beside it, pid no longer running); saves still running and any
// other file stay.
void removeStaleLeftovers(const std::filesystem::path& target);

// Moves file beside itself under the name "<name>.unreadable", or "<name>.unreadable.1",
// ".2", ... when that name is taken, never over an existing file. Answers the new location,
// or nothing when file cannot be moved (it then stays where it was).
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file);

}  // namespace safe_save
