// A new edge point put into a face already written: each written triangle
// on the split segment becomes two, sharing the new point, with the same
// facing and area, a normal and a texture coordinate for the new corner.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IterativeTessTestSupport.h"
#include "IterativeTextureChecks.h"
#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/iterativetessellation/IterativeTessContext.h"
#include "tessellation/iterativetessellation/IterativeTessellationOptions.h"
#include "tessellation/iterativetessellation/IterativeWrittenFacePatch.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

TEST(IterativeWrittenFacePatch, TrianglesOnTheSegmentAreSplitAtTheNewPoint) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmTArray<QmFace*> faces;
  cube->GetFaces(faces, nullptr);
  ASSERT_EQ(faces.GetCount(), 6u);
  const QmFace* top = faces[5];  // the plane z = 1, facing +z

  struct Case {
    const char* name;
    bool onFace;   // the face's surface gives the normal and the projection
    bool seam;     // a third triangle holds the segment the other way
    uint32_t a, b; // the segment
    bool onChord;
    double r;
    uint32_t split;
    double u, v;   // the new texture coordinate
  };
  const Case cases[] = {
      {"on the face, on the chord", true, false, 0, 1, true, 0.5, 1, 0.5, 0.0},
      {"on the face, on the chord at a quarter from the far end", true, false, 1, 0, true, 0.25, 1, 0.75, 0.0},
      {"on the face, on the curve", true, false, 0, 1, false, 0.5, 1, 0.5, 0.0},
      {"without a surface", false, false, 0, 1, true, 0.5, 1, 0.5, 0.0},
      {"held both ways", true, true, 0, 1, true, 0.5, 2, 0.5, 0.0},
      {"a segment no triangle holds", true, false, 1, 3, true, 0.5, 0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    IterativeTessContext context;
    // 0..3 the square's corners at z = 1, 4 below the square, 5 the new point.
    const QmgVector3d corners[5] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0.5, -1, 1}};
    for (const QmgVector3d& p : corners) context.AddPoint(p);
    const double along = c.a == 0 ? c.r : 1.0 - c.r;  // from point 0 towards point 1
    const uint32_t m = context.AddPoint(QmgVector3d(along, 0, 1));
    QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
    QmTArray<float>& normals = pool->m_oNormalizedCoordinates;
    for (const float x : {0.0f, 0.0f, 1.0f, 0.6f, 0.0f, 0.8f}) normals.Append(x);
    QmCstPtr<QmSolidFaceTessData> tess(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
    QmTArray<float> uv;
    for (const float x : {0.f, 0.f, 1.f, 0.f, 1.f, 1.f, 0.f, 1.f, 0.5f, -1.f}) uv.Append(x);
    QmTArray<uint32_t> indexes;
    std::vector<std::vector<uint32_t>> triangles = {{0, 1, 2}, {0, 2, 3}};
    if (c.seam) triangles.push_back({1, 0, 4});
    for (const auto& t : triangles) {
      QmFaceTriangle tri;
      for (int k = 0; k < 3; ++k) {
        tri.m_aVertices[k].m_uiPoint = 3 * t[static_cast<size_t>(k)];
        tri.m_aVertices[k].m_uiNormal = t[static_cast<size_t>(k)] == 1 ? 3u : 0u;
        indexes.Append(2 * t[static_cast<size_t>(k)]);
      }
      tess->m_aTriangles.Append(tri);
    }
    tess->m_uiTriangleCount = tess->m_aTriangles.GetCount();
    const uint32_t before = tess->m_aTriangles.GetCount();
    const uint32_t normalsBefore = normals.GetCount(), uvBefore = uv.GetCount();

    IterativeWrittenFacePatch patch(context, *pool, &uv);
    IterativeWrittenFace face;
    face.face = c.onFace ? top : nullptr;
    face.tess = tess.Get();
    face.textureIndexes = &indexes;
    EXPECT_EQ(patch.Holds(face, c.a, c.b), c.split != 0) << c.name;
    EXPECT_EQ(patch.Split(face, c.a, c.b, m, c.r, c.onChord), c.split) << c.name;

    const uint32_t count = tess->m_aTriangles.GetCount();
    EXPECT_EQ(count, before + c.split) << c.name;
    EXPECT_EQ(tess->m_uiTriangleCount, count) << c.name;
    ASSERT_EQ(indexes.GetCount(), 3 * count) << c.name;
    // Same facing (+z) and the same area in total; the new point in two
    // triangles per split.
    double area = 0.0;
    uint32_t withM = 0;
    for (uint32_t t = 0; t < count; ++t) {
      const QmFaceTriangle& tri = tess->m_aTriangles[t];
      const QmgVector3d& A = context.points[tri.m_aVertices[0].m_uiPoint / 3];
      const QmgVector3d& B = context.points[tri.m_aVertices[1].m_uiPoint / 3];
      const QmgVector3d& C = context.points[tri.m_aVertices[2].m_uiPoint / 3];
      const double z = (B - A).Cross(C - A).m_dZ;
      EXPECT_GT(z, 0.0) << c.name << " triangle " << t;
      area += 0.5 * z;
      for (int k = 0; k < 3; ++k) {
        EXPECT_LT(indexes[3 * t + k] + 1, uv.GetCount()) << c.name;
        EXPECT_LT(tri.m_aVertices[k].m_uiNormal + 2, normals.GetCount()) << c.name;
        if (tri.m_aVertices[k].m_uiPoint == 3 * m) {
          ++withM;
          EXPECT_GE(indexes[3 * t + k], uvBefore) << c.name << ": the new corner's own texture coordinate";
          EXPECT_EQ(tri.m_aVertices[k].m_uiNormal, normalsBefore) << c.name << ": the new corner's normal";
        }
      }
    }
    EXPECT_NEAR(area, c.seam ? 1.5 : 1.0, 1e-12) << c.name;
    EXPECT_EQ(withM, 2 * c.split) << c.name;
    if (c.split == 0) {
      EXPECT_EQ(normals.GetCount(), normalsBefore) << c.name;
      EXPECT_EQ(uv.GetCount(), uvBefore) << c.name;
      continue;
    }
    ASSERT_EQ(uv.GetCount(), uvBefore + 2 * c.split) << c.name;
    EXPECT_NEAR(uv[uvBefore], c.u, 1e-6) << c.name;
    EXPECT_NEAR(uv[uvBefore + 1], c.v, 1e-6) << c.name;
    // One normal for the new corner: the surface's (+z) on the face, else
    // the normalised sum of the segment's end normals.
    ASSERT_EQ(normals.GetCount(), normalsBefore + 3) << c.name;
    const double expected[3] = {c.onFace ? 0.0 : 0.6 / std::sqrt(0.36 + 1.8 * 1.8),
                                0.0, c.onFace ? 1.0 : 1.8 / std::sqrt(0.36 + 1.8 * 1.8)};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(normals[normalsBefore + k], expected[k], 1e-6) << c.name;
  }
}

}  // namespace

