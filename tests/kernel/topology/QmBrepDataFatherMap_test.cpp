// The father map of a B-rep body: what the build lists, the removal of
// items with what depends only on them, and the editing operations that
// keep the map in step with the topology.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgPlane.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {

using Fathers = std::vector<QmTopoItem*>;

// The result takes hold of the curve while the local pointer still owns it, so the curve outlives
// the return.
QmCstPtr<QmgCurve> Segment(const QmgVector3d& a, const QmgVector3d& b) {
  QmgCountedPtr<QmgCurve> curve;
  EXPECT_EQ(QmKGeomCreateLineCurve(a, b, 3, &curve), 0u);
  return QmCstPtr<QmgCurve>(curve.Get());
}

// One connex, one shell, one face, one loop of three co-edges on three
// edges between three vertices.
struct Triangle {
  // The fixture keeps a counted pointer to every item, so a test can still examine what a removal
  // has taken out of the body.
  QmCstPtr<QmBrepData> body;
  QmCstPtr<QmVertex> vertices[3];
  QmCstPtr<QmEdge> edges[3];
  QmCstPtr<QmCoEdge> coEdges[3];
  QmCstPtr<QmLoop> loop;
  QmCstPtr<QmFace> face;
  QmCstPtr<QmShell> shell;
  QmCstPtr<QmConnex> connex;

  Triangle() {
    QmBrepData* made = nullptr;
    // ASSERT macros return from the enclosing function and do not compile in a constructor, so
    // failures here are reported with EXPECT and construction goes on.
    EXPECT_EQ(QmBrepData::Create(nullptr, 0, made), 0u);
    body = made;
    const QmgVector3d points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i) vertices[i] = new QmUniqueVertex(points[i], 0.0);
    loop = new QmLoop(1);
    for (int i = 0; i < 3; ++i) {
      // The index wraps so that the loop closes: edge 0 runs from vertex 0 to 1, edge 1 from 1 to
      // 2, and edge 2 from 2 back to 0. Tests below rely on this numbering.
      edges[i] = new QmEdge(vertices[i].Get(), vertices[(i + 1) % 3].Get(),
                            Segment(points[i], points[(i + 1) % 3]).Get(), QmgInterval(), 0.0);
      coEdges[i] = new QmCoEdge(1, nullptr, nullptr, 1, edges[i].Get());
      loop->AddCoEdge(coEdges[i].Get());
    }
    QmgCountedPtr<QmgSurface> plane;
    EXPECT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
    face = new QmFace(plane.Get(), 1, 0, QmgDomain(), 0.0);
    face->AddLoop(loop);
    shell = new QmShell(0);
    shell->AddFace(face, 1);
    connex = new QmConnex();
    connex->AddShell(shell);
    body->AddConnex(connex);
  }
};

// Despite its name, GetCoEdgesOfEdge answers the direct users of whatever item it is given. The
// status is dropped, so an item without an entry shows up here as an empty list. A lookup on a
// body without a map builds the map first.
Fathers FathersOf(QmBrepData& body, const QmTopoItem* item) {
  Fathers out;
  body.GetCoEdgesOfEdge(item, out);
  return out;
}

TEST(QmBrepDataFatherMap, BuildListsEveryUse) {
  Triangle t;
  // Assembling the body does not create the map; the lookup on the next line does. The order of
  // these three checks matters for that reason.
  EXPECT_TRUE(t.body->GetFatherMap().empty());
  EXPECT_EQ(FathersOf(*t.body, t.connex.Get()), Fathers{t.body.Get()});
  EXPECT_FALSE(t.body->GetFatherMap().empty());
  EXPECT_EQ(FathersOf(*t.body, t.shell.Get()), Fathers{t.connex.Get()});
  EXPECT_EQ(FathersOf(*t.body, t.face.Get()), Fathers{t.shell.Get()});
  EXPECT_EQ(FathersOf(*t.body, t.loop.Get()), Fathers{t.face.Get()});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(FathersOf(*t.body, t.coEdges[i].Get()), Fathers{t.loop.Get()});
    EXPECT_EQ(FathersOf(*t.body, t.edges[i].Get()), Fathers{t.coEdges[i].Get()});
  }
  // Vertex 1 ends edge 0 and starts edge 1.
  EXPECT_EQ(FathersOf(*t.body, t.vertices[1].Get()), (Fathers{t.edges[0].Get(), t.edges[1].Get()}));
  // 1 connex, shell, face, loop, 3 co-edges, 3 edges, 3 vertices.
  EXPECT_EQ(t.body->GetFatherMap().size(), 13u);
  EXPECT_TRUE(t.body->IsFatherMapCurrent());
}

