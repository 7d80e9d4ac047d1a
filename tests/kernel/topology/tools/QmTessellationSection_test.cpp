// Planar sections of triangle tessellations: single triangles in every
// position against the plane, planes through the vertices and along the
// sides of a tessellated cube, and the meshes of the sample bodies. Every
// section point lies on a triangle of the mesh; closed meshes give closed
// polylines.
#include "topology/tools/QmTessellationSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <cmath>
#include <vector>

#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tessellation/QmProductTessellation.h"
#include "topology/QmBrepData.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmWireEdge.h"

namespace {

using QmKernelTools::Section::CutTessellation;
using QmKernelTools::Section::PlanarCutTessellation;
using V = QmgVector3d;

// A tessellation of one face record holding the triangles (three points
// each), with one normal shared by every vertex.
QmCstPtr<Qm3DTessData> Mesh(const std::vector<V>& corners) {
  // Indexes are stored in pairs per vertex, the normal's offset first and the position's second,
  // both counted in floats rather than in vertices. Corner k therefore gets (0, 3k): the first
  // corner of a second triangle, k = 3, has the pair (0, 9).
  QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData);
  QmTArray<float>& coordinates = mesh->GetCoordinates();
  for (const V& p : corners) {
    coordinates.Append(static_cast<float>(p.m_dX));
    coordinates.Append(static_cast<float>(p.m_dY));
    coordinates.Append(static_cast<float>(p.m_dZ));
  }
  QmTArray<float>& normals = mesh->GetNormalsForWrite();
  for (float value : {0.0f, 0.0f, 1.0f}) normals.Append(value);
  for (uint32_t k = 0; k < corners.size(); ++k) {
    mesh->m_aTriangulatedIndexes.Append(0);
    mesh->m_aTriangulatedIndexes.Append(3 * k);
  }
  // The single record covers the whole index array: it starts at 0 and its size counts triangles,
  // so six corners give one entry of 2. The number of corners has to be a multiple of three, or
  // the last ones belong to no triangle.
  QmFaceTessData* face = mesh->SetNumberOfFaces(1);
  face->m_usUsedEntitiesFlag = 0x2;
  face->m_uiStartTriangulated = 0;
  face->m_aSizesTriangulated.Append(static_cast<uint32_t>(corners.size() / 3));
  return mesh;
}

// The triangles of the tessellation, in the doubles the cut works in.
std::vector<std::array<V, 3>> Triangles(Qm3DTessData& mesh) {
  // Reads the mesh back through the iterator instead of keeping the corners given to Mesh, so it
  // also serves meshes with many records and holds the rounded float positions.
  std::vector<std::array<V, 3>> out;
  const QmTArray<float>& c = mesh.GetCoordinates();
  for (uint32_t f = 0; f < mesh.GetNumberOfFaces(); ++f) {
    QmTessDataIteratorTriangleNormal it(*mesh.GetFaceTessData(f), mesh, 0xFFFF, 1);
    uint32_t v[6];
    while (it.NextIndices(v) == 0) {
      std::array<V, 3> t;
      // The even entries of v are taken as position offsets, the reverse of the order in which
      // Mesh appends its pairs.
      for (int k = 0; k < 3; ++k) t[k] = V(c.GetData()[v[2 * k]], c.GetData()[v[2 * k] + 1], c.GetData()[v[2 * k] + 2]);
      out.push_back(t);
    }
  }
  return out;
}

double DistanceToSegment(const V& p, const V& a, const V& b) {
  const V d = b - a;
  const double l2 = d.SquaredLength();
  // Clamping keeps the foot on the segment: for p = (4, 4, 0), a = (0, 0, 0), b = (1, 0, 0) the
  // raw t of 4 becomes 1 and the distance is 5. A segment of no length takes t = 0, which avoids
  // dividing by zero and measures to a.
  const double t = l2 == 0 ? 0 : std::clamp((p - a).Dot(d) / l2, 0.0, 1.0);
  return std::sqrt((p - (a + d * t)).SquaredLength());
}

