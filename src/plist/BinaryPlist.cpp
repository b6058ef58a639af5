/*
 * Converts binary property lists to and from the store's tree. To read, toXmlText first checks the
 * raw bytes with safeForLibplist, then parses them with libplist, and XmlEmitter renders the
 * resulting tree as XML text in the store's layout after the standard headers. To write, fromTree
 * walks a plistDict with TreeEncoder, which turns each scalar's text into a typed Writer object,
 * or into a string when the text does not fit its type. Writer keeps scalar bytes and container
 * references in separate buffers until finish lays out the header, the objects in the order they
 * were added, the offset table and the trailer, and then empties itself. writeBack passes those
 * bytes to SafeSave.
 */
#include "plist/BinaryPlist.h"

#include LIBPLIST_HEADER

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "geo/NumberText.h"
#include "plist/SafeSave.h"
#include "plist/plist.h"
#include "plist/plistDict.h"

namespace BinaryPlist {

namespace {

// 2001-01-01 00:00:00 UTC, the epoch of binary dates, in Unix seconds.
constexpr int64_t kAppleEpoch = 978307200;
// As deep as the store's own reader goes; a deeper file is damaged or hostile.
constexpr int kMaxDepth = plistDict::kMaxDepth;

// The smallest of the widths 1, 2, 4 and 8 bytes that holds value; for example, 300 needs 2 bytes
// and 70000 needs 4.
int bytesFor(uint64_t value) {
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFF) return 4;
    return 8;
}

void putBigEndian(std::string& out, uint64_t value, int bytes) {
    // Writes the most significant byte first, so 0x012C with bytes 2 becomes 0x01 0x2C. Bits above
    // the requested width are dropped.
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// An object's marker with its count: in the low four bits, or as an integer object after 0xF.
void putLength(std::string& out, uint8_t marker, uint64_t length) {
    // Lengths 0 to 14 fit in the marker's nibble. A length of 15 needs the extended form, because
    // a nibble of 0xF means a length object follows.
    if (length < 15) {
        out.push_back(static_cast<char>(marker | length));
        return;
    }
    out.push_back(static_cast<char>(marker | 0x0F));
    const int bytes = bytesFor(length);
    // An integer marker's low nibble is log2 of its width. Length 300 takes 2 bytes, giving 0x11,
    // then 0x01 0x2C.
    out.push_back(static_cast<char>(0x10 | std::countr_zero(static_cast<unsigned>(bytes))));
    putBigEndian(out, length, bytes);
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 0x7F) return false;
    }
    return true;
}

