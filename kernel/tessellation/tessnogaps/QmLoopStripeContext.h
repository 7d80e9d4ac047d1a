#pragma once
// LoopStripeContext: what the tessellation of one loop without gaps works
// on: the face's surface and domain, the surface's closure, the loop's
// co-edges and one polyline of points per co-edge, with where its points
// came from.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurfaceProjector.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"
#include "tessellation/tessproject/QmClosedFormFoot.h"

class QmCoEdge;
class QmGraphicParameters;
class QmLoop;
class QmPoolOfPoints;
class QmgSurface;

// The points of one co-edge in co-edge order and their origin.
struct QM_KERNEL_API CoEdgePolyline {
  CoEdgePolyline() = default;
  CoEdgePolyline(const CoEdgePolyline&) = delete;
  CoEdgePolyline& operator=(const CoEdgePolyline&) = delete;
  CoEdgePolyline(CoEdgePolyline&& o) noexcept;
  CoEdgePolyline& operator=(CoEdgePolyline&&) = delete;
  ~CoEdgePolyline();

  QmEdgeTessPointArray m_aPoints;
  // Computed here and to be offered to the edge map.
  uint8_t m_ucStore = 0;
  // The points run opposite to the edge.
  uint8_t m_ucAgainstEdge = 0;
  // Computed for this face (1) or reused from the edge map (0).
  uint8_t m_ucOwn = 0;
  // The UV values are final.
  uint8_t m_ucUVKnown = 0;
  // The points come from the edge's 3D curve (their UV is to be found).
  bool m_bFrom3DCurve = false;
  // The UVs the edge's curve carries for the other face of the edge, one
  // per point in co-edge order (empty when it carries none): the edge's
  // stored record takes them, so that the other face needs no projection.
  std::vector<QmgVector2d> m_aOtherFaceUVs;
};

struct LoopStripeContext {
  const QmgSurface* m_pSurface = nullptr;
  uint32_t m_uiFaceIndex = 0;
  QmgDomain m_domain;
  bool m_bClosedU = false;
  bool m_bClosedV = false;
  const QmLoop* m_pLoop = nullptr;
  QmGraphicParameters* m_pRequest = nullptr;
  uint8_t m_ucInvertedOuterLoopFirst = 1;
  int32_t m_iStartCoEdge = -1;
  uint8_t m_ucStartFound = 0;
  std::vector<CoEdgePolyline> m_aPolylines;
  double m_dProjectionTolerance = 1e-6;
  QmPoolOfPoints* m_pPool = nullptr;
  double m_dContextTolerance = 1e-6;
  // The surface's characteristic size for its Newton projections (0: not
  // worked out; a B-spline surface's is, once for the loop).
  double m_dSurfaceSize = 0.0;
  // The projector of the loop's points onto the surface: the answers of
  // the surface's own projection, its search's samples and scratch kept
  // from one point to the next, and the surface's constants of the closed
  // form on the analytic kinds (the walk changes neither). A context made
  // or assigned from another starts with none kept.
  struct Projector {
    Projector() = default;
    Projector(const Projector&) {}
    Projector& operator=(const Projector&) {
      m_oOfSurface.Init(nullptr);
      m_oClosedForm.Reset(nullptr);
      return *this;
    }
    QmgSurfaceProjector m_oOfSurface;
    QmClosedFormFoot m_oClosedForm;
  };
  mutable Projector m_oProjector;
};
