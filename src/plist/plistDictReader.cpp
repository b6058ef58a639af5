#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "geo/NumberText.h"
#include "plist/plistDictEntry.h"

namespace {

using plist_text::endsWithIgnoringCase;
using plist_text::startsWithIgnoringCase;

// Where the closing tag of type ("</" + type, followed by ">" when withBracket) first begins
// in text, letter case ignored; npos if nowhere.
std::size_t closingTagAt(std::string_view text, std::string_view type, bool withBracket) {
    const std::size_t length = 2 + type.size() + (withBracket ? 1 : 0);
    for (std::size_t at = text.find("</"); at != std::string_view::npos;
         at = text.find("</", at + 1)) {
        if (text.size() - at < length) return std::string_view::npos;
        if (number_text::equalsIgnoringCase(text.substr(at + 2, type.size()), type) &&
            (!withBracket || text[at + 2 + type.size()] == '>'))
            return at;
    }
    return std::string_view::npos;
}

bool isClosingTag(std::string_view piece, std::string_view type) {
    return piece.size() == type.size() + 3 && closingTagAt(piece, type, true) == 0;
}

std::string_view withoutLeadingControls(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 32) ++i;
    return text.substr(i);
}

// Several elements side by side on one line become one piece each, cut before every opening
// tag; a closing tag stays with the text in front of it ("<string></string>" is one piece).
// Takes the next piece off the front of rest; an empty line is one empty piece.
std::string_view takePiece(std::string_view& rest) {
    for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
        if (rest[i] == '>' && rest[i + 1] == '<' && (i + 2 >= rest.size() || rest[i + 2] != '/')) {
            const std::string_view piece = rest.substr(0, i + 1);
            rest.remove_prefix(i + 1);
            return piece;
        }
    }
    const std::string_view piece = rest;
    rest = {};
    return piece;
}

// The usual line of a file, one element with its text: "<key>text</key>",
// "<string>text</string>" and the like, where text holds no "<". The element name is
// returned (static text, lower case as written), "" for any other line. hasEntity tells
// whether text holds a "&". Plain loops: lines are short, library calls would cost more.
std::string_view simpleElement(std::string_view line, std::string_view& text, bool& hasEntity) {
    static constexpr std::array<std::string_view, 6> kSimple{"key",  "string", "integer",
                                                             "real", "date",   "data"};
    if (line.size() < 7 || line[0] != '<' || line.back() != '>') return {};
    std::size_t gt = 1;
    while (gt < 9 && line[gt] != '>') ++gt;
    const std::string_view tag = line.substr(1, gt - 1);
    std::string_view name;
    for (std::string_view simple : kSimple)
        if (simple == tag) name = simple;
    // The opening tag, then room for the closing one: "<" tag ">" ... "</" tag ">".
    if (name.empty() || line.size() < 2 * tag.size() + 5) return {};
    const std::size_t closing = line.size() - tag.size() - 3;
    if (line[closing] != '<' || line[closing + 1] != '/') return {};
    for (std::size_t i = 0; i < tag.size(); ++i)
        if (line[closing + 2 + i] != tag[i]) return {};
    text = line.substr(gt + 1, closing - gt - 1);
    hasEntity = false;
    for (char c : text) {
        if (c == '<') return {};
        hasEntity |= c == '&';
    }
    return name;
}

// Container element names are recognised in any letter case and kept in their usual form.
std::string elementType(std::string_view tag) {
    if (number_text::equalsIgnoringCase(tag, plist_types::kDict))
        return std::string(plist_types::kDict);
    if (number_text::equalsIgnoringCase(tag, plist_types::kArray))
        return std::string(plist_types::kArray);
    return std::string(tag);
}

}  // namespace

std::string plistDict::StripAll(std::string_view text) {
    return std::string(withoutLeadingControls(text));
}

void plistDict::clearEntries() {
    entries_.clear();
    extra_.reset();
    positional_ = isArray;
}

