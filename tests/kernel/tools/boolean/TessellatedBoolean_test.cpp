// Unite, subtract and intersect of closed tessellated solids (boxes,
// spheres, cylinders): the results are closed (no free edge), face out
// (positive volume) and hold the volume the operands' meshes give, which
// lies within the meshes' error of the analytic one. Through the solids
// and through the driver with poly B-rep items; bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/QmStatusText.h"
#include "core/QmCstPtr.h"
#include "kernel/tools/boolean/TessellatedTestSolids.h"
#include "representation/QmPointSet.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tools/boolean/BooleanOperation.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/OperandCheck.h"
#include "tools/boolean/TessellatedSolid.h"
#include "tools/boolean/TriangleTree.h"
#include "transformation/QmMatrix.h"

namespace {

using QmKernelTools::Boolean::Tessellated::eIntersect;
using QmKernelTools::Boolean::Tessellated::eSubstract;
using QmKernelTools::Boolean::Tessellated::eUnite;
using QmKernelTools::Boolean::Tessellated::Operation;
using namespace qm::test::boolean;  // NOLINT: the test solids

using Op = BooleanOp;

// a op b through two solids of triangle faces.
int32_t RunOperation(const Mesh& a, const Mesh& b, Op op, QmCstPtr<Qm3DTessData>& out) {
  return RunBoolean(a, b, op, 1, false, out);
}

struct Case {
  const char* name;
  Mesh a, b;
  double analytic[3];  // unite, subtract, intersect
  double analyticTolerance;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"overlapping boxes", Box(0, 0, 0, 2, 2, 2), Box(1, 1, 1, 3, 3, 3), {15, 7, 1}, 1e-4});
  cases.push_back({"boxes in general position", Box(0, 0, 0, 2, 2, 2), Box(0.7, 1.1, 0.4, 2.9, 2.6, 1.3),
                   {8 + 2.2 * 1.5 * 0.9 - 1.3 * 0.9 * 0.9, 8 - 1.3 * 0.9 * 0.9, 1.3 * 0.9 * 0.9}, 1e-4});
  cases.push_back({"touching boxes", Box(0, 0, 0, 2, 2, 2), Box(2, 0.5, 0.5, 3, 1.5, 1.5), {9, 8, 0}, 1e-4});
  cases.push_back({"coplanar faces", Box(0, 0, 0, 2, 2, 2), Box(1, 0, 0, 3, 2, 2), {12, 4, 4}, 1e-4});
  cases.push_back({"contained box", Box(0, 0, 0, 2, 2, 2), Box(0.5, 0.6, 0.7, 1.5, 1.6, 1.7), {8, 7, 1}, 1e-4});
  cases.push_back({"disjoint boxes", Box(0, 0, 0, 2, 2, 2), Box(3, 3, 3, 4, 4, 4), {9, 8, 0}, 1e-4});
  const double lens = M_PI * 5.0 / 12.0;  // two unit spheres one radius apart
  const double ball = 4.0 / 3.0 * M_PI;
  cases.push_back({"overlapping spheres", Sphere(0, 0, 0, 1, 24, 32), Sphere(1, 0.05, 0.02, 1, 24, 32),
                   {2 * ball - lens, ball - lens, lens}, 0.06});
  const double cylinder = M_PI * 0.5 * 0.5 * 3.0;
  cases.push_back({"cylinder through a box", Box(0, 0, 0, 2, 2, 2), Cylinder(1.1, 0.9, 0.5, -0.5, 2.5, 40),
                   {8 + cylinder / 3, 8 - 2 * cylinder / 3, 2 * cylinder / 3}, 0.03});
  const double small = Volume(*ToTessellation(Sphere(1, 1, 1, 0.5, 12, 16)));
  cases.push_back({"sphere inside a box", Box(0, 0, 0, 2, 2, 2), Sphere(1, 1, 1, 0.5, 12, 16),
                   {8, 8 - small, small}, 1e-4});
  // The box touches the sphere's mesh where it reaches farthest along x.
  const Mesh globe = Sphere(0, 0, 0, 1, 12, 16);
  double reach = 0;
  for (size_t i = 0; i < globe.points.size(); i += 3) reach = std::max(reach, globe.points[i]);
  const double vg = Volume(*ToTessellation(globe));
  cases.push_back({"box touching a sphere", globe, Box(reach, -1, -1, reach + 1, 1, 1), {vg + 4, vg, 0}, 1e-4});
  cases.push_back({"boxes sharing an edge", Box(0, 0, 0, 1, 1, 1), Box(1, 1, 0, 2, 2, 1), {2, 1, 0}, 1e-4});
  // Two crossing cylinders: the Steinmetz solid of radius 0.5 holds 16/3 r^3.
  Mesh across = Cylinder(0, 0, 0.5, -2, 2, 48);
  for (size_t i = 0; i < across.points.size(); i += 3) std::swap(across.points[i + 1], across.points[i + 2]);
  for (auto& face : across.faces)
    for (size_t t = 0; t + 2 < face.size(); t += 3) std::swap(face[t + 1], face[t + 2]);
  const double rod = M_PI * 0.25 * 4;
  const double steinmetz = 16.0 / 3.0 * 0.125;
  cases.push_back({"crossing cylinders", Cylinder(0, 0, 0.5, -1.5, 1.5, 40), across,
                   {rod * 0.75 + rod - steinmetz, rod * 0.75 - steinmetz, steinmetz}, 0.03});
  // A box turned about a slanted axis through a sphere: no analytic value,
  // the pieces must still add up.
  for (const double angle : {0.3, 1.1, 2.0}) {
    Mesh turned = Box(-0.6, -0.6, -1.4, 0.6, 0.6, 1.4);
    const double axis[3] = {0.48, 0.6, 0.64}, co = std::cos(angle), si = std::sin(angle);
    for (size_t i = 0; i < turned.points.size(); i += 3) {
      double* p = &turned.points[i];
      const double d = axis[0] * p[0] + axis[1] * p[1] + axis[2] * p[2];
      const double x[3] = {axis[1] * p[2] - axis[2] * p[1], axis[2] * p[0] - axis[0] * p[2],
                           axis[0] * p[1] - axis[1] * p[0]};
      for (int k = 0; k < 3; ++k) p[k] = p[k] * co + x[k] * si + axis[k] * d * (1 - co) + (k == 0 ? 0.3 : 0.0);
    }
    const double nan = std::nan("");
    cases.push_back({"turned box through a sphere", Sphere(0, 0, 0, 1, 16, 24), turned, {nan, nan, nan}, 0});
  }
  return cases;
}

