/*
 * Cuts a line in a surface's parameters into a polyline in space by chord height and angle. The
 * two end points go into the output first, then break points at B-spline creases or an even split
 * on a closed direction, and the refinement divides the intervals further. It calls back through
 * EvaluateLinePoint, which turns one running parameter into a UV point and evaluates the surface
 * there. The points, interval lengths and interval states describe the same intervals and must
 * stay in step.
 */
#include "tessellation/tessellationi/QmParameterLineTessellation.h"

#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"

namespace {
constexpr char16_t kSource[] = u"tessellation/tessellationi";

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

// Reaches the refinement as an untyped pointer and lives on the stack of TessellateParameterLine,
// so it must outlast the run. One parameter runs while the other stays at m_dFixed.
struct LineSource {
  const QmgSurface* m_pSurface;
  QmgDomain m_oDomain;
  bool m_bAlongU;
  double m_dFixed;
  QmgVector2d m_oStep;  // the segment's UV difference, for the tangents
};

QmgVector2d UVAt(const LineSource& s, double t) {
  return s.m_bAlongU ? QmgVector2d(t, s.m_dFixed) : QmgVector2d(s.m_dFixed, t);
}

uint32_t EvaluateLinePoint(void* user, double t, QmEdgeTessPoint& point, QmgVector3d& tangent, QmgVector2d*) {
  const auto& s = *static_cast<const LineSource*>(user);
  point = QmEdgeTessPoint();
  point.m_dParameter = t;
  point.m_oUV = UVAt(s, t);
  // The whole UV step goes in and the 3D tangent comes out, so it points from start to end even
  // when t falls.
  QmgVector3d direction(s.m_oStep.m_dX, s.m_oStep.m_dY, 0.0);
  const uint32_t status = EvaluateSurfacePoint(*s.m_pSurface, s.m_oDomain, point.m_oUV, point.m_oPoint, &direction);
  tangent = direction;
  return status;
}

bool IsFinite(const QmgVector2d& v) { return std::isfinite(v.m_dX) && std::isfinite(v.m_dY); }
}  // namespace

uint32_t EvaluateSurfacePoint(const QmgSurface& surface, const QmgDomain& domain, const QmgVector2d& uv,
                              QmgVector3d& point, QmgVector3d* direction) {
  if (!IsFinite(uv)) return Traced(200, __LINE__);
  const QmgVector2d clamped(std::fmin(std::fmax(uv.m_dX, domain.m_min.m_dX), domain.m_max.m_dX),
                            std::fmin(std::fmax(uv.m_dY, domain.m_min.m_dY), domain.m_max.m_dY));
  const double tolerance = kQmTessEvaluationTolerance;
  QmgVector3d d[4];
  const uint32_t order = direction != nullptr ? 1u : 0u;
  if (const uint32_t status = surface.EvaluateDerivativesAt(clamped, order, &tolerance, 0, d); status != 0)
    return Traced(status, __LINE__);
  point = d[0];
  // direction is both input and output: its x weighs d[2], the derivative along u, and its y
  // weighs d[1], the one along v.
  if (direction != nullptr) *direction = d[2] * direction->m_dX + d[1] * direction->m_dY;
  return 0;
}

// Each side moves out by half the factor times the longest side: a box of 10 by 4 by 2 with factor
// 0.1 gets a margin of 0.5 and becomes 11 by 5 by 3.
void ExpandBoxByLargestSide(QmgBox& out, const QmgBox& in, double factor) {
  const QmgVector3d size = in.m_max - in.m_min;
  const double m = std::fmax(size.m_dX, std::fmax(size.m_dY, size.m_dZ)) * factor * 0.5;
  out = QmgBox(in.m_min.m_dX - m, in.m_min.m_dY - m, in.m_min.m_dZ - m, in.m_max.m_dX + m, in.m_max.m_dY + m,
               in.m_max.m_dZ + m);
}

