#pragma once
// The operands both sides of the solver benchmark build: the wavy bicubic
// net of the surface benchmark (surface A), a gentle bicubic saddle across
// it (surface B, lifted for the distance rows), a cubic curve swinging
// through A (lifted for the distance row) and a cubic curve above A that
// is projected onto it. Each row's answer is sampled into points for the
// agreement checks.
#include <cmath>
#include <vector>

#include "../geomlib_surfaces/SurfaceData.h"

namespace solverbench {

struct Point {
  double x, y, z;
};
// Output curves (or points) as point samples, one vector per branch.
using Branches = std::vector<std::vector<Point>>;

// Samples taken along each output curve for the checks.
inline constexpr int kSamples = 2000;

// Surface B: 4 x 4 poles of one bicubic Bezier patch, reaching past A's
// edges; lift moves it up (0 for the intersection, 2.5 for the distance).
// Lifted, it also tilts up towards y = 0, so that its nearest approach to
// A is A's inner crest near (5.2, 5.2), not the crest on A's border y = 0
// (where a nearest point is no foot of a common perpendicular).
inline constexpr int kSaddlePoles = 4;
inline void SaddlePole(int i, int j, double lift, double p[3]) {
  p[0] = -0.5 + 8.0 * i / 3.0;
  p[1] = -0.5 + 8.0 * j / 3.0;
  p[2] = lift + 0.1 + 0.4 * (i / 3.0 - 0.5) * (j / 3.0 - 0.5) + (lift != 0.0 ? 0.6 * (1.0 - j / 3.0) : 0.0);
}
inline constexpr double kSurfaceLift = 2.5;

// The curves: 8 poles, cubic, knots uniform over [0, 1] (5 spans).
inline constexpr int kCurvePoles = 8;
inline constexpr int kCurveDegree = 3;
inline constexpr int kCurveSpans = kCurvePoles - kCurveDegree;
inline double CurveKnot(int k) { return k / static_cast<double>(kCurveSpans); }
inline int CurveMultiplicity(int k) { return k == 0 || k == kCurveSpans ? kCurveDegree + 1 : 1; }
// Curve 0 swings through A several times; curve 1 is curve 0 lifted above
// it; curve 2 runs above A at a small height and is projected onto it.
inline void CurvePole(int curve, int i, double p[3]) {
  const double s = i / static_cast<double>(kCurvePoles - 1);
  if (curve == 2) {
    p[0] = 0.6 + 5.6 * s;
    p[1] = 1.0 + 5.0 * s + 0.8 * std::sin(3.0 * s);
    p[2] = 0.3;
    return;
  }
  p[0] = 0.4 + 6.2 * s;
  p[1] = 0.8 + 5.4 * s * s;
  p[2] = 1.4 * std::sin(1.7 * i) + (curve == 1 ? 4.0 : 0.0);
}

// The tolerance both sides intersect and project with.
inline constexpr double kTolerance = 1e-6;

}  // namespace solverbench
