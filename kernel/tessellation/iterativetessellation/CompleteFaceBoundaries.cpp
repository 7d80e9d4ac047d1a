/*
 * Walks the body's faces and builds a rectangular loop in parameter space for those that lack one,
 * using the closure analysis to decide which sides of the domain become co-edges. A loop is
 * assembled completely before it is attached, so a failure midway leaves its face unchanged. Faces
 * that do not qualify are passed over without affecting the returned status.
 */
#include "tessellation/iterativetessellation/CompleteFaceBoundaries.h"

#include <cmath>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/iterativetessellation/AnalyseSurfaceClosure.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

constexpr char16_t kSource[] = u"tessellation/iterativetessellation/iterativetessellation";

// Null loops count as absent, like vertex loops.
bool HasRealLoop(const QmFace& face) {
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l)
    if (const QmLoop* loop = face.GetLoop(l); loop != nullptr && !loop->IsVertexLoop()) return true;
  return false;
}

// An unbounded direction of a surface's domain reaches this value.
constexpr double kUnbounded = 12345.0;

// The limit itself is out: 12345.0 is unbounded, 12344.9 is bounded. NaN and infinities fail the
// first test.
bool Bounded(double x) { return std::isfinite(x) && std::fabs(x) < kUnbounded; }

}  // namespace

uint32_t CompleteFaceBoundaries(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  const double tolerance = body.GetTolerance();
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmFace* face = faces[i];
    if (face == nullptr || HasRealLoop(*face)) continue;
    const QmgSurface* surface = face->GetSurface();
    if (surface == nullptr) continue;
    const bool closedU = surface->IsClosedInDirection(true);
    const bool closedV = surface->IsClosedInDirection(false);
    if (closedU && closedV) continue;
    uint8_t minDegenerate = 0, maxDegenerate = 0, minIsV = 0, maxIsV = 0;
    // A failed analysis skips this face but does not stop the body; the function can still return
    // 0.
    if (AnalyseSurfaceClosure(*surface, tolerance, minDegenerate, maxDegenerate, minIsV, maxIsV) != 0) continue;
    // With both v ends collapsed, the sides left would be the two halves of the seam, which bound
    // nothing. The next test is the same case with u and v exchanged.
    if (closedU && minDegenerate && minIsV && maxDegenerate && maxIsV) continue;
    if (closedV && minDegenerate && !minIsV && maxDegenerate && !maxIsV) continue;
    const QmgDomain domain = surface->GetDomain();
    const double u0 = domain.m_min.m_dX, v0 = domain.m_min.m_dY, u1 = domain.m_max.m_dX, v1 = domain.m_max.m_dY;
    // An unbounded surface has no boundary to follow.
    if (!Bounded(u0) || !Bounded(v0) || !Bounded(u1) || !Bounded(v1) || !(u0 < u1) || !(v0 < v1)) continue;

    enum Side { kBottom, kRight, kTop, kLeft };
    // Indexed by Side, so the entries must stay in the enum's order: v min, u max, v max, u min.
    const bool skip[4] = {minDegenerate && minIsV, maxDegenerate && !maxIsV, maxDegenerate && maxIsV,
                          minDegenerate && !minIsV};
    // Side s runs from corner s to corner (s + 1) % 4, so the left side goes from corner 3 back to
    // corner 0.
    const QmgVector3d corner[4] = {QmgVector3d(u0, v0, 0.0), QmgVector3d(u1, v0, 0.0), QmgVector3d(u1, v1, 0.0),
                                   QmgVector3d(u0, v1, 0.0)};
    QmCstPtr<QmLoop> loop(new QmComputedLoop(1));
    // Sides are made in enum order because top looks up bottom, and left looks up right. On a
    // surface closed in u with no collapsed side, four co-edges share three edges: left joins
    // right's ring.
    QmCstPtr<QmCoEdge> made[4];
    for (int side = kBottom; side <= kLeft; ++side) {
      if (skip[side]) continue;
      QmgCountedPtr<QmgCurve> line;
      const uint32_t status = QmKGeomCreateLineCurve(corner[side], corner[(side + 1) % 4], 2, &line);
      if (status != 0 || !line) {
        QmKGeomTraceError(status != 0 ? status : 200, kSource, __LINE__, 0);
        return status != 0 ? status : 200;
      }
      // The side that closes onto its opposite runs back along its edge.
      QmCoEdge* opposite = nullptr;
      // If the opposite side was skipped its entry is null, and this side then gets an edge of its
      // own.
      if (side == kTop && closedV) opposite = made[kBottom].Get();
      if (side == kLeft && closedU) opposite = made[kRight].Get();
      if (opposite != nullptr) {
        made[side] = new QmCoEdge(0, nullptr, line.Get(), 1, nullptr);
        opposite->SetNeighbour(made[side].Get());
      } else {
        QmCstPtr<QmEdge> edge(new QmEdge());
        made[side] = new QmCoEdge(1, nullptr, line.Get(), 1, edge.Get());
      }
      loop->AddCoEdge(made[side].Get());
    }
    // Reached once all sides succeeded; the error return above drops the unfinished loop.
    face->AddLoop(loop);
  }
  return 0;
}