plistDict& plistDict::readContainer(Entry& entry, std::string_view key, bool array) {
    if (plistDict* existing = entry.child()) {
        existing->indexOf = existing->count() - 1;
        return *existing;
    }
    plistDict& node = attachChild(entry, array);
    node.name = key;
    return node;
}

void plistDict::attach(const std::string& nodeName, bool array, plistDict* parentNode,
                       plist* file) {
    isArray = array;
    clearEntries();
    name = nodeName;
    parent = parentNode;
    rootClass = file;
    indexOf = -1;
}

void plistDict::Load(LineReader& stream, const std::string& nodeName, bool array,
                     plistDict* parentNode, plist* file, bool read) {
    attach(nodeName, array, parentNode, file);
    if (!read) return;
    int depth = 0;
    for (const plistDict* up = parent; up; up = up->parent) ++depth;
    if (depth < kMaxDepth) {
        readBody(stream, depth);
    } else {
        skipBody(stream);
    }
}

void plistDict::storeValue(std::string_view key, std::string_view value) {
    // A closing tag without its element (a damaged file) has no entry to give the text to.
    Entry* entry = find(key);
    if (!entry || entry->child()) return;
    entry->setText(value);
}

void plistDict::skipBody(LineReader& stream) {
    // Counts container levels without building them, so a damaged file of any depth costs
    // no stack.
    std::string_view line;
    int64_t open = 1;
    while (open > 0 && stream.readLine(line)) {
        std::string_view rest = withoutLeadingControls(line);
        for (bool more = true; more;) {
            const std::string_view piece = takePiece(rest);
            more = !rest.empty();
            if (startsWithIgnoringCase(piece, "<dict>") || startsWithIgnoringCase(piece, "<array>"))
                ++open;
            else if (number_text::equalsIgnoringCase(piece, "</dict>") ||
                     number_text::equalsIgnoringCase(piece, "</array>"))
                --open;
        }
    }
}

