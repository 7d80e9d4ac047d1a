#pragma once
// The B-rep body operations that the B-rep model items call. Bodies,
// faces and their geometry belong to the B-rep topology, which registers
// its functions here; an entry that is not registered gives the answer
// noted beside it, so a model stays usable (empty answers, clean statuses)
// before the topology operations exist.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgBox.h"

class QmBody;
class QmgSurface;
class QmgCurve;
class QmTopoContext;
class QmBrepData;
class QmFace;
class QmGraphicParameters;
class QmLoop;
class QmTessData;
class QmRepresentationItem;

// The answer of an operation that nobody has registered.
inline constexpr uint32_t kQmBrepStatusNotAvailable = 0xFFFFFFFFu;

struct QmBrepDataServices {
  // QmBody::GetScale. Unregistered: 1.0.
  double (*getScale)(const QmBody& body) = nullptr;
  // QmBody::SetScale. Unregistered: 0xFFFFFFFF.
  uint32_t (*setScale)(QmBody& body, double scale) = nullptr;
  // QmBody::GetTolerance (body units). Unregistered: 0.0.
  double (*getTolerance)(const QmBody& body) = nullptr;
  // Points the body's owner at the item. Unregistered: nothing.
  void (*setOwnerItem)(QmBody& body, QmRepresentationItem* owner) = nullptr;
  // QmBrepData::ComputeBoundingBox (body, box, flag), in body units.
  // Unregistered: 0xFFFFFFFF, box unchanged.
  uint32_t (*computeBoundingBox)(QmBrepData& body, QmgBox& box, int32_t flag) = nullptr;
  // QmBrepData::IsClosed. Unregistered: false.
  bool (*isClosed)(const QmBrepData& body) = nullptr;
  // The number of loops of a face. Unregistered: 0.
  uint32_t (*countLoops)(const QmFace& face) = nullptr;
  // The geometry kind of the face's surface (0: the face has none); bounded
  // receives the surface's own bounded query. Unregistered: -1 (the kind
  // cannot be told; the face gets a plain wrapper).
  int32_t (*faceSurfaceKind)(const QmFace& face, bool& bounded) = nullptr;
  // The face's surface (not counted), null without one. Unregistered: null.
  QmgSurface* (*faceSurface)(const QmFace& face) = nullptr;
  // CreateBrepDataFromSurface (surface, context or null, creation flags):
  // a one-face body on the surface (count 0). Unregistered: null.
  QmBrepData* (*createFromSurface)(QmgSurface& surface, QmTopoContext* context, uint32_t flags) = nullptr;
  // Curve queries over the whole body. Unregistered: false.
  bool (*hasAny3DEdgeCurve)(const QmBrepData& body) = nullptr;
  bool (*hasAll3DEdgeCurves)(const QmBrepData& body) = nullptr;
  bool (*hasAllUVCurves)(const QmBrepData& body, bool skipPointLoops) = nullptr;
  bool (*hasAnyUVCurve)(const QmBrepData& body) = nullptr;
  bool (*hasComplexFace)(const QmBrepData& body) = nullptr;
  // QmBrepData::CheckConsistency (body, options, report or null).
  // Unregistered: 0xFFFFFFFF.
  uint32_t (*checkConsistency)(QmBrepData& body, uint32_t options, void* report) = nullptr;
  // QmBrepData::SetBoundingBox (body, box, mode; 0x20: approximate).
  void (*setBoundingBox)(QmBrepData& body, const QmgBox& box, uint32_t mode) = nullptr;
  // The shell orientations worked out again (OrientationQuery,
  // FirstBodyCheck, SecondBodyCheck). Unregistered: nothing.
  void (*recomputeShellOrientations)(QmBrepData& body) = nullptr;
  // Loop i of a face (not counted), null when there is none.
  QmLoop* (*getLoop)(const QmFace& face, uint32_t index) = nullptr;
  // QmLoop::IsVertexLoop. Unregistered: true (left alone).
  bool (*isVertexLoop)(const QmLoop& loop) = nullptr;
  // Whether every co-edge of the loop has its neighbour in the same loop.
  // Unregistered: true (left alone).
  bool (*neighboursInSameLoop)(const QmLoop& loop) = nullptr;
  // The loop's mode byte.
  uint8_t (*getLoopMode)(const QmLoop& loop) = nullptr;
  void (*setLoopMode)(QmLoop& loop, uint8_t mode) = nullptr;
  // QmLoop::TessellateLoop: the loop alone in the face's UV domain into the
  // face record; out receives the loop tessellation's out value. 0 on
  // success. Unregistered: 0xFFFFFFFF.
  uint32_t (*tessellateLoop)(QmLoop& loop, QmFace& face, QmTessData& record, QmGraphicParameters& parameters,
                             double& out) = nullptr;
  // QmFace::GetEdgeCurves / QmFace::GetUVCurves: per loop its co-edge
  // count; per co-edge a new copy of its edge's 3D curve (or of its
  // parameter-space curve, null when it has none), owned by the caller,
  // and whether its orientation is 1. Unregistered: 0xFFFFFFFF.
  uint32_t (*faceEdgeCurves)(const QmFace& face, QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                             QmTArray<uint8_t>& sameSense) = nullptr;
  uint32_t (*faceUVCurves)(const QmFace& face, QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                           QmTArray<uint8_t>& sameSense) = nullptr;
  // QmFace::GetCoEdgeCurves: both kinds at once (a null 3D entry for a
  // co-edge whose edge has no 3D curve). Unregistered: 0xFFFFFFFF.
  uint32_t (*faceCoEdgeCurves)(const QmFace& face, QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                               QmTArray<QmgCurve*>& uvCurves, QmTArray<uint8_t>& sameSense,
                               QmTArray<uint8_t>& uvSameSense) = nullptr;
  // CreateBrepDataFromFace (face, orientation, context, context behaviour):
  // a new body (count 0) holding a copy of the face. Unregistered:
  // 0xFFFFFFFF.
  uint32_t (*createFromFace)(const QmFace& face, uint8_t orientation, QmTopoContext& context, uint8_t behaviour,
                             QmBrepData*& out) = nullptr;
  // CreateBrepDataFromSurfaceWithTolerance: a body of one face on the
  // whole surface (count 0). Unregistered: 0xFFFFFFFF.
  uint32_t (*createFromSurfaceWithTolerance)(QmgSurface& surface, double tolerance, QmBrepData*& out) = nullptr;
  // CopyBrepData: a deep copy of the body (count 0), null when it cannot
  // be made. Unregistered: null.
  QmBrepData* (*copyBrepData)(const QmBrepData& body) = nullptr;
  // The body's hole removal: removes from the body the holes smaller than
  // the threshold (body units). Unregistered: 0xFFFFFFFF.
  uint32_t (*removeHoles)(QmBrepData& body, double threshold) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmBrepDataServices& BrepDataServices();
