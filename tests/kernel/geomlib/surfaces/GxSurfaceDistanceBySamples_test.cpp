// The topology solver's nearest points on faces of adapter surfaces
// (kernel spheres and cylinders, which have no evaluation cache to solve
// on): a curve or a second face at the analytic distance, with records
// whose parameters give the points they measure (also where the kernel's
// projection finds no foot from a start near a pole); and the box of a
// face bounded by nothing but its surface's seam.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../section/GxSectionTestBodies.h"
#include "../topology/GxTestBreps.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "geomlib/topology/GxSolutionOperandPoint.h"
#include "geomlib/topology/GxTopologySolver.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSphere.h"

namespace {

QmgAxis2Placement At(double x, double y, double z) {
  QmgAxis2Placement frame;
  frame.m_origin = QmgVector3d(x, y, z);
  return frame;
}

std::unique_ptr<GxQmgSurface> Adapter(const QmgCountedPtr<QmgSurface>& kernel) {
  GxQmgSurface* adapter = nullptr;
  EXPECT_EQ(GxQmgSurface::Create(nullptr, kernel, &adapter), kGxSuccess);
  return std::unique_ptr<GxQmgSurface>(adapter);
}

std::unique_ptr<GxQmgSurface> Sphere(double x, double y, double z, double radius) {
  QmgCountedPtr<QmgSurface> kernel;
  EXPECT_EQ(QmgSphere::Create(At(x, y, z), radius, &kernel), 0u);
  return Adapter(kernel);
}

// The cylinder about the z axis through (x, y), z in [0, 2].
std::unique_ptr<GxQmgSurface> Cylinder(double x, double y, double radius) {
  QmgCountedPtr<QmgSurface> kernel;
  EXPECT_EQ(QmgCylinder::Create(At(x, y, 0), radius, &kernel), 0u);
  EXPECT_EQ(kernel->SetDomain(QmgDomain(0, 0, 360, 2)), 0u);
  return Adapter(kernel);
}

std::unique_ptr<GxLine> Line(const GxVector3d& a, const GxVector3d& b) {
  GxLine* line = nullptr;
  EXPECT_EQ(GxLine::CreateFromPoints(GxBridgeContext(), 3, a, b, line), kGxSuccess);
  return std::unique_ptr<GxLine>(line);
}

// A B-rep of one face without boundary over the whole surface (the B-rep
// owns the surface).
std::unique_ptr<GxBrep> ClosedFace(std::unique_ptr<GxQmgSurface> surface) {
  GxQmgSurface* held = surface.release();
  return std::unique_ptr<GxBrep>(gxsection::BuildClosedFace(held->GetContext(), held));
}

// The points a topology solver's record names on its two operands are as
// far apart as its value.
void ExpectRecordsMeasureTheirPoints(const GxSolutionArray& solutions, double distance) {
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    GxVector3d a, b;
    ASSERT_EQ(GxGetSolutionOperandPoint(solutions[i], 0, &a), kGxSuccess);
    ASSERT_EQ(GxGetSolutionOperandPoint(solutions[i], 1, &b), kGxSuccess);
    EXPECT_NEAR(solutions[i].a.value, distance, 1e-7) << i;
    EXPECT_NEAR((a - b).Length(), solutions[i].a.value, 1e-9) << i;
  }
}

