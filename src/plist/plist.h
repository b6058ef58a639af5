// One property-list file: the node tree read from it, the header lines written back in front
// of the body, the error state that every node of the tree records into, and a text search
// over the tree's values.
//
// Reading and writing a text stream live here (ReadText, WriteText); choosing, converting and
// replacing files on disk (the constructors with paths, Load, Save, Cleanup) build on them.
// Errors are never raised: error / errorMessage tell what the last recording operation met,
// and with debug set every recorded error is also shown in a message box.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "plist/LineStream.h"
#include "plist/plistDict.h"

class plist {
  public:
    // A new, empty file in memory: the standard header lines and an empty root named "root"
    // attached to this object; nothing on disk. Save needs savePath set first.
    plist();
    // Reads file, or defaultFile when file is missing (a later Save still writes file).
    plist(const std::filesystem::path& file, const std::filesystem::path& defaultFile);
    explicit plist(const std::filesystem::path& file);
    ~plist();
    plist(const plist&) = delete;
    plist& operator=(const plist&) = delete;

    // Chooses, converts (binary) and reads the file; see the constructors.
    void Load(const std::filesystem::path& file, const std::filesystem::path& defaultFile);
    // Writes the whole file to savePath (converting back to binary when it was binary);
    // cleanup removes the temporary copy of a binary file afterwards.
    void Save(bool cleanup);
    void Save();
    // Deletes the temporary XML copy of a binary file; nothing for an XML file.
    void Cleanup();

    // Header scan and body: headers take every line up to and including the first line that
    // equals "<dict>" (whole line, letter case ignored); the root then reads the body. Without
    // such a line: error, "Not a plist file", all lines in headers and an empty, unattached
    // root. Replaces root; leaves the other fields alone.
    void ReadText(LineReader& in);
    // headers, the root's entries at level 1, "</dict>" and "</plist>".
    void WriteText(LineWriter& out) const;
    // The four header lines of a new file.
    static const std::vector<std::string>& StandardHeaders();

    // Replaces the clipboard text by the dump of the whole file (lines end in CR).
    void Dump();

    // Starts a search for text in the scalar values (letter case ignored; keys are not
    // searched); true with the found... fields set when a match was found.
    bool Find(const std::string& text);
    // The next match not yet reported; a different text starts over. On false the found...
    // fields keep the previous match.
    bool FindNext(const std::string& text);
    // Takes the search marks off every scalar entry in node and below it.
    void ClearSearch(plistDict& node);

    // Fields in the order the file object has always declared them.
    std::unique_ptr<plistDict> root;
    bool error = false;
    std::string errorMessage;
    std::filesystem::path savePath;
    // For a binary file: it was binary when read, and org is the file Save writes back.
    bool isBinary = false;
    std::filesystem::path org;
    bool debug = false;
    // The last match of Find / FindNext (foundDict: the node that holds it).
    plistDict* foundDict = nullptr;
    std::string foundKey;
    std::string foundValue;
    std::string foundType;
    // Kept only because the file object's published field list names them as search state:
    // the search itself neither reads nor sets them.
    bool brk = false;
    bool findingNext = false;
    int32_t untitled = 0;
    // Set for a file that another running program owns: Save then writes nothing, so that
    // what that program saves is never overwritten.
    bool readOnly = false;

  protected:
    // The lines written in front of the body: those read, or StandardHeaders for a new file.
    std::vector<std::string> headers;

  private:
    bool ReadStructure(plistDict& node, const std::string& text);
    // root named "root" and attached to this object, without entries.
    void attachEmptyRoot();
    // The whole file as XML text into target, through a safe save.
    bool writeXml(const std::filesystem::path& target) const;

    std::string lastSearch;

    // Set when the text read was no property list: the first save writes a fresh file with
    // the standard header lines, after moving unreadableFile (when set) aside unless it has
    // been replaced since it was read (its time of last change differs).
    bool replaceUnreadable = false;
    std::filesystem::path unreadableFile;
    std::filesystem::file_time_type unreadableTime;
};
