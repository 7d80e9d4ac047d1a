#include "graphic/ComputeAngleBetweenVectors.h"

#include <algorithm>
#include <cmath>

int32_t ComputeAngleBetweenVectors(const QmgVector3d& a, const QmgVector3d& b, double& angle) {
  const double sa = a.SquaredLength(), sb = b.SquaredLength();
  if (!(sa >= 1e-24) || !(sb >= 1e-24)) return -1;
  const double c = a.Dot(b) / (std::sqrt(sa) * std::sqrt(sb));
  angle = std::acos(std::clamp(c, -1.0, 1.0));
  return 0;
}
