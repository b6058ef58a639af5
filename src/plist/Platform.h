// What the property-list library needs from the platform, set up once by the application at
// start (tests install fakes): the message box of a file object's debug flag and the
// clipboard of the debug dump. Until they are set, messages go nowhere and the clipboard is
// an in-process text.
#pragma once

#include <functional>
#include <string>

namespace plistPlatform {

// Shows text in a message box without title and waits for it to close.
using MessageBox = std::function<void(const std::string& text)>;
void setMessageBox(MessageBox show);
void showMessage(const std::string& text);

// The system clipboard: read its text, replace it (the replacement is committed at once).
struct Clipboard {
    std::function<std::string()> text;
    std::function<void(const std::string&)> setText;
};
void setClipboard(Clipboard clipboard);
std::string clipboardText();
void setClipboardText(const std::string& text);

}  // namespace plistPlatform
