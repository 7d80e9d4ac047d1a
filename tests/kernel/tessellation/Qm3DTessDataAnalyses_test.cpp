// Analyses of a 3D tessellation: the triangles of its face records (fans
// and strips split), free edges and degenerate triangles, and the flat
// normals of fans and strips.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/QmCstPtr.h"
#include "product/QmFreeEdgeDiagnostics.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmTessDataPhysicalProperties.h"

namespace {

// Runs the analyses on small tessellations built by hand and compares the results with geometry
// known in advance, mainly a unit cube of area 6 and volume 1. The helpers fill the flat
// coordinate, normal, texture and index arrays, and the face records only say how to read their
// stretch of the shared index array. An index is a float offset, not a point number, so point 4 is
// written as 12. The cube is collected, or rebuilt with computed normals, and then measured; the
// square with chosen wires exercises the search for free edges and degenerate triangles.
template <class T>
void Set(QmTArray<T>& a, const std::vector<T>& values) {
  // Setting the capacity to zero drops what the array held, so it ends with exactly the given
  // values.
  a.SetCapacity(0);
  for (const T& v : values) a.Append(v);
}

// Copies the array in its order, so a comparison of two vectors checks length, order and content
// at once.
template <class T>
std::vector<T> Values(const QmTArray<T>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetCount());
}

// Appends the points as consecutive floats. In a tessellation that was empty before, point i
// starts at float 3 * i, which is what the indexes in these tests rely on.
void AddPoints(Qm3DTessData& t, const std::vector<std::vector<float>>& points) {
  for (const auto& p : points)
    for (float x : p) t.GetCoordinatesForWrite().Append(x);
}

// The outward corners of the six sides of the unit cube, points i at
// (i & 1, (i >> 1) & 1, (i >> 2) & 1).
const uint32_t kQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// The bits of the point number are its coordinates: point 5 is binary 101, so it lies at (1, 0, 1)
// and starts at offset 15.
QmCstPtr<Qm3DTessData> CubePoints() {
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  for (uint32_t i = 0; i < 8; ++i)
    AddPoints(*t, {{static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1), static_cast<float>((i >> 2) & 1)}});
  return t;
}