void plistDict::readBody(LineReader& stream, int depth) {
    const std::string_view endTag = isArray ? "</array>" : "</dict>";
    std::string_view view;
    std::string line;  // a line of several pieces, kept here while a child reads further lines
    std::string currentKey;
    bool keyIsIndex = false;  // in an array: currentKey stands for indexOf, not yet spelled out
    std::string currentType;
    std::string_view simpleType;  // the current type while only simple lines came: static text
    std::string pending;
    bool valueOpen = false;
    bool selfClosing = false;
    std::size_t siblingSize = 0;

    const auto key = [&]() -> const std::string& {
        if (keyIsIndex) {
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, indexOf).ptr;
            currentKey.assign(digits, end);
            keyIsIndex = false;
        }
        return currentKey;
    };
    // The entry of the current key; an array's next element goes straight to the end.
    const auto currentEntry = [&]() -> Entry& {
        if (keyIsIndex && positional_ && indexOf == static_cast<int32_t>(entries_.size()))
            return entries_.emplace_back();
        return upsert(key());
    };
    const auto openContainer = [&](bool array) {
        Entry& entry = currentEntry();
        plistDict& node = readContainer(entry, key(), array);
        if (selfClosing) return;
        // Rows of a list are alike: room for as many entries as the row before had saves
        // regrowing every row and leaves no slack.
        if (isArray) node.entries_.reserve(std::min<std::size_t>(siblingSize, 64));
        if (depth + 1 < kMaxDepth)
            node.readBody(stream, depth + 1);
        else
            skipBody(stream);
        siblingSize = node.entries_.size();
    };
    const auto storeDecoded = [&](Entry& entry, std::string_view text, bool hasEntity) {
        if (hasEntity)
            entry.setText(CodeToBrackets(text));
        else
            entry.setText(text);
    };

    while (!stream.atEnd()) {
        if (isArray && !valueOpen) {
            ++indexOf;
            keyIsIndex = true;
        }
        stream.readLine(view);
        const std::string_view trimmed = withoutLeadingControls(view);
        if (!valueOpen) {
            std::string_view text;
            bool hasEntity = false;
            const std::string_view tag = simpleElement(trimmed, text, hasEntity);
            if (tag == "key") {
                currentKey.assign(text);
                keyIsIndex = false;
                continue;
            }
            if (!tag.empty()) {
                simpleType = tag;
                Entry& entry = currentEntry();
                setType(entry, tag);
                storeDecoded(entry, text, hasEntity);
                continue;
            }
            if (number_text::equalsIgnoringCase(trimmed, endTag)) break;
            selfClosing = false;
            if (trimmed == "<dict>" || trimmed == "<array>") {
                const bool array = trimmed == "<array>";
                simpleType = array ? plist_types::kArray : plist_types::kDict;
                openContainer(array);
                continue;
            }
        }
        if (!simpleType.empty()) {
            currentType.assign(simpleType);
            simpleType = {};
        }
        line.assign(trimmed);
        std::string_view rest = line;
        bool ended = false;
        for (bool more = true; more;) {
            const std::string_view piece = takePiece(rest);
            more = !rest.empty();
            ended = number_text::equalsIgnoringCase(piece, endTag);
            if (startsWithIgnoringCase(piece, "<key>")) {
                std::string_view text = piece.substr(5);
                if (endsWithIgnoringCase(text, "</key>")) text.remove_suffix(6);
                currentKey.assign(text);
                keyIsIndex = false;
                continue;
            }
            if (ended) continue;
            if (valueOpen && !isClosingTag(piece, currentType)) {
                const std::size_t at = closingTagAt(piece, currentType, true);
                const bool closes = at != std::string_view::npos;
                pending += CodeToBrackets(closes ? piece.substr(0, at) : piece);
                if (!plist_types::is(currentType, plist_types::kData)) pending.push_back('\r');
                if (closes) {
                    // An entity cut by a line end ("&l" / "t;") is whole only now.
                    storeValue(key(), CodeToBrackets(pending));
                    pending.clear();
                    valueOpen = false;
                }
                continue;
            }
            const std::size_t gt = piece.find('>');
            if (gt == std::string_view::npos) continue;
            std::string_view tag = piece.substr(0, gt);
            if (tag.starts_with('<')) tag.remove_prefix(1);

            if (number_text::equalsIgnoringCase(tag, "false/") ||
                number_text::equalsIgnoringCase(tag, "true/")) {
                const bool truth = number_text::equalsIgnoringCase(tag, "true/");
                Entry& entry = currentEntry();
                entry.typeCode = plist_types::kBooleanCode;
                entry.setText(truth ? "true" : "false");
                currentType = plist_types::kBoolean;
                continue;
            }
            if ((tag.starts_with('/') &&
                 number_text::equalsIgnoringCase(tag.substr(1), currentType)) ||
                number_text::equalsIgnoringCase(tag, "/key")) {
                storeValue(key(), CodeToBrackets(pending));
                pending.clear();
                valueOpen = false;
                continue;
            }
            // Any other closing tag closes nothing that is open (a stray "</dict>" in an
            // array): it is no element of its own.
            if (tag.starts_with('/')) continue;
            selfClosing = tag.ends_with('/');
            if (selfClosing) tag.remove_suffix(1);
            currentType = elementType(tag);
            if (plist_types::isContainer(currentType)) {
                openContainer(plist_types::is(currentType, plist_types::kArray));
                continue;
            }
            Entry& entry = currentEntry();
            setType(entry, currentType);
            if (entry.child()) entry.clearText();
            const std::string_view text = piece.substr(gt + 1);
            const std::size_t close = closingTagAt(text, currentType, false);
            if (close != std::string_view::npos) {
                const std::string_view value = text.substr(0, close);
                storeDecoded(entry, value, value.find('&') != std::string_view::npos);
            } else {
                valueOpen = true;
                pending.clear();
                if (text.find('>') == std::string_view::npos) {
                    pending = CodeToBrackets(text);
                    if (!plist_types::is(currentType, plist_types::kData)) pending.push_back('\r');
                }
            }
        }
        if (ended) break;
    }
    // A long list grew by doubling; the slack would stay for as long as the file is open.
    if (entries_.capacity() - entries_.size() > entries_.size() / 8) entries_.shrink_to_fit();
}
