/*
 * Narrows the caller's range by each axis slab in turn, so lo and hi must hold a start range on
 * entry.
 */
#include "geomlib/base/GxLineBoxClip.h"

#include <algorithm>
#include <utility>

bool GxClipLineToBox(const GxExtent3d& box, const GxVector3d& P, const GxVector3d& D, double* lo, double* hi) {
  const double p[3] = {P.x, P.y, P.z}, d[3] = {D.x, D.y, D.z};
  const double a[3] = {box.m_oMin.x, box.m_oMin.y, box.m_oMin.z}, b[3] = {box.m_oMax.x, box.m_oMax.y, box.m_oMax.z};
  for (int k = 0; k < 3; ++k) {
    if (d[k] == 0.0) {
      if (p[k] < a[k] || p[k] > b[k]) return false;
      continue;
    }
    double s0 = (a[k] - p[k]) / d[k], s1 = (b[k] - p[k]) / d[k];
    // A negative component meets the max face first: slab 0 to 2, p = 3 and d = -1 give 3 and 1.
    if (s0 > s1) std::swap(s0, s1);
    *lo = std::max(*lo, s0);
    *hi = std::min(*hi, s1);
  }
  return *lo <= *hi;
}
