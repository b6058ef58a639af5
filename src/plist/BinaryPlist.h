// Binary property lists ("bplist00"), converted in process. Reading checks the bytes, parses
// them through libplist and takes the result straight into the store's tree; writing encodes a
// node tree straight into the binary form, far faster than libplist's own binary writer, and
// replaces the file only once it is complete.
//
// Values in both directions: a data object's bytes are the data entry's text, unencoded, and a
// string is its text exactly, line breaks, control and NUL characters included, so a file read
// and written back keeps every value it held (the XML copy carries a NUL as the byte itself,
// which XML forbids but the store's own reader takes back); strings are UTF-8 in the store (ASCII
// or UTF-16 objects in the file); integers are decimal text (the empty text the store keeps for 0
// is 0); reals the shortest text that reads back to the same double; dates "YYYY-MM-DDTHH:MM:SSZ"
// in UTC, whole seconds. A scalar whose text does not fit its type (an integer "abc", a date
// "soon", an element name the format does not know) is written as a string holding that text,
// so nothing the tree holds is lost on the way to the disk. A key repeated in a dictionary
// reads as in the XML reader: a scalar keeps the last value, a second container's entries join
// the first one's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class plistDict;

namespace binary_plist {

// Whether text is a binary property list by its first line: it begins with "bplist",
// letter case ignored.
bool isBinary(std::string_view text);

// Reads the entries of a binary property list whose top object is a dictionary into root (an
// attached, empty node). False, with root left empty, for bytes that are not such a property
// list (damaged, cut short, nested deeper than plistDict::kMaxDepth, or a top object of
// another kind).
bool readInto(std::string_view binary, plistDict& root);

// The binary form of the tree under root (root is written as the top dictionary).
std::string fromTree(const plistDict& root);

// Writes the binary form of the tree to file through a safe save: file is replaced only by
// the complete new content. False when it could not be written; file is then unchanged.
bool writeBack(const plistDict& root, const std::filesystem::path& file);

// The encoder under fromTree, for any tree: objects are added children first and referred to
// by the number each add answers; finish lays them out with their offset table and trailer.
// Equal strings (keys included) are stored once, as Apple's writer does.
class Writer {
  public:
    using Ref = uint64_t;

    Ref string(std::string_view utf8);
    Ref data(std::string_view bytes);
    Ref integer(int64_t value);
    Ref real(double value);
    Ref boolean(bool value);
    // Seconds since 2001-01-01 00:00:00 UTC.
    Ref date(double seconds);
    Ref array(std::span<const Ref> items);
    Ref dict(std::span<const Ref> keys, std::span<const Ref> values);

    // The whole file with top as its top object; the writer is empty again afterwards.
    std::string finish(Ref top);

  private:
    struct Object {
        bool container;
        uint8_t marker;  // containers only: 0xA0 array, 0xD0 dict
        uint64_t begin;  // into scalars_ or refs_
        uint64_t size;   // bytes of a scalar, references of a container
    };

    Ref addScalar(uint64_t begin);

    std::vector<Object> objects_;
    std::string scalars_;
    std::vector<Ref> refs_;
    std::unordered_map<std::string, Ref> strings_;
};

}  // namespace binary_plist