TEST(TessellatedBoolean, ResultsAreClosedFaceOutAndKeepTheVolume) {
  for (const Case& c : Cases()) {
    const double va = Volume(*ToTessellation(c.a)), vb = Volume(*ToTessellation(c.b));
    double volumes[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(std::string(c.name) + (k == 0 ? " unite" : k == 1 ? " subtract" : " intersect"));
      QmCstPtr<Qm3DTessData> result;
      ASSERT_EQ(RunOperation(c.a, c.b, static_cast<Op>(k), result), 0);
      if (result.Get() != nullptr) {
        EXPECT_EQ(FreeEdgeCount(*result), 0u);
        // Closed, oriented and free of crossings as an operand must be.
        EXPECT_EQ(QmKernelTools::Boolean::Tessellated::CheckOperand(*result, nullptr), 0);
        volumes[k] = Volume(*result);
        EXPECT_GE(volumes[k], -1e-6);
      }
      if (!std::isnan(c.analytic[k])) {
        EXPECT_NEAR(volumes[k], c.analytic[k], c.analyticTolerance * std::max(1.0, c.analytic[k]));
      }
    }
    SCOPED_TRACE(c.name);
    // The pieces add up to the operands' meshes.
    EXPECT_NEAR(volumes[0] + volumes[2], va + vb, 1e-4 * (va + vb));
    EXPECT_NEAR(volumes[1] + volumes[2], va, 1e-4 * va);
  }
}

// A result as its numbers: the status, the coordinates, the triangle and
// wire entries and the face records' count.
struct ResultNumbers {
  int32_t status = -1;
  std::vector<float> coordinates;
  std::vector<unsigned int> entries, wires;
  uint32_t faces = 0;
  bool operator==(const ResultNumbers&) const = default;
};

ResultNumbers NumbersOf(const Mesh& a, const Mesh& b, Op op) {
  ResultNumbers numbers;
  QmCstPtr<Qm3DTessData> result;
  numbers.status = RunOperation(a, b, op, result);
  if (result.Get() == nullptr) return numbers;
  const QmTArray<float>& xyz = result->GetCoordinatesForWrite();
  numbers.coordinates.assign(xyz.GetData(), xyz.GetData() + xyz.GetCount());
  const QmTArray<unsigned int>& entries = result->m_aTriangulatedIndexes;
  numbers.entries.assign(entries.GetData(), entries.GetData() + entries.GetCount());
  const QmTArray<unsigned int>& wires = result->m_aWireIndexes;
  numbers.wires.assign(wires.GetData(), wires.GetData() + wires.GetCount());
  numbers.faces = result->GetNumberOfFaces();
  return numbers;
}

// The operations keep working lists per thread from one face, cut
// triangle or operation to the next, and give back those grown for a large
// face: a result is the same whatever the thread computed before.
TEST(TessellatedBoolean, ResultsDoNotDependOnWhatTheThreadComputedBefore) {
  struct Run {
    const char* name;
    Mesh a, b;
    Op op;
  };
  const std::vector<Run> runs = {
      {"cylinder through a box", Box(0, 0, 0, 2, 2, 2), Cylinder(1.1, 0.9, 0.5, -0.5, 2.5, 40), Op::kSubtract},
      {"overlapping spheres", Sphere(0, 0, 0, 1, 24, 32), Sphere(1, 0.05, 0.02, 1, 24, 32), Op::kUnite},
      {"boxes in general position", Box(0, 0, 0, 2, 2, 2), Box(0.7, 1.1, 0.4, 2.9, 2.6, 1.3), Op::kIntersect},
      // One face of more triangles than a thread keeps lists for.
      {"large sphere and a box", Sphere(0, 0, 0, 1, 110, 200), Box(0.2, 0.1, -0.3, 1.5, 1.4, 1.2), Op::kSubtract},
  };
  // Each operation alone on a thread of its own, with nothing kept yet.
  std::vector<ResultNumbers> alone(runs.size());
  for (size_t i = 0; i < runs.size(); ++i)
    std::thread([&, i] { alone[i] = NumbersOf(runs[i].a, runs[i].b, runs[i].op); }).join();
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(alone[i].status, 0) << runs[i].name;
    EXPECT_FALSE(alone[i].entries.empty()) << runs[i].name;
  }
  // All of them on one thread, in order and then the other way round.
  std::thread([&] {
    for (int round = 0; round < 2; ++round)
      for (size_t k = 0; k < runs.size(); ++k) {
        const size_t i = round == 0 ? k : runs.size() - 1 - k;
        EXPECT_TRUE(NumbersOf(runs[i].a, runs[i].b, runs[i].op) == alone[i])
            << runs[i].name << (round == 0 ? ", in order" : ", the other way round");
      }
  }).join();
}