TEST(QmBrepDataFatherMap, SharedAndClosedEdges) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  ASSERT_TRUE(cube);
  ASSERT_TRUE(torus);
  // Each edge of the cube has its two co-edges; each corner its three
  // edges.
  QmCoEdge* coEdge = cube->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0);
  // The users are the loop's own co-edge and the one of the neighbouring face. Their order is not
  // assumed, hence the search.
  const Fathers users = FathersOf(*cube, coEdge->GetEdge());
  ASSERT_EQ(users.size(), 2u);
  EXPECT_TRUE(std::find(users.begin(), users.end(), coEdge) != users.end());
  EXPECT_EQ(FathersOf(*cube, coEdge->GetEdge()->GetStartVertex()).size(), 3u);
  // The torus's closed edges start and end at its one vertex: each listed
  // once there.
  QmEdge* edge = torus->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0)->GetEdge();
  EXPECT_EQ(FathersOf(*torus, edge).size(), 2u);
  // Two closed edges touch the vertex with four ends in all, yet it has two fathers, because
  // fathers are items and not uses.
  EXPECT_EQ(FathersOf(*torus, edge->GetStartVertex()).size(), 2u);
}

TEST(QmBrepDataFatherMap, LookupsOfStrangers) {
  Triangle t;
  QmCstPtr<QmEdge> stranger(new QmEdge());
  // The list starts with an entry on purpose: a failed lookup must empty it, so that a caller
  // cannot take old contents for an answer.
  Fathers out{t.face.Get()};
  EXPECT_EQ(t.body->GetCoEdgesOfEdge(stranger.Get(), out), 20u);
  EXPECT_TRUE(out.empty());
  // The typed form answers 0 even when nothing is found.
  std::vector<QmCoEdge*> typed;
  // Callers of the typed form have to test the list for emptiness, since the status does not tell
  // an unknown edge from a known one.
  EXPECT_EQ(t.body->GetCoEdgesOfEdge(stranger.Get(), typed), 0u);
  EXPECT_TRUE(typed.empty());
  EXPECT_EQ(t.body->GetCoEdgesOfEdge(t.edges[2].Get(), typed), 0u);
  EXPECT_EQ(typed, std::vector<QmCoEdge*>{t.coEdges[2].Get()});
  // The body itself has no fathers.
  EXPECT_EQ(t.body->GetCoEdgesOfEdge(t.body.Get(), out), 20u);
}

TEST(QmBrepDataFatherMap, CollectChildrenByExactType) {
  Triangle t;
  std::vector<QmTopoItem*> children;
  // An edge gives its start vertex before its end vertex. The list is cleared between the calls so
  // that each expectation sees one item's children.
  QmBrepData::CollectChildren(t.edges[0].Get(), children);
  EXPECT_EQ(children, (std::vector<QmTopoItem*>{t.vertices[0].Get(), t.vertices[1].Get()}));
  children.clear();
  QmBrepData::CollectChildren(t.loop.Get(), children);
  EXPECT_EQ(children.size(), 3u);
  children.clear();
  QmBrepData::CollectChildren(t.body.Get(), children);
  EXPECT_EQ(children, std::vector<QmTopoItem*>{t.connex.Get()});
  children.clear();
  QmBrepData::CollectChildren(t.vertices[0].Get(), children);
  QmCstPtr<QmComputedLoop> computed(new QmComputedLoop(1));
  // The computed loop does hold a co-edge, but none is collected from it, whereas the plain loop
  // above gives its three. The vertex collected just before adds nothing either, so the final
  // check covers both.
  computed->AddCoEdge(QmCstPtr<QmCoEdge>(new QmCoEdge()).Get());
  QmBrepData::CollectChildren(computed.Get(), children);
  EXPECT_TRUE(children.empty());
}

TEST(QmBrepDataFatherMap, RemovingTheOnlyFaceRemovesItsContainers) {
  Triangle t;
  t.body->BuildFatherMap();
  // Removal works in both directions. Below the face, loop, co-edges, edges and vertices have no
  // other user and go. Above it, the shell loses its last face and the connex its last shell, so
  // they go too, and all 13 entries vanish.
  EXPECT_EQ(t.body->RemoveTopoItem(t.face.Get(), true), 0u);
  EXPECT_EQ(t.shell->GetNumberOfFaces(), 0u);
  EXPECT_EQ(t.connex->GetNumberOfShells(), 0u);
  EXPECT_EQ(t.body->m_aConnexes.m_uiCount, 0u);
  EXPECT_TRUE(t.body->GetFatherMap().empty());
  EXPECT_TRUE(t.body->IsBodyEmpty());
}

