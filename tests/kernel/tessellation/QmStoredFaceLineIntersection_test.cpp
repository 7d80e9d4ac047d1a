// Where a line crosses the triangles of a stored face: a box pierced
// through its centre, crossings merged within the tolerance, lines parallel
// to a face, and a line given in another frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmFileMapMgr.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/anytessdata/QmPrimitiveTessParameters.h"
#include "tessellation/anytessdata/QmPrimitiveTessellation.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmStoredTessSwapFile.h"
#include "qmkgeom/QmgTransformation.h"
#include "transformation/QmMatrix.h"

namespace {

// The crossings with every face of the box, merged as one list.
std::vector<QmgVector3d> Cross(QmStoredSCalcTessData& box, const double p[3], const double d[3], const QmMatrix* m,
                               double tolerance) {
  std::vector<QmgVector3d> all;
  for (uint32_t f = 0; f < box.GetNumberOfFaces(); ++f) {
    QmTArray<QmgVector3d> out;
    if (box.GetFace(static_cast<int32_t>(f))->IntersectLine(box.GetCoordinates(), box.GetTriangulatedIndexes(), p, d,
                                                             m, tolerance, out))
      for (uint32_t i = 0; i < out.GetCount(); ++i) all.push_back(out[i]);
  }
  return all;
}

TEST(QmStoredFaceLineIntersection, ABoxIsPiercedTwice) {
  QmCstPtr<QmStoredSCalcTessData> box(new QmStoredSCalcTessData);
  ASSERT_TRUE(CreateBoxTessellation(*box, 1, 2, 3, QmPrimitiveTessParameters()));
  const double p[3] = {0, 0, 0}, alongZ[3] = {0, 0, 5};
  std::vector<QmgVector3d> hits = Cross(*box, p, alongZ, nullptr, 1e-6);
  ASSERT_EQ(hits.size(), 2u);  // the two triangles of a side meet on the line: one point each side
  EXPECT_NEAR(std::fabs(hits[0].m_dZ), 3.0, 1e-6);
  EXPECT_NEAR(hits[0].m_dZ + hits[1].m_dZ, 0.0, 1e-6);

  // Off the axis, the line still crosses the bottom and the top once each.
  const double off[3] = {0.5, 0.5, 0}, parallelToZ[3] = {0, 0, 1};
  EXPECT_EQ(Cross(*box, off, parallelToZ, nullptr, 1e-6).size(), 2u);
  // Parallel to the x sides and outside the box: nothing.
  const double outside[3] = {5, 0, 0};
  EXPECT_TRUE(Cross(*box, outside, parallelToZ, nullptr, 1e-6).empty());

  // The same line in a frame moved by (10, 0, 0).
  QmMatrix moved;
  moved.SetTranslation(10, 0, 0);
  const double q[3] = {10, 0, 0};
  std::vector<QmgVector3d> framed = Cross(*box, q, alongZ, &moved, 1e-6);
  ASSERT_EQ(framed.size(), 2u);
  EXPECT_NEAR(framed[0].m_dX, 10.0, 1e-9);

  // An empty record leaves the output as it was.
  QmStoredFaceTessData empty;
  QmTArray<QmgVector3d> out;
  out.Append(QmgVector3d{1, 2, 3});
  EXPECT_FALSE(empty.IntersectLine(box->GetCoordinates(), box->GetTriangulatedIndexes(), p, alongZ, nullptr, 1e-6, out));
  EXPECT_EQ(out.GetCount(), 1u);
}

}  // namespace

