// What the property-list library needs from the platform, set up once by the application at
// start (tests install fakes) with set({.messageBox = ..., .clipboard = ...}): the message box
// of a file object's debug flag and the clipboard of the debug dump. A seam left unset does
// without: messages go nowhere and the clipboard is an in-process text.
#pragma once

#include <functional>
#include <string>

namespace plist_platform {

// The system clipboard: read its text, replace it (the replacement is committed at once).
struct Clipboard {
    std::function<std::string()> text;
    std::function<void(const std::string&)> setText;
};

// The initialisers let a caller name only the seams it sets.
struct Platform {
    // Shows text in a message box without title and waits for it to close.
    std::function<void(const std::string& text)> messageBox = {};
    Clipboard clipboard = {};
};

// Replaces every seam at once; the ones not given go back to doing without.
void set(Platform platform);

void showMessage(const std::string& text);
std::string clipboardText();
void setClipboardText(const std::string& text);

}  // namespace plist_platform