TEST(QmBrepDataFatherMap, RemovingAFaceKeepsSharedEdges) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmFace* face = cube->GetFace(5, nullptr, nullptr);
  // These pointers are taken before the removal, while the face still leads to the items, and keep
  // them alive for the questions asked afterwards.
  QmCstPtr<QmLoop> loop(face->GetLoop(0));
  QmCstPtr<QmCoEdge> coEdge(loop->GetCoEdge(0));
  QmCstPtr<QmEdge> edge(coEdge->GetEdge());
  cube->BuildFatherMap();
  EXPECT_EQ(cube->RemoveTopoItem(face, true), 0u);
  EXPECT_EQ(cube->CountFaces(), 5u);
  EXPECT_FALSE(cube->IsInFatherMap(loop.Get()));
  EXPECT_FALSE(cube->IsInFatherMap(coEdge.Get()));
  ASSERT_TRUE(cube->IsInFatherMap(edge.Get()));
  // The edge had two co-edges, and the one in the neighbouring face remains. Its entry therefore
  // stays with one father, while the loop and co-edge of the removed face had no other user.
  EXPECT_EQ(FathersOf(*cube, edge.Get()).size(), 1u);
  EXPECT_TRUE(cube->IsFatherMapCurrent());
}

TEST(QmBrepDataFatherMap, RemovingAShellWithoutDetachForgetsEverythingBelow) {
  Triangle t;
  t.body->BuildFatherMap();
  // With false the removal touches the map alone. The 13 entries shrink to 1, while the connex
  // still holds its shell, so map and topology differ from here on.
  EXPECT_EQ(t.body->RemoveTopoItem(t.shell.Get(), false), 0u);
  // Only the connex is left, and the topology itself is unchanged.
  EXPECT_EQ(t.body->GetFatherMap().size(), 1u);
  EXPECT_TRUE(t.body->IsInFatherMap(t.connex.Get()));
  EXPECT_EQ(t.connex->GetNumberOfShells(), 1u);
}

TEST(QmBrepDataFatherMap, RemovingAComputedLoopForgetsOnlyItself) {
  Triangle t;
  QmCstPtr<QmComputedLoop> computed(new QmComputedLoop(1));
  // This co-edge lies on edge 0 beside co-edge 0 and belongs to the computed loop alone.
  QmCstPtr<QmCoEdge> extra(new QmCoEdge(1, nullptr, nullptr, 1, t.edges[0].Get()));
  t.coEdges[0]->SetNeighbour(extra.Get());
  computed->AddCoEdge(extra.Get());
  t.face->AddLoop(computed);
  t.body->BuildFatherMap();
  // The build does list the co-edges of a computed loop, although CollectChildren returns none for
  // it.
  ASSERT_TRUE(t.body->IsInFatherMap(extra.Get()));
  EXPECT_EQ(t.body->RemoveTopoItem(computed.Get(), false), 0u);
  EXPECT_FALSE(t.body->IsInFatherMap(computed.Get()));
  // The removal does not descend into a computed loop, so the co-edge's entry stays and still
  // names the removed loop as father. The pointer is valid because the face and the test hold the
  // loop.
  EXPECT_EQ(FathersOf(*t.body, extra.Get()), Fathers{computed.Get()});
}

TEST(QmBrepDataFatherMap, RemovingAVertexStopsAtItsEdges) {
  Triangle t;
  t.body->BuildFatherMap();
  // Vertex 1 is the end of edge 0 and the start of edge 1, and each edge loses it at that end.
  // Unlike a shell left without faces, an edge left without a vertex is kept, and so are its
  // co-edges.
  EXPECT_EQ(t.body->RemoveTopoItem(t.vertices[1].Get(), true), 0u);
  EXPECT_EQ(t.edges[0]->GetEndVertex(), nullptr);
  EXPECT_EQ(t.edges[1]->GetStartVertex(), nullptr);
  EXPECT_EQ(t.loop->GetCoEdgeCount(), 3u);
  EXPECT_FALSE(t.body->IsInFatherMap(t.vertices[1].Get()));
  EXPECT_TRUE(t.body->IsInFatherMap(t.edges[0].Get()));
}

