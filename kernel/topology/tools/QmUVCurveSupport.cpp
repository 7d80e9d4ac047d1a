/*
 * Supplies the shared steps with which UV-curve tools list faces, test loops and domains, and
 * remap a face's UV data. Mapping goes from MapFaceUV, which moves the stored domain and then each
 * UV curve, to MapUVCurve, which edits a clone and swaps it in when the edit has succeeded.
 * Surfaces are likewise cloned before a change when others hold them. Failures found here are
 * traced under one common unit and handed back as a status or a null pointer.
 */
#include "topology/tools/QmUVCurveSupport.h"

#include <algorithm>
#include <cmath>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/tools/QmToolStatus.h"

namespace QmBrepDataTools {

uint32_t ListFaces(const QmBrepData* body, QmTArray<QmFace*>& faces) {
  if (body == nullptr) return QmToolTrace(kQmToolBadArgument, kBrepDataToolsUnit, __LINE__);
  if (uint32_t r = body->GetFaces(faces, nullptr); r != 0) return QmToolTrace(r, kBrepDataToolsUnit, __LINE__);
  return 0;
}

uint32_t TraceException(bool allocation) {
  return QmToolTrace(allocation ? kQmToolOutOfMemory : kQmToolException, kBrepDataToolsUnit, __LINE__);
}

bool HasAllUVCurves(const QmFace& face) { return face.HasAllUVCurves(false); }

const QmgSurface* SurfaceOf(const QmFace* face) { return face != nullptr ? face->GetSurface() : nullptr; }

bool IsSeamOnlyLoop(const QmLoop& loop, bool closedU, bool closedV) {
  if (closedU && closedV) return false;
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    // The ring is made anew for each co-edge, so a neighbour found for one cannot count as the
    // partner of the next.
    QmCountedPtrArray<QmCoEdge> ring;
    loop.GetCoEdge(i)->GetNeighbours(ring);
    bool paired = false;
    for (uint32_t k = 0; k < ring.GetCount() && !paired; ++k) paired = ring.GetAt(k)->GetLoop() == &loop;
    if (!paired) return false;
  }
  return true;
}

bool IsClosedDirection(const QmgSurface& surface, bool uDirection, double tolerance) {
  if (surface.IsClosedWithin(uDirection, tolerance)) return true;
  // Index 0 is the map of u and index 1 that of v. The map is asked when the surface's own test
  // says no, so a closed map is enough whatever the tolerance.
  const QmgParam1d* map = surface.GetParameterization(uDirection ? 0 : 1);
  return map != nullptr && map->IsClosed();
}

void ExtendDomain(QmgDomain& box, const QmgVector2d& point) {
  // The first point has to replace the bounds: taking minimum and maximum against an empty box
  // would let that box's meaningless bounds into the result.
  if (box.IsEmpty()) {
    box = QmgDomain(point.m_dX, point.m_dY, point.m_dX, point.m_dY);
    return;
  }
  box.m_min.m_dX = std::min(box.m_min.m_dX, point.m_dX);
  box.m_min.m_dY = std::min(box.m_min.m_dY, point.m_dY);
  box.m_max.m_dX = std::max(box.m_max.m_dX, point.m_dX);
  box.m_max.m_dY = std::max(box.m_max.m_dY, point.m_dY);
}

namespace {

bool stInside(double lo, double hi, double dlo, double dhi) {
  // For a domain of 0 to 100 the margin is 101 x 1e-12, about 1e-10; the added 1 keeps it above
  // zero for a domain at the origin.
  const double tol = (std::fabs(dlo) + std::fabs(dhi) + 1.0) * 1e-12;
  // Each bound is compared with both ends, so a box whose lower bound exceeds its upper one is
  // still judged correctly, and a NaN bound gives false.
  return lo >= dlo - tol && lo <= dhi + tol && hi >= dlo - tol && hi <= dhi + tol;
}

}  // namespace

