// The nearest crossing of a line with a stored face, and the segment test
// built on it.
#include <cmath>

#include "accessor/QmAnySolidFaceTessDataIterator.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/CadMapGeometry.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "transformation/QmMatrix.h"

namespace {

// The line (point, direction) in the frame of the stored points: through the
// inverse of the matrix when there is one.
void LineInLocalFrame(const double point[3], const double direction[3], const QmMatrix* matrix, QmgVector3d& p,
                      QmgVector3d& d) {
  p = QmgVector3d{point[0], point[1], point[2]};
  d = QmgVector3d{direction[0], direction[1], direction[2]};
  // Without a matrix the caller's frame is the stored frame.
  if (matrix == nullptr) return;
  QmMatrix inverse;
  inverse.SetInverse(*matrix);  // a singular matrix leaves the identity
  QmgVector3d from, to;
  inverse.TransformPoint(p, from);
  // Mapping the far end too and subtracting removes the translation. The direction is not made
  // unit, so it carries the scale of the inverse.
  inverse.TransformPoint(QmgVector3d{p.m_dX + d.m_dX, p.m_dY + d.m_dY, p.m_dZ + d.m_dZ}, to);
  p = from;
  d = to - from;
}

// The crossing nearest to the line's point among those offered.
struct NearestCrossing {
  // Larger than the distances expected here; a NaN distance fails the comparison in Offer and is
  // never taken.
  double best = 9e99;
  QmgVector3d nearest;
  bool found = false;

  // The distance has no sign, so a crossing behind p competes with those ahead: of crossings 2
  // behind and 3 ahead, the one behind is kept. On a tie the first one offered stays. Both points
  // must be in the same frame, which for the callers here is the stored one.
  void Offer(const QmgVector3d& h, const QmgVector3d& p) {
    const double distance = std::sqrt((h - p).SquaredLength());
    if (distance < best) {
      best = distance;
      nearest = h;
      found = true;
    }
  }

  // 0 without a crossing; else 1 with hit set to the nearest crossing back
  // through the matrix, and vector (when given) mapped through the matrix's
  // linear part and made unit; a vector whose image is about zero is scaled
  // by degenerateScale.
  uint8_t Report(const QmMatrix* matrix, double degenerateScale, double hit[3], double* vector) {
    // hit and vector stay untouched in this case.
    if (!found) return 0;
    // Without a matrix the vector is left just as the caller gave it, and is not made unit.
    if (matrix != nullptr) {
      QmgVector3d mapped;
      // The stored crossing is replaced by its image, so a second call to Report would apply the
      // matrix twice.
      nearest = matrix->TransformPoint(nearest, mapped);
      if (vector != nullptr) {
        const double* m = matrix->m_ad;
        const QmgVector3d v{vector[0], vector[1], vector[2]};
        // Elements 12 to 14 are left out because a direction has no position to translate.
        const QmgVector3d image{m[0] * v.m_dX + m[4] * v.m_dY + m[8] * v.m_dZ,
                                m[1] * v.m_dX + m[5] * v.m_dY + m[9] * v.m_dZ,
                                m[2] * v.m_dX + m[6] * v.m_dY + m[10] * v.m_dZ};
        const double squared = image.SquaredLength();
        // The limit on the square stands for a length of 1e-12 and keeps the division away from
        // zero. An image (0, 3, 4) has square 25 and scale 0.2, which gives (0, 0.6, 0.8).
        const double scale = squared > 1e-24 ? 1.0 / std::sqrt(squared) : degenerateScale;
        vector[0] = image.m_dX * scale, vector[1] = image.m_dY * scale, vector[2] = image.m_dZ * scale;
      }
    }
    hit[0] = nearest.m_dX, hit[1] = nearest.m_dY, hit[2] = nearest.m_dZ;
    return 1;
  }
};

}  // namespace

