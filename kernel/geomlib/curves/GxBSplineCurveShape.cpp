// Shape tests of a B-spline curve on its control polygon.
#include <cmath>
#include <initializer_list>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxLine.h"

bool GxBSplineCurve::IsPlanar(double tolerance) const {
  if (GetDimension() == 2) return true;
  GxTA<GxVector3d> points;
  GxTA<double> weights;
  if (GetControlPointsAndWeights(points, weights) != kGxSuccess) return false;
  const uint32_t n = points.GetCount();
  // The plane through the first point and the two points that span the
  // largest triangle with it; a polygon on one line is planar.
  uint32_t far = 0;
  for (uint32_t i = 1; i < n; ++i) {
    if ((points[i] - points[0]).SquaredLength() > (points[far] - points[0]).SquaredLength()) far = i;
  }
  GxVector3d normal{};
  for (uint32_t i = 1; i < n; ++i) {
    const GxVector3d c = Cross(points[far] - points[0], points[i] - points[0]);
    if (c.SquaredLength() > normal.SquaredLength()) normal = c;
  }
  if (normal.Normalize() != kGxSuccess) return true;
  for (uint32_t i = 0; i < n; ++i) {
    if (std::fabs(Dot(points[i] - points[0], normal)) > tolerance) return false;
  }
  return true;
}

GxStatus GxBSplineCurve::CreateAnalyticCurve(GxContext* context, const GxExtent1d&, uint32_t, GxCurve** curve) const {
  *curve = nullptr;
  if (GetDegree() != 1 || GetControlPointCount() != 2) return kGxSuccess;
  GxVector3d start, end;
  GetEndPoints(&start, &end, nullptr, nullptr);
  GxLine* line = nullptr;
  if (GxLine::CreateFromPoints(context, GetDimension(), start, end, line) != kGxSuccess) return kGxSuccess;
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  const GxStatus status = line->Reparametrize(natural);
  if (status != kGxSuccess) {
    delete line;
    return status;
  }
  *curve = line;
  return kGxSuccess;
}

namespace {

GxVector3d CurvatureVector(const GxVector3d& d1, const GxVector3d& d2) {
  GxVector3d u = d1;
  (void)u.Normalize();
  return (1.0 / d1.SquaredLength()) * Cross(Cross(u, d2), u);
}

}  // namespace

GxStatus GxBSplineCurve::ComputeKnotContinuity(uint32_t* overall, GxTA<GxContinuityType>& codes) const {
  GxTA<double> knots;
  GxStatus status = GetKnots(knots, nullptr);
  if (status != kGxSuccess) return status;
  const uint32_t n = knots.GetCount();
  codes.SetSize(n);
  if (codes.GetCount() != n) return kGxOutOfMemory;
  *overall = kGxContinuityC2;
  if (n == 0) return kGxSuccess;
  codes[0] = codes[n - 1] = kGxContinuityGap;
  for (uint32_t i = 1; i + 1 < n; ++i) {
    GxVector3d A[3], B[3];
    if ((status = Evaluate(knots[i], 2, true, A)) != kGxSuccess) return status;
    if ((status = Evaluate(knots[i], 2, false, B)) != kGxSuccess) return status;
    const double m = std::fmax(std::fabs(A[0].x), std::fmax(std::fabs(A[0].y), std::fabs(A[0].z)));
    GxContinuityType code = kGxContinuityGap;
    if ((A[0] - B[0]).SquaredLength() > (m + 1.0) * 1e-12) {
      code = kGxContinuityGap;
    } else if ((A[1] - B[1]).SquaredLength() <= (A[1].SquaredLength() + 1.0) * 1e-6) {
      code = kGxContinuityC1;
      if ((A[2] - B[2]).SquaredLength() < (A[2].SquaredLength() + 1.0) * 1e-7) {
        code = kGxContinuityC2;
      } else if (A[1].SquaredLength() > 1e-12 && B[1].SquaredLength() > 1e-12) {
        const GxVector3d ka = CurvatureVector(A[1], A[2]), kb = CurvatureVector(B[1], B[2]);
        if ((ka - kb).SquaredLength() < ka.SquaredLength() * 1e-7) code = kGxContinuityC1G2;
      }
    } else if (A[1].Length() < 1e-12 || B[1].Length() < 1e-12) {
      if ((A[0] - B[0]).Length() > (m + 1.0) * 1e-12) return kGxBadArgument;
      code = kGxContinuityG0;
    } else {
      GxVector3d ua = A[1], ub = B[1];
      (void)ua.Normalize();
      (void)ub.Normalize();
      double delta = (ua - ub).SquaredLength();
      if (delta > 1e-4) {
        double angle = 0.0;
        if ((status = ua.AngleBetween(ub, &angle)) != kGxSuccess) return status;
        if (angle < 0.017453292519943295) delta = 0.0;
      }
      if (delta < 1e-4) {
        code = kGxContinuityG1;
        const GxVector3d ka = CurvatureVector(A[1], A[2]), kb = CurvatureVector(B[1], B[2]);
        if ((ka - kb).SquaredLength() < 1e-6) code = kGxContinuityG2;
      } else {
        code = kGxContinuityG0;
      }
    }
    codes[i] = code;
    if (code < *overall) *overall = code;
  }
  return kGxSuccess;
}

GxStatus GxBSplineCurve::MarkSmoothlyClosed(const GxExtent1d& interval) {
  if (interval.m_dMin <= interval.m_dMax) {
    m_oClosureInterval = interval;
    m_uiClosureFlags = 3;
  }
  return kGxSuccess;
}

GxStatus GxBSplineCurve::IsInPlane(const GxVector3d& planePoint, const GxVector3d& planeNormal, double tolerance,
                                   bool* inPlane, double* maximumDistance) const {
  if (!planeNormal.IsUnit()) return kGxBadArgument;
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  double worst = 0.0;
  for (double t : {natural.m_dMin, natural.m_dMax, 0.5 * (natural.m_dMin + natural.m_dMax)}) {
    GxVector3d p;
    const GxStatus status = EvaluatePoint(t, &p);
    if (status != kGxSuccess) return status;
    const double d = std::fabs(Dot(p - planePoint, planeNormal));
    if (d > tolerance) {
      *inPlane = false;
      return kGxSuccess;
    }
    worst = std::fmax(worst, d);
  }
  if (!IsKindOf(kGxClassLine)) {
    GxTA<GxVector3d> points;
    const GxStatus status = GetControlPointsOverInterval(natural, points);
    if (status != kGxSuccess) return status;
    for (uint32_t i = 0; i < points.GetCount(); ++i) {
      worst = std::fmax(worst, std::fabs(Dot(points[i] - planePoint, planeNormal)));
    }
  }
  *maximumDistance = worst;
  *inPlane = worst < tolerance;
  return kGxSuccess;
}
