// The entry table inside plistDict, shared by the library's sources (not a public header).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "geo/NumberText.h"
#include "plist/plistDict.h"

struct plistDict::Entry {
    std::string key;
    std::string type;
    std::string value;
    std::unique_ptr<plistDict> child;  // set for "dict" and "array" entries only
    int8_t mark = -1;                  // search mark: -1 none, 0 false, 1 true
    bool hasValue = false;
    bool live = true;  // false once removed by key; the slot is dropped at the next compaction
};

namespace plistTypes {

inline constexpr std::string_view kDict = "dict";
inline constexpr std::string_view kArray = "array";
inline constexpr std::string_view kString = "string";
inline constexpr std::string_view kInteger = "integer";
inline constexpr std::string_view kReal = "real";
inline constexpr std::string_view kBoolean = "boolean";
inline constexpr std::string_view kDate = "date";
inline constexpr std::string_view kData = "data";

inline bool isContainer(std::string_view type) { return type == kDict || type == kArray; }

}  // namespace plistTypes

namespace plistText {

// Where needle first occurs in text, letter case ignored; npos if nowhere (or needle empty).
inline std::size_t findIgnoringCase(std::string_view text, std::string_view needle) {
    if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
        if (NumberText::equalsIgnoringCase(text.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

inline bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           NumberText::equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

inline bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           NumberText::equalsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace plistText
