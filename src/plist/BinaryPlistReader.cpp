// Reading a binary property list: checking the bytes, parsing them with libplist and taking
// its tree into the store's own.
#include "plist/BinaryPlist.h"

#include LIBPLIST_HEADER

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "geo/NumberText.h"
#include "plist/BinaryPlistFormat.h"
#include "plist/plistDictEntry.h"

namespace BinaryPlist {

namespace {

// As deep as the store's own reader goes; a deeper file is damaged or hostile.
constexpr int kMaxDepth = plistDict::kMaxDepth;

using namespace format;

std::string dateText(double secondsSince2001) {
    return PlistDate::fromUnixSeconds(static_cast<int64_t>(std::floor(secondsSince2001)) +
                                      kAppleEpoch)
        .text();
}

uint64_t bigEndian(std::string_view bytes, size_t at, int size) {
    uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

// Whether libplist may be given bytes: objects nested no deeper than maxDepth containers,
// no cycles, every container, reference and key inside the file, and no key holding a NUL
// character. libplist parses and frees recursively, so a file nested a hundred thousand levels
// deep would overflow the stack there, and it aborts on a key with a NUL; such files are
// turned away before libplist sees them. Each object is walked once, so a file that shares
// objects many times over costs no more than its size.
bool safeForLibplist(std::string_view bytes, int maxDepth) {
    constexpr size_t kHeader = kHeaderSize, kTrailer = kTrailerSize;
    if (bytes.size() < kHeader + kTrailer) return false;
    const size_t trailer = bytes.size() - kTrailer;
    const int offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
    const int refSize = static_cast<unsigned char>(bytes[trailer + 7]);
    const uint64_t objects = bigEndian(bytes, trailer + 8, 8);
    const uint64_t top = bigEndian(bytes, trailer + 16, 8);
    const uint64_t table = bigEndian(bytes, trailer + 24, 8);
    const auto validSize = [](int size) {
        return size == 1 || size == 2 || size == 4 || size == 8;
    };
    if (!validSize(offsetSize) || !validSize(refSize) || objects == 0 || top >= objects ||
        table > trailer || objects > (trailer - table) / static_cast<uint64_t>(offsetSize)) {
        return false;
    }

    // Where the object's count or length ends and its content begins; false when that lies
    // outside the objects.
    struct Header {
        int kind = 0;
        uint64_t count = 0;
        uint64_t content = 0;
    };
    const auto headerOf = [&](uint64_t object, Header& header) {
        const uint64_t at = bigEndian(bytes, table + object * offsetSize, offsetSize);
        if (at < kHeader || at >= table) return false;
        const auto marker = static_cast<unsigned char>(bytes[at]);
        header = {marker & 0xF0, marker & 0x0Fu, at + 1};
        if (header.count != kCountFollows || header.kind < kData) return true;
        if (header.content >= table) return false;
        const auto lengthMarker = static_cast<unsigned char>(bytes[header.content]);
        const int lengthSize = 1 << (lengthMarker & 0x0F);
        if ((lengthMarker & 0xF0) != kInteger || lengthSize > 8 ||
            header.content + 1 + static_cast<uint64_t>(lengthSize) > table) {
            return false;
        }
        header.count = bigEndian(bytes, static_cast<size_t>(header.content + 1), lengthSize);
        header.content += 1 + static_cast<uint64_t>(lengthSize);
        return true;
    };

    // The references of the container at object, or none for a scalar; false when the
    // container does not fit inside the file.
    struct Refs {
        bool container = false;
        bool dict = false;
        size_t first = 0;
        uint64_t count = 0;
    };
    const auto refsOf = [&](uint64_t object, Refs& refs) {
        refs = {};
        Header header;
        if (!headerOf(object, header)) return false;
        const int kind = header.kind;
        if (kind != kArray && kind != kOrderedSet && kind != kSet && kind != kDict) return true;
        uint64_t count = header.count;
        if (kind == kDict) {
            if (count > table) return false;
            count *= 2;
        }
        if (count > (table - header.content) / static_cast<uint64_t>(refSize)) return false;
        refs = {true, kind == kDict, static_cast<size_t>(header.content), count};
        return true;
    };

    // libplist hands keys over as C strings and asserts they hold no NUL character.
    const auto plainKey = [&](uint64_t object) {
        Header header;
        if (!headerOf(object, header)) return false;
        if (header.kind != kAscii && header.kind != kUtf16) return true;  // libplist refuses these
        const uint64_t unit = header.kind == kUtf16 ? 2 : 1;
        if (header.count > (table - header.content) / unit) return false;
        for (uint64_t i = 0; i < header.count; ++i) {
            if (bigEndian(bytes, static_cast<size_t>(header.content + i * unit),
                          static_cast<int>(unit)) == 0) {
                return false;
            }
        }
        return true;
    };

    // Depth-first with an explicit stack; the height of every finished object (containers on
    // the longest chain below it, itself included) is kept, so a shared object counts at its
    // deepest place without being walked twice.
    constexpr uint16_t kNotSeen = 0, kOnPath = 0xFFFF;
    std::vector<uint16_t> height(static_cast<size_t>(objects), kNotSeen);
    struct Frame {
        uint64_t object;
        Refs refs;
        uint64_t next = 0;
        int tallestChild = 0;
    };
    std::vector<Frame> path;
    path.push_back({top, {}});
    if (!refsOf(top, path.back().refs)) return false;
    height[top] = kOnPath;
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next == frame.refs.count) {
            const int own = frame.tallestChild + 1;
            if (own > maxDepth) return false;
            height[frame.object] = static_cast<uint16_t>(own);
            path.pop_back();
            if (!path.empty()) path.back().tallestChild = std::max(path.back().tallestChild, own);
            continue;
        }
        const uint64_t child = bigEndian(bytes, frame.refs.first + frame.next * refSize, refSize);
        const bool isKey = frame.refs.dict && frame.next < frame.refs.count / 2;
        ++frame.next;
        if (child >= objects || height[child] == kOnPath) return false;  // outside, or a cycle
        if (isKey && !plainKey(child)) return false;
        if (height[child] != kNotSeen) {
            frame.tallestChild = std::max<int>(frame.tallestChild, height[child]);
            continue;
        }
        Frame inner{child, {}};
        if (!refsOf(child, inner.refs)) return false;
        if (!inner.refs.container) continue;
        if (static_cast<int>(path.size()) >= maxDepth) return false;
        height[child] = kOnPath;
        path.push_back(inner);
    }
    return true;
}

}  // namespace