// Each side a different kind: triangles, a fan, a strip, one-normal
// triangles, a one-normal fan and textured triangles (one texture entry).
QmCstPtr<Qm3DTessData> MixedCube() {
  QmCstPtr<Qm3DTessData> t = CubePoints();
  // Six normals of three floats, one per side at offset 3 * f. They are all zero, and the cube
  // still has to measure 6 and 1, so those sums rest on the points and their order.
  for (int i = 0; i < 18; ++i) t->GetNormalsForWrite().Append(0.0f);
  // Four texture entries of two floats, at offsets 0, 2, 4 and 6.
  for (int i = 0; i < 8; ++i) t->GetTextureCoordinatesForWrite().Append(0.5f);
  QmFaceTessData* records = t->SetNumberOfFaces(6);
  QmTArray<unsigned int>& ix = t->m_aTriangulatedIndexes;
  for (uint32_t f = 0; f < 6; ++f) {
    QmFaceTessData& r = records[f];
    // All records append to the same index array, so the start has to be taken before this side
    // adds its entries.
    r.m_uiStartTriangulated = ix.GetCount();
    // Corner numbers become float offsets: side 1 with corners 4, 5, 7, 6 gives 12, 15, 21, 18.
    const uint32_t a = 3 * kQuads[f][0], b = 3 * kQuads[f][1], c = 3 * kQuads[f][2], d = 3 * kQuads[f][3];
    const uint32_t n = 3 * f;
    switch (f) {
      case 0:
        r.m_usUsedEntitiesFlag = kQmTessTriangle;
        // For triangle kinds the size entry counts triangles, here the two halves of the quad cut
        // along a-c.
        Set<uint32_t>(r.m_aSizesTriangulated, {2});
        // Each vertex is a pair, normal first and then point, so the two triangles take 12
        // entries.
        for (uint32_t p : {a, b, c, a, c, d}) ix.Append(n), ix.Append(p);
        break;
      case 1:
        r.m_usUsedEntitiesFlag = kQmTessTriangleFan;
        // Fans and strips store the number of runs first and then the vertices of each run: one
        // run of four. The fan a b c d stands for a b c and a c d.
        Set<uint32_t>(r.m_aSizesTriangulated, {1, 4});
        for (uint32_t p : {a, b, c, d}) ix.Append(n), ix.Append(p);
        break;
      case 2:
        r.m_usUsedEntitiesFlag = kQmTessTriangleStripe;
        Set<uint32_t>(r.m_aSizesTriangulated, {1, 4});
        // A strip zigzags, so the last two corners are swapped. Side 2 has corners 0, 1, 5, 4 and
        // is written 0, 1, 4, 5, giving triangles 0 1 4 and 4 1 5; in the order of the quad the
        // strip would fold over itself.
        for (uint32_t p : {a, b, d, c}) ix.Append(n), ix.Append(p);
        break;
      case 3:
        r.m_usUsedEntitiesFlag = kQmTessTriangleOneNormal;
        Set<uint32_t>(r.m_aSizesTriangulated, {2});
        // One-normal triangles name the normal once ahead of their three points, so each takes
        // four entries instead of six.
        for (uint32_t p : {n, a, b, c, n, a, c, d}) ix.Append(p);
        break;
      case 4:
        r.m_usUsedEntitiesFlag = kQmTessTriangleFanOneNormal;
        // The flag combined with the vertex count 4 marks a run whose normal is given once, ahead
        // of all its points.
        Set<uint32_t>(r.m_aSizesTriangulated, {1, 4 | kQmTessOneNormalEntry});
        for (uint32_t p : {n, a, b, c, d}) ix.Append(p);
        break;
      default:
        r.m_usUsedEntitiesFlag = kQmTessTriangleTextured;
        r.m_usNumberOfTextureCoordinateIndexes = 1;
        Set<uint32_t>(r.m_aSizesTriangulated, {2});
        // A textured vertex is normal, texture, point. The texture offset follows from the point:
        // offset 21 is point 7, 7 % 4 is 3, and the entry starts at 6.
        for (uint32_t p : {a, b, c, a, c, d}) ix.Append(n), ix.Append(2 * (p / 3 % 4)), ix.Append(p);
        break;
    }
  }
  return t;
}

// Adds all faces into one accumulator. The volume inside a closed surface does not depend on the
// reference point, so a point away from the cube's centre must still give 1; a side that is
// missing or turned round would generally show up.
QmTessPhysicalAccumulator Sums(const Qm3DTessData& t) {
  const double unit[3] = {1, 1, 1};
  const double reference[3] = {0.3, -0.2, 0.7};
  QmTessPhysicalAccumulator sums;
  for (uint32_t f = 0; f < t.GetNumberOfFaces(); ++f)
    ComputeTessDataPhysicalProperties(*t.GetFaceTessData(f), t, unit, reference, sums);
  return sums;
}

// One record of plain triangles from collected point and normal indexes.
QmCstPtr<Qm3DTessData> TrianglesOf(const Qm3DTessData& from, const std::vector<uint32_t>& points,
                                   const std::vector<uint32_t>& normals) {
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  // The collected indexes are offsets into these coordinates, so the new tessellation needs the
  // same ones in the same order.
  t->SetCoordinatesCopy(from.GetCoordinatesHolder()->m_aValues);
  QmFaceTessData* r = t->SetNumberOfFaces(1);
  r->m_usUsedEntitiesFlag = kQmTessTriangle;
  // Three collected points make a triangle, so the cube's 36 points give a size entry of 12.
  Set<uint32_t>(r->m_aSizesTriangulated, {static_cast<uint32_t>(points.size() / 3)});
  for (size_t i = 0; i < points.size(); ++i) t->m_aTriangulatedIndexes.Append(normals[i]), t->m_aTriangulatedIndexes.Append(points[i]);
  return t;
}

