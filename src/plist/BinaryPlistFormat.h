// What the binary property-list reader and writer share: the object markers of the format
// and its date epoch (not a public header).
#pragma once

#include <cstdint>

namespace binary_plist::format {

// The high four bits of an object's first byte; the low four hold a count, a size or a value.
inline constexpr uint8_t kFalse = 0x08;
inline constexpr uint8_t kTrue = 0x09;
inline constexpr uint8_t kInteger = 0x10;
inline constexpr uint8_t kReal = 0x20;
inline constexpr uint8_t kDate = 0x30;
inline constexpr uint8_t kData = 0x40;
inline constexpr uint8_t kAscii = 0x50;
inline constexpr uint8_t kUtf16 = 0x60;
inline constexpr uint8_t kUid = 0x80;
inline constexpr uint8_t kArray = 0xA0;
inline constexpr uint8_t kOrderedSet = 0xB0;
inline constexpr uint8_t kSet = 0xC0;
inline constexpr uint8_t kDict = 0xD0;
// The low four bits of an 8-byte real or date.
inline constexpr uint8_t kEightBytes = 0x03;
// A count of 15 or more follows the marker as an integer object.
inline constexpr uint8_t kCountFollows = 0x0F;

inline constexpr int kHeaderSize = 8;
inline constexpr int kTrailerSize = 32;

// 2001-01-01 00:00:00 UTC, the epoch of binary dates, in Unix seconds.
inline constexpr int64_t kAppleEpoch = 978307200;

}  // namespace binary_plist::format