namespace {

// One face of two triangles over the unit corner, at z = 0 and at z = 2.
struct TwoLevels {
  TwoLevels() {
    for (float z : {0.f, 2.f})
      for (float v : {0.f, 0.f, z, 1.f, 0.f, z, 0.f, 1.f, z}) coordinates.push_back(v);
    for (uint32_t p = 0; p < 6; ++p) {
      indexes.push_back(0);
      indexes.push_back(3 * p);
    }
    face.m_usUsedEntities = 0x2;
    face.m_aTriangulatedSizes.Append(2);
  }
  std::vector<float> coordinates;
  std::vector<uint32_t> indexes;
  QmStoredFaceTessData face;
};

TEST(QmStoredFaceNearestHit, TheHitNearestTheLinePointWins) {
  TwoLevels t;
  const double down[3] = {0, 0, -1}, up[3] = {0, 0, 1};
  const struct {
    double z;
    const double* direction;
    double hitZ;
  } cases[] = {{5, down, 2}, {-3, up, 0}, {1.5, up, 2}, {-4, down, 0},
               {1, up, 0}};  // a tie keeps the earlier triangle
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    const double p[3] = {0.2, 0.2, c.z};
    double hit[3];
    ASSERT_EQ(t.face.IntersectLineNearest(t.coordinates.data(), t.indexes.data(), p, c.direction, nullptr, 1e-6, hit,
                                          nullptr),
              1);
    EXPECT_NEAR(hit[2], c.hitZ, 1e-9);
  }
  // With a matrix: the line and the hit in the caller's frame; the vector
  // mapped by the linear part and normalised.
  QmMatrix moved;
  moved.ScaleAxes(2);
  moved.SetTranslation(10, 0, 0);
  const double p[3] = {10.4, 0.4, 10};
  double hit[3], vector[3] = {0, 0, 3};
  ASSERT_EQ(t.face.IntersectLineNearest(t.coordinates.data(), t.indexes.data(), p, down, &moved, 1e-6, hit, vector), 1);
  EXPECT_NEAR(hit[0], 10.4, 1e-9);
  EXPECT_NEAR(hit[2], 4.0, 1e-9);
  EXPECT_NEAR(vector[2], 1.0, 1e-12);
  // A line beside the triangles, or parallel to them, misses.
  const double beside[3] = {3, 3, 5}, flat[3] = {1, 0, 0};
  EXPECT_EQ(t.face.IntersectLineNearest(t.coordinates.data(), t.indexes.data(), beside, down, nullptr, 1e-6, hit,
                                        nullptr),
            0);
  EXPECT_EQ(t.face.IntersectLineNearest(t.coordinates.data(), t.indexes.data(), p, flat, nullptr, 1e-6, hit, nullptr),
            0);
}

TEST(QmStoredFaceNearestHit, ASegmentMeetsTheFaceOnlyWithinItsEnds) {
  TwoLevels t;
  const double p[3] = {0.2, 0.2, 5};
  const struct {
    double qz;
    double tolerance;
    bool meets;
  } cases[] = {{1, 1e-6, true}, {3, 1e-6, false}, {2, 1e-6, true}, {2.05, 0.1, true}, {2.5, 0.1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qz);
    const double q[3] = {0.2, 0.2, c.qz};
    double hit[3];
    EXPECT_EQ(t.face.IntersectsSegment(t.coordinates.data(), t.indexes.data(), p, q, nullptr, c.tolerance, hit),
              c.meets);
  }
  QmStoredFaceTessData empty;
  const double q[3] = {0.2, 0.2, -5};
  double hit[3];
  EXPECT_FALSE(empty.IntersectsSegment(t.coordinates.data(), t.indexes.data(), p, q, nullptr, 1e-6, hit));
}

}  // namespace

