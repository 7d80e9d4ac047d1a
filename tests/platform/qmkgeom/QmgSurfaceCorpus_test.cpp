// Surfaces of real PRC files written by an independent program: the corpus
// walker reaches the faces of the plain B-rep bodies of the geometry
// section; every surface decodes, re-encodes to the same bits, and its
// geometry matches the corpus manifest.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QmgCorpusWalker.h"
#include "QmgSurfaceTestHelpers.h"
#include "QmgTestHelpers.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"

using namespace qmgcorpus;
using qmgsurftest::Dist;

namespace {

constexpr double kPi = 3.14159265358979323846;

using Face = FaceSurface;

// The faces of a file whose bodies are all plain B-rep bodies.
std::vector<Face> FacesOf(const std::string& name, std::size_t bytes) {
  SectionBodies walked = WalkFile(name, bytes);
  EXPECT_EQ(walked.stoppedBefore, 0u) << name;
  for (uint32_t type : walked.bodies) EXPECT_EQ(type, kBrepData) << name;
  return walked.faces;
}

// The box of a B-spline surface's dehomogenised control points.
QmgBox ControlBox(const QmgBSplineSurface& s) {
  QmgBox box;
  const uint32_t stride = s.Stride();
  for (uint32_t k = 0; k < s.m_uiCount[0] * s.m_uiCount[1]; ++k) {
    const double* c = &s.m_coefficients[k * stride];
    const double w = s.IsRational() ? c[3] : 1.0;
    const QmgVector3d p(c[0] / w, c[1] / w, c[2] / w);
    if (box.IsEmpty())
      box = QmgBox(p.m_dX, p.m_dY, p.m_dZ, p.m_dX, p.m_dY, p.m_dZ);
    else
      box.Extend(QmgBox(p.m_dX, p.m_dY, p.m_dZ, p.m_dX, p.m_dY, p.m_dZ));
  }
  return box;
}

QmgBox UnionOfControlBoxes(const std::vector<Face>& faces) {
  QmgBox all;
  for (const Face& f : faces) {
    EXPECT_EQ(f.surface->GetType(), static_cast<uint32_t>(kQmgTypeBSplineSurface));
    const QmgBox box = ControlBox(static_cast<const QmgBSplineSurface&>(*f.surface));
    if (all.IsEmpty())
      all = box;
    else
      all.Extend(box);
  }
  return all;
}

void ExpectBox(const QmgBox& box, const QmgVector3d& lo, const QmgVector3d& hi, double tolerance) {
  EXPECT_LE(Dist(box.m_min, lo), tolerance);
  EXPECT_LE(Dist(box.m_max, hi), tolerance);
}

// Points over the surface's domain.
std::vector<QmgVector3d> Samples(const QmgSurface& s, int n = 8) {
  std::vector<QmgVector3d> out;
  const QmgDomain d = s.GetDomain();
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      QmgVector3d p;
      EXPECT_EQ(s.Evaluate(QmgVector2d(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * i / n,
                                       d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * j / n),
                           &p),
                0u);
      out.push_back(p);
    }
  return out;
}

}  // namespace

TEST(QmgSurfaceCorpus, AnAnalyticSphere) {
  std::vector<Face> faces = FacesOf("sphere_analytic.prc", 556);
  ASSERT_EQ(faces.size(), 1u);
  const QmgSurface& s = *faces[0].surface;
  EXPECT_TRUE(faces[0].bitExact);
  EXPECT_EQ(s.GetType(), static_cast<uint32_t>(kQmgTypeSphere));
  const QmgDomain d = s.GetDomain();
  EXPECT_NEAR(d.m_min.m_dX, 0.0, 1e-12);
  EXPECT_NEAR(d.m_max.m_dX, 2 * kPi, 1e-12);
  EXPECT_NEAR(d.m_min.m_dY, -kPi / 2, 1e-12);
  EXPECT_NEAR(d.m_max.m_dY, kPi / 2, 1e-12);
  // Radius 1 about the origin (the item's coordinate system scales it by
  // 20 and moves it to (10, 0, 0) in the world).
  for (const QmgVector3d& p : Samples(s)) EXPECT_NEAR(std::sqrt(p.SquaredLength()), 1.0, 1e-12);
  QmgBox box;
  ASSERT_EQ(s.ComputeBox(nullptr, &box), 0u);
  ExpectBox(box, QmgVector3d(-1, -1, -1), QmgVector3d(1, 1, 1), 1e-9);
}

TEST(QmgSurfaceCorpus, TheWritersNurbsSphere) {
  std::vector<Face> faces = FacesOf("sphere_nurbs.prc", 1166);
  ASSERT_EQ(faces.size(), 4u);
  for (const Face& f : faces) {
    EXPECT_TRUE(f.bitExact);
    ASSERT_EQ(f.surface->GetType(), static_cast<uint32_t>(kQmgTypeBSplineSurface));
    const auto& b = static_cast<const QmgBSplineSurface&>(*f.surface);
    EXPECT_TRUE(b.IsRational());
    EXPECT_EQ(b.m_uiDegree[0], 2u);
    EXPECT_EQ(b.m_uiDegree[1], 3u);
    EXPECT_EQ(b.m_uiCount[0] * b.m_uiCount[1], 12u);
    // Every point lies on the sphere of radius 15 about the origin.
    for (const QmgVector3d& p : Samples(b)) EXPECT_NEAR(std::sqrt(p.SquaredLength()), 15.0, 1e-9);
  }
  ExpectBox(UnionOfControlBoxes(faces), QmgVector3d(-30, -30, -15), QmgVector3d(30, 30, 15), 1e-9);
}

