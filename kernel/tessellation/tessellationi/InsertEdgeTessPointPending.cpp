// Stands in for the edge point insertion until it is built.
#include "tessellation/tessellationi/InsertEdgeTessPoint.h"

void InsertEdgeTessPoint(QmEdgeTessPointArray& points, uint32_t index, const QmEdgeTessPoint& point) {
  const QmEdgeTessPoint copy = point;
  const uint32_t count = points.GetCount();
  points.Append(copy);
  if (index >= count) return;
  for (uint32_t i = count; i > index; --i) points[i] = points[i - 1];
  points[index] = copy;
}
