// The file object's disk work: choosing the file, converting a binary one, reading, and saves
// that never leave a half-written or lost file behind.
#include <fstream>
#include <sstream>
#include <system_error>

#include "plist/BinaryPlist.h"
#include "plist/Messages.h"
#include "plist/SafeSave.h"
#include "plist/plist.h"

namespace {

bool fileExists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}

bool readWholeFile(const std::filesystem::path& file, std::string& content) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // Copied buffer by buffer, not character by character: a list of 100,000 stations is
    // megabytes. An empty file marks the copy failed, which is no fault here.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    content = std::move(bytes).str();
    return !in.bad();
}

// The XML copy of a binary file: its name with " temp" appended, in the same folder.
std::filesystem::path temporaryCopyOf(const std::filesystem::path& file) {
    auto copy = file;
    copy += " temp";
    return copy;
}

}  // namespace

plist::plist(const std::filesystem::path& file, const std::filesystem::path& defaultFile) {
    Load(file, defaultFile);
}

plist::plist(const std::filesystem::path& file) : plist(file, file) {}

void plist::Load(const std::filesystem::path& file, const std::filesystem::path& defaultFile) {
    root = std::make_unique<plistDict>();
    savePath = file;
    error = false;
    errorMessage.clear();
    headers.clear();
    isBinary = false;
    org.clear();
    replaceUnreadable = false;
    unreadableFile.clear();
    unreadableTime = {};

    const bool readingFile = fileExists(file);
    const auto& toRead = readingFile ? file : defaultFile;
    if (!readingFile && !fileExists(defaultFile)) {
        error = true;
        std::error_code ec;
        auto absolute = std::filesystem::absolute(defaultFile, ec);
        errorMessage = plist_messages::fileMissing((ec ? defaultFile : absolute).string());
        headers = StandardHeaders();
        attachEmptyRoot();
        return;
    }

    // Saves of this file that were killed midway left their temporary files behind.
    safe_save::removeStaleLeftovers(file);
    safe_save::removeStaleLeftovers(temporaryCopyOf(file));

    std::string content;
    const bool readable = readWholeFile(toRead, content);
    bool read = false;
    if (readable && binary_plist::isBinary(content)) {
        isBinary = true;
        // Saves stay on the file asked for, even when a binary default file was read in its
        // place: the default beside the application is never written.
        org = file;
        savePath = temporaryCopyOf(file);
        attachEmptyRoot();
        read = binary_plist::readInto(content, *root);
        if (read) {
            headers = StandardHeaders();
            // The copy is a convenience for whoever looks at the folder; the tree is in hand
            // either way, so a copy that cannot be written does not stop the reading.
            writeXml(savePath);
        } else {
            // Damaged binary bytes may well hold a "<dict>" line of their own; read as text
            // they would pass for a property list and the write-back would replace the file.
            // Nothing read is "Not a plist file", which keeps the file aside.
            content.clear();
        }
    }

    if (!read) {
        if (!readable) content.clear();
        std::istringstream in(std::move(content));
        LineReader reader(in);
        ReadText(reader);
    }
    if (error) {
        replaceUnreadable = true;
        if (readingFile) {
            std::error_code ec;
            unreadableFile = file;
            unreadableTime = std::filesystem::last_write_time(file, ec);
        }
    }
}

bool plist::writeXml(const std::filesystem::path& target) const {
    return safe_save::writeFile(target, [this](std::ostream& out) {
        LineWriter writer(out);
        WriteText(writer);
        return writer.flush();
    });
}

void plist::Save(bool cleanup) {
    if (readOnly) return;
    bool saved = true;
    if (replaceUnreadable) {
        // What could not be read may still matter to its owner: it is moved aside, never
        // written over. If it cannot be moved, nothing is written. A file that another file
        // object has saved over in the meantime is an ordinary file by now.
        std::error_code ec;
        const auto changed = std::filesystem::last_write_time(unreadableFile, ec);
        const bool savedOverSince = !ec && changed != unreadableTime;
        if (!unreadableFile.empty() && !savedOverSince &&
            std::filesystem::is_regular_file(unreadableFile, ec)) {
            saved = safe_save::keepAside(unreadableFile).has_value();
        }
        if (saved) {
            headers = StandardHeaders();
            replaceUnreadable = false;
            unreadableFile.clear();
        }
    }
    if (saved) {
        saved = writeXml(savePath);
        if (isBinary) saved = binary_plist::writeBack(*root, org) && saved;
    }
    if (!saved) {
        error = true;
        errorMessage = plist_messages::kCouldNotSave;
    }
    if (cleanup) Cleanup();
}

void plist::Save() { Save(false); }

void plist::Cleanup() {
    if (!isBinary) return;
    std::error_code ec;
    std::filesystem::remove(savePath, ec);
}
