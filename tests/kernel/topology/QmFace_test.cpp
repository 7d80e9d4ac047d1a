// QmFace: loops and surface, the UV domain kept or borrowed from the
// surface, removal of loops with the outer loop index, the co-edge queries,
// the domain merge and intersection, traversal, checks and the father
// search.
#include <gtest/gtest.h>

#include "TopoVisitRecorder.h"
#include "kernel/topology/TopoTestEnvironment.h"

#include <vector>

#include "QmSampleBodies.h"
#include "accessor/ZRVQVisitor.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgSphere.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopologyItemServices.h"

namespace {

// Each call creates a separate sphere object, so two calls give equal shapes at different
// addresses, which the pointer comparisons below depend on. The returned pointer takes its own
// reference before the local one is released.
QmCstPtr<QmgSurface> UnitSphere() {
  QmgCountedPtr<QmgSurface> sphere;
  EXPECT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  return QmCstPtr<QmgSurface>(sphere.Get());
}

// The bounds come in the order of the QmgDomain constructor: both minima first, then both maxima.
void ExpectDomain(const QmgDomain& d, double umin, double vmin, double umax, double vmax) {
  EXPECT_DOUBLE_EQ(d.m_min.m_dX, umin);
  EXPECT_DOUBLE_EQ(d.m_min.m_dY, vmin);
  EXPECT_DOUBLE_EQ(d.m_max.m_dX, umax);
  EXPECT_DOUBLE_EQ(d.m_max.m_dY, vmax);
}

TEST(QmFace, DefaultFaceUsesTheSurfaceDomain) {
  QmCstPtr<QmFace> face(new QmFace());
  EXPECT_TRUE(face->IsEmpty());
  EXPECT_TRUE(face->UsesSurfaceDomain());
  EXPECT_EQ(face->GetSurface(), nullptr);
  EXPECT_EQ(face->GetOuterLoopIndexSigned(), -1);
  EXPECT_EQ(face->GetOuterLoopIndex(), 0xFFFFu);
  EXPECT_EQ(face->GetSurfaceSense(), 1);
  EXPECT_EQ(face->GetTolerance(), 0.0);
  QmgDomain d;
  // With neither a stored domain nor a surface the result is the empty domain, recognisable by its
  // inverted u range: minimum 1 lies above maximum -1.
  ExpectDomain(face->GetUVDomain(d), 1, 0, -1, 0);
}

TEST(QmFace, SetUVDomainStoresOnlyWhatDiffersFromTheSurface) {
  struct Case {
    const char* name;
    QmgDomain domain;
    bool usesSurface;
  };
  const QmCstPtr<QmgSurface> sphere = UnitSphere();
  const QmgDomain s = sphere->GetDomain();
  // A domain reaching beyond the surface is kept as given, not clipped. The last case moves only
  // the lower u bound, by 1e-13, and still counts as the surface's domain, so the comparison has a
  // tolerance.
  const Case cases[] = {
      {"surface domain", s, true},
      {"inside", QmgDomain(10, -10, 20, 10), false},
      {"larger", QmgDomain(-10, -100, 400, 100), false},
      {"1e-13 off", QmgDomain(s.m_min.m_dX + 1e-13, s.m_min.m_dY, s.m_max.m_dX, s.m_max.m_dY), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmFace> face(new QmFace(sphere.Get(), 1, -1, QmgDomain(), 0.0));
    EXPECT_EQ(face->SetUVDomain(c.domain), 0u);
    // An empty stored domain is the mark for borrowing, so this answer and UsesSurfaceDomain must
    // agree in every case.
    EXPECT_EQ(face->GetStoredUVDomain().IsEmpty(), c.usesSurface);
    EXPECT_EQ(face->UsesSurfaceDomain(), c.usesSurface);
    QmgDomain d;
    face->GetUVDomain(d);
    // When the domain is borrowed, the values read back are the surface's own, also in the 1e-13
    // case, where the offered bound is dropped.
    const QmgDomain& expected = c.usesSurface ? s : c.domain;
    ExpectDomain(d, expected.m_min.m_dX, expected.m_min.m_dY, expected.m_max.m_dX, expected.m_max.m_dY);
  }
}

TEST(QmFace, SetUVDomainWithoutSurfaceIsAStrongAssertion) {
  QmCstPtr<QmFace> face(new QmFace());
  // The domain to store is judged against the surface's, so a face without a surface throws
  // instead of keeping the values.
  EXPECT_THROW(face->SetUVDomain(QmgDomain(0, 0, 1, 1)), QmStrongAssertFailed);
}

TEST(QmFace, LoopsAreHandedTheFace) {
  const QmCstPtr<QmgSurface> sphere = UnitSphere();
  QmCstPtr<QmFace> face(new QmFace(sphere.Get(), 1, -1, QmgDomain(), 0.0));
  QmCstPtr<QmLoop> first(new QmLoop(1));
  QmCstPtr<QmLoop> second(new QmLoop(1));
  face->AddLoop(first);
  EXPECT_EQ(first->GetSurface(), sphere.Get());
  // Raising the count from 1 to 2 keeps the first loop and adds an empty slot, which reads as null
  // until SetLoop fills it.
  face->SetLoopCount(2);
  EXPECT_EQ(face->GetNumberOfLoops(), 2u);
  EXPECT_EQ(face->GetLoop(1), nullptr);
  face->SetLoop(1, second);
  EXPECT_EQ(second->GetSurface(), sphere.Get());
  // With two slots the valid indices are 0 and 1. Index 2 throws for reading and writing alike, so
  // a null from GetLoop means an unfilled slot, not a bad index.
  EXPECT_THROW(face->SetLoop(2, second), QmStrongAssertFailed);
  EXPECT_THROW(face->GetLoop(2), QmStrongAssertFailed);

  // A new surface is handed to every loop; the same surface changes nothing.
  const QmCstPtr<QmgSurface> other = UnitSphere();
  face->SetSurface(other.Get());
  EXPECT_EQ(first->GetSurface(), other.Get());
  EXPECT_EQ(second->GetSurface(), other.Get());
  EXPECT_FALSE(face->IsEmpty());
}

TEST(QmFace, RemovingALoopMovesTheOuterLoopIndex) {
  struct Case {
    uint32_t loops;
    int16_t outer;
    uint32_t removed;
    int16_t expected;
  };
  // Removing a loop before the outer one shifts the index: outer 2 becomes 1 when loop 0 goes.
  // Removing one behind it changes nothing. Removing the outer loop itself gives -1 while several
  // remain, but 0 when a single loop is left, as that one becomes the outer loop. An index of -1
  // stays -1 even then.
  const Case cases[] = {{2, 0, 0, 0}, {3, 0, 0, -1}, {3, 2, 0, 1}, {3, 1, 2, 1}, {2, -1, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loops << " loops, outer " << c.outer << ", removing " << c.removed);
    QmCstPtr<QmFace> face(new QmFace());
    // The test keeps its own references, so the removed loop stays alive and the remaining ones
    // can be compared by address.
    std::vector<QmCstPtr<QmLoop>> loops;
    for (uint32_t i = 0; i < c.loops; ++i) {
      loops.emplace_back(new QmLoop(1));
      face->AddLoop(loops.back());
    }
    face->SetOuterLoopIndex(c.outer);
    EXPECT_EQ(face->RemoveChild(loops[c.removed].Get()), 0u);
    EXPECT_EQ(face->GetOuterLoopIndexSigned(), c.expected);
    ASSERT_EQ(face->GetNumberOfLoops(), c.loops - 1);
    // k counts positions after the removal while i counts the old ones, so the check shows that
    // the remaining loops close up and keep their order.
    uint32_t k = 0;
    for (uint32_t i = 0; i < c.loops; ++i)
      if (i != c.removed) {
        EXPECT_EQ(face->GetLoop(k++), loops[i].Get());
      }
  }
}

TEST(QmFace, RemovingSomethingElseChangesNothing) {
  QmCstPtr<QmFace> face(new QmFace());
  QmCstPtr<QmFace> other(new QmFace());
  QmCstPtr<QmLoop> mine(new QmLoop(1));
  QmCstPtr<QmLoop> theirs(new QmLoop(1));
  face->AddLoop(mine);
  other->AddLoop(theirs);
  face->SetOuterLoopIndex(0);
  // 20 is the answer for anything that is not a child of this face, be it another face's loop or
  // null; the loops and the outer index stay as they were.
  EXPECT_EQ(face->RemoveChild(theirs.Get()), 20u);
  EXPECT_EQ(face->RemoveChild(nullptr), 20u);
  EXPECT_EQ(face->GetNumberOfLoops(), 1u);
  EXPECT_EQ(face->GetOuterLoopIndexSigned(), 0);
  // The removed loop's last reference may be the face's: it survives the
  // call and goes when the caller lets it go.
  QmLoop* loop = new QmLoop(1);
  // The temporary pointer is gone at the end of this statement, which leaves the face with the
  // only reference. The face now has two loops, so the removal below brings it back to one.
  face->AddLoop(QmCstPtr<QmLoop>(loop));
  EXPECT_EQ(loop->GetReferenceCount(), 1u);
  EXPECT_EQ(face->RemoveChild(loop), 0u);
  EXPECT_EQ(face->GetNumberOfLoops(), 1u);
}

TEST(QmFace, CoEdgeQueries) {
  QmCstPtr<QmBrepData> hole(CreateSampleFaceWithHole());
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  ASSERT_TRUE(hole);
  ASSERT_TRUE(sphere);
  const QmFace* planar = hole->GetFace(0, nullptr, nullptr);
  const QmFace* round = sphere->GetFace(0, nullptr, nullptr);

  QmCountedPtrArray<QmCoEdge> coEdges;
  QmTArray<QmCoEdge*> pointers;
  planar->GetCoEdges(coEdges);
  planar->GetCoEdgePointers(pointers);
  ASSERT_EQ(coEdges.GetCount(), 8u);
  ASSERT_EQ(pointers.GetCount(), 8u);
  // Co-edges are listed loop by loop: each of the two loops has four, so index 4 is the first
  // co-edge of loop 1.
  EXPECT_EQ(coEdges.GetAt(0), planar->GetLoop(0)->GetCoEdge(0));
  EXPECT_EQ(coEdges.GetAt(4), planar->GetLoop(1)->GetCoEdge(0));
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(pointers[i], coEdges.GetAt(i));
  // Refilled, not appended.
  planar->GetCoEdges(coEdges);
  EXPECT_EQ(coEdges.GetCount(), 8u);
  // The pointers' array refilled by another face and by the first again:
  // each time that face's co-edges alone, in loop order.
  for (const QmFace* face : {round, planar, round}) {
    face->GetCoEdges(coEdges);
    face->GetCoEdgePointers(pointers);
    ASSERT_EQ(pointers.GetCount(), coEdges.GetCount());
    EXPECT_GE(pointers.GetCapacity(), pointers.GetCount());
    for (uint32_t i = 0; i < pointers.GetCount(); ++i) EXPECT_EQ(pointers[i], coEdges.GetAt(i));
  }

  EXPECT_TRUE(planar->HasAllUVCurves(false));
  EXPECT_TRUE(planar->HasAllEdgeCurves());
  EXPECT_TRUE(planar->HasAnyEdgeCurve());
  // The sphere's poles are point loops: no UV curve, no edge curve.
  EXPECT_FALSE(round->HasAllUVCurves(false));
  // Passing true leaves point loops out of the question, so the poles no longer count as missing
  // UV curves.
  EXPECT_TRUE(round->HasAllUVCurves(true));
  EXPECT_TRUE(round->HasUVCurves());
  EXPECT_FALSE(round->HasAllEdgeCurves());
  EXPECT_TRUE(round->HasAllEdgeCurvesOutsidePointLoops());
  EXPECT_TRUE(round->HasAnyEdgeCurve());

  QmCstPtr<QmFace> bare(new QmFace());
  // A face without loops has no co-edge that could fail, so the "all" queries answer true and the
  // "any" queries false. Callers can't take a true answer here as proof that curves exist.
  EXPECT_TRUE(bare->HasAllUVCurves(false));
  EXPECT_FALSE(bare->HasUVCurves());
  EXPECT_TRUE(bare->HasAllEdgeCurves());
  EXPECT_FALSE(bare->HasAnyEdgeCurve());
}

TEST(QmFace, NonNurbsGeometry) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  ASSERT_TRUE(cube);
  ASSERT_TRUE(sphere);
  // A sphere is not a NURBS kind; a plane is, but the cube's UV curves and
  // edge curves are lines.
  EXPECT_TRUE(sphere->GetFace(0, nullptr, nullptr)->HasNonNurbsGeometry());
  EXPECT_TRUE(cube->GetFace(0, nullptr, nullptr)->HasNonNurbsGeometry());
  // A plane face without loops has nothing else to convert.
  QmCstPtr<QmFace> bare(new QmFace(cube->GetFace(0, nullptr, nullptr)->GetSurface(), 1, -1, QmgDomain(), 0.0));
  EXPECT_FALSE(bare->HasNonNurbsGeometry());
  QmCstPtr<QmFace> empty(new QmFace());
  EXPECT_FALSE(empty->HasNonNurbsGeometry());
}

TEST(QmFace, MergeAndIntersectDomains) {
  const QmgDomain empty;
  struct Case {
    const char* name;
    QmgDomain a;
    QmgDomain b;
    uint32_t merged;
    QmgDomain mergedDomain;
    uint32_t intersected;
  };
  // For the merge an empty domain is neutral, and it fails only when both are empty. Disjoint
  // boxes merge into one that also covers the gap: 0..1 and 2..3 give 0..3. The intersection fails
  // as soon as either side is empty or the boxes don't meet.
  const Case cases[] = {
      {"both set", QmgDomain(0, 0, 2, 2), QmgDomain(1, 1, 3, 3), 0, QmgDomain(0, 0, 3, 3), 0},
      {"a set, b empty", QmgDomain(0, 0, 2, 2), empty, 0, QmgDomain(0, 0, 2, 2), 0xFFFFFFFFu},
      {"a empty, b set", empty, QmgDomain(1, 1, 3, 3), 0, QmgDomain(1, 1, 3, 3), 0xFFFFFFFFu},
      {"both empty", empty, empty, 0xFFFFFFFFu, empty, 0xFFFFFFFFu},
      {"disjoint", QmgDomain(0, 0, 1, 1), QmgDomain(2, 2, 3, 3), 0, QmgDomain(0, 0, 3, 3), 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both functions write their result into the first argument, so each call gets a fresh copy of
    // the case's domain.
    QmgDomain a = c.a;
    EXPECT_EQ(MergeUVDomain(a, c.b), c.merged);
    EXPECT_TRUE(a == c.mergedDomain);
    QmgDomain i = c.a;
    EXPECT_EQ(IntersectUVDomain(i, c.b), c.intersected);
  }
  QmgDomain a(0, 0, 2, 2);
  EXPECT_EQ(IntersectUVDomain(a, QmgDomain(1, 1, 3, 3)), 0u);
  // The larger minimum and the smaller maximum remain: from 0..2 and 1..3 comes 1..2 in both
  // directions.
  EXPECT_TRUE(a == QmgDomain(1, 1, 2, 2));
  QmgDomain e = QmgDomain(0, 0, 1, 1);
  IntersectUVDomain(e, empty);
  // A failed intersection still overwrites its first argument with the empty domain, so the
  // caller's old value is lost.
  EXPECT_TRUE(e == empty);
}

TEST(QmFace, AcceptStopsAtTheFirstNonZeroAnswer) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmFace* face = cube->GetFace(0, nullptr, nullptr);
  for (uint32_t faceAnswer : {7u, 0u}) {
    SCOPED_TRACE(faceAnswer);
    topotest::TopoVisitRecorder visitor;
    visitor.answer = [faceAnswer](const topotest::TopoVisit& v, size_t) {
      // Only the entering call for the face gives the chosen answer; every other visit answers 0
      // and lets the traversal go on.
      return v.enter && v.kind == QmTopoVisitKind::Face ? faceAnswer : 0u;
    };
    EXPECT_EQ(face->Accept(visitor), faceAnswer);
    const auto& visits = visitor.visits;
    ASSERT_FALSE(visits.empty());
    EXPECT_EQ(visits[0], topotest::In(QmTopoVisitKind::Face));
    if (faceAnswer != 0) {
      // After a non-zero answer neither the loops nor the leaving call for the face are visited,
      // and Accept passes the 7 on to its caller.
      EXPECT_EQ(visits.size(), 1u);
      continue;
    }
    ASSERT_GE(visits.size(), 2u);
    EXPECT_EQ(visits[1], topotest::In(QmTopoVisitKind::Loop));
    EXPECT_EQ(visits.back(), topotest::Out(QmTopoVisitKind::Face));
  }
}

TEST(QmFace, FindFatherGivesThePathDownToTheCoEdge) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmFace* face = cube->GetFace(3, nullptr, nullptr);
  QmCoEdge* coEdge = face->GetLoop(0)->GetCoEdge(2);

