#pragma once
// Helpers of the compressed B-rep writer's preparation: the co-edge to
// face map of a shell, the snapping of a vertex onto the coder's grid (once
// per vertex), the checked cast of an attached coder record, and the test
// that decides whether a body may be compressed for a target version
// below 3098 (where the coder knew only B-spline and plane faces with
// their parameter-space curves).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

class QmBrepData;
class QmMapPtrToPtr;
class QmShell;
class QmTarget;
class QmVertex;

// map[co-edge] = face for every co-edge of every loop of every face.
QM_KERNEL_API void MapVJShellCoEdgesToFaces(QmShell& shell, QmMapPtrToPtr& map);

// A vertex not yet in the map takes the point snapped to the grid of the
// shared tolerance as its only point and enters the map; a vertex in the
// map is left alone.
QM_KERNEL_API void SnapVJVertexPoint(QmVertex& vertex, const QmgVector3d& point, QmMapPtrToPtr& processed);

// The record when its kind test accepts the type id, else null (also for a
// null record).
QM_KERNEL_API QmTarget* CastVJObject(QmTarget* record, uint32_t typeId);

// The newest target version whose bodies the legacy acceptance test
// decides.
inline constexpr uint32_t kQmVJLegacyAcceptanceVersion = 3098;

// True when the body may be written compressed for a version below 3098:
// its context puts the outer loop first (a single face without loops
// passes whatever the context), and with more than one face also clamps
// parameter-space curves, splits faces and has behaviour bit 0x08; every
// face lies on a B-spline surface or a plane, and a face with loops has a
// parameter-space curve on every co-edge.
QM_KERNEL_API bool CanCompressBodyForOldVersion(const QmBrepData& body);