TEST(QmBrepDataFatherMap, MapGoesStaleWhenTheTopologyChangesBehindIt) {
  Triangle t;
  // A body without a map counts as current, as there is nothing that could disagree with the
  // topology.
  EXPECT_TRUE(t.body->IsFatherMapCurrent());
  t.body->BuildFatherMap();
  EXPECT_TRUE(t.body->IsFatherMapCurrent());
  QmCstPtr<QmFace> face(new QmFace());
  // Adding through the shell bypasses the body, so the map does not learn of the new face. Such
  // edits need a rebuild, a refresh or, as below, a clearing of the map.
  t.shell->AddFace(face, 1);
  EXPECT_FALSE(t.body->IsFatherMapCurrent());
  t.body->ClearEdgeCoEdgeMap();
  EXPECT_TRUE(t.body->GetFatherMap().empty());
  EXPECT_TRUE(t.body->IsFatherMapCurrent());
}

TEST(QmBrepDataFatherMap, AddingFacesKeepsTheMapCurrent) {
  Triangle t;
  Triangle other;
  t.body->BuildFatherMap();
  // The whole subtree is entered, not just the face, which the lookup of an edge three levels
  // further down confirms. The face also stays in the other body's shell, as topology items may be
  // shared.
  EXPECT_EQ(t.body->AddFaceWithSubtreeToShell(t.shell.Get(), other.face.Get(), 0), 0u);
  EXPECT_EQ(t.shell->GetNumberOfFaces(), 2u);
  EXPECT_TRUE(t.body->IsFatherMapCurrent());
  EXPECT_EQ(FathersOf(*t.body, other.edges[1].Get()), Fathers{other.coEdges[1].Get()});
  // Already there: nothing.
  EXPECT_EQ(t.body->AddFaceWithSubtreeToShell(t.shell.Get(), other.face.Get(), 0), 0u);
  EXPECT_EQ(t.shell->GetNumberOfFaces(), 2u);

  QmCstPtr<QmFace> bare(new QmFace());
  // The argument order differs from the subtree form: face first and shell last.
  EXPECT_EQ(t.body->AddFaceToShell(bare.Get(), 1, t.shell.Get()), 0u);
  EXPECT_EQ(FathersOf(*t.body, bare.Get()), Fathers{t.shell.Get()});
  QmCstPtr<QmShell> stranger(new QmShell(0));
  // The target shell must already have an entry in the map. Both forms answer 20 for one that has
  // none.
  EXPECT_EQ(t.body->AddFaceToShell(bare.Get(), 1, stranger.Get()), 20u);
  EXPECT_EQ(t.body->AddFaceWithSubtreeToShell(stranger.Get(), bare.Get(), 1), 20u);

  QmCstPtr<QmLoop> loop(new QmLoop(1));
  // The face entered a few lines above now serves as a known parent for the loop.
  EXPECT_EQ(t.body->AddLoopToFace(loop.Get(), bare.Get()), 0u);
  EXPECT_EQ(FathersOf(*t.body, loop.Get()), Fathers{bare.Get()});
  EXPECT_TRUE(t.body->IsFatherMapCurrent());
}

TEST(QmBrepDataFatherMap, CoEdgesIntoLoops) {
  Triangle t;
  t.body->BuildFatherMap();
  // A co-edge taken out of the loop and put back at its place.
  QmCstPtr<QmCoEdge> moved(t.coEdges[1]);
  // The removal goes past the map, which still names the loop as the co-edge's father. The
  // insertion must put the co-edge back at index 1 without listing that father twice, and set its
  // loop pointer again.
  t.loop->RemoveChild(moved.Get());
  EXPECT_EQ(t.body->InsertCoEdgeInLoop(t.loop.Get(), moved.Get(), 1), 0u);
  EXPECT_EQ(t.loop->GetCoEdge(1), moved.Get());
  EXPECT_EQ(moved->GetLoop(), t.loop.Get());
  EXPECT_TRUE(t.body->IsFatherMapCurrent());

  // Appending a co-edge that the map knows to a second loop of the face.
  QmCstPtr<QmLoop> second(new QmLoop(1));
  t.body->AddLoopToFace(second.Get(), t.face.Get());
  t.loop->RemoveChild(moved.Get());
  EXPECT_EQ(t.body->AddCoEdgeToLoop(moved.Get(), second.Get(), true), 0u);
  // After the second removal the map still held the first loop as father. The new loop has to
  // replace that stale entry, not join it, so exactly one father is expected.
  EXPECT_EQ(FathersOf(*t.body, moved.Get()), Fathers{second.Get()});
  EXPECT_EQ(second->GetCoEdge(0), moved.Get());
  EXPECT_TRUE(t.body->IsFatherMapCurrent());
  QmCstPtr<QmCoEdge> stranger(new QmCoEdge());
  // A co-edge without an entry is refused, so this call moves known co-edges and does not bring in
  // new ones.
  EXPECT_EQ(t.body->AddCoEdgeToLoop(stranger.Get(), second.Get(), false), 20u);
}