// Drops p onto the triangle's plane; if the foot lies inside, the distance is the height above the
// plane, otherwise the nearest side decides. A triangle of no area has no usable normal and goes
// straight to its sides.
double DistanceToTriangle(const V& p, const std::array<V, 3>& t) {
  const V n = (t[1] - t[0]).Cross(t[2] - t[0]);
  const double n2 = n.SquaredLength();
  if (n2 > 0) {
    // n is not of unit length; dividing by its squared length makes up for that without a square
    // root.
    const V q = p - n * ((p - t[0]).Dot(n) / n2);
    bool inside = true;
    // Each side's cross product is compared with the triangle's own normal, so either winding
    // works. A foot exactly on a side counts as inside.
    for (int k = 0; k < 3; ++k) inside = inside && (t[(k + 1) % 3] - t[k]).Cross(q - t[k]).Dot(n) >= 0;
    if (inside) return std::sqrt((p - q).SquaredLength());
  }
  return std::min({DistanceToSegment(p, t[0], t[1]), DistanceToSegment(p, t[1], t[2]), DistanceToSegment(p, t[2], t[0])});
}

// The straight pieces of a section item, in chain order.
std::vector<std::pair<V, V>> Pieces(const QmCurve& item) {
  const QmgCurve* curve = item.GetBody()->GetWireEdge()->GetCurve();
  std::vector<const QmgCurve*> parts;
  // A chain may be held as a composite of segments or as one plain curve; both end up in the same
  // list.
  if (auto* composite = dynamic_cast<const QmgCompositeCurve*>(curve)) {
    for (uint32_t i = 0; i < composite->GetCount(); ++i) parts.push_back(composite->GetCurve(i));
  } else {
    parts.push_back(curve);
  }
  std::vector<std::pair<V, V>> out;
  for (const QmgCurve* part : parts) {
    V a, b;
    // An EXPECT, since gtest's fatal assertions cannot be used in a function that returns a value.
    EXPECT_EQ(part->GetEndPoints(&a, &b), 0u);
    out.emplace_back(a, b);
  }
  return out;
}

struct Loop {
  bool closed;
  double length;
  size_t pieces;
};

// The section's polylines: every end of every piece on a triangle of the
// mesh and on the plane.
std::vector<Loop> Section(Qm3DTessData& mesh, const V& origin, const V& normal, double precision) {
  // Makes its own cut and checks it against the triangles, so callers need only compare counts,
  // lengths and closure.
  QmCountedPtrArray<QmCurve> items;
  EXPECT_EQ(CutTessellation(mesh, origin, normal, items), 0u);
  const std::vector<std::array<V, 3>> triangles = Triangles(mesh);
  // With a unit normal the dot product below is a true distance that can be held against the
  // precision. The normal must not be zero here.
  const V unit = normal * (1.0 / std::sqrt(normal.SquaredLength()));
  std::vector<Loop> loops;
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    const QmgCurve* curve = items.GetAt(i)->GetBody()->GetWireEdge()->GetCurve();
    double length = 0;
    EXPECT_EQ(curve->ComputeLength(nullptr, 1e-9, &length), 0u);
    const std::vector<std::pair<V, V>> pieces = Pieces(*items.GetAt(i));
    // The midpoint is tested too: a piece that cut through the inside of a body could have both
    // ends on the mesh and still leave it in between.
    for (const auto& [a, b] : pieces)
      for (const V& p : {a, b, (a + b) * 0.5}) {
        EXPECT_NEAR((p - origin).Dot(unit), 0.0, precision);
        double nearest = 1e300;
        for (const auto& t : triangles) nearest = std::min(nearest, DistanceToTriangle(p, t));
        EXPECT_LT(nearest, precision);
      }
    V start, end;
    curve->GetEndPoints(&start, &end);
    // Meeting ends alone do not make a loop: a chain of two straight pieces can only run out and
    // back, so at least three are asked for.
    loops.push_back({pieces.size() > 2 && std::sqrt((start - end).SquaredLength()) < 1e-6, length, pieces.size()});
  }
  return loops;
}

