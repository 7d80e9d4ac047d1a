/*
 * Finds the parameter box by uniting the boxes of the co-edges' parameter-space curves and
 * clipping the result to the surface's domain. Whether the face already has all its curves decides
 * the path: existing curves are checked against the domain, while gaps are filled by projecting
 * the edge curves. The box is written only on success.
 */
#include "serialization/compressedbrep/QmVJFaceUVDomain.h"

#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmCompressionPreparationServices.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

// Traces the code with the caller's line and hands it back, so a failure can be reported and
// returned in one expression.
int32_t Failed(int32_t code, int line) {
  QmKGeomTraceError(static_cast<uint32_t>(code), u"serialization/compressedbrep/vjgeomutils", line, 0);
  return code;
}

}  // namespace

// The work runs in two steps, conversion to a B-spline over the edge's interval and then
// projection. *out is assigned only after both succeed. The -1 of a failure becomes 0xFFFFFFFF
// here and turns back into -1 when ComputeVJFaceUVDomain casts it.
uint32_t ProjectVJEdgeCurve(const QmCoEdge& coEdge, const QmgSurface& surface, double tolerance,
                            QmgCountedPtr<QmgCurve>* out) {
  const QmEdge* edge = coEdge.GetEdge();
  const QmgCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr;
  auto* project = CompressionPreparationServices().computeUVCurves;
  if (curve == nullptr || project == nullptr) return static_cast<uint32_t>(Failed(-1, __LINE__));
  QmgApproximation settings;
  settings.m_dTolerance = tolerance;
  QmgCountedPtr<QmgBSplineCurve> bspline;
  const QmgInterval range = edge->GetInterval();
  // An empty edge interval is passed as null instead of as a range.
  if (const uint32_t status = curve->ConvertToBSpline(range.IsEmpty() ? nullptr : &range, &settings, &bspline);
      status != 0 || !bspline)
    return static_cast<uint32_t>(Failed(status != 0 ? static_cast<int32_t>(status) : -1, __LINE__));
  QmCountedPtrArray<QmgCurve> results;
  if (const uint32_t status = project(surface, *bspline, tolerance, results); status != 0)
    return static_cast<uint32_t>(Failed(static_cast<int32_t>(status), __LINE__));
  // Several pieces could not be stored as the single curve that a co-edge has in the table.
  if (results.GetCount() != 1 || results.GetAt(0) == nullptr) return static_cast<uint32_t>(Failed(-1, __LINE__));
  *out = QmgCountedPtr<QmgCurve>(results.GetAt(0));
  return 0;
}

int32_t ComputeVJFaceUVDomain(const QmFace& face, QmgDomain* box, QmVJUVCurveTable* table,
                              const QmgSurface* surface) {
  if (box == nullptr) return Failed(200, __LINE__);
  if (surface == nullptr) {
    surface = face.GetSurface();
    if (surface == nullptr || surface->GetType() != kQmgTypeBSplineSurface) return -1;
  }
  const QmgDomain domain = surface->GetDomain();
  const bool all = face.HasAllUVCurves(true);
  // On a closed surface a point on the seam has two parameter values, so a projected curve would
  // not settle which side the face lies on.
  if (!all && (surface->IsClosedInDirection(false) || surface->IsClosedInDirection(true))) return -1;
  // The table is touched only when curves are missing; with a complete set the caller's table
  // keeps its contents. After a failure further down it may be partly filled.
  if (!all && table != nullptr) table->assign(face.GetNumberOfLoops(), {});
  QmgBox united;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (!all && table != nullptr) (*table)[l].assign(loop->GetCoEdgeCount(), QmgCountedPtr<QmgCurve>());
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
      const QmCoEdge* coEdge = loop->GetCoEdge(c);
      QmgCountedPtr<QmgCurve> uv(coEdge->GetUVCurve());
      if (!uv) {
        // Only a point loop may lack its curve when all are there.
        if (all) continue;
        if (const uint32_t status = ProjectVJEdgeCurve(*coEdge, *surface, *GetVJBaseTolerance(), &uv); status != 0)
          return static_cast<int32_t>(status);
      }
      // Curves the co-edge already had are stored too, so the table is complete for the face, not
      // just for the projected ones.
      if (!all && table != nullptr) (*table)[l][c] = uv;
      QmgBox part;
      if (const uint32_t status = uv->ComputeBox(nullptr, &part); status != 0)
        return Failed(static_cast<int32_t>(status), __LINE__);
      if (part.IsEmpty()) return Failed(-1, __LINE__);
      // Written as a negated comparison so that a NaN extent is rejected as well.
      if (!all && !(part.m_max.m_dZ - part.m_min.m_dZ <= 1e-6)) return Failed(-1, __LINE__);
      united.Extend(part);
    }
  }
  if (united.IsEmpty()) return -1;
  if (all) {
    // The slack grows with the size of the parameters: a domain from 0 to 10 allows (0 + 10 + 1) x
    // 1e-12 = 1.1e-11 beyond each end.
    auto slack = [](double a, double b) { return (std::fabs(a) + std::fabs(b) + 1.0) * 1e-12; };
    const double su = slack(domain.m_min.m_dX, domain.m_max.m_dX), sv = slack(domain.m_min.m_dY, domain.m_max.m_dY);
    if (united.m_min.m_dX < domain.m_min.m_dX - su || united.m_max.m_dX > domain.m_max.m_dX + su ||
        united.m_min.m_dY < domain.m_min.m_dY - sv || united.m_max.m_dY > domain.m_max.m_dY + sv)
      return -1;
  }
  // Removes the overhang that the slack let through. For projected curves, which had no such
  // check, this is the only limit to the domain.
  const QmgDomain result(std::fmax(united.m_min.m_dX, domain.m_min.m_dX), std::fmax(united.m_min.m_dY, domain.m_min.m_dY),
                         std::fmin(united.m_max.m_dX, domain.m_max.m_dX), std::fmin(united.m_max.m_dY, domain.m_max.m_dY));
  // Curves lying wholly outside the domain end up here, since clipping leaves nothing of their
  // box.
  if (result.IsEmpty()) return -1;
  *box = result;
  return 0;
}