TEST(QmBrepDataFatherMap, ChangingTheVerticesOfAnEdge) {
  Triangle t;
  t.body->BuildFatherMap();
  QmCstPtr<QmVertex> fresh(new QmUniqueVertex(QmgVector3d(2, 0, 0), 0.0));
  // Here false selects the end vertex. Edge 0 ran from vertex 0 to 1, so vertex 1 drops from two
  // fathers to edge 1 alone, and the new vertex gets an entry of its own.
  EXPECT_EQ(t.body->SetEdgeVertex(t.edges[0].Get(), fresh.Get(), false), 0u);
  EXPECT_EQ(t.edges[0]->GetEndVertex(), fresh.Get());
  EXPECT_EQ(FathersOf(*t.body, fresh.Get()), Fathers{t.edges[0].Get()});
  EXPECT_EQ(FathersOf(*t.body, t.vertices[1].Get()), Fathers{t.edges[1].Get()});
  EXPECT_TRUE(t.body->IsFatherMapCurrent());

  // The end vertex of edge 1 becomes vertex 0: vertex 2 keeps only edge 2.
  EXPECT_EQ(t.body->SetEdgeEndVertex(t.edges[1].Get(), t.vertices[0].Get()), 0u);
  EXPECT_EQ(FathersOf(*t.body, t.vertices[2].Get()), Fathers{t.edges[2].Get()});
  const Fathers first = FathersOf(*t.body, t.vertices[0].Get());
  EXPECT_TRUE(std::find(first.begin(), first.end(), t.edges[1].Get()) != first.end());
  QmCstPtr<QmEdge> stranger(new QmEdge());
  EXPECT_EQ(t.body->SetEdgeVertex(stranger.Get(), fresh.Get(), true), 20u);
}

TEST(QmBrepDataFatherMap, ShareEdgeJoinsTwoCoEdgesOnOneEdge) {
  // Two triangles in one shell, each with its own edge on the same line.
  Triangle t;
  Triangle other;
  t.shell->AddFace(other.face, 1);
  t.body->BuildFatherMap();
  QmCoEdge* a = t.coEdges[0].Get();
  QmCoEdge* b = other.coEdges[0].Get();
  // Taken before the join, because afterwards the co-edge no longer leads to its old edge.
  QmCstPtr<QmEdge> former(b->GetEdge());
  // The first co-edge's edge survives and the second co-edge moves onto it. The former edge had no
  // other user in this body, so its entry disappears, and the surviving edge lists both co-edges.
  EXPECT_EQ(t.body->ShareEdge(a, b), 0u);
  EXPECT_EQ(b->GetEdge(), a->GetEdge());
  EXPECT_EQ(a->GetNextNeighbour(), b);
  EXPECT_FALSE(t.body->IsInFatherMap(former.Get()));
  EXPECT_EQ(FathersOf(*t.body, a->GetEdge()), (Fathers{a, b}));
  QmCstPtr<QmCoEdge> stranger(new QmCoEdge());
  EXPECT_EQ(t.body->ShareEdge(a, stranger.Get()), 20u);
}

TEST(QmBrepDataFatherMap, ShareEdgeOfCoEdgesAlreadySharingKeepsTheEdge) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  cube->BuildFatherMap();
  QmCoEdge* a = cube->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0);
  QmCoEdge* b = a->GetNextNeighbour();
  ASSERT_NE(b, nullptr);
  QmCstPtr<QmEdge> edge(a->GetEdge());
  ASSERT_EQ(b->GetEdge(), edge.Get());
  // Either way round, and a co-edge with itself: nothing to join.
  const std::pair<QmCoEdge*, QmCoEdge*> joins[] = {{a, b}, {b, a}, {a, a}};
  for (const auto& [first, second] : joins) {
    EXPECT_EQ(cube->ShareEdge(first, second), 0u);
    EXPECT_EQ(a->GetEdge(), edge.Get());
    EXPECT_EQ(b->GetEdge(), edge.Get());
    EXPECT_EQ(a->GetNextNeighbour(), b);
    EXPECT_EQ(b->GetNextNeighbour(), a);
    EXPECT_EQ(FathersOf(*cube, edge.Get()).size(), 2u);
    EXPECT_TRUE(cube->IsFatherMapCurrent());
  }
}