TEST(Qm3DTessDataAnalyses, CollectedTrianglesKeepAreaAndVolume) {
  QmCstPtr<Qm3DTessData> cube = MixedCube();
  QmTArray<unsigned int> points, normals, textures;
  for (uint32_t f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    QmTArray<unsigned int> p, n, tx;
    ASSERT_EQ(cube->CollectFaceTriangles(f, p, n, &tx), 0u);
    ASSERT_EQ(p.GetCount(), 6u);
    ASSERT_EQ(n.GetCount(), 6u);
    // Every normal entry of a side is the side's own, also for one-normal kinds.
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(n[i], 3 * f);
    // Only the textured side yields texture entries, one per vertex and
    // belonging to its point.
    if (f == 5) {
      ASSERT_EQ(tx.GetCount(), 6u);
      for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(tx[i], 2 * (p[i] / 3 % 4));
    } else {
      EXPECT_EQ(tx.GetCount(), 0u);
    }
    // These arrays live outside the loop and are not emptied, so the 36 points counted afterwards
    // show that each call appends its six. The texture output may be null.
    ASSERT_EQ(cube->CollectFaceTriangles(f, points, normals, nullptr), 0u);
  }
  EXPECT_EQ(points.GetCount(), 36u);
  QmTArray<unsigned int> untouched;
  // Face 6 is one past the last: the call answers 20 and adds nothing.
  EXPECT_EQ(cube->CollectFaceTriangles(6, untouched, untouched, nullptr), 20u);
  EXPECT_EQ(untouched.GetCount(), 0u);

  const QmTessPhysicalAccumulator before = Sums(*cube);
  const QmTessPhysicalAccumulator after = Sums(*TrianglesOf(*cube, Values(points), Values(normals)));
  EXPECT_NEAR(before.m_dArea, 6.0, 1e-12);
  EXPECT_NEAR(before.m_dVolume, 1.0, 1e-12);
  EXPECT_NEAR(after.m_dArea, 6.0, 1e-12);
  EXPECT_NEAR(after.m_dVolume, 1.0, 1e-12);
  EXPECT_EQ(after.m_uiTriangles, 12u);
}

// The sides as fans and as strips whose normals come from their points:
// area and volume stay, and every normal points out of its side.
TEST(Qm3DTessDataAnalyses, FansAndStripsWithComputedNormalsKeepTheCube) {
  for (bool strips : {false, true}) {
    SCOPED_TRACE(strips);
    QmCstPtr<Qm3DTessData> t = CubePoints();
    QmFaceTessData* records = t->SetNumberOfFaces(6);
    for (uint32_t f = 0; f < 6; ++f) {
      const uint32_t* q = kQuads[f];
      QmTArray<unsigned int> sequence, normals;
      // For a strip the last two corners change places: side 0 with corners 0, 2, 3, 1 gives the
      // offsets 0, 6, 3, 9.
      Set<unsigned int>(sequence, strips ? std::vector<unsigned int>{3 * q[0], 3 * q[1], 3 * q[3], 3 * q[2]}
                                         : std::vector<unsigned int>{3 * q[0], 3 * q[1], 3 * q[2], 3 * q[3]});
      // Appends the flat normals to the tessellation and returns one normal offset per vertex of
      // the sequence, ready to be paired with the points below.
      ASSERT_TRUE(strips ? t->ComputeStripNormals(sequence, normals) : t->ComputeFanNormals(sequence, normals));
      ASSERT_EQ(normals.GetCount(), 4u);
      QmFaceTessData& r = records[f];
      r.m_usUsedEntitiesFlag = strips ? kQmTessTriangleStripe : kQmTessTriangleFan;
      Set<uint32_t>(r.m_aSizesTriangulated, {1, 4});
      r.m_uiStartTriangulated = t->m_aTriangulatedIndexes.GetCount();
      const QmTArray<float>& xyz = t->GetCoordinatesHolder()->m_aValues;
      const QmTArray<float>& nn = t->GetNormalsHolder()->m_aValues;
      for (uint32_t v = 0; v < 4; ++v) {
        t->m_aTriangulatedIndexes.Append(normals[v]);
        t->m_aTriangulatedIndexes.Append(sequence[v]);
        // Outward: the normal points away from the cube's centre.
        double dot = 0;
        // Side 0 has the normal (0, 0, -1); at corner (0, 0, 0) the sum is -1 * (0 - 0.5) = 0.5,
        // which is positive as required. An inward normal would give -0.5.
        for (uint32_t k = 0; k < 3; ++k) dot += nn[normals[v] + k] * (xyz[sequence[v] + k] - 0.5);
        EXPECT_GT(dot, 0.0) << f << ' ' << v;
      }
    }
    const QmTessPhysicalAccumulator s = Sums(*t);
    EXPECT_NEAR(s.m_dArea, 6.0, 1e-12);
    EXPECT_NEAR(s.m_dVolume, 1.0, 1e-12);
    // Two flat normals per side.
    EXPECT_EQ(t->GetNumberOfNormalCoordinates(), 6u * 2 * 3);
  }
}

