/*
 * Intersects a line P + s D with the sides of a parameter box, either to get the stretch inside it
 * or to shorten a step that would leave it. Both functions accept points slightly outside the box
 * through one shared test, each with its own margin, and work in units of s, so the direction need
 * not have unit length.
 */
#include "geomlib/topology/GxClipLineToExtent2d.h"

#include <cmath>
#include <initializer_list>

namespace {

bool stInWidenedBox(const GxExtent2d& box, double u, double v, double eps) {
  return u >= box.UMin() - eps && u <= box.UMax() + eps && v >= box.VMin() - eps && v <= box.VMax() + eps;
}

}  // namespace

// For the unit box, P = (-1, 0.5) and D = (1, 0), the u sides give s = 1 and s = 2, the v sides
// are skipped because v does not run, and the interval is [1, 2].
GxStatus GxClipLineToExtent2d(const GxExtent2d& box, const GxVector2d& point, const GxVector2d& direction,
                              uint32_t* inside, double interval[2]) {
  constexpr double kEps = 1e-9;
  double lo = 1e20;
  double hi = -1e20;
  if (inside != nullptr) *inside = 0;
  // The run of a direction component is measured at the point's magnitude,
  // so that a component lost against the point counts as none.
  const double runU = (point.x + direction.x) - point.x;
  const double runV = (point.y + direction.y) - point.y;
  if (std::fabs(runU) > 1e-12) {
    for (const double side : {box.UMin(), box.UMax()}) {
      const double s = (side - point.x) / direction.x;
      if (stInWidenedBox(box, point.x + s * direction.x, point.y + s * direction.y, kEps)) {
        lo = std::fmin(lo, s);
        hi = std::fmax(hi, s);
      }
    }
  }
  if (std::fabs(runV) > 1e-12) {
    for (const double side : {box.VMin(), box.VMax()}) {
      const double s = (side - point.y) / direction.y;
      if (stInWidenedBox(box, point.x + s * direction.x, point.y + s * direction.y, kEps)) {
        lo = std::fmin(lo, s);
        hi = std::fmax(hi, s);
      }
    }
  }
  // With no accepted crossing lo stays above hi, and a line touching one corner gives lo equal to
  // hi; both count as a miss.
  if (hi > lo) {
    if (inside != nullptr) *inside = 1;
    if (interval != nullptr) {
      interval[0] = lo;
      interval[1] = hi;
    }
  }
  return kGxSuccess;
}

// For the unit box, P = (0.5, 0.5), D = (1, 2) and step 1, the u side cuts s to 0.5; v is then
// still 1.5, so the v side cuts s to 0.25.
double GxClampStepToDomain(const GxExtent2d& box, const GxVector2d& point, const GxVector2d& direction,
                           double step) {
  constexpr double kEps = 9.999999999999999e-11;
  double s = step;
  double qu = point.x + s * direction.x;
  double qv = point.y + s * direction.y;
  if (stInWidenedBox(box, qu, qv, kEps)) return s;
  if (std::fabs(qu - point.x) > 1e-12) {
    double side = qu;
    if (qu < box.UMin() - kEps) {
      side = box.UMin();
    } else if (qu > box.UMax() + kEps) {
      side = box.UMax();
    }
    if (side != qu) {
      s = s * (side - point.x) / (qu - point.x);
      // The v test must see the position after the u cut, or the step would be shortened for an
      // overrun that is already gone.
      qv = point.y + s * direction.y;
    }
  }
  if (std::fabs(qv - point.y) > 1e-12) {
    double side = qv;
    if (qv < box.VMin() - kEps) {
      side = box.VMin();
    } else if (qv > box.VMax() + kEps) {
      side = box.VMax();
    }
    if (side != qv) s = s * (side - point.y) / (qv - point.y);
  }
  return s;
}