// UTF-8 to UTF-16 code units; a byte that starts no valid sequence becomes U+FFFD.
std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        // A lead byte that matches no branch keeps U+FFFD and consumes only itself, so decoding
        // resumes at the very next byte.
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
            // Rejects overlong three-byte forms below U+0800 and encoded surrogates. Either case
            // yields U+FFFD for the lead byte alone.
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                length = 3;
            }
        } else if (b0 >= 0xF0 && b0 <= 0xF4 && continuation(1) && continuation(2) &&
                   continuation(3)) {
            const uint32_t v = ((b0 & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
            // Rejects overlong four-byte forms and values above U+10FFFF, which a 0xF4 lead byte
            // can still produce.
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                length = 4;
            }
        }
        // A code point beyond the BMP becomes a surrogate pair. U+1F600 minus 0x10000 is 0xF600,
        // giving a high unit of 0xD800+0x3D = 0xD83D and a low unit of 0xDC00+0x200 = 0xDE00.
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

std::string twoDigits(unsigned value) {
    std::string text = std::to_string(value);
    // Zero-pads single digits, so 7 becomes "07".
    if (value < 10) text.insert(text.begin(), '0');
    return text;
}

std::string dateText(double secondsSince2001) {
    using namespace std::chrono;
    // Flooring drops fractional seconds toward negative infinity, so -0.5 becomes -1. An input of
    // 0 maps to Unix time 978307200, which prints as "2001-01-01T00:00:00Z".
    const auto unix = static_cast<int64_t>(std::floor(secondsSince2001)) + kAppleEpoch;
    const sys_seconds point{seconds{unix}};
    // Flooring to days, rather than truncating, keeps the time of day non-negative for instants
    // before 1970.
    const auto day = floor<days>(point);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{point - day};
    return std::to_string(static_cast<int>(ymd.year())) + "-" +
           twoDigits(static_cast<unsigned>(ymd.month())) + "-" +
           twoDigits(static_cast<unsigned>(ymd.day())) + "T" +
           twoDigits(static_cast<unsigned>(time.hours().count())) + ":" +
           twoDigits(static_cast<unsigned>(time.minutes().count())) + ":" +
           twoDigits(static_cast<unsigned>(time.seconds().count())) + "Z";
}

// Reads the whole number at the front of text and moves past it.
bool takeNumber(std::string_view& text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading minus sign but no plus sign or spaces; an empty number or an
    // out-of-range one fails.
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
    // Hours, minutes and seconds stay 0 when the text has no time part, so "2001-01-01" means
    // midnight.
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
    // The trailing Z is optional. Any other text left over fails the emptiness check below.
    if (!text.empty() && (text.front() == 'Z' || text.front() == 'z')) text.remove_prefix(1);
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)},
                             day{static_cast<unsigned>(d)}};
    // ok() rejects impossible days such as February 30. A seconds value of 60 is allowed and
    // simply carries into the next minute in the sum below.
    if (!text.empty() || !ymd.ok() || hh < 0 || hh > 23 || mm < 0 || mm > 59 || ss < 0 || ss > 60) {
        return std::nullopt;
    }
    // For example, "2001-01-01T00:00:01Z" gives 978307201 Unix seconds, which is 1.0 after
    // subtracting the epoch.
    const auto unix = sys_days{ymd}.time_since_epoch() + hours{hh} + minutes{mm} + seconds{ss};
    return static_cast<double>(duration_cast<seconds>(unix).count() - kAppleEpoch);
}

