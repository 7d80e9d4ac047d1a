/*
 * Codes vertex colours with a repeat bit against the colour before. Write and Read walk the array
 * in the same order and must be given the same component count; IsShorter estimates the coded size
 * so that a caller can choose the form.
 */
#include "serialization/tessellation/QmCompactVertexColors.h"

#include <cstring>

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

int QmCompactVertexColors::Write(QmgSerialization& writer, uint32_t components, const QmTArray<uint8_t>& colours) {
  const uint32_t n = colours.GetCount();
  if (n == 0 || components == 0) return 1;
  // The flag byte is taken off first: 8 bytes of RGB give (8 - 1) / 3 = 2 colours and one byte
  // left over.
  const uint32_t k = (n - 1) / components;
  const uint8_t* c = colours.GetData() + 1;
  for (uint32_t i = 0; i < k; ++i) {
    const uint8_t* colour = c + std::size_t{i} * components;
    if (i > 0) {
      const bool same = std::memcmp(colour, colour - components, components) == 0;
      writer.WriteBit(same);
      if (same) continue;
    }
    for (uint32_t j = 0; j < components; ++j) writer.WriteCharacter(static_cast<char>(colour[j]));
  }
  return 1;
}

int QmCompactVertexColors::Read(QmgDeserialization& reader, uint32_t components, QmTArray<uint8_t>& colours) {
  const uint32_t n = colours.GetCount();
  if (n == 0 || components == 0) return 1;
  const uint32_t k = (n - 1) / components;
  uint8_t* c = colours.GetData() + 1;
  for (uint32_t i = 0; i < k; ++i) {
    uint8_t* colour = c + std::size_t{i} * components;
    if (i > 0) {
      bool same = false;
      if (!reader.ReadBit(&same)) return 0;
      if (same) {
        // The colour before is already decoded in the same array, so the colours must be read in
        // ascending order.
        std::memcpy(colour, colour - components, components);
        continue;
      }
    }
    for (uint32_t j = 0; j < components; ++j) {
      char value = 0;
      if (!reader.ReadCharacter(&value)) return 0;
      colour[j] = static_cast<uint8_t>(value);
    }
  }
  return 1;
}

bool QmCompactVertexColors::IsShorter(const QmTArray<uint8_t>& colours, bool fourComponents) {
  const uint32_t n = colours.GetCount();
  if (n == 0) return false;
  const uint32_t components = fourComponents ? 4 : 3;
  const uint32_t k = (n - 1) / components;
  // Three RGB colours of which only the second repeats cost 24 + 1 + 25 = 50 bits against 10 x 8 =
  // 80. Without repeats, eight colours cost 7 extra bits against the 8 of the flag byte and still
  // win; nine tie, and the answer is false.
  uint64_t bits = uint64_t{components} * 8;
  const uint8_t* c = colours.GetData() + 1;
  for (uint32_t i = 1; i < k; ++i) {
    const uint8_t* colour = c + std::size_t{i} * components;
    bits += 1;
    if (std::memcmp(colour, colour - components, components) != 0) bits += uint64_t{components} * 8;
  }
  return bits < uint64_t{n} * 8;
}