// Results of fewer than twenty faces are cleaned up: the inner points of a
// face that it does not need go (a face of 3 x 3 squares has four inner
// points in one plane), so that the results hold fewer triangles than the
// cut leaves. The faces and triangles of the results, triangle mode.
TEST(TessellatedBoolean, SmallResultsKeepOnlyTheInnerPointsTheirFacesNeed) {
  const double lo[3] = {0, 0, 0}, hi[3] = {2, 2, 2}, farLo[3] = {1, 1, 1}, farHi[3] = {3, 3, 3};
  struct Row {
    const char* name;
    Mesh a, b;
    uint32_t faces[3], triangles[3];  // unite, subtract, intersect
  };
  const Row rows[] = {
      {"gridded boxes overlapping", GridBox(lo, hi, 3), GridBox(farLo, farHi, 3), {12, 9, 6}, {168, 114, 60}},
      {"gridded box and plain box", GridBox(lo, hi, 3), Box(1, 1, 1, 3, 3, 3), {12, 9, 6}, {114, 102, 48}},
  };
  for (const Row& row : rows)
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(std::string(row.name) + (k == 0 ? " unite" : k == 1 ? " subtract" : " intersect"));
      QmCstPtr<Qm3DTessData> result;
      ASSERT_EQ(RunOperation(row.a, row.b, static_cast<Op>(k), result), 0);
      ASSERT_NE(result.Get(), nullptr);
      EXPECT_EQ(FreeEdgeCount(*result), 0u);
      EXPECT_EQ(result->GetNumberOfFaces(), row.faces[k]);
      uint32_t triangles = 0;
      for (uint32_t f = 0; f < result->GetNumberOfFaces(); ++f) {
        QmTArray<unsigned int> points, normals;
        ASSERT_EQ(result->CollectFaceTriangles(f, points, normals, nullptr), 0u);
        triangles += points.GetCount() / 3;
      }
      EXPECT_EQ(triangles, row.triangles[k]);
    }
}

// Placement it of the random series: a sphere, a cylinder or a box, and a
// box, sphere or cylinder turned and moved at random through it.
struct Placement {
  Mesh a, b;
};

Placement RandomPlacement(std::mt19937_64& g, int it) {
  std::uniform_real_distribution<double> u(-0.8, 0.8), turn(0, 2 * M_PI);
  Placement p;
  p.a = it % 3 == 0   ? Sphere(0, 0, 0, 1, 10 + it % 7, 14 + it % 5)
        : it % 3 == 1 ? Cylinder(0.1, 0, 0.7, -0.9, 0.8, 20 + it % 11)
                      : Box(-1, -0.9, -0.8, 0.9, 1, 0.7);
  p.b = it % 4 == 0   ? Box(-0.5, -0.6, -0.7, 0.6, 0.5, 0.4)
        : it % 4 == 1 ? Sphere(0, 0, 0, 0.6, 8 + it % 5, 12 + it % 7)
                      : Cylinder(0, 0, 0.5, -1, 1, 12 + it % 9);
  double axis[3] = {u(g), u(g), u(g)};
  const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  for (double& c : axis) c /= length;
  const double angle = turn(g), co = std::cos(angle), si = std::sin(angle);
  const double shift[3] = {u(g), u(g), u(g)};
  for (size_t i = 0; i < p.b.points.size(); i += 3) {
    double* q = &p.b.points[i];
    const double d = axis[0] * q[0] + axis[1] * q[1] + axis[2] * q[2];
    const double x[3] = {axis[1] * q[2] - axis[2] * q[1], axis[2] * q[0] - axis[0] * q[2],
                         axis[0] * q[1] - axis[1] * q[0]};
    double moved[3];
    for (int k = 0; k < 3; ++k) moved[k] = q[k] * co + x[k] * si + axis[k] * d * (1 - co) + shift[k];
    for (int k = 0; k < 3; ++k) q[k] = moved[k];
  }
  return p;
}

// The three operations of a placement: closed results whose pieces add up.
void ExpectClosedAndAddingUp(const Placement& p) {
  const double va = Volume(*ToTessellation(p.a)), vb = Volume(*ToTessellation(p.b));
  double volumes[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    QmCstPtr<Qm3DTessData> result;
    ASSERT_EQ(RunOperation(p.a, p.b, static_cast<Op>(k), result), 0);
    if (result.Get() == nullptr) continue;
    EXPECT_EQ(FreeEdgeCount(*result), 0u) << k;
    EXPECT_EQ(QmKernelTools::Boolean::Tessellated::CheckOperand(*result, nullptr), 0) << k;
    volumes[k] = Volume(*result);
  }
  EXPECT_NEAR(volumes[0] + volumes[2], va + vb, 1e-4 * (va + vb));
  EXPECT_NEAR(volumes[1] + volumes[2], va, 1e-4 * va);
}

// Slivers along the cut curve must leave neither a gap nor a piece too
// many.
TEST(TessellatedBoolean, RandomPlacementsStayClosed) {
  std::mt19937_64 g(7);
  for (int it = 0; it < 60; ++it) {
    SCOPED_TRACE(it);
    ExpectClosedAndAddingUp(RandomPlacement(g, it));
  }
}

// Placements whose cuts leave a thin four-sided gap along the cut curve:
// two cylinders (placement 166), whose slivers' inner corners lie just too
// far apart to be merged, so that two triangles close the gap; a cylinder
// and a sphere (placement 205), where the gap's two triangles are there one
// time too many and go.
TEST(TessellatedBoolean, ThinFourSidedGapsAlongTheCutAreClosed) {
  for (const int placement : {166, 205}) {
    SCOPED_TRACE(placement);
    std::mt19937_64 g(7);
    for (int it = 0; it < placement; ++it) RandomPlacement(g, it);
    ExpectClosedAndAddingUp(RandomPlacement(g, placement));
  }
}

TEST(TessellatedBoolean, DisjointIntersectionIsEmpty) {
  QmCstPtr<Qm3DTessData> result;
  ASSERT_EQ(RunOperation(Box(0, 0, 0, 1, 1, 1), Box(2, 2, 2, 3, 3, 3), Op::kIntersect, result), 0);
  EXPECT_EQ(result.Get(), nullptr);
}