bool IsDomainInside(const QmgDomain& box, const QmgDomain& domain) {
  return stInside(box.m_min.m_dX, box.m_max.m_dX, domain.m_min.m_dX, domain.m_max.m_dX) &&
         stInside(box.m_min.m_dY, box.m_max.m_dY, domain.m_min.m_dY, domain.m_max.m_dY);
}

uint32_t MapUVCurve(QmCoEdge& coEdge, double scaleU, double scaleV, double su, double sv) {
  const QmgCurve* curve = coEdge.GetUVCurve();
  if (curve == nullptr) return QmToolTrace(kQmToolMissing, kBrepDataToolsUnit, __LINE__);
  // Checked before the clone is made, so that no infinite or NaN coordinate can reach the curve.
  if (!std::isfinite(su) || !std::isfinite(sv) || !std::isfinite(scaleU) || !std::isfinite(scaleV))
    return QmToolTrace(kQmToolBadArgument, kBrepDataToolsUnit, __LINE__);
  QmCstPtr<QmgCurve> moved(curve->Clone());
  if (!moved) return QmToolTrace(kQmToolOutOfMemory, kBrepDataToolsUnit, __LINE__);
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(su, sv, 0.0);
  placement.Update();
  const QmgVector3d scale(scaleU, scaleV, 1.0);
  // A pure shift passes no scale at all, which is the path TranslateUVCurve takes with its factors
  // of 1.
  const bool scaled = scaleU != 1.0 || scaleV != 1.0;
  if (const uint32_t status = moved->Transform(placement, scaled ? &scale : nullptr); status != 0)
    return QmToolTrace(status, kBrepDataToolsUnit, __LINE__);
  coEdge.SetUVCurve(moved.Get());
  return 0;
}

// Mind the names: su and sv are factors here and ou and ov the offsets, whereas in MapUVCurve su
// and sv are the offsets. The stored domain is mapped before the curves, so when a curve fails the
// domain has already changed.
uint32_t MapFaceUV(QmFace& face, double su, double sv, double ou, double ov) {
  const QmgDomain stored = face.GetStoredUVDomain();
  if (!stored.IsEmpty()) {
    const double u0 = su * stored.m_min.m_dX + ou, u1 = su * stored.m_max.m_dX + ou;
    const double v0 = sv * stored.m_min.m_dY + ov, v1 = sv * stored.m_max.m_dY + ov;
    // A negative factor swaps the bounds: 1 to 3 with su = -1 and ou = 0 gives u0 = -1 and u1 =
    // -3, which the minimum and maximum put back in order as -3 to -1.
    face.SetUVDomain(QmgDomain(std::min(u0, u1), std::min(v0, v1), std::max(u0, u1), std::max(v0, v1)));
  }
  QmCountedPtrArray<QmCoEdge> coEdges;
  face.GetCoEdges(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i)
    if (coEdges.GetAt(i)->GetUVCurve() != nullptr)
      if (uint32_t r = MapUVCurve(*coEdges.GetAt(i), su, sv, ou, ov); r != 0) return r;
  return 0;
}

QmgSurface* TakeWritableSurface(QmFace& face) {
  QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) {
    QmToolTrace(kQmToolMissing, kBrepDataToolsUnit, __LINE__);
    return nullptr;
  }
  // A count above 1 means somebody besides this face holds the surface, and changing it in place
  // would change it for them. The clone is put on the face before it is returned, so the face
  // keeps it alive once copy goes out of scope.
  if (surface->GetReferenceCount() > 1) {
    QmCstPtr<QmgSurface> copy(surface->Clone());
    if (!copy) {
      QmToolTrace(kQmToolOutOfMemory, kBrepDataToolsUnit, __LINE__);
      return nullptr;
    }
    face.SetSurface(copy.Get());
    surface = copy.Get();
  }
  face.AttachLoops();
  return surface;
}

uint32_t TranslateUVCurve(QmCoEdge& coEdge, double su, double sv) { return MapUVCurve(coEdge, 1.0, 1.0, su, sv); }

}  // namespace QmBrepDataTools
