#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../representation/QmBrepModelTestSupport.h"
#include "core/QmCstPtr.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

namespace {

// A pool of the points (one normal each, its number as x) shared by the
// array; the faces are added over it.
QmNormalizedPoolOfPoints* NewPool(QmArrayOfTessData& faces, const std::vector<QmgVector3d>& points) {
  auto* pool = new QmNormalizedPoolOfPoints;
  for (size_t i = 0; i < points.size(); ++i) {
    pool->AddPoint(points[i]);
    for (float n : {static_cast<float>(i), 0.0f, 1.0f}) pool->m_oNormalizedCoordinates.Append(n);
  }
  faces.SetPoolOfPoints(pool);
  return pool;
}

// A face of triangles given by point numbers; every corner's normal index
// is its point's.
QmSolidFaceTessData* AddFace(QmArrayOfTessData& faces, const std::vector<std::vector<uint32_t>>& triangles) {
  auto* face = new QmSolidFaceTessData(faces.GetPoolOfPoints(), 1, 0xFFFF, 0xFFFF);
  for (const auto& t : triangles) {
    QmFaceTriangle triangle;
    for (int c = 0; c < 3; ++c) triangle.m_aVertices[c] = QmFaceVertex{3 * t[c], 3 * t[c]};
    face->m_aTriangles.Append(triangle);
  }
  face->m_uiTriangleCount = face->m_aTriangles.GetCount();
  faces.Add(face);
  return face;
}

// How often each undirected edge (by float indexes) is used over all faces.
std::map<std::pair<uint32_t, uint32_t>, int> EdgeUses(const QmArrayOfTessData& faces) {
  std::map<std::pair<uint32_t, uint32_t>, int> uses;
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const auto* face = static_cast<const QmSolidFaceTessData*>(faces.GetAt(f));
    for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t)
      for (int c = 0; c < 3; ++c) {
        uint32_t a = face->m_aTriangles[t].m_aVertices[c].m_uiPoint;
        uint32_t b = face->m_aTriangles[t].m_aVertices[(c + 1) % 3].m_uiPoint;
        if (a > b) std::swap(a, b);
        ++uses[{a, b}];
      }
  }
  return uses;
}

// Two closed quads facing each other (a flat pillow): the lower face over
// points 0-3, the upper over 4-7, each upper point within 1e-4 of the
// lower one. After the merge every edge is used exactly twice.
TEST(ArrayOfTessDataMerge, FacesSharingAnEdgeShareItsPoints) {
  QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
  const double e = 1e-4;
  QmCstPtr<QmNormalizedPoolOfPoints> pool(NewPool(
      *faces, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {e, 0, 0}, {1, e, 0}, {1, 1, e}, {0, 1 - e, 0}}));
  AddFace(*faces, {{0, 1, 2}, {0, 2, 3}});
  QmSolidFaceTessData* upper = AddFace(*faces, {{4, 7, 5}, {5, 7, 6}});
  // A boundary loop of the upper face, with a skipped negative index.
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  QmCstPtr<QmStripe> stripe(new QmStripe);
  for (int index : {12, 15, -1, 18, 21}) stripe->m_aIndexes.Append(index);
  loop->Add(stripe.Get());
  upper->AddLoop(loop.Get());
  const uint32_t strip[] = {4, 5, 7, 6};
  std::vector<QmFaceVertex> stripVertices;
  for (uint32_t p : strip) stripVertices.push_back(QmFaceVertex{3 * p, 3 * p});
  upper->AddTriangleStrip(stripVertices.data(), 4);

  EXPECT_EQ(EdgeUses(*faces).size(), 10u);  // apart: every edge used once
  ASSERT_EQ(faces->MergeFaceTessellations(1e-3), 0u);

  const auto uses = EdgeUses(*faces);
  EXPECT_EQ(uses.size(), 6u);
  for (const auto& [edge, count] : uses) EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;
  EXPECT_EQ(upper->m_aTriangles[0].m_aVertices[1].m_uiPoint, 9u);
  // Normals stay per corner; the pool keeps its points.
  EXPECT_EQ(upper->m_aTriangles[0].m_aVertices[1].m_uiNormal, 21u);
  EXPECT_EQ(pool->GetNumberOfPoints(), 8u);
  const std::vector<int> expectedLoop = {0, 3, -1, 6, 9};
  EXPECT_EQ(std::vector<int>(stripe->m_aIndexes.GetData(), stripe->m_aIndexes.GetData() + 5), expectedLoop);
  for (uint32_t v = 0; v < 4; ++v) {
    EXPECT_EQ(upper->m_aStripVertices[v].m_uiPoint, 3 * (strip[v] - 4)) << v;
    EXPECT_EQ(upper->m_aStripVertices[v].m_uiNormal, 3 * strip[v]) << v;
  }
}