// Boxes that only meet along faces turned against each other share no
// volume: their intersection is empty, in triangle and in polygon mode,
// never the flat double sheet of the common patch.
TEST(TessellatedBoolean, FlushFacesIntersectToNothing) {
  struct Row {
    const char* name;
    Mesh a, b;
  } rows[] = {
      {"flush faces of equal size", Box(0, 0, 0, 2, 2, 2), Box(2, 0, 0, 4, 2, 2)},
      {"flush faces of equal size, below", Box(0, 0, 0, 2, 2, 2), Box(0, 0, -1, 2, 2, 0)},
      {"a smaller face flush on a side", Box(0, 0, 0, 2, 2, 2), Box(2, 0.5, 0.5, 3, 1.5, 1.5)},
      {"flush faces shifted half", Box(0, 0, 0, 2, 2, 2), Box(2, 1, 0, 4, 3, 2)},
  };
  for (const Row& row : rows)
    for (const uint32_t mode : {0u, 1u}) {
      SCOPED_TRACE(std::string(row.name) + (mode == 0 ? " polygons" : " triangles"));
      QmCstPtr<Qm3DTessData> result;
      ASSERT_EQ(RunBoolean(row.a, row.b, Op::kIntersect, mode, mode == 0, result), 0);
      EXPECT_EQ(result.Get(), nullptr);
      // The other operations keep their volumes.
      const double va = Volume(*ToTessellation(row.a)), vb = Volume(*ToTessellation(row.b));
      ASSERT_EQ(RunBoolean(row.a, row.b, Op::kUnite, mode, mode == 0, result), 0);
      ASSERT_NE(result.Get(), nullptr);
      EXPECT_NEAR(Volume(*result), va + vb, 1e-5);
      ASSERT_EQ(RunBoolean(row.a, row.b, Op::kSubtract, mode, mode == 0, result), 0);
      ASSERT_NE(result.Get(), nullptr);
      EXPECT_NEAR(Volume(*result), va, 1e-5);
    }
}

QmCstPtr<QmPolyBrepModel> Item(const Mesh& mesh) {
  QmCstPtr<QmPolyBrepModel> item(new QmPolyBrepModel);
  EXPECT_EQ(item->SetTessellation(ToTessellation(mesh).Get()), 0u);
  return item;
}

TEST(TessellatedBooleanOperation, RunsItemsInOrderWithPlacements) {
  // (box minus a box moved into its corner) united with a sphere.
  const auto base = Item(Box(0, 0, 0, 2, 2, 2));
  const auto cutter = Item(Box(0, 0, 0, 1, 1, 1));
  const auto ball = Item(Sphere(0, 0, 0, 0.5, 16, 24));
  QmMatrix shift, far;
  shift.SetTranslation(1.5, 1.5, 1.5);
  far.SetTranslation(5, 0, 0);
  for (const uint32_t mode : {0u, 1u}) {
    SCOPED_TRACE(mode);
    Operation operation;
    ASSERT_EQ(operation.SetBaseItem(base.Get(), nullptr), 0);
    ASSERT_EQ(operation.AddItem(cutter.Get(), &shift, eSubstract), 0);
    ASSERT_EQ(operation.AddItem(ball.Get(), &far, eUnite), 0);
    QmCstPtr<Qm3DTessData> result;
    ASSERT_EQ(operation.Compute(1e-5, mode, false, result), 0);
    ASSERT_NE(result.Get(), nullptr);
    EXPECT_EQ(FreeEdgeCount(*result), 0u);
    EXPECT_NEAR(Volume(*result), 8 - 0.125 + Volume(*ToTessellation(Sphere(0, 0, 0, 0.5, 16, 24))), 1e-4);
  }
}

TEST(TessellatedBooleanOperation, StoredTessellationIsConvertedAndKept) {
  QmCstPtr<QmStoredSCalcTessData> stored(new QmStoredSCalcTessData);
  ASSERT_EQ(stored->FromBaseTessData(*ToTessellation(Box(1, 1, 1, 3, 3, 3))), 0);
  const QmCstPtr<QmPolyBrepModel> item(new QmPolyBrepModel);
  item->ShareStoredTessellation(QmCstPtr<QmAnyTessData>(stored.Get()));
  Operation operation;
  ASSERT_EQ(operation.SetBaseItem(Item(Box(0, 0, 0, 2, 2, 2)).Get(), nullptr), 0);
  ASSERT_EQ(operation.AddItem(item.Get(), nullptr, eSubstract), 0);
  EXPECT_EQ(stored->GetNumberOfFaces(), 6u);  // the item keeps its stored form
  QmCstPtr<Qm3DTessData> result;
  ASSERT_EQ(operation.Compute(1e-5, 0, false, result), 0);
  ASSERT_NE(result.Get(), nullptr);
  EXPECT_EQ(FreeEdgeCount(*result), 0u);
  EXPECT_NEAR(Volume(*result), 7.0, 1e-5);
}

TEST(TessellatedBooleanOperation, ResultInTheBaseFrame) {
  const auto base = Item(Box(0, 0, 0, 2, 2, 2));
  const auto other = Item(Box(1, 0, 0, 3, 2, 2));
  QmMatrix placement;
  placement.SetTranslation(10, 0, 0);
  for (const bool inBaseFrame : {false, true}) {
    Operation operation;
    ASSERT_EQ(operation.SetBaseItem(base.Get(), &placement), 0);
    ASSERT_EQ(operation.AddItem(other.Get(), &placement, eIntersect), 0);
    QmCstPtr<Qm3DTessData> result;
    ASSERT_EQ(operation.Compute(1e-5, 1, inBaseFrame, result), 0);
    ASSERT_NE(result.Get(), nullptr);
    const QmTArray<float>& xyz = result->GetCoordinatesForWrite();
    float lo = 1e30f, hi = -1e30f;
    for (uint32_t i = 0; i < xyz.GetCount(); i += 3) {
      lo = std::min(lo, xyz[i]);
      hi = std::max(hi, xyz[i]);
    }
    EXPECT_NEAR(lo, inBaseFrame ? 1.0 : 11.0, 1e-5);
    EXPECT_NEAR(hi, inBaseFrame ? 2.0 : 12.0, 1e-5);
    EXPECT_EQ(operation.m_sBase.m_pPlacement != nullptr, inBaseFrame);
  }
}

