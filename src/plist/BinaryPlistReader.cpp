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

namespace binary_plist {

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

// The layout of a binary file as its trailer and offset table give it: where each object's
// count and content lie, and which objects a container refers to. Every answer is checked
// against the file's bounds, so damaged bytes give false, never a read outside them.
class Layout {
  public:
    struct Header {
        int kind = 0;
        uint64_t count = 0;
        uint64_t content = 0;
    };
    struct Refs {
        bool container = false;
        bool dict = false;
        size_t first = 0;
        uint64_t count = 0;  // a dictionary's keys and values together
    };

    // False for bytes whose trailer does not describe a table inside them.
    bool open(std::string_view bytes) {
        bytes_ = bytes;
        if (bytes.size() < kHeaderSize + kTrailerSize) return false;
        const size_t trailer = bytes.size() - kTrailerSize;
        offsetSize_ = static_cast<unsigned char>(bytes[trailer + 6]);
        refSize_ = static_cast<unsigned char>(bytes[trailer + 7]);
        objects_ = bigEndian(bytes, trailer + 8, 8);
        top_ = bigEndian(bytes, trailer + 16, 8);
        table_ = bigEndian(bytes, trailer + 24, 8);
        const auto validSize = [](int size) {
            return size == 1 || size == 2 || size == 4 || size == 8;
        };
        return validSize(offsetSize_) && validSize(refSize_) && objects_ != 0 && top_ < objects_ &&
               table_ <= trailer &&
               objects_ <= (trailer - table_) / static_cast<uint64_t>(offsetSize_);
    }

    uint64_t objects() const { return objects_; }
    uint64_t top() const { return top_; }

    // Where the object's count or length ends and its content begins; false when that lies
    // outside the objects.
    bool header(uint64_t object, Header& header) const {
        const uint64_t at = bigEndian(bytes_, table_ + object * offsetSize_, offsetSize_);
        if (at < kHeaderSize || at >= table_) return false;
        const auto marker = static_cast<unsigned char>(bytes_[at]);
        header = {marker & 0xF0, marker & 0x0Fu, at + 1};
        if (header.count != kCountFollows || header.kind < kData) return true;
        if (header.content >= table_) return false;
        const auto lengthMarker = static_cast<unsigned char>(bytes_[header.content]);
        const int lengthSize = 1 << (lengthMarker & 0x0F);
        if ((lengthMarker & 0xF0) != kInteger || lengthSize > 8 ||
            header.content + 1 + static_cast<uint64_t>(lengthSize) > table_) {
            return false;
        }
        header.count = bigEndian(bytes_, static_cast<size_t>(header.content + 1), lengthSize);
        header.content += 1 + static_cast<uint64_t>(lengthSize);
        return true;
    }

    // The references of the container at object, or none for a scalar; false when the
    // container does not fit inside the file.
    bool refs(uint64_t object, Refs& refs) const {
        refs = {};
        Header head;
        if (!header(object, head)) return false;
        const int kind = head.kind;
        if (kind != kArray && kind != kOrderedSet && kind != kSet && kind != kDict) return true;
        uint64_t count = head.count;
        if (kind == kDict) {
            if (count > table_) return false;
            count *= 2;
        }
        if (count > (table_ - head.content) / static_cast<uint64_t>(refSize_)) return false;
        refs = {true, kind == kDict, static_cast<size_t>(head.content), count};
        return true;
    }

    // The object the container's reference at index names (index below refs.count).
    uint64_t ref(const Refs& refs, uint64_t index) const {
        return bigEndian(bytes_, refs.first + index * refSize_, refSize_);
    }

    // The bytes of an ASCII string object, NUL characters included; false for any other
    // object or one that does not fit.
    bool asciiText(uint64_t object, std::string_view& text) const {
        Header head;
        if (!header(object, head) || head.kind != kAscii || head.count > table_ - head.content)
            return false;
        text = bytes_.substr(static_cast<size_t>(head.content), static_cast<size_t>(head.count));
        return true;
    }

    // Whether the string object holds a NUL character.
    bool holdsNul(uint64_t object) const {
        Header head;
        if (!header(object, head)) return true;
        if (head.kind != kAscii && head.kind != kUtf16) return false;
        const uint64_t unit = head.kind == kUtf16 ? 2 : 1;
        if (head.count > (table_ - head.content) / unit) return true;
        for (uint64_t i = 0; i < head.count; ++i) {
            if (bigEndian(bytes_, static_cast<size_t>(head.content + i * unit),
                          static_cast<int>(unit)) == 0) {
                return true;
            }
        }
        return false;
    }

