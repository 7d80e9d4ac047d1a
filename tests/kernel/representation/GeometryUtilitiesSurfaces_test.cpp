// Planes made from points and tessellation coordinates, and the parameters
// of a point on a surface (all preimages, or the one near a reference).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "representation/GeometryUtilities.h"
#include "representation/QmItemMatrixRecord.h"
#include "representation/QmSet.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

QmgVector3d PlaneNormal(const QmgSurface& plane) {
  QmgVector3d n;
  EXPECT_EQ(plane.EvaluateNormal(QmgVector2d(0.0, 0.0), &n), 0u);
  return n;
}

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

}  // namespace

TEST(GeometryUtilitiesPlanes, FromAPolygon) {
  // Four points of the plane x + y + z = 3 (not a square).
  QmTArray<QmgVector3d> points;
  points.Append(QmgVector3d(3, 0, 0));
  points.Append(QmgVector3d(0, 3, 0));
  points.Append(QmgVector3d(0, 0, 3));
  points.Append(QmgVector3d(1, 1, 1));
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(CreatePlaneFromPolygon(points, plane), 0u);
  ASSERT_TRUE(plane);
  EXPECT_EQ(plane->GetType(), static_cast<uint32_t>(kQmgTypePlane));
  const QmgVector3d n = PlaneNormal(*plane);
  EXPECT_NEAR(std::fabs(n.Dot(QmgVector3d(1, 1, 1))) / std::sqrt(3.0), 1.0, 1e-12);
  // Through the centroid, and every point lies on it.
  QmgVector3d origin;
  ASSERT_EQ(plane->Evaluate(QmgVector2d(0.0, 0.0), &origin), 0u);
  EXPECT_LT(Distance(origin, QmgVector3d(1, 1, 1)), 1e-12);
  for (uint32_t i = 0; i < points.GetCount(); ++i) EXPECT_NEAR((points[i] - origin).Dot(n), 0.0, 1e-12);

  QmTArray<QmgVector3d> none, line;
  EXPECT_EQ(CreatePlaneFromPolygon(none, plane), 0xFFFFFFFFu);
  EXPECT_FALSE(plane);
  for (int i = 0; i < 4; ++i) line.Append(QmgVector3d(i, 2 * i, 3 * i));
  EXPECT_EQ(CreatePlaneFromPolygon(line, plane), 0xFFFFFFFFu);
  EXPECT_FALSE(plane);
}

TEST(GeometryUtilitiesPlanes, FromTessellationCoordinates) {
  struct Case {
    const char* name;
    std::vector<float> coordinates;
    QmgVector3d normal;  // expected direction (up to sign for the least-squares form)
    bool exactSign;
  };
  const Case cases[] = {
      // An acute corner at the first point: the triangle's own normal.
      {"acute triangle", {0, 0, 0, 2, 0, 0, 1, 1, 0}, QmgVector3d(0, 0, 1), true},
      // A right angle at the first point: the least-squares normal.
      {"right triangle", {0, 0, 5, 1, 0, 5, 0, 1, 5}, QmgVector3d(0, 0, 1), false},
      {"vertical quad", {2, 0, 0, 2, 1, 0, 2, 1, 1, 2, 0, 1}, QmgVector3d(1, 0, 0), false},
  };
  for (const Case& c : cases) {
    QmTArray<float> f;
    for (float v : c.coordinates) f.Append(v);
    QmgCountedPtr<QmgSurface> plane;
    double normal[3] = {0, 0, 0};
    ASSERT_EQ(CreatePlaneFromTessCoordinates(f, plane, normal), 0u) << c.name;
    ASSERT_TRUE(plane) << c.name;
    const QmgVector3d n(normal[0], normal[1], normal[2]);
    const double along = n.Dot(c.normal) / std::sqrt(n.SquaredLength());
    EXPECT_NEAR(c.exactSign ? along : std::fabs(along), 1.0, 1e-9) << c.name;
    const QmgVector3d pn = PlaneNormal(*plane);
    EXPECT_NEAR(std::fabs(pn.Dot(c.normal)), 1.0, 1e-9) << c.name;
  }
  QmTArray<float> few;
  for (int i = 0; i < 5; ++i) few.Append(1.0f);
  QmgCountedPtr<QmgSurface> plane;
  double normal[3];
  EXPECT_EQ(CreatePlaneFromTessCoordinates(few, plane, normal), 0xFFFFFFFFu);
  EXPECT_FALSE(plane);
}

TEST(GeometryUtilitiesSurfaceParameters, AllPairsOrTheOneNearAReference) {
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 2.0, &sphere), 0u);
  const QmgVector2d at(1.0, 0.5);
  QmgVector3d p;
  ASSERT_EQ(sphere->Evaluate(at, &p), 0u);

  // Without reference: the pairs through the point.
  QmTArray<QmgVector2d> pairs;
  ASSERT_EQ(ComputeSurfaceParameters(*sphere, p, 1e-6, 1e-9, nullptr, pairs, 0), 0u);
  ASSERT_GE(pairs.GetCount(), 1u);
  QmgVector3d q;
  for (uint32_t i = 0; i < pairs.GetCount(); ++i) {
    ASSERT_EQ(sphere->Evaluate(pairs[i], &q), 0u);
    EXPECT_LT(Distance(p, q), 1e-9);
  }
  // With a reference near the point: that one pair.
  const QmgVector2d near(1.1, 0.45);
  ASSERT_EQ(ComputeSurfaceParameters(*sphere, p, 1e-6, 1e-9, &near, pairs, 0), 0u);
  ASSERT_EQ(pairs.GetCount(), 1u);
  EXPECT_NEAR(pairs[0].m_dX, at.m_dX, 1e-9);
  EXPECT_NEAR(pairs[0].m_dY, at.m_dY, 1e-9);

  // A point off the surface has no pair.
  EXPECT_EQ(ComputeSurfaceParameters(*sphere, QmgVector3d(5, 5, 5), 1e-6, 1e-9, nullptr, pairs, 0), 0xFFFFFFFFu);
  EXPECT_EQ(pairs.GetCount(), 0u);

  // The pole: every longitude is a preimage; with a reference the answer
  // still lies on the pole, the pair nearest to the reference first.
  const QmgVector3d pole(0, 0, 2);
  const QmgVector2d reference(2.0, kPi / 2 - 0.01);
  ASSERT_EQ(ComputeSurfaceParameters(*sphere, pole, 1e-6, 1e-9, &reference, pairs, 0), 0u);
  ASSERT_GE(pairs.GetCount(), 1u);
  ASSERT_EQ(sphere->Evaluate(pairs[0], &q), 0u);
  EXPECT_LT(Distance(q, pole), 1e-6);
}

TEST(QmItemMatrixRecord, StartsEmptyAndReleasesWhatItHolds) {
  QmCstPtr<QmSet> shared(new QmSet);
  {
    QmItemMatrixRecord record;
    EXPECT_FALSE(record.m_pEntity);
    EXPECT_EQ(record.m_ullValue, 0u);
    EXPECT_EQ(record.m_apItems.GetCount(), 0u);
    for (const auto& list : record.m_aLists) EXPECT_EQ(list.GetCount(), 0u);
    record.m_pEntity = QmCstPtr<QmStep>(shared.Get());
    record.m_aLists[0].Append(shared.Get());
    record.m_aLists[3].Append(shared.Get());
    record.m_apItems.Append(shared.Get());
    EXPECT_EQ(shared->GetReferenceCount(), 4u);
  }
  EXPECT_EQ(shared->GetReferenceCount(), 1u);
}