TEST(Qm3DTessDataAnalyses, FanAndStripNormals) {
  struct Case {
    const char* name;
    bool strip;
    std::vector<std::vector<float>> points;
    bool expected;
    std::vector<uint32_t> indexes;  // the expected normal indexes
    uint32_t normalFloats;          // after the call
  };
  // A fan of five has three triangles, so three normals at 0, 3 and 6. The first three vertices
  // take one each and the last two fall back to the first, giving 0, 3, 6, 0, 0. The coincident
  // fan fails without indexes but leaves one zero vector; two points make no triangle and append
  // nothing.
  const std::vector<Case> cases = {
      {"planar fan of five", false, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}}, true, {0, 3, 6, 0, 0}, 9},
      {"fan of three", false, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true, {0, 0, 0}, 3},
      {"coincident fan", false, {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, false, {}, 3},
      {"strip of four", true, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, true, {0, 3, 0, 0}, 6},
      {"two points", true, {{0, 0, 0}, {1, 0, 0}}, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
    AddPoints(*t, c.points);
    QmTArray<unsigned int> sequence, normals;
    for (uint32_t i = 0; i < c.points.size(); ++i) sequence.Append(3 * i);
    EXPECT_EQ(c.strip ? t->ComputeStripNormals(sequence, normals) : t->ComputeFanNormals(sequence, normals),
              c.expected);
    EXPECT_EQ(Values(normals), c.indexes);
    EXPECT_EQ(t->GetNumberOfNormalCoordinates(), c.normalFloats);
    // Every appended normal of these planar cases is +z (the strip keeps
    // its orientation from one triangle to the next); the zero vector
    // stands in when none could be made.
    if (c.normalFloats == 0) continue;
    const QmTArray<float>& n = t->GetNormalsHolder()->m_aValues;
    for (uint32_t i = 0; i < n.GetCount(); i += 3) {
      EXPECT_FLOAT_EQ(n[i], 0.0f);
      EXPECT_FLOAT_EQ(n[i + 1], 0.0f);
      EXPECT_FLOAT_EQ(n[i + 2], c.expected ? 1.0f : 0.0f);
    }
  }
  // A degenerate triangle appends nothing once normals exist.
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  AddPoints(*t, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}});
  // A start value that no call here produces, so the 0 below must have been written by the call.
  uint32_t index = 99;
  EXPECT_TRUE(t->AddTriangleNormal(0, 3, 9, index));
  EXPECT_EQ(index, 0u);
  // Points 0, 1 and 2 lie on one line. The call fails, the index still names the first normal and
  // the count stays at three floats.
  EXPECT_FALSE(t->AddTriangleNormal(0, 3, 6, index));
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(t->GetNumberOfNormalCoordinates(), 3u);
}

