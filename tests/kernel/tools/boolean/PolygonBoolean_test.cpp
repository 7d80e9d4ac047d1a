// Unite, subtract and intersect of solids of planar faces in polygon mode:
// the solids hold one polygon face per face record, and the results are
// closed, face out and of the same volume as in triangle mode, with one
// face per planar piece.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "kernel/tools/boolean/TessellatedTestSolids.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/boolean/BooleanOperation.h"
#include "tools/boolean/FacePolygon.h"
#include "tools/boolean/TessellatedSolid.h"

namespace {

using QmKernelTools::Boolean::Tessellated::eIntersect;
using QmKernelTools::Boolean::Tessellated::eSubstract;
using QmKernelTools::Boolean::Tessellated::eUnite;
using QmKernelTools::Boolean::Tessellated::FacePolygon;
using QmKernelTools::Boolean::Tessellated::Operation;
using QmKernelTools::Boolean::Tessellated::Solid;
using namespace qm::test::boolean;  // NOLINT: the test solids

using Op = BooleanOp;

struct Outcome {
  int32_t status = 0;
  bool polygonal = false;
  QmCstPtr<Qm3DTessData> result;
};

// a op b through two solids built in the mode given, from face records
// with their wires.
Outcome RunInMode(const Mesh& a, const Mesh& b, Op op, uint32_t mode) {
  Outcome o;
  o.status = RunBoolean(a, b, op, mode, true, o.result, &o.polygonal);
  return o;
}

uint32_t TriangleCount(const Qm3DTessData& tess) {
  uint32_t count = 0;
  for (uint32_t f = 0; f < tess.GetNumberOfFaces(); ++f) {
    QmTArray<unsigned int> points, normals;
    EXPECT_EQ(tess.CollectFaceTriangles(f, points, normals, nullptr), 0u);
    count += points.GetCount() / 3;
  }
  return count;
}

const std::vector<double> kLProfile = {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2};
const double kLFan[2] = {0.5, 0.5};
const std::vector<double> kTriangleProfile = {0.2, 0.1, 1.7, 0.3, 0.4, 1.6};
const double kTriangleFan[2] = {0.77, 0.67};

struct Case {
  const char* name;
  Mesh a, b;
  double volumes[3];  // unite, subtract, intersect
  int faces[3];       // planar pieces of the results; -1 not counted
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"overlapping boxes", Box(0, 0, 0, 2, 2, 2), Box(1, 1, 1, 3, 3, 3), {15, 7, 1}, {12, 9, 6}});
  const double v = 1.3 * 0.9 * 0.9;
  cases.push_back({"boxes in general position", Box(0, 0, 0, 2, 2, 2), Box(0.7, 1.1, 0.4, 2.9, 2.6, 1.3),
                   {8 + 2.2 * 1.5 * 0.9 - v, 8 - v, v}, {-1, -1, 6}});
  cases.push_back({"touching boxes", Box(0, 0, 0, 2, 2, 2), Box(2, 0.5, 0.5, 3, 1.5, 1.5), {9, 8, 0}, {-1, 7, -1}});
  cases.push_back({"coplanar faces", Box(0, 0, 0, 2, 2, 2), Box(1, 0, 0, 3, 2, 2), {12, 4, 4}, {-1, 6, 6}});
  cases.push_back({"contained box", Box(0, 0, 0, 2, 2, 2), Box(0.5, 0.6, 0.7, 1.5, 1.6, 1.7), {8, 7, 1},
                   {6, 12, 6}});
  cases.push_back({"disjoint boxes", Box(0, 0, 0, 2, 2, 2), Box(3, 3, 3, 4, 4, 4), {9, 8, 0}, {12, 6, -1}});
  cases.push_back({"boxes sharing an edge", Box(0, 0, 0, 1, 1, 1), Box(1, 1, 0, 2, 2, 1), {2, 1, 0}, {-1, 6, -1}});
  // A triangular prism through a box, standing out of its top and bottom.
  const double prism = 0.5 * ((1.7 - 0.2) * (1.6 - 0.1) - (0.4 - 0.2) * (0.3 - 0.1));
  cases.push_back({"prism through a box", Box(0, 0, 0, 2, 2, 2), Prism(kTriangleProfile, kTriangleFan, -1, 3),
                   {8 + 2 * prism, 8 - 2 * prism, 2 * prism}, {-1, -1, 5}});
  // An L-shaped extrusion cut by a box across its corner.
  cases.push_back({"L-shaped extrusion and a box", Prism(kLProfile, kLFan, 0, 1), Box(0.5, 0.5, 0.25, 1.5, 1.5, 2),
                   {3 + 1.75 - 0.75 * 0.75, 3 - 0.75 * 0.75, 0.75 * 0.75}, {-1, -1, -1}});
  return cases;
}

