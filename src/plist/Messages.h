// The texts that the property-list library records on its file object, each written once
// (not a public header).
#pragma once

#include <string>
#include <string_view>

namespace plist_messages {

inline constexpr std::string_view kNotAPlist = "Not a plist file";
inline constexpr std::string_view kCouldNotSave = "Could not open file for saving";
inline constexpr std::string_view kSubscriptOutOfRange = "Subscript out of range";
inline constexpr std::string_view kDestinationNil = "Destination is nil";
inline constexpr std::string_view kSourceMissing = "Source does not exist.";
inline constexpr std::string_view kDestinationInsideSource = "Destination is inside the source";

inline std::string joined(std::string_view a, std::string_view b, std::string_view c = {},
                          std::string_view d = {}) {
    std::string text;
    text.reserve(a.size() + b.size() + c.size() + d.size());
    return text.append(a).append(b).append(c).append(d);
}

inline std::string typeMismatch(std::string_view key, std::string_view type) {
    return joined("Type Mismatch: ", key, " is a ", type);
}
inline std::string illegalType(std::string_view key, std::string_view type) {
    return joined("Illegal Type: ", key, " is a ", type);
}
inline std::string childExists(std::string_view key) {
    return joined("Child exists: ", key, " already exists");
}
inline std::string arrayExists(std::string_view key) {
    return joined("Array exists: ", key, " already exists");
}
inline std::string notAnArray(std::string_view name) { return joined(name, " is not an array"); }
inline std::string keyExists(std::string_view key) {
    return joined("Key ", key, " already exists.");
}
inline std::string keyMissing(std::string_view key) {
    return joined("Key ", key, " does not exist");
}
inline std::string badDate(std::string_view key, std::string_view text) {
    return joined("Could not create date object from ", key, "(", text) + ")";
}
inline std::string fileMissing(std::string_view file) { return joined(file, " does not exist"); }

}  // namespace plist_messages
