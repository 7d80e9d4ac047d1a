// Manifold edges for the compressed writing: three squares sharing one
// edge (in one shell, or in a shell each), two cubes touching along an
// edge, two plates of different connexes touching at a corner and faces
// that lie on one another. After the tool every edge is used at most
// twice and no vertex by two connexes; the curves are the ones they were.
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "BodyItems.h"
#include "BrepToolsTestSupport.h"
#include "PolygonPlate.h"
#include "topology/QmConnex.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmMakeTransform.h"
#include "topology/tools/QmMakeEdgesManifold.h"

namespace {

using breptoolstest::CoEdgesOf;
using breptoolstest::Distance;
using breptoolstest::PointOf;

bool Manifold(QmBrepData& body) { return body.GetCoEdgePairs(nullptr); }

// The largest ring of the body (co-edges sharing one edge).
size_t LargestRing(const QmBrepData& body) {
  size_t largest = 0;
  for (QmCoEdge* c : CoEdgesOf(body)) {
    QmCountedPtrArray<QmCoEdge> ring;
    c->GetNeighbours(ring);
    largest = std::max<size_t>(largest, ring.GetCount() + 1);
    for (uint32_t k = 0; k < ring.GetCount(); ++k) EXPECT_EQ(ring.GetAt(k)->GetEdge(), c->GetEdge());
  }
  return largest;
}

std::set<const QmgCurve*> EdgeCurves(const QmBrepData& body) {
  std::set<const QmgCurve*> out;
  for (QmCoEdge* c : CoEdgesOf(body)) out.insert(c->GetEdge()->GetCurve());
  return out;
}

// Every co-edge's edge curve ends on its edge's vertices.
void ExpectEdgesEndAtTheirVertices(const QmBrepData& body) {
  for (QmCoEdge* c : CoEdgesOf(body)) {
    QmgVector3d s, e;
    ASSERT_EQ(c->GetEdgeCurveEnds(s, e), 0u);
    EXPECT_LT(Distance(s, PointOf(*c->GetEdge()->GetStartVertex())), 1e-12);
    EXPECT_LT(Distance(e, PointOf(*c->GetEdge()->GetEndVertex())), 1e-12);
  }
}

// The non-manifold sample with each face moved into a shell of its own.
QmCstPtr<QmBrepData> SquaresInThreeShells() {
  QmCstPtr<QmBrepData> body(CreateSampleNonManifoldBody());
  if (!body) return body;
  QmShell* shell = nullptr;
  body->GetFace(0, nullptr, &shell);
  QmConnex* connex = body->GetConnexArray().m_pData[0].Get();
  for (uint32_t k = 1; k < 3; ++k) {
    uint8_t orientation = 2;
    QmCstPtr<QmFace> face(body->GetFace(1, &orientation, nullptr));
    shell->RemoveChild(face.Get());
    QmCstPtr<QmShell> own(new QmShell(0));
    own->AddFace(face, orientation);
    connex->AddShell(own);
  }
  body->ClearEdgeCoEdgeMap();
  return body;
}

// Two unit cubes, the second moved by (-1, -1, 0), in one shell: the edge
// x = y = 0 of the first is used by the four co-edges of both.
QmCstPtr<QmBrepData> CubesTouchingAlongAnEdge() {
  QmCstPtr<QmBrepData> first(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> second(CreateSampleUnitCube());
  if (!first || !second) return {};
  TransformBrepData(*second, SampleFrame(QmgVector3d(-1, -1, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0,
                    false);
  const auto onAxis = [](const QmVertex* v) {
    const QmgVector3d p = PointOf(*v);
    return std::abs(p.m_dX) < 1e-12 && std::abs(p.m_dY) < 1e-12;
  };
  QmCoEdge* kept = nullptr;
  for (QmCoEdge* c : CoEdgesOf(*first))
    if (onAxis(c->GetEdge()->GetStartVertex()) && onAxis(c->GetEdge()->GetEndVertex())) kept = c;
  if (kept == nullptr) return {};
  QmEdge* axis = kept->GetEdge();
  // The second cube's corners on the axis become the first's.
  for (QmCoEdge* c : CoEdgesOf(*second)) {
    QmEdge* e = c->GetEdge();
    for (QmVertex* v : {axis->GetStartVertex(), axis->GetEndVertex()}) {
      if (Distance(PointOf(*e->GetStartVertex()), PointOf(*v)) < 1e-12) e->SetStartVertex(v);
      if (Distance(PointOf(*e->GetEndVertex()), PointOf(*v)) < 1e-12) e->SetEndVertex(v);
    }
  }
  for (QmCoEdge* c : CoEdgesOf(*second))
    if (onAxis(c->GetEdge()->GetStartVertex()) && onAxis(c->GetEdge()->GetEndVertex())) {
      c->RemoveFromRing();
      kept->SetNeighbour(c);
    }
  QmShell* shell = nullptr;
  first->GetFace(0, nullptr, &shell);
  for (uint32_t i = 0; i < second->CountFaces(); ++i) {
    uint8_t orientation = 2;
    QmCstPtr<QmFace> face(second->GetFace(i, &orientation, nullptr));
    shell->AddFace(face, orientation);
  }
  first->ClearEdgeCoEdgeMap();
  return first;
}

struct ManifoldCase {
  const char* name;
  QmCstPtr<QmBrepData> (*make)();
  size_t edgesBefore, edgesAfter, verticesAfter;
  uint32_t checkAfter;  // 21: the shell falls apart into the pieces that only met at the edge
};

void PrintTo(const ManifoldCase& c, std::ostream* out) { *out << c.name; }

const ManifoldCase kManifoldCases[] = {
    {"ManifoldCubeUnchanged", +[] { return QmCstPtr<QmBrepData>(CreateSampleUnitCube()); }, 12, 12, 8, 0},
    // Two faces pair onto a new edge, the third keeps the old one.
    {"ThreeSquaresOfOneShell", +[] { return QmCstPtr<QmBrepData>(CreateSampleNonManifoldBody()); }, 10, 11, 10, 21},
    // The first shell keeps the edge; the other two get their own.
    {"ThreeSquaresInThreeShells", &SquaresInThreeShells, 10, 12, 12, 0},
    // The faces of each cube pair up: one pair keeps the edge.
    {"TwoCubesTouchingAlongAnEdge", &CubesTouchingAlongAnEdge, 23, 24, 16, 21},
};

class EdgesManifold : public ::testing::TestWithParam<ManifoldCase> {};

TEST_P(EdgesManifold, SplitsOverUsedEdges) {
  const ManifoldCase& c = GetParam();
  const QmCstPtr<QmBrepData> body = c.make();
  ASSERT_TRUE(body);
  ASSERT_EQ(tooltest::EdgesOf(*body).size(), c.edgesBefore);
  const bool manifoldBefore = Manifold(*body);
  EXPECT_EQ(manifoldBefore, c.edgesBefore == c.edgesAfter);
  const std::set<const QmgCurve*> curves = EdgeCurves(*body);
  const std::vector<QmCoEdge*> coEdges = CoEdgesOf(*body);
  std::vector<const QmgCurve*> uvCurves;
  for (QmCoEdge* x : coEdges) uvCurves.push_back(x->GetUVCurve());

  ASSERT_EQ(QmBrepDataTools::MakeEdgesManifold(body.Get()), 0u);
  EXPECT_TRUE(Manifold(*body));
  EXPECT_LE(LargestRing(*body), 2u);
  EXPECT_EQ(tooltest::EdgesOf(*body).size(), c.edgesAfter);
  EXPECT_EQ(breptoolstest::VerticesOf(*body).size(), c.verticesAfter);
  EXPECT_EQ(EdgeCurves(*body), curves);
  EXPECT_EQ(CoEdgesOf(*body), coEdges);
  for (size_t i = 0; i < coEdges.size(); ++i) EXPECT_EQ(coEdges[i]->GetUVCurve(), uvCurves[i]);
  ExpectEdgesEndAtTheirVertices(*body);
  EXPECT_EQ(body->CheckConsistency(0, nullptr), c.checkAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, EdgesManifold, ::testing::ValuesIn(kManifoldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two plates of different connexes touching at the corner (1, 0, 0): each
// connex gets a vertex object of its own there.
TEST(EdgesManifoldCases, VertexOfTwoConnexes) {
  QmCstPtr<QmBrepData> body(breptoolstest::PolygonPlate(
      {QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(1, 1, 0), QmgVector3d(0, 1, 0)}));
  QmCstPtr<QmBrepData> other(breptoolstest::PolygonPlate(
      {QmgVector3d(1, 0, 0), QmgVector3d(2, 0, 0), QmgVector3d(2, -1, 0), QmgVector3d(1, -1, 0)}));
  ASSERT_TRUE(body && other);
  const QmgVector3d corner(1, 0, 0);
  QmVertex* shared = breptoolstest::VertexNear(*body, corner);
  for (QmCoEdge* c : CoEdgesOf(*other)) {
    QmEdge* e = c->GetEdge();
    if (PointOf(*e->GetStartVertex()) == corner) e->SetStartVertex(shared);
    if (PointOf(*e->GetEndVertex()) == corner) e->SetEndVertex(shared);
  }
  ASSERT_EQ(body->AddConnex(other->GetConnexArray().m_pData[0]), 0u);
  body->ClearEdgeCoEdgeMap();
  ASSERT_FALSE(Manifold(*body));

  ASSERT_EQ(QmBrepDataTools::MakeEdgesManifold(body.Get()), 0u);
  EXPECT_TRUE(Manifold(*body));
  std::set<const QmVertex*> atCorner[2];
  for (uint32_t k = 0; k < 2; ++k) {
    QmCountedPtrArray<QmEdge> edges;
    ASSERT_EQ(body->GetConnexArray().m_pData[k]->GetEdges(edges), 0u);
    for (uint32_t e = 0; e < edges.GetCount(); ++e)
      for (const QmVertex* v : {edges.GetAt(e)->GetStartVertex(), edges.GetAt(e)->GetEndVertex()})
        if (PointOf(*v) == corner) atCorner[k].insert(v);
  }
  ASSERT_EQ(atCorner[0].size(), 1u);
  ASSERT_EQ(atCorner[1].size(), 1u);
  EXPECT_NE(*atCorner[0].begin(), *atCorner[1].begin());
  ExpectEdgesEndAtTheirVertices(*body);
}

// Three squares lying on one another along a shared edge: their
// directions across the edge are all one, no order exists: -1 and the
// body still fails the test. No body or context is a status.
TEST(EdgesManifoldCases, FacesOnOneAnotherAndBadInput) {
  QmCstPtr<QmEdge> shared(tooltest::Line(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0)));
  std::vector<tooltest::FaceUse> faces;
  std::vector<QmCstPtr<QmEdge>> edges;
  for (int k = 0; k < 3; ++k) {
    edges.push_back(tooltest::Line(QmgVector3d(1, 0, 0), QmgVector3d(1, 1, 0)));
    edges.push_back(tooltest::Line(QmgVector3d(1, 1, 0), QmgVector3d(0, 1, 0)));
    edges.push_back(tooltest::Line(QmgVector3d(0, 1, 0), QmgVector3d(0, 0, 0)));
    faces.push_back({tooltest::Plane(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)),
                     1,
                     {{shared.Get(), 1}, {edges[3 * k].Get(), 1}, {edges[3 * k + 1].Get(), 1}, {edges[3 * k + 2].Get(), 1}}});
  }
  QmCstPtr<QmBrepData> body(tooltest::BodyOf(faces));
  ASSERT_TRUE(body);
  ASSERT_FALSE(Manifold(*body));
  EXPECT_EQ(QmBrepDataTools::MakeEdgesManifold(body.Get()), 0xFFFFFFFFu);
  EXPECT_FALSE(Manifold(*body));

  EXPECT_EQ(QmBrepDataTools::MakeEdgesManifold(nullptr), 200u);
  QmCstPtr<QmBrepData> loose(new QmBrepData());
  EXPECT_EQ(QmBrepDataTools::MakeEdgesManifold(loose.Get()), 200u);
}

}  // namespace
