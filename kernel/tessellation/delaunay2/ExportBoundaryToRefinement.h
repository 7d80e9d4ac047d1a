#pragma once
// ExportBoundaryToRefinement: after a face of a body meshed as a whole was
// triangulated on its own (the standard face triangulation, when the
// refinement-driven one failed), hands the refinement mesh back the
// face's boundary as the triangulation left it: per edge of the face, the
// edge's points matched to the face's boundary vertices, with the
// vertices the triangulation inserted on the boundary between them (a
// split constraint), so that the neighbouring faces can take them in.
//
// An edge point is matched to the first boundary vertex, in loop order
// from where the previous match was found, within the matching distance
// (3D, pool units). The inserted vertices between two matches are those
// of the constraint pieces that join them. Each inserted vertex gets this
// face's parameters (unscaled) and, on the edge's other side, the
// projection of its point onto that side's surface.
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace qmdelaunay {

// One edge's polyline as the face's triangulation left it, in the edge's
// own order (start vertex to end vertex).
struct QM_KERNEL_API RefinementBoundaryPolyline {
  std::vector<uint32_t> m_points;        // pool float indexes
  std::vector<QmgVector2d> m_firstSide;  // the parameters of the edge's first side (empty: it had none)
  std::vector<QmgVector2d> m_secondSide;
  std::vector<uint8_t> m_inserted;  // 1: a vertex the triangulation inserted on the edge
};

struct QM_KERNEL_API RefinementBoundaryExport {
  std::map<const RefinementEdgeTessellation*, RefinementBoundaryPolyline> m_edges;
  // The face's point index of each matched boundary vertex, to the
  // refinement's point index of the edge point it matched.
  std::map<uint32_t, uint32_t> m_pointMap;
};

// 0; 200 when an edge or the pool is missing or an edge point lies
// outside the pool; -1 when an edge point has no boundary vertex within
// the distance; the status of a failed projection. Records already made
// stay in the export.
QM_KERNEL_API int ExportBoundaryToRefinement(DelaunayMesh& mesh, const std::vector<DelaunayVertex*>& loopVertices,
                                             const RefinementFaceInput& face, const float* poolPoints,
                                             uint32_t poolFloats, double matchDistance, RefinementBoundaryExport& out);

}  // namespace qmdelaunay