bool IsPointInBox(const QmgBox& box, const QmgVector3d& p) {
  return p.m_dX >= box.m_min.m_dX && p.m_dX <= box.m_max.m_dX && p.m_dY >= box.m_min.m_dY &&
         p.m_dY <= box.m_max.m_dY && p.m_dZ >= box.m_min.m_dZ && p.m_dZ <= box.m_max.m_dZ;
}

uint32_t TessellateParameterLine(const QmgSurface& surface, const QmgDomain* domain, const QmgVector2d& start,
                                 const QmgVector2d& end, const QmGraphicParameters& request,
                                 QmEdgeTessPointArray& out) {
  using namespace qmtessi;
  out.m_uiCount = 0;
  if (std::isnan(request.m_dChordHeight) || std::isnan(request.m_dAngle) || !IsFinite(start) || !IsFinite(end))
    return Traced(200, __LINE__);
  ScopedRefineWork scoped;
  RefineWork& work = scoped.Get();

  const QmgDomain own = surface.GetDomain();
  const QmgDomain d = domain != nullptr ? *domain : own;
  // The parameter with the larger change runs, a tie going to u. From (0, 2) to (5, 2), t goes
  // from 0 to 5 and v stays at 2.
  const bool alongU = std::fabs(end.m_dY - start.m_dY) <= std::fabs(end.m_dX - start.m_dX);
  LineSource source{&surface, d, alongU, alongU ? start.m_dY : start.m_dX,
                    QmgVector2d(end.m_dX - start.m_dX, end.m_dY - start.m_dY)};
  const double t0 = alongU ? start.m_dX : start.m_dY;
  const double t1 = alongU ? end.m_dX : end.m_dY;

  QmEdgeTessPoint first;
  first.m_dParameter = t0;
  first.m_oUV = start;
  if (const uint32_t s = EvaluateSurfacePoint(surface, d, start, first.m_oPoint, nullptr); s != 0)
    return Traced(s, __LINE__);
  AppendEdgeTessPoint(out, first);
  QmEdgeTessPoint last;
  last.m_dParameter = t1;
  last.m_oUV = end;
  if (const uint32_t s = EvaluateSurfacePoint(surface, d, end, last.m_oPoint, nullptr); s != 0)
    return Traced(s, __LINE__);
  AppendEdgeTessPoint(out, last);
  // A line this short in both directions keeps its two end points and is not refined.
  if (std::fabs(end.m_dX - start.m_dX) < 1e-12 && std::fabs(end.m_dY - start.m_dY) < 1e-12) return 0;

  Refinement r;
  r.m_pOut = &out;
  r.m_pEvaluate = &EvaluateLinePoint;
  r.m_pUser = &source;
  r.m_oTolerances = QmCurveTessTolerances::From(request.m_dChordHeight, request.m_dAngle);
  r.m_oTest.m_pSurface = &surface;
  r.m_oTest.m_pDomain = &source.m_oDomain;
  r.m_oTest.m_bParameterLine = true;
  r.m_uiProbePointLimit = 7;
  r.m_bMidpointFailureEnds = true;
  r.m_bRoundProbe = true;
  // There is one interval to begin with, its length negative when the line runs down the
  // parameter. Interval i lies between points i and i + 1.
  work.m_aLengths.assign(1, t1 - t0);
  work.m_aStates.assign(1, kCheck);

  const bool bspline = surface.GetType() == kQmgTypeBSplineSurface;
  bool inserted = false;
  if (bspline) {
    const auto& bs = static_cast<const QmgBSplineSurface&>(surface);
    QmgArray<double> uKnots;
    QmgArray<double> vKnots;
    QmgArray<uint32_t> uMult;
    QmgArray<uint32_t> vMult;
    uint32_t uDegree = 0;
    uint32_t vDegree = 0;
    if (bs.GetDefinition(nullptr, nullptr, &uKnots, &vKnots, &uMult, &vMult, &uDegree, &vDegree) == 0) {
      const QmgArray<double>& knots = alongU ? uKnots : vKnots;
      const QmgArray<uint32_t>& mult = alongU ? uMult : vMult;
      const uint32_t degree = alongU ? uDegree : vDegree;
      const uint32_t n = knots.Count();
      const bool up = t1 > t0;
      const double lo = up ? t0 : t1;
      const double hi = up ? t1 : t0;
      if (n > 2 && mult.Count() == n) {
        // Knots are visited in the direction of travel, so each new point belongs just before the
        // last one, at index m_uiCount - 1.
        for (uint32_t step = 1; step + 1 <= n; ++step) {
          const uint32_t k = up ? step : n - 1 - step;
          const double t = knots[k];
          if (!(t > lo && t < hi)) break;
          // A knot repeated at least degree times can leave a crease, which needs a point of its
          // own. With degree 3, multiplicity 3 makes a break and 2 does not.
          if (mult[k] < degree) continue;
          QmEdgeTessPoint p;
          QmgVector3d tangent;
          if (EvaluateLinePoint(&source, t, p, tangent, nullptr) != 0) {
            r.m_bEvaluationFailed = true;
            continue;
          }
          InsertBreakPoint(r, work, out.m_uiCount - 1, p, nullptr);
          inserted = true;
        }
      }
    }
  }

  const bool bends = bspline ? (static_cast<const QmgBSplineSurface&>(surface).GetDegree(true) >= 2 ||
                                static_cast<const QmgBSplineSurface&>(surface).GetDegree(false) >= 2)
                             : surface.GetType() != kQmgTypePlane;
  if (!inserted && bends) {
    // Around a closed direction both ends can be the same point in space, where a single chord
    // tells nothing about the curve. Four equal parts avoid this: t from 0 to 8 gets points at 2,
    // 4 and 6.
    uint32_t n = 1;
    if (QmSurfaceClosureTable::IsClosed(surface, alongU)) {
      const double a = alongU ? d.m_min.m_dX : d.m_min.m_dY;
      const double b = alongU ? d.m_max.m_dX : d.m_max.m_dY;
      const double oa = alongU ? own.m_min.m_dX : own.m_min.m_dY;
      const double ob = alongU ? own.m_max.m_dX : own.m_max.m_dY;
      if (domain == nullptr || (std::fabs(a - oa) <= 1e-12 && std::fabs(b - ob) <= 1e-12)) n = 4;
    }
    bool splitDone = true;
    for (uint32_t k = 1; k < n; ++k) {
      const double t = t0 + k * (t1 - t0) / n;
      const double rounded = static_cast<float>(t);
      QmEdgeTessPoint p;
      QmgVector3d tangent;
      if (EvaluateLinePoint(&source, rounded, p, tangent, nullptr) != 0) {
        r.m_bEvaluationFailed = true;
        splitDone = false;
        break;
      }
      // The point and its UV were taken at the float-rounded parameter, but the polyline records
      // the unrounded one.
      p.m_dParameter = t;
      InsertBreakPoint(r, work, k, p, nullptr);
    }
    if (splitDone && n > 1) {
      for (uint32_t k = 1; k < n; ++k) {
        const int need = NeedsSplitAtMidpoint(out[k - 1], out[k + 1], out[k], nullptr, r.m_oTolerances, r.m_oTest,
                                              nullptr, nullptr);
        const uint8_t state = need != 0 ? static_cast<uint8_t>(kSplit) : static_cast<uint8_t>(kCheck);
        // An inner point borders two intervals, and a split mark from the previous point is kept:
        // if point 1 asks for a split and point 2 does not, interval 1 stays marked and interval 2
        // is only checked.
        for (uint32_t i : {k - 1, k})
          if (work.m_aStates[i] != kSplit) work.m_aStates[i] = state;
      }
    }
  }
  return RunRefinement(r, work);
}
