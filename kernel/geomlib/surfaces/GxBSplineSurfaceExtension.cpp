// The B-spline surface continued linearly past its natural domain, for
// solvers whose steps leave it: beyond an edge the edge point plus the
// first partial times the overshoot, beyond a corner with the bilinear
// term as well.
#include <cmath>

#include "geomlib/surfaces/GxBSplineSurface.h"

uint32_t GxBSplineSurface::ClampToExtent(const GxExtent2d& e, double u, double v, double* clampedU,
                                         double* clampedV) {
  const bool low = u <= e.UMin(), high = u >= e.UMax(), below = v <= e.VMin(), above = v >= e.VMax();
  *clampedU = u < e.UMin() ? e.UMin() : (u > e.UMax() ? e.UMax() : u);
  *clampedV = v < e.VMin() ? e.VMin() : (v > e.VMax() ? e.VMax() : v);
  if ((low || high) && (below || above)) return 4;
  if (low) return 0;
  if (high) return 1;
  if (below) return 2;
  if (above) return 3;
  return 5;
}

GxStatus GxBSplineSurface::EvaluateWithExtension(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU,
                                                 uint32_t sideV, uint16_t totalOrder, bool extend,
                                                 GxVector3d* out) const {
  if (!extend) return Evaluate(u, v, ou, ov, sideU, sideV, totalOrder, out);
  if (out == nullptr || std::isnan(u) || std::isnan(v)) return kGxBadArgument;
  const GxExtent2d d = GetNaturalUVDomain();
  const auto inside = [&d](double a, double b) {
    return a >= d.UMin() && a <= d.UMax() && b >= d.VMin() && b <= d.VMax();
  };
  if (inside(u, v)) return Evaluate(u, v, ou, ov, sideU, sideV, totalOrder, out);
  // A closed direction has no edge to continue across: wrap by the period.
  const auto wrap = [](double t, double lo, double hi) {
    const double period = hi - lo;
    if (!(period > 0.0) || (t >= lo && t <= hi)) return t;
    const double w = t - std::floor((t - lo) / period) * period;
    return w > hi ? hi : w;
  };
  if ((u < d.UMin() || u > d.UMax()) && IsClosedInDirection(d, 0, nullptr) == 1) u = wrap(u, d.UMin(), d.UMax());
  if ((v < d.VMin() || v > d.VMax()) && IsClosedInDirection(d, 1, nullptr) == 1) v = wrap(v, d.VMin(), d.VMax());
  if (inside(u, v)) return Evaluate(u, v, ou, ov, sideU, sideV, totalOrder, out);
  if (ou > 3 || ov > 3) return kGxBadArgument;
  const uint32_t width = ov + 1;
  for (uint32_t i = 0; i < (ou + 1) * width; ++i) out[i] = {};
  double uc = u, vc = v;
  const uint32_t code = ClampToExtent(d, u, v, &uc, &vc);
  if (code == 5) return kGxBadArgument;
  const double du = u - uc, dv = v - vc;
  // The partials at the clamped pair, one order more each way.
  const uint32_t bw = ov + 2;
  GxVector3d b[5 * 5];
  const GxStatus status = Evaluate(uc, vc, ou + 1, ov + 1, sideU, sideV, 0, b);
  if (status != kGxSuccess) return status;
  const auto B = [&b, bw](uint32_t i, uint32_t j) { return b[i * bw + j]; };
  for (uint32_t i = 0; i <= ou; ++i)
    for (uint32_t j = 0; j <= ov; ++j) {
      GxVector3d& e = out[i * width + j];
      if (code <= 1) {
        if (i == 0) e = B(0, j) + du * B(1, j);
        if (i == 1) e = B(1, j);
      } else if (code <= 3) {
        if (j == 0) e = B(i, 0) + dv * B(i, 1);
        if (j == 1) e = B(i, 1);
      } else if (i <= 1 && j <= 1) {
        const double a = i == 0 ? du : 0.0, c = j == 0 ? dv : 0.0;
        e = B(i, j) + (i == 0 ? a * B(1, j) : GxVector3d{}) + (j == 0 ? c * B(i, 1) : GxVector3d{}) +
            (i == 0 && j == 0 ? a * c * B(1, 1) : GxVector3d{});
      }
    }
  return kGxSuccess;
}

GxStatus GxBSplineSurface::ComputeUnitNormalWithExtension(double u, double v, uint32_t sideU, uint32_t sideV,
                                                          bool extend, GxVector3d* normal) const {
  if (normal == nullptr) return kGxBadArgument;
  const GxExtent2d d = GetNaturalUVDomain();
  const double far = 1e-12;
  if (extend && (u < d.UMin() - far || u > d.UMax() + far || v < d.VMin() - far || v > d.VMax() + far)) {
    GxVector3d e[4];
    const GxStatus status = EvaluateWithExtension(u, v, 1, 1, sideU, sideV, 1, true, e);
    if (status != kGxSuccess) return status;
    GxVector3d su = e[2], sv = e[1];
    if (Dot(su, su) < 1e-24 || Dot(sv, sv) < 1e-24) return kGxBadArgument;
    su = (1.0 / su.Length()) * su;
    sv = (1.0 / sv.Length()) * sv;
    GxVector3d n = Cross(su, sv);
    if (n.Normalize() != kGxSuccess) return kGxDegenerate;
    *normal = n;
    return kGxSuccess;
  }
  return ComputeUnitNormal(u, v, sideU, sideV, normal);
}
