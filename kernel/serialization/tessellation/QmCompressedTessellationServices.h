#pragma once
// The compressed form of a 3D tessellation (PRC type 173) belongs to the
// compressed tessellation coder, which registers its writer and reader here
// when the library loads. The tessellation section and the tessellation
// factory call them: an unregistered writer answers 0 (the plain form is
// written instead), an unregistered reader 0xFFFFFFFF (the read fails).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class Qm3DTessData;
class QmSerialization;
class QmDeserialization;

// What the writer hands to the coder besides the tessellation.
struct QmCompressedTessellationParameters {
  uint8_t m_ucMustRecalculateNormals = 0;
  uint32_t m_uiReserved = 0;
  // Degrees.
  double m_dCreaseAngle = 0.0;
  // The tolerance of the coder (tolerance x scale of the registration).
  double m_dTolerance = 0.0;
};

struct QmCompressedTessellationServices {
  // Writes the type code 173 and the compressed content; 1 when written,
  // any other value: nothing usable was written, the caller writes the
  // plain form.
  uint32_t (*writeCompressed)(QmSerialization& writer, Qm3DTessData& tessellation,
                              const QmCompressedTessellationParameters& parameters) = nullptr;
  // Reads the content after the type code 173 into the new tessellation;
  // 0 on success. closedRecords (may be null) receives the flags of the
  // face records without free edges, for Qm3DTessData::Rework.
  uint32_t (*readCompressed)(QmDeserialization& reader, Qm3DTessData& tessellation,
                             std::vector<uint8_t>* closedRecords) = nullptr;
};

// The process-wide table (entries null until the coder registers).
QM_KERNEL_API QmCompressedTessellationServices& CompressedTessellationServices();
