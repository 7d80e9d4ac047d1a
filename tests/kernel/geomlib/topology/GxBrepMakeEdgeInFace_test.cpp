/*
 * Inserts edges into faces and checks how the loops and faces are rearranged. An edge between two
 * loops joins them, while an edge with both ends on one loop divides it and may create a face.
 * Most cases start from a square sheet with a hole, rebuilt by the fixture. Cylinder and torus
 * faces add loops that wind around a closed surface. Edge-use counts, loop ranks and geometry
 * owners show the result. The last tests cover loop classification, the cutting-loop mark and the
 * removal of vertex loops.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/base/GxAttribute.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepMaker.h"
#include "geomlib/topology/GxCFace.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopClassifyFallback.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

using gxtest::BuiltBrep;
using gxtest::ContextPtr;
using gxtest::MakeContext;

// A list that does not exist counts as empty.
uint32_t CountOf(const GxOwningTopology* list) { return list != nullptr ? list->GetChildCount() : 0; }

uint32_t LoopCount(const GxFace* face) {
  GxTA<GxLoop*> loops;
  face->GetLoops(loops);
  return loops.GetCount();
}

// Counts on one side of the face only. An edge that the loop runs along in both directions counts
// twice, and a closed edge forming a loop by itself counts once.
uint32_t UseCount(const GxLoop* loop) {
  GxTA<GxEdgeuse*> uses;
  loop->GetLoopuse()->GetEdgeuses(uses);
  return uses.GetCount();
}

// The face of the B-rep whose side-1 face-use holds the loop.
GxFace* FaceOfLoop(const GxLoop* loop) {
  // A loop whose use is in no face-use gives null instead of a face.
  const GxFaceuse* use = loop->GetLoopuse()->GetFaceuse();
  return use != nullptr ? use->GetFace() : nullptr;
}

// An arc of the ellipse in z = 0 about the centre over the angles
// (degrees), in the context; its parameter runs over [0, 1].
GxEllipse* Arc(GxContext* context, const GxVector3d& centre, double rx, double ry, double from, double to) {
  return new (context) GxEllipse(centre, {1, 0, 0}, {0, 1, 0}, GxExtent1d{from, to}, rx, ry, 3);
}

// The new edge's uses: four, two in each face-use side, starting at the
// two vertices.
void ExpectFourUses(const GxEdge* edge, const GxVertex* first, const GxVertex* second) {
  // The fatal checks return from this helper only, so the calling test carries on after a failure
  // here. For a closed edge the caller passes the same vertex twice.
  GxTA<GxEdgeuse*> uses;
  ASSERT_EQ(edge->GetEdgeuses(uses), kGxSuccess);
  ASSERT_EQ(uses.GetCount(), 4u);
  uint32_t side1 = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    ASSERT_EQ(uses[i]->GetParentKind(), kGxClassLoopuse);
    ASSERT_NE(uses[i]->GetFaceuse(), nullptr);
    if (uses[i]->GetFaceuse()->GetSide() == 1) ++side1;
    const GxVertex* start = uses[i]->GetStart()->GetVertex();
    EXPECT_TRUE(start == first || start == second);
  }
  EXPECT_EQ(side1, 2u);
}

// Gives a test a fresh sheet with corners such as (0, 0) and (4, 0) and a hole with corners such
// as (1, 1) and (3, 1). Tests that loop over settings call TearDown and then SetUp themselves.
// That order matters, because SetUp overwrites the B-rep pointer and replaces the context.
class MakeEdgeInFaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = MakeContext();
    sheet_ = gxtest::BuildSheetWithHole(context_.get());
    ASSERT_EQ(sheet_.status, kGxSuccess);
    face_ = gxtest::OnlyFace(sheet_);
    ASSERT_NE(face_, nullptr);
    // MakeEdgeInFace answers kGxBadArgument while this flag is clear, so the insertions below
    // depend on it.
    sheet_.brep->SetDropSingleCEntity(1);
  }
  void TearDown() override { delete sheet_.brep; }
  GxVertex* At(double x, double y) { return gxtest::VertexAt(*sheet_.brep, {x, y, 0}); }
  // The line has no owner until an insertion succeeds and the new edge takes it. After a refusal
  // it is still the caller's to delete.
  GxCurve* Segment(const GxVector3d& a, const GxVector3d& b) {
    GxLine* line = nullptr;
    EXPECT_EQ(GxLine::CreateFromPoints(context_.get(), 3, a, b, line), kGxSuccess);
    return line;
  }
  // What an insertion made.
  struct Made {
    GxEdge* edge = nullptr;
    // Stays null when the edge joins two loops, as nothing is split off then.
    GxLoop* loop = nullptr;
    // Stays null when the edge leaves the face in one piece.
    GxFace* face = nullptr;
  };
  // The edge on the curve over [0, 1] from a to b across the sheet's face.
  Made Insert(GxVertex* a, GxVertex* b, GxCurve* curve, uint8_t wholeCurve = 0) {
    Made made;
    // The checks here are non-fatal because fatal ones need a function that returns void. The null
    // after the curve means that no parameter curve is supplied.
    EXPECT_EQ(sheet_.brep->MakeEdgeInFace(face_, a, b, curve, nullptr, 0.0, 1.0, 1, 1e-6, wholeCurve, &made.edge,
                                          &made.loop, &made.face),
              kGxSuccess);
    EXPECT_NE(made.edge, nullptr);
    return made;
  }
  GxLoop* HoleLoop() {
    GxTA<GxLoop*> loops;
    face_->GetLoops(loops);
    // The outer loop comes first in the sheet's face, so the hole is at index 1 until an insertion
    // rearranges the loops.
    return loops.GetCount() > 1 ? loops[1] : nullptr;
  }

  ContextPtr context_;
  BuiltBrep sheet_;
  GxFace* face_ = nullptr;
};

TEST_F(MakeEdgeInFaceTest, AnEdgeFromTheOuterLoopToAHoleJoinsThem) {
  GxCurve* line = Segment({0, 0, 0}, {1, 1, 0});
  GxEdge* edge = nullptr;
  // Both outputs start as non-null pointers that are never followed. Finding null afterwards
  // proves that the call wrote them.
  GxLoop* loop = reinterpret_cast<GxLoop*>(this);
  GxFace* made = reinterpret_cast<GxFace*>(this);
  ASSERT_EQ(sheet_.brep->MakeEdgeInFace(face_, At(0, 0), At(1, 1), line, nullptr, 0.0, 1.0, 1, 1e-6, 0, &edge,
                                        &loop, &made),
            kGxSuccess);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(loop, nullptr);
  EXPECT_EQ(made, nullptr);
  // The insertion passes ownership of the curve to the edge.
  EXPECT_EQ(GxGetGeometryOwner(line), edge);
  EXPECT_EQ(CountOf(sheet_.brep->GetFaceList()), 1u);
  ASSERT_EQ(LoopCount(face_), 1u);
  GxTA<GxLoop*> loops;
  face_->GetLoops(loops);
  // The joined loop has the four outer sides, the four hole sides and the new edge there and back:
  // 4 + 4 + 2 = 10.
  EXPECT_EQ(UseCount(loops[0]), 10u);
  ExpectFourUses(edge, At(0, 0), At(1, 1));
  EXPECT_EQ(sheet_.brep->Validate(), kGxSuccess);
}

// Both ends on the outer loop, with and without compound faces: the new
// face shares the surface through a compound, or owns a copy of it.
TEST_F(MakeEdgeInFaceTest, AnArcAcrossTheOuterLoopSplitsTheFaceAndTheHoleGoesWithItsPart) {
  for (const uint32_t keep : {1u, 0u}) {
    SCOPED_TRACE(keep);
    // The second setting needs an undivided face, so the sheet is deleted and built again.
    TearDown();
    SetUp();
    sheet_.brep->SetKeepCEntities(keep);
    // From (4, 0) over the hole to (0, 0): the part below the arc holds the
    // hole.
    GxCurve* arc = Arc(context_.get(), {2, 0, 0}, 2.0, 3.5, 0.0, 180.0);
    // The pointer is taken before the insertion, since the hole may move to the new face and could
    // then not be found through face_.
    GxLoop* hole = HoleLoop();
    ASSERT_NE(hole, nullptr);
    // The arc rises from (4, 0) to (2, 3.5) and falls to (0, 0). Above the hole corners at x = 1
    // and x = 3 it is 3.5 * sqrt(0.75), about 3.03, high.
    const Made inserted = Insert(At(4, 0), At(0, 0), arc);
    GxEdge* edge = inserted.edge;
    GxLoop* loop = inserted.loop;
    GxFace* made = inserted.face;
    ASSERT_NE(made, nullptr);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(CountOf(sheet_.brep->GetFaceList()), 2u);
    EXPECT_EQ(FaceOfLoop(loop), made);
    // The loop handed back is the outer boundary of the new face, and the old face must have an
    // outer boundary in first place too.
    EXPECT_EQ(loop->GetLoopuse()->GetRank(), 1u);
    GxTA<GxLoop*> loops;
    face_->GetLoops(loops);
    ASSERT_GE(loops.GetCount(), 1u);
    EXPECT_EQ(loops[0]->GetLoopuse()->GetRank(), 1u);
    ExpectFourUses(edge, At(4, 0), At(0, 0));
    // The hole lies with the face bounded by the bottom side of the sheet.
    GxEdge* bottom = nullptr;
    GxTA<GxEdge*> edges;
    sheet_.brep->GetEdgeList()->GetChildrenAs(edges);
    // The arc also connects (0, 0) and (4, 0), so the new edge has to be excluded to find the
    // straight side.
    for (uint32_t i = 0; i < edges.GetCount(); ++i)
      if (edges[i] != edge && edges[i]->GetOtherVertex(At(0, 0)) == At(4, 0)) bottom = edges[i];
    ASSERT_NE(bottom, nullptr);
    // The test does not assume which of the two faces is the new one. The bottom side borders one
    // face, and that face must have the hole.
    GxTA<GxFace*> faces;
    bottom->GetFaces(faces);
    ASSERT_EQ(faces.GetCount(), 1u);
    EXPECT_EQ(FaceOfLoop(hole), faces[0]);
    EXPECT_EQ(LoopCount(faces[0]), 2u);
    // Whichever face lacks the hole is left with its outer loop alone.
    EXPECT_EQ(LoopCount(faces[0] == made ? face_ : made), 1u);
    if (keep != 0) {
      EXPECT_EQ(made->GetSurface(), face_->GetSurface());
      // A shared surface cannot belong to either face, so its owner is the compound face that
      // counts both.
      GxObject* owner = GxGetGeometryOwner(face_->GetSurface());
      ASSERT_TRUE(owner != nullptr && owner->IsKindOf(kGxClassCFace));
      EXPECT_EQ(static_cast<GxCFace*>(owner)->GetFaceCount(), 2u);
    } else {
      ASSERT_NE(made->GetSurface(), nullptr);
      EXPECT_NE(made->GetSurface(), face_->GetSurface());
      // Without compound faces the new face owns a surface of its own, and no compound is left
      // over.
      EXPECT_EQ(GxGetGeometryOwner(made->GetSurface()), made);
      EXPECT_EQ(CountOf(sheet_.brep->GetCFaceList()), 0u);
    }
    EXPECT_EQ(sheet_.brep->Validate(), kGxSuccess);
  }
}

// Also with the merge's sampled loop classifier in charge.
TEST_F(MakeEdgeInFaceTest, AnArcOnTheHoleCutsOffAFaceBesideIt) {
  for (const uint8_t sampled : {0, 1}) {
    SCOPED_TRACE(sampled);
    TearDown();
    SetUp();
    // The switches are back at 0 however the case ends.
    struct SwitchesReset {
      // A failed fatal check returns from the test body, and the destructor still runs then. The
      // switches are global and would otherwise affect later tests.
      ~SwitchesReset() {
        GxLoopClassifyFallback() = 0;
        GxLoopClassifyFallbackUsed() = 0;
      }
    } reset;
    GxLoopClassifyFallback() = sampled;
    GxLoopClassifyFallbackUsed() = sampled;
    // From (1, 1) below the hole to (3, 1): the new face lies between the
    // arc and the hole's bottom side; the face keeps one hole, grown by it.
    GxCurve* arc = Arc(context_.get(), {2, 1, 0}, 1.0, 0.5, 180.0, 360.0);
    // The arc dips from (1, 1) through (2, 0.5) to (3, 1), below the hole's bottom side and still
    // inside the sheet.
    GxFace* made = Insert(At(1, 1), At(3, 1), arc).face;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(CountOf(sheet_.brep->GetFaceList()), 2u);
    ASSERT_EQ(LoopCount(made), 1u);
    GxTA<GxLoop*> loops;
    made->GetLoops(loops);
    EXPECT_EQ(loops[0]->GetLoopuse()->GetRank(), 1u);
    // One use is the arc and the other is the hole's former bottom side.
    EXPECT_EQ(UseCount(loops[0]), 2u);
    face_->GetLoops(loops);
    ASSERT_EQ(loops.GetCount(), 2u);
    EXPECT_EQ(loops[0]->GetLoopuse()->GetRank(), 1u);
    EXPECT_EQ(UseCount(loops[0]), 4u);
    EXPECT_EQ(loops[1]->GetLoopuse()->GetRank(), 2u);
    // The hole gives up its bottom side and gains the arc, so 4 - 1 + 1 = 4.
    EXPECT_EQ(UseCount(loops[1]), 4u);
    EXPECT_EQ(sheet_.brep->Validate(), kGxSuccess);
    // The insertion must leave this switch as it was set; in the run with 0 it must not turn on.
    EXPECT_EQ(GxLoopClassifyFallbackUsed(), sampled);
  }
}

TEST_F(MakeEdgeInFaceTest, AnEdgeToAnIsolatedVertexTakesItsVertexLoop) {
  GxLoop* vertexLoop = nullptr;
  GxVertex* inner = nullptr;
  ASSERT_EQ(sheet_.brep->MakeVertexInFace(face_, {2, 0.5, 0}, &vertexLoop, &inner), kGxSuccess);
  // The outer loop, the hole and the new vertex loop.
  ASSERT_EQ(LoopCount(face_), 3u);
  GxCurve* line = Segment({0, 0, 0}, {2, 0.5, 0});
  GxEdge* edge = nullptr;
  ASSERT_EQ(sheet_.brep->MakeEdgeInFace(face_, At(0, 0), inner, line, nullptr, 0.0, 1.0, 1, 1e-6, 0, &edge, nullptr,
                                        nullptr),
            kGxSuccess);
  // The vertex loop is used up by the edge, which leaves the outer loop and the hole.
  EXPECT_EQ(LoopCount(face_), 2u);
  // The count is the same as for a vertex loop, one use on each side, but the uses now start the
  // edge-uses that leave this vertex.
  EXPECT_EQ(inner->GetChildCount(), 2u);
  GxTA<GxLoop*> loops;
  face_->GetLoops(loops);
  // The edge ends inside the face, so the outer loop runs along it and back: 4 + 2 = 6.
  EXPECT_EQ(UseCount(loops[0]), 6u);
  ExpectFourUses(edge, At(0, 0), inner);
  EXPECT_EQ(sheet_.brep->Validate(), kGxSuccess);
}

TEST_F(MakeEdgeInFaceTest, AClosedEdgeOnAnIsolatedVertexBoundsANewFace) {
  GxVertex* inner = nullptr;
  ASSERT_EQ(sheet_.brep->MakeVertexInFace(face_, {2.25, 3.5, 0}, nullptr, &inner), kGxSuccess);
  // At angle 0 the circle is at (2 + 0.25, 3.5), which is where the vertex was placed.
  GxCurve* circle = Arc(context_.get(), {2, 3.5, 0}, 0.25, 0.25, 0.0, 360.0);
  GxFace* made = Insert(inner, inner, circle).face;
  ASSERT_NE(made, nullptr);
  // A closed edge has its four uses starting at one vertex, where an open edge has two at either
  // end.
  EXPECT_EQ(inner->GetChildCount(), 4u);
  ASSERT_EQ(LoopCount(made), 1u);
  GxTA<GxLoop*> loops;
  made->GetLoops(loops);
  EXPECT_EQ(UseCount(loops[0]), 1u);
  EXPECT_EQ(loops[0]->GetLoopuse()->GetRank(), 1u);
  // The face keeps its outer loop and hole and gains the circle as a hole.
  face_->GetLoops(loops);
  ASSERT_EQ(loops.GetCount(), 3u);
  EXPECT_EQ(UseCount(loops[2]), 1u);
  EXPECT_EQ(loops[2]->GetLoopuse()->GetRank(), 2u);
  EXPECT_EQ(sheet_.brep->Validate(), kGxSuccess);

  // Marked as a cut-off whole curve, the one-edge face gives its loop back
  // and is left marked as a remainder.
  GxVertex* other = nullptr;
  ASSERT_EQ(sheet_.brep->MakeVertexInFace(face_, {3.75, 2, 0}, nullptr, &other), kGxSuccess);
  GxCurve* small = Arc(context_.get(), {3.5, 2, 0}, 0.25, 0.25, 0.0, 360.0);
  // The last argument marks the curve as whole. The circle again starts at its vertex, 3.5 + 0.25
  // = 3.75.
  const Made remainder = Insert(other, other, small, 1);
  made = remainder.face;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(LoopCount(made), 0u);
  // The attribute is the sign of a remainder. Its kind is checked before its integers are read.
  GxAttribute* mark = made->FindAttribute(111);
  ASSERT_NE(mark, nullptr);
  ASSERT_TRUE(mark->IsKindOf(kGxClassLongAttribute));
  EXPECT_EQ(mark->GetInts()[0], 1);
  // The loop that was handed back now lies in the original face.
  EXPECT_EQ(FaceOfLoop(remainder.loop), face_);
}

TEST_F(MakeEdgeInFaceTest, RefusalsLeaveTheBrepAsItWas) {
  GxCurve* line = Segment({0, 0, 0}, {1, 1, 0});
  // Starts non-null so that the null check after the rows shows that a refusal clears the output.
  GxEdge* edge = reinterpret_cast<GxEdge*>(this);
  const uint32_t edges = CountOf(sheet_.brep->GetEdgeList());
  // A row departs from a valid call in one argument or in the flag. The clear flag gives
  // kGxBadArgument, while a missing object gives kGxOutOfMemory.
  struct Row {
    const char* name;
    uint32_t drop;
    GxFace* face;
    GxCurve* curve;
    GxVertex* second;
    GxStatus expected;
  } const rows[] = {
      {"drop-single-compound flag clear", 0, face_, line, At(1, 1), kGxBadArgument},
      {"no face", 1, nullptr, line, At(1, 1), kGxOutOfMemory},
      {"no curve", 1, face_, nullptr, At(1, 1), kGxOutOfMemory},
      {"no vertex", 1, face_, line, nullptr, kGxOutOfMemory},
      // A vertex of the face that the curve does not enter it from.
      {"a vertex the face does not use", 1, face_, line, gxtest::VertexAt(*sheet_.brep, {9, 9, 9}), kGxOutOfMemory},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Set again for every row, because the first one clears it and would otherwise make the later
    // ones fail for the wrong reason.
    sheet_.brep->SetDropSingleCEntity(row.drop);
    EXPECT_EQ(sheet_.brep->MakeEdgeInFace(row.face, At(0, 0), row.second, row.curve, nullptr, 0.0, 1.0, 1, 1e-6, 0,
                                          &edge, nullptr, nullptr),
              row.expected);
    EXPECT_EQ(CountOf(sheet_.brep->GetEdgeList()), edges);
    // A refused call must not take the curve, which the following rows and the final delete still
    // use.
    EXPECT_EQ(GxGetGeometryOwner(line), nullptr);
  }
  EXPECT_EQ(edge, nullptr);
  EXPECT_EQ(sheet_.brep->Validate(), kGxSuccess);
  // No edge ever took the line, so deleting the B-rep would not free it.
  delete line;
}

// A diagonal of the unrolled cylinder from the bottom of the seam to its
// top: the face splits into two, each bounded by a circle, the seam and
// the helix.
TEST(GxBrepMakeEdgeInFace, AHelixAcrossACylinderFaceSplitsItInTwo) {
  ContextPtr context = MakeContext();
  gxtest::CylinderFace built = gxtest::BuildCylinderFace(context.get());
  ASSERT_EQ(built.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace({built.brep, kGxSuccess});
  ASSERT_NE(face, nullptr);
  gxtest::CylinderHelix across;
  // A fatal check inside the helper returns only from the helper. This wrapper ends the test as
  // well, before the curves are used.
  ASSERT_NO_FATAL_FAILURE(gxtest::MakeHelixAcross(context.get(), built, across));
  GxBSplineCurve* uvLine = across.uvLine;
  GxBSplineCurve* helix = across.helix;
  const GxExtent1d helixInterval = across.interval;
  GxVertex* low = gxtest::VertexAt(*built.brep, {1, 0, 0});
  GxVertex* high = gxtest::VertexAt(*built.brep, {1, 0, 2});
  ASSERT_NE(low, nullptr);
  ASSERT_NE(high, nullptr);
  GxEdge* edge = nullptr;
  GxLoop* loop = nullptr;
  GxFace* made = nullptr;
  // The helix and its line in parameter space are passed with one interval, so they have to be
  // parametrised alike.
  ASSERT_EQ(built.brep->MakeEdgeInFace(face, low, high, helix, uvLine, helixInterval.m_dMin, helixInterval.m_dMax, 1,
                                       1e-6, 0, &edge, &loop, &made),
            kGxSuccess);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(CountOf(built.brep->GetFaceList()), 2u);
  EXPECT_EQ(LoopCount(face), 1u);
  EXPECT_EQ(LoopCount(made), 1u);
  GxTA<GxLoop*> loops;
  face->GetLoops(loops);
  // The undivided face has four edge-uses, the two circles and the seam twice. The helix adds one
  // to each part: 4 + 2 = 6, three for each face.
  EXPECT_EQ(UseCount(loops[0]) + UseCount(loop), 6u);
  ExpectFourUses(edge, low, high);
  EXPECT_EQ(built.brep->Validate(), kGxSuccess);
  delete built.brep;
}

// A face on the cylinder of radius 1 and height 2 bounded by its bottom
// and top circles only: each loop winds once around the surface.
struct BandFace {
  GxBrep* brep = nullptr;
  GxFace* face = nullptr;
  GxLoop* loops[2] = {};
};

// Builds the face through the maker in nested order: B-rep, shells, face and surface, then a
// complete loop for each circle, and finally the ends of face, shell and B-rep. There is no seam
// edge, so neither loop can be shrunk to a point on the surface. The caller deletes the B-rep.
BandFace BuildBand(GxContext* context) {
  BandFace band;
  GxBrepMaker maker;
  maker.Init();
  band.brep = maker.MakeBrep(context, 1e-6);
  EXPECT_EQ(maker.MakeShells(nullptr, nullptr), kGxSuccess);
  band.face = maker.MakeFace(1);
  // Equal radii turn the cone into a cylinder. Its B-spline data is built before the natural
  // domain is read.
  auto* cylinder = new (context) GxCone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, 0, 360, 2.0, 0, 0, 0);
  EXPECT_EQ(cylinder->BuildBSplineData(), kGxSuccess);
  EXPECT_EQ(maker.SetFaceSurface(cylinder, cylinder->GetNaturalUVDomain()), kGxSuccess);
  for (int i = 0; i < 2; ++i) {
    const double z = 2.0 * i;
    band.loops[i] = maker.MakeLoop();
    GxVertex* vertex = maker.MakeVertex({1, 0, z}, 1e-6);
    // Both circles have the same axes and so the same curve direction. The differing first
    // argument makes the top loop run against its curve. One vertex serves as start and end.
    EXPECT_NE(maker.MakeEdge(i == 0 ? 1 : 2, nullptr, vertex, vertex), nullptr);
    GxEdgeEndSpec start, end;
    start.m_oPoint = end.m_oPoint = GxVector3d{1, 0, z};
    EXPECT_EQ(maker.SetEdgeCurve(new (context) GxEllipse({0, 0, z}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1, 1, 3), 0),
              kGxSuccess);
    EXPECT_EQ(maker.SetEdgeInterval(start, end), kGxSuccess);
    EXPECT_EQ(maker.EndLoop(), kGxSuccess);
  }
  EXPECT_EQ(maker.EndFace(), kGxSuccess);
  EXPECT_EQ(maker.EndShell(), kGxSuccess);
  EXPECT_EQ(maker.EndBrep(), kGxSuccess);
  return band;
}

// A meridian round the tube of a torus face (closed both ways) through a
// vertex of it: both loops the edge leaves wind round the tube and are
// marked as cutting loops, and both stay with the face, the new face left
// without loops.
TEST(GxBrepMakeEdgeInFace, AMeridianOfATorusLeavesTwoCuttingLoopsOnTheFace) {
  ContextPtr context = MakeContext();
  GxBrepMaker maker;
  maker.Init();
  GxBrep* brep = maker.MakeBrep(context.get(), 1e-6);
  ASSERT_EQ(maker.MakeShells(nullptr, nullptr), kGxSuccess);
  GxFace* face = maker.MakeFace(1);
  // Read as centre (3, 0, 0) with axes along x and z, this puts a unit circle in the xz plane. It
  // starts at (3 + 1, 0, 0), where the vertex is placed later.
  const double frame[9] = {3, 0, 0, 1, 0, 0, 0, 0, 1};
  GxBSplineCurve* profile = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateCircularArc(context.get(), 3, frame, 1.0, 0.0, 360.0, 0, profile), kGxSuccess);
  GxExtent1d range;
  profile->GetNaturalInterval(&range);
  auto* torus = new (context.get()) GxSurfOfRevolution(profile, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                                       GxExtent2d(0.0, range.m_dMin, 360.0, range.m_dMax), 0);
  ASSERT_EQ(torus->BuildBSplineData(), kGxSuccess);
  ASSERT_EQ(maker.SetFaceSurface(torus, torus->GetNaturalUVDomain()), kGxSuccess);
  // The face ends without a loop, because a torus is closed both ways and needs no boundary.
  ASSERT_EQ(maker.EndFace(), kGxSuccess);
  ASSERT_EQ(maker.EndShell(), kGxSuccess);
  ASSERT_EQ(maker.EndBrep(), kGxSuccess);
  brep->SetDropSingleCEntity(1);
  brep->SetKeepCEntities(1);
  GxVertex* vertex = nullptr;
  ASSERT_EQ(brep->MakeVertexInFace(face, {4, 0, 0}, nullptr, &vertex), kGxSuccess);
  GxBSplineCurve* meridian = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateCircularArc(context.get(), 3, frame, 1.0, 0.0, 360.0, 0, meridian), kGxSuccess);
  GxExtent1d interval;
  meridian->GetNaturalInterval(&interval);
  // Its parameter curve runs along v at u = 0, the profile's parameter.
  GxBSplineCurve* uvLine = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateLine(context.get(), 2, {0, range.m_dMin, 0}, {0, range.m_dMax, 0}, uvLine),
            kGxSuccess);
  GxExtent1d lineInterval;
  uvLine->GetNaturalInterval(&lineInterval);
  // MakeEdgeInFace takes a single interval for the meridian and its parameter curve, so the two
  // ranges must match exactly.
  ASSERT_EQ(lineInterval.m_dMin, interval.m_dMin);
  ASSERT_EQ(lineInterval.m_dMax, interval.m_dMax);
  GxEdge* edge = nullptr;
  GxLoop* loop = nullptr;
  GxFace* made = nullptr;
  ASSERT_EQ(brep->MakeEdgeInFace(face, vertex, vertex, meridian, uvLine, interval.m_dMin, interval.m_dMax, 1, 1e-6,
                                 0, &edge, &loop, &made),
            kGxSuccess);
  ASSERT_NE(made, nullptr);
  // Neither loop encloses a region by itself, so neither can serve as the outer boundary of the
  // new face.
  EXPECT_EQ(LoopCount(made), 0u);
  GxTA<GxLoop*> loops;
  face->GetLoops(loops);
  ASSERT_EQ(loops.GetCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(UseCount(loops[i]), 1u);
    ASSERT_TRUE(loops[i]->IsCuttingLoop());
    // The mark carries a number as well as its presence, and both loops must have the same one.
    EXPECT_EQ(loops[i]->FindAttribute(kGxCuttingLoopAttribute)->GetInts()[0], 2);
  }
  // The loop handed back does not belong to the new face here, unlike after an ordinary split.
  EXPECT_EQ(FaceOfLoop(loop), face);
  ExpectFourUses(edge, vertex, vertex);
  delete brep;
}

TEST(GxFaceClassifyLoopByPoints, SensesOfSquaresAndOfCirclesAroundACylinder) {
  ContextPtr context = MakeContext();
  BuiltBrep sheet = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(sheet.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace(sheet);
  GxTA<GxLoop*> loops;
  face->GetLoops(loops);
  ASSERT_EQ(loops.GetCount(), 2u);
  uint32_t code = 0;
  // On the sheet the code equals the rank of a properly directed loop, 1 for the outer boundary
  // and 2 for a hole.
  ASSERT_EQ(face->ClassifyLoopByPoints(loops[0], &code), kGxSuccess);
  EXPECT_EQ(code, 1u);
  ASSERT_EQ(face->ClassifyLoopByPoints(loops[1], &code), kGxSuccess);
  EXPECT_EQ(code, 2u);
  // The two classifiers agree on the plane.
  for (uint32_t i = 0; i < 2; ++i) {
    int32_t orientation = 0;
    ASSERT_EQ(face->GetLoopOrientation(loops[i], &orientation, nullptr), kGxSuccess);
    // The second classifier works from the same loop by another call, and the two codes differ in
    // signedness, hence the cast.
    ASSERT_EQ(face->ClassifyLoopByPoints(loops[i], &code), kGxSuccess);
    EXPECT_EQ(static_cast<int32_t>(code), orientation);
  }

  // The circles wind around the cylinder: the bottom one (rank 1) runs
  // towards increasing u, the top one (rank 2) back, which its rank turns:
  // both run as a boundary of the band. Another rank turns the answer.
  BandFace band = BuildBand(context.get());
  ASSERT_NE(band.face, nullptr);
  ASSERT_EQ(band.loops[0]->GetLoopuse()->GetRank(), 1u);
  ASSERT_EQ(band.loops[1]->GetLoopuse()->GetRank(), 2u);
  ASSERT_EQ(band.face->ClassifyLoopByPoints(band.loops[0], &code), kGxSuccess);
  const uint32_t bottom = code;
  EXPECT_EQ(bottom, 1u);
  ASSERT_EQ(band.face->ClassifyLoopByPoints(band.loops[1], &code), kGxSuccess);
  EXPECT_EQ(code, 1u);
  GxLoopuse* use = band.loops[0]->GetLoopuse();
  const uint32_t rank = use->GetRank();
  // Only the rank changes, the geometry does not. The code 1 must therefore become 3 - 1 = 2.
  use->SetRank(rank == 2 ? 1 : 2);
  ASSERT_EQ(band.face->ClassifyLoopByPoints(band.loops[0], &code), kGxSuccess);
  EXPECT_EQ(code, 3 - bottom);
  // The rank is put back so that the band is in its built state for the remaining check.
  use->SetRank(rank);
  // The loop of another face is not found.
  EXPECT_EQ(face->ClassifyLoopByPoints(band.loops[0], &code), kGxBadArgument);
  delete band.brep;
  delete sheet.brep;
}

TEST(GxLoopSetCuttingLoop, TheFirstWindingStaysUntilTheMarkIsCleared) {
  ContextPtr context = MakeContext();
  BuiltBrep sheet = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(sheet.status, kGxSuccess);
  GxTA<GxLoop*> loops;
  gxtest::OnlyFace(sheet)->GetLoops(loops);
  GxLoop* loop = loops[0];
  EXPECT_FALSE(loop->IsCuttingLoop());
  loop->SetCuttingLoop(1);
  // A mark is already there, so this value is ignored. The loop keeps 1 and does not gain a second
  // attribute.
  loop->SetCuttingLoop(3);
  GxAttribute* mark = loop->FindAttribute(kGxCuttingLoopAttribute);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetInts()[0], 1);
  GxTA<GxAttribute*> attributes;
  loop->GetAttributes(attributes);
  EXPECT_EQ(attributes.GetCount(), 1u);
  loop->SetCuttingLoop(0);
  EXPECT_FALSE(loop->IsCuttingLoop());
  // Clearing a loop that has no mark does nothing, and a new mark can be set afterwards.
  loop->SetCuttingLoop(0);
  loop->SetCuttingLoop(2);
  EXPECT_TRUE(loop->IsCuttingLoop());
  delete sheet.brep;
}

TEST(GxVertexuseDeleteVertexLoopPair, OnlyTheUsesOfAVertexLoopGo) {
  ContextPtr context = MakeContext();
  BuiltBrep sheet = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(sheet.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace(sheet);
  GxVertex* corner = gxtest::VertexAt(*sheet.brep, {0, 0, 0});
  const uint32_t uses = corner->GetChildCount();
  // This use belongs to a loop of edges. The call reports success but must leave the vertex's uses
  // alone.
  EXPECT_EQ(GxVertexuse::DeleteVertexLoopPair(static_cast<GxVertexuse*>(corner->GetFirstChild())), kGxSuccess);
  EXPECT_EQ(corner->GetChildCount(), uses);

  GxLoop* loop = nullptr;
  GxVertex* inner = nullptr;
  ASSERT_EQ(sheet.brep->MakeVertexInFace(face, {2, 0.5, 0}, &loop, &inner), kGxSuccess);
  ASSERT_EQ(inner->GetChildCount(), 2u);
  // Either use finds the other one beside it.
  auto* second = static_cast<GxVertexuse*>(inner->GetFirstChild()->GetNext());
  // Starting from the second use, the call has to look backwards as well to find its partner. Both
  // uses are deleted, so the pointer is dead afterwards.
  EXPECT_EQ(GxVertexuse::DeleteVertexLoopPair(second), kGxSuccess);
  EXPECT_EQ(inner->GetChildCount(), 0u);
  // A use left alone in its vertex has no partner.
  auto* lone = new (context.get()) GxVertexuse();
  inner->AddChild(lone);
  // The loop-use as parent makes this look like half of a vertex loop, so the refusal comes from
  // the missing partner.
  lone->SetParent(kGxClassLoopuse, loop->GetLoopuse());
  EXPECT_EQ(GxVertexuse::DeleteVertexLoopPair(lone), kGxOutOfMemory);
  EXPECT_EQ(inner->GetChildCount(), 1u);
  // The loop is taken out of the face first, which leaves the test to free its parts. The mate is
  // reached through the loop-use and the loop-use through the loop, so they are deleted in that
  // order.
  ASSERT_EQ(face->RemoveLoop(loop), kGxSuccess);
  delete loop->GetLoopuse()->GetMate();
  delete loop->GetLoopuse();
  delete loop;
  delete lone;
  delete sheet.brep;
}

}  // namespace
