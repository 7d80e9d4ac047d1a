/*
 * Turns face surfaces so that their normals point away from a reference point, for a whole body or
 * for one face. Both ways judge alike: stProbe picks a parameter point and stNeedsReversal weighs
 * the normal there against the direction from the reference. They differ in the repair: the body
 * pass reverses a writable surface and attaches the loops again, while the single-face pass
 * installs a mirrored copy and takes UV curves and stored UV domain through the same mirror.
 */
#include "topology/tools/QmOrientFaceSurfaces.h"

#include <cmath>

#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmUVCurveSupport.h"

namespace QmBrepDataTools {

namespace {

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kBrepDataToolsUnit, line); }

// The parameter point at which the face's surface is judged: the centre
// of the face's UV domain (0 for an unbounded direction).
QmgVector2d stProbe(const QmFace& face) {
  QmgDomain d;
  face.GetUVDomain(d);
  if (d.IsEmpty()) d = face.GetSurface()->GetDomain();
  const auto centre = [](double lo, double hi) {
    // One unbounded end is enough to give 0, since a mean with so large a value would land far
    // out; 2 to 6 gives 4.
    return (std::fabs(lo) >= kQmgUnboundedParameter || std::fabs(hi) >= kQmgUnboundedParameter) ? 0.0 : (lo + hi) / 2;
  };
  return QmgVector2d(centre(d.m_min.m_dX, d.m_max.m_dX), centre(d.m_min.m_dY, d.m_max.m_dY));
}

// Whether the normal at the probe points towards the reference point.
uint32_t stNeedsReversal(const QmgSurface& surface, const QmgVector2d& probe, const QmgVector3d& reference,
                         bool& needed, QmgVector3d& away) {
  needed = false;
  QmgVector3d point;
  if (uint32_t r = surface.Evaluate(probe, &point); r != 0) return Trace(r, __LINE__);
  away = point - reference;
  // A probe point that coincides with the reference gives no direction to judge by, so the surface
  // stays as it is. The negated comparison sends NaN the same way.
  if (!(away.SquaredLength() > 0.0)) return 0;
  needed = surface.NeedsReversalTowards(probe, away);
  return 0;
}

QmgVector3d stCentre(const QmgBox& box) { return (box.m_min + box.m_max) * 0.5; }

uint32_t stOrientFacesWithoutUVCurves(QmBrepData* body) {
  QmTArray<QmFace*> faces;
  if (uint32_t r = ListFaces(body, faces); r != 0) return r;
  double b[6];
  if (uint32_t r = body->ComputeBoundingBox(b, true, nullptr); r != 0) return Trace(r, __LINE__);
  const QmgBox box(b[0], b[1], b[2], b[3], b[4], b[5]);
  if (!box.IsValid()) return 0;
  const QmgVector3d reference = stCentre(box);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmFace* face = faces[i];
    if (SurfaceOf(face) == nullptr || face->HasUVCurves()) continue;
    const QmgVector2d probe = stProbe(*face);
    bool needed = false;
    QmgVector3d away;
    if (uint32_t r = stNeedsReversal(*face->GetSurface(), probe, reference, needed, away); r != 0) return r;
    if (!needed) continue;
    QmgSurface* surface = TakeWritableSurface(*face);
    if (surface == nullptr) return kQmToolMissing;
    surface->ReverseTowards(probe, away);
    face->AttachLoops();
  }
  return 0;
}

}  // namespace

uint32_t OrientFacesWithoutUVCurves(QmBrepData* body) {
  return RunGuarded([&] { return stOrientFacesWithoutUVCurves(body); });
}

namespace {

uint32_t stOrientFaceSurface(QmFace* face) {
  if (face == nullptr) return Trace(kQmToolBadArgument, __LINE__);
  const QmgSurface* surface = face->GetSurface();
  if (surface == nullptr || !face->HasAllEdgeCurves()) return 0;
  QmTArray<QmCoEdge*> coEdges;
  if (uint32_t r = face->GetCoEdgePointers(coEdges); r != 0) return Trace(r, __LINE__);
  QmgBox box;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmEdge* edge = coEdges[i]->GetEdge();
    if (edge == nullptr) continue;
    if (const QmgCurve* curve = edge->GetCurve(); curve != nullptr) {
      // The box covers just the stretch of curve the edge uses, since the rest of a longer curve
      // would shift the centre.
      const QmgInterval iv = edge->GetInterval();
      QmgBox curveBox;
      if (curve->GetBox(&iv, &curveBox) == 0 && curveBox.IsValid()) box.Extend(curveBox);
    } else if (const QmVertex* vertex = edge->GetStartVertex(); vertex != nullptr) {
      QmgVector3d p;
      box.Extend(vertex->GetPoint(p));
    }
  }
  if (!box.IsValid()) return 0;
  const QmgVector2d probe = stProbe(*face);
  bool needed = false;
  QmgVector3d away;
  if (uint32_t r = stNeedsReversal(*surface, probe, stCentre(box), needed, away); r != 0) return r;
  if (!needed) return 0;
  // The copy is reversed by mirroring u over its domain, u -> umin + umax -
  // u: the domain stays, the normal turns, and the UV curves follow the
  // same mirror so that they still run along the edges.
  QmCstPtr<QmgSurface> copy(surface->Clone());
  if (!copy) return Trace(kQmToolOutOfMemory, __LINE__);
  const QmgDomain d = copy->GetDomain();
  // This one value must serve the surface, the UV curves and the stored UV domain, or the curves
  // would leave their edges. For a u domain of 1 to 5 it is 6, so u = 2 becomes 4.
  const double mirror = d.m_min.m_dX + d.m_max.m_dX;
  double su = 1.0, sv = 1.0, ou = 0.0, ov = 0.0;
  copy->GetParameterScales(&su, &sv);
  copy->GetParameterOffsets(&ou, &ov);
  // With maps of the form scale * u + offset, the new pair gives su * (mirror - u) + ou, the old
  // result at the mirrored u. For su = 2, ou = 3 and mirror = 6, u = 1 gives -2 + 15 = 13, the
  // same as 2 * 5 + 3 before.
  if (uint32_t r = copy->SetParameterMaps(-su, ou + su * mirror, sv, ov); r != 0) return Trace(r, __LINE__);
  const bool hasUV = face->HasUVCurves();
  face->SetSurface(copy.Get());
  if (!hasUV) return 0;
  QmCountedPtrArray<QmCoEdge> all;
  face->GetCoEdges(all);
  for (uint32_t i = 0; i < all.GetCount(); ++i)
    if (all.GetAt(i)->GetUVCurve() != nullptr && MapUVCurve(*all.GetAt(i), -1.0, 1.0, mirror, 0.0) != 0)
      all.GetAt(i)->SetUVCurve(nullptr);
  // Mirroring swaps the ends, so the new minimum comes from the old maximum: with mirror 6, a
  // stored u range of 2 to 3 becomes 3 to 4.
  const QmgDomain stored = face->GetStoredUVDomain();
  if (!stored.IsEmpty())
    face->SetUVDomain(QmgDomain(mirror - stored.m_max.m_dX, stored.m_min.m_dY, mirror - stored.m_min.m_dX,
                                stored.m_max.m_dY));
  return 0;
}

}  // namespace

uint32_t OrientFaceSurface(QmFace* face) {
  return RunGuarded([&] { return stOrientFaceSurface(face); });
}

}  // namespace QmBrepDataTools
