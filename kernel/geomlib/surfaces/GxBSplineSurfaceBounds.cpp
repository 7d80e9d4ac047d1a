// Bounding volumes of a B-spline surface from the convex hull of its
// control net: an axis-aligned box and a slab along the net's corner
// quadrilateral, with the points of a slightly extended boundary merged in.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

namespace {

// Sides of the natural domain.
enum Side : uint32_t { kSideUMin = 1, kSideUMax = 2, kSideVMin = 3, kSideVMax = 4 };

// The unit frame of the slab: along e1, then across e1 in the plane of
// e1 and e2, then their normal.
GxStatus SlabDirections(const GxVector3d& e1, const GxVector3d& e2, GxVector3d d[3]) {
  d[0] = e1;
  if (d[0].Normalize() != kGxSuccess) return kGxDegenerate;
  d[2] = Cross(d[0], e2);
  if (!(d[2].SquaredLength() > 1e-24) || d[2].Normalize() != kGxSuccess)
    return GxCompleteOrthonormalFrame(e1, nullptr, &d[0], &d[1], &d[2]);
  d[1] = Cross(d[2], d[0]);
  return d[1].Normalize();
}

}  // namespace

GxStatus GxBSplineSurface::EstimateBoundaryDerivative(uint32_t side, double* bound) const {
  if (bound == nullptr || side < kSideUMin || side > kSideVMax) return kGxBadArgument;
  uint32_t p = 0, q = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> mu, mv;
  GxTA<double> ku, kv, weights;
  const GxStatus status = GetDefinition(&p, &q, points, mu, mv, ku, kv, weights);
  if (status != kGxSuccess) return status;
  uint32_t nu = 0, nv = 0;
  for (uint32_t i = 0; i < mu.GetCount(); ++i) nu += static_cast<uint32_t>(mu[i]);
  for (uint32_t i = 0; i < mv.GetCount(); ++i) nv += static_cast<uint32_t>(mv[i]);
  nu -= p + 1;
  nv -= q + 1;
  if (nu < 2 || nv < 2 || points.GetCount() != nu * nv || ku.GetCount() < 2 || kv.GetCount() < 2)
    return kGxBadArgument;
  const bool alongU = side == kSideUMin || side == kSideUMax;
  double d = 0.0;
  if (alongU) {
    const uint32_t i0 = side == kSideUMin ? 0 : nu - 1, i1 = side == kSideUMin ? 1 : nu - 2;
    for (uint32_t j = 0; j < nv; ++j) d = std::max(d, (points[i1 * nv + j] - points[i0 * nv + j]).Length());
  } else {
    const uint32_t j0 = side == kSideVMin ? 0 : nv - 1, j1 = side == kSideVMin ? 1 : nv - 2;
    for (uint32_t i = 0; i < nu; ++i) d = std::max(d, (points[i * nv + j1] - points[i * nv + j0]).Length());
  }
  const GxTA<double>& k = alongU ? ku : kv;
  const uint32_t n = k.GetCount();
  const double h = side == kSideUMin || side == kSideVMin ? k[1] - k[0] : k[n - 1] - k[n - 2];
  if (!(h > 0.0)) return kGxBadArgument;
  *bound = d * (alongU ? p : q) / h;
  return kGxSuccess;
}

GxStatus GxBSplineSurface::ComputeBoundingVolume(const GxExtent2d& extent, GxExtent3d* box,
                                                 GxParallelepiped* slab) const {
  uint32_t p = 0, q = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> mu, mv;
  GxTA<double> ku, kv, weights;
  GxStatus status = GetDefinition(&p, &q, points, mu, mv, ku, kv, weights);
  if (status != kGxSuccess) return status;
  uint32_t nu = 0, nv = 0;
  for (uint32_t i = 0; i < mu.GetCount(); ++i) nu += static_cast<uint32_t>(mu[i]);
  for (uint32_t i = 0; i < mv.GetCount(); ++i) nv += static_cast<uint32_t>(mv[i]);
  nu -= p + 1;
  nv -= q + 1;
  if (nu == 0 || nv == 0 || points.GetCount() != nu * nv) return kGxBadArgument;

  // Points of an extended boundary that the hull of the net does not hold:
  // a shift between 1e-9 and 1e-5 is sampled, a smaller one ignored, a
  // larger one left uncorrected.
  const GxExtent2d d = GetNaturalUVDomain();
  GxTA<GxVector3d> samples;
  if (!extent.IsInside(d)) {
    const double bounds[4] = {extent.UMin(), extent.UMax(), extent.VMin(), extent.VMax()};
    const double own[4] = {d.UMin(), d.UMax(), d.VMin(), d.VMax()};
    for (uint32_t s = 0; s < 4; ++s) {
      const double e = bounds[s], b = own[s];
      const bool outside = s % 2 == 0 ? e < b : e > b;
      if (!outside || !(std::fabs(e - b) >= (std::fabs(e) + 1.0) * 1e-12)) continue;
      double rate = 0.0;
      if ((status = EstimateBoundaryDerivative(s + 1, &rate)) != kGxSuccess) return status;
      const double shift = rate * std::fabs(e - b);
      if (!(shift > 1e-9 && shift <= 1e-5)) continue;
      const bool fixesU = s < 2;
      const double a = fixesU ? extent.VMin() : extent.UMin(), z = fixesU ? extent.VMax() : extent.UMax();
      for (int k = 0; k <= 9; ++k) {
        const double t = std::clamp(a + (k / 9.0) * (z - a), a, z);
        GxVector3d point;
        if ((status = EvaluatePointWithExtension(fixesU ? e : t, fixesU ? t : e, true, &point)) != kGxSuccess)
          return status;
        samples.Add(point);
      }
    }
  }
  if (box != nullptr) {
    *box = GxExtent3d{};
    for (uint32_t i = 0; i < points.GetCount(); ++i) box->Add(points[i]);
    for (uint32_t i = 0; i < samples.GetCount(); ++i) box->Add(samples[i]);
  }
  if (slab != nullptr) {
    const GxVector3d &a = points[0], &b = points[(nu - 1) * nv], &c = points[nv - 1], &e = points[nu * nv - 1];
    const GxVector3d e1 = (a - b) + (c - e), e2 = (a - c) + (b - e);
    *slab = GxParallelepiped();
    GxVector3d axes[3];
    if (e1.SquaredLength() > 1e-24 && SlabDirections(e1, e2, axes) == kGxSuccess)
      (void)slab->SetDirections(axes[0], axes[1], axes[2]);
    for (uint32_t i = 0; i < points.GetCount(); ++i) slab->AddPoint(points[i]);
    for (uint32_t i = 0; i < samples.GetCount(); ++i) slab->AddPoint(samples[i]);
  }
  return kGxSuccess;
}
