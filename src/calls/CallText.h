// The call-sign texts the country file and the check-partial list share: which characters a
// call has, its normal form, its "/" parts and the suffixes that say nothing about the place.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace calls {

inline bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
// A character of a call as the files write them: A-Z, 0-9 and "/".
inline bool isCallChar(char c) { return isLetter(c) || isDigit(c) || c == '/'; }

// The call upper case without the spaces around it and without an SSID ("-1", "-15"); "" for
// a text that is no call (another character, or nothing).
std::string normalCall(std::string_view text);

// The "/"-separated parts of a normal call, empty ones left out.
std::vector<std::string_view> callParts(std::string_view call);

// A suffix that names no place: /P, /M, /QRP, /LH and any single letter (/A, /R, /B, ...).
bool isModifier(std::string_view part);

// The country file's release markers "VERSION" and "VER20230502", which are no calls.
bool isVersionMarker(std::string_view call);

// The home call of a normal call: its longest "/" part ("DL1ABC" of "EA8/DL1ABC/P"), the first
// of equally long ones; the call itself when it has no "/".
std::string_view baseCall(std::string_view call);

// The whole file into text; "" when read, else why not ("no such file", "larger than 16 MB").
std::string readWholeFile(const std::filesystem::path& path, std::size_t maxBytes,
                          std::string& text);

}  // namespace calls