  private:
    std::string_view bytes_;
    int offsetSize_ = 0;
    int refSize_ = 0;
    uint64_t objects_ = 0;
    uint64_t top_ = 0;
    uint64_t table_ = 0;
};

// Whether libplist may be given bytes: objects nested no deeper than maxDepth containers,
// no cycles, every container, reference and key inside the file, and no key holding a NUL
// character. libplist parses and frees recursively, so a file nested a hundred thousand levels
// deep would overflow the stack there, and it aborts on a key with a NUL; such files are
// turned away before libplist sees them. Each object is walked once, so a file that shares
// objects many times over costs no more than its size.
bool safeForLibplist(const Layout& layout, int maxDepth) {
    using Refs = Layout::Refs;
    const uint64_t objects = layout.objects();
    const uint64_t top = layout.top();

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
    if (!layout.refs(top, path.back().refs)) return false;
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
        const uint64_t child = layout.ref(frame.refs, frame.next);
        const bool isKey = frame.refs.dict && frame.next < frame.refs.count / 2;
        ++frame.next;
        if (child >= objects || height[child] == kOnPath) return false;  // outside, or a cycle
        // libplist hands keys over as C strings and asserts they hold no NUL character.
        if (isKey && layout.holdsNul(child)) return false;
        if (height[child] != kNotSeen) {
            frame.tallestChild = std::max<int>(frame.tallestChild, height[child]);
            continue;
        }
        Frame inner{child, {}};
        if (!layout.refs(child, inner.refs)) return false;
        if (!inner.refs.container) continue;
        if (static_cast<int>(path.size()) >= maxDepth) return false;
        height[child] = kOnPath;
        path.push_back(inner);
    }
    return true;
}

}  // namespace

// Takes libplist's tree into the store's: every value keeps its exact text (a data object its
// bytes, a string its line breaks), so a write-back gives the file what it held. libplist
// measures an ASCII string by its first NUL character, so the file's objects are walked beside
// its tree (a container's items in the order of its references, as libplist reads them) and
// such a string's text is taken from the file's own bytes.
class TreeReader {
  public:
    // root keeps nothing of a file that cannot be read whole.
    static bool read(const Layout& layout, plist_t top, plistDict& root) {
        TreeReader reader{layout};
        if (reader.entries(top, layout.top(), root, 1)) return true;
        root.clearEntries();
        return false;
    }

  private:
    explicit TreeReader(const Layout& layout) : layout_(layout) {}

    bool entries(plist_t node, uint64_t object, plistDict& into, int level) {
        Layout::Refs refs;
        if (level > kMaxDepth || !layout_.refs(object, refs)) return false;
        uint64_t index = 0;
        if (plist_get_node_type(node) == PLIST_DICT) {
            const uint64_t count = refs.count / 2;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            std::unique_ptr<void, decltype(&std::free)> ownIter(iter, &std::free);
            for (;; ++index) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter, &key, &value);
                std::unique_ptr<char, decltype(&std::free)> ownKey(key, &std::free);
                if (value == nullptr) return true;
                // A key repeated in the file adds to the container read first, which may be an
                // array: its items are numbered whatever the dict called them, so the tree
                // reads back the same from what it writes.
                const std::string name =
                    into.isArray ? number_text::Str(into.count()) : (key != nullptr ? key : "");
                if (index >= count ||
                    !element(into, name, value, layout_.ref(refs, count + index), level)) {
                    return false;
                }
            }
        }
        plist_array_iter iter = nullptr;
        plist_array_new_iter(node, &iter);
        std::unique_ptr<void, decltype(&std::free)> ownIter(iter, &std::free);
        for (;; ++index) {
            plist_t item = nullptr;
            plist_array_next_item(node, iter, &item);
            if (item == nullptr) return true;
            if (index >= refs.count || !element(into, number_text::Str(into.count()), item,
                                                layout_.ref(refs, index), level)) {
                return false;
            }
        }
    }

    bool element(plistDict& into, const std::string& key, plist_t node, uint64_t object,
                 int level) {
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
                return scalar(plist_types::kBoolean, value ? "true" : "false");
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
                return scalar(plist_types::kInteger, std::to_string(static_cast<int64_t>(value)));
            }
            case PLIST_REAL: {
                double value = 0;
                plist_get_real_val(node, &value);
                return scalar(plist_types::kReal, number_text::Str(value));
            }
            case PLIST_DATE: {
                int32_t sec = 0, usec = 0;
                plist_get_date_val(node, &sec, &usec);
                return scalar(plist_types::kDate, dateText(sec + usec / 1e6));
            }
            case PLIST_STRING: {
                std::string_view text;
                if (!layout_.asciiText(object, text)) {
                    uint64_t length = 0;
                    const char* converted = plist_get_string_ptr(node, &length);
                    text = std::string_view(converted, length);
                }
                return scalar(plist_types::kString, text);
            }
            case PLIST_DATA: {
                uint64_t length = 0;
                const char* bytes = plist_get_data_ptr(node, &length);
                return scalar(plist_types::kData, std::string_view(bytes, length));
            }
            case PLIST_DICT:
            case PLIST_ARRAY: {
                const bool array = plist_get_node_type(node) == PLIST_ARRAY;
                return entries(node, object, into.readContainer(entry, key, array), level + 1);
            }
            default:
                return false;
        }
    }

    const Layout& layout_;
};

bool isBinary(std::string_view text) {
    return number_text::equalsIgnoringCase(text.substr(0, 6), "bplist");
}

bool readInto(std::string_view binary, plistDict& root) {
    if (binary.size() > std::numeric_limits<uint32_t>::max()) return false;
    Layout layout;
    if (!layout.open(binary) || !safeForLibplist(layout, kMaxDepth)) return false;
    plist_t top = nullptr;
    plist_from_bin(binary.data(), static_cast<uint32_t>(binary.size()), &top);
    if (top == nullptr) return false;
    std::unique_ptr<void, decltype(&plist_free)> owner(top, &plist_free);
    if (plist_get_node_type(top) != PLIST_DICT) return false;
    return TreeReader::read(layout, top, root);
}

}  // namespace binary_plist
