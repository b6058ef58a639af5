#include "calls/CallText.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace calls {

std::string normalCall(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return {};
    text = text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
    if (const std::size_t dash = text.rfind('-');
        dash != std::string_view::npos && dash > 0 && text.size() - dash >= 2 &&
        text.size() - dash <= 3 && isDigit(text[dash + 1]) && isDigit(text.back()))
        text = text.substr(0, dash);
    std::string call;
    call.reserve(text.size());
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!isCallChar(c)) return {};
        call += c;
    }
    return call;
}

std::vector<std::string_view> callParts(std::string_view call) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= call.size();) {
        std::size_t slash = call.find('/', start);
        if (slash == std::string_view::npos) slash = call.size();
        if (slash > start) parts.push_back(call.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

bool isModifier(std::string_view part) {
    return (part.size() == 1 && isLetter(part[0])) || part == "QRP" || part == "LH";
}

bool isVersionMarker(std::string_view call) {
    if (call == "VERSION") return true;
    if (call.size() != 11 || !call.starts_with("VER")) return false;
    for (char c : call.substr(3))
        if (!isDigit(c)) return false;
    return true;
}

std::string_view baseCall(std::string_view call) {
    std::string_view base;
    for (std::string_view part : callParts(call))
        if (part.size() > base.size()) base = part;
    return base.empty() ? call : base;
}

std::string readWholeFile(const std::filesystem::path& path, std::size_t maxBytes,
                          std::string& text) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return ec == std::errc::no_such_file_or_directory ? "no such file" : ec.message();
    if (size > maxBytes)
        return "larger than " + std::to_string(maxBytes >> 20) + " MB, not such a file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::strerror(errno);
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::size_t>(in.gcount()) != size) return "could not be read to its end";
    return {};
}

}  // namespace calls
