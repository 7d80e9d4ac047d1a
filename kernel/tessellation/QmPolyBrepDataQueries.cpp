// The read-only geometry of poly B-rep data: boxes of all, each or listed
// entities, the bounding sphere, the triangles of one entity and the hit of
// a line on one entity.
#include <cmath>

#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPolyBrepDataKinds.h"
#include "qmkgeom/QmgTransformation.h"
#include "transformation/QmMatrix.h"

namespace {

using PB = QmPolyBrepData;

// The box of entity i of the array (the entity's kind decides how).
template <class E>
void EntityBox(const E& e, const QmPoolOfPoints& pool, QmgBox& box, const QmMatrix* matrix) {
  if constexpr (std::is_same_v<E, QmPolyFace> || std::is_same_v<E, QmPolyFaceNoNormal>)
    e.ComputeBoundingBox(pool, box, matrix);
  else
    qmpoly::ComputeBoundingBox(e, pool, box, matrix);
}

// visit(entity) for the located entity.
template <class Visit>
uint32_t WithEntity(const QmPolyBrepData& data, uint8_t kind, uint32_t i, Visit visit) {
  // Stays a failure unless one array has this kind bit and more than i entities. The kind bits
  // differ, so the visitor runs at most once, but it is instantiated for all eight entity types
  // and must compile for each.
  uint32_t status = 0xFFFFFFFFu;
  qmpoly::ForEachArray(data, [&](const auto& array, uint8_t bit) {
    if (bit == kind && i < array.GetCount()) status = visit(array[i]);
  });
  return status;
}

// The same walk with mutable entities; the non-const queries GetEntityTriangles and
// IntersectEntityWithRay bind to this overload.
template <class Visit>
uint32_t WithEntity(QmPolyBrepData& data, uint8_t kind, uint32_t i, Visit visit) {
  uint32_t status = 0xFFFFFFFFu;
  qmpoly::ForEachArray(data, [&](auto& array, uint8_t bit) {
    if (bit == kind && i < array.GetCount()) status = visit(array[i]);
  });
  return status;
}

}  // namespace

uint32_t QmPolyBrepData::ComputeBoundingSphere(QmgBox& box) {
  // A valid box from the caller is taken as it is, without comparing it with the pool; otherwise
  // the box is filled here and the caller gets it back too.
  if (!box.IsValid()) {
    if (GetPoolOfPoints() == nullptr) return 200;
    if (const uint32_t status = ComputeBoundingBox(box, nullptr); status != 0) return status;
  }
  double corners[6] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ, box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
  // An empty box leaves before the sphere is set, so the sphere kept from earlier stays in place.
  if (!box.IsValid()) return 1;
  m_oBoundingSphere.SetFromBox(corners);
  return 0;
}

uint32_t QmPolyBrepData::ComputeEntitiesBoundingBox(QmgBox& box, const QmMatrix* matrix) const {
  box.SetEmpty();
  // Index validity also fails without a pool, so data with no pool and no entities still succeeds
  // here with an empty box. Past this line the pool can be dereferenced.
  if (!HasValidIndexes()) return GetNumberOfEntities() == 0 ? 0 : 200;
  const QmPoolOfPoints& pool = *GetPoolOfPoints();
  qmpoly::ForEachArray(*this, [&](const auto& array, uint8_t) {
    for (uint32_t i = 0; i < array.GetCount(); ++i) {
      QmgBox one;
      EntityBox(array[i], pool, one, matrix);
      box.Extend(one);
    }
  });
  return 0;
}

uint32_t QmPolyBrepData::ComputeEntityBoxes(QmObjectArray<QmgBox>& boxes, const QmMatrix* matrix) const {
  boxes.Resize(0);
  // Tested before the indexes so that data without entities needs no pool. The boxes are sized
  // after both tests, so a 200 leaves the array empty.
  if (GetNumberOfEntities() == 0) return 0;
  if (!HasValidIndexes()) return 200;
  const QmPoolOfPoints& pool = *GetPoolOfPoints();
  boxes.Resize(GetNumberOfEntities());
  uint32_t k = 0;
  qmpoly::ForEachArray(*this, [&](const auto& array, uint8_t) {
    // i restarts in each array while k runs on, which makes k the entity number: with two
    // triangles and one fan, the fan has i = 0 and k = 2.
    for (uint32_t i = 0; i < array.GetCount(); ++i, ++k) {
      boxes[k].SetEmpty();
      EntityBox(array[i], pool, boxes[k], matrix);
    }
  });
  return 0;
}

