#pragma once
// QmGraphicParametersRecord: the native record of a tessellation request
// (QmGraphicParameters), without type id, in its plain form: a Bit 0 (no
// tessellation carried), the divisor, the angle (Double each), the flag
// word (Integer), the reference box, the chord height (Double), the two
// option bytes (Character each) and the size of the tessellation array
// (UnsignedInteger). Stored tessellations that keep their parameters and
// the product tessellations of part definitions carry it.
//
// The tessellation form (the Bit 1), which a server's tessellation stream
// carries with the whole tessellation, is not read by this kernel: such a
// record fails with stream error 1.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmGraphicParameters;
class QmSerialization;
class QmDeserialization;
class QmSerializationHelper;

class QM_KERNEL_API QmGraphicParametersRecord {
 public:
  // Returns 1.
  static uint32_t Serialize(const QmGraphicParameters& parameters, QmSerialization& writer);
  // Non-zero on success. The parameters' tessellation array is left as it
  // is (the plain form carries only its size).
  static int Deserialize(QmGraphicParameters& parameters, QmDeserialization& reader);
  // Registers the graphics styles of the solid faces of the array.
  static uint32_t PrepareSerialization(const QmGraphicParameters& parameters, QmSerializationHelper& writeData);
};