TEST(TessellatedBooleanOperation, BadInputIsAStatus) {
  Operation operation;
  QmCstPtr<Qm3DTessData> result;
  EXPECT_EQ(operation.Compute(1e-5, 1, false, result), 200);  // no base
  EXPECT_EQ(operation.SetBaseItem(nullptr, nullptr), 200);
  EXPECT_EQ(operation.AddItem(nullptr, nullptr, eUnite), 200);
  const QmCstPtr<QmPointSet> points(new QmPointSet);
  EXPECT_EQ(operation.AddItem(points.Get(), nullptr, eUnite), 20);
  const QmCstPtr<QmPolyBrepModel> empty(new QmPolyBrepModel);
  EXPECT_EQ(operation.AddItem(empty.Get(), nullptr, eUnite), 200);  // no tessellation
  Mesh open = Box(0, 0, 0, 1, 1, 1);
  open.faces.pop_back();
  EXPECT_EQ(operation.AddItem(Item(open).Get(), nullptr, eUnite), 20);  // not closed
  EXPECT_EQ(operation.SetBaseItem(Item(open).Get(), nullptr), 20);
  EXPECT_EQ(operation.AddItem(Item(Mesh{}).Get(), nullptr, eUnite), 200);  // no triangle
  EXPECT_TRUE(operation.m_aItems.empty());
  const auto base = Item(Box(0, 0, 0, 1, 1, 1));
  ASSERT_EQ(operation.SetBaseItem(base.Get(), nullptr), 0);
  EXPECT_EQ(operation.Compute(1e-5, 1, false, result), -1);  // no items
  ASSERT_EQ(operation.AddItem(base.Get(), nullptr, 3), 0);
  EXPECT_EQ(operation.Compute(1e-5, 1, false, result), -1);  // no operation
  EXPECT_EQ(result.Get(), nullptr);
}

// Closed operands the rays cannot classify: each defect answers its own
// status, as base and as operand, and nothing is taken; sound operands of
// unusual shape pass.
TEST(TessellatedBooleanOperation, DefectiveOperandsGiveAStatus) {
  using QmKernelTools::Boolean::Tessellated::kQmBooleanOperandEnclosesNoVolume;
  using QmKernelTools::Boolean::Tessellated::kQmBooleanOperandInsideOut;
  using QmKernelTools::Boolean::Tessellated::kQmBooleanOperandMisoriented;
  using QmKernelTools::Boolean::Tessellated::kQmBooleanOperandNotFinite;
  using QmKernelTools::Boolean::Tessellated::kQmBooleanOperandSelfIntersecting;
  const double nan = std::nan("");
  Mesh oneTurned = Box(0, 0, 0, 2, 2, 2);
  std::swap(oneTurned.faces[3][1], oneTurned.faces[3][2]);
  Mesh nanCorner = Box(0, 0, 0, 2, 2, 2);
  nanCorner.points[3 * 7] = nan;
  Mesh sheet;  // two triangles back to back
  sheet.points = {0, 0, 0, 2, 0, 0, 0, 2, 0};
  sheet.faces = {{0, 1, 2, 0, 2, 1}};
  auto placed = [](double x, double scale) {
    auto m = std::make_shared<QmMatrix>();
    m->ScaleAxes(scale);
    m->SetTranslation(x, 0, 0);
    return m;
  };
  struct Row {
    const char* name;
    Mesh mesh;
    std::shared_ptr<QmMatrix> placement;
    int32_t status;
  } rows[] = {
      {"two crossing boxes in one mesh", Joined(Box(0, 0, 0, 2, 2, 2), Box(1, 1, 1, 3, 3, 3)), nullptr,
       kQmBooleanOperandSelfIntersecting},
      {"a box through a box's side", Joined(Box(0, 0, 0, 2, 2, 2), Box(1.5, 0.5, 0.5, 2.5, 1.5, 1.5)), nullptr,
       kQmBooleanOperandSelfIntersecting},
      {"one box twice in one mesh", Joined(Box(0, 0, 0, 2, 2, 2), Box(0, 0, 0, 2, 2, 2)), nullptr,
       kQmBooleanOperandSelfIntersecting},
      {"a box inside out", Turned(Box(0, 0, 0, 2, 2, 2)), nullptr, kQmBooleanOperandInsideOut},
      {"a box placed by a mirror", Box(0, 0, 0, 2, 2, 2), placed(0, -1), kQmBooleanOperandInsideOut},
      {"one triangle turned", oneTurned, nullptr, kQmBooleanOperandMisoriented},
      {"a corner that is not a number", nanCorner, nullptr, kQmBooleanOperandNotFinite},
      {"placed at x not a number", Box(0, 0, 0, 2, 2, 2), placed(nan, 1), kQmBooleanOperandNotFinite},
      {"placed at x 1e300", Box(0, 0, 0, 2, 2, 2), placed(1e300, 1), kQmBooleanOperandNotFinite},
      {"placed at x 1e30, where floats collapse it", Box(0, 0, 0, 2, 2, 2), placed(1e30, 1),
       kQmBooleanOperandEnclosesNoVolume},
      {"a flat double sheet", sheet, nullptr, kQmBooleanOperandEnclosesNoVolume},
      {"a box with a cavity", Joined(Box(0, 0, 0, 2, 2, 2), Turned(Box(0.5, 0.5, 0.5, 1.5, 1.5, 1.5))), nullptr, 0},
      {"two boxes apart in one mesh", Joined(Box(-1, -1, -1, 0, 0, 0), Box(4, 4, 4, 5, 5, 5)), nullptr, 0},
      {"placed far but within reach", Box(0, 0, 0, 2, 2, 2), placed(1e4, 1), 0},
      {"two boxes of one mesh touching at a corner", Joined(Box(-1, -1, -1, 0, 0, 0), Box(0, 0, 0, 0.5, 0.5, 0.5)),
       nullptr, 0},
      {"two boxes of one mesh flush", Joined(Box(-1, -1, -1, 0, 0, 0), Box(0, -1, -1, 0.5, 0, 0)), nullptr, 0},
  };
  const auto other = Item(Box(1, 1, 1, 3, 3, 3));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto item = Item(row.mesh);
    Operation operation;
    EXPECT_EQ(operation.SetBaseItem(item.Get(), row.placement.get()), row.status);
    EXPECT_EQ(operation.AddItem(item.Get(), row.placement.get(), eUnite), row.status);
    EXPECT_EQ(operation.m_aItems.size(), row.status == 0 ? 1u : 0u);
    if (row.status != 0) {
      EXPECT_STRNE(QmStatusText(row.status), "Unknown status");
      EXPECT_EQ(operation.m_sBase.m_pTessellation.Get(), nullptr);
      continue;
    }
    // A sound operand gives the volume its mesh holds.
    Operation unite;
    ASSERT_EQ(unite.SetBaseItem(other.Get(), row.placement.get()), 0);
    ASSERT_EQ(unite.AddItem(item.Get(), row.placement.get(), eUnite), 0);
    QmCstPtr<Qm3DTessData> result;
    ASSERT_EQ(unite.Compute(1e-5, 1, false, result), 0);
    ASSERT_NE(result.Get(), nullptr);
    EXPECT_EQ(FreeEdgeCount(*result), 0u);
    EXPECT_GT(Volume(*result), 8.0);
  }
}

