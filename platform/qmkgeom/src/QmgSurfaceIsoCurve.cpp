// Iso curves of surfaces, the centre circle of a torus and the limit
// parameter of a cone: exact lines, circles and B-spline curves where the
// kind has them, a curve on a copy of the surface otherwise.
#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"

#define QMG_SOURCE_NAME "QmgSurfaceIsoCurve.cpp"
#include "QmgSurfaceUtil.h"

using namespace qmg_surface;

namespace {

// The circle through P travelled at constant speed (P' and P'' its
// derivatives in w), as an arc over [w0, w1] with w as its parameter.
// Non-zero when the data do not describe a circle.
uint32_t CircleFrom(const QmgVector3d& p, const QmgVector3d& d1, const QmgVector3d& d2, double w0, double w1,
                    QmgCountedPtr<QmgCurve>* out) {
  double speed = Length(d1), acc = Length(d2);
  // The negated comparisons refuse NaN as well as zero lengths.
  if (!(speed > 1e-300) || !(acc > 1e-300)) return kQmgSurfaceNoSolution;
  // At constant speed the acceleration points to the centre with length speed^2 / r. Speed 6 and
  // acceleration 12 give r = 3, and d2 * (3 / 12) is the step of length 3 from p to the centre.
  double r = speed * speed / acc;
  if (!std::isfinite(r) || !(r > 0.0)) return kQmgSurfaceNoSolution;
  QmgVector3d centre = p + d2 * (r / acc);
  QmgVector3d x = (p - centre) * (1.0 / r);
  // Removes what rounding leaves of d1 along x, so that the frame is orthogonal and the arc sets
  // out from p in the direction of d1.
  QmgVector3d y = d1 - x * x.Dot(d1);
  double ly = Length(y);
  if (!(ly > 1e-300)) return kQmgSurfaceNoSolution;
  y = y * (1.0 / ly);
  QmgAxis2Placement frame;
  frame.m_origin = centre;
  frame.m_xAxis = x;
  frame.m_yAxis = y;
  frame.m_zAxis = x.Cross(y);
  QmgCountedPtr<QmgCurve> c;
  // The arc starts at angle 0, which is p, and sweeps the angular speed times the length of the
  // range. SetParameterRange then renames its parameter to w.
  uint32_t status = QmKGeomCreateArcCurve(frame, r, 0.0, speed / r * (w1 - w0), 3, &c);
  if (status != 0) return status;
  status = c->SetParameterRange(QmgInterval(w0, w1));
  if (status != 0) return status;
  *out = c;
  return 0;
}

// Whether the curve reproduces the surface's iso line at a few parameters.
bool Matches(const QmgSurface& s, const QmgCurve& c, int fixedDirection, double value, double w0, double w1) {
  double size = s.GetCharacteristicSize();
  // A full circle run backwards agrees with the right one at 0, 0.5 and 1; only the sample at 0.3
  // tells them apart.
  for (double f : {0.0, 0.3, 0.5, 1.0}) {
    double w = w0 + (w1 - w0) * f;
    QmgVector3d a, b;
    QmgVector2d uv = fixedDirection == 0 ? QmgVector2d(value, w) : QmgVector2d(w, value);
    if (s.Evaluate(uv, &a) != 0 || c.EvaluateDerivativesAt(w, 0, 0.0, false, &b, true) != 0) return false;
    // The tolerance grows with the surface and with the distance from the origin: size 10 and a
    // point 90 away allow 1e-7.
    if (Distance(a, b) > 1e-9 * (size + Length(a))) return false;
  }
  return true;
}

// The iso curve of a B-spline surface from its control net: the net
// combined with the basis functions of the fixed own direction.
uint32_t BSplineIso(const QmgBSplineSurface& s, int ownFixed, double ownValue, QmgCountedPtr<QmgCurve>* out) {
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights, knots[2];
  uint32_t degree[2] = {0, 0};
  uint32_t status = s.GetDefinitionArrays(&points, &weights, &knots[0], &knots[1], &degree[0], &degree[1]);
  if (status != 0) return status;
  // A full knot vector has count + degree + 1 entries, so 8 knots of degree 3 belong to 4 control
  // points.
  uint32_t count[2] = {knots[0].Count() - degree[0] - 1, knots[1].Count() - degree[1] - 1};
  bool rational = weights.Count() != 0;
  int run = 1 - ownFixed;
  uint32_t p = degree[ownFixed];
  // Only the p + 1 basis functions of this span can be non-zero at ownValue; they belong to the
  // net's rows span - p to span.
  uint32_t span = QmgBSplineBasis::FindSpan(p, knots[ownFixed].Data(), count[ownFixed], ownValue, true);
  double n[kQmgBSplineMaxDegree + 1];
  QmgBSplineBasis::BasisFunctions(span, ownValue, p, knots[ownFixed].Data(), n);
  QmgArray<QmgVector3d> cp;
  QmgArray<double> cw;
  if (!cp.SetSize(count[run]) || !cw.SetSize(count[run])) return QMG_FAIL(kQmgSurfaceBadArgument);
  for (uint32_t r = 0; r < count[run]; ++r) {
    QmgVector3d h;
    double w = 0.0;
    for (uint32_t k = 0; k <= p; ++k) {
      uint32_t f = span - p + k;
      // The net is stored with own direction 1 running fastest: with count[1] = 4, the point (2,
      // 1) is at index 9.
      uint32_t index = ownFixed == 0 ? f * count[1] + r : r * count[1] + f;
      double wk = rational ? weights[index] : 1.0;
      // Sums weighted points and weights apart, then divides. Basis values of 0.5 with weights 1
      // and 3 give w = 2 and the point 0.25 P0 + 0.75 P1; w becomes the new control point's
      // weight.
      h = h + points[index] * (n[k] * wk);
      w += n[k] * wk;
    }
    if (!(w > 0.0)) return QMG_FAIL(kQmgSurfaceBadArgument);
    cp[r] = h * (1.0 / w);
    cw[r] = w;
  }
  QmgCountedPtr<QmgBSplineCurve> c;
  status = QmgBSplineCurve::CreateWithFullKnots(cp.Data(), count[run], rational ? cw.Data() : nullptr,
                                                knots[run].Data(), knots[run].Count(), degree[run], 3, &c);
  if (status != 0) return status;
  *out = QmgCountedPtr<QmgCurve>(c.Get());
  return 0;
}

}  // namespace