  QmTopoItem* found = nullptr;
  QmTArray<uint32_t> path;
  // The search is for an edge, yet the path stops at the co-edge that uses it: loop 0, then
  // co-edge 2 within that loop. 1000009 is the face's own type number.
  EXPECT_EQ(face->FindFather(1000009, coEdge->GetEdge(), found, &path), 0u);
  EXPECT_EQ(found, face);
  ASSERT_EQ(path.GetCount(), 2u);
  EXPECT_EQ(path[0], 0u);
  EXPECT_EQ(path[1], 2u);

  // An item that already has the requested type is its own father. The path is optional and may be
  // null.
  EXPECT_EQ(face->FindFather(1000009, face, found, nullptr), 0u);
  EXPECT_EQ(found, face);
  EXPECT_EQ(face->FindFather(1000008, coEdge, found, nullptr), 0u);
  EXPECT_EQ(found, face->GetLoop(0));

  // An item of another face is not found.
  QmCoEdge* elsewhere = cube->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0);
  // Faces of a cube share edges, so the check is skipped if both co-edges happen to lie on the
  // same edge.
  if (elsewhere->GetEdge() != coEdge->GetEdge()) {
    QmTArray<uint32_t> none;
    // A miss also returns 0, so the return value doesn't tell whether something was found. The
    // test is on found, which still held the loop from the last search and must be reset to null.
    EXPECT_EQ(face->FindFather(1000009, elsewhere, found, &none), 0u);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(none.GetCount(), 0u);
  }
}

