#include "plist/Platform.h"

#include <utility>

namespace plistPlatform {
namespace {

MessageBox& messageBox() {
    static MessageBox show;
    return show;
}

// Stands in for the system clipboard until the application installs its own, so the dump
// works (and can be read back) in a process without a GUI.
std::string& localClipboard() {
    static std::string text;
    return text;
}

Clipboard& clipboard() {
    static Clipboard board{[] { return localClipboard(); },
                           [](const std::string& text) { localClipboard() = text; }};
    return board;
}

}  // namespace

void setMessageBox(MessageBox show) { messageBox() = std::move(show); }

void showMessage(const std::string& text) {
    if (messageBox()) messageBox()(text);
}

void setClipboard(Clipboard board) { clipboard() = std::move(board); }

std::string clipboardText() { return clipboard().text ? clipboard().text() : std::string(); }

void setClipboardText(const std::string& text) {
    if (clipboard().setText) clipboard().setText(text);
}

}  // namespace plistPlatform
