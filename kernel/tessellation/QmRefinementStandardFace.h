#pragma once
// The standard tessellator's mesh of one face of a refinement run, for a
// face the refinement-driven triangulation cannot mesh. The mesh is moved
// onto the run's shared pool and stitched to the face's edge polylines: a
// point of its outline on a polyline point becomes that point; one along
// a polyline segment is put into the edge's polyline (marked as new, the
// edge marked as grown by this face's run, so that the neighbours that
// already used it are triangulated again and the later ones read it),
// or, when the face may not split its boundary, snaps to the nearer end;
// one near no polyline point or segment keeps its place. An outline
// segment that skips polyline points is replaced by a fan from the
// opposite corner over them. The neighbours, which use the same
// polylines, then meet the face without T-junctions or cracks.
#include <cstdint>
#include <unordered_map>

#include "core/QmCstPtr.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

class QmBrepData;
class QmFace;
class QmNormalizedPoolOfPoints;
class QmShell;
class QmSolidFaceTessData;

namespace qmrefinement {

// What the re-triangulation of a fallback face handed back: per edge of
// the face its polyline as the triangulation left it (face point indexes,
// inserted points marked new, both sides' parameters), and the face's
// point index of each matched boundary point to the pool's.
struct QmStandardFaceBoundary {
  std::unordered_map<const void*, qmdelaunay::RefinementEdgeTessellation> m_edges;
  std::unordered_map<uint32_t, uint32_t> m_points;
};

// The face (at its position in the shell) tessellated by the standard
// tessellator with the chord height (body units) and angle (degrees), on
// the pool; the loops of the input give the polylines. While a face
// without triangles of its own is re-triangulated, the face's input, the
// edge polylines (edgePolylines, opaque here), the pool and two fresh maps
// (edge to re-triangulated polyline, local point index to pool index) are
// published as the refinement context of the calling thread. Null when the
// standard tessellator gives no triangle or the body has no context. A
// face that gets only loops from the standard tessellator is given its
// interior points and triangulated. A point that stands several times in
// a loop (a seam's points, a closed edge's vertex) is placed where the
// outline segment meets it, so seam faces are stitched like any other.
// The boundary the re-triangulation handed back goes to boundary when
// given; its matched points are taken as they stand.
QM_KERNEL_API QmCstPtr<QmSolidFaceTessData> StandardFaceMesh(QmBrepData& body, QmShell& shell, uint32_t indexInShell,
                                                             const qmdelaunay::RefinementFaceInput& input,
                                                             QmNormalizedPoolOfPoints& pool, double chordHeight,
                                                             double angleDegrees, void* edgePolylines = nullptr,
                                                             QmStandardFaceBoundary* boundary = nullptr);

}  // namespace qmrefinement