// Two overlapping unit spheres at tolerances up to their triangles' sides
// (at 1e-3 points merged within it left hundreds of sides unpaired, and
// the call answered success): every result the driver answers with
// success is closed, oriented and crosses itself nowhere; an open one, or
// one whose closed cracks cross it (24 rings at 1e-3), is a status.
TEST(TessellatedBooleanOperation, AResultLeftOpenByTheToleranceIsAStatus) {
  using QmKernelTools::Boolean::Tessellated::CheckOperand;
  using QmKernelTools::Boolean::Tessellated::kQmBooleanRepairedResultUnsound;
  using QmKernelTools::Boolean::Tessellated::kQmBooleanResultNotClosed;
  EXPECT_STRNE(QmStatusText(kQmBooleanResultNotClosed), "Unknown status");
  EXPECT_STRNE(QmStatusText(kQmBooleanRepairedResultUnsound), "Unknown status");
  int refused = 0;
  for (const uint32_t rings : {24u, 48u}) {
    const auto a = Item(Sphere(0, 0, 0, 1, rings, 2 * rings));
    const auto b = Item(Sphere(0.37, 0.21, 0.13, 1, rings, 2 * rings));
    for (const double tolerance : {1e-5, 1e-3, 1e-2, 5e-2}) {
      for (const uint32_t type : {eUnite, eSubstract, eIntersect}) {
        SCOPED_TRACE(std::to_string(rings) + " rings, tolerance " + std::to_string(tolerance) + ", operation " +
                     std::to_string(type));
        Operation operation;
        ASSERT_EQ(operation.SetBaseItem(a.Get(), nullptr), 0);
        ASSERT_EQ(operation.AddItem(b.Get(), nullptr, type), 0);
        QmCstPtr<Qm3DTessData> result;
        const int32_t status = operation.Compute(tolerance, 1, false, result);
        if (status != 0) {
          EXPECT_TRUE(status == kQmBooleanResultNotClosed || status == kQmBooleanRepairedResultUnsound) << status;
          EXPECT_EQ(result.Get(), nullptr);
          ++refused;
          continue;
        }
        ASSERT_NE(result.Get(), nullptr);
        EXPECT_EQ(FreeEdgeCount(*result), 0u);
        EXPECT_EQ(CheckOperand(*result, nullptr), 0);
        // A tolerance far below the triangles' sides leaves the result whole.
        if (tolerance == 1e-5) {
          EXPECT_GT(result->GetNumberOfTriangles(), 0u);
        }
      }
    }
  }
  // The coarse tolerances make open results of these spheres.
  EXPECT_GT(refused, 0);
}

// A tolerance that is not a number is a status, never an empty success.
TEST(TessellatedBooleanOperation, ToleranceThatIsNoNumberIsAStatus) {
  for (const double tolerance : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    SCOPED_TRACE(tolerance);
    Operation operation;
    ASSERT_EQ(operation.SetBaseItem(Item(Box(0, 0, 0, 1, 1, 1)).Get(), nullptr), 0);
    ASSERT_EQ(operation.AddItem(Item(Box(0.5, 0, 0, 1.5, 1, 1)).Get(), nullptr, eUnite), 0);
    QmCstPtr<Qm3DTessData> result;
    EXPECT_EQ(operation.Compute(tolerance, 1, false, result), 200);
    EXPECT_EQ(result.Get(), nullptr);
  }
}

}  // namespace

namespace {

// The distance from p to the nearest triangle of the mesh.
double DistanceToMesh(const Mesh& m, const double p[3]) {
  double best = 1e300;
  for (const auto& face : m.faces)
    for (size_t t = 0; t + 2 < face.size(); t += 3) {
      double c[3][3];
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) c[k][j] = m.points[3 * face[t + k] + j];
      // Nearest point of a triangle: inside by barycentrics, else on a side.
      const auto sub = [](const double* a, const double* b, double* o) {
        for (int j = 0; j < 3; ++j) o[j] = a[j] - b[j];
      };
      const auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
      double ab[3], ac[3], ap[3];
      sub(c[1], c[0], ab);
      sub(c[2], c[0], ac);
      sub(p, c[0], ap);
      const double d00 = dot(ab, ab), d01 = dot(ab, ac), d11 = dot(ac, ac), d20 = dot(ap, ab), d21 = dot(ap, ac);
      const double den = d00 * d11 - d01 * d01;
      double q[3];
      double d = 1e300;
      if (den > 0) {
        const double v = (d11 * d20 - d01 * d21) / den, w = (d00 * d21 - d01 * d20) / den;
        if (v >= 0 && w >= 0 && v + w <= 1) {
          for (int j = 0; j < 3; ++j) q[j] = c[0][j] + v * ab[j] + w * ac[j] - p[j];
          d = dot(q, q);
        }
      }
      for (int k = 0; k < 3; ++k) {
        double s[3], e[3];
        sub(c[(k + 1) % 3], c[k], s);
        sub(p, c[k], e);
        const double l = dot(s, s);
        const double u = l > 0 ? std::clamp(dot(e, s) / l, 0.0, 1.0) : 0.0;
        for (int j = 0; j < 3; ++j) q[j] = c[k][j] + u * s[j] - p[j];
        d = std::min(d, dot(q, q));
      }
      best = std::min(best, d);
    }
  return std::sqrt(best);
}