// Takes libplist's tree into the store's: every value keeps its exact text (a data object its
// bytes, a string its line breaks), so a write-back gives the file what it held.
class TreeReader {
  public:
    // root keeps nothing of a file that cannot be read whole.
    static bool read(plist_t top, plistDict& root) {
        if (entries(top, root, 1)) return true;
        root.clearEntries();
        return false;
    }

  private:
    static bool entries(plist_t node, plistDict& into, int level) {
        if (level > kMaxDepth) return false;
        if (plist_get_node_type(node) == PLIST_DICT) {
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            std::unique_ptr<void, decltype(&std::free)> ownIter(iter, &std::free);
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter, &key, &value);
                std::unique_ptr<char, decltype(&std::free)> ownKey(key, &std::free);
                if (value == nullptr) return true;
                if (!element(into, key != nullptr ? key : "", value, level)) return false;
            }
        }
        plist_array_iter iter = nullptr;
        plist_array_new_iter(node, &iter);
        std::unique_ptr<void, decltype(&std::free)> ownIter(iter, &std::free);
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, iter, &item);
            if (item == nullptr) return true;
            if (!element(into, NumberText::Str(into.count()), item, level)) return false;
        }
    }

    static bool element(plistDict& into, const std::string& key, plist_t node, int level) {
        plistDict::Entry& entry = into.upsert(key);
        const auto scalar = [&](std::string_view type, std::string_view text) {
            into.setType(entry, type);
            entry.setText(text);
            return true;
        };
        switch (plist_get_node_type(node)) {
            case PLIST_BOOLEAN: {
                uint8_t value = 0;
                plist_get_bool_val(node, &value);
                return scalar(plistTypes::kBoolean, value ? "true" : "false");
            }
            case PLIST_UINT:
            case PLIST_UID: {
                uint64_t value = 0;
                if (plist_get_node_type(node) == PLIST_UID) {
                    plist_get_uid_val(node, &value);
                } else {
                    plist_get_uint_val(node, &value);
                }
                // Binary integers are signed 64-bit; libplist hands them over as their bits.
                return scalar(plistTypes::kInteger, std::to_string(static_cast<int64_t>(value)));
            }
            case PLIST_REAL: {
                double value = 0;
                plist_get_real_val(node, &value);
                return scalar(plistTypes::kReal, NumberText::Str(value));
            }
            case PLIST_DATE: {
                int32_t sec = 0, usec = 0;
                plist_get_date_val(node, &sec, &usec);
                return scalar(plistTypes::kDate, dateText(sec + usec / 1e6));
            }
            case PLIST_STRING: {
                uint64_t length = 0;
                const char* text = plist_get_string_ptr(node, &length);
                return scalar(plistTypes::kString, std::string_view(text, length));
            }
            case PLIST_DATA: {
                uint64_t length = 0;
                const char* bytes = plist_get_data_ptr(node, &length);
                return scalar(plistTypes::kData, std::string_view(bytes, length));
            }
            case PLIST_DICT:
            case PLIST_ARRAY: {
                const bool array = plist_get_node_type(node) == PLIST_ARRAY;
                return entries(node, into.readContainer(entry, key, array), level + 1);
            }
            default:
                return false;
        }
    }
};

bool isBinary(std::string_view text) {
    return NumberText::equalsIgnoringCase(text.substr(0, 6), "bplist");
}

bool readInto(std::string_view binary, plistDict& root) {
    if (binary.size() > std::numeric_limits<uint32_t>::max()) return false;
    if (!safeForLibplist(binary, kMaxDepth)) return false;
    plist_t top = nullptr;
    plist_from_bin(binary.data(), static_cast<uint32_t>(binary.size()), &top);
    if (top == nullptr) return false;
    std::unique_ptr<void, decltype(&plist_free)> owner(top, &plist_free);
    if (plist_get_node_type(top) != PLIST_DICT) return false;
    return TreeReader::read(top, root);
}

}  // namespace BinaryPlist