// The result runs over the domain of the parameter that is not fixed, with that parameter as its
// own. An exact curve is only a candidate until Matches accepts it; a failure on the way there
// leads to the curve on a surface copy, not to an error status.
uint32_t QmgSurface::GetIsoCurve(double value, double tolerance, bool firstFixed, QmgCountedPtr<QmgCurve>* out) const {
  (void)tolerance;
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgCurve>();
  QmgDomain d = GetDomain();
  if (!std::isfinite(value) || !m_map[0] || !m_map[1] || !IsFinite(d) || d.IsEmpty())
    return QMG_FAIL(kQmgSurfaceBadArgument);
  const int fd = firstFixed ? 0 : 1, rd = 1 - fd;
  double lo = fd == 0 ? d.m_min.m_dX : d.m_min.m_dY, hi = fd == 0 ? d.m_max.m_dX : d.m_max.m_dY;
  double w0 = rd == 0 ? d.m_min.m_dX : d.m_min.m_dY, w1 = rd == 0 ? d.m_max.m_dX : d.m_max.m_dY;
  double period = m_map[fd]->GetPeriod();
  if (period > 0.0) {
    // Brings the value into the period that starts at lo. fmod keeps the sign of its argument,
    // hence the second step: with lo = 1 and period 4, -2 stays -2 at first and then becomes 2.
    value = lo + std::fmod(value - lo, period);
    if (value < lo) value += period;
  } else {
    // Values just outside the domain are accepted and clamped: on [0, 10] the slack is 1e-8, so
    // 10.000000005 becomes 10.
    double slack = 1e-9 * (hi - lo) + 1e-300;
    if (value < lo - slack || value > hi + slack) return QMG_FAIL(kQmgSurfaceBadArgument);
    value = std::clamp(value, lo, hi);
  }
  if (!(w1 > w0)) return QMG_FAIL(kQmgSurfaceBadArgument);
  // With swapped parameters, fixing the outer first parameter fixes own direction 1 and lets own
  // direction 0 run.
  const int ownFixed = m_bSwapped ? 1 - fd : fd, ownRun = 1 - ownFixed;
  const uint32_t type = GetType();
  QmgCountedPtr<QmgCurve> exact;
  if (type == kQmgTypeBSplineSurface) {
    double ownValue = m_map[fd]->ToOwn(value);
    double a = m_map[rd]->ToOwn(w0), b = m_map[rd]->ToOwn(w1);
    if (BSplineIso(static_cast<const QmgBSplineSurface&>(*this), ownFixed, ownValue, &exact) == 0) {
      QmgInterval whole = exact->GetInterval();
      QmgInterval part(std::min(a, b), std::max(a, b));
      bool ok = true;
      // The net gives a curve over the whole knot range. It is cut in own parameters first, then
      // reversed if the map runs backwards, and renamed last, since SetParameterRange replaces the
      // parameters the cut refers to. If [0, 2] maps to 5 down to 3, the part [3, 5] is reversed
      // and becomes [0, 2].
      if (part.m_dMin > whole.m_dMin || part.m_dMax < whole.m_dMax)
        ok = exact->SetInterval(QmgInterval(std::max(part.m_dMin, whole.m_dMin), std::min(part.m_dMax, whole.m_dMax))) == 0;
      if (ok && b < a) ok = exact->Reverse() == 0;
      if (ok) ok = exact->SetParameterRange(QmgInterval(w0, w1)) == 0;
      if (!ok) exact = QmgCountedPtr<QmgCurve>();
    }
  } else if (type == kQmgTypePlane || type == kQmgTypeCylinder || type == kQmgTypeCone || type == kQmgTypeSphere ||
             type == kQmgTypeTorus) {
    // Cylinders and cones give circles only where the running direction is periodic; their other
    // iso lines are straight, as are all those of a plane.
    bool circle = type == kQmgTypeSphere || type == kQmgTypeTorus ||
                  (type != kQmgTypePlane && GetOwnPeriod(ownRun) > 0.0);
    QmgVector2d start = fd == 0 ? QmgVector2d(value, w0) : QmgVector2d(w0, value);
    // Unequal scales would turn the circle into an ellipse. Such a surface enters neither branch,
    // leaves exact empty and gets the curve on a surface copy.
    if (circle && IsSimilarityPlacement()) {
      QmgVector3d e[9];
      if (EvaluateDerivativesAt(start, 2, nullptr, 0, e) == 0) {
        // Entry 3 * i + j is the derivative of order i in the first parameter and j in the second,
        // so the running parameter's first two are at 3 and 6 or at 1 and 2.
        const QmgVector3d& d1 = rd == 0 ? e[3] : e[1];
        const QmgVector3d& d2 = rd == 0 ? e[6] : e[2];
        if (CircleFrom(e[0], d1, d2, w0, w1, &exact) != 0) exact = QmgCountedPtr<QmgCurve>();
      }
    } else if (!circle) {
      QmgVector3d a, b;
      QmgVector2d end = fd == 0 ? QmgVector2d(value, w1) : QmgVector2d(w1, value);
      if (Evaluate(start, &a) == 0 && Evaluate(end, &b) == 0 && QmKGeomCreateSegmentCurve(a, b, 3, &exact) == 0) {
        if (exact->SetParameterRange(QmgInterval(w0, w1)) != 0) exact = QmgCountedPtr<QmgCurve>();
      } else {
        exact = QmgCountedPtr<QmgCurve>();
      }
    }
  }
  if (exact && Matches(*this, *exact, fd, value, w0, w1)) {
    *out = exact;
    return 0;
  }
  // A curve on a copy of the surface along the parameter line.
  QmgCountedPtr<QmgSurface> copy;
  uint32_t status = Clone(&copy);
  if (status != 0) return status;
  // The segment lies in the parameter plane, with (u, v) as x and y. Giving it the range [w0, w1]
  // makes its parameter equal to the running one.
  QmgVector3d a = fd == 0 ? QmgVector3d(value, w0, 0) : QmgVector3d(w0, value, 0);
  QmgVector3d b = fd == 0 ? QmgVector3d(value, w1, 0) : QmgVector3d(w1, value, 0);
  QmgCountedPtr<QmgCurve> line;
  status = QmKGeomCreateSegmentCurve(a, b, 2, &line);
  if (status != 0) return status;
  status = line->SetParameterRange(QmgInterval(w0, w1));
  if (status != 0) return status;
  return QmgCurveOnSurface::Create(copy.Get(), line.Get(), out);
}

