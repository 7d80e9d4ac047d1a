// The sample bodies that the other tests use as fixtures: counts of faces,
// loops, edges and vertices, closed flags, co-edge rings on shared edges,
// and the agreement of the UV curves on their surfaces with the 3D curves
// and vertices of their edges.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <set>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "kernel/topology/TopologyTestGeometry.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {

// One row of expected results. The counts are of distinct items, so an edge shared by two faces
// counts once; closed applies to the body and to each of its shells.
struct SampleCase {
  const char* name;
  QmBrepData* (*create)();
  uint32_t faces;
  uint32_t loops;
  uint32_t edges;
  uint32_t vertices;
  bool closed;
};

// The counts follow from the shapes. The sphere has an outer loop and two point loops, and its
// three edges are the seam and one edge without geometry for each point loop. In NonManifoldBody
// three four-sided faces share one edge, which gives 3 * 4 - 2 = 10 edges and 2 + 3 * 2 = 8
// vertices. OpenShell has the edges and vertices of the cube with one face fewer.
const SampleCase kSamples[] = {
    {"UnitCube", &CreateSampleUnitCube, 6, 6, 12, 8, true},
    {"Cylinder", &CreateSampleCylinder, 3, 3, 3, 2, true},
    {"Sphere", &CreateSampleSphere, 1, 3, 3, 2, true},
    {"Torus", &CreateSampleTorus, 1, 1, 2, 1, true},
    {"FaceWithHole", &CreateSampleFaceWithHole, 1, 2, 8, 8, false},
    {"NonManifoldBody", &CreateSampleNonManifoldBody, 3, 3, 10, 8, false},
    {"OpenShell", &CreateSampleOpenShell, 5, 5, 12, 8, false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SampleCase. Failures then show the sample's name instead of raw bytes.
void PrintTo(const SampleCase& sample, std::ostream* out) { *out << sample.name; }

class SampleBodies : public ::testing::TestWithParam<SampleCase> {};

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

using topotest::ForEachCoEdge;

TEST_P(SampleBodies, CountsAndClosure) {
  const SampleCase& sample = GetParam();
  QmCstPtr<QmBrepData> body(sample.create());
  ASSERT_TRUE(body) << sample.name;
  // The pointer above holds the only reference, so the body goes away with it at the end of the
  // test.
  EXPECT_EQ(body->GetReferenceCount(), 1u);
  ASSERT_NE(body->GetTopoContext(), nullptr);
  EXPECT_EQ(body->GetTopoContext()->GetNumberOfBodies(), 1);
  ASSERT_EQ(body->GetNumberOfConnexes(), 1u);
  EXPECT_EQ(body->CountFaces(), sample.faces);

  uint32_t loops = 0;
  for (uint32_t f = 0; f < body->CountFaces(); ++f) {
    // 2 is not the expected value, so a GetFace that left the orientation unwritten would fail the
    // check below.
    uint8_t orientation = 2;
    const QmFace* face = body->GetFace(f, &orientation, nullptr);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(orientation, 1);
    EXPECT_NE(face->GetSurface(), nullptr);
    loops += face->GetNumberOfLoops();
  }
  EXPECT_EQ(loops, sample.loops);

  // Index 0 is valid because the number of connexes was asserted to be 1 above.
  const QmConnex& connex = *body->m_aConnexes.m_pData[0].Get();
  QmCountedPtrArray<QmEdge> edges;
  QmCountedPtrArray<QmVertex> vertices;
  connex.GetEdges(edges);
  connex.GetVertices(vertices);
  // The cube has 24 co-edges but must give 12 edges here, so GetEdges has to list a shared edge
  // once.
  EXPECT_EQ(edges.GetCount(), sample.edges);
  EXPECT_EQ(vertices.GetCount(), sample.vertices);

  EXPECT_EQ(body->IsClosed(), sample.closed);
  for (uint32_t s = 0; s < connex.GetNumberOfShells(); ++s) EXPECT_EQ(connex.GetShell(s)->IsClosed(), sample.closed);
}

TEST_P(SampleBodies, RingsShareTheirEdge) {
  QmCstPtr<QmBrepData> body(GetParam().create());
  ASSERT_TRUE(body);
  ForEachCoEdge(*body, [&](QmShell&, const QmFace&, const QmLoop& loop, const QmCoEdge& coEdge) {
    EXPECT_EQ(coEdge.GetLoop(), &loop);
    // ASSERT inside the lambda ends the visit to this co-edge only; the walk over the body is not
    // stopped by it.
    ASSERT_NE(coEdge.GetEdge(), nullptr);
    EXPECT_NE(coEdge.GetOrientation(), 2);
    QmCountedPtrArray<QmCoEdge> ring;
    // The ring leaves out the co-edge itself. On a boundary edge it is empty and the loop below
    // has nothing to check.
    coEdge.GetNeighbours(ring);
    for (uint32_t i = 0; i < ring.GetCount(); ++i) EXPECT_EQ(ring.GetAt(i)->GetEdge(), coEdge.GetEdge());
  });
}

TEST_P(SampleBodies, UVCurvesMeetTheEdges) {
  QmCstPtr<QmBrepData> body(GetParam().create());
  ASSERT_TRUE(body);
  ForEachCoEdge(*body, [&](QmShell&, const QmFace& face, const QmLoop& loop, const QmCoEdge& coEdge) {
    const QmEdge* edge = coEdge.GetEdge();
    if (coEdge.GetUVCurve() == nullptr) {
      // A point loop: one co-edge on an edge without geometry.
      EXPECT_TRUE(loop.IsVertexLoop());
      EXPECT_EQ(edge->GetStartVertex(), edge->GetEndVertex());
      return;
    }
    QmgVector3d uvStart, uvEnd;
    ASSERT_EQ(coEdge.Get3DStartPointFromUV(*face.GetSurface(), uvStart), 0u);
    ASSERT_EQ(coEdge.Get3DEndPointFromUV(*face.GetSurface(), uvEnd), 0u);
    // A co-edge with orientation 0 runs against its edge, so its start lies at the edge's end
    // vertex and the two are swapped.
    const QmVertex* start = coEdge.GetOrientation() == 1 ? edge->GetStartVertex() : edge->GetEndVertex();
    const QmVertex* end = coEdge.GetOrientation() == 1 ? edge->GetEndVertex() : edge->GetStartVertex();
    QmgVector3d p;
    EXPECT_LT(Distance(uvStart, start->GetPoint(p)), 1e-9);
    EXPECT_LT(Distance(uvEnd, end->GetPoint(p)), 1e-9);
    QmgVector3d curveStart, curveEnd;
    // No swap is needed here: these calls already give the curve's ends in the direction of the
    // co-edge, as the UV calls do. Both are compared on the surface in 3D, not in UV.
    ASSERT_EQ(coEdge.Get3DStartPointFromCurve(curveStart), 0u);
    ASSERT_EQ(coEdge.Get3DEndPointFromCurve(curveEnd), 0u);
    EXPECT_LT(Distance(uvStart, curveStart), 1e-9);
    EXPECT_LT(Distance(uvEnd, curveEnd), 1e-9);
  });
}

// The row name becomes part of the test name, so names in kSamples must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, SampleBodies, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<SampleCase>& info) { return info.param.name; });

// In the closed polyhedra every edge is used by exactly two co-edges that
// run in opposite senses (all faces and loops are oriented 1).
TEST(SampleBodies, CubeEdgesAreUsedTwiceInOppositeSenses) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  ASSERT_TRUE(body);
  std::map<const QmEdge*, std::vector<uint8_t>> uses;
  ForEachCoEdge(*body, [&](QmShell&, const QmFace&, const QmLoop&, const QmCoEdge& coEdge) {
    // Six faces of four co-edges give 24 entries, which must fall into 12 edges with two senses
    // each.
    uses[coEdge.GetEdge()].push_back(coEdge.GetOrientation());
  });
  ASSERT_EQ(uses.size(), 12u);
  for (const auto& [edge, senses] : uses) {
    ASSERT_EQ(senses.size(), 2u);
    EXPECT_NE(senses[0], senses[1]);
  }
}

TEST(SampleBodies, NonManifoldEdgeHasThreeCoEdges) {
  QmCstPtr<QmBrepData> body(CreateSampleNonManifoldBody());
  ASSERT_TRUE(body);
  size_t largest = 0;
  ForEachCoEdge(*body, [&](QmShell&, const QmFace&, const QmLoop&, const QmCoEdge& coEdge) {
    QmCountedPtrArray<QmCoEdge> ring;
    coEdge.GetNeighbours(ring);
    // GetNeighbours does not count the co-edge it is called on, hence the + 1. A boundary edge
    // gives 1 and the edge shared by the three faces gives 2 + 1 = 3.
    largest = std::max<size_t>(largest, ring.GetCount() + 1);
  });
  EXPECT_EQ(largest, 3u);
}

TEST(SampleBodies, EachCallMakesAnIndependentBody) {
  QmCstPtr<QmBrepData> first(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> second(CreateSampleUnitCube());
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  // Tests change their sample bodies, for example by removing faces, so two calls must share
  // neither context nor faces.
  EXPECT_NE(first->GetTopoContext(), second->GetTopoContext());
  EXPECT_NE(first->GetFace(0, nullptr, nullptr), second->GetFace(0, nullptr, nullptr));
}

}  // namespace
