// The crossings of a line with the triangles of a stored face record.
#include <algorithm>
#include <cmath>
#include <vector>

#include "accessor/QmAnySolidFaceTessDataIterator.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/CadMapGeometry.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmTessGeometry.h"
#include "transformation/QmMatrix.h"

namespace {

// Collects the points where a line crosses the face's triangles. The line is first taken into the
// frame of the stored points, and each triangle is tested there. The hits are then sorted, those
// close to the last one kept are dropped, and the rest go back through the matrix. The tolerance
// therefore applies in the stored frame.
QmgVector3d Map(const QmMatrix& m, const QmgVector3d& p) {
  // The translation sits in elements 12 to 14; there is no division by a fourth coordinate.
  const double* c = m.m_ad;
  return {p.m_dX * c[0] + p.m_dY * c[4] + p.m_dZ * c[8] + c[12], p.m_dX * c[1] + p.m_dY * c[5] + p.m_dZ * c[9] + c[13],
          p.m_dX * c[2] + p.m_dY * c[6] + p.m_dZ * c[10] + c[14]};
}

}  // namespace

bool QmStoredFaceTessData::IntersectLine(const float* coordinates, const uint32_t* triangulatedIndexes,
                                         const double point[3], const double direction[3], const QmMatrix* matrix,
                                         double tolerance, QmTArray<QmgVector3d>& out, uint64_t coordinateFloats,
                                         uint64_t indexCount) const {
  if (m_aTriangulatedSizes.GetCount() == 0) return false;
  out.m_uiCount = 0;
  if (coordinates == nullptr || triangulatedIndexes == nullptr) return false;
  QmgVector3d p{point[0], point[1], point[2]};
  QmgVector3d d{direction[0], direction[1], direction[2]};
  QmMatrix inverse;
  if (matrix != nullptr) {
    inverse.SetInverse(*matrix);  // a singular matrix leaves the identity
    // The direction is mapped as the difference of two mapped points, so the translation cancels:
    // a shift by 5 moves both ends and leaves d as it was.
    const QmgVector3d end{p.m_dX + d.m_dX, p.m_dY + d.m_dY, p.m_dZ + d.m_dZ};
    const QmgVector3d from = Map(inverse, p), to = Map(inverse, end);
    p = from;
    d = QmgVector3d{to.m_dX - from.m_dX, to.m_dY - from.m_dY, to.m_dZ - from.m_dZ};
  }
  std::vector<QmgVector3d> hits;
  QmAnyIteratorTriangle it(*this, coordinates, nullptr, triangulatedIndexes);
  it.LimitIndexCount(indexCount);
  uint32_t v[3];
  while (it.ComputeNext(v) == 0) {
    // Corners outside the coordinates drop this triangle alone, before pointers to them are
    // formed.
    if (!qmstored::HoldsPoints(v, coordinateFloats)) continue;
    QmgVector3d hit;
    if (IntersectLineWithFloatTriangle(p, d, coordinates + v[0], coordinates + v[1], coordinates + v[2], tolerance,
                                       hit))
      hits.push_back(hit);
  }
  // The pass below compares a hit just with the last one kept, so it depends on this order.
  std::sort(hits.begin(), hits.end(), [](const QmgVector3d& a, const QmgVector3d& b) {
    const double x[3] = {a.m_dX, a.m_dY, a.m_dZ}, y[3] = {b.m_dX, b.m_dY, b.m_dZ};
    return qmstored::CompareVector3d(x, y) < 0;
  });
  if (!hits.empty()) {
    out.SetCapacity(static_cast<uint32_t>(hits.size()));
    QmgVector3d last = hits[0];
    out.Append(last);
    for (std::size_t i = 1; i < hits.size(); ++i) {
      const double dx = hits[i].m_dX - last.m_dX, dy = hits[i].m_dY - last.m_dY, dz = hits[i].m_dZ - last.m_dZ;
      // With tolerance 0.1 and hits at x = 0, 0.08 and 0.16, the second is dropped and the third
      // stays, since it is measured from 0 and not from the dropped hit.
      if (std::sqrt(dx * dx + dy * dy + dz * dz) > tolerance) {
        last = hits[i];
        out.Append(last);
      }
    }
  }
  if (matrix != nullptr)
    for (uint32_t i = 0; i < out.GetCount(); ++i) out.GetData()[i] = Map(*matrix, out.GetData()[i]);
  return out.GetCount() != 0;
}
