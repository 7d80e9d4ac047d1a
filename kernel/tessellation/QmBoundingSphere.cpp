/*
 * Grows a float bounding sphere by way of boxes: the sphere becomes its inscribed cube, is united
 * with the new box and is circumscribed again.
 */
#include "tessellation/QmBoundingSphere.h"

#include <cmath>

namespace {
bool IsValidBox(const double box[6]) { return box[3] >= box[0] && box[4] >= box[1] && box[5] >= box[2]; }
}  // namespace

uint32_t QmBoundingSphere::SetFromBox(const double box[6]) {
  if (!IsValidBox(box)) return 1;
  const double dx = box[3] - box[0], dy = box[4] - box[1], dz = box[5] - box[2];
  for (int a = 0; a < 3; ++a) m_afCenter[a] = static_cast<float>((box[a] + box[a + 3]) / 2.0);
  // Half the space diagonal: sides 2, 2 and 1 give 3 / 2 = 1.5.
  m_fRadius = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz) / 2.0);
  return 0;
}

uint32_t QmBoundingSphere::AddBox(const double box[6]) {
  if (IsEmpty()) return SetFromBox(box);
  // Half the side of the inscribed cube, radius / sqrt(3); a box inside that cube therefore gives
  // the same sphere back, up to rounding.
  const double h = static_cast<double>(m_fRadius) / 1.7320508075688772;
  double cube[6];
  for (int a = 0; a < 3; ++a) {
    cube[a] = static_cast<double>(m_afCenter[a]) - h;
    cube[a + 3] = static_cast<double>(m_afCenter[a]) + h;
  }
  // Stays inverted when neither cube nor box is valid, so the final SetFromBox returns 1 and
  // changes nothing.
  double work[6] = {1.0, 0.0, 0.0, -1.0, 0.0, 0.0};
  if (IsValidBox(cube)) {
    for (int i = 0; i < 6; ++i) work[i] = cube[i];
    if (IsValidBox(box))
      for (int a = 0; a < 3; ++a) {
        if (box[a] < work[a]) work[a] = box[a];
        if (box[a + 3] > work[a + 3]) work[a + 3] = box[a + 3];
      }
  } else if (IsValidBox(box)) {
    for (int i = 0; i < 6; ++i) work[i] = box[i];
  }
  return SetFromBox(work);
}
