/*
 * Stores a two-dimensional parameter rectangle as its minimum then maximum corner, and clips lines
 * against it.
 */
#include "qmkgeom/QmgDomain.h"

#include <cmath>
#include <utility>

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

void QmgDomain::Serialize(QmgSerialization& writer) const {
  m_min.Serialize(writer);
  m_max.Serialize(writer);
}

bool QmgDomain::Deserialize(QmgDeserialization& reader) {
  // Reads into a temporary so a failed read leaves this domain unchanged.
  QmgDomain d;
  if (!d.m_min.Deserialize(reader) || !d.m_max.Deserialize(reader)) return false;
  *this = d;
  return true;
}

// Finds the parameter interval in which the line lies inside the rectangle. For [0,2] x [0,1],
// origin (-1, 0.5) and direction (1, 0), the result is 1 to 3. Touching a corner counts, with t1
// equal to t2.
bool QmgDomain::IntersectLine(const QmgVector2d& origin, const QmgVector2d& direction, double* t1, double* t2) const {
  if (t1 == nullptr || t2 == nullptr || IsEmpty()) return false;
  const double o[2] = {origin.m_dX, origin.m_dY}, d[2] = {direction.m_dX, direction.m_dY};
  const double lo[2] = {m_min.m_dX, m_min.m_dY}, hi[2] = {m_max.m_dX, m_max.m_dY};
  for (int k = 0; k < 2; ++k)
    if (!std::isfinite(o[k]) || !std::isfinite(d[k]) || !std::isfinite(lo[k]) || !std::isfinite(hi[k])) return false;
  // Slabs: in each direction the parameters between the two sides.
  double enter = -HUGE_VAL, leave = HUGE_VAL;
  for (int k = 0; k < 2; ++k) {
    // A line parallel to this pair of sides cannot be divided by d[k]; it either misses the slab
    // or is not limited by it.
    if (d[k] == 0.0) {
      if (o[k] < lo[k] || o[k] > hi[k]) return false;
      continue;
    }
    double a = (lo[k] - o[k]) / d[k], b = (hi[k] - o[k]) / d[k];
    if (a > b) std::swap(a, b);
    if (a > enter) enter = a;
    if (b < leave) leave = b;
  }
  if (enter > leave) return false;
  if (std::isinf(enter)) enter = leave = 0.0;  // a null direction inside
  *t1 = enter;
  *t2 = leave;
  return true;
}
