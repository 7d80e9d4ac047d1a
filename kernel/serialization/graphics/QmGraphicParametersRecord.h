#pragma once
// QmGraphicParametersRecord: the native record of a tessellation request
// (QmGraphicParameters), without type id. The plain form: a Bit 0 (no
// tessellation carried), the divisor, the angle (Double each), the flag
// word (Integer), the reference box, the chord height (Double), the two
// option bytes (Character each) and the size of the tessellation array
// (UnsignedInteger). Stored tessellations that keep their parameters and
// the product tessellations of part definitions carry it.
//
// The tessellation form, which a tessellation-only writer (the model file
// server's) writes: a Bit 1 and the transfer mode (Integer) first; after
// the size of the array, from 4195 a Boolean "has pool" (not in transfer
// mode 1), the pool (in mode 0 quantised: bit count, coordinate count and
// the codes of the first part of the pool on the box of its points, which
// is then the record's reference box; in mode 1 the whole pool record read
// into the pool the first part made; otherwise the pool's record), then
// per tessellation a Boolean "present" and its whole record. Only a
// server-stream reader reads this form; the kernel's own reader refuses it
// with stream error 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "serialization/tessellation/QmComputedTessRecords.h"

class QmGraphicParameters;
class QmSerialization;
class QmDeserialization;
class QmSerializationHelper;
class QmPoolOfPoints;

class QM_KERNEL_API QmGraphicParametersRecord {
 public:
  static constexpr uint32_t kHasPoolVersion = 4195;

  // The form by the writer (QmTessWriteMode::Of). Returns 1.
  static uint32_t Serialize(const QmGraphicParameters& parameters, QmSerialization& writer);
  static uint32_t Serialize(const QmGraphicParameters& parameters, QmSerialization& writer,
                            const QmTessWriteMode& mode);
  // Non-zero on success. The plain form leaves the parameters' tessellation
  // array as it is (it carries only its size).
  static int Deserialize(QmGraphicParameters& parameters, QmDeserialization& reader);
  // A server-stream reader (mode.m_bServerStream) also reads the
  // tessellation form, into the objects its first part made when the
  // record's transfer mode is 1; the mode read is kept in mode.
  static int Deserialize(QmGraphicParameters& parameters, QmDeserialization& reader, QmTessReadMode& mode);
  // Registers the graphics styles of the solid faces of the array.
  static uint32_t PrepareSerialization(const QmGraphicParameters& parameters, QmSerializationHelper& writeData);

  // The quantised first part of a pool: the bit count of the tolerance on
  // the box, the split count (the pool's coordinates when unset) and the
  // codes.
  static void WriteQuantizedPool(QmSerialization& writer, const QmPoolOfPoints& pool, const double box[6],
                                 double tolerance);
  static int ReadQuantizedPool(QmDeserialization& reader, QmPoolOfPoints& pool, const double box[6]);
};