// The two triangles of the square A B C D (points 0 to 3) with optional
// wires, and an extra triangle.
QmCstPtr<Qm3DTessData> Square(const std::vector<std::vector<uint32_t>>& wires, std::vector<uint32_t> extra = {}) {
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  AddPoints(*t, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  QmFaceTessData* r = t->SetNumberOfFaces(1);
  r->m_usUsedEntitiesFlag = kQmTessTriangleOneNormal;
  // Each group of four is a normal and three points: A B C and A C D. Both use the diagonal A-C,
  // so it is no free edge.
  std::vector<uint32_t> ix = {0, 0, 3, 6, 0, 0, 6, 9};
  if (!extra.empty()) ix.insert(ix.end(), {0, extra[0], extra[1], extra[2]});
  // Four entries per triangle: 8 / 4 = 2, or 3 with the extra one.
  Set<uint32_t>(r->m_aSizesTriangulated, {static_cast<uint32_t>(ix.size() / 4)});
  Set<unsigned int>(t->m_aTriangulatedIndexes, ix);
  for (const auto& w : wires) {
    r->m_aSizesWire.Append(static_cast<uint32_t>(w.size()));
    for (uint32_t p : w) t->m_aWireIndexes.Append(p);
  }
  return t;
}

TEST(Qm3DTessDataAnalyses, FreeEdgesAndDegenerateTriangles) {
  // AB, AD, BC and CD as offsets, the smaller end first and the pairs in rising order, which is
  // how the search must return them.
  const std::vector<uint32_t> sides = {0, 3, 0, 9, 3, 6, 6, 9};  // ascending pairs
  struct Case {
    const char* name;
    QmCstPtr<Qm3DTessData> t;
    bool solid;
    uint32_t code;
    std::vector<uint32_t> freeEdges;
    std::vector<uint32_t> degenerate;
  };
  // As a solid, an edge needs a second triangle, so wires do not help and the four sides stay free
  // with code 402. Otherwise a wire segment counts as the partner: the wire 0 3 6 9 covers AB, BC
  // and CD and leaves 0, 9. A degenerate triangle is listed but does not change the code.
  const std::vector<Case> cases = {
      {"square as a solid", Square({{0, 3, 6, 9, 0}}), true, 402, sides, {}},
      {"closing wire cancels the sides", Square({{0, 3, 6, 9, 0}}), false, 0, {}, {}},
      {"open wire leaves DA", Square({{0, 3, 6, 9}}), false, 402, {0, 9}, {}},
      {"two wires cancel the sides", Square({{0, 3, 6}, {6, 9, 0}}), false, 0, {}, {}},
      {"degenerate triangle adds no edge", Square({{0, 3, 6, 9, 0}}, {15, 15, 27}), false, 0, {}, {15, 15, 27}},
      {"closed cube", MixedCube(), true, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmTArray<unsigned int> degenerate, freeEdges;
    // Neither expected list contains 77, so the search has to empty both outputs before filling
    // them.
    degenerate.Append(77);
    freeEdges.Append(77);
    EXPECT_EQ(c.t->FindFreeEdges(c.solid, degenerate, freeEdges), c.code);
    EXPECT_EQ(Values(freeEdges), c.freeEdges);
    EXPECT_EQ(Values(degenerate), c.degenerate);
  }
}

TEST(Qm3DTessDataAnalyses, DiagnosticServiceAnswersFromTheTessellation) {
  QmTessellationDiagnosticServices& s = TessellationDiagnosticServices();
  ASSERT_NE(s.findFreeEdgesAndFiliformTriangles, nullptr);
  QmTArray<unsigned int> degenerate, freeEdges;
  // The extra triangle 3 3 6 runs along side BC. If its edges counted, BC would have a partner;
  // the eight offsets, four edges, show that it is left out.
  EXPECT_EQ(s.findFreeEdgesAndFiliformTriangles(*Square({}, {3, 3, 6}), true, degenerate, freeEdges),
            kQmFreeEdgesAndFiliformTrianglesFound);
  EXPECT_EQ(degenerate.GetCount(), 3u);
  EXPECT_EQ(freeEdges.GetCount(), 8u);
  // The closed wire now covers the sides, so only the degenerate triangle is reported.
  EXPECT_EQ(s.findFreeEdgesAndFiliformTriangles(*Square({{0, 3, 6, 9, 0}}, {3, 3, 6}), false, degenerate, freeEdges),
            kQmFiliformTrianglesFound);
  EXPECT_EQ(s.findFreeEdgesAndFiliformTriangles(*MixedCube(), true, degenerate, freeEdges), 0u);
}

}  // namespace
