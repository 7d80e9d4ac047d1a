// Shape tests of a B-spline curve on its control polygon.
#include <cmath>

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
