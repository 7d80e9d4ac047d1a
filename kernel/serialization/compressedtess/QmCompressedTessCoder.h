#pragma once
// The entries of the compressed 3D tessellation form (PRC type 173,
// "PRC_TYPE_TESS_3D_Compressed"): the tessellation serialization writes a
// Qm3DTessData in this form when asked and reads the form wherever it
// appears.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class Qm3DTessData;
class QmSerialization;
class QmDeserialization;

// The parameter block of one write. The caller fills the flag and the
// crease angle from the tessellation (its must-recalculate-normals flag,
// its crease angle widened to double) and leaves the tolerance null; the
// writer points it at its own finer tolerances while it retries. The two
// compression factors scale the default tolerance 0.01 / (f1 x f2).
struct QmCompressedTessParameters {
  uint8_t m_ucRecalculateNormals = 0;
  double* m_pdTolerance = nullptr;
  double* m_pdCreaseAngle = nullptr;
  double m_dFactor1 = 1.0;
  double m_dFactor2 = 1.0;
};

// Writes the type code 173 and the compressed content of tessellation.
// 1 when the entity was written; -1 when nothing was written (the caller
// then writes the plain form).
QM_KERNEL_API int32_t WriteCompressedTessData(QmSerialization& writer, Qm3DTessData& tessellation,
                                              QmCompressedTessParameters& parameters);

// Reads the compressed content that follows the type code 173 into an
// empty tessellation: 0 on success; -1 when the content is malformed or
// truncated (what was read stays in the tessellation). The caller marks the
// tessellation (bit 0x80 of its flags) and runs its post-read step; with
// closedRecords, it receives one flag per face record, 1 for a record none
// of whose edges is free, which that step takes instead of finding them.
QM_KERNEL_API int32_t ReadCompressed3DTessData(QmDeserialization& reader, Qm3DTessData& tessellation,
                                               std::vector<uint8_t>* closedRecords = nullptr);