// Kinds other than the cone answer with kQmgSurfaceNoSolution, untraced because it is an ordinary
// result. firstDirection is written only on success.
uint32_t QmgSurface::GetLimitParameter(bool* firstDirection, double* value) const {
  if (firstDirection == nullptr || value == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  if (GetType() != kQmgTypeCone) return kQmgSurfaceNoSolution;
  int direction = 1;
  uint32_t status = static_cast<const QmgCone&>(*this).GetApexParameter(value, &direction);
  if (status != 0) return status;
  *firstDirection = direction == 0;
  return 0;
}

uint32_t QmgTorus::GetCentreCircle(QmgCountedPtr<QmgCurve>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgCurve>();
  if (!IsSimilarityPlacement() || !m_map[0] || !m_map[1]) return QMG_FAIL(kQmgSurfaceNotAvailable);
  // The angle around the axis is own direction 0.
  const int ext = m_bSwapped ? 1 : 0;
  const QmgParam1d& map = *m_map[ext];
  double wa = map.FromOwn(0.0), wb = map.FromOwn(kTwoPi);
  // A reversing map gives wa > wb, so the ends are sorted and s is the own angle at the lower end,
  // 2 pi instead of 0.
  double w0 = std::min(wa, wb), w1 = std::max(wa, wb);
  double s = map.ToOwn(w0), k = map.GetOwnScale();
  double R = m_dMajorRadius;
  if (!(R > 0.0)) return QMG_FAIL(kQmgSurfaceNoSolution);
  QmgVector3d p = PlacePoint(QmgVector3d(R * std::cos(s), R * std::sin(s), 0.0));
  // The chain rule puts k into the first derivative and k * k into the second. A negative k thus
  // reverses the travel while d2 still points to the centre; for k = -2 in an unscaled placement
  // the radius is 4 R^2 / (4 R) = R.
  QmgVector3d d1 = PlaceVector(QmgVector3d(-R * std::sin(s), R * std::cos(s), 0.0)) * k;
  QmgVector3d d2 = PlaceVector(QmgVector3d(-R * std::cos(s), -R * std::sin(s), 0.0)) * (k * k);
  uint32_t status = CircleFrom(p, d1, d2, w0, w1, out);
  // CircleFrom reports failure without a trace, as GetIsoCurve has a fallback for it; here it is
  // final and is traced.
  if (status != 0) return QMG_FAIL(status);
  return 0;
}
