/*
 * Scales vectors to unit length and measures the angle between two of them, reporting degenerate
 * input by status.
 */
#include "geomlib/base/GxVector3d.h"

#include <numbers>

GxStatus GxVector3d::Normalize() {
  const double squared = SquaredLength();
  if (!(squared >= 1e-24)) return kGxDegenerate;  // also a vector that is not finite
  if (IsUnit()) return kGxSuccess;
  const double length = std::sqrt(squared);
  x /= length;
  y /= length;
  z /= length;
  return kGxSuccess;
}

// Works on normalised copies, so neither input changes.
GxStatus GxVector3d::AngleBetween(const GxVector3d& other, double* angle) const {
  GxVector3d a = *this;
  GxVector3d b = other;
  if (!(a.Length() >= 1e-12) || !(b.Length() >= 1e-12)) return kGxDegenerate;
  if (a.Normalize() != kGxSuccess || b.Normalize() != kGxSuccess) return kGxDegenerate;
  const double cosine = Dot(a, b);
  // Rounding can push the cosine past 1, where acos gives NaN; the cut-off also turns angles below
  // about 1.4e-6 into 0.
  if (cosine > 0.999999999999)
    *angle = 0.0;
  else if (cosine < -0.999999999999)
    *angle = std::numbers::pi;
  else
    *angle = std::acos(cosine);
  return kGxSuccess;
}
