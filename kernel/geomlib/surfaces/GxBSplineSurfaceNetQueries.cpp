// Queries of a B-spline surface that read its control net or build on its
// evaluation: straight parameter lines, straightness of the net along a
// direction, the parameters of a point with where it lies, and the
// extension of the domain (only within the knot range).
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwNetMeasures.h"
#include "geomlib/nurbs/GwPoints.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"

namespace {

GxVector3d CartesianNetPoint(const GwSurface& s, uint32_t i, uint32_t j) {
  return GwNetPointPosition(s.net->rows[i][j]);
}

double Magnitude(const GxVector3d& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

// Whether every line of the net (rows when byRows, else columns) is a
// straight segment along the unit direction d: 1, 0 (also when a line's
// first segment is too short to tell), or a failing status.
int32_t NetLinesAlong(const GwSurface& s, bool byRows, const GxVector3d& d) {
  const uint32_t lines = (byRows ? s.net->lastRow : s.net->lastColumn) + 1;
  const uint32_t points = (byRows ? s.net->lastColumn : s.net->lastRow) + 1;
  if (points < 2) return 0;
  for (uint32_t l = 0; l < lines; ++l) {
    const auto at = [&](uint32_t k) { return byRows ? CartesianNetPoint(s, l, k) : CartesianNetPoint(s, k, l); };
    const GxVector3d P = at(0), Q = at(1);
    GxVector3d e = Q - P;
    if (e.SquaredLength() < 1e-12) return 0;
    if (std::fabs(e.SquaredLength() - 1.0) >= 1e-12) (void)e.Normalize();
    const double tolerance = (Magnitude(P) + 1.0 + Magnitude(Q)) * 1e-12;
    if (1.0 - tolerance > std::fabs(Dot(e, d))) return 0;
    for (uint32_t k = 2; k < points; ++k) {
      double distance = 0;
      const GxStatus status = GxDistancePointToLine(P, Q - P, at(k), &distance);
      if (status != kGxSuccess) return static_cast<int32_t>(status);
      if (distance > tolerance) return 0;
    }
  }
  return 1;
}

// A degree-1 two-point curve, or one that the straightness test accepts
// with a chord of at least 1e-12.
bool IsStraightCurve(const GxBSplineCurve& curve) {
  if (curve.GetDegree() == 1 && curve.GetControlPointCount() == 2) return true;
  GxVector3d start, chord;
  return curve.IsStraight(10, 1e-10, &start, &chord) == 1 && chord.Length() >= 1e-12;
}

}  // namespace

GxStatus GxBSplineSurface::GetLinearDirections(uint32_t* linearU, uint32_t* linearV) const {
  if (linearU == nullptr || linearV == nullptr) return kGxBadArgument;
  *linearU = *linearV = 0;
  // The form code says what to look at: a plane is linear both ways
  // without a look, a general net is answered "not linear" without one.
  const uint32_t form = GetSurfaceFormCode();
  if (form == kGxSurfaceFormPlane) {
    *linearU = *linearV = 1;
    return kGxSuccess;
  }
  if (form != 1 && form != kGxSurfaceFormRevolution && form != 6) return kGxSuccess;
  const GxExtent2d domain = GetNaturalUVDomain();
  for (uint32_t direction = 0; direction < 2; ++direction) {
    GxBSplineCurve* iso = nullptr;
    const GxStatus status = CreateIsoCurveApproximation(GetContext(), direction,
                                                        direction == 0 ? domain.UMin() : domain.VMin(), 0.0, &iso,
                                                        nullptr);
    if (status != kGxSuccess) return status;
    const bool straight = iso != nullptr && IsStraightCurve(*iso);
    delete iso;
    if (straight) {
      // The curve at u = u min runs along v, the one at v = v min along u.
      (direction == 0 ? *linearV : *linearU) = 1;
      break;
    }
  }
  return kGxSuccess;
}

int32_t GxBSplineSurface::IsExtrusionAlong(const GxVector3d& direction) const {
  if (!std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z))
    return static_cast<int32_t>(kGxBadArgument);
  GxVector3d d = direction;
  const GxStatus status = d.Normalize();
  if (status != kGxSuccess) return static_cast<int32_t>(status);
  if (IsKindOf(kGxClassPlane)) {
    const GxAxis2Placement& frame = static_cast<const GxPlane*>(this)->GetFrame();
    return std::fabs(Dot(d, frame.m_oZ)) < (Magnitude(frame.m_oOrigin) + 1.0) * 1e-12 ? 1 : 0;
  }
  if (m_pSurface == nullptr || m_pSurface->net == nullptr) return 0;
  // Coefficients tell nothing of straight lines through points.
  if (IsPowerBasis()) return static_cast<int32_t>(GxUnsupportedOperation());
  const int32_t rows = NetLinesAlong(*m_pSurface, true, d);
  if (rows != 0) return rows;
  return NetLinesAlong(*m_pSurface, false, d);
}

