// What the property-list fuzz targets share: whether a tree can pass through the text format
// unchanged, so that a round trip is held to giving back exactly the tree it started from.
#pragma once

#include <string>
#include <string_view>

#include "geo/NumberText.h"
#include "plist/plistDict.h"

namespace fuzzing {

inline bool hasControl(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32) return true;
    return false;
}

inline bool containsIgnoringCase(std::string_view text, std::string_view part) {
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (number_text::equalsIgnoringCase(text.substr(i, part.size()), part)) return true;
    return false;
}

// Whether the writer's one-element-a-line text can carry the tree exactly. Keys are written
// unescaped and every line loses its leading control characters, so keys with brackets or
// control characters, values with line breaks, element names that look like tags, booleans
// with other texts and arrays whose keys are not their positions do not come back as they
// were; the format has no way to say them.
inline bool representable(plistDict& node) {
    for (int32_t i = 0; i < node.types.size(); ++i) {
        const std::string key = node.types.keyAt(i);
        const std::string type = node.types.at(key);
        if (node.isArray ? key != std::to_string(i)
                         : hasControl(key) || key.find_first_of("<>") != std::string::npos)
            return false;
        if (type == "dict" || type == "array") {
            if (!representable(*node.child(key))) return false;
            continue;
        }
        if (!node.values.contains(key)) return false;
        const std::string& value = node.values.at(key);
        if (type.empty() || hasControl(type) || type.find_first_of("<>/") != std::string::npos ||
            number_text::equalsIgnoringCase(type, "key") || hasControl(value) ||
            containsIgnoringCase(value, "</" + type))
            return false;
        if (type == "boolean" && value != "true" && value != "false") return false;
    }
    return true;
}

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
inline bool validUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        const std::size_t length = b0 < 0x80                  ? 1
                                   : b0 >= 0xC2 && b0 <= 0xDF ? 2
                                   : b0 >= 0xE0 && b0 <= 0xEF ? 3
                                   : b0 >= 0xF0 && b0 <= 0xF4 ? 4
                                                              : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        const auto b1 = static_cast<unsigned char>(text[i + 1 < text.size() ? i + 1 : i]);
        if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0) || (b0 == 0xF0 && b1 < 0x90) ||
            (b0 == 0xF4 && b1 >= 0x90))
            return false;
        i += length;
    }
    return true;
}

// Whether every key and every value but a data entry's is UTF-8. The binary form stores these
// texts as Unicode, so bad bytes come back as U+FFFD, and two keys that differ only in their
// bad bytes come back as one.
inline bool textsAreUtf8(plistDict& node) {
    for (int32_t i = 0; i < node.types.size(); ++i) {
        const std::string key = node.types.keyAt(i);
        const std::string type = node.types.at(key);
        if (!validUtf8(key)) return false;
        if (type == "dict" || type == "array") {
            if (!textsAreUtf8(*node.child(key))) return false;
        } else if (type != "data" && !validUtf8(node.values.at(key))) {
            return false;
        }
    }
    return true;
}

// Whether every date lies within the span libplist hands over exactly: it gives dates in
// 32-bit seconds from 2001, so only dates within about 68 years of 2001 read back as written.
inline bool datesInSpan(plistDict& node) {
    for (int32_t i = 0; i < node.types.size(); ++i) {
        const std::string key = node.types.keyAt(i);
        const std::string type = node.types.at(key);
        if (type == "dict" || type == "array") {
            if (!datesInSpan(*node.child(key))) return false;
        } else if (type == "date") {
            const double year = number_text::Val(node.values.at(key));
            if (year < 1934 || year > 2067) return false;
        }
    }
    return true;
}

}  // namespace fuzzing
