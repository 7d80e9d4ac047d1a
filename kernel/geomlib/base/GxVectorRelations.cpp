/*
 * Compares directions through angles and dot products, with tolerances that absorb rounding.
 */
#include "geomlib/base/GxVectorRelations.h"

#include <cmath>
#include <numbers>

bool GxIsNearlyPerpendicular(const GxVector3d& a, const GxVector3d& b, double toleranceDegrees) {
  // Written as negated comparisons so that NaN components also give false.
  if (!(a.SquaredLength() > 1e-24) || !(b.SquaredLength() > 1e-24)) return false;
  double angle = 0.0;
  if (a.AngleBetween(b, &angle) != kGxSuccess) return false;
  // The comparison is strict: with 1 degree, 89.5 passes and 89 or less does not, and a tolerance
  // of 0 accepts nothing.
  return toleranceDegrees * (std::numbers::pi / 180.0) > std::fabs(angle - std::numbers::pi / 2.0);
}

namespace {

uint32_t SideClass(double d, double tolerance) {
  if (std::fabs(d) < tolerance) return 0;
  return d >= tolerance ? 1 : 2;
}

}  // namespace

uint32_t GxClassifySides(const GxVector3d& a, const GxVector3d& b, const GxVector3d& c, uint32_t* classB,
                         uint32_t* classC) {
  // The vectors are not normalised, so the tolerance grows with their lengths: lengths 1, 2 and 1
  // give 5e-5.
  const double tolerance = (a.Length() + 1.0 + b.Length() + c.Length()) * 1e-5;
  const uint32_t sb = SideClass(Dot(b, a), tolerance);
  const uint32_t sc = SideClass(Dot(c, a), tolerance);
  if (classB != nullptr) *classB = sb;
  if (classC != nullptr) *classC = sc;
  if (sb == 0 && sc == 0) return 0;
  if (sb == 0 || sc == 0) return 3;
  return sb == sc ? 1 : 2;
}