TEST(PolygonBoolean, OnlySolidsOfPlanarRecordsGetPolygonFaces) {
  struct Case {
    const char* name;
    Mesh mesh;
    uint32_t mode;
    bool polygonal;
  };
  // The cylinder's side is not planar: after its caps were made the pass
  // gives up and every record becomes a triangle face.
  const Case cases[] = {{"box", Box(0, 0, 0, 1, 2, 3), 0, true},
                        {"box in triangle mode", Box(0, 0, 0, 1, 2, 3), 1, false},
                        {"L-shaped extrusion", Prism(kLProfile, kLFan, 0, 1), 0, true},
                        {"cylinder", Cylinder(0, 0, 1, 0, 1, 12), 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QmCstPtr<Qm3DTessData> tess = ToTessellation(c.mesh, true);
    QmCstPtr<Solid> solid;
    ASSERT_EQ(Solid::Create(tess.Get(), nullptr, nullptr, true, solid, -1, c.mode), 0);
    EXPECT_EQ(solid->IsPolygonal(), c.polygonal);
    ASSERT_EQ(solid->m_aFaces.size(), c.mesh.faces.size());
    EXPECT_EQ(solid->m_mapFaceNormals.size(), c.polygonal ? c.mesh.faces.size() : 0u);
    QmgVector3d normal;
    EXPECT_EQ(solid->GetFaceNormal(0, normal), c.polygonal ? 0 : -1);
    EXPECT_EQ(solid->GetFaceNormal(static_cast<uint32_t>(c.mesh.faces.size()), normal), -1);
  }
}

TEST(PolygonBoolean, PlanarSolidsGiveTheVolumesOfTheTriangleModeWithOneFacePerPiece) {
  for (const Case& c : Cases()) {
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(std::string(c.name) + (k == 0 ? " unite" : k == 1 ? " subtract" : " intersect"));
      const Outcome polygons = RunInMode(c.a, c.b, static_cast<Op>(k), 0);
      const Outcome triangles = RunInMode(c.a, c.b, static_cast<Op>(k), 1);
      ASSERT_EQ(polygons.status, 0);
      ASSERT_EQ(triangles.status, 0);
      EXPECT_TRUE(polygons.polygonal);
      EXPECT_FALSE(triangles.polygonal);
      const double expected = triangles.result.Get() != nullptr ? Volume(*triangles.result) : 0.0;
      EXPECT_NEAR(expected, c.volumes[k], 1e-4 * std::max(1.0, c.volumes[k]));
      if (polygons.result.Get() == nullptr) {
        EXPECT_EQ(triangles.result.Get(), nullptr);
        continue;
      }
      EXPECT_EQ(FreeEdgeCount(*polygons.result), 0u);
      EXPECT_NEAR(Volume(*polygons.result), expected, 1e-4 * std::max(1.0, expected));
      if (c.faces[k] >= 0) {
        EXPECT_EQ(polygons.result->GetNumberOfFaces(), static_cast<uint32_t>(c.faces[k]));
      }
      ASSERT_NE(triangles.result.Get(), nullptr);
      EXPECT_LE(TriangleCount(*polygons.result), TriangleCount(*triangles.result));
    }
  }
}

// The three operations in polygon mode: done on polygon faces, closed and
// of the volume the triangle mode gives.
void ExpectTheTriangleModesResults(const Mesh& a, const Mesh& b) {
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const Outcome polygons = RunInMode(a, b, static_cast<Op>(k), 0);
    const Outcome triangles = RunInMode(a, b, static_cast<Op>(k), 1);
    ASSERT_EQ(polygons.status, 0);
    ASSERT_EQ(triangles.status, 0);
    EXPECT_TRUE(polygons.polygonal);
    const double expected = triangles.result.Get() != nullptr ? Volume(*triangles.result) : 0.0;
    const double volume = polygons.result.Get() != nullptr ? Volume(*polygons.result) : 0.0;
    EXPECT_NEAR(volume, expected, 1e-4 * std::max(1.0, expected));
    if (polygons.result.Get() != nullptr) {
      EXPECT_EQ(FreeEdgeCount(*polygons.result), 0u);
    }
  }
}