// Pairs of points at a given offset along x from a point near a grid cell
// boundary of the distance (0.01): closer than the distance they become
// one point even across the boundary, at or beyond it they stay apart.
TEST(ArrayOfTessDataMerge, OnlyPointsCloserThanTheDistanceBecomeOne) {
  struct Case {
    double x;
    double offset;
    bool merged;
  };
  const Case cases[] = {
      {0.0099, 0.0002, true},    // across the boundary at 0.01
      {0.0199, 0.0002, true},    // across the boundary at 0.02
      {-0.0001, 0.0002, true},   // across 0 towards the positive cells
      {0.0050, 0.0090, true},    // in neighbouring cells, within distance
      {0.0050, 0.0110, false},   // in neighbouring cells, beyond it
      {0.0001, 0.0198, false},   // two cells apart
      {0.0120, 0.0002, true},    // in one cell
      {5.0000, 0.0100, false},   // exactly the distance apart
  };
  for (const Case& c : cases) {
    QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
    QmCstPtr<QmNormalizedPoolOfPoints> pool(NewPool(*faces, {{c.x, 0, 0}, {c.x + c.offset, 0, 0}, {c.x, 1, 0}}));
    QmSolidFaceTessData* face = AddFace(*faces, {{1, 2, 0}});
    ASSERT_EQ(faces->MergeFaceTessellations(0.01), 0u) << c.x;
    // A merge collapses the triangle; apart it keeps its points.
    ASSERT_EQ(face->m_aTriangles.GetCount(), c.merged ? 0u : 1u) << c.x << " + " << c.offset;
    if (!c.merged) {
      EXPECT_EQ(face->m_aTriangles[0].m_aVertices[0].m_uiPoint, 3u) << c.x;
    }
  }
}

// A triangle with two corners within the distance is dropped with its edge
// flags, the others keep their corners and flags; a chain of points each
// within the distance of the next only merges into a point it is close to.
TEST(ArrayOfTessDataMerge, CollapsedTrianglesAreDroppedAndChainsDoNotCreep) {
  QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
  QmCstPtr<QmNormalizedPoolOfPoints> pool(
      NewPool(*faces, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0.0005, 0}, {1, 0.0011, 0}, {1, 1, 0}}));
  QmSolidFaceTessData* face = AddFace(*faces, {{0, 3, 2}, {0, 1, 3}, {1, 5, 4}, {2, 3, 5}});
  for (bool flag : {true, false, true, false, false, false, true, true, false, false, true, true})
    face->m_aEdgeVisibility.Append(flag);
  ASSERT_EQ(faces->MergeFaceTessellations(0.001), 0u);

  // 3 became 1; 4 is 0.0011 from 1 and stays (0.0006 from 3, which is gone).
  ASSERT_EQ(face->m_aTriangles.GetCount(), 3u);
  EXPECT_EQ(face->m_uiTriangleCount, 3u);
  const uint32_t expected[3][3] = {{0, 3, 6}, {3, 15, 12}, {6, 3, 15}};
  for (uint32_t t = 0; t < 3; ++t)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(face->m_aTriangles[t].m_aVertices[c].m_uiPoint, expected[t][c]) << t;
  EXPECT_EQ(face->m_aTriangles[0].m_aVertices[1].m_uiNormal, 9u);
  ASSERT_EQ(face->m_aEdgeVisibility.GetCount(), 9u);
  const bool flags[9] = {true, false, true, true, true, false, false, true, true};
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(face->m_aEdgeVisibility[i], flags[i]) << i;
}