// The store writes a whole number 0 as the empty text.
std::optional<int64_t> integerValue(std::string_view text) {
    int64_t value = 0;
    if (text.empty()) return value;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12abc" fails. A value outside int64_t gives an error
    // code and also fails.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> realValue(std::string_view text) {
    double value = 0;
    if (text.empty()) return value;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // As with integers, trailing text rejects the value, so the caller falls back to writing a
    // string.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Writes the XML of libplist's tree in the store's own layout.
class XmlEmitter {
  public:
    // Holds a reference to out, so the target string must outlive the emitter.
    explicit XmlEmitter(std::string& out) : out_(out) {}

    // Writes only the children of node at the given level, without the container's own tags;
    // toXmlText relies on this for the top dictionary, whose opening tag comes from the headers.
    // Any node that is not a dictionary is walked as an array. Returns false beyond kMaxDepth or
    // when any descendant has a type element cannot write.
    bool entries(plist_t node, int level) {
        if (level > kMaxDepth) return false;
        if (plist_get_node_type(node) == PLIST_DICT) {
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            // The iterator is released with std::free on every return path.
            std::unique_ptr<void, decltype(&std::free)> ownIter(iter, &std::free);
            bool ok = true;
            while (ok) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter, &key, &value);
                // Each key libplist hands over is freed when the loop step ends, including on the
                // final step whose value is null.
                std::unique_ptr<char, decltype(&std::free)> ownKey(key, &std::free);
                // A null value marks the end of the dictionary.
                if (value == nullptr) break;
                indent(level);
                out_ += "<key>";
                // A null key is written as an empty key.
                out_ += key != nullptr ? key : "";
                out_ += "</key>\n";
                ok = element(value, level);
            }
            return ok;
        }
        plist_array_iter iter = nullptr;
        plist_array_new_iter(node, &iter);
        std::unique_ptr<void, decltype(&std::free)> ownIter(iter, &std::free);
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, iter, &item);
            // A null item marks the end of the array.
            if (item == nullptr) return true;
            if (!element(item, level)) return false;
        }
    }

  private:
    // Writes one value and its tags. Node kinds with no case here return false, and that failure
    // aborts the whole conversion.
    bool element(plist_t node, int level) {
        switch (plist_get_node_type(node)) {
            case PLIST_BOOLEAN: {
                uint8_t value = 0;
                plist_get_bool_val(node, &value);
                line(level, value ? "<true/>" : "<false/>");
                return true;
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
                scalar(level, "integer", std::to_string(static_cast<int64_t>(value)));
                return true;
            }
            case PLIST_REAL: {
                double value = 0;
                plist_get_real_val(node, &value);
                scalar(level, "real", NumberText::Str(value));
                return true;
            }
            case PLIST_DATE: {
                int32_t sec = 0, usec = 0;
                plist_get_date_val(node, &sec, &usec);
                // Combines whole seconds and microseconds into one value; dateText then floors it
                // back to whole seconds.
                scalar(level, "date", dateText(sec + usec / 1e6));
                return true;
            }
            case PLIST_STRING: {
                uint64_t length = 0;
                const char* text = plist_get_string_ptr(node, &length);
                // The view is bounded by length rather than by a terminator, so NUL characters
                // inside the string are kept.
                scalar(level, "string", std::string_view(text, length));
                return true;
            }
            case PLIST_DATA: {
                uint64_t length = 0;
                const char* bytes = plist_get_data_ptr(node, &length);
                line(level, "<data>");
                indent(level);
                // The data bytes go out as they are, passing only through escaped, on their own
                // indented line between the tags.
                escaped(std::string_view(bytes, length));
                out_ += '\n';
                line(level, "</data>");
                return true;
            }
            case PLIST_DICT:
            case PLIST_ARRAY: {
                const bool isDict = plist_get_node_type(node) == PLIST_DICT;
                const auto size = isDict ? plist_dict_get_size(node) : plist_array_get_size(node);
                // An empty container is written as a single self-closing tag.
                if (size == 0) {
                    line(level, isDict ? "<dict/>" : "<array/>");
                    return true;
                }
                line(level, isDict ? "<dict>" : "<array>");
                // Children sit one level deeper; entries enforces the depth limit on that deeper
                // level.
                if (!entries(node, level + 1)) return false;
                line(level, isDict ? "</dict>" : "</array>");
                return true;
            }
            default:
                return false;
        }
    }

    void indent(int level) { out_.append(static_cast<size_t>(level), '\t'); }

    void line(int level, std::string_view text) {
        indent(level);
        out_ += text;
        out_ += '\n';
    }

    void scalar(int level, std::string_view type, std::string_view text) {
        indent(level);
        out_ += '<';
        out_ += type;
        out_ += '>';
        escaped(text);
        out_ += "</";
        out_ += type;
        out_ += ">\n";
    }

    void escaped(std::string_view text) { out_ += plistDict::BracketsToCode(text); }

    std::string& out_;
};

// Walks the store's tree into the encoder, children before their container.
class TreeEncoder {
  public:
    explicit TreeEncoder(Writer& writer) : writer_(writer) {}

    // Reaches the children through child(), which finds an existing container in constant
    // time and adds nothing.
    Writer::Ref container(plistDict& node) {
        // Entries are visited by position, so the output keeps the order that types holds.
        const int32_t count = node.types.size();
        std::vector<Writer::Ref> keys;
        std::vector<Writer::Ref> values;
        values.reserve(static_cast<size_t>(count));
        if (!node.isArray) keys.reserve(static_cast<size_t>(count));
        for (int32_t position = 0; position < count; ++position) {
            const std::string& key = node.types.keyAt(position);
            const std::string& type = node.types.at(key);
            plistDict* child = nullptr;
            if (NumberText::equalsIgnoringCase(type, "dict") ||
                NumberText::equalsIgnoringCase(type, "array")) {
                // When child finds no node, the entry is written as a scalar from its text
                // instead.
                child = node.child(key);
            }
            // The recursion encodes every child before its container, because Writer can only
            // refer to objects that have already been added.
            values.push_back(child != nullptr ? container(*child)
                                              : scalar(type, node.values.at(key)));
            // A repeated key string reuses the same object, because Writer::string stores equal
            // text only once.
            if (!node.isArray) keys.push_back(writer_.string(key));
        }
        return node.isArray ? writer_.array(values) : writer_.dict(keys, values);
    }

