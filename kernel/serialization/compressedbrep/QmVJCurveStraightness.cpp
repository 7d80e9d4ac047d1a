/*
 * Decides by sampling whether a curve can pass as a straight segment, keeping the answer apart
 * from the success of the test. A true return means the question was settled, and *isLine then
 * holds the answer.
 */
#include "serialization/compressedbrep/QmVJCurveStraightness.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/compressedbrep/QmVJSharedHelpers.h"

bool IsVJCurveStraight(const QmgCurve& curve, const QmgInterval& range, double tolerance, uint32_t samples,
                       bool* isLine, QmgVector3d* first, QmgVector3d* direction) {
  if (isLine == nullptr) return false;
  *isLine = false;
  if (IsVJContextToleranceUsed() && curve.GetType() != kQmgTypeLine) return true;
  if (range.IsEmpty() || !(range.m_dMax > range.m_dMin) || !(tolerance > 0.0)) return false;
  const uint32_t n = std::max<uint32_t>(samples, 2);
  std::vector<QmgVector3d> points(n);
  for (uint32_t i = 0; i < n; ++i) {
    // The last sample takes m_dMax itself, so rounding cannot move it off the range's end. Five
    // samples over [0, 8] fall at 0, 2, 4, 6 and 8.
    const double t = i + 1 == n ? range.m_dMax : range.m_dMin + (range.m_dMax - range.m_dMin) * i / (n - 1);
    if (curve.EvaluatePoint(t, &points[i], tolerance / 100.0) != 0) return false;
  }
  const QmgVector3d o = points[0];
  QmgVector3d d = points[n - 1] - o;
  // Coincident ends, as on a closed curve, give no direction: the answer is "not a line", and
  // *first and *direction stay untouched.
  if (!d.Normalize()) return true;
  if (first != nullptr) *first = o;
  if (direction != nullptr) *direction = d;
  constexpr double kLargestAngle = 10.0 * 3.14159265358979323846 / 180.0;
  for (uint32_t i = 1; i < n; ++i) {
    const QmgVector3d r = points[i] - o;
    const QmgVector3d off = r - d * r.Dot(d);
    if (std::sqrt(off.SquaredLength()) > tolerance) return true;
    // Distance alone would accept a curve that doubles back along the line, so the angle is tested
    // too; samples practically on the first point have no usable direction and skip it.
    if (r.SquaredLength() >= 1e-24) {
      const double cosine = std::clamp(r.Dot(d) / std::sqrt(r.SquaredLength()), -1.0, 1.0);
      if (std::acos(cosine) > kLargestAngle) return true;
    }
  }
  *isLine = true;
  return true;
}