TEST(ArrayOfTessDataMerge, BadDistancesAndOddInputs) {
  QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
  EXPECT_EQ(faces->MergeFaceTessellations(0.1), 0u);  // no pool, no faces
  const float nan = std::numeric_limits<float>::quiet_NaN();
  QmCstPtr<QmNormalizedPoolOfPoints> pool(NewPool(*faces, {{0, 0, 0}, {0.001, 0, 0}, {0, 1, 0}}));
  pool->AddPoint(nan, 0.0f, 0.0f);
  pool->AddPoint(nan, 0.0f, 0.0f);
  pool->AddPoint(1e30f, 1e30f, 1e30f);
  pool->AddPoint(1e30f, 1e30f, 1e30f);
  QmSolidFaceTessData* face = AddFace(*faces, {{1, 2, 2}, {3, 4, 2}, {5, 6, 0}});
  face->m_aTriangles[0].m_aVertices[2].m_uiPoint = 7;    // not a point's first float
  face->m_aTriangles[1].m_aVertices[2].m_uiPoint = 999;  // outside the pool
  faces->Add(new QmTessData);                            // not a face record

  for (double bad : {0.0, -0.1, std::nan(""), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(faces->MergeFaceTessellations(bad), 200u) << bad;
    EXPECT_EQ(face->m_aTriangles.GetCount(), 3u) << bad;
    EXPECT_EQ(face->m_aTriangles[0].m_aVertices[0].m_uiPoint, 3u) << bad;
  }
  // Tiny distances over large coordinates stay defined.
  ASSERT_EQ(faces->MergeFaceTessellations(1e-300), 0u);
  EXPECT_EQ(face->m_aTriangles.GetCount(), 2u);  // the coincident pair at 1e30 collapses
  ASSERT_EQ(faces->MergeFaceTessellations(0.01), 0u);
  // 1 became 0; the odd indexes and the points that are not finite stay.
  ASSERT_EQ(face->m_aTriangles.GetCount(), 2u);
  EXPECT_EQ(face->m_aTriangles[0].m_aVertices[0].m_uiPoint, 0u);
  EXPECT_EQ(face->m_aTriangles[0].m_aVertices[1].m_uiPoint, 6u);
  EXPECT_EQ(face->m_aTriangles[0].m_aVertices[2].m_uiPoint, 7u);
  EXPECT_EQ(face->m_aTriangles[1].m_aVertices[0].m_uiPoint, 9u);
  EXPECT_EQ(face->m_aTriangles[1].m_aVertices[1].m_uiPoint, 12u);
  EXPECT_EQ(face->m_aTriangles[1].m_aVertices[2].m_uiPoint, 999u);
}

// The B-rep model's tessellation with a merge distance goes through the
// registered merge pass: two face records meeting along an edge whose
// points differ by less than the distance come out sharing them. The face
// tessellator and the face triangulation are not built yet; doubles stand
// in for them.
class ArrayOfTessDataMergeModel : public breptest::BrepModelTest {};

TEST_F(ArrayOfTessDataMergeModel, ModelTessellationRunsTheMergePass) {
  ASSERT_NE(BrepTessellators().mergeFaces, nullptr);
  BrepTessellators().tessellateFaces = [](QmBrepData&, QmGraphicParameters&, QmArrayOfTessData& faces) {
    QmCstPtr<QmNormalizedPoolOfPoints> pool(
        NewPool(faces, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1.00001, 0, 0}, {0, 1.00001, 0}, {1, 1, 0}}));
    AddFace(faces, {{0, 1, 2}});
    AddFace(faces, {{3, 5, 4}});
    return 0u;
  };
  BrepTessellators().triangulateFace = [](QmTessData&, QmFace&, uint32_t, double, double) { return 0u; };
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  context->m_dGranularity = 0.01;
  context->m_dSmallestFaceThickness = 0.002;
  context->m_ucTolerancesSet = 1;
  for (double distance : {0.0, 0.001}) {
    QmBrepModel* out = nullptr;
    ASSERT_EQ(QmBrepModel::Create(breptest::NewBody(context.Get(), 2), 0, out), 0u);
    QmCstPtr<QmBrepModel> model(out);
    QmTessellationRequest request;
    request.m_oParameters.m_dChordHeight = 0.5;
    request.m_oParameters.m_dMergeDistance = distance;
    ASSERT_EQ(model->TessellateBody(request, nullptr), 0u) << distance;
    QmArrayOfTessData* faces = request.m_oParameters.GetFaceTessellations();
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->GetCount(), 2u);
    const auto uses = EdgeUses(*faces);
    EXPECT_EQ(uses.size(), distance > 0.0 ? 5u : 6u) << distance;
    if (distance > 0.0) {
      EXPECT_EQ((uses.at({3, 6})), 2) << distance;
    }
    ASSERT_NE(model->GetTessellation(), nullptr);
  }
}

}  // namespace
