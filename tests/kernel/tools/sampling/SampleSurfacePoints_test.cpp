// Point samples of surfaces and faces: the tessellation's points once
// each, then the grid over the domain (the face's range with a face), and
// the export handing them to the sibling library's reduction.
#include "tools/sampling/SampleSurfacePoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "QmSampleBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

using QmKernelTools::CollectSurfaceSamples;
using QmKernelTools::SampleSurfacePoints;

class SurfaceSampling : public prctest::StartedKernelTest {};

uint32_t DistinctCount(const QmgArray<QmgVector3d>& points, uint32_t count) {
  std::set<std::tuple<double, double, double>> seen;
  for (uint32_t i = 0; i < count; ++i) seen.emplace(points[i].m_dX, points[i].m_dY, points[i].m_dZ);
  return static_cast<uint32_t>(seen.size());
}

// The unit sphere's surface alone: a tessellation of more than 50 points,
// each once, then a 7 x 7 grid; every sample on the sphere.
TEST_F(SurfaceSampling, ASurfaceGivesItsTessellationPointsOnceThenTheGrid) {
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  const QmFace* face = sphere->GetFace(0, nullptr, nullptr);
  ASSERT_NE(face, nullptr);
  const QmgSurface& surface = *face->GetSurface();
  QmgArray<QmgVector3d> samples;
  ASSERT_EQ(CollectSurfaceSamples(surface, nullptr, nullptr, samples), 0u);
  ASSERT_GT(samples.Count(), 50u + 49u);
  const uint32_t meshed = samples.Count() - 49;
  EXPECT_EQ(DistinctCount(samples, meshed), meshed) << "a point of several triangles is sampled once";
  for (uint32_t i = 0; i < samples.Count(); ++i)
    EXPECT_NEAR(std::sqrt(samples[i].SquaredLength()), 1.0, 1e-6) << i;
}

// A face of the unit cube and a domain given beside: the grid runs over
// the face's parameter range, on the face's plane; without a face, over
// the domain given. The caller's face keeps its body.
TEST_F(SurfaceSampling, AFaceNarrowsTheGridToItsRangeAndIsLeftAsItWas) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const QmFace* face = cube->GetFace(0, nullptr, nullptr);
  ASSERT_NE(face, nullptr);
  const QmgSurface& plane = *face->GetSurface();
  QmgDomain range;
  face->GetUVDomain(range);
  ASSERT_FALSE(range.IsEmpty());
  const QmgDomain wide(range.m_min.m_dX - 5, range.m_min.m_dY - 5, range.m_max.m_dX + 5, range.m_max.m_dY + 5);
  QmgArray<QmgVector3d> samples;
  ASSERT_EQ(CollectSurfaceSamples(plane, &wide, face, samples), 0u);
  // A square meshed by few points: the 10 x 10 grid, all on the face.
  ASSERT_GE(samples.Count(), 100u);
  for (uint32_t i = 0; i < samples.Count(); ++i) {
    const QmgVector3d& p = samples[i];
    for (const double c : {p.m_dX, p.m_dY, p.m_dZ}) {
      EXPECT_GE(c, -1e-6) << i;
      EXPECT_LE(c, 1.0 + 1e-6) << i;
    }
  }
  EXPECT_EQ(cube->CountFaces(), 6u);
  // The surface over the wide domain: grid points off the unit square.
  ASSERT_EQ(CollectSurfaceSamples(plane, &wide, nullptr, samples), 0u);
  bool outside = false;
  for (uint32_t i = 0; i < samples.Count(); ++i)
    outside |= std::fabs(samples[i].m_dX) > 2.0 || std::fabs(samples[i].m_dY) > 2.0 || std::fabs(samples[i].m_dZ) > 2.0;
  EXPECT_TRUE(outside);
}

// The export hands the samples to the reduction: distinct points within
// the tolerance, their box; a bad tolerance is the operation's status.
TEST_F(SurfaceSampling, TheExportReturnsTheReductionsStatusAndPoints) {
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  const QmgSurface& surface = *sphere->GetFace(0, nullptr, nullptr)->GetSurface();
  QmgArray<QmgVector3d> points;
  QmgBox box;
  ASSERT_EQ(SampleSurfacePoints(surface, 1e-3, &points, &box, nullptr, nullptr), 0u);
  ASSERT_GT(points.Count(), 50u);
  for (uint32_t i = 0; i < points.Count(); ++i)
    for (uint32_t k = i + 1; k < points.Count(); ++k)
      ASSERT_GT(std::sqrt((points[i] - points[k]).SquaredLength()), 1e-3) << i << " " << k;
  ASSERT_TRUE(box.IsValid());
  // The box of points on the sphere: within the mesh's chord of it.
  EXPECT_NEAR(box.m_max.m_dX, 1.0, 0.02);
  EXPECT_NEAR(box.m_min.m_dZ, -1.0, 0.02);
  for (const double bad : {-1.0, std::nan(""), HUGE_VAL})
    EXPECT_EQ(SampleSurfacePoints(surface, bad, &points, &box, nullptr, nullptr), 200u) << bad;
}

}  // namespace