uint32_t QmPolyBrepData::ComputeBoxesOfEntities(const QmTArray<int>& entities, QmObjectArray<QmgBox>& boxes,
                                                const QmMatrix* matrix) const {
  // Sized and emptied ahead of the loop, so after an early return the boxes not reached are empty
  // rather than stale. An entity listed twice gets two boxes.
  boxes.Resize(entities.GetCount());
  for (uint32_t k = 0; k < boxes.GetCount(); ++k) boxes[k].SetEmpty();
  for (uint32_t k = 0; k < entities.GetCount(); ++k) {
    uint8_t kind = 0;
    uint32_t i = 0;
    if (LocateEntity(entities[k], kind, i) != 0) return 0xFFFFFFFFu;
    const QmPoolOfPoints* pool = GetPoolOfPoints();
    const uint32_t status = WithEntity(*this, kind, i, [&](const auto& e) -> uint32_t {
      // Checks the listed entity alone, so a bad index elsewhere in the data does not fail this
      // call, unlike the two box methods above.
      if (!qmpoly::EntityIndexesValid(e, pool)) return 200;
      EntityBox(e, *pool, boxes[k], matrix);
      return 0;
    });
    if (status != 0) return status;
  }
  return 0;
}

uint32_t QmPolyBrepData::GetEntityTriangles(int32_t entity, QmObjectArray<QmPolyBrepTriangle>& triangles,
                                            QmObjectArray<QmPolyBrepTriangleNoNormal>& trianglesNoNormal) {
  triangles.Resize(0);
  trianglesNoNormal.Resize(0);
  uint8_t kind = 0;
  uint32_t i = 0;
  if (LocateEntity(entity, kind, i) != 0) return 0xFFFFFFFFu;
  QmPoolOfPoints* pool = GetPoolOfPoints();
  // Entities with normal indexes fill the first output and the one-normal forms the second, so one
  // of the two arrays stays empty. The branches are chosen at compile time because the entity
  // types have different members.
  return WithEntity(*this, kind, i, [&](auto& e) -> uint32_t {
    using E = std::decay_t<decltype(e)>;
    if (!qmpoly::EntityIndexesValid(e, pool)) return 200;
    if constexpr (std::is_same_v<E, QmPolyFace>) {
      // Runs on the stored face itself, not on a copy, which is why the entity has to be mutable
      // here. Any failure status is folded into 0xFFFFFFFF.
      return e.Triangulate(pool, triangles) == 0 ? 0u : 0xFFFFFFFFu;
    } else if constexpr (std::is_same_v<E, QmPolyFaceNoNormal>) {
      return e.Triangulate(pool, trianglesNoNormal) == 0 ? 0u : 0xFFFFFFFFu;
    } else if constexpr (std::is_same_v<E, QmPolyBrepTriangle>) {
      triangles.Append(e);
      return 0;
    } else if constexpr (std::is_same_v<E, QmPolyBrepTriangleNoNormal>) {
      trianglesNoNormal.Append(e);
      return 0;
    } else if constexpr (std::is_same_v<E, QmTriangleFan> || std::is_same_v<E, QmTriangleStripe>) {
      // Fewer than three vertices is a success with no triangles, in line with the n - 2 rule of
      // the triangle count.
      if (qmpoly::VertexCount(e) < 3) return 0;
      return qmpoly::ToTriangles(e, triangles);
    } else {
      if (qmpoly::VertexCount(e) < 3) return 0;
      return qmpoly::ToTriangles(e, *pool, trianglesNoNormal);
    }
  });
}