  private:
    Writer::Ref scalar(std::string_view type, const std::string& text) {
        // Any boolean text other than "true", letter case ignored, is written as false.
        if (NumberText::equalsIgnoringCase(type, "boolean")) {
            return writer_.boolean(NumberText::equalsIgnoringCase(text, "true"));
        }
        // Data text becomes the object's bytes directly, with no decoding.
        if (NumberText::equalsIgnoringCase(type, "data")) return writer_.data(text);
        if (NumberText::equalsIgnoringCase(type, "integer")) {
            if (const auto value = integerValue(text)) return writer_.integer(*value);
        } else if (NumberText::equalsIgnoringCase(type, "real")) {
            if (const auto value = realValue(text)) return writer_.real(*value);
        } else if (NumberText::equalsIgnoringCase(type, "date")) {
            if (const auto value = dateSeconds(text)) return writer_.date(*value);
        }
        // An unknown type name, or text that does not parse as its type, is written as a string
        // holding the same text.
        return writer_.string(text);
    }

    Writer& writer_;
};

// Reads size bytes big-endian starting at at; callers bound at and size against the buffer first.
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
    // The 32-byte trailer holds the offset width at byte 6, the reference width at byte 7, then
    // three 8-byte fields: the object count, the top object and the offset table's position.
    constexpr size_t kHeader = 8, kTrailer = 32;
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
    // The table must fit between its start and the trailer. The check uses division so that
    // objects times offsetSize cannot overflow: 10 objects with 2-byte offsets need 20 bytes
    // there.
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
        // An object must start after the 8-byte "bplist00" header and before the offset table.
        if (at < kHeader || at >= table) return false;
        const auto marker = static_cast<unsigned char>(bytes[at]);
        header = {marker >> 4, marker & 0x0Fu, at + 1};
        // A nibble of 0xF signals an extended length only for kinds 4 and above; for the lower
        // kinds the nibble holds no length, so no extra bytes are read.
        if (header.count != 0x0F || header.kind < 4) return true;
        if (header.content >= table) return false;
        const auto lengthMarker = static_cast<unsigned char>(bytes[header.content]);
        // The extended length must itself be an integer marker (kind 1) with a width of 1, 2, 4 or
        // 8 bytes, and it must end before the offset table.
        const int lengthSize = 1 << (lengthMarker & 0x0F);
        if ((lengthMarker >> 4) != 1 || lengthSize > 8 ||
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
        // Kinds 0xA, 0xB, 0xC and 0xD are containers whose content is references; every other kind
        // has no references to walk.
        if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD) return true;
        uint64_t count = header.count;
        if (kind == 0xD) {
            // A dictionary holds count key references followed by count value references. Bounding
            // count by table first keeps the doubling from overflowing.
            if (count > table) return false;
            count *= 2;
        }
        // All references must end before the offset table; division again avoids overflow.
        if (count > (table - header.content) / static_cast<uint64_t>(refSize)) return false;
        refs = {true, kind == 0xD, static_cast<size_t>(header.content), count};
        return true;
    };

    // libplist hands keys over as C strings and asserts they hold no NUL character.
    const auto plainKey = [&](uint64_t object) {
        Header header;
        if (!headerOf(object, header)) return false;
        if (header.kind != 0x5 && header.kind != 0x6) return true;  // libplist refuses these
        // Kind 0x5 strings are one byte per character and kind 0x6 strings two, so a NUL in UTF-16
        // is a zero unit of two bytes.
        const uint64_t unit = header.kind == 0x6 ? 2 : 1;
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
    // Each object is either unvisited, on the current path (kOnPath), or finished with its height;
    // scalars are never marked, so they are checked again each time they are referenced.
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
        // When all of a container's references are consumed, its height is its tallest child plus
        // one. A top dictionary holding an array that holds a dictionary gets height 3.
        if (frame.next == frame.refs.count) {
            const int own = frame.tallestChild + 1;
            if (own > maxDepth) return false;
            height[frame.object] = static_cast<uint16_t>(own);
            path.pop_back();
            // The finished height is passed up to the parent frame.
            if (!path.empty()) path.back().tallestChild = std::max(path.back().tallestChild, own);
            continue;
        }
        const uint64_t child = bigEndian(bytes, frame.refs.first + frame.next * refSize, refSize);
        // In a dictionary the first half of the references are keys and the second half values.
        const bool isKey = frame.refs.dict && frame.next < frame.refs.count / 2;
        ++frame.next;
        if (child >= objects || height[child] == kOnPath) return false;  // outside, or a cycle
        if (isKey && !plainKey(child)) return false;
        // A finished object adds its stored height without being walked again.
        if (height[child] != kNotSeen) {
            frame.tallestChild = std::max<int>(frame.tallestChild, height[child]);
            continue;
        }
        Frame inner{child, {}};
        if (!refsOf(child, inner.refs)) return false;
        // Scalars add no height and are never pushed onto the path.
        if (!inner.refs.container) continue;
        // The path length is capped by maxDepth, which also limits the size of this explicit
        // stack.
        if (static_cast<int>(path.size()) >= maxDepth) return false;
        height[child] = kOnPath;
        path.push_back(inner);
    }
    return true;
}

}  // namespace

