#pragma once
// The context a refinement run publishes while the standard tessellator
// and the Delaunay re-triangulation work on one of its faces: the
// boundary points of the face's co-edges (the points of the shared edge
// polylines, with their curve parameter and their parameters on the face)
// and five pointers for the re-triangulation (the face's record, the edge
// polylines, the shared pool and two maps the reader fills). Each value is
// null outside such a call.
//
// The values are kept per thread: two refinements on two threads each see
// their own. A scope publishes them and restores what was published
// before when it ends, so a refinement nested in another (a body
// tessellated from inside a face fallback) hands the outer one's values
// back intact.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmCoEdge;
class QmEdge;

// One point of a co-edge's boundary, in the co-edge's direction.
struct QmRefinementBoundaryPoint {
  static constexpr uint32_t kUnset = 0xFFFFFFFFu;
  double m_dT = 0.0;            // parameter on the co-edge's UV curve (or on the edge's 3D curve)
  QmgVector3d m_oPoint;         // model units
  uint32_t m_uiPoint = kUnset;  // point index of the reader's pool, once it has one
  QmgVector2d m_oUV;            // on the face
};

// The boundary points of one co-edge of the face, with the co-edge they
// belong to (null when the publisher does not say).
struct QmRefinementCoEdgeBoundary {
  const QmCoEdge* m_pCoEdge = nullptr;
  std::vector<QmRefinementBoundaryPoint> m_aPoints;
};

// Edge to the boundary points of the face's co-edges on it (one array per
// co-edge: a seam's two co-edges share the edge, the second is kept under
// the same edge after the first; so are two co-edges of one edge in two
// loops of the face).
using QmRefinementBoundaryPointMap = std::unordered_map<const QmEdge*, std::vector<QmRefinementCoEdgeBoundary>>;

QM_KERNEL_API QmRefinementBoundaryPointMap* GetRefinementBoundaryPointMap();
QM_KERNEL_API void* GetRefinementContextA();  // the face record
QM_KERNEL_API void* GetRefinementContextB();  // the edge polylines
QM_KERNEL_API void* GetRefinementContextC();  // the shared pool
QM_KERNEL_API void* GetRefinementMap1();      // edge to re-triangulated polyline (filled by the reader)
QM_KERNEL_API void* GetRefinementMap2();      // local point index to shared-pool index (filled by the reader)

// Publishes the boundary-point map for the scope's life.
class QM_KERNEL_API QmRefinementBoundaryScope {
 public:
  explicit QmRefinementBoundaryScope(QmRefinementBoundaryPointMap* map);
  ~QmRefinementBoundaryScope();
  QmRefinementBoundaryScope(const QmRefinementBoundaryScope&) = delete;
  QmRefinementBoundaryScope& operator=(const QmRefinementBoundaryScope&) = delete;

 private:
  QmRefinementBoundaryPointMap* m_pPrevious;
};

// Publishes the five re-triangulation pointers for the scope's life.
class QM_KERNEL_API QmRefinementRetriangulationScope {
 public:
  QmRefinementRetriangulationScope(void* record, void* edges, void* pool, void* map1, void* map2);
  ~QmRefinementRetriangulationScope();
  QmRefinementRetriangulationScope(const QmRefinementRetriangulationScope&) = delete;
  QmRefinementRetriangulationScope& operator=(const QmRefinementRetriangulationScope&) = delete;

 private:
  void* m_previous[5];
};
