#pragma once
// QmCompactVertexColors: the compact coding of vertex colours. A colour
// array is a flag byte (bit 0: four components, RGBA, else three, RGB)
// followed by whole colours of c bytes. Coded, the first colour is its c
// bytes as Character; each further colour is a Bit 1 when it repeats the
// colour before it, else a Bit 0 and its c bytes. The flag byte itself is
// not coded (the records write it as bits of their own).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmgSerialization;
class QmgDeserialization;

class QM_KERNEL_API QmCompactVertexColors {
 public:
  // Writes the colours of the array (nothing for an empty array). Bytes
  // after the last whole colour are not written. Returns 1.
  static int Write(QmgSerialization& writer, uint32_t components, const QmTArray<uint8_t>& colours);
  // Reads the colours into an array that the caller sized and whose flag
  // byte it set; bytes after the last whole colour stay as they are.
  // Non-zero on success.
  static int Read(QmgDeserialization& reader, uint32_t components, QmTArray<uint8_t>& colours);
  // Whether the compact coding is shorter than the plain one (every byte
  // after the flag byte as Character): the estimate c x 8 for the first
  // colour plus 1 bit for each further one and c x 8 more for each that
  // differs from the one before it, against N x 8. Never for an empty
  // array.
  static bool IsShorter(const QmTArray<uint8_t>& colours, bool fourComponents);
};