TEST(GxSurfaceDistanceBySamples, CurvesAreMeasuredToFacesOnAdapterSurfaces) {
  struct Case {
    const char* name;
    std::unique_ptr<GxQmgSurface> surface;
    GxVector3d a, b;
    double distance;
    size_t meetings;  // records at distance 0 (0: nearest pairs)
  };
  Case cases[] = {
      {"line beside a sphere", Sphere(1, 2, 3, 1.5), {-5, 2, 6}, {5, 2, 6}, 1.5, 0},
      {"slanted line through a sphere", Sphere(0, 0, 0, 1), {3, 0, -3}, {-3, 0, 3}, 0.0, 2},
      {"line through a sphere off its centre", Sphere(0, 0, 0, 1), {5, 0.6, 0}, {-5, 0.6, 0}, 0.0, 2},
      {"line ending before a sphere", Sphere(0, 0, 0, 1), {-5, 0, 0}, {-3, 0, 0}, 2.0, 0},
      {"line beside a cylinder", Cylinder(0, 0, 1), {-4, 3, 1}, {4, 3, 1}, 2.0, 0},
      {"line above a cylinder's end", Cylinder(0, 0, 1), {0.5, -4, 3}, {0.5, 4, 3}, 1.0, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<GxBrep> brep = ClosedFace(std::move(c.surface));
    ASSERT_TRUE(brep);
    const std::unique_ptr<GxLine> line = Line(c.a, c.b);
    GxSolutionArray solutions;
    ASSERT_EQ(GxTopologySolver::SolveCurveBrep(brep.get(), line.get(), GxExtent1d{0, 1}, 3, 0, 1e-7, kGxNoBound,
                                               nullptr, solutions),
              kGxSuccess);
    ASSERT_GE(solutions.GetCount(), 1u);
    if (c.meetings != 0) {
      EXPECT_EQ(solutions.GetCount(), c.meetings);
    }
    ExpectRecordsMeasureTheirPoints(solutions, c.distance);
  }
}

TEST(GxSurfaceDistanceBySamples, FacesAreMeasuredToFacesOnAdapterSurfaces) {
  // The unit block of the library's planes, which have their evaluation
  // caches.
  auto context = std::make_unique<GxContext>(0, 0, 0, 0);
  const auto block = [&] { return std::unique_ptr<GxBrep>(gxtest::BuildBlock(context.get(), 1, 1, 1).brep); };
  struct Case {
    const char* name;
    std::unique_ptr<GxBrep> a, b;
    double distance;
  };
  std::vector<Case> cases;
  cases.push_back({"two spheres", ClosedFace(Sphere(0, 0, 0, 1)), ClosedFace(Sphere(3, 4, 0, 2)), 2.0});
  cases.push_back({"sphere and cylinder", ClosedFace(Sphere(4, 0, 1, 1)), ClosedFace(Cylinder(0, 0, 1)), 2.0});
  cases.push_back({"sphere above a block", ClosedFace(Sphere(0.5, 0.25, 4, 1)), block(), 2.0});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.a && c.b);
    // Each way round.
    for (int order = 0; order < 2; ++order) {
      GxSolutionArray solutions;
      ASSERT_EQ(GxTopologySolver::SolveBreps(order == 0 ? c.a.get() : c.b.get(), order == 0 ? c.b.get() : c.a.get(),
                                             3, 0, 1e-7, kGxNoBound, nullptr, solutions),
                kGxSuccess)
          << order;
      ASSERT_GE(solutions.GetCount(), 1u) << order;
      ExpectRecordsMeasureTheirPoints(solutions, c.distance);
    }
  }
}

TEST(GxSurfaceDistanceBySamples, AFaceOnAnAdapterSphereIsBoxedByItsSurface) {
  QmgCountedPtr<QmgSurface> kernel;
  ASSERT_EQ(QmgSphere::Create(At(1, 2, 3), 2, &kernel), 0u);
  GxQmgSurface* sphere = Adapter(kernel).release();
  ASSERT_NE(sphere, nullptr);
  const std::unique_ptr<GxBrep> brep(gxsection::BuildClosedFace(sphere->GetContext(), sphere));
  ASSERT_TRUE(brep);
  GxTA<GxFace*> faces;
  brep->GetFaceList()->GetChildrenAs(faces);
  ASSERT_EQ(faces.GetCount(), 1u);
  GxExtent3d box;
  ASSERT_EQ(faces[0]->GetBoundingBox(&box), kGxSuccess);
  for (const GxVector3d& p : {GxVector3d{-1, 2, 3}, GxVector3d{3, 2, 3}, GxVector3d{1, 0, 3}, GxVector3d{1, 4, 3},
                              GxVector3d{1, 2, 1}, GxVector3d{1, 2, 5}}) {
    EXPECT_LE(box.m_oMin.x, p.x + 1e-9);
    EXPECT_LE(box.m_oMin.y, p.y + 1e-9);
    EXPECT_LE(box.m_oMin.z, p.z + 1e-9);
    EXPECT_GE(box.m_oMax.x, p.x - 1e-9);
    EXPECT_GE(box.m_oMax.y, p.y - 1e-9);
    EXPECT_GE(box.m_oMax.z, p.z - 1e-9);
  }
}

}  // namespace
