// The entry table inside plistDict, shared by the library's sources (not a public header).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geo/NumberText.h"
#include "plist/plistDict.h"

namespace plist_types {

inline constexpr std::string_view kDict = "dict";
inline constexpr std::string_view kArray = "array";
inline constexpr std::string_view kString = "string";
inline constexpr std::string_view kInteger = "integer";
inline constexpr std::string_view kReal = "real";
inline constexpr std::string_view kBoolean = "boolean";
inline constexpr std::string_view kDate = "date";
inline constexpr std::string_view kData = "data";

inline const std::array<std::string, 9> kNames{"",     "dict",    "array", "string", "integer",
                                               "real", "boolean", "date",  "data"};
inline constexpr uint16_t kStringCode = 3;
inline constexpr uint16_t kBooleanCode = 6;

// Type names match ignoring letter case ("BOOLEAN" is a boolean); the name's own spelling is
// kept for writing it back.
inline bool is(std::string_view type, std::string_view name) {
    return number_text::equalsIgnoringCase(type, name);
}

inline bool isContainer(std::string_view type) { return is(type, kDict) || is(type, kArray); }

// The number of a standard name; kNames.size() for any other name.
inline uint16_t codeOf(std::string_view name) {
    uint16_t code = 0;
    while (code < kNames.size() && kNames[code] != name) ++code;
    return code;
}

}  // namespace plist_types

// One entry in 24 bytes, because a list of 100,000 rows holds half a million of them. A
// scalar keeps its text in place up to kInline bytes (calls, grids, coordinates, most notes),
// a longer text in one heap block that starts with its length; a container keeps its child
// node in the same bytes (an entry is never both). The key lives in the node: implicit in
// positional arrays, in the node's key table otherwise.
struct plistDict::Entry {
    static constexpr std::size_t kInline = 20;

    Entry() noexcept = default;
    ~Entry() { release(); }
    Entry(Entry&& other) noexcept { take(other); }
    Entry& operator=(Entry&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    bool hasValue() const { return flags_ & kHasValue; }
    bool live() const { return !(flags_ & kDead); }
    plistDict* child() const { return flags_ & kChild ? pointer<plistDict>() : nullptr; }

    // Search mark: -1 none, 0 false, 1 true.
    int mark() const { return (flags_ >> kMarkShift) - 1; }
    void setMark(int mark) {
        flags_ = static_cast<uint8_t>((flags_ & kNotMark) | ((mark + 1) << kMarkShift));
    }

    std::string_view text() const {
        if (flags_ & kHeap) {
            const char* block = pointer<char>();
            uint32_t size = 0;
            std::memcpy(&size, block, sizeof size);
            return {block + sizeof size, size};
        }
        return {bytes_, size_};
    }
    // Stores text as the entry's value (a child node held so far is deleted). Texts are
    // bounded by the 4 GiB a 32-bit length counts, far beyond any line the reader takes.
    void setText(std::string_view text) {
        // Copied before the old text goes: text may be a view of it.
        if (text.size() <= kInline) {
            char local[kInline];
            std::memcpy(local, text.data(), text.size());
            release();
            std::memcpy(bytes_, local, text.size());
            size_ = static_cast<uint8_t>(text.size());
        } else {
            const auto size = static_cast<uint32_t>(text.size());
            char* block = new char[sizeof size + size];
            std::memcpy(block, &size, sizeof size);
            std::memcpy(block + sizeof size, text.data(), size);
            release();
            setPointer(block);
            flags_ |= kHeap;
        }
        flags_ |= kHasValue;
    }
    // No value (a scalar whose element is still open, or emptied before a new type).
    void clearText() { release(); }
    void setChild(std::unique_ptr<plistDict> node) {
        release();
        setPointer(node.release());
        flags_ |= kChild;
    }
    // Removed by key: the slot stays until the node compacts its table.
    void kill() {
        release();
        flags_ |= kDead;
    }

  private:
    static constexpr uint8_t kHasValue = 1;
    static constexpr uint8_t kDead = 2;
    static constexpr uint8_t kChild = 4;
    static constexpr uint8_t kHeap = 8;
    static constexpr int kMarkShift = 4;  // mark + 1 in the two bits above
    static constexpr uint8_t kNotMark = 15;

    template <typename T>
    T* pointer() const {
        T* p = nullptr;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }
    void setPointer(const void* p) { std::memcpy(bytes_, &p, sizeof p); }
    void release() {
        if (flags_ & kChild)
            delete pointer<plistDict>();
        else if (flags_ & kHeap)
            delete[] pointer<char>();
        size_ = 0;
        flags_ &= static_cast<uint8_t>(~(kChild | kHeap | kHasValue));
    }
    void take(Entry& other) {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        size_ = other.size_;
        flags_ = other.flags_;
        typeCode = other.typeCode;
        other.size_ = 0;
        other.flags_ = 0;
    }

    // Declared in this order so that the entry packs into 24 bytes.
    alignas(void*) char bytes_[kInline] = {};
    uint8_t size_ = 0;   // length of a text kept in place
    uint8_t flags_ = 0;  // the k... bits and the search mark

  public:
    uint16_t typeCode = 0;  // plist_types::kNames index, or the node's other names beyond it
};

// What only some nodes need, allocated on first need: the keys of a node that is not a
// positional array (one per entries_ slot), the hash index of a large one, and element names
// read from a file beyond the standard ones.
struct plistDict::Extra {
    std::vector<std::string> keys;
    std::vector<uint32_t> index;  // open-addressing slots into entries_, or empty
    std::vector<std::unique_ptr<std::string>> otherTypes;
    int32_t removed = 0;  // entries_ slots left dead by Remove
};

namespace plist_text {

// The array position that key stands for: plain decimal digits, no sign, no leading zero.
inline std::optional<int64_t> positionOf(std::string_view key) {
    if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
    int64_t value = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Where needle first occurs in text, letter case ignored; npos if nowhere (or needle empty).
inline std::size_t findIgnoringCase(std::string_view text, std::string_view needle) {
    if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
        if (number_text::equalsIgnoringCase(text.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

inline bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           number_text::equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

inline bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           number_text::equalsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace plist_text