bool QmPolyBrepData::IntersectEntityWithRay(int32_t entity, const QmgVector3d& origin, const QmgVector3d& direction,
                                            const QmMatrix* matrix, QmgVector3d& hit, QmgVector3d* normal) {
  uint8_t kind = 0;
  uint32_t i = 0;
  if (LocateEntity(entity, kind, i) != 0) return false;
  QmPoolOfPoints* pool = GetPoolOfPoints();
  // A thousandth of the length tolerance: the default 0.001 gives 1e-6.
  const double tolerance = m_dTolerance / 1000.0;
  QmgVector3d o = origin, d = direction;
  // The line is moved into the data's frame instead of moving the entity's points out of it; a
  // matrix without an inverse counts as a miss.
  if (matrix != nullptr) {
    QmMatrix inverse;
    if (!inverse.SetInverse(*matrix)) return false;
    QmgVector3d tip;
    inverse.TransformPoint(origin, o);
    // The direction is the difference of two transformed points, so translation cancels out. It is
    // not normalised again: the inverse of a scale by 2 halves its length.
    inverse.TransformPoint(origin + direction, tip);
    d = tip - o;
  }
  // Starts null and stays so when no normal is found for the hit. The method then still returns
  // true but leaves the caller's normal unwritten, so callers should set it beforehand.
  QmgVector3d n(0.0, 0.0, 0.0);
  QmgVector3d x;
  // The visitor answers 1 for a hit and 0 for a miss or unusable indexes. The failure value of
  // WithEntity is not 1 either, so the single test after the walk covers all of these.
  const uint32_t found = WithEntity(*this, kind, i, [&](auto& e) -> uint32_t {
    using E = std::decay_t<decltype(e)>;
    if (!qmpoly::EntityIndexesValid(e, pool)) return 0;
    if constexpr (std::is_same_v<E, QmPolyFace> || std::is_same_v<E, QmPolyFaceNoNormal>) {
      if (e.IntersectLine(*pool, o, d, tolerance, x) != 1) return 0;
      n = QmgVector3d(e.m_afNormal[0], e.m_afNormal[1], e.m_afNormal[2]);
      return 1;
    } else if constexpr (std::is_same_v<E, QmPolyBrepTriangle> || std::is_same_v<E, QmPolyBrepTriangleNoNormal>) {
      int32_t p[3];
      for (int k = 0; k < 3; ++k) {
        if constexpr (std::is_same_v<E, QmPolyBrepTriangle>)
          p[k] = e.m_aVertices[k].m_iFirst;
        else
          p[k] = e.m_aiPoints[k];
      }
      const QmgVector3d a = qmpoly::PointAt(*pool, p[0]), b = qmpoly::PointAt(*pool, p[1]),
                        c = qmpoly::PointAt(*pool, p[2]);
      if (!qmpoly::IntersectTriangle(a, b, c, o, d, tolerance, x)) return 0;
      // The one-normal form gives its stored normal; the other gets one from its corners, and the
      // vertex normals in the pool are not read.
      if constexpr (std::is_same_v<E, QmPolyBrepTriangleNoNormal>)
        n = QmgVector3d(e.m_afNormal[0], e.m_afNormal[1], e.m_afNormal[2]);
      else
        qmpoly::UnitNormal(a, b, c, n);
      return 1;
    } else {
      if (qmpoly::IntersectLine(e, *pool, o, d, tolerance, x) != 1) return 0;
      uint32_t v[3];
      // The hit point is used to find which triangle of the fan or strip it lies on, and the
      // normal is that triangle's. Here 0 means found, while the line test above reports a hit as
      // 1.
      if (qmpoly::FindTriangleContainingPoint(e, *pool, x, v) == 0)
        qmpoly::UnitNormal(qmpoly::PointAt(*pool, qmpoly::PointOf(e, v[0])),
                           qmpoly::PointAt(*pool, qmpoly::PointOf(e, v[1])),
                           qmpoly::PointAt(*pool, qmpoly::PointOf(e, v[2])), n);
      return 1;
    }
  });
  if (found != 1) return false;
  hit = x;
  const bool withNormal = normal != nullptr && std::sqrt(n.SquaredLength()) > 1e-6;
  if (matrix != nullptr) {
    matrix->TransformPoint(x, hit);
    if (withNormal) {
      // Subtracting the image of the origin removes the translation. With scale 2 and a shift of
      // (5, 0, 0), n = (0, 0, 1) gives tip (5, 0, 2) and zero (5, 0, 0); the difference (0, 0, 2)
      // is then normalised to (0, 0, 1). A length of 1e-12 or less becomes the null vector.
      QmgVector3d zero, tip;
      matrix->TransformPoint(QmgVector3d(0.0, 0.0, 0.0), zero);
      matrix->TransformPoint(n, tip);
      n = tip - zero;
      const double l2 = n.SquaredLength();
      n = l2 > 1e-24 ? n * (1.0 / std::sqrt(l2)) : QmgVector3d(0.0, 0.0, 0.0);
    }
  }
  if (withNormal) *normal = n;
  return true;
}

