// UV curves moved into their surfaces' periods, and surface domains cut to
// their faces (see QmTranslateUVCurvesIntoDomains.h).
#include "topology/tools/QmTranslateUVCurvesIntoDomains.h"

#include <cmath>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmWritableGeometry.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmToolUVDomain.h"

namespace td = qm::tooldomain;

namespace {

constexpr char16_t kUnit[] = u"topology/tools/trimmingtools";

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

// The period of a direction: the parameter map's for a periodic map; the
// domain's width for a B-spline surface closed in it; else none (0).
double PeriodOf(const QmgSurface& surface, bool u) {
  if (surface.GetType() == kQmgTypeBSplineSurface)
    return surface.IsClosedInDirection(u) ? td::Width(surface.GetDomain(), u) : 0.0;
  const QmgParam1d* map = u ? surface.GetFirstSectionCurve() : surface.GetSecondSectionCurve();
  return map != nullptr && map->GetType() == kQmgTypePeriodicParam1d ? map->GetPeriod() : 0.0;
}

// Whether the curve lies outside the domain S in the direction: its box
// centre outside S (widened by (|width| + 1) 1e-12) and none of five
// points along it strictly inside.
uint32_t stIsCurveOutsideDomain(const QmgDomain& s, bool u, const QmgCurve& curve, const QmgBox& box,
                                bool& outside) {
  const QmgInterval side = td::Side(s, u);
  // The margin grows with the domain: a width of 99 gives 1e-10, and a zero width still gives
  // 1e-12.
  const double eps = (std::fabs(side.m_dMax - side.m_dMin) + 1.0) * 1e-12;
  const QmgInterval range(side.m_dMin - eps, side.m_dMax + eps);
  const double centre = u ? (box.m_min.m_dX + box.m_max.m_dX) / 2 : (box.m_min.m_dY + box.m_max.m_dY) / 2;
  outside = !range.IsValueInside(centre, true, 0.0);
  if (!outside) return 0;
  const QmgInterval t = curve.GetInterval();
  // A centre outside does not settle it. With the domain 0 to 10 and a curve running from 8 to 14,
  // the centre 11 is outside but the first sample, 8, is inside, so the curve stays where it is. k
  // = 0 and k = 4 give the exact ends of the interval, and the walk stops at the first inside
  // point.
  for (int k = 0; k <= 4 && outside; ++k) {
    QmgVector3d p;
    if (const uint32_t st = curve.EvaluatePoint((1.0 - k / 4.0) * t.m_dMin + (k / 4.0) * t.m_dMax, &p, 5e-9); st != 0)
      return Trace(st, __LINE__);
    if (range.IsValueInside(u ? p.m_dX : p.m_dY, true, 0.0)) outside = false;
  }
  return 0;
}

}  // namespace

namespace QmTrimmingTools {

uint32_t TranslateUVCurvesIntoDomains(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  if (const uint32_t s = body.GetFaces(faces, nullptr); s != 0) return Trace(s, __LINE__);
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const QmgSurface* surface = faces[f]->GetSurface();
    if (surface == nullptr) continue;
    const QmgDomain s = surface->GetDomain();
    const double pu = PeriodOf(*surface, true), pv = PeriodOf(*surface, false);
    // Without a period in either direction there is nothing to shift by, so the face is left
    // before its co-edges are listed.
    if (pu == 0.0 && pv == 0.0) continue;
    QmTArray<QmCoEdge*> coEdges;
    if (const uint32_t st = faces[f]->GetCoEdgePointers(coEdges); st != 0) return Trace(st, __LINE__);
    for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
      QmgCurve* uv = coEdges[i]->GetUVCurve();
      if (uv == nullptr) continue;
      QmgBox box;
      if (const uint32_t st = uv->ComputeBox(nullptr, &box); st != 0) return Trace(st, __LINE__);
      double shift[2] = {0.0, 0.0};
      // Both directions are judged on the curve as it stands, with the same box. The two shifts
      // are collected first and applied in one move, so a shift in u cannot influence the test in
      // v.
      for (int d = 0; d < 2; ++d) {
        const bool u = d == 0;
        const double p = u ? pu : pv;
        // Skipping a direction without period also keeps the division by p below from dividing by
        // zero.
        if (p == 0.0) continue;
        bool outside = false;
        if (const uint32_t st = stIsCurveOutsideDomain(s, u, *uv, box, outside); st != 0) return Trace(st, __LINE__);
        if (!outside) continue;
        const double centre = u ? (box.m_min.m_dX + box.m_max.m_dX) / 2 : (box.m_min.m_dY + box.m_max.m_dY) / 2;
        // Counts the whole periods between the domain's start and the box centre and takes them
        // back. With start 0 and period 10, a centre of 23 gives floor(2.3) = 2 and a shift of
        // -20, ending at 3; a centre of -4 gives floor(-0.4) = -1 and a shift of +10, ending at 6.
        shift[d] = -std::floor((centre - (u ? s.m_min.m_dX : s.m_min.m_dY)) / p) * p;
      }
      // A curve can be outside and still need no move: with the domain 0 to 4 and period 10, a
      // centre of 6 already lies in the first period, so its shift is zero.
      if (shift[0] == 0.0 && shift[1] == 0.0) continue;
      QmgAxis2Placement move;
      // The curve's x and y hold u and v, so the shift is a plain translation with z left at 0.
      move.m_origin = QmgVector3d(shift[0], shift[1], 0.0);
      if (const uint32_t st = uv->Transform(move); st != 0) return Trace(st, __LINE__);
    }
  }
  return 0;
}

uint32_t TrimSurfacesToFaces(QmBrepData& body, bool refit) {
  (void)refit;  // the parameter maps hold the domain: setting it refits them
  // This has to come before the faces are read: setting the domain of a surface that two faces
  // share would cut it for both.
  body.DuplicateSharedGeometry(true, true);
  QmTArray<QmFace*> faces;
  if (const uint32_t s = body.GetFaces(faces, nullptr); s != 0) return Trace(s, __LINE__);
  uint32_t result = 0;
  QmGeometryCopyMap processed;
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    QmFace& face = *faces[f];
    if (face.GetSurface() == nullptr) continue;
    QmgDomain d;
    face.GetUVDomain(d);
    // The first argument is the enclosing domain, the reverse of QmBrepDataTools::IsDomainInside.
    // With a face domain of 0 to 10, a surface domain of 2 to 5 is left alone, while 0 to 20 is
    // cut to 0 to 10.
    if (td::IsDomainInside(d, face.GetSurface()->GetDomain())) continue;
    uint32_t status = 0;
    QmgSurface* surface = QmTakeWritableSurface(face.m_pSurface, processed, status);
    // A refusal is remembered in result and the walk goes on, so later successes do not hide it.
    // AttachLoops runs after a refusal too.
    if (status != 0 || (surface != nullptr && surface->SetDomain(d) != 0)) result = Trace(kQmToolRefused, __LINE__);
    face.AttachLoops();
  }
  return result;
}

}  // namespace QmTrimmingTools
