#pragma once
// The face search of the comparison: the face of a face tree under a world
// point within a tolerance. A face qualifies when the point lies within the
// tolerance plus its distance allowance of one of its triangles and, once
// projected onto its exact surface, no farther aside from the surface's
// normal through the nearest tessellation point than the allowance admits
// (or, on a boundary polyline, than that edge's deviation). Geometrically
// identical faces whose boundaries have matched are recognised at once.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

namespace QmKernelTools::Compare {

struct QmCompareEdgeData;
struct QmCompareFaceData;
class QmCompareFaceNode;
struct QmCompareTriangleNode;

inline constexpr uint32_t kQmCompareNoTriangle = 0xFFFFFFFFu;

// host stays null when no face qualifies; uv is the search's start on the
// face found and its answer; point the point found (world frame).
// identical (or null) is set when the shortcut of identical faces fired.
// Faces met are prepared. 0, or the first failing status (traced).
QM_KERNEL_API int32_t FindFaceNearPoint(const QmgVector3d& point, QmCompareFaceNode& node, double tolerance,
                                        QmCompareFaceData*& host, QmgVector2d& uv, QmgVector3d& found,
                                        bool* identical, bool borderCheck);

// The triangle of the face's tree nearest the model-frame point within the
// radius (which shrinks to the distance found): its number (left as it was
// when none is nearer), its closest point, whether that lies on the
// triangle's border and then the vertex (second kQmCompareNoTriangle) or
// the edge it lies on, as coordinate indices. 0; -1 (traced) for an inner
// node without both children or a face without tessellation; a triangle
// past the tessellation ends in ThrowStrongAssertFailed.
QM_KERNEL_API int32_t FindClosestFaceTriangle(const QmgVector3d& point, const QmCompareTriangleNode& node,
                                              const QmCompareFaceData& face, double& radius, uint32_t& triangle,
                                              QmgVector3d& closest, bool* onBorder, uint32_t* first,
                                              uint32_t* second);

// Whether the tessellation vertex a (b kQmCompareNoTriangle) or edge (a, b)
// lies on a boundary polyline of the face near the world point; edge is
// the record of that polyline, or null.
QM_KERNEL_API bool IsTessEdgeOnBoundary(const QmCompareFaceData& face, const QmgVector3d& point, uint32_t a,
                                        uint32_t b, QmCompareEdgeData*& edge);

}  // namespace QmKernelTools::Compare