namespace {

TEST(QmStoredFacePointQuery, TheFirstTriangleWhosePrismHoldsThePointIsFound) {
  // The unit square 0-1-2-3 as triangles (0, 1, 2) and (0, 2, 3) at z = 0.
  const std::vector<float> c = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  std::vector<uint32_t> indexes;
  for (uint32_t p : {0u, 1u, 2u, 0u, 2u, 3u}) {
    indexes.push_back(0);
    indexes.push_back(3 * p);
  }
  QmStoredFaceTessData face;
  face.m_usUsedEntities = 0x2;
  face.m_aTriangulatedSizes.Append(2);
  const struct {
    double x, y, z;
    uint32_t found;
    int firstOfTriangle;  // point number of the triangle's third vertex
  } cases[] = {
      {0.8, 0.2, 0, 1, 2},
      {0.2, 0.8, 0.05, 1, 3}, // slightly off the plane
      {0.5, 0.5, 0, 1, 2},    // on the shared edge: the first triangle
      {1.0, 0.5, 0, 1, 2},    // on an outer edge
      {2.0, 0.0, 0, 0, 0},    // on the line of edge 0-1, beyond its end
      {-0.1, 0.5, 0, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
    const double p[3] = {k.x, k.y, k.z};
    const float* triangle[3] = {nullptr, nullptr, nullptr};
    double n[3] = {0, 0, 0};
    ASSERT_EQ(face.FindTriangleAtPoint(c.data(), indexes.data(), p, triangle, n), k.found);
    if (k.found == 0) continue;
    EXPECT_EQ(triangle[2], c.data() + 3 * k.firstOfTriangle);
    EXPECT_DOUBLE_EQ(n[2], 1.0);
  }
}

}  // namespace

namespace {

TEST(QmStoredFacePointQuery, TheFrameSitsOnTheTriangleUnderThePoint) {
  QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
  // One triangle in the xz plane: (0,0,0), (0,0,2), (2,0,0); normal +y.
  for (float v : {0.f, 0.f, 0.f, 0.f, 0.f, 2.f, 2.f, 0.f, 0.f}) t->GetCoordinatesForWrite().Append(v);
  QmStoredFaceTessData& face = *t->SetNumberOfFaces(1);
  face.m_usUsedEntities = 0x2;
  face.m_aTriangulatedSizes.Append(1);
  for (uint32_t v : {0u, 0u, 0u, 3u, 0u, 6u}) t->GetTriangulatedIndicesForWrite().Append(v);
  QmgTransformation frame;
  const double inside[3] = {0.5, 0, 0.5};
  ASSERT_EQ(face.ComputeFrameAtPoint(*t, inside, frame), 0);
  const QmgAxis2Placement& placement = frame.GetPlacement();
  EXPECT_DOUBLE_EQ(placement.m_origin.m_dX, 0.5);
  QmgVector3d local;
  // The point one unit along the first edge (z) lies on the frame's x axis.
  ASSERT_EQ(QmgTransformation::TransformPoint(placement, QmgVector3d(0.5, 0, 1.5), &local, 1), 0u);
  EXPECT_NEAR(local.m_dX, 1.0, 1e-12);
  EXPECT_NEAR(local.m_dY, 0.0, 1e-12);
  // One unit along the normal (+y) is frame z.
  ASSERT_EQ(QmgTransformation::TransformPoint(placement, QmgVector3d(0.5, 1, 0.5), &local, 1), 0u);
  EXPECT_NEAR(local.m_dZ, 1.0, 1e-12);
  QmgTransformation untouched;
  const double outside[3] = {5, 0, 5};
  EXPECT_EQ(face.ComputeFrameAtPoint(*t, outside, untouched), -1);
  EXPECT_TRUE(untouched.IsIdentity());
}

}  // namespace

namespace {

// The unit square as triangles (0, 1, 2) and (0, 2, 3) at z = 0, one
// normal; the second index entry of the first triangle (its point 1) set to
// a point the 12 coordinates do not hold.
constexpr uint32_t kBadPoint = 0xFFFFFF00u;
constexpr uint32_t kBadEntry = 3;

void FillSquare(QmStoredSTessData& t, QmStoredFaceTessData& face) {
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 0.f}) t.GetCoordinatesForWrite().Append(v);
  for (float v : {0.f, 0.f, 1.f}) t.GetNormalsForWrite().Append(v);
  for (uint32_t p : {0u, 1u, 2u, 0u, 2u, 3u}) {
    t.GetTriangulatedIndicesForWrite().Append(0);
    t.GetTriangulatedIndicesForWrite().Append(3 * p);
  }
  face.m_usUsedEntities = 0x2;
  face.m_aTriangulatedSizes.Append(2);
}

QmCstPtr<QmStoredSCalcTessData> Square() {
  QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
  FillSquare(*t, *t->SetNumberOfFaces(1));
  return t;
}

