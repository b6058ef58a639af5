#include "plist/Platform.h"

#include <utility>

namespace plist_platform {
namespace {

Platform& installed() {
    static Platform platform;
    return platform;
}

// Stands in for the system clipboard until the application installs its own, so the dump
// works (and can be read back) in a process without a GUI.
std::string& localClipboard() {
    static std::string text;
    return text;
}

}  // namespace

void set(Platform platform) { installed() = std::move(platform); }

void showMessage(const std::string& text) {
    if (installed().messageBox) installed().messageBox(text);
}

std::string clipboardText() {
    const auto& text = installed().clipboard.text;
    return text ? text() : localClipboard();
}

void setClipboardText(const std::string& text) {
    const auto& replace = installed().clipboard.setText;
    if (replace)
        replace(text);
    else
        localClipboard() = text;
}

}  // namespace plist_platform