GxStatus GxBSplineSurface::LocatePointParameter(const GxExtent2d& extent, const GxVector3d& point, double tolerance,
                                                double* u, double* v, uint32_t* location) const {
  if (u == nullptr || v == nullptr || location == nullptr) return kGxBadArgument;
  GxSolutionArray solutions;
  const GxStatus status = SolvePointDistance(extent, kGxProblemNearest, point, tolerance, nullptr, true, solutions);
  if (status != kGxSuccess) return status;
  if (solutions.GetCount() == 0) return kGxBadArgument;
  const double su = solutions[0].a.t1, sv = solutions[0].a.t2;
  // A point on a seam or a collapsed edge comes back as one merged
  // record, so its position is looked at whatever the count.
  uint32_t where = kGxLocationUnique;
  if (IsPositionClosedInDirection(extent, 0, nullptr) != 0 &&
      (std::fabs(su - extent.UMin()) < 1e-12 || std::fabs(su - extent.UMax()) < 1e-12)) {
    where = kGxLocationAtSeam;
  }
  if (IsPositionClosedInDirection(extent, 1, nullptr) != 0 &&
      (std::fabs(sv - extent.VMin()) < 1e-12 || std::fabs(sv - extent.VMax()) < 1e-12)) {
    where = where == kGxLocationUnique ? kGxLocationAtProfileEnd : kGxLocationAtSeamAndProfileEnd;
  }
  uint32_t collapsed = 0;
  if (IsDegenerateAt(su, sv, &collapsed, nullptr, false) != 0) where = kGxLocationOnAxis;
  *u = su;
  *v = sv;
  *location = where;
  return kGxSuccess;
}

GxStatus GxBSplineSurface::ExtendToUVDomain(const GxExtent2d& extent, const uint8_t* periodicity) {
  if (periodicity != nullptr) {
    const GxStatus status = SetPeriodicity(*periodicity);
    if (status != kGxSuccess) return status;
  }
  return extent.IsInside(GetNaturalUVDomain()) ? kGxSuccess : kGxBadArgument;
}

GxStatus GxBSplineSurface::AnalyzeControlNetPatch(const GxExtent2d& extent, GxVector3d corners[4], GxExtent3d* box,
                                                  GxParallelepiped* slab, double deviations[2],
                                                  double angles[2]) const {
  if (corners == nullptr || !(extent.UMin() <= extent.UMax()) || !(extent.VMin() <= extent.VMax()))
    return kGxBadArgument;
  // The patch of a net of control points; coefficients make none.
  if (IsPowerBasis()) return GxUnsupportedOperation();
  // The span search holds a parameter past the knots on the end span: an
  // extent beyond the knot range is refused first.
  const GxExtent2d d = GetNaturalUVDomain();
  const auto beyond = [](double lo, double hi, double a, double b) {
    return a < lo - (std::fabs(lo) + 1.0) * 1e-12 || b > hi + (std::fabs(hi) + 1.0) * 1e-12;
  };
  if (m_pSurface == nullptr || beyond(d.UMin(), d.UMax(), extent.UMin(), extent.UMax()) ||
      beyond(d.VMin(), d.VMax(), extent.VMin(), extent.VMax()))
    return kGxBadArgument;
  uint32_t u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  GxStatus status = FindSpans(extent.UMin(), extent.VMin(), kGwSideRight, kGwSideRight, &u0, &v0);
  if (status == kGxSuccess) status = FindSpans(extent.UMax(), extent.VMax(), kGwSideLeft, kGwSideLeft, &u1, &v1);
  if (status != kGxSuccess) return status;
  if (u0 > u1 || v0 > v1) return kGxBadArgument;
  const uint32_t p = m_pSurface->p, q = m_pSurface->q;
  double b[6], c[4][3];
  status = GwMeasureSubNet(m_pSurface, u0 - p, v0 - q, u1, v1, b, slab, c[0], c[1], c[2], c[3],
                           deviations != nullptr ? &deviations[0] : nullptr,
                           deviations != nullptr ? &deviations[1] : nullptr, angles != nullptr ? &angles[0] : nullptr,
                           angles != nullptr ? &angles[1] : nullptr);
  if (status != kGxSuccess) return status;
  for (int k = 0; k < 4; ++k) corners[k] = {c[k][0], c[k][1], c[k][2]};
  if (box != nullptr) {
    box->m_oMin = {b[0], b[1], b[2]};
    box->m_oMax = {b[3], b[4], b[5]};
  }
  return kGxSuccess;
}