TEST(QmgSurfaceCorpus, ABicubicPatchAndAFunctionGraph) {
  std::vector<Face> patch = FacesOf("patch_bezier_plain.prc", 670);
  ASSERT_EQ(patch.size(), 1u);
  EXPECT_TRUE(patch[0].bitExact);
  const auto& b = static_cast<const QmgBSplineSurface&>(*patch[0].surface);
  ASSERT_EQ(b.GetType(), static_cast<uint32_t>(kQmgTypeBSplineSurface));
  EXPECT_FALSE(b.IsRational());
  EXPECT_EQ(b.m_uiDegree[0], 3u);
  EXPECT_EQ(b.m_uiDegree[1], 3u);
  EXPECT_EQ(b.m_uiCount[0], 4u);
  EXPECT_EQ(b.m_uiCount[1], 4u);
  ExpectBox(ControlBox(b), QmgVector3d(0, 0, -5), QmgVector3d(30, 30, 10), 1e-9);
  // A Bezier patch passes through its corner control points.
  const QmgDomain d = b.GetDomain();
  QmgVector3d corner;
  ASSERT_EQ(b.Evaluate(d.m_min, &corner), 0u);
  const double* c0 = &b.m_coefficients[0];
  EXPECT_LE(Dist(corner, QmgVector3d(c0[0], c0[1], c0[2])), 1e-12);

  std::vector<Face> graph = FacesOf("graph_surface.prc", 13499);
  ASSERT_EQ(graph.size(), 64u);
  for (const Face& f : graph) {
    EXPECT_TRUE(f.bitExact);
    const auto& g = static_cast<const QmgBSplineSurface&>(*f.surface);
    EXPECT_EQ(g.m_uiDegree[0], 3u);
    EXPECT_EQ(g.m_uiDegree[1], 3u);
  }
  ExpectBox(UnionOfControlBoxes(graph), QmgVector3d(0, 0, -5.5847), QmgVector3d(40, 40, 5.6505), 1e-3);
}

TEST(QmgSurfaceCorpus, ACylinderAndADiskAsARuledSurface) {
  std::vector<Face> faces = FacesOf("cylinder_disk.prc", 621);
  ASSERT_EQ(faces.size(), 2u);
  for (const Face& f : faces) EXPECT_TRUE(f.bitExact) << f.surface->GetClassName();
  // The cylinder: radius 1 about the z axis (the item's coordinate system
  // makes it radius 5 and height 20).
  const QmgSurface& cylinder = *faces[0].surface;
  ASSERT_EQ(cylinder.GetType(), static_cast<uint32_t>(kQmgTypeCylinder));
  const QmgDomain d = faces[0].hasDomain ? faces[0].domain : cylinder.GetDomain();
  for (double u : {0.0, 1.0, 3.0}) {
    QmgVector3d p;
    ASSERT_EQ(cylinder.Evaluate(QmgVector2d(u, std::max(d.m_min.m_dY, 0.0)), &p), 0u);
    EXPECT_NEAR(std::hypot(p.m_dX, p.m_dY), 1.0, 1e-12);
  }
  // The disk: ruled between a circle of radius 1 and one of radius 0, so
  // one side is the unit circle and the other its centre.
  const QmgSurface& disk = *faces[1].surface;
  ASSERT_EQ(disk.GetType(), static_cast<uint32_t>(kQmgTypeRuledSurface));
  // Its first parameter runs across the rulings over [0, 1], the second
  // along the circles.
  const QmgDomain r = disk.GetDomain();
  EXPECT_EQ(r.m_min.m_dX, 0.0);
  EXPECT_EQ(r.m_max.m_dX, 1.0);
  std::vector<double> radii;
  for (double u : {r.m_min.m_dX, r.m_max.m_dX}) {
    double lo = 1e300, hi = -1e300;
    for (int i = 0; i <= 8; ++i) {
      QmgVector3d p;
      ASSERT_EQ(disk.Evaluate(QmgVector2d(u, r.m_min.m_dY + (r.m_max.m_dY - r.m_min.m_dY) * i / 8), &p), 0u);
      const double rho = std::hypot(p.m_dX, p.m_dY);
      lo = std::min(lo, rho);
      hi = std::max(hi, rho);
    }
    EXPECT_NEAR(lo, hi, 1e-12);
    radii.push_back(lo);
  }
  EXPECT_NEAR(std::min(radii[0], radii[1]), 0.0, 1e-12);
  EXPECT_NEAR(std::max(radii[0], radii[1]), 1.0, 1e-12);
  // Its exact B-spline form lies on it.
  QmgCountedPtr<QmgBSplineSurface> n;
  ASSERT_EQ(disk.ConvertToNurbs(nullptr, nullptr, &n), 0u);
  for (const QmgVector3d& p : Samples(*n)) EXPECT_LE(qmgsurftest::DistanceToSurface(disk, p), 1e-9);
}