TEST(CutTessellation, OneTriangleInEveryPosition) {
  // Lengths follow from the crossing points. The first triangle meets z = 0 at (1, 0, 0) and (0,
  // 1, 0), which gives the root of 2; the second runs from the origin to (2, 1, 0), which gives
  // the root of 5. Where no item is expected the length is not looked at.
  struct Case {
    const char* name;
    std::vector<V> triangle;
    size_t items;
    double length;
  };
  // The plane z = 0.
  const Case cases[] = {
      {"crossing two edges", {V(0, 0, -1), V(2, 0, 1), V(0, 2, 1)}, 1, std::sqrt(2.0)},
      {"a vertex on the plane, the opposite edge crossing", {V(0, 0, 0), V(2, 0, -1), V(2, 2, 1)}, 1, std::sqrt(5.0)},
      {"an edge in the plane", {V(0, 0, 0), V(3, 0, 0), V(0, 1, 1)}, 1, 3.0},
      {"touching at one vertex", {V(0, 0, 0), V(1, 0, 1), V(0, 1, 1)}, 0, 0},
      {"lying in the plane", {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}, 0, 0},
      {"above the plane", {V(0, 0, 1), V(1, 0, 1), V(0, 1, 2)}, 0, 0},
      {"of no area", {V(0, 0, -1), V(0, 0, -1), V(0, 0, 1)}, 0, 0},
  };
  for (const Case& c : cases) {
    QmCstPtr<Qm3DTessData> mesh = Mesh(c.triangle);
    const std::vector<Loop> loops = Section(*mesh, V(0, 0, 0), V(0, 0, 1), 1e-6);
    ASSERT_EQ(loops.size(), c.items) << c.name;
    if (c.items == 1) {
      // One triangle gives one item on one segment.
      EXPECT_EQ(loops[0].pieces, 1u) << c.name;
      EXPECT_NEAR(loops[0].length, c.length, 1e-6) << c.name;
    }
  }
  // A zero normal crosses nothing.
  QmCstPtr<Qm3DTessData> mesh = Mesh(cases[0].triangle);
  QmCountedPtrArray<QmCurve> items;
  // Called directly, as Section would divide by the normal's length.
  EXPECT_EQ(CutTessellation(*mesh, V(0, 0, 0), V(0, 0, 0), items), 0u);
  EXPECT_EQ(items.GetCount(), 0u);
}

// A triangle naming a corner past the coordinates makes the mesh broken:
// the section of the triangles left would pass for the whole one.
TEST(CutTessellation, IndexesPastTheCoordinatesAreAStatusWithNoCurves) {
  QmCstPtr<Qm3DTessData> mesh = Mesh({V(0, 0, -1), V(2, 0, 1), V(0, 2, 1), V(0, 0, -1), V(2, 0, 1), V(0, 2, 1)});
  // Entry 7 is the position offset of corner 3, the first of the second triangle; the mesh has
  // only 18 coordinate floats. The first triangle stays intact and would by itself give a segment,
  // so the empty result below shows that nothing partial is handed out.
  mesh->m_aTriangulatedIndexes[7] = 0x7FFFFFF0u;
  QmCountedPtrArray<QmCurve> items;
  EXPECT_EQ(CutTessellation(*mesh, V(0, 0, 0), V(0, 0, 1), items), 20u);
  EXPECT_EQ(items.GetCount(), 0u);
}

// The tessellated cube of side 100 centred at the origin, in one record
// and in six.
TEST(CutTessellation, CubeThroughItsMiddleVerticesAndSides) {
  const double r2 = std::sqrt(2.0);
  struct Case {
    const char* name;
    V origin;
    V normal;
    // The plane x = y cuts a rectangle of 100 by 100 r2, hence 200 + 200 r2. The plane x + y + z =
    // 50 passes through three corners joined by face diagonals of 100 r2 each. An empty list means
    // no loop, except for the tilted case.
    std::vector<double> lengths;  // one closed loop each
  };
  const Case cases[] = {
      {"through the middle", V(0, 0, 0), V(0, 0, 1), {400}},
      {"off the middle, tilted", V(0, 0, 10), V(0.1, 0.2, 1), {}},
      {"along the top side", V(0, 0, 50), V(0, 0, 1), {400}},
      {"through two opposite edges", V(0, 0, 0), V(1, -1, 0), {200 + 200 * r2}},
      {"through three corners", V(50, 50, -50), V(1, 1, 1), {300 * r2}},
      {"through a corner alone", V(50, 50, 50), V(1, 1, 1), {}},
      {"missing the cube", V(0, 0, 60), V(0, 0, 1), {}},
  };
  for (bool six : {false, true}) {
    QmCstPtr<Qm3DTessData> cube;
    Qm3DTessData::MakeSampleCube(cube, !six, 0x2, 0xFFFF, false);
    ASSERT_TRUE(cube);
    for (const Case& c : cases) {
      const std::vector<Loop> loops = Section(*cube, c.origin, c.normal, 1e-4);
      // The tilted section has no length listed and is picked out by its name; renamed in the
      // table alone, it would be held to zero loops and fail.
      if (std::string(c.name) == "off the middle, tilted") {
        ASSERT_EQ(loops.size(), 1u) << c.name;
        EXPECT_TRUE(loops[0].closed) << c.name;
        continue;
      }
      // Fatal, because the loop below indexes the expected lengths by the loops found.
      ASSERT_EQ(loops.size(), c.lengths.size()) << c.name << " " << six;
      for (size_t i = 0; i < loops.size(); ++i) {
        EXPECT_TRUE(loops[i].closed) << c.name << " " << six;
        EXPECT_NEAR(loops[i].length, c.lengths[i], 1e-3) << c.name << " " << six;
      }
    }
  }
}