TEST(QmBrepDataFatherMap, RefreshFathersBelowALoopWithSharedEdges) {
  // Every edge of a cube face is shared with a neighbouring face, so the
  // edges and corners survive the forgetting and are listed again.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  cube->BuildFatherMap();
  QmLoop* loop = cube->GetFace(0, nullptr, nullptr)->GetLoop(0);
  // The refresh forgets what hangs below the loop and lists it anew. Items still used by other
  // faces must get back this loop's uses without losing the others or gaining duplicates.
  EXPECT_EQ(cube->RefreshFathersBelow(loop), 0u);
  EXPECT_TRUE(cube->IsFatherMapCurrent());
  for (uint32_t i = 0; i < loop->GetCoEdgeCount(); ++i) {
    QmEdge* edge = loop->GetCoEdge(i)->GetEdge();
    // One father comes from this loop and one from the neighbouring face; the printed index tells
    // which co-edge failed.
    EXPECT_EQ(FathersOf(*cube, edge).size(), 2u) << i;
    EXPECT_EQ(FathersOf(*cube, edge->GetStartVertex()).size(), 3u) << i;
    EXPECT_EQ(FathersOf(*cube, loop->GetCoEdge(i)), Fathers{loop}) << i;
  }
}

TEST(QmBrepDataFatherMap, RefreshFathersBelowALoop) {
  Triangle t;
  t.body->BuildFatherMap();
  // The loop's co-edge gets another edge behind the map's back.
  QmCstPtr<QmEdge> replacement(new QmEdge(t.vertices[0].Get(), t.vertices[1].Get(), nullptr, QmgInterval(), 0.0));
  t.coEdges[0]->SetEdge(nullptr);
  t.coEdges[0]->SetEdge(replacement.Get());
  EXPECT_FALSE(t.body->IsFatherMapCurrent());
  // Refreshing from the loop is enough, since the change lies beneath it. The loop keeps its own
  // father, the face.
  EXPECT_EQ(t.body->RefreshFathersBelow(t.loop.Get()), 0u);
  EXPECT_TRUE(t.body->IsFatherMapCurrent());
  EXPECT_EQ(FathersOf(*t.body, t.loop.Get()), Fathers{t.face.Get()});
  EXPECT_EQ(FathersOf(*t.body, replacement.Get()), Fathers{t.coEdges[0].Get()});
  QmCstPtr<QmLoop> stranger(new QmLoop(1));
  EXPECT_EQ(t.body->RefreshFathersBelow(stranger.Get()), 20u);
}

TEST(QmBrepDataFatherMap, AddAndRemoveFathers) {
  Triangle t;
  t.body->BuildFatherMap();
  QmTopoItem* edge = t.edges[0].Get();
  // The map is edited by hand here: co-edge 1 does not use edge 0 in the topology. The repeated
  // call shows that a father is not entered twice.
  t.body->AddFather(edge, t.coEdges[1].Get());
  t.body->AddFather(edge, t.coEdges[1].Get());
  EXPECT_EQ(FathersOf(*t.body, edge), (Fathers{t.coEdges[0].Get(), t.coEdges[1].Get()}));
  // One of two fathers goes and the other stays, so the entry remains.
  t.body->RemoveFather(edge, t.coEdges[0].Get(), false);
  EXPECT_EQ(FathersOf(*t.body, edge), Fathers{t.coEdges[1].Get()});
  // With true, taking away the last father deletes the entry as well, and the lookup then answers
  // 20 as for an unknown item.
  t.body->RemoveFather(edge, t.coEdges[1].Get(), true);
  Fathers out;
  EXPECT_EQ(t.body->GetCoEdgesOfEdge(edge, out), 20u);
  // Items without entry get none.
  QmCstPtr<QmEdge> stranger(new QmEdge());
  // AddFather extends existing entries and does not create them, so a new item has to enter the
  // map by another route first.
  t.body->AddFather(stranger.Get(), t.coEdges[0].Get());
  EXPECT_FALSE(t.body->IsInFatherMap(stranger.Get()));
}

}  // namespace
