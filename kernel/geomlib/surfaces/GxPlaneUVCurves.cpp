// The parameter-space images of a curve on a plane, in closed form: the
// plane's parameters are an affine function of space, so the image of a
// line is a line and the image of a B-spline curve is the curve of the
// images of its control points (with the same weights and knots).
#include <algorithm>
#include <cmath>

#include "geomlib/adapters/GxQmgCurve.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxPlane.h"

namespace {

GxVector3d ClampedImage(const GxPlane& plane, const GxExtent2d& domain, const GxVector3d& point) {
  double u = 0.0, v = 0.0;
  plane.ProjectPointToUV(point, &u, &v);
  return {std::clamp(u, domain.UMin(), domain.UMax()), std::clamp(v, domain.VMin(), domain.VMax()), 0.0};
}

}  // namespace

GxStatus GxPlane::CreateUVCurvesFromCurve(GxContext* context, const GxExtent2d& domain, const GxCurve& curve,
                                          const GxExtent1d& interval, double tolerance, double* maxDeviation,
                                          double* value, GxTA<GxCurve*>& curves, bool extend, const double* cap,
                                          bool quick, bool* lateStart) const {
  const auto general = [&] {
    return GxSurface::CreateUVCurvesFromCurve(context, domain, curve, interval, tolerance, maxDeviation, value, curves,
                                              extend, cap, quick, lateStart);
  };
  // A kernel line or ellipse seen through an adapter: its B-spline form
  // (exact for a line) within half the tolerance, whose image is found in
  // closed form below; other adapter curves are followed by the march.
  if (curve.IsKindOf(kGxClassQmCurve)) {
    const QmgCurve* kernel =
        curve.IsKindOf(kGxClassQmgCurve) ? static_cast<const GxQmgCurve&>(curve).GetKernelCurve() : nullptr;
    if (kernel != nullptr && (kernel->IsKindOf(kQmgTypeLine) || kernel->IsKindOf(kQmgTypeEllipse))) {
      GxBSplineCurve* form = nullptr;
      double error = 0.0;
      if (static_cast<const GxQmCurve&>(curve).ConvertToBSpline(context, &interval, tolerance / 2, true, &error,
                                                               &form) == kGxSuccess &&
          form != nullptr) {
        const GxStatus status = CreateUVCurvesFromCurve(context, domain, *form, interval, tolerance, maxDeviation,
                                                        value, curves, extend, cap, quick, lateStart);
        delete form;
        if (status == kGxSuccess) return kGxSuccess;
      }
    }
    return general();
  }
  // A curve without a control net is followed by the general march.
  if (!curve.IsKindOf(kGxClassBSplineCurve)) return general();
  if (maxDeviation == nullptr || value == nullptr || context == nullptr) return kGxBadArgument;
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  if (!(t0 <= t1) || !(tolerance > 0.0) || !(domain.UMin() <= domain.UMax()) || !(domain.VMin() <= domain.VMax()))
    return kGxBadArgument;
  curves.SetSize(0);
  *maxDeviation = 0.0;
  *value = 0.0;
  const GxVector3d& origin = m_oFrame.m_oOrigin;
  const GxVector3d& normal = m_oFrame.m_oZ;
  GxStatus status = kGxSuccess;

  if (curve.GetTypeId() == kGxClassLine) {
    // The segment's ends, their images clamped into the domain, and the
    // line between these over the curve's interval. The distance between
    // a point of the segment and the plane's point of its image is convex
    // along it, so its largest value is at an end.
    GxVector3d e0, e1, s0, s1;
    if ((status = curve.EvaluatePoint(t0, &e0)) != kGxSuccess || (status = curve.EvaluatePoint(t1, &e1)) != kGxSuccess)
      return status;
    const GxVector3d uv0 = ClampedImage(*this, domain, e0), uv1 = ClampedImage(*this, domain, e1);
    if ((status = EvaluatePoint(uv0.x, uv0.y, &s0)) != kGxSuccess ||
        (status = EvaluatePoint(uv1.x, uv1.y, &s1)) != kGxSuccess)
      return status;
    const double length = (uv1 - uv0).Length();
    if (length > 1e-12) {
      GxLine* line = new (context) GxLine(uv0, (1.0 / length) * (uv1 - uv0), GxExtent1d{0.0, 1.0}, length, 2);
      if (line == nullptr) return kGxOutOfMemory;
      if ((status = line->Reparametrize(GxExtent1d{t0, t1})) != kGxSuccess) {
        delete line;
        return status;
      }
      curves.Add(line);
      *maxDeviation = std::max((s0 - e0).Length(), (s1 - e1).Length());
      *value = std::max(std::fabs(Dot(e0 - origin, normal)), std::fabs(Dot(e1 - origin, normal)));
      return kGxSuccess;
    }
    // A segment seen end on (or of no length) images to a point: as a
    // B-spline curve below.
  }

  const auto& spline = static_cast<const GxBSplineCurve&>(curve);
  uint32_t dimension = 0, degree = 0, form = 0, knotType = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots, weights;
  if ((status = spline.GetDefinition(&dimension, &degree, points, &form, multiplicities, knots, &knotType, weights)) !=
      kGxSuccess)
    return status;
  // Each control point must lie on the plane's normal line through the foot
  // of its image inside the domain; a point whose image leaves the domain
  // is not, and sends the curve to the general march.
  GxTA<GxVector3d> images;
  double deviation2 = 0.0, distance = 0.0;
  for (uint32_t i = 0; i < points.GetCount(); ++i) {
    const GxVector3d& p = points[i];
    double u = 0.0, v = 0.0;
    ProjectPointToUV(p, &u, &v);
    const GxVector3d clamped = ClampedImage(*this, domain, p);
    GxVector3d foot;
    if ((status = EvaluatePoint(clamped.x, clamped.y, &foot)) != kGxSuccess) return status;
    const GxVector3d d = p - foot;
    const double along = Dot(d, normal);
    const GxVector3d across = d - along * normal;
    if (!(across.SquaredLength() <= tolerance * tolerance)) return general();
    deviation2 = std::max(deviation2, d.SquaredLength());
    distance = std::max(distance, std::fabs(Dot(p - origin, normal)));
    images.Add(GxVector3d{u, v, 0.0});
  }
  GxBSplineCurve* image = nullptr;
  if ((status = GxBSplineCurve::CreateWithMultiplicities(context, 2, degree, images, 0, multiplicities, knots, knotType,
                                                         curve.IsRational() ? &weights : nullptr, nullptr, image)) !=
      kGxSuccess)
    return status;
  if ((status = image->Trim(interval)) != kGxSuccess) {
    delete image;
    return status;
  }
  curves.Add(image);
  // A bound of the curve's distance from the plane (its control points').
  *maxDeviation = std::sqrt(deviation2);
  *value = distance;
  return kGxSuccess;
}
