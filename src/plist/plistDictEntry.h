// The entry table inside plistDict, shared by the library's sources (not a public header).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "geo/NumberText.h"
#include "plist/plistDict.h"

namespace plistTypes {

inline constexpr std::string_view kDict = "dict";
inline constexpr std::string_view kArray = "array";
inline constexpr std::string_view kString = "string";
inline constexpr std::string_view kInteger = "integer";
inline constexpr std::string_view kReal = "real";
inline constexpr std::string_view kBoolean = "boolean";
inline constexpr std::string_view kDate = "date";
inline constexpr std::string_view kData = "data";

inline const std::array<std::string, 9> kNames{"",     "dict",    "array", "string", "integer",
                                               "real", "boolean", "date",  "data"};

inline bool isContainer(std::string_view type) { return type == kDict || type == kArray; }

}  // namespace plistTypes

struct plistDict::Entry {
    std::string key;
    std::string value;
    std::unique_ptr<plistDict> child;  // set for "dict" and "array" entries only
    // The type name: one of the standard names by number, any other name read from a file
    // spelled out (rare, so it costs a pointer only).
    std::unique_ptr<std::string> otherType;
    uint8_t typeCode = 0;
    int8_t mark = -1;  // search mark: -1 none, 0 false, 1 true
    bool hasValue = false;
    bool live = true;  // false once removed by key; the slot is dropped at the next compaction

    const std::string& type() const {
        return otherType ? *otherType : plistTypes::kNames[typeCode];
    }
    void setType(std::string_view name) {
        for (uint8_t code = 0; code < plistTypes::kNames.size(); ++code) {
            if (plistTypes::kNames[code] == name) {
                typeCode = code;
                otherType.reset();
                return;
            }
        }
        otherType = std::make_unique<std::string>(name);
    }
};

namespace plistText {

// The array position that key stands for: plain decimal digits, no sign, no leading zero.
inline std::optional<int64_t> positionOf(std::string_view key) {
    if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
    int64_t value = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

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
