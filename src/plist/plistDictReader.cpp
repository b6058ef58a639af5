#include <algorithm>
#include <vector>

#include "geo/NumberText.h"
#include "plist/plistDictEntry.h"

namespace {

using plistText::endsWithIgnoringCase;
using plistText::startsWithIgnoringCase;

// Where the closing tag of type ("</" + type, followed by ">" when withBracket) first begins
// in text, letter case ignored; npos if nowhere.
std::size_t closingTagAt(std::string_view text, std::string_view type, bool withBracket) {
    const std::size_t length = 2 + type.size() + (withBracket ? 1 : 0);
    for (std::size_t at = text.find("</"); at != std::string_view::npos;
         at = text.find("</", at + 1)) {
        if (text.size() - at < length) return std::string_view::npos;
        if (NumberText::equalsIgnoringCase(text.substr(at + 2, type.size()), type) &&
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
void cutIntoPieces(std::string_view line, std::vector<std::string_view>& pieces) {
    pieces.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == '>' && line[i + 1] == '<' && (i + 2 >= line.size() || line[i + 2] != '/')) {
            pieces.push_back(line.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    pieces.push_back(line.substr(start));
}

// Container element names are recognised in any letter case and kept in their usual form.
std::string elementType(std::string_view tag) {
    if (NumberText::equalsIgnoringCase(tag, plistTypes::kDict))
        return std::string(plistTypes::kDict);
    if (NumberText::equalsIgnoringCase(tag, plistTypes::kArray))
        return std::string(plistTypes::kArray);
    return std::string(tag);
}

}  // namespace

std::string plistDict::StripAll(std::string_view text) {
    return std::string(withoutLeadingControls(text));
}

void plistDict::attach(const std::string& nodeName, bool array, plistDict* parentNode,
                       plist* file) {
    entries_.clear();
    index_.clear();
    removed_ = 0;
    positional_ = true;
    name = nodeName;
    parent = parentNode;
    rootClass = file;
    isArray = array;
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

void plistDict::storeValue(std::string_view key, std::string value) {
    // A closing tag without its element (a damaged file) has no entry to give the text to.
    Entry* entry = find(key);
    if (!entry || entry->child) return;
    entry->value = std::move(value);
    entry->hasValue = true;
}

void plistDict::skipBody(LineReader& stream) {
    // Counts container levels without building them, so a damaged file of any depth costs
    // no stack.
    std::string line;
    std::vector<std::string_view> pieces;
    int64_t open = 1;
    while (open > 0 && stream.readLine(line)) {
        cutIntoPieces(withoutLeadingControls(line), pieces);
        for (std::string_view piece : pieces) {
            if (startsWithIgnoringCase(piece, "<dict>") || startsWithIgnoringCase(piece, "<array>"))
                ++open;
            else if (NumberText::equalsIgnoringCase(piece, "</dict>") ||
                     NumberText::equalsIgnoringCase(piece, "</array>"))
                --open;
        }
    }
}

void plistDict::readBody(LineReader& stream, int depth) {
    const std::string_view endTag = isArray ? "</array>" : "</dict>";
    std::string line;
    std::string currentKey;
    std::string currentType;
    std::string pending;
    bool valueOpen = false;
    bool selfClosing = false;
    std::size_t siblingSize = 0;
    std::vector<std::string_view> pieces;

    while (!stream.atEnd()) {
        if (isArray && !valueOpen) {
            ++indexOf;
            currentKey = NumberText::Str(indexOf);
        }
        stream.readLine(line);
        cutIntoPieces(withoutLeadingControls(line), pieces);
        bool ended = false;
        for (std::string_view piece : pieces) {
            ended = NumberText::equalsIgnoringCase(piece, endTag);
            if (startsWithIgnoringCase(piece, "<key>")) {
                std::string_view key = piece.substr(5);
                if (endsWithIgnoringCase(key, "</key>")) key.remove_suffix(6);
                currentKey = key;
                continue;
            }
            if (ended) continue;
            if (valueOpen && !isClosingTag(piece, currentType)) {
                const std::size_t at = closingTagAt(piece, currentType, true);
                const bool closes = at != std::string_view::npos;
                pending += CodeToBrackets(closes ? piece.substr(0, at) : piece);
                if (currentType != plistTypes::kData) pending.push_back('\r');
                if (closes) {
                    storeValue(currentKey, std::move(pending));
                    pending.clear();
                    valueOpen = false;
                }
                continue;
            }
            const std::size_t gt = piece.find('>');
            if (gt == std::string_view::npos) continue;
            std::string_view tag = piece.substr(0, gt);
            if (tag.starts_with('<')) tag.remove_prefix(1);

            if (NumberText::equalsIgnoringCase(tag, "false/") ||
                NumberText::equalsIgnoringCase(tag, "true/")) {
                const bool truth = NumberText::equalsIgnoringCase(tag, "true/");
                Entry& entry = upsert(currentKey);
                entry.setType(plistTypes::kBoolean);
                entry.child.reset();
                entry.value = truth ? "true" : "false";
                entry.hasValue = true;
                currentType = plistTypes::kBoolean;
                continue;
            }
            if ((tag.starts_with('/') &&
                 NumberText::equalsIgnoringCase(tag.substr(1), currentType)) ||
                NumberText::equalsIgnoringCase(tag, "/key")) {
                storeValue(currentKey, std::move(pending));
                pending.clear();
                valueOpen = false;
                continue;
            }
            selfClosing = tag.ends_with('/');
            if (selfClosing) tag.remove_suffix(1);
            currentType = elementType(tag);
            if (plistTypes::isContainer(currentType)) {
                const bool array = currentType == plistTypes::kArray;
                plistDict& node = attachChild(upsert(currentKey), array);
                node.name = currentKey;
                if (!selfClosing) {
                    // Rows of a list are alike: room for as many entries as the row before
                    // had saves regrowing every row and leaves no slack.
                    if (isArray) node.entries_.reserve(std::min<std::size_t>(siblingSize, 64));
                    if (depth + 1 < kMaxDepth)
                        node.readBody(stream, depth + 1);
                    else
                        skipBody(stream);
                    siblingSize = node.entries_.size();
                }
                continue;
            }
            Entry& entry = upsert(currentKey);
            entry.setType(currentType);
            entry.child.reset();
            const std::string_view rest = piece.substr(gt + 1);
            const std::size_t close = closingTagAt(rest, currentType, false);
            if (close != std::string_view::npos) {
                entry.value = CodeToBrackets(rest.substr(0, close));
                entry.hasValue = true;
            } else {
                valueOpen = true;
                pending.clear();
                if (rest.find('>') == std::string_view::npos) {
                    pending = CodeToBrackets(rest);
                    if (currentType != plistTypes::kData) pending.push_back('\r');
                }
            }
        }
        if (ended) break;
    }
}
