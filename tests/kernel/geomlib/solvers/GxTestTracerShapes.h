#pragma once
// Surfaces and curves with known traced curves for the tracer tests: a
// rational sphere, a torus of revolution, a roof folded along a knot line
// of continuity G0, and checks that uv curves stand for their curve.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"
#include "../surfaces/GxTestSurfaceShapes.h"

namespace gxtrace {

using gxsurf::Array;
using gxsurf::DeleteAll;
using gxsurf::ImageDeviation;
using gxsurf::MakeWave;
using gxsurf::Points;

// The sphere of the radius about the centre: u around the z axis over
// [0, 1] (four quarter arcs), v from the south pole to the north over
// [0, 1] (two quarter arcs), rational biquadratic.
inline GxBSplineSurface* MakeSphere(GxContext* context, const GxVector3d& centre, double radius) {
  static const double cx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, cy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  static const double mr[5] = {0, 1, 1, 1, 0}, mz[5] = {-1, -1, 0, 1, 1};
  const double s = std::sqrt(0.5);
  std::vector<GxVector3d> points;
  std::vector<double> weights;
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 5; ++j) {
      points.push_back(centre + radius * GxVector3d{cx[i] * mr[j], cy[i] * mr[j], mz[j]});
      weights.push_back((i % 2 == 1 ? s : 1.0) * (j % 2 == 1 ? s : 1.0));
    }
  GxBSplineSurface* surface = nullptr;
  const GxTA<double> w = Array(weights);
  GxBSplineSurface::CreateWithMultiplicities(context, 2, 2, Points(points), Array<unsigned long>({3, 2, 2, 2, 3}),
                                             Array<unsigned long>({3, 2, 3}), Array<double>({0, 0.25, 0.5, 0.75, 1}),
                                             Array<double>({0, 0.5, 1}), &w, surface);
  return surface;
}

// The torus about the z axis through the origin: tube centre radius R,
// tube radius r; u the angle in degrees [0, 360], v the profile circle's
// parameter, starting on the outer equator.
inline GxSurfOfRevolution* MakeTorus(GxContext* context, double R, double r) {
  const double frame[9] = {R, 0, 0, 1, 0, 0, 0, 0, 1};
  GxBSplineCurve* profile = nullptr;
  GxBSplineCurve::CreateCircularArc(context, 3, frame, r, 0.0, 360.0, 0, profile);
  if (profile == nullptr) return nullptr;
  GxExtent1d range;
  profile->GetNaturalInterval(&range);
  auto* torus = new (context) GxSurfOfRevolution(profile, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                                 GxExtent2d(0.0, range.m_dMin, 360.0, range.m_dMax), 0);
  torus->BuildBSplineData();
  return torus;
}

// z = 0.3 |x - 0.5| over [0, 1] x [0, 1]: planar on each half, folded
// along the knot line u = 0.5 (continuity G0).
inline GxBSplineSurface* MakeRoof(GxContext* context) {
  GxBSplineSurface* s = nullptr;
  GxBSplineSurface::CreateWithMultiplicities(
      context, 1, 1, Points({{0, 0, 0.15}, {0, 1, 0.15}, {0.5, 0, 0}, {0.5, 1, 0}, {1, 0, 0.15}, {1, 1, 0.15}}),
      Array<unsigned long>({2, 1, 2}), Array<unsigned long>({2, 2}), Array<double>({0, 0.5, 1}),
      Array<double>({0, 1}), nullptr, s);
  return s;
}

// The largest distance of C(t) from the surface normal line at uv(t)
// over the uv curves, on 50 samples of each: how far the images are from
// being the feet of the curve's points.
inline double FootDeviation(const GxSurface& s, const GxCurve& c, const GxTA<GxCurve*>& uvCurves) {
  return gxsurf::WorstOverImages(s, c, uvCurves, [&](const GxVector3d& uv, const GxVector3d& p, const GxVector3d& q) {
    GxVector3d n;
    if (s.ComputeUnitNormal(uv.x, uv.y, 1, 1, &n) != kGxSuccess) return 1e300;
    return (q - p - Dot(q - p, n) * n).Length();
  });
}

// The total length of the curve intervals covered by the curves' natural
// intervals (overlaps counted once).
inline double CoveredLength(const GxTA<GxCurve*>& curves) {
  std::vector<std::pair<double, double>> spans;
  for (uint32_t k = 0; k < curves.GetCount(); ++k) {
    GxExtent1d interval;
    curves[k]->GetNaturalInterval(&interval);
    spans.push_back({interval.m_dMin, interval.m_dMax});
  }
  std::sort(spans.begin(), spans.end());
  double total = 0.0, end = -1e300;
  for (const auto& [a, b] : spans) {
    const double from = std::max(a, end);
    if (b > from) total += b - from;
    end = std::max(end, b);
  }
  return total;
}

}  // namespace gxtrace
