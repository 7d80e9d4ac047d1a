#pragma once
// The operations of other subsystems that the preparation of a B-rep body
// for compressed writing calls: loop and face fields and walks of the
// B-rep topology, the body checks, the session's tolerances and the
// standard face tessellator with its process-wide context flag. Each owner
// registers its functions here; an unregistered entry gives the answer
// noted beside it.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;
class QmFace;
class QmGraphicParameters;
class QmLoop;
class QmShell;
class QmTopoContext;

struct QmCompressionPreparationServices {
  // SetTessContextFlag: the compressed flag of the body in the
  // tessellator's process-wide flag. Unregistered: nothing.
  void (*setTessContextFlag)(uint8_t flag) = nullptr;
  // The loop's orientation byte (2: undetermined). Unregistered: 2.
  uint8_t (*loopOrientation)(const QmLoop& loop) = nullptr;
  // The face's 16-bit outer-loop index (0xFFFF: undetermined) and its
  // setter. Unregistered: 0xFFFF / nothing.
  uint16_t (*outerLoopIndex)(const QmFace& face) = nullptr;
  void (*setOuterLoopIndex)(QmFace& face, uint16_t index) = nullptr;
  // The face's own tolerance value. Unregistered: 0.
  double (*faceTolerance)(const QmFace& face) = nullptr;
  // QmFace::ComputeEdgeTessellation (face, context, fresh record, 0, null):
  // settles the undetermined loop orientations. Unregistered: 0xFFFFFFFF.
  uint32_t (*computeEdgeTessellation)(QmFace& face, QmTopoContext& context) = nullptr;
  // QmBrepData::FirstBodyCheck / SecondBodyCheck: 0 when passed.
  // Unregistered: 0xFFFFFFFF.
  uint32_t (*firstBodyCheck)(QmBrepData& body) = nullptr;
  uint32_t (*secondBodyCheck)(QmBrepData& body) = nullptr;
  // QmTopoContext::SetTolerancesFromSession: granularity and smallest face
  // thickness from the session's settings (divided by the context's scale),
  // the tolerances-set flag raised. Unregistered: nothing.
  void (*setTolerancesFromSession)(QmTopoContext& context) = nullptr;
  // The standard face tessellation of one face (its index in the body)
  // with the parameters, into a fresh point pool, a fresh edge
  // tessellation map and a one-slot face array that the tessellator makes
  // and releases; it fixes the face's outer loop. A status; unregistered:
  // 0xFFFFFFFF.
  uint32_t (*tessellateFace)(QmFace& face, uint32_t faceIndex, QmShell& shell, QmBrepData& body,
                             QmGraphicParameters& parameters) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmCompressionPreparationServices& CompressionPreparationServices();
