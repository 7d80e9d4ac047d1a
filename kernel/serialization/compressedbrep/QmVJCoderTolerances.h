#pragma once
// The tolerances of the compressed coders (B-rep and tessellation), the
// quantisation of values on the base tolerance's grid and the fixed-width
// integer forms both coders write. The tolerances belong to the calling
// thread: a coding run sets them and reads them on its own thread, so
// runs on different threads do not disturb one another; on one thread the
// last setter wins.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDeserialization.h"

class QmgSerialization;

QM_KERNEL_API void SetVJEpsilon(double value);
// base / 100, base, base / 10 and the shared base / 100 slot.
QM_KERNEL_API void SetVJHundredthTolerance(double value);
QM_KERNEL_API void SetVJBaseTolerance(double value);
QM_KERNEL_API void SetVJTenthTolerance(double value);
QM_KERNEL_API void SetVJSharedHundredthTolerance(double value);
QM_KERNEL_API double GetVJEpsilon();
QM_KERNEL_API double GetVJHundredthTolerance();
QM_KERNEL_API double GetVJTenthTolerance();
QM_KERNEL_API double GetVJSharedHundredthTolerance();
// The address of the calling thread's base tolerance: the quantiser divides
// by the value there. Valid for the life of the thread.
QM_KERNEL_API const double* GetVJBaseTolerance();

// Quantises value on the base tolerance's grid: m = |value| / base, the
// nearest integer (a tie goes to the larger), negated for a negative
// value. width receives GetVJSignedWidth of it. 0; -1 when m exceeds 2^30
// (width 31, integer -1), the width reaches 32 or the base is not a
// positive finite number.
QM_KERNEL_API int32_t QuantizeVJValue(double value, int32_t* width, int32_t* integer);
// 2 when |value| < 2, else ceil(log2 |value|) + 2.
QM_KERNEL_API int32_t GetVJSignedWidth(int64_t value);
// 1 when value < 2, else ceil(log2 value) + 1.
QM_KERNEL_API int32_t GetVJUnsignedWidth(uint32_t value);
// The multiple of step nearest to value (a tie goes to the larger
// magnitude), positive only when value > 0; value itself when
// |value / step| exceeds 4294967295 or is not a number.
QM_KERNEL_API double SnapToVJGrid(double value, double step);

// One bit (1: negative), then |value| in width - 1 bits, most significant
// first; width 1 writes the sign only. Returns 1.
QM_KERNEL_API int32_t WriteVJSignedValue(QmgSerialization& stream, int32_t value, uint32_t width);
// value in n bits, most significant first.
QM_KERNEL_API void WriteVJUnsignedBits(QmgSerialization& stream, uint32_t value, uint32_t n);
// GetVJUnsignedWidth(value) in 5 bits, then value in that many bits.
QM_KERNEL_API void WriteVJLengthedValue(QmgSerialization& stream, uint32_t value);

// The reading twins. ReadVJSignedValue: width 1 to 32 (a width of 1 gives
// 0); false at the end of the data or for a width outside 1 to 32.
// Inline: a tessellation's coordinates are read by it one by one.
inline bool ReadVJSignedValue(QmgDeserialization& stream, int32_t width, int32_t* value) {
  if (width < 1 || width > 32) return false;
  // The sign bit, then width - 1 bits of magnitude, most significant first:
  // one read of the whole field.
  uint32_t field = 0;
  if (!stream.ReadBits(static_cast<uint32_t>(width), &field)) return false;
  const uint32_t top = 1u << (width - 1);
  const uint32_t magnitude = field & (top - 1u);
  *value = (field & top) != 0 ? static_cast<int32_t>(0u - magnitude) : static_cast<int32_t>(magnitude);
  return true;
}
QM_KERNEL_API bool ReadVJSizedUnsigned(QmgDeserialization& stream, uint32_t* value);
