// Writing a binary property list: the store's tree encoded straight into the binary form.
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>

#include "geo/NumberText.h"
#include "plist/BinaryPlist.h"
#include "plist/BinaryPlistFormat.h"
#include "plist/SafeSave.h"
#include "plist/plistDictEntry.h"

namespace binary_plist {

namespace {

using namespace format;

// Picks the smallest of the format's widths (1, 2, 4 or 8 bytes) that holds value as unsigned; 300
// gives 2, 70000 gives 4. It sizes counts, non-negative integers, references and offsets.
int bytesFor(uint64_t value) {
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFF) return 4;
    return 8;
}

// Writes the low `bytes` bytes of value, most significant first, so 0x1234 with 2 gives 0x12 0x34;
// higher bits than the width holds are dropped.
void putBigEndian(std::string& out, uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// An object's marker with its count: in the low four bits, or as an integer object after 0xF.
void putLength(std::string& out, uint8_t marker, uint64_t length) {
    // 15 cannot go in the low four bits, because 0xF there means the count follows. A 20-character
    // ASCII string gets 0x5F, then 0x10 (a 1-byte integer), then 0x14.
    if (length < 15) {
        out.push_back(static_cast<char>(marker | length));
        return;
    }
    out.push_back(static_cast<char>(marker | kCountFollows));
    const int bytes = bytesFor(length);
    // countr_zero turns a width of 1, 2, 4 or 8 into 0 to 3, the power of two that a reader
    // decodes as 1 << n bytes.
    out.push_back(static_cast<char>(kInteger | std::countr_zero(static_cast<unsigned>(bytes))));
    putBigEndian(out, length, bytes);
}

// Text that passes is stored one byte per character as an ASCII object; anything else goes out as
// UTF-16.
bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 0x7F) return false;
    }
    return true;
}

// UTF-8 to UTF-16 code units; a byte that starts no valid sequence becomes U+FFFD.
std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    // A UTF-16 string never has more units than the UTF-8 text has bytes: one byte gives one unit
    // and four bytes give two.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        // Starts as U+FFFD with a length of 1, so a bad lead byte or a cut-off sequence uses up
        // just one byte, and decoding picks up again at the next.
        uint32_t cp = 0xFFFD;
        size_t length = 1;
        auto continuation = [&](size_t k) {
            return i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        };
        auto bits = [&](size_t k) { return static_cast<unsigned char>(text[i + k]) & 0x3Fu; };
        if (b0 < 0x80) {
            cp = b0;
        } else if (b0 >= 0xC2 && b0 <= 0xDF && continuation(1)) {
            cp = ((b0 & 0x1Fu) << 6) | bits(1);
            length = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF && continuation(1) && continuation(2)) {
            const uint32_t v = ((b0 & 0x0Fu) << 12) | (bits(1) << 6) | bits(2);
            // Three-byte values below 0x800 are overlong, and 0xD800 to 0xDFFF are surrogates;
            // both stay U+FFFD.
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                length = 3;
            }
        } else if (b0 >= 0xF0 && b0 <= 0xF4 && continuation(1) && continuation(2) &&
                   continuation(3)) {
            const uint32_t v = ((b0 & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
            // Values below 0x10000 are overlong. Values past 0x10FFFF, such as F4 90 80 80, lie
            // outside Unicode.
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                length = 4;
            }
        }
        // Above the BMP the code point becomes a surrogate pair. For U+1F600, 0xF600 >> 10 = 0x3D
        // gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += length;
    }
    return out;
}

// Reads the whole number at the front of text and moves past it.
bool takeNumber(std::string_view& text, int& value) {
    // Fails when the text does not start with a digit or '-', or when the number does not fit in
    // an int.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return true;
}

bool takeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

// "Y-M-D", optionally followed by "Th:m:s" and a "Z", as the store writes dates.
std::optional<double> dateSeconds(std::string_view text) {
    using namespace std::chrono;
    // The time parts default to 0, so a bare "Y-M-D" stands for midnight UTC.
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    if (!takeNumber(text, y) || !takeChar(text, '-') || !takeNumber(text, m) ||
        !takeChar(text, '-') || !takeNumber(text, d)) {
        return std::nullopt;
    }
    if (takeChar(text, 'T') || takeChar(text, 't')) {
        if (!takeNumber(text, hh) || !takeChar(text, ':') || !takeNumber(text, mm) ||
            !takeChar(text, ':') || !takeNumber(text, ss)) {
            return std::nullopt;
        }
    }
    if (!text.empty() && (text.front() == 'Z' || text.front() == 'z')) text.remove_prefix(1);
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)},
                             day{static_cast<unsigned>(d)}};
    // ymd.ok() turns away dates such as Feb 30, and a negative month cast to unsigned. Trailing
    // text after the optional Z also fails. A seconds value of 60 is allowed and simply rolls into
    // the next minute.
    if (!text.empty() || !ymd.ok() || hh < 0 || hh > 23 || mm < 0 || mm > 59 || ss < 0 || ss > 60) {
        return std::nullopt;
    }
    // "2001-01-01" gives 978307200 − kAppleEpoch = 0. "2001-01-02T00:00:00Z" gives 86400.
    const auto unix = sys_days{ymd}.time_since_epoch() + hours{hh} + minutes{mm} + seconds{ss};
    return static_cast<double>(duration_cast<seconds>(unix).count() - kAppleEpoch);
}