namespace {

class IterativeWrittenFacePatchDriver : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = *GetIterativeTessellationOptions(); }
  void TearDown() override { *GetIterativeTessellationOptions() = m_saved; }
  IterativeTessellationOptions m_saved;
};

// In grid mode face by face, the end discs' grid lines cross the circles
// after the lateral face is written (its own lines run through the
// circles' points): the lateral face takes those points into its written
// triangles. It then holds as many points of the top circle as when every
// grid's crossings go in before any face is meshed, more than without
// points on the grid; the body stays watertight and within the chord
// height, and every corner's texture coordinate lies on its point.
TEST_F(IterativeWrittenFacePatchDriver, AWrittenFaceTakesTheCrossingsOfALaterFace) {
  struct Mode {
    const char* name;
    bool pointsOnGrid, faceByFace;
  };
  const Mode modes[] = {{"face by face", true, true}, {"all faces first", true, false}, {"no grid points", false, true}};
  size_t topPoints[3] = {0, 0, 0};
  const double chord = 0.01;
  for (size_t i = 0; i < std::size(modes); ++i) {
    const Mode& mode = modes[i];
    IterativeTessellationOptions o = m_saved;
    o.GridMode = true;
    o.MaxGridSegmentLength = 0.3;
    o.InsertEdgeTessPointsOnGrid = mode.pointsOnGrid;
    o.FaceByFace = mode.faceByFace;
    *GetIterativeTessellationOptions() = o;
    QmCstPtr<QmBrepData> body(CreateSampleCylinder());
    ASSERT_TRUE(body);
    itertest::TexturedRun t;
    itertest::TessellateWithTextures(*body, chord, 40.0, t);
    const itertest::Run& r = t.run;
    ASSERT_EQ(r.status, 0u) << mode.name;
    itertest::ExpectMeshedWithinChord(r, mode.name);
    const auto edges = itertest::DirectedEdges(r);
    int unpaired = 0;
    for (const auto& [e, count] : edges) {
      const auto back = edges.find({e.second, e.first});
      if (count != 1 || back == edges.end() || back->second != 1) ++unpaired;
    }
    EXPECT_EQ(unpaired, 0) << mode.name;
    itertest::ExpectTexturesOnPoints(t, mode.name);
    std::set<uint32_t> top;
    const QmSolidFaceTessData* lateral = r.Face(0);
    ASSERT_NE(lateral, nullptr) << mode.name;
    for (uint32_t k = 0; k < lateral->m_aTriangles.GetCount(); ++k)
      for (const QmFaceVertex& v : lateral->m_aTriangles[k].m_aVertices)
        if (std::fabs(r.Point(v.m_uiPoint).m_dZ - 2.0) < 1e-6) top.insert(v.m_uiPoint);
    topPoints[i] = top.size();
  }
  EXPECT_EQ(topPoints[0], topPoints[1]);
  EXPECT_GT(topPoints[0], topPoints[2]);
}

}  // namespace
