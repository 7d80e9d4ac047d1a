/*
 * Measures angles from the dot product of vectors scaled by their lengths, refusing vectors too
 * short to give a direction. The signed form also normalises a reference axis and chooses between
 * arc cosine and arc sine. Results are written only once every input has passed.
 */
#include "graphic/ComputeAngleBetweenVectors.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"

int32_t ComputeAngleBetweenVectors(const QmgVector3d& a, const QmgVector3d& b, double& angle) {
  const double sa = a.SquaredLength(), sb = b.SquaredLength();
  // Written as a negation so that NaN lengths are refused too.
  if (!(sa >= 1e-24) || !(sb >= 1e-24)) return -1;
  const double c = a.Dot(b) / (std::sqrt(sa) * std::sqrt(sb));
  angle = std::acos(std::clamp(c, -1.0, 1.0));
  return 0;
}

int32_t ComputeAngleBetweenVectors(const double a[3], const double b[3], double* angle) {
  const double sa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
  const double sb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
  if (!(sa >= 1e-24) || !(sb >= 1e-24)) return -1;
  const double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / std::sqrt(sa * sb);
  *angle = std::acos(std::clamp(c, -1.0, 1.0));
  return 0;
}

namespace {

bool Normalised(const double v[3], QmgVector3d& out) {
  const QmgVector3d w(v[0], v[1], v[2]);
  const double s = w.SquaredLength();
  if (!(s > 1e-24)) return false;
  out = w * (1.0 / std::sqrt(s));
  return true;
}

}  // namespace

int32_t ComputeSignedAngleBetweenVectors(const double a[3], const double b[3], const double ref[3], double* angle) {
  QmgVector3d na, nb, nr;
  if (!Normalised(a, na)) {
    QmKGeomTraceError(0xFFFFFFFFu, u"geometry/qmgvector3d", 176, 0);
    return -1;
  }
  if (!Normalised(b, nb)) {
    QmKGeomTraceError(0xFFFFFFFFu, u"geometry/qmgvector3d", 178, 0);
    return -1;
  }
  if (!Normalised(ref, nr)) {
    QmKGeomTraceError(0xFFFFFFFFu, u"geometry/qmgvector3d", 180, 0);
    return -1;
  }
  const QmgVector3d c = na.Cross(nb);
  const double t = na.Dot(nb);
  constexpr double kCosQuarter = 0.7071067811865476;
  double result;
  // Arc cosine is inaccurate near 0 and pi, so it serves only between 45 and 135 degrees.
  if (-kCosQuarter < t && t < kCosQuarter) {
    result = std::acos(std::clamp(t, -1.0, 1.0));
  } else {
    const double s = std::clamp(std::sqrt(c.SquaredLength()), -1.0, 1.0);
    // Arc sine stops at pi/2, so obtuse angles are mirrored: at 170 degrees s is about 0.174, asin
    // gives 10 degrees, and the result is 180 - 10.
    result = t < 0 ? 3.141592653589793 - std::asin(s) : std::asin(s);
  }
  if (c.Dot(nr) < 0) result = -result;
  *angle = result;
  return 0;
}