uint32_t QmPolyBrepData::ComputeEntityPlacement(const QmgVector3d& origin, int32_t entity,
                                                QmgTransformation& out) const {
  uint8_t kind = 0;
  uint32_t i = 0;
  if (LocateEntity(entity, kind, i) != 0) return 0xFFFFFFFFu;
  const QmPoolOfPoints* pool = GetPoolOfPoints();
  QmgVector3d p0, p1, n;
  const uint32_t status = WithEntity(*this, kind, i, [&](const auto& e) -> uint32_t {
    using E = std::decay_t<decltype(e)>;
    if (!qmpoly::EntityIndexesValid(e, pool)) return 200;
    if constexpr (std::is_same_v<E, QmPolyFace> || std::is_same_v<E, QmPolyFaceNoNormal>) {
      // The first two vertices of loop 0 give the edge, so a smaller loop has no x direction.
      if (e.GetLoopCount() == 0 || e.GetLoopSize(0) < 2) return 0xFFFFFFFFu;
      p0 = qmpoly::PointAt(*pool, e.GetPointIndex(0, 0));
      p1 = qmpoly::PointAt(*pool, e.GetPointIndex(0, 1));
      n = QmgVector3d(e.m_afNormal[0], e.m_afNormal[1], e.m_afNormal[2]);
      return 0;
    } else if constexpr (std::is_same_v<E, QmPolyBrepTriangle>) {
      p0 = qmpoly::PointAt(*pool, e.m_aVertices[0].m_iFirst);
      p1 = qmpoly::PointAt(*pool, e.m_aVertices[1].m_iFirst);
      // The status of the normal computation becomes the result, so a failure there ends the
      // placement.
      return qmpoly::ComputeNormal(e, *pool, n);
    } else if constexpr (std::is_same_v<E, QmPolyBrepTriangleNoNormal>) {
      p0 = qmpoly::PointAt(*pool, e.m_aiPoints[0]);
      p1 = qmpoly::PointAt(*pool, e.m_aiPoints[1]);
      n = QmgVector3d(e.m_afNormal[0], e.m_afNormal[1], e.m_afNormal[2]);
      return 0;
    } else {
      uint32_t v[3];
      // For fans and strips the origin selects the triangle. The other kinds do not test whether
      // it lies on them.
      if (qmpoly::FindTriangleContainingPoint(e, *pool, origin, v) != 0) return 0xFFFFFFFFu;
      const QmgVector3d c = qmpoly::PointAt(*pool, qmpoly::PointOf(e, v[2]));
      p0 = qmpoly::PointAt(*pool, qmpoly::PointOf(e, v[0]));
      p1 = qmpoly::PointAt(*pool, qmpoly::PointOf(e, v[1]));
      qmpoly::UnitNormal(p0, p1, c, n);
      // A null normal means the triangle found is degenerate, and no frame is built from it.
      return n.SquaredLength() > 0.0 ? 0u : 0xFFFFFFFFu;
    }
  });
  if (status != 0) return status;
  auto unit = [](const QmgVector3d& v) {
    const double l2 = v.SquaredLength();
    return l2 > 1e-24 ? v * (1.0 / std::sqrt(l2)) : QmgVector3d(0.0, 0.0, 0.0);
  };
  const QmgVector3d d = p1 - p0;
  // The cross product is perpendicular to the edge whatever the stored normal's length or slight
  // tilt. For edge (2, 0, 0) and normal (0, 0, 1) it is (0, 2, 0), so x is (1, 0, 0), y is (0, 1,
  // 0) and x cross y points along the normal.
  out.Init(origin, unit(d), unit(n.Cross(d)), 0);
  return 0;
}