// The same square with its point index damaged: set in memory on the
// computed form, on the raw form, or written to a swap file, altered there
// and read back.
QmCstPtr<QmStoredSTessData> DamagedSquare(int route) {
  if (route == 1) {
    QmCstPtr<QmStoredSRawTessData> raw(new QmStoredSRawTessData);
    FillSquare(*raw, raw->m_oFace);
    raw->GetTriangulatedIndicesForWrite()[kBadEntry] = kBadPoint;
    return QmCstPtr<QmStoredSTessData>(raw.Get());
  }
  QmCstPtr<QmStoredSCalcTessData> t = Square();
  if (route == 0) {
    t->GetTriangulatedIndicesForWrite()[kBadEntry] = kBadPoint;
    return QmCstPtr<QmStoredSTessData>(t.Get());
  }
  QmStoredTessSwapFile file;
  EXPECT_EQ(file.Open(), 0);
  EXPECT_EQ(file.Write(*t), 0);
  QmCstPtr<QmFileMapMgr> written;
  EXPECT_EQ(file.LoadImage(written), 0);
  // A private copy of the file's bytes, altered where the entry lies: the
  // coordinates and normals come first, then the triangulated indexes.
  QmCstPtr<QmFileMapMgr> altered(new QmFileMapMgr);
  altered->m_pView = AllocateZeroed(written->m_ullSize + 1);
  std::memcpy(altered->m_pView, written->m_pView, written->m_ullSize);
  altered->m_ullSize = written->m_ullSize;
  const std::size_t at = (12 + 3) * sizeof(float) + kBadEntry * sizeof(uint32_t);
  std::memcpy(static_cast<char*>(altered->m_pView) + at, &kBadPoint, sizeof kBadPoint);
  uint32_t bytes = 0;
  EXPECT_EQ(t->ReadFromFile(altered, &bytes), 0);
  EXPECT_EQ(t->GetTriangulatedIndexes()[kBadEntry], kBadPoint);
  return QmCstPtr<QmStoredSTessData>(t.Get());
}

TEST(QmStoredFacePointQuery, APointIndexPastTheCoordinatesIsNeverFollowed) {
  // Inside the damaged triangle only, and inside the sound one.
  const double inDamaged[3] = {0.75, 0.25, 0}, inSound[3] = {0.25, 0.75, 0};
  const double down[3] = {0, 0, -1};
  for (int route : {0, 1, 2}) {
    SCOPED_TRACE(route == 0 ? "computed form" : route == 1 ? "raw form" : "altered swap file");
    QmCstPtr<QmStoredSTessData> t = DamagedSquare(route);
    QmgTransformation frame;
    EXPECT_EQ(t->ComputeFaceFrameAtPoint(inDamaged, 0, frame), -1);
    EXPECT_TRUE(frame.IsIdentity());
    EXPECT_EQ(t->ComputeFaceFrameAtPoint(inSound, 0, frame), 0);

    // The line queries given the arrays' sizes pass over the triangle too.
    const QmStoredFaceTessData& face = *t->GetFace(0);
    const float* c = t->GetCoordinates();
    const uint32_t* x = t->GetTriangulatedIndexes();
    const uint64_t floats = t->GetNumberOfCoordinates(), entries = t->GetNumberOfTriangulatedIndexes();
    for (const double* p : {inDamaged, inSound}) {
      const bool hits = p == inSound;
      SCOPED_TRACE(hits ? "sound triangle" : "damaged triangle");
      const double above[3] = {p[0], p[1], 1}, below[3] = {p[0], p[1], -1};
      double hit[3] = {0, 0, 0};
      QmTArray<QmgVector3d> crossings;
      EXPECT_EQ(face.IntersectLine(c, x, above, down, nullptr, 1e-9, crossings, floats, entries), hits);
      EXPECT_EQ(face.IntersectLineNearest(c, x, above, down, nullptr, 1e-9, hit, nullptr, floats, entries),
                hits ? 1 : 0);
      EXPECT_EQ(face.IntersectsSegment(c, x, above, below, nullptr, 1e-9, hit, floats, entries), hits);
      EXPECT_EQ(face.IntersectLineWithEntity(hits ? 1 : 0, c, x, above, down, nullptr, 1e-9, hit, nullptr, floats,
                                             entries),
                hits ? 1 : 0);
      const float* triangle[3];
      double n[3];
      EXPECT_EQ(face.FindTriangleAtPoint(c, x, p, triangle, n, floats, entries), hits ? 1u : 0u);
    }
    // An index array shorter than the face says ends the walk.
    const float* triangle[3];
    double n[3];
    EXPECT_EQ(face.FindTriangleAtPoint(c, x, inSound, triangle, n, floats, 6), 0u);
  }
}

}  // namespace