// The meshes of the sample bodies, converted from their stored form by the
// item: closed bodies give closed loops.
TEST(PlanarCutTessellation, SampleBodies) {
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  struct Case {
    const char* name;
    QmBrepData* (*create)();
    V origin;
    V normal;
    size_t loops;
    // Summed over all loops. The cylinder has radius 1 and height 2, so its section along the axis
    // measures 2 + 2 + 2 + 2 = 8; the sphere at z = 0.3 has a circle of radius sqrt(1 - 0.09); the
    // torus gives circles of radius 2 and 4 through its middle and two of radius 1 across its
    // tube.
    double length;  // of the exact section
    // Chords of a curved surface fall short of the exact arc, so round bodies get two percent; the
    // cube's flat sides need no such room.
    double relative;
  };
  constexpr double kPi = 3.14159265358979323846;
  const Case cases[] = {
      {"cylinder across its axis", &CreateSampleCylinder, V(0, 0, 1), V(0, 0, 1), 1, 2 * kPi, 0.02},
      {"cylinder along its axis", &CreateSampleCylinder, V(0, 0, 1), V(0, 1, 0), 1, 8, 0.02},
      {"cylinder along its bottom cap", &CreateSampleCylinder, V(0, 0, 0), V(0, 0, 1), 1, 2 * kPi, 0.02},
      {"sphere off its equator", &CreateSampleSphere, V(0, 0, 0.3), V(0, 0, 1), 1, 2 * kPi * std::sqrt(0.91), 0.02},
      // Along the seam and through the poles, where the triangles fan out.
      {"sphere along its seam", &CreateSampleSphere, V(0, 0, 0), V(0, 1, 0), 1, 2 * kPi, 0.02},
      {"sphere through its poles", &CreateSampleSphere, V(0, 0, 0), V(1, 1, 0), 1, 2 * kPi, 0.02},
      {"torus through its middle", &CreateSampleTorus, V(0, 0, 0), V(0, 0, 1), 2, 2 * kPi * (2 + 4), 0.02},
      {"torus across its tube", &CreateSampleTorus, V(0, 0, 0), V(0, 1, 0), 2, 2 * 2 * kPi, 0.02},
      {"cube along a side", &CreateSampleUnitCube, V(0, 0, 0), V(1, 0, 0), 1, 4, 1e-6},
  };
  for (const Case& c : cases) {
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(c.create(), 0, made), 0u);
    QmCstPtr<QmBrepModel> model(made);
    QmProductTessellation job;
    ASSERT_EQ(model->Tessellate(1, job), 0u) << c.name;
    QmCountedPtrArray<QmCurve> items;
    // Only the status of this cut is checked; the geometry is judged by Section, which cuts the
    // model's mesh again with the same plane.
    ASSERT_EQ(PlanarCutTessellation(*model, c.origin, c.normal, items), 0u) << c.name;
    auto* mesh = dynamic_cast<Qm3DTessData*>(model->GetTessellation());
    ASSERT_NE(mesh, nullptr) << c.name;
    const std::vector<Loop> loops = Section(*mesh, c.origin, c.normal, 1e-5);
    ASSERT_EQ(loops.size(), c.loops) << c.name;
    double total = 0;
    for (const Loop& loop : loops) {
      EXPECT_TRUE(loop.closed) << c.name;
      total += loop.length;
    }
    EXPECT_NEAR(total, c.length, c.relative * c.length) << c.name;
  }
  StopKernel();
}

TEST(PlanarCutTessellation, ItemWithoutTessellation) {
  QmCurve item;
  QmCountedPtrArray<QmCurve> items;
  // A missing tessellation has its own status, distinct from the 20 of a broken mesh, and leaves
  // the array empty.
  EXPECT_EQ(PlanarCutTessellation(item, V(0, 0, 0), V(0, 0, 1), items), 200u);
  EXPECT_EQ(items.GetCount(), 0u);
}

}  // namespace