// The centre of some triangle of the mesh within 1e-6 of p: where the
// splitting fans a triangle cut on its sides alone.
bool IsTriangleCentre(const Mesh& m, const double p[3]) {
  for (const auto& face : m.faces)
    for (size_t t = 0; t + 2 < face.size(); t += 3) {
      double q = 0;
      for (int j = 0; j < 3; ++j) {
        const double c =
            (m.points[3 * face[t] + j] + m.points[3 * face[t + 1] + j] + m.points[3 * face[t + 2] + j]) / 3;
        q += (c - p[j]) * (c - p[j]);
      }
      if (q < 1e-12) return true;
    }
  return false;
}

// Each triangle a face record of its own (planar records: polygon mode).
Mesh TriangleRecords(const Mesh& m) {
  Mesh out = m;
  out.faces.clear();
  for (const auto& face : m.faces)
    for (size_t t = 0; t + 2 < face.size(); t += 3) out.faces.push_back({face[t], face[t + 1], face[t + 2]});
  return out;
}

}  // namespace

// Every point of a result lies on an operand's mesh, and a point the cut
// made (a corner of neither operand, nor the centre of a triangle fanned)
// on both: a cut point placed off the meshes' crossing moves the cut off
// them. Sphere pairs in triangle mode and, one face record a triangle, in
// polygon mode. The union of the coarse sphere and the fine one in
// triangle mode comes out open (a corner of the fine one lies just beyond
// the tolerance from the coarse one's surface): it answers the status.
TEST(TessellatedBoolean, CutPointsLieOnBothOperands) {
  using QmKernelTools::Boolean::Tessellated::kQmBooleanResultNotClosed;
  struct Pair {
    const char* name;
    Mesh a, b;
    bool unionOpen;  // in triangle mode
  };
  const Pair pairs[] = {
      {"overlapping spheres", Sphere(0, 0, 0, 1, 24, 32), Sphere(1, 0.05, 0.02, 1, 24, 32), false},
      {"spheres in general position", Sphere(0, 0, 0, 1, 16, 24), Sphere(0.8, 0.3, 0.1, 1, 16, 24), false},
      {"small sphere on a large one", Sphere(0, 0, 0, 1, 30, 40), Sphere(0.37, 0.21, 0.93, 0.4, 12, 18), false},
      {"coarse sphere through a fine one", Sphere(0, 0, 0, 1, 22, 27),
       Sphere(0.5676725, 0.7481598, -0.5346059, 0.8127013, 10, 8), true},
  };
  constexpr double kTolerance = 1e-5;  // the operations' own
  for (const Pair& pair : pairs)
    for (const uint32_t mode : {1u, 0u})
      for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(std::string(pair.name) + (mode == 0 ? " in polygon mode" : "") +
                     (k == 0 ? " unite" : k == 1 ? " subtract" : " intersect"));
        const Mesh a = mode == 0 ? TriangleRecords(pair.a) : pair.a, b = mode == 0 ? TriangleRecords(pair.b) : pair.b;
        QmCstPtr<Qm3DTessData> result;
        const int32_t status = RunBoolean(a, b, static_cast<Op>(k), mode, mode == 0, result);
        if (pair.unionOpen && mode == 1 && k == 0 && status == kQmBooleanResultNotClosed) continue;
        ASSERT_EQ(status, 0);
        ASSERT_NE(result.Get(), nullptr);
        std::set<std::array<float, 3>> corners;
        for (const Mesh* m : {&a, &b})
          for (size_t i = 0; i + 2 < m->points.size(); i += 3)
            corners.insert({static_cast<float>(m->points[i]), static_cast<float>(m->points[i + 1]),
                            static_cast<float>(m->points[i + 2])});
        const QmTArray<float>& xyz = result->GetCoordinatesForWrite();
        int made = 0;
        for (uint32_t i = 0; i + 2 < xyz.GetCount(); i += 3) {
          const double p[3] = {xyz[i], xyz[i + 1], xyz[i + 2]};
          const double da = DistanceToMesh(a, p), db = DistanceToMesh(b, p);
          EXPECT_LE(std::min(da, db), kTolerance) << "point " << i / 3;
          if (corners.count({xyz[i], xyz[i + 1], xyz[i + 2]}) != 0 || IsTriangleCentre(a, p) || IsTriangleCentre(b, p))
            continue;
          ++made;
          EXPECT_LE(std::max(da, db), kTolerance) << "cut point " << i / 3;
        }
        EXPECT_GT(made, 0);
      }
}

