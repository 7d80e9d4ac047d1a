/*
 * Rates a triangle by its shortest side over its longest, from 1 for equal sides down to 0; sides
 * of 3, 4 and 5 give 0.6.
 */
#include "tools/map/TriangleAspectRatio.h"

#include <algorithm>
#include <cmath>

#include "tessellation/TriangleIndices.h"

namespace QmKernelTools::Map {

double TriangleAspectRatio(const QmKernel::Tessellation::TriangleOnTessData& triangle) {
  QmgVector3d p[3]{};
  triangle.GetPoints(p);  // points left at the origin when they cannot be read
  const auto length = [](const QmgVector3d& a, const QmgVector3d& b) {
    return std::hypot(a.m_dX - b.m_dX, a.m_dY - b.m_dY, a.m_dZ - b.m_dZ);
  };
  const double sides[3] = {length(p[0], p[1]), length(p[1], p[2]), length(p[2], p[0])};
  const double longest = std::max({sides[0], sides[1], sides[2]});
  // With all points coincident the division would be 0 / 0, which is NaN.
  if (longest == 0.0) return 0.0;
  return std::min({sides[0], sides[1], sides[2]}) / longest;
}

}  // namespace QmKernelTools::Map
