/*
 * Puts control points of the co-edges' UV curves that lie outside the surface domain onto its
 * border, in the directions where the surface is open. For each face it first settles which
 * directions are closed and which border sides are singular; stClamps then decides coordinate by
 * coordinate from the overshoot and the distance the surface point would move. A curve is rebuilt
 * and set on its co-edge only when one of its points changed. Curves already replaced stay so when
 * the walk ends early.
 */
#include "topology/tools/QmClampUVCurvesOnSurfaceDomain.h"

#include <algorithm>
#include <cmath>

#include "base/DebugStatistics.h"
#include "base/QmTArray.h"
#include "base/TPrintFunctions.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/iterativetessellation/AnalyseSurfaceClosure.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/tools/QmUVCurveSupport.h"

namespace QmBrepDataTools {

namespace {

constexpr double kHugeOvershoot = 1234.5;

void stRecord(const char* name) {
  if (AreDebugStatisticsEnabled()) RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, name, nullptr, nullptr);
}

double stSurfacePointDistance(const QmgSurface& surface, double tolerance, const QmgVector2d& p, const QmgVector2d& q) {
  QmgVector3d a, b;
  // A failed evaluation answers 10.0, which for any edge tolerance up to that counts as too far,
  // so the point stays unless the overshoot or a singular side decides otherwise.
  if (surface.Evaluate(p, &tolerance, &a) != 0 || surface.Evaluate(q, &tolerance, &b) != 0) return 10.0;
  return std::sqrt((a - b).SquaredLength());
}

double stDistanceToAxis(const QmgVector3d& p, const QmgVector3d& point, const QmgVector3d& direction) {
  const double len2 = direction.SquaredLength();
  const QmgVector3d w = p - point;
  if (len2 <= 0.0) return std::sqrt(w.SquaredLength());
  // Dividing by the squared length lets the direction have any length. For direction (0, 0, 2) and
  // w = (3, 4, 10), the part along the axis is (0, 0, 10) and the distance is 5. A zero direction
  // has no axis, so the distance to the point is taken.
  const QmgVector3d along = direction * (w.Dot(direction) / len2);
  return std::sqrt((w - along).SquaredLength());
}

// Whether the profile of a surface of revolution starts or ends on its axis.
void stIsRevolutionProfileOnAxis(const QmgSurfOfRevolution& surface, double tolerance, bool& atStart, bool& atEnd) {
  // Both answers are set first, so a definition or an end point that cannot be had reads as "not
  // on the axis".
  atStart = atEnd = false;
  QmgCountedPtr<QmgCurve> profile;
  QmgVector3d point, direction;
  if (surface.GetDefinition(&profile, &point, &direction) != 0 || !profile) return;
  // Only an elliptic profile is measured with the caller's tolerance; for the others an end has to
  // lie within 1e-8 of the axis (twice 5e-9).
  const double tol = profile->IsKindOf(kQmgTypeEllipse) ? tolerance : 5e-9;
  const QmgInterval iv = profile->GetInterval();
  QmgVector3d p0, p1;
  if (profile->EvaluatePoint(iv.m_dMin, &p0, 5e-10) != 0 || profile->EvaluatePoint(iv.m_dMax, &p1, 5e-10) != 0) return;
  atStart = stDistanceToAxis(p0, point, direction) < 2 * tol;
  atEnd = stDistanceToAxis(p1, point, direction) < 2 * tol;
}

struct Sides {
  bool uMin = false, uMax = false, vMin = false, vMax = false;
};

// One coordinate of a control point against one border: true when it is
// to be put on the border.
bool stClamps(double overshoot, double distance, double tolE, bool singular) {
  // A point stays only when all three conditions hold. With tolE = 0.001 at a regular side, an
  // overshoot of 0.2 that moves the surface point by 0.5 is kept, while one that moves it by
  // 0.0004 is clamped.
  return !(distance >= tolE && std::fabs(overshoot) <= kHugeOvershoot && !singular);
}

uint32_t stClampUVCurvesOnSurfaceDomain(QmBrepData* body, bool useSurfaceKindRules) {
  if (body == nullptr) return 0;
  const double tol = body->GetTolerance();
  QmCountedPtrArray<QmFace> faces;
  if (body->GetCountedFaces(faces, nullptr) != 0) return 0;
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    QmFace* face = faces.GetAt(f);
    const QmgSurface* surface = face->GetSurface();
    if (surface == nullptr) continue;
    const QmgDomain d = surface->GetDomain();
    bool closedU = surface->IsClosedInDirection(true, 0);
    bool closedV = surface->IsClosedInDirection(false, 0);
    uint8_t a = 0, b = 0, c = 0, dd = 0;
    if (AnalyseSurfaceClosure(*surface, tol, a, b, c, dd) != 0)
      stRecord("QMKERNEL_CLAMPUVCURVEONSURFACEDOMAIN_SILENT_FAILURE_Compute3dSingularities");
    // a and b say whether a side collapses in u or v, c and dd which one: clear for the lower
    // border, set for the upper. At most one side per direction can be marked.
    Sides singular{a && !c, b && !dd, a && c, b && dd};
    if (useSurfaceKindRules) {
      const QmgParam1d* first = surface->GetFirstDefiningCurve();
      const QmgParam1d* second = surface->GetSecondDefiningCurve();
      if (first != nullptr && first->GetType() == kQmgTypePeriodicParam1d) closedU = true;
      if (second != nullptr && second->GetType() == kQmgTypePeriodicParam1d) closedV = true;
      if (surface->GetType() == kQmgTypeRevolutionSurface) {
        bool atStart = false, atEnd = false;
        stIsRevolutionProfileOnAxis(static_cast<const QmgSurfOfRevolution&>(*surface), face->GetTolerance(), atStart,
                                    atEnd);
        if (atStart || atEnd) (surface->HasReversedOrientation() ? closedU : closedV) = false;
      }
      if (surface->GetType() == kQmgTypePlane) continue;
      if (surface->GetType() == kQmgTypeCylinder) closedV = true;
    }
    // Closed both ways, the surface has no border to clamp to.
    if (closedU && closedV) continue;
    QmCountedPtrArray<QmCoEdge> coEdges;
    face->GetCoEdges(coEdges);
    for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
      QmCoEdge* coEdge = coEdges.GetAt(i);
      const QmgCurve* uv = coEdge->GetUVCurve();
      if (uv == nullptr) continue;
      // The edge tolerance counts only where it is larger than the body's.
      const double tolE = std::max(tol, coEdge->GetEdgeTolerance());
      QmgArray<QmgVector3d> points;
      QmgArray<double> weights, knots;
      QmgArray<uint32_t> multiplicities;
      uint32_t degree = 0, dimension = 0;
      bool rational = false;
      // The type is tested first because the cast below is valid only for a B-spline curve.
      if (uv->GetType() != kQmgTypeBSplineCurve ||
          static_cast<const QmgBSplineCurve*>(uv)->GetDefinition(&points, &weights, &knots, &multiplicities, &degree,
                                                                  &dimension, &rational) != 0) {
        stRecord("QMKERNEL_CLAMPUVCURVEONSURFACEDOMAIN_SILENT_FAILURE_BSPLINE_GetData");
        return 0;
      }
      const double e = tol / 10;
      bool changed = false;
      // A B-spline curve with positive weights lies in the convex hull of its control points, so
      // once they are all inside the domain the curve is too. A point that stClamps refuses stays
      // outside.
      for (uint32_t k = 0; k < points.Count(); ++k) {
        QmgVector3d& p = points[k];
        const QmgVector2d at(p.m_dX, p.m_dY);
        if (!closedU && p.m_dX < d.m_min.m_dX &&
            stClamps(p.m_dX - d.m_min.m_dX, stSurfacePointDistance(*surface, e, at, QmgVector2d(d.m_min.m_dX, p.m_dY)),
                     tolE, singular.uMin)) {
          p.m_dX = d.m_min.m_dX;
          changed = true;
        }
        if (!closedU && p.m_dX > d.m_max.m_dX &&
            stClamps(p.m_dX - d.m_max.m_dX, stSurfacePointDistance(*surface, e, at, QmgVector2d(d.m_max.m_dX, p.m_dY)),
                     tolE, singular.uMax)) {
          p.m_dX = d.m_max.m_dX;
          changed = true;
        }
        // Taken after the u clamp, so the v distance is measured from the point's new place. In a
        // domain from 0 to 1 both ways, (-0.001, 1.002) can first become (0, 1.002) and is then
        // compared with (0, 1).
        const QmgVector2d atV(p.m_dX, p.m_dY);
        if (!closedV && p.m_dY < d.m_min.m_dY &&
            stClamps(p.m_dY - d.m_min.m_dY, stSurfacePointDistance(*surface, e, atV, QmgVector2d(p.m_dX, d.m_min.m_dY)),
                     tolE, singular.vMin)) {
          p.m_dY = d.m_min.m_dY;
          changed = true;
        }
        if (!closedV && p.m_dY > d.m_max.m_dY &&
            stClamps(p.m_dY - d.m_max.m_dY, stSurfacePointDistance(*surface, e, atV, QmgVector2d(p.m_dX, d.m_max.m_dY)),
                     tolE, singular.vMax)) {
          p.m_dY = d.m_max.m_dY;
          changed = true;
        }
      }
      if (!changed) continue;
      QmgCountedPtr<QmgBSplineCurve> clamped;
      // Knots, multiplicities, weights and degree are passed on unchanged, so the curve keeps its
      // parameter interval. If the creation fails, the co-edge keeps its old curve.
      if (QmgBSplineCurve::Create(points.Data(), points.Count(), weights.Count() != 0 ? weights.Data() : nullptr,
                                  knots.Data(), multiplicities.Data(), knots.Count(), degree, dimension, 0,
                                  &clamped) == 0 &&
          clamped)
        coEdge->SetUVCurve(clamped.Get());
    }
  }
  return 0;
}

}  // namespace

uint32_t ClampUVCurvesOnSurfaceDomain(QmBrepData* body, bool useSurfaceKindRules) {
  return RunGuarded([&] { return stClampUVCurvesOnSurfaceDomain(body, useSurfaceKindRules); });
}

}  // namespace QmBrepDataTools
