/*
 * Takes the loops of a blend face one after another: co-edges without a parameter-space curve get
 * one, WalkLoop finds how far each curve has to move in u, and the moved curve boxes are united
 * into one box whose u range is the result. The face is changed on the way, and curves already set
 * on co-edges stay there when a later step fails.
 */
#include "serialization/compressedbrep/QmVJBlendFaceInterval.h"

#include <cmath>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmCompressionPreparationServices.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "serialization/compressedbrep/QmVJFaceUVDomain.h"

namespace {

constexpr uint32_t kFailed = 0xFFFFFFFFu;

// Traces the code together with the source line and hands it back, so a caller can report and
// return in one statement.
uint32_t Failed(uint32_t code, int line) {
  QmKGeomTraceError(code, u"serialization/compressedbrep/vjwriter", line, 0);
  return code;
}

// Gives the co-edge a parameter-space curve when it has none: its edge's
// curve as a B-spline, projected on the surface.
uint32_t EnsureUVCurve(QmCoEdge& coEdge, const QmgSurface& surface, double tolerance) {
  if (coEdge.GetUVCurve() != nullptr) return 0;
  QmgCountedPtr<QmgCurve> uv;
  if (const uint32_t status = ProjectVJEdgeCurve(coEdge, surface, tolerance, &uv); status != 0) return status;
  coEdge.SetUVCurveAndOrientation(uv.Get(), coEdge.GetOrientation());
  return 0;
}

// The co-edge's curve ends in the co-edge's direction.
bool CoEdgeEnds(const QmCoEdge& coEdge, QmgVector2d* start, QmgVector2d* end) {
  QmgVector3d a, b;
  if (coEdge.GetUVCurve()->GetEndPoints(&a, &b) != 0) return false;
  // Orientation 0 means the curve runs against the co-edge, so its ends trade places.
  if (coEdge.GetUVOrientation() == 0) std::swap(a, b);
  *start = QmgVector2d(a.m_dX, a.m_dY);
  *end = QmgVector2d(b.m_dX, b.m_dY);
  return true;
}

// The u shifts of the loop's co-edges walked from the first one: false
// when the walk does not come back within half the domain widths of its
// start, or its end leaves the domain widened by the margins.
bool WalkLoop(const QmLoop& loop, uint32_t first, bool closed, const QmgDomain& domain, double marginU,
              double marginV, std::vector<double>* shifts) {
  const uint32_t count = loop.GetCoEdgeCount();
  const double widthU = domain.m_max.m_dX - domain.m_min.m_dX, widthV = domain.m_max.m_dY - domain.m_min.m_dY;
  // Shifts are stored by co-edge index, not by step of the walk, so the caller can use them
  // whichever co-edge came first. Refilling them here also clears what an earlier walk left.
  shifts->assign(count, 0.0);
  QmgVector2d firstStart, previousEnd;
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t index = (first + k) % count;
    QmgVector2d start, end;
    if (!CoEdgeEnds(*loop.GetCoEdge(index), &start, &end)) return false;
    // The first co-edge is never shifted and serves as the reference. Example on a closed blend
    // with u from 0 to 10: the previous curve ended at 9.8 and this one runs from 0.2 to 1. The
    // gap of 9.6 exceeds 5, so the shift is 9.6 and the curve now ends at 10.6.
    if (k == 0) {
      firstStart = start;
    } else if (closed && std::fabs(start.m_dX - previousEnd.m_dX) > widthU / 2.0) {
      (*shifts)[index] = previousEnd.m_dX - start.m_dX;
    }
    // The end is kept in shifted form, so the next curve is compared with the unwrapped position
    // and follows across the seam.
    previousEnd = QmgVector2d(end.m_dX + (*shifts)[index], end.m_dY);
  }
  // Only the end of the whole walk is held against the domain; ends in between may lie outside it.
  if (previousEnd.m_dX < domain.m_min.m_dX - marginU || previousEnd.m_dX > domain.m_max.m_dX + marginU ||
      previousEnd.m_dY < domain.m_min.m_dY - marginV || previousEnd.m_dY > domain.m_max.m_dY + marginV)
    return false;
  return std::fabs(previousEnd.m_dX - firstStart.m_dX) <= widthU / 2.0 &&
         std::fabs(previousEnd.m_dY - firstStart.m_dY) <= widthV / 2.0;
}

}  // namespace

uint32_t ComputeBlendFaceInterval(double tolerance, QmFace& face, bool* closed, QmgInterval* interval) {
  if (closed == nullptr || interval == nullptr) return Failed(200, __LINE__);
  *closed = false;
  QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || surface->GetType() != kQmgTypeBlendXt) return Failed(200, __LINE__);
  const QmgDomain domain = surface->GetDomain();
  if (domain.IsEmpty()) return Failed(200, __LINE__);
  // For a domain from 0 to 10 the margin is 0.1, so a walk may end between -0.1 and 10.1.
  const double marginU = (domain.m_max.m_dX - domain.m_min.m_dX) / 100.0;
  const double marginV = (domain.m_max.m_dY - domain.m_min.m_dY) / 100.0;
  *closed = surface->IsClosedWithin(true, tolerance);

  // The loop list is copied: the walk does not depend on the face's loops
  // changing under it.
  std::vector<QmCstPtr<QmLoop>> loops;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) loops.emplace_back(face.GetLoop(l));
  QmgBox united;
  for (const QmCstPtr<QmLoop>& loop : loops) {
    if (!loop || loop->GetCoEdgeCount() == 0) continue;
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c)
      if (const uint32_t status = EnsureUVCurve(*loop->GetCoEdge(c), *surface, tolerance); status != 0) return status;
    std::vector<double> shifts;
    // The choice of the first co-edge matters because it stays unshifted and the others are placed
    // relative to it. A loop of one co-edge has no other start, so its second try repeats the
    // first.
    if (!WalkLoop(*loop, 0, *closed, domain, marginU, marginV, &shifts) &&
        !WalkLoop(*loop, loop->GetCoEdgeCount() > 1 ? 1 : 0, *closed, domain, marginU, marginV, &shifts))
      return Failed(kFailed, __LINE__);
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
      QmgBox box;
      if (const uint32_t status = loop->GetCoEdge(c)->GetUVCurve()->ComputeBox(nullptr, &box); status != 0)
        return Failed(status, __LINE__);
      // Parameter-space curves carry u and v in x and y, so the third coordinate must stay
      // constant.
      if (box.IsEmpty() || box.m_max.m_dZ - box.m_min.m_dZ > 1e-6) return Failed(kFailed, __LINE__);
      box.m_min.m_dX += shifts[c];
      box.m_max.m_dX += shifts[c];
      united.Extend(box);
    }
  }
  // Still empty when no loop had a co-edge.
  if (united.IsEmpty()) return Failed(kFailed, __LINE__);
  *interval = QmgInterval(united.m_min.m_dX, united.m_max.m_dX);
  return 0;
}
