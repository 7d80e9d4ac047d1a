// The vertex merge: the merged ball, the edges moved onto the kept vertex,
// collapsed edges removed, the shells joined, and the change records that
// say so; two faces detached from a cube and moved by a small gap are
// joined again at their common corners.
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "BrepToolsTestSupport.h"
#include "topology/tools/QmTopoChangeRecord.h"
#include "topology/tools/QmVertexMerge.h"

namespace {

using breptoolstest::CoEdgesOf;
using breptoolstest::DetachedFaces;
using breptoolstest::Distance;
using breptoolstest::PointOf;
using breptoolstest::VertexNear;
using breptoolstest::VerticesOf;

// The pairs (vertex of the first shell, vertex of the second) closer than
// the distance.
std::vector<std::pair<QmVertex*, QmVertex*>> PairsWithin(const DetachedFaces& f, double distance) {
  std::vector<QmVertex*> firstVertices, secondVertices;
  for (QmVertex* v : VerticesOf(*f.body)) {
    bool inFirst = false;
    for (QmCoEdge* c : CoEdgesOf(*f.body))
      if ((c->GetEdge()->GetStartVertex() == v || c->GetEdge()->GetEndVertex() == v) &&
          c->GetLoop() == f.first->GetFace(0)->GetLoop(0))
        inFirst = true;
    (inFirst ? firstVertices : secondVertices).push_back(v);
  }
  std::vector<std::pair<QmVertex*, QmVertex*>> pairs;
  for (QmVertex* a : firstVertices)
    for (QmVertex* b : secondVertices)
      if (Distance(PointOf(*a), PointOf(*b)) < distance) pairs.emplace_back(a, b);
  return pairs;
}

bool UsesVertex(const QmBrepData& body, const QmVertex* v) {
  for (QmCoEdge* c : CoEdgesOf(body))
    if (c->GetEdge()->GetStartVertex() == v || c->GetEdge()->GetEndVertex() == v) return true;
  return false;
}

// Two faces detached from a cube, the second moved by a gap below 0.003:
// the two corner pairs merge; the first merge joins the shells (a child
// record naming the second shell as removed), the second finds one shell.
TEST(VertexMerge, DetachedCubeFacesJoinAtTheirCorners) {
  const QmgVector3d gap(0.002, 0.001, -0.0015);
  DetachedFaces faces(gap);
  ASSERT_TRUE(faces.body);
  ASSERT_EQ(VerticesOf(*faces.body).size(), 8u);
  const auto pairs = PairsWithin(faces, 0.01);
  ASSERT_EQ(pairs.size(), 2u);
  const double t = faces.body->GetTolerance();
  const double d = std::sqrt(0.002 * 0.002 + 0.001 * 0.001 + 0.0015 * 0.0015);

  QmBrepDataTools::VertexMergeSettings settings;
  for (size_t i = 0; i < pairs.size(); ++i) {
    SCOPED_TRACE(i);
    QmCstPtr<QmVertex> a(pairs[i].first), b(pairs[i].second);
    const QmgVector3d pA = PointOf(*a), pB = PointOf(*b);
    QmTopoChangeRecord record;
    ASSERT_EQ(QmBrepDataTools::MergeVertices(a, faces.body.Get(), b, faces.body.Get(), &settings, &record), 0u);
    EXPECT_EQ(record.m_uiKind, kQmTopoChangeVerticesMerged);
    ASSERT_EQ(record.m_aInputs.size(), 2u);
    EXPECT_EQ(record.m_aInputs[0].Get(), a.Get());
    EXPECT_EQ(record.m_aInputs[1].Get(), b.Get());
    ASSERT_EQ(record.m_aRemoved.size(), 1u);
    EXPECT_EQ(record.m_aRemoved[0].Get(), b.Get());
    EXPECT_TRUE(record.m_aCreated.empty());
    EXPECT_TRUE(QmBrepDataTools::HasRemovedItems(record));
    if (i == 0) {
      ASSERT_EQ(record.m_aChildren.size(), 1u);
      const QmTopoChangeRecord& child = record.m_aChildren[0];
      EXPECT_EQ(child.m_uiKind, kQmTopoChangeShellsMerged);
      ASSERT_EQ(child.m_aRemoved.size(), 1u);
      EXPECT_EQ(child.m_aRemoved[0].Get(), faces.second);
    } else {
      EXPECT_TRUE(record.m_aChildren.empty());
    }
    // The ball of the merged vertex holds both old balls.
    EXPECT_NEAR(a->GetTolerance(), d / 2 + t, 1e-12);
    EXPECT_LT(Distance(PointOf(*a), QmgVector3d((pA.m_dX + pB.m_dX) / 2, (pA.m_dY + pB.m_dY) / 2,
                                                (pA.m_dZ + pB.m_dZ) / 2)),
              1e-12);
    EXPECT_FALSE(UsesVertex(*faces.body, b.Get()));
    EXPECT_TRUE(UsesVertex(*faces.body, a.Get()));
    // The father map is kept, and is what a fresh walk builds.
    EXPECT_FALSE(faces.body->GetFatherMap().empty());
    EXPECT_TRUE(faces.body->IsFatherMapCurrent());
  }
  EXPECT_EQ(VerticesOf(*faces.body).size(), 6u);
  ASSERT_EQ(faces.body->m_aConnexes.m_uiCount, 1u);
  ASSERT_EQ(faces.body->m_aConnexes.m_pData[0]->GetNumberOfShells(), 1u);
  EXPECT_EQ(faces.body->m_aConnexes.m_pData[0]->GetShell(0)->GetNumberOfFaces(), 2u);
  // Every curve end lies inside its vertex's ball.
  for (QmCoEdge* c : CoEdgesOf(*faces.body)) {
    QmgVector3d s, e;
    ASSERT_EQ(c->GetEdgeCurveEnds(s, e), 0u);
    const QmEdge& edge = *c->GetEdge();
    EXPECT_LE(Distance(s, PointOf(*edge.GetStartVertex())), edge.GetStartVertex()->GetTolerance() + t);
    EXPECT_LE(Distance(e, PointOf(*edge.GetEndVertex())), edge.GetEndVertex()->GetTolerance() + t);
  }
}

// A corner of one cube merged with a corner of another: the second cube's
// shell moves into the first body, whose father map is kept current, and
// the second body is left empty.
TEST(VertexMerge, AShellMovedIntoAnotherBodyKeepsBothFatherMapsCurrent) {
  QmCstPtr<QmBrepData> first(CreateSampleUnitCube()), second(CreateSampleUnitCube());
  ASSERT_TRUE(first && second);
  QmCstPtr<QmVertex> a(VertexNear(*first, QmgVector3d(1, 1, 1)));
  QmCstPtr<QmVertex> b(VertexNear(*second, QmgVector3d(1, 1, 1)));
  ASSERT_TRUE(a && b);
  QmBrepDataTools::VertexMergeSettings settings;
  QmTopoChangeRecord record;
  ASSERT_EQ(QmBrepDataTools::MergeVertices(a, first.Get(), b, second.Get(), &settings, &record), 0u);
  ASSERT_EQ(record.m_aChildren.size(), 1u);
  EXPECT_EQ(record.m_aChildren[0].m_uiKind, kQmTopoChangeShellsMerged);
  ASSERT_EQ(first->m_aConnexes.m_uiCount, 1u);
  EXPECT_EQ(first->m_aConnexes.m_pData[0]->GetShell(0)->GetNumberOfFaces(), 12u);
  EXPECT_TRUE(second->IsBodyEmpty());
  EXPECT_FALSE(first->GetFatherMap().empty());
  EXPECT_TRUE(first->IsFatherMapCurrent());
  EXPECT_TRUE(second->IsFatherMapCurrent());
  // Every edge of the moved faces at the merged corner is found from it.
  std::vector<QmTopoItem*> edges;
  ASSERT_EQ(first->GetCoEdgesOfEdge(a.Get(), edges), 0u);
  EXPECT_EQ(std::set<QmTopoItem*>(edges.begin(), edges.end()).size(), 6u);
}

// The merged ball and the collapsed edge, one case per row: the vertices
// are two corners of the detached faces (coincident or a gap apart), or the
// two ends of one cube edge (1 apart).
struct BallCase {
  const char* name;
  bool cubeEdge;       // else the detached faces
  double gap;          // of the detached faces, along x
  double tA, tB;       // vertex tolerances
  bool removeCollapsed;
  double tolerance;    // expected of the merged vertex
  double shift;        // of its point from a's, towards b, as a share of d
  uint32_t removed;    // expected removed items
};

void PrintTo(const BallCase& c, std::ostream* out) { *out << c.name; }

const BallCase kBallCases[] = {
    {"CoincidentTakesTheLargerTolerance", false, 0.0, 0.01, 0.02, false, 0.02, 0.0, 1},
    {"InsideTheFirstBallChangesNothing", false, 0.01, 0.1, 0.02, false, 0.1, 0.0, 1},
    {"OneApartMeetHalfWay", true, 0.0, 0.1, 0.1, false, 0.6, 0.5, 1},
    {"CollapsedEdgeLosesItsCoEdges", true, 0.0, 0.1, 0.1, true, 0.6, 0.5, 3},
};

class VertexMergeBall : public ::testing::TestWithParam<BallCase> {};

TEST_P(VertexMergeBall, MergedBallAndCollapsedEdges) {
  const BallCase& c = GetParam();
  QmCstPtr<QmBrepData> body;
  QmCstPtr<QmVertex> a, b;
  std::unique_ptr<DetachedFaces> faces;
  QmEdge* joining = nullptr;
  if (c.cubeEdge) {
    body = CreateSampleUnitCube();
    joining = CoEdgesOf(*body).front()->GetEdge();
    a = joining->GetStartVertex();
    b = joining->GetEndVertex();
  } else {
    faces = std::make_unique<DetachedFaces>(QmgVector3d(c.gap, 0, 0));
    body = faces->body;
    const auto pairs = PairsWithin(*faces, c.gap + 1e-9);
    ASSERT_EQ(pairs.size(), 2u);
    a = pairs[0].first;
    b = pairs[0].second;
  }
  ASSERT_TRUE(body);
  static_cast<QmUniqueVertex*>(a.Get())->SetTolerance(c.tA);
  static_cast<QmUniqueVertex*>(b.Get())->SetTolerance(c.tB);
  const QmgVector3d pA = PointOf(*a), pB = PointOf(*b);
  const size_t coEdgesBefore = CoEdgesOf(*body).size();

  QmBrepDataTools::VertexMergeSettings settings;
  settings.removeCollapsedEdges = c.removeCollapsed;
  QmTopoChangeRecord record;
  ASSERT_EQ(QmBrepDataTools::MergeVertices(a, body.Get(), b, body.Get(), &settings, &record), 0u);
  EXPECT_NEAR(a->GetTolerance(), c.tolerance, 1e-12);
  const QmgVector3d expected(pA.m_dX + (pB.m_dX - pA.m_dX) * c.shift, pA.m_dY + (pB.m_dY - pA.m_dY) * c.shift,
                             pA.m_dZ + (pB.m_dZ - pA.m_dZ) * c.shift);
  EXPECT_LT(Distance(PointOf(*a), expected), 1e-12);
  ASSERT_EQ(record.m_aRemoved.size(), c.removed);
  EXPECT_EQ(record.m_aRemoved[0].Get(), b.Get());
  EXPECT_EQ(CoEdgesOf(*body).size(), coEdgesBefore - (c.removed - 1));
  if (joining != nullptr && c.removed == 1) {
    // Kept as an edge closed on the merged vertex.
    EXPECT_EQ(joining->GetStartVertex(), a.Get());
    EXPECT_EQ(joining->GetEndVertex(), a.Get());
  }
  for (uint32_t i = 1; i < c.removed; ++i) {
    ASSERT_TRUE(record.m_aRemoved[i]->IsKindOf(1000007));
    EXPECT_EQ(static_cast<const QmCoEdge&>(*record.m_aRemoved[i]).GetEdge(), joining);
  }
  EXPECT_FALSE(UsesVertex(*body, b.Get()));
}

INSTANTIATE_TEST_SUITE_P(Cases, VertexMergeBall, ::testing::ValuesIn(kBallCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A vertex that no edge of its body uses: 20 and the body unchanged; so
// for a vertex of another kind as the kept one. Shell merges of a shell
// outside the body: 20.
TEST(VertexMerge, BadInputIsAStatusAndChangesNothing) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmCstPtr<QmVertex> inside(VerticesOf(*cube).front());
  const QmgVector3d before = PointOf(*inside);
  QmCstPtr<QmVertex> stray(new QmUniqueVertex(QmgVector3d(0, 0, 0), 0.5));
  QmBrepDataTools::VertexMergeSettings settings;
  QmTopoChangeRecord record;
  EXPECT_EQ(QmBrepDataTools::MergeVertices(inside, cube.Get(), stray, cube.Get(), &settings, &record), 20u);
  EXPECT_EQ(QmBrepDataTools::MergeVertices(stray, cube.Get(), inside, cube.Get(), &settings, nullptr), 20u);
  QmCstPtr<QmVertex> multiple(new QmMultipleVertex());
  EXPECT_EQ(QmBrepDataTools::MergeVertices(multiple, cube.Get(), inside, cube.Get(), &settings, nullptr), 20u);
  EXPECT_EQ(QmBrepDataTools::MergeVertices(inside, nullptr, inside, cube.Get(), &settings, nullptr), 20u);
  EXPECT_EQ(record.m_aInputs.size(), 2u);
  EXPECT_TRUE(record.m_aRemoved.empty());
  EXPECT_EQ(VerticesOf(*cube).size(), 8u);
  EXPECT_LT(Distance(PointOf(*inside), before), 1e-15);
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u);

  // The corner reaches its shell along many paths: it is listed once.
  std::vector<QmCstPtr<QmShell>> shells;
  ASSERT_EQ(QmBrepDataTools::GetShellsAroundVertex(inside, cube.Get(), shells), 0u);
  ASSERT_EQ(shells.size(), 1u);
  EXPECT_EQ(shells[0].Get(), cube->m_aConnexes.m_pData[0]->GetShell(0));
  EXPECT_EQ(QmBrepDataTools::GetShellsAroundVertex(stray, cube.Get(), shells), 0u);
  EXPECT_TRUE(shells.empty());

  QmCstPtr<QmShell> own(cube->m_aConnexes.m_pData[0]->GetShell(0));
  QmCstPtr<QmShell> loose(new QmShell());
  EXPECT_EQ(QmBrepDataTools::MergeShells(own, cube.Get(), loose, cube.Get(), nullptr, nullptr), 20u);
  EXPECT_EQ(QmBrepDataTools::MergeShells(own, cube.Get(), own, cube.Get(), nullptr, nullptr), 0u);
  EXPECT_EQ(own->GetNumberOfFaces(), 6u);
}

// The removal test looks through the children depth first.
TEST(VertexMerge, RemovedItemsAreFoundInChildren) {
  QmTopoChangeRecord record;
  EXPECT_FALSE(QmBrepDataTools::HasRemovedItems(record));
  record.m_aChildren.emplace_back();
  record.m_aChildren.emplace_back();
  record.m_aChildren[1].m_aChildren.emplace_back();
  EXPECT_FALSE(QmBrepDataTools::HasRemovedItems(record));
  record.m_aChildren[1].m_aChildren[0].m_aRemoved.emplace_back(new QmShell());
  EXPECT_TRUE(QmBrepDataTools::HasRemovedItems(record));
  const QmTopoChangeRecord copy = record;
  EXPECT_TRUE(QmBrepDataTools::HasRemovedItems(copy));
}

}  // namespace
