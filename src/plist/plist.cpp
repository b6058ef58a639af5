/*
 * Turns a property list's text into a root node and back, copies it to the clipboard, and searches
 * its scalar values. ReadText collects header lines until "<dict>" and hands the same reader to
 * the root, which reads the body from there. WriteText writes the kept headers, the root at level
 * 1 and the two closing lines. Search state lives in per-entry marks: Find clears them all and
 * FindNext keeps them, while ReadStructure walks depth-first and skips entries already reported.
 */
#include "plist/plist.h"

#include <sstream>

#include "geo/NumberText.h"
#include "plist/Messages.h"
#include "plist/Platform.h"
#include "plist/plistDictEntry.h"

const std::vector<std::string>& plist::StandardHeaders() {
    static const std::vector<std::string> kHeaders{
        R"(<?xml version="1.0" encoding="UTF-8"?>)",
        R"(<!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN" )"
        R"("http://www.apple.com/DTDs/PropertyList-1.0.dtd">)",
        R"(<plist version="1.0">)", "<dict>"};
    return kHeaders;
}

plist::plist() : root(std::make_unique<plistDict>()), headers(StandardHeaders()) {
    attachEmptyRoot();
}

void plist::attachEmptyRoot() {
    std::istringstream none;
    // An empty stream and read set to false only name the root and attach it to this object; no
    // entries are read.
    LineReader empty(none);
    root->Load(empty, "root", false, nullptr, this, false);
}

plist::~plist() = default;

void plist::ReadText(LineReader& in) {
    root = std::make_unique<plistDict>();
    headers.clear();
    std::string line;
    while (in.readLine(line)) {
        headers.push_back(line);
        if (number_text::equalsIgnoringCase(line, "<dict>")) {
            root->Load(in, "root", false, nullptr, this, true);
            return;
        }
    }
    error = true;
    errorMessage = plist_messages::kNotAPlist;
}

void plist::WriteText(LineWriter& out) const {
    for (const std::string& line : headers) out.writeLine(line);
    root->Write(out, 1);
    out.writeLine("</dict>");
    out.writeLine("</plist>");
}

void plist::Dump() {
    // The clipboard is emptied first because the nodes' Dump appends to whatever clipboard text is
    // already there.
    plist_platform::setClipboardText("");
    std::string text;
    for (const std::string& line : headers) text.append(line).push_back('\r');
    plist_platform::setClipboardText(text);
    root->Dump(1);
    plist_platform::setClipboardText(plist_platform::clipboardText() + "</dict>\r</plist>\r");
}

// ---- Search ----

bool plist::Find(const std::string& text) {
    // Find clears the found fields first, so a false answer leaves them empty, unlike FindNext.
    foundDict = nullptr;
    foundKey.clear();
    foundValue.clear();
    foundType.clear();
    ClearSearch(*root);
    lastSearch = text;
    return ReadStructure(*root, text);
}

bool plist::FindNext(const std::string& text) {
    // The same text in any letter case keeps the marks, so the search resumes after the matches
    // already reported.
    if (!number_text::equalsIgnoringCase(text, lastSearch)) {
        ClearSearch(*root);
        lastSearch = text;
    }
    return ReadStructure(*root, text);
}

void plist::ClearSearch(plistDict& node) {
    // Dead slots are dropped first because the loop below walks entries_ directly.
    node.compact();
    for (plistDict::Entry& entry : node.entries_) {
        if (plistDict* child = entry.child())
            ClearSearch(*child);
        else
            entry.setMark(0);
    }
    node.currentIndex = 0;
    node.eof = true;
}

bool plist::ReadStructure(plistDict& node, const std::string& text) {
    for (node.MoveFirst(); !node.eof; node.MoveNext()) {
        const std::string key = node.CurrentKey();
        // CurrentKey sets eof when the cursor is out of range, as on a node with no entries.
        if (node.eof) break;  // an empty node
        plistDict::Entry* entry = node.find(key);
        if (plistDict* child = entry->child()) {
            if (ReadStructure(*child, text)) return true;
            continue;
        }
        const std::string value = node.GetValue(key);
        if (plist_text::findIgnoringCase(value, text) == std::string::npos) continue;
        entry = node.find(key);
        if (entry->mark() < 0) entry->setMark(0);
        // Mark 1 means already reported, so each match is answered once: with values "abc" and
        // "xabc" and text "ab", Find reports "abc", FindNext reports "xabc", and a further
        // FindNext answers false.
        if (entry->mark() == 0) {
            foundDict = &node;
            foundKey = key;
            foundType = node.typeOf(*entry);
            foundValue = value;
            entry->setMark(1);
            return true;
        }
    }
    return false;
}
