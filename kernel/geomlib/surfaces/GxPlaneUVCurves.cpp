// The parameter-space images of a curve on a plane, in closed form: the
// plane's parameters are an affine function of space, so the image of a
// line is a line and the image of a B-spline curve is the curve of the
// images of its control points (with the same weights and knots). The
// same holds for a curve dropped onto the plane from off it.
#include <algorithm>
#include <cmath>

#include "geomlib/adapters/GxQmgCurve.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/solvers/GxSurfaceTracer.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurfaceGrid.h"

namespace {

GxVector3d ClampedImage(const GxPlane& plane, const GxExtent2d& domain, const GxVector3d& point) {
  double u = 0.0, v = 0.0;
  plane.ProjectPointToUV(point, &u, &v);
  return {std::clamp(u, domain.UMin(), domain.UMax()), std::clamp(v, domain.VMin(), domain.VMax()), 0.0};
}

// The B-spline form (exact for a line) within half the tolerance of a
// kernel line or ellipse seen through an adapter, owned by the caller;
// null for every other curve or when the conversion fails.
GxBSplineCurve* KernelBSplineForm(GxContext* context, const GxCurve& curve, const GxExtent1d& interval,
                                  double tolerance) {
  if (!curve.IsKindOf(kGxClassQmgCurve)) return nullptr;
  const QmgCurve* kernel = static_cast<const GxQmgCurve&>(curve).GetKernelCurve();
  if (kernel == nullptr || !(kernel->IsKindOf(kQmgTypeLine) || kernel->IsKindOf(kQmgTypeEllipse))) return nullptr;
  GxBSplineCurve* form = nullptr;
  double error = 0.0;
  if (static_cast<const GxQmCurve&>(curve).ConvertToBSpline(context, &interval, tolerance / 2, true, &error, &form) !=
      kGxSuccess) {
    delete form;
    return nullptr;
  }
  return form;
}

// The 2D curve of the feet of the spline's control points (weights and
// knots kept), trimmed to the interval; accept sees each control point and
// its unclamped image and may refuse the curve (*refused set, nothing
// made).
template <typename Accept>
GxStatus CreateNetImage(GxContext* context, const GxPlane& plane, const GxBSplineCurve& spline,
                        const GxExtent1d& interval, Accept&& accept, bool* refused, GxBSplineCurve** image) {
  *refused = false;
  *image = nullptr;
  uint32_t dimension = 0, degree = 0, form = 0, knotType = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots, weights;
  GxStatus status =
      spline.GetDefinition(&dimension, &degree, points, &form, multiplicities, knots, &knotType, weights);
  if (status != kGxSuccess) return status;
  GxTA<GxVector3d> images;
  for (uint32_t i = 0; i < points.GetCount(); ++i) {
    double u = 0.0, v = 0.0;
    plane.ProjectPointToUV(points[i], &u, &v);
    const GxVector3d uv{u, v, 0.0};
    bool ok = true;
    if ((status = accept(points[i], uv, &ok)) != kGxSuccess) return status;
    if (!ok) {
      *refused = true;
      return kGxSuccess;
    }
    images.Add(uv);
  }
  GxBSplineCurve* made = nullptr;
  if ((status = GxBSplineCurve::CreateWithMultiplicities(context, 2, degree, images, 0, multiplicities, knots,
                                                         knotType, spline.IsRational() ? &weights : nullptr, nullptr,
                                                         made)) != kGxSuccess)
    return status;
  if (made == nullptr) return kGxOutOfMemory;
  if ((status = made->Trim(interval)) != kGxSuccess) {
    delete made;
    return status;
  }
  *image = made;
  return kGxSuccess;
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
    GxBSplineCurve* form = KernelBSplineForm(context, curve, interval, tolerance);
    if (form != nullptr) {
      const GxStatus status = CreateUVCurvesFromCurve(context, domain, *form, interval, tolerance, maxDeviation,
                                                      value, curves, extend, cap, quick, lateStart);
      delete form;
      if (status == kGxSuccess) return kGxSuccess;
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

  // Each control point must lie on the plane's normal line through the foot
  // of its image inside the domain; a point whose image leaves the domain
  // is not, and sends the curve to the general march.
  double deviation2 = 0.0, distance = 0.0;
  const auto onNormalLine = [&](const GxVector3d& p, const GxVector3d&, bool* ok) {
    GxVector3d foot;
    const GxVector3d clamped = ClampedImage(*this, domain, p);
    const GxStatus s = EvaluatePoint(clamped.x, clamped.y, &foot);
    if (s != kGxSuccess) return s;
    const GxVector3d d = p - foot;
    const double along = Dot(d, normal);
    const GxVector3d across = d - along * normal;
    *ok = across.SquaredLength() <= tolerance * tolerance;
    deviation2 = std::max(deviation2, d.SquaredLength());
    distance = std::max(distance, std::fabs(Dot(p - origin, normal)));
    return kGxSuccess;
  };
  bool refused = false;
  GxBSplineCurve* image = nullptr;
  if ((status = CreateNetImage(context, *this, static_cast<const GxBSplineCurve&>(curve), interval, onNormalLine,
                               &refused, &image)) != kGxSuccess)
    return status;
  if (refused) return general();
  curves.Add(image);
  // A bound of the curve's distance from the plane (its control points').
  *maxDeviation = std::sqrt(deviation2);
  *value = distance;
  return kGxSuccess;
}

GxStatus GxPlane::DropCurvePiece(GxContext* context, const GxExtent2d& extent, const GxCurve& curve,
                                 const GxExtent1d& interval, double tolerance, double* deviation, double* second,
                                 GxTA<GxCurve*>& uvCurves) const {
  uvCurves.SetSize(0);
  if (deviation == nullptr || second == nullptr || context == nullptr) return kGxBadArgument;
  *deviation = 0.0;
  *second = 0.0;
  if (!(interval.m_dMin < interval.m_dMax) || !std::isfinite(interval.m_dMin) || !std::isfinite(interval.m_dMax) ||
      !(tolerance > 0.0) || !GxIsUsableExtent(extent))
    return kGxBadArgument;
  GxBSplineCurve* form = nullptr;
  if (curve.IsKindOf(kGxClassQmCurve)) {
    if ((form = KernelBSplineForm(context, curve, interval, tolerance)) == nullptr) return kGxBadArgument;
  } else if (!curve.IsKindOf(kGxClassBSplineCurve)) {
    return kGxBadArgument;
  }
  const GxBSplineCurve& spline = form != nullptr ? *form : static_cast<const GxBSplineCurve&>(curve);
  // The feet of the control points are those of the curve's points (the
  // foot is an affine map of space); the image is taken only when its
  // control net, and so the image itself, lies inside the extent.
  bool refused = false;
  GxBSplineCurve* image = nullptr;
  const auto always = [](const GxVector3d&, const GxVector3d&, bool* ok) {
    *ok = true;
    return kGxSuccess;
  };
  GxStatus status = CreateNetImage(context, *this, spline, interval, always, &refused, &image);
  delete form;
  if (status != kGxSuccess) return status;
  uint32_t dimension = 0, degree = 0, kind = 0, knotType = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots, weights;
  if ((status = image->GetDefinition(&dimension, &degree, points, &kind, multiplicities, knots, &knotType, weights)) !=
      kGxSuccess) {
    delete image;
    return status;
  }
  const double slackU = (extent.UMax() - extent.UMin() + 1.0) * 1e-9;
  const double slackV = (extent.VMax() - extent.VMin() + 1.0) * 1e-9;
  for (uint32_t i = 0; i < points.GetCount(); ++i) {
    const GxVector3d& q = points[i];
    if (q.x < extent.UMin() - slackU || q.x > extent.UMax() + slackU || q.y < extent.VMin() - slackV ||
        q.y > extent.VMax() + slackV) {
      delete image;
      return kGxBadArgument;
    }
  }
  // The piece's largest height above the plane: the best of 32 samples,
  // refined by a bounded section search between its neighbours.
  constexpr int kSamples = 32;
  const double a = interval.m_dMin, step = (interval.m_dMax - interval.m_dMin) / kSamples;
  const auto heightAt = [&](double t, double* h) {
    GxVector3d p;
    const GxStatus s = curve.EvaluatePoint(t, &p);
    *h = std::fabs(Dot(p - m_oFrame.m_oOrigin, m_oFrame.m_oZ));
    return s;
  };
  double height = -1.0;
  int best = 0;
  for (int i = 0; i <= kSamples; ++i) {
    double h = 0.0;
    if ((status = heightAt(a + step * i, &h)) != kGxSuccess) {
      delete image;
      return status;
    }
    if (h > height) height = h, best = i;
  }
  double lo = a + step * std::max(best - 1, 0), hi = a + step * std::min(best + 1, kSamples);
  for (int k = 0; k < 60 && hi - lo > 1e-15 * (std::fabs(lo) + 1.0); ++k) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    double h1 = 0.0, h2 = 0.0;
    if ((status = heightAt(m1, &h1)) != kGxSuccess || (status = heightAt(m2, &h2)) != kGxSuccess) {
      delete image;
      return status;
    }
    height = std::max({height, h1, h2});
    if (h1 < h2) lo = m1;
    else hi = m2;
  }
  if (!GxAppendTo<GxCurve*>(uvCurves, image)) {
    delete image;
    return kGxOutOfMemory;
  }
  *deviation = height;
  return kGxSuccess;
}
