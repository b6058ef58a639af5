// Helpers of the property-list tests and the fuzz targets: reading and writing
// whole texts in memory, and a canonical rendering of a tree to compare two trees by.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "plist/plist.h"

namespace plist_test {

inline std::string standardHeaderText() {
    std::string text;
    for (const std::string& line : plist::StandardHeaders()) text += line + "\n";
    return text;
}

// A whole file around body lines (each ending in "\n").
inline std::string document(const std::string& body) {
    return standardHeaderText() + body + "</dict>\n</plist>\n";
}

inline std::unique_ptr<plist> readText(const std::string& text) {
    auto file = std::make_unique<plist>();
    std::istringstream in(text);
    LineReader reader(in);
    file->ReadText(reader);
    return file;
}

inline std::string writeText(const plist& file) {
    std::ostringstream out;
    {
        LineWriter writer(out);
        file.WriteText(writer);
    }
    return out.str();
}

// Every entry as "path key type [value]" lines in enumeration order, containers recursively,
// so two trees are equal exactly when their shapes are equal.
inline void shape(plistDict& node, const std::string& path, std::string& out) {
    for (int32_t i = 0; i < node.types.size(); ++i) {
        const std::string key = node.types.keyAt(i);
        const std::string type = node.types.at(key);
        out += path + "|" + key + "|" + type;
        if (node.values.contains(key)) out += "=" + node.values.at(key);
        out += "\n";
        if (type == "dict" || type == "array") {
            plistDict* child = node.child(key);
            out += child->isArray ? "[\n" : "{\n";
            shape(*child, path + "/" + key, out);
            out += "}\n";
        }
    }
}

inline std::string shape(plistDict& node) {
    std::string out;
    shape(node, "", out);
    return out;
}

}  // namespace plist_test