bool isBinary(std::string_view text) {
    // substr returns whatever is there for text shorter than six bytes, so such text compares
    // unequal and is not binary.
    return NumberText::equalsIgnoringCase(text.substr(0, 6), "bplist");
}

std::optional<std::string> toXmlText(std::string_view binary) {
    // plist_from_bin takes a 32-bit length, so larger input is refused before the cast.
    if (binary.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    if (!safeForLibplist(binary, kMaxDepth)) return std::nullopt;
    plist_t top = nullptr;
    plist_from_bin(binary.data(), static_cast<uint32_t>(binary.size()), &top);
    // top stays null when libplist cannot parse the bytes.
    if (top == nullptr) return std::nullopt;
    std::unique_ptr<void, decltype(&plist_free)> owner(top, &plist_free);
    // Only a top-level dictionary can be represented in the store's layout.
    if (plist_get_node_type(top) != PLIST_DICT) return std::nullopt;

    std::string out;
    out.reserve(binary.size() * 3);
    for (const auto& header : plist::StandardHeaders()) {
        out += header;
        out += '\n';
    }
    // The top dictionary's entries go at level 1, inside the opening tags from the headers; the
    // closing tags are appended afterwards.
    if (!XmlEmitter(out).entries(top, 1)) return std::nullopt;
    out += "</dict>\n</plist>\n";
    return out;
}

std::string fromTree(plistDict& root) {
    Writer writer;
    TreeEncoder encoder(writer);
    // The root is encoded as a dictionary or an array according to its own isArray flag, and
    // finish resets the writer.
    const auto top = encoder.container(root);
    return writer.finish(top);
}

bool writeBack(plistDict& root, const std::filesystem::path& file) {
    return SafeSave::writeFile(file, fromTree(root));
}

Writer::Ref Writer::addScalar(uint64_t begin) {
    // A Ref is the object's index in objects_; a scalar records where its bytes start in scalars_
    // and how many it took.
    objects_.push_back({false, 0, begin, scalars_.size() - begin});
    return objects_.size() - 1;
}

Writer::Ref Writer::string(std::string_view utf8) {
    // The entry is inserted with a placeholder of 0. Repeated text returns the first Ref without
    // adding any bytes.
    auto [it, inserted] = strings_.try_emplace(std::string(utf8), 0);
    if (!inserted) return it->second;
    const uint64_t begin = scalars_.size();
    // ASCII text is kind 0x5 with a byte count. Anything else is kind 0x6, where the count is
    // UTF-16 units rather than bytes.
    if (isAscii(utf8)) {
        putLength(scalars_, 0x50, utf8.size());
        scalars_ += utf8;
    } else {
        const auto units = toUtf16(utf8);
        putLength(scalars_, 0x60, units.size());
        for (const char16_t unit : units) putBigEndian(scalars_, unit, 2);
    }
    it->second = addScalar(begin);
    return it->second;
}

Writer::Ref Writer::data(std::string_view bytes) {
    const uint64_t begin = scalars_.size();
    putLength(scalars_, 0x40, bytes.size());
    scalars_ += bytes;
    return addScalar(begin);
}

Writer::Ref Writer::integer(int64_t value) {
    const uint64_t begin = scalars_.size();
    // Apple keeps 1-, 2- and 4-byte integers unsigned; negatives always take 8 bytes.
    const int bytes = value < 0 ? 8 : bytesFor(static_cast<uint64_t>(value));
    // Marker 0x10 plus log2 of the width: a value of 300 becomes 0x11 0x01 0x2C, and -1 becomes
    // 0x13 followed by eight 0xFF bytes.
    scalars_.push_back(static_cast<char>(0x10 | std::countr_zero(static_cast<unsigned>(bytes))));
    putBigEndian(scalars_, static_cast<uint64_t>(value), bytes);
    return addScalar(begin);
}

Writer::Ref Writer::real(double value) {
    const uint64_t begin = scalars_.size();
    // 0x23 marks a real stored as an 8-byte (2^3) IEEE double.
    scalars_.push_back(static_cast<char>(0x23));
    putBigEndian(scalars_, std::bit_cast<uint64_t>(value), 8);
    return addScalar(begin);
}

Writer::Ref Writer::boolean(bool value) {
    const uint64_t begin = scalars_.size();
    // 0x08 is false and 0x09 is true; the marker alone is the whole object.
    scalars_.push_back(static_cast<char>(value ? 0x09 : 0x08));
    return addScalar(begin);
}

Writer::Ref Writer::date(double seconds) {
    const uint64_t begin = scalars_.size();
    // 0x33 marks a date, stored like a real as an 8-byte double of seconds since 2001.
    scalars_.push_back(static_cast<char>(0x33));
    putBigEndian(scalars_, std::bit_cast<uint64_t>(seconds), 8);
    return addScalar(begin);
}

Writer::Ref Writer::array(std::span<const Ref> items) {
    // A container records the position and count of its references in refs_; they are written out
    // only in finish.
    objects_.push_back({true, 0xA0, refs_.size(), items.size()});
    refs_.insert(refs_.end(), items.begin(), items.end());
    return objects_.size() - 1;
}

Writer::Ref Writer::dict(std::span<const Ref> keys, std::span<const Ref> values) {
    // Key references come first, then value references. The recorded size counts references, so it
    // is twice the number of keys.
    objects_.push_back({true, 0xD0, refs_.size(), keys.size() * 2});
    refs_.insert(refs_.end(), keys.begin(), keys.end());
    refs_.insert(refs_.end(), values.begin(), values.end());
    return objects_.size() - 1;
}

std::string Writer::finish(Ref top) {
    const uint64_t count = objects_.size();
    // The reference width fits the highest object index: 256 objects (highest index 255) need 1
    // byte, while 257 need 2.
    const int refSize = bytesFor(count == 0 ? 0 : count - 1);
    std::string out = "bplist00";
    out.reserve(8 + scalars_.size() + refs_.size() * static_cast<size_t>(refSize) + count * 4 + 64);
    std::vector<uint64_t> offsets;
    offsets.reserve(count);
    for (const auto& object : objects_) {
        // Objects are laid out in the order they were added, so each index in offsets equals the
        // object's Ref.
        offsets.push_back(out.size());
        if (!object.container) {
            out.append(scalars_, object.begin, object.size);
            continue;
        }
        // A dictionary's marker carries its number of pairs, half the references it holds.
        putLength(out, object.marker, object.marker == 0xD0 ? object.size / 2 : object.size);
        for (uint64_t i = 0; i < object.size; ++i) {
            putBigEndian(out, refs_[object.begin + i], refSize);
        }
    }
    const uint64_t tableOffset = out.size();
    // The last offset is the largest because offsets grow in layout order, so its width fits every
    // offset.
    const int offsetSize = bytesFor(offsets.empty() ? 0 : offsets.back());
    for (const uint64_t offset : offsets) putBigEndian(out, offset, offsetSize);
    // Six zero bytes, then the two widths and three 8-byte fields make up the 32-byte trailer that
    // safeForLibplist reads.
    out.append(6, '\0');
    out.push_back(static_cast<char>(offsetSize));
    out.push_back(static_cast<char>(refSize));
    putBigEndian(out, count, 8);
    putBigEndian(out, top, 8);
    putBigEndian(out, tableOffset, 8);

    // Clearing strings_ along with the other buffers matters because its Refs would point into
    // objects that no longer exist.
    objects_.clear();
    scalars_.clear();
    refs_.clear();
    strings_.clear();
    return out;
}

}  // namespace BinaryPlist