// The store writes a whole number 0 as the empty text.
std::optional<int64_t> integerValue(std::string_view text) {
    int64_t value = 0;
    if (text.empty()) return value;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12abc" gives nullopt, and scalar then writes it as a
    // string.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> realValue(std::string_view text) {
    double value = 0;
    // An empty text reads as 0.0, as the store writes it. Any text that is not wholly a number
    // gives nullopt.
    if (text.empty()) return value;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// Walks the store's tree into the encoder, children before their container.
class TreeEncoder {
  public:
    explicit TreeEncoder(Writer& writer) : writer_(writer) {}

    // Recursion encodes each child before its container is added. So every container's object
    // number comes after all of its descendants, and the root is added last. Entries go in the
    // order of their positions in types.
    Writer::Ref container(const plistDict& node) {
        const int32_t count = node.types.size();
        std::vector<Writer::Ref> keys;
        std::vector<Writer::Ref> values;
        values.reserve(static_cast<size_t>(count));
        if (!node.isArray) keys.reserve(static_cast<size_t>(count));
        for (int32_t position = 0; position < count; ++position) {
            const std::string& key = node.types.keyAt(position);
            const std::string& type = node.types.at(key);
            const plistDict* child = plist_types::isContainer(type) ? node.findChild(key) : nullptr;
            values.push_back(child != nullptr ? container(*child)
                                              : scalar(type, node.values.at(key)));
            // For a dictionary, keys and values stay parallel: the key of values[i] is keys[i].
            // Repeated key texts share one string object.
            if (!node.isArray) keys.push_back(writer_.string(key));
        }
        return node.isArray ? writer_.array(values) : writer_.dict(keys, values);
    }

  private:
    // A boolean is true only for "true" in any case. An integer, real or date whose text does not
    // parse falls through and is written as a string, so the text is kept but its type is not.
    Writer::Ref scalar(std::string_view type, const std::string& text) {
        using plist_types::is;
        if (is(type, plist_types::kBoolean)) {
            return writer_.boolean(number_text::equalsIgnoringCase(text, "true"));
        }
        if (is(type, plist_types::kData)) return writer_.data(text);
        if (is(type, plist_types::kInteger)) {
            if (const auto value = integerValue(text)) return writer_.integer(*value);
        } else if (is(type, plist_types::kReal)) {
            if (const auto value = realValue(text)) return writer_.real(*value);
        } else if (is(type, plist_types::kDate)) {
            if (const auto value = dateSeconds(text)) return writer_.date(*value);
        }
        return writer_.string(text);
    }

    Writer& writer_;
};

// encoder.container(root) returns the root's object number, which becomes the trailer's top
// object.
std::string fromTree(const plistDict& root) {
    Writer writer;
    TreeEncoder encoder(writer);
    const auto top = encoder.container(root);
    return writer.finish(top);
}

bool writeBack(const plistDict& root, const std::filesystem::path& file) {
    return safe_save::writeFile(file, fromTree(root));
}

// Records the bytes the caller has just appended to scalars_ as one object. The returned Ref is
// its index in objects_, which finish keeps as its object number.
Writer::Ref Writer::addScalar(uint64_t begin) {
    objects_.push_back({false, 0, begin, scalars_.size() - begin});
    return objects_.size() - 1;
}

// Equal texts, keys and values alike, map to one object through strings_. The placeholder 0 from
// try_emplace is replaced once the object exists.
Writer::Ref Writer::string(std::string_view utf8) {
    auto [it, inserted] = strings_.try_emplace(std::string(utf8), 0);
    if (!inserted) return it->second;
    const uint64_t begin = scalars_.size();
    if (isAscii(utf8)) {
        putLength(scalars_, kAscii, utf8.size());
        scalars_ += utf8;
    } else {
        const auto units = toUtf16(utf8);
        putLength(scalars_, kUtf16, units.size());
        for (const char16_t unit : units) putBigEndian(scalars_, unit, 2);
    }
    it->second = addScalar(begin);
    return it->second;
}

Writer::Ref Writer::data(std::string_view bytes) {
    const uint64_t begin = scalars_.size();
    putLength(scalars_, kData, bytes.size());
    scalars_ += bytes;
    return addScalar(begin);
}

// 300 gives 0x11 0x01 0x2C, and -1 gives 0x13 followed by eight 0xFF bytes.
Writer::Ref Writer::integer(int64_t value) {
    const uint64_t begin = scalars_.size();
    // Apple keeps 1-, 2- and 4-byte integers unsigned; negatives always take 8 bytes.
    const int bytes = value < 0 ? 8 : bytesFor(static_cast<uint64_t>(value));
    scalars_.push_back(
        static_cast<char>(kInteger | std::countr_zero(static_cast<unsigned>(bytes))));
    putBigEndian(scalars_, static_cast<uint64_t>(value), bytes);
    return addScalar(begin);
}

// bit_cast takes the IEEE-754 bits of the double, which the format stores big-endian.
Writer::Ref Writer::real(double value) {
    const uint64_t begin = scalars_.size();
    scalars_.push_back(static_cast<char>(kReal | kEightBytes));
    putBigEndian(scalars_, std::bit_cast<uint64_t>(value), 8);
    return addScalar(begin);
}

Writer::Ref Writer::boolean(bool value) {
    const uint64_t begin = scalars_.size();
    scalars_.push_back(static_cast<char>(value ? kTrue : kFalse));
    return addScalar(begin);
}

// seconds counts from the 2001 epoch, as dateSeconds produces it.
Writer::Ref Writer::date(double seconds) {
    const uint64_t begin = scalars_.size();
    scalars_.push_back(static_cast<char>(kDate | kEightBytes));
    putBigEndian(scalars_, std::bit_cast<uint64_t>(seconds), 8);
    return addScalar(begin);
}

// The children's refs are copied into refs_ back to back. begin and size mark the slice that
// finish writes out.
Writer::Ref Writer::array(std::span<const Ref> items) {
    objects_.push_back({true, kArray, refs_.size(), items.size()});
    refs_.insert(refs_.end(), items.begin(), items.end());
    return objects_.size() - 1;
}

// All keys go first, then all values, and size counts both. finish writes size / 2 as the pair
// count, so keys and values must be the same length.
Writer::Ref Writer::dict(std::span<const Ref> keys, std::span<const Ref> values) {
    objects_.push_back({true, kDict, refs_.size(), keys.size() * 2});
    refs_.insert(refs_.end(), keys.begin(), keys.end());
    refs_.insert(refs_.end(), values.begin(), values.end());
    return objects_.size() - 1;
}

// Objects are written in the order they were added, so each Ref is also its object number.
// offsets[i] is where object i starts.
std::string Writer::finish(Ref top) {
    const uint64_t count = objects_.size();
    // References must hold the largest object number, count − 1; 300 objects (0 to 299) need
    // 2-byte references.
    const int refSize = bytesFor(count == 0 ? 0 : count - 1);
    std::string out = "bplist00";
    out.reserve(8 + scalars_.size() + refs_.size() * static_cast<size_t>(refSize) + count * 4 + 64);
    std::vector<uint64_t> offsets;
    offsets.reserve(count);
    for (const auto& object : objects_) {
        offsets.push_back(out.size());
        if (!object.container) {
            out.append(scalars_, object.begin, object.size);
            continue;
        }
        putLength(out, object.marker, object.marker == kDict ? object.size / 2 : object.size);
        for (uint64_t i = 0; i < object.size; ++i) {
            putBigEndian(out, refs_[object.begin + i], refSize);
        }
    }
    const uint64_t tableOffset = out.size();
    // The last offset is the largest, since offsets only grow, so it sets the width of every
    // entry.
    const int offsetSize = bytesFor(offsets.empty() ? 0 : offsets.back());
    for (const uint64_t offset : offsets) putBigEndian(out, offset, offsetSize);
    // The 32-byte trailer: six unused bytes, the offset and reference widths, then the object
    // count, the top object and the table's offset, each 8 bytes.
    out.append(6, '\0');
    out.push_back(static_cast<char>(offsetSize));
    out.push_back(static_cast<char>(refSize));
    putBigEndian(out, count, 8);
    putBigEndian(out, top, 8);
    putBigEndian(out, tableOffset, 8);

    // Clearing every buffer, strings_ included, lets the Writer be reused. Without it, a later
    // file could reuse string Refs that point into this one.
    objects_.clear();
    scalars_.clear();
    refs_.clear();
    strings_.clear();
    return out;
}

}  // namespace binary_plist