TEST(QmFace, CheckConsistencyKeepsTheReportLoopIndex) {
  QmCstPtr<QmBrepData> hole(CreateSampleFaceWithHole());
  ASSERT_TRUE(hole);
  QmShell* shell = nullptr;
  QmFace* face = hole->GetFace(0, nullptr, &shell);
  QmConsistencyReport report;
  // This record is put in beforehand to show that a passing check neither adds records nor writes
  // a loop index into one already there.
  report.Append(QmConsistencyRecord{});
  EXPECT_EQ(face->CheckConsistency(hole->GetTopoContext(), shell, nullptr, 2, &report), 0u);
  EXPECT_EQ(report.GetCount(), 1u);
  EXPECT_EQ(report[0].m_uiLoop, 0xFFFFFFFFu);

  // A loop that does not hold the face's surface fails the face's test,
  // unless flag 1 skips it.
  QmLoop* inner = face->GetLoop(1);
  QmgSurface* surface = inner->m_pSurface;
  // Only the loop's field is cleared, while the face keeps its surface, so the two no longer
  // match.
  inner->m_pSurface = nullptr;
  EXPECT_EQ(face->CheckConsistency(hole->GetTopoContext(), shell, nullptr, 2, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(face->CheckConsistency(hole->GetTopoContext(), shell, nullptr, 2 | 1, nullptr), 0u);
  // The field was changed by hand, so it is put back before the body is released.
  inner->m_pSurface = surface;
}

TEST(QmFace, RootSlots) {
  QmCstPtr<QmFace> face(new QmFace());
  QmBrepModel* models[1] = {nullptr};
  // The array starts with a count of 1, so the 0 below shows that the call resets it for a face
  // that belongs to no model.
  QmArrayBase<QmBrepModel*> out{models, 1, 1};
  EXPECT_EQ(face->GetBrepModels(out), 0u);
  EXPECT_EQ(out.m_uiCount, 0u);
  EXPECT_EQ(face->GetType(), 1000009u);
  EXPECT_EQ(face->GetPRCType(), 149u);
  EXPECT_STREQ(face->GetClassName(), "QmFace");
}

}  // namespace