// A box against a pyramid whose sides are a fan of many thin triangles
// about its apex, the apex inside the box or just beyond its top: the
// results are closed and hold the volumes of the pyramid's parts (the
// pyramid meets the box in its part between two heights, a copy of the
// pyramid scaled about the apex less a smaller one). With 3,000 sides the
// cut is a polygon of sides so short that the slivers of the box's faces
// between two of them and their chord lie within the tolerance of the
// pyramid: the union takes them with the inside, and the pyramid less the
// box, which would need them from the box, answers the status instead.
TEST(TessellatedBoolean, BoxAgainstAFanOfThinTrianglesAboutOnePoint) {
  using QmKernelTools::Boolean::Tessellated::kQmBooleanResultNotClosed;
  struct Apex {
    const char* name;
    double z, radius;
  };
  for (const uint32_t n : {500u, 3000u}) {
    for (const Apex& apex : {Apex{"apex inside", 0.5, 2.0}, Apex{"apex beyond the top", 1.05, 1.8}}) {
      SCOPED_TRACE(std::to_string(n) + " sides, " + apex.name);
      const double top[3] = {0.1, 0.05, apex.z};
      const Mesh pyramid = Pyramid(0, 0, -3, apex.radius, top, n);
      const Mesh box = Box(-1, -1, -1, 1, 1, 1);
      const double height = apex.z + 3;
      const double whole = n / 2.0 * apex.radius * apex.radius * std::sin(2 * M_PI / n) * height / 3;
      auto scale = [&](double z) { return std::max(0.0, apex.z - z) / height; };
      const double common = whole * (std::pow(scale(-1), 3) - std::pow(scale(1), 3));
      struct Run {
        const char* name;
        const Mesh* a;
        const Mesh* b;
        Op op;
        double volume;
      };
      const Run runs[] = {{"unite", &box, &pyramid, Op::kUnite, 8 + whole - common},
                          {"intersect", &box, &pyramid, Op::kIntersect, common},
                          {"box less the pyramid", &box, &pyramid, Op::kSubtract, 8 - common},
                          {"pyramid less the box", &pyramid, &box, Op::kSubtract, whole - common},
                          {"pyramid united with the box", &pyramid, &box, Op::kUnite, 8 + whole - common}};
      for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        QmCstPtr<Qm3DTessData> result;
        const int32_t status = RunOperation(*run.a, *run.b, run.op, result);
        if (n > 500 && run.a == &pyramid && run.op == Op::kSubtract && status == kQmBooleanResultNotClosed) continue;
        ASSERT_EQ(status, 0);
        ASSERT_NE(result.Get(), nullptr);
        EXPECT_EQ(FreeEdgeCount(*result), 0u);
        EXPECT_NEAR(Volume(*result), run.volume, 1e-5 * run.volume);
      }
    }
  }
}

// Closed operands whose result the solid calls cannot close (slivers of
// the cut within the tolerance of the other solid, on the other solid's
// side) answer the driver's status, through the solids and through the
// driver, never a success with an open result: a pyramid whose sides are a
// fan of many thin triangles intersected with a box, and two spheres whose
// union leaves a crack (a corner of one lies just beyond the tolerance
// from the other's surface). A success is a closed result.
TEST(TessellatedBoolean, AnOpenResultOfClosedSolidsIsAStatus) {
  using QmKernelTools::Boolean::Tessellated::CheckResultClosure;
  using QmKernelTools::Boolean::Tessellated::kQmBooleanResultNotClosed;
  const double inside[3] = {0.1, 0.05, 0.5}, beyond[3] = {0.1, 0.05, 1.05};
  struct Run {
    const char* name;
    Mesh a, b;
    Op op;
  };
  const Run runs[] = {
      {"fan apex inside", Pyramid(0, 0, -3, 2.0, inside, 3000), Box(-1, -1, -1, 1, 1, 1), Op::kIntersect},
      {"fan apex beyond", Pyramid(0, 0, -3, 1.8, beyond, 1000), Box(-1, -1, -1, 1, 1, 1), Op::kIntersect},
      {"spheres", Sphere(0, 0, 0, 1, 22, 27), Sphere(0.5676725, 0.7481598, -0.5346059, 0.8127013, 10, 8),
       Op::kUnite},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    QmCstPtr<Qm3DTessData> result;
    const int32_t status = RunOperation(run.a, run.b, run.op, result);
    if (status == 0) {
      ASSERT_NE(result.Get(), nullptr);
      EXPECT_EQ(FreeEdgeCount(*result), 0u);
      EXPECT_EQ(CheckResultClosure(*result), 0);
    } else {
      EXPECT_EQ(status, kQmBooleanResultNotClosed);
    }
    Operation operation;
    const auto base = Item(run.a), operand = Item(run.b);
    ASSERT_EQ(operation.SetBaseItem(base.Get(), nullptr), 0);
    ASSERT_EQ(operation.AddItem(operand.Get(), nullptr, run.op == Op::kUnite ? eUnite : eIntersect), 0);
    QmCstPtr<Qm3DTessData> driven;
    EXPECT_EQ(operation.Compute(1e-5, 1, false, driven), status);
  }
}

// The rays that classify the pieces of a box cut by such a fan (the many
// thin pieces its rim leaves in the box's faces) test few of the fan's
// triangles each, however many they are: their count of exact tests stays
// within a small multiple of n log n, where every box of the fan reaching
// the apex made it grow with n squared.
TEST(TessellatedBoolean, RaysPastAFanTestFewOfItsTriangles) {
  using QmKernelTools::Boolean::Tessellated::Solid;
  const uint32_t n = 4000;
  for (const double z : {0.5, 1.02}) {
    SCOPED_TRACE(z);
    const double top[3] = {0.1, 0.05, z};
    const QmCstPtr<Qm3DTessData> tb = ToTessellation(Box(-1, -1, -1, 1, 1, 1));
    const QmCstPtr<Qm3DTessData> tp = ToTessellation(Pyramid(0, 0, -3, 1.8, top, n));
    QmCstPtr<Solid> box, pyramid;
    ASSERT_EQ(Solid::Create(tb.Get(), nullptr, nullptr, true, box, -1, 1), 0);
    ASSERT_EQ(Solid::Create(tp.Get(), nullptr, nullptr, true, pyramid, -1, 1), 0);
    bool touching = false;
    ASSERT_EQ(box->SubtractWithDump(pyramid.Get(), 1e-5, touching, -1), 0);
    ASSERT_NE(pyramid->m_pTriangleTree, nullptr);
    const uint64_t rays = pyramid->m_pTriangleTree->Rays(), tests = pyramid->m_pTriangleTree->RayExactTests();
    // The pieces are many: a ray for each of a good share of them.
    EXPECT_GT(rays, n / 2);
    EXPECT_LT(static_cast<double>(tests), 6.0 * n * std::log2(n)) << rays << " rays";
  }
}