// Offers the crossing of each triangle to a NearestCrossing, all in the stored frame, and lets
// Report take the winner back to the caller's frame. The result is 1 with hit written, or 0 with
// hit and vector unchanged.
uint8_t QmStoredFaceTessData::IntersectLineNearest(const float* coordinates, const uint32_t* triangulatedIndexes,
                                                   const double point[3], const double direction[3],
                                                   const QmMatrix* matrix, double tolerance, double hit[3],
                                                   double* vector, uint64_t coordinateFloats,
                                                   uint64_t indexCount) const {
  if (m_aTriangulatedSizes.GetCount() == 0 || coordinates == nullptr || triangulatedIndexes == nullptr) return 0;
  QmgVector3d p, d;
  LineInLocalFrame(point, direction, matrix, p, d);
  NearestCrossing nearest;
  QmAnyIteratorTriangle it(*this, coordinates, nullptr, triangulatedIndexes);
  it.LimitIndexCount(indexCount);
  uint32_t v[3];
  while (it.ComputeNext(v) == 0) {
    // A triangle with a corner outside the coordinates is passed over and the search goes on.
    if (!qmstored::HoldsPoints(v, coordinateFloats)) continue;
    QmgVector3d h;
    if (!IntersectLineWithFloatTriangle(p, d, coordinates + v[0], coordinates + v[1], coordinates + v[2], tolerance,
                                        h))
      continue;
    nearest.Offer(h, p);
  }
  // The factor 1.0 leaves a vector whose image is about zero at that tiny length.
  return nearest.Report(matrix, 1.0, hit, vector);
}

// Takes the line from p through q, gets its crossing nearest to p from IntersectLineNearest and
// tests that crossing against the segment. hit is written as soon as there is a crossing, even
// when this test then gives false.
bool QmStoredFaceTessData::IntersectsSegment(const float* coordinates, const uint32_t* triangulatedIndexes,
                                             const double p[3], const double q[3], const QmMatrix* matrix,
                                             double tolerance, double hit[3], uint64_t coordinateFloats,
                                             uint64_t indexCount) const {
  const double direction[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  if (IntersectLineNearest(coordinates, triangulatedIndexes, p, direction, matrix, tolerance, hit, nullptr,
                           coordinateFloats, indexCount) == 0)
    return false;
  auto distance = [&](const double a[3], const double b[3]) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
  };
  // For a point between p and q the two distances add up to the segment's length, and an overshoot
  // of t along the line adds 2t. With length 10 and tolerance 0.1, a crossing at 10.05 gives 10.1
  // <= 10.2 and passes, while one at 10.2 gives 10.4 and fails.
  return distance(hit, p) + distance(hit, q) <= distance(q, p) + 2 * tolerance;
}

// Does the work of IntersectLineNearest for the triangles of entity k alone, where k is the
// entity's place in the walk from 0. An unknown k gives 0.
uint8_t QmStoredFaceTessData::IntersectLineWithEntity(uint32_t k, const float* coordinates,
                                                      const uint32_t* triangulatedIndexes, const double point[3],
                                                      const double direction[3], const QmMatrix* matrix,
                                                      double tolerance, double hit[3], double* vector,
                                                      uint64_t coordinateFloats, uint64_t indexCount) const {
  if (coordinates == nullptr || triangulatedIndexes == nullptr) return 0;
  qmstored::FacePrimitive entity;
  bool exists = false;
  uint32_t at = 0;
  qmstored::ForEachEntity(*this, [&](const qmstored::FacePrimitive& p) {
    // Returning true goes on to the next entity; returning false ends the walk once k is reached.
    if (at++ != k) return true;
    entity = p;
    exists = true;
    return false;
  });
  if (!exists || entity.vertexCount < 3) return 0;
  // The entity's whole entry range is checked once, in 64 bits so that the sum cannot wrap, and
  // the reads through e below rely on it.
  if (uint64_t{m_uiTriangulatedStart} + entity.firstEntry + entity.EntryCount() > indexCount) return 0;
  QmgVector3d p, d;
  LineInLocalFrame(point, direction, matrix, p, d);
  const uint32_t* e = triangulatedIndexes + m_uiTriangulatedStart + entity.firstEntry;
  NearestCrossing nearest;
  const uint32_t triangles = qmstored::TrianglesOfEntity(entity);
  for (uint32_t j = 0; j < triangles; ++j) {
    uint32_t v[3];
    qmstored::TriangleVertices(entity, j, v);
    // Two steps lead to a point: PointEntry turns a vertex number into an offset among the
    // entity's entries, and the entry found there is the offset of the point's x in the
    // coordinates.
    const uint32_t points[3] = {e[entity.PointEntry(v[0])], e[entity.PointEntry(v[1])], e[entity.PointEntry(v[2])]};
    if (!qmstored::HoldsPoints(points, coordinateFloats)) continue;
    QmgVector3d h;
    if (!IntersectLineWithFloatTriangle(p, d, coordinates + points[0], coordinates + points[1],
                                        coordinates + points[2], tolerance, h))
      continue;
    nearest.Offer(h, p);
  }
  // The factor 0.0 turns a vector whose image is about zero into the zero vector, unlike
  // IntersectLineNearest.
  return nearest.Report(matrix, 0.0, hit, vector);
}