// A box, a triangular prism and an L-shaped extrusion turned and moved at
// random through a box or an L-shaped extrusion (faces cut into pieces with
// holes and notches): the polygon mode must agree with the triangle mode.
TEST(PolygonBoolean, RandomPlacementsAgreeWithTheTriangleMode) {
  std::mt19937_64 g(11);
  std::uniform_real_distribution<double> u(-0.8, 0.8), turn(0, 2 * M_PI);
  const double lowFan[2] = {-0.5, -0.5};
  const Mesh box = Box(-1, -0.9, -0.8, 0.9, 1, 0.7);
  const Mesh notched = Prism({-1, -1, 1, -1, 1, 0, 0, 0, 0, 1, -1, 1}, lowFan, -0.7, 0.6);
  for (int it = 0; it < 40; ++it) {
    const Mesh& a = it % 4 < 2 ? box : notched;
    Mesh b = it % 3 == 0   ? Box(-0.5, -0.6, -0.7, 0.6, 0.5, 0.4)
             : it % 3 == 1 ? Prism(kTriangleProfile, kTriangleFan, -1, 1)
                           : Prism(kLProfile, kLFan, -0.5, 0.5);
    double axis[3] = {u(g), u(g), u(g)};
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    for (double& c : axis) c /= length;
    const double angle = it % 5 == 0 ? 0.0 : turn(g), co = std::cos(angle), si = std::sin(angle);
    const double shift[3] = {u(g), u(g), u(g)};
    for (size_t i = 0; i < b.points.size(); i += 3) {
      double* p = &b.points[i];
      const double d = axis[0] * p[0] + axis[1] * p[1] + axis[2] * p[2];
      const double x[3] = {axis[1] * p[2] - axis[2] * p[1], axis[2] * p[0] - axis[0] * p[2],
                           axis[0] * p[1] - axis[1] * p[0]};
      double q[3];
      for (int k = 0; k < 3; ++k) q[k] = p[k] * co + x[k] * si + axis[k] * d * (1 - co) + shift[k];
      for (int k = 0; k < 3; ++k) p[k] = q[k];
    }
    SCOPED_TRACE(it);
    ExpectTheTriangleModesResults(a, b);
  }
}

// Boxes with corners on a grid of quarters share planes, sides and
// corners in every way: the coplanar cuts must agree with the triangle mode.
TEST(PolygonBoolean, BoxesOnAGridAgreeWithTheTriangleMode) {
  std::mt19937_64 g(3);
  std::uniform_int_distribution<int> u(0, 8);
  auto box = [&]() {
    int c[6];
    for (int& v : c) v = u(g);
    for (int k = 0; k < 3; ++k) {
      if (c[k] == c[k + 3]) ++c[k + 3];
      if (c[k] > c[k + 3]) std::swap(c[k], c[k + 3]);
    }
    return Box(c[0] * 0.25, c[1] * 0.25, c[2] * 0.25, c[3] * 0.25, c[4] * 0.25, c[5] * 0.25);
  };
  for (int it = 0; it < 60; ++it) {
    const Mesh a = box(), b = box();
    SCOPED_TRACE(it);
    ExpectTheTriangleModesResults(a, b);
  }
}

QmCstPtr<QmPolyBrepModel> Item(const Mesh& mesh) {
  QmCstPtr<QmPolyBrepModel> item(new QmPolyBrepModel);
  EXPECT_EQ(item->SetTessellation(ToTessellation(mesh, true).Get()), 0u);
  return item;
}

// Through the driver: the planar steps run in polygon mode, a step with a
// solid that is not planar is redone with triangle faces; the same input
// in triangle mode from the start gives the same volume.
TEST(PolygonBoolean, DriverRedoesAStepThatIsNotPlanarWithTriangles) {
  const auto base = Item(Box(0, 0, 0, 2, 2, 2));
  const auto cutter = Item(Box(1, 1, 1, 3, 3, 3));
  const auto rod = Item(Prism(kLProfile, kLFan, -1, 0.5));
  const auto ball = Item(Sphere(0, 0, 2, 0.5, 12, 16));
  // The base less the cutter, then united with the items given.
  auto run = [&](uint32_t mode, std::initializer_list<const QmPolyBrepModel*> united, QmCstPtr<Qm3DTessData>& out) {
    Operation operation;
    ASSERT_EQ(operation.SetBaseItem(base.Get(), nullptr), 0);
    ASSERT_EQ(operation.AddItem(cutter.Get(), nullptr, eSubstract), 0);
    for (const QmPolyBrepModel* item : united) ASSERT_EQ(operation.AddItem(item, nullptr, eUnite), 0);
    ASSERT_EQ(operation.Compute(1e-5, mode, false, out), 0);
    ASSERT_NE(out.Get(), nullptr);
    EXPECT_EQ(FreeEdgeCount(*out), 0u);
  };
  for (const uint32_t mode : {0u, 1u}) {
    SCOPED_TRACE(mode);
    QmCstPtr<Qm3DTessData> planar, mixed;
    run(mode, {rod.Get()}, planar);
    // 7 of the boxes, the L's 3 by 1.5 less its part in the box (3 by 0.5).
    EXPECT_NEAR(Volume(*planar), 7 + 3 * 1.5 - 3 * 0.5, 1e-4);
    run(mode, {ball.Get(), rod.Get()}, mixed);
    EXPECT_GT(Volume(*mixed), Volume(*planar));
  }
}

}  // namespace
