// The triangle of a stored face under a point.
#include <cmath>

#include "accessor/QmAnySolidFaceTessDataIterator.h"
#include "qmkgeom/QmgVector3d.h"
#include "qmkgeom/QmgTransformation.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

// Finds the first triangle whose three edges see a point on the same side, and builds a frame from
// it. FindTriangleAtPoint asks EdgeSide about each edge and compares the answers;
// ComputeFrameAtPoint turns the triangle's first edge and normal into axes at the point. The
// method of the whole tessellation picks the face by number and hands over to it.
QmgVector3d At(const float* p) { return {p[0], p[1], p[2]}; }

// The unit side vector of edge s-e seen from the point, or false when the
// point lies on the edge's line outside the edge.
bool EdgeSide(const QmgVector3d& s, const QmgVector3d& e, const QmgVector3d& point, QmgVector3d& unit) {
  const QmgVector3d edge = e - s, toPoint = point - s;
  // The length of c is the edge length times the point's distance from the edge's line, so the
  // limits below grow finer for long edges.
  const QmgVector3d c = edge.Cross(toPoint);
  const double squared = c.SquaredLength();
  // A negative dot product puts the point before s, and a toPoint longer than the edge puts it
  // beyond e.
  if (squared <= 1e-12 && (toPoint.Dot(edge) < 0.0 || toPoint.SquaredLength() > edge.SquaredLength())) return false;
  if (squared > 1e-24) {
    const double length = std::sqrt(squared);
    unit = {c.m_dX / length, c.m_dY / length, c.m_dZ / length};
  } else {
    // The point is on the edge. Dot products with the zero vector are 0, so this edge cannot
    // reject the triangle.
    unit = {0, 0, 0};
  }
  return true;
}

}  // namespace

uint32_t QmStoredFaceTessData::FindTriangleAtPoint(const float* coordinates, const uint32_t* triangulatedIndexes,
                                                   const double point[3], const float* triangle[3],
                                                   double normal[3], uint64_t coordinateFloats,
                                                   uint64_t indexCount) const {
  if (coordinates == nullptr || triangulatedIndexes == nullptr) return 0;
  const QmgVector3d p{point[0], point[1], point[2]};
  QmAnyIteratorTriangle it(*this, coordinates, nullptr, triangulatedIndexes);
  it.LimitIndexCount(indexCount);
  uint32_t v[3];
  while (it.ComputeNext(v) == 0) {
    if (!qmstored::HoldsPoints(v, coordinateFloats)) continue;
    const float* t[3] = {coordinates + v[0], coordinates + v[1], coordinates + v[2]};
    const QmgVector3d a = At(t[0]), b = At(t[1]), c = At(t[2]);
    QmgVector3d u1, u2, u3;
    if (!EdgeSide(a, b, p, u1) || !EdgeSide(b, c, p, u2) || !EdgeSide(c, a, p, u3)) continue;
    // For (0,0,0), (1,0,0), (0,1,0) the point (0.25,0.25,0) gives +z three times and passes, while
    // (1,1,0) gives +z and then -z and is rejected. No distance to the plane is tested.
    if (u1.Dot(u2) < 0.0 || u3.Dot(u1) < 0.0 || u3.Dot(u2) < 0.0) continue;
    // The results point into the caller's coordinates and hold as long as that array stays in
    // place.
    for (int i = 0; i < 3; ++i) triangle[i] = t[i];
    QmgVector3d n = (b - a).Cross(c - a);
    const double squared = n.SquaredLength();
    // The normal of a triangle with almost no area keeps its tiny length instead of being divided
    // by it.
    if (squared > 1e-24) {
      const double length = std::sqrt(squared);
      n = {n.m_dX / length, n.m_dY / length, n.m_dZ / length};
    }
    normal[0] = n.m_dX, normal[1] = n.m_dY, normal[2] = n.m_dZ;
    return 1;
  }
  return 0;
}

int32_t QmStoredFaceTessData::ComputeFrameAtPoint(QmStoredSTessData& tessellation, const double point[3],
                                                  QmgTransformation& frame) const {
  const QmTArray<float>& coordinates = tessellation.GetCoordinatesForWrite();
  const QmTArray<uint32_t>& indexes = tessellation.GetTriangulatedIndicesForWrite();
  const float* t[3];
  double n[3];
  if (FindTriangleAtPoint(coordinates.GetData(), indexes.GetData(), point, t, n, coordinates.GetCount(),
                          indexes.GetCount()) == 0)
    return -1;
  const QmgVector3d d{static_cast<double>(t[1][0] - t[0][0]), static_cast<double>(t[1][1] - t[0][1]),
                      static_cast<double>(t[1][2] - t[0][2])};
  // Normal cross edge lies in the triangle's plane at a right angle to the edge: with the edge
  // along x and the normal along z it points along y.
  const QmgVector3d y = QmgVector3d{n[0], n[1], n[2]}.Cross(d);
  auto unit = [](const QmgVector3d& v) {
    const double squared = v.SquaredLength();
    // Written as a negation so that a NaN length gives the zero vector too.
    if (!(squared > 1e-24)) return QmgVector3d{0, 0, 0};
    const double length = std::sqrt(squared);
    return QmgVector3d{v.m_dX / length, v.m_dY / length, v.m_dZ / length};
  };
  // The origin is the point asked about, not its projection onto the triangle.
  frame.Init(QmgVector3d{point[0], point[1], point[2]}, unit(d), unit(y), 0);
  return 0;
}

int32_t QmStoredSTessData::ComputeFaceFrameAtPoint(const double point[3], int32_t face, QmgTransformation& frame) {
  uint32_t count = 0;
  const QmStoredFaceTessData* faces = GetFaces(&count);
  // The sign is tested before the cast, since a negative number would become a large unsigned one.
  if (faces == nullptr || face < 0 || static_cast<uint32_t>(face) >= count) return -1;
  return faces[face].ComputeFrameAtPoint(*this, point, frame);
}
