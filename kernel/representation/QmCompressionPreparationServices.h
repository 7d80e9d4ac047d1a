#pragma once
// The operations of other subsystems that the preparation of a B-rep body
// for compressed writing calls: loop and face fields and walks of the
// B-rep topology, the body checks, the session's tolerances and the
// standard face tessellator with its process-wide context flag. Each owner
// registers its functions here; an unregistered entry gives the answer
// noted beside it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgVector2d.h"

class QmBrepData;
class QmBrepModel;
class QmgCurve;
class QmgSurface;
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
  // The standard tessellation of the one face of the model with the
  // parameters: the (u, v) values of every point of the face tessellation's
  // parameter-space point lists are appended to the array. A status;
  // unregistered: 0xFFFFFFFF.
  uint32_t (*faceParameterPoints)(QmBrepModel& model, QmGraphicParameters& parameters,
                                  QmTArray<QmgVector2d>& points) = nullptr;
  // QmgSurfaceTools::ComputeUVCurves: the parameter-space curves of the 3D
  // curve on the surface within the tolerance, appended to the array. A
  // status; unregistered: 0xFFFFFFFF.
  uint32_t (*computeUVCurves)(const QmgSurface& surface, const QmgCurve& curve, double tolerance,
                              QmCountedPtrArray<QmgCurve>& out) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmCompressionPreparationServices& CompressionPreparationServices();
