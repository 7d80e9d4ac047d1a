#pragma once
// The words of a markup tessellation's code stream. Each entity is its
// code word, its float-count word and the integer words that the code
// word's low 20 bits count; the floats it uses follow those of the entity
// before it in the coordinate array.
//
// Code word: bits 0 to 19 the integer-word count (for blocks and matrices
// the number of words the block spans), bits 21 to 25 the entity type,
// bit 26 set for typed entities, bit 27 set for matrices; bits 20 and 28
// to 31 are always 0. A code word with none of the bits 0x1C000000 is a
// polyline.
#include <cstdint>

namespace QmMarkupTessCode {

inline constexpr uint32_t kIntegerCountMask = 0x000FFFFFu;
inline constexpr uint32_t kTypeMask = 0x03E00000u;
inline constexpr uint32_t kTypeShift = 21;
inline constexpr uint32_t kExtraData = 0x04000000u;
inline constexpr uint32_t kMatrix = 0x08000000u;
inline constexpr uint32_t kKindMask = 0x1C000000u;
inline constexpr uint32_t kReservedMask = 0xF0100000u;

// Entity types of typed entities (bit 26 set).
enum Type : uint32_t {
  kPattern = 0,
  kPicture = 1,
  kTriangles = 2,
  kQuads = 3,
  kFaceView = 6,
  kFrameDraw = 7,
  kFixedSize = 8,
  kSymbol = 9,
  kCylinder = 10,
  kColor = 11,
  kLineStipple = 12,
  kFont = 13,
  kText = 14,
  kPoints = 15,
  kPolygon = 16,
  kLineWidth = 17,
};

// The code word of a typed entity without integer words.
constexpr uint32_t TypedCode(uint32_t type) { return kExtraData | (type << kTypeShift); }

inline constexpr uint32_t kPolylineCode = 0;
inline constexpr uint32_t kMatrixCode = kMatrix;

}  // namespace QmMarkupTessCode
