#include <gtest/gtest.h>

#include "GxTestBreps.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceCopyMaps.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

using gxtest::BuiltBrep;
using gxtest::ContextPtr;
using gxtest::MakeContext;

template <typename T>
T* Image(const GxMapPtrToPtr& map, const T* source) {
  return GxFaceCopyMaps::ImageOf(map, source);
}

uint32_t ListCounts(const GxBrep& brep) {
  return brep.GetFaceList()->GetChildCount() * 10000 + brep.GetEdgeList()->GetChildCount() * 100 +
         brep.GetVertexList()->GetChildCount();
}

// Every entity of the copy is new and recorded; the vertices, the
// surface and the parameter curves are the source's.
void ExpectCopyOf(const GxFace* face, const GxFace* copy, const GxFaceCopyMaps& maps) {
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetSurface(), face->GetSurface());
  EXPECT_EQ(copy->GetOwner(), nullptr);
  ASSERT_NE(copy->GetFaceuse(), nullptr);
  EXPECT_EQ(copy->GetFaceuse(), Image(maps.faceuses, face->GetFaceuse()));
  EXPECT_EQ(copy->GetFaceuse()->GetMate(), Image(maps.faceuses, face->GetFaceuse()->GetMate()));
  EXPECT_EQ(copy->GetFaceuse()->GetOwner(), nullptr);
  GxTA<GxLoop*> loops, copies;
  face->GetLoops(loops);
  copy->GetLoops(copies);
  ASSERT_EQ(copies.GetCount(), loops.GetCount());
  for (uint32_t l = 0; l < loops.GetCount(); ++l) {
    EXPECT_EQ(copies[l], Image(maps.loops, loops[l]));
    const GxLoopuse* source = loops[l]->GetLoopuse();
    const GxLoopuse* image = copies[l]->GetLoopuse();
    EXPECT_EQ(image, Image(maps.loopuses, source));
    EXPECT_EQ(image->GetMate(), Image(maps.loopuses, source->GetMate()));
    EXPECT_EQ(image->GetRank(), source->GetRank());
    GxTA<GxEdgeuse*> uses, useCopies;
    source->GetEdgeuses(uses);
    image->GetEdgeuses(useCopies);
    ASSERT_EQ(useCopies.GetCount(), uses.GetCount());
    for (uint32_t i = 0; i < uses.GetCount(); ++i) {
      EXPECT_EQ(useCopies[i], Image(maps.edgeuses, uses[i]));
      EXPECT_EQ(useCopies[i]->GetParent(), image);
      EXPECT_EQ(useCopies[i]->GetParameterCurve(), uses[i]->GetParameterCurve());
      const GxEdge* edge = uses[i]->GetEdge();
      const GxEdge* edgeCopy = useCopies[i]->GetEdge();
      ASSERT_NE(edgeCopy, nullptr);
      EXPECT_EQ(edgeCopy, Image(maps.edges, edge));
      EXPECT_EQ(edgeCopy->GetOwner(), nullptr);
      EXPECT_EQ(edgeCopy->GetChildCount(), edge->GetChildCount());
      ASSERT_NE(edgeCopy->GetCurve(), nullptr);
      EXPECT_NE(edgeCopy->GetCurve(), edge->GetCurve());
      EXPECT_EQ(GxGetGeometryOwner(edgeCopy->GetCurve()), edgeCopy);
      const GxVertexuse* start = useCopies[i]->GetStart();
      EXPECT_EQ(start, Image(maps.vertexuses, uses[i]->GetStart()));
      EXPECT_EQ(start->GetParent(), useCopies[i]);
      const GxVertex* vertex = uses[i]->GetStart()->GetVertex();
      EXPECT_EQ(Image(maps.vertices, vertex), vertex);
    }
  }
}

TEST(GxFaceCopyDetached, AFaceOfABlockIsCopiedWithItsEdgesWholeAndDeletedLeavingTheSourceWhole) {
  ContextPtr context = MakeContext();
  BuiltBrep block = gxtest::BuildBlock(context.get(), 1.0, 2.0, 3.0);
  ASSERT_EQ(block.status, kGxSuccess);
  GxFace* top = gxtest::NthChild<GxFace>(block.brep->GetFaceList(), 1);
  const uint32_t counts = ListCounts(*block.brep);
  GxFaceCopyMaps maps;
  GxFace* copy = top->CopyDetached(maps);
  ExpectCopyOf(top, copy, maps);
  EXPECT_EQ(maps.faceuses.GetCount(), 2u);
  EXPECT_EQ(maps.loops.GetCount(), 1u);
  EXPECT_EQ(maps.loopuses.GetCount(), 2u);
  EXPECT_EQ(maps.edges.GetCount(), 4u);
  // Each edge of the block has four uses, two in the neighbouring face,
  // whose images keep naming that face's loop-uses.
  EXPECT_EQ(maps.edgeuses.GetCount(), 16u);
  EXPECT_EQ(maps.vertexuses.GetCount(), 16u);
  EXPECT_EQ(maps.vertices.GetCount(), 4u);
  GxTA<GxEdge*> edges;
  top->GetEdges(edges);
  GxTA<GxEdgeuse*> radial;
  edges[0]->GetEdgeuses(radial);
  for (uint32_t i = 0; i < radial.GetCount(); ++i) {
    const GxEdgeuse* image = Image(maps.edgeuses, radial[i]);
    if (radial[i]->GetFace() != top) {
      EXPECT_EQ(image->GetParent(), radial[i]->GetParent());
    }
  }
  EXPECT_EQ(ListCounts(*block.brep), counts);

  EXPECT_EQ(GxFace::DeleteDetachedCopy(copy, maps, 1), kGxBadArgument);
  ASSERT_EQ(GxFace::DeleteDetachedCopy(copy, maps, 0), kGxSuccess);
  delete copy;
  EXPECT_EQ(maps.edgeuses.GetCount(), 0u);
  EXPECT_EQ(maps.vertices.GetCount(), 4u);
  EXPECT_EQ(ListCounts(*block.brep), counts);
  EXPECT_EQ(block.brep->Validate(), kGxSuccess);
  delete block.brep;
}

TEST(GxFaceCopyDetached, HolesAndVertexLoopsAreCopiedToo) {
  ContextPtr context = MakeContext();
  BuiltBrep sheet = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(sheet.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace(sheet);
  GxLoop* vertexLoop = nullptr;
  ASSERT_EQ(sheet.brep->MakeVertexInFace(face, {2, 0.5, 0}, &vertexLoop, nullptr), kGxSuccess);
  // Parameter curves on every use, shared with the copy.
  ASSERT_EQ(face->UpdateCurvesOnSurface(), kGxSuccess);
  GxFaceCopyMaps maps;
  GxFace* copy = face->CopyDetached(maps);
  ExpectCopyOf(face, copy, maps);
  EXPECT_EQ(maps.loops.GetCount(), 3u);
  GxLoop* loopCopy = Image(maps.loops, vertexLoop);
  ASSERT_NE(loopCopy, nullptr);
  ASSERT_TRUE(loopCopy->GetLoopuse()->IsVertexLoop());
  auto* vertexuse = static_cast<GxVertexuse*>(loopCopy->GetLoopuse()->GetFirstElement());
  EXPECT_EQ(vertexuse, Image(maps.vertexuses, static_cast<GxVertexuse*>(vertexLoop->GetLoopuse()->GetFirstElement())));
  EXPECT_EQ(vertexuse->GetParent(), loopCopy->GetLoopuse());
  ASSERT_EQ(GxFace::DeleteDetachedCopy(copy, maps, 0), kGxSuccess);
  delete copy;
  // The shared parameter curves are still the source's.
  GxTA<GxLoop*> loops;
  face->GetLoops(loops);
  GxTA<GxEdgeuse*> uses;
  loops[0]->GetLoopuse()->GetEdgeuses(uses);
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    GxVector3d point;
    ASSERT_NE(uses[i]->GetPairCurve(), nullptr);
    EXPECT_EQ(uses[i]->Evaluate(0.5, true, &point, nullptr), kGxSuccess);
  }
  EXPECT_EQ(sheet.brep->Validate(), kGxSuccess);
  delete sheet.brep;
}

// A map holding a source as its own image (as the vertex map does) stops
// the deletion at that map, whichever of the six it is; the copies already
// deleted leave their maps and the rest go on a second call.
TEST(GxFaceDeleteDetachedCopy, ASourceAmongTheCopiesStopsTheDeletion) {
  ContextPtr context = MakeContext();
  BuiltBrep sheet = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(sheet.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace(sheet);
  GxVertex* corner = gxtest::VertexAt(*sheet.brep, {0, 0, 0});
  for (int which = 0; which < 6; ++which) {
    SCOPED_TRACE(which);
    GxFaceCopyMaps maps;
    GxFace* copy = face->CopyDetached(maps);
    ASSERT_NE(copy, nullptr);
    GxMapPtrToPtr* positions[6] = {&maps.faceuses, &maps.loops,  &maps.loopuses,
                                   &maps.edgeuses, &maps.edges, &maps.vertexuses};
    (*positions[which])[corner] = corner;
    EXPECT_EQ(GxFace::DeleteDetachedCopy(copy, maps, 0), kGxBadArgument);
    for (int k = 0; k < which; ++k) EXPECT_EQ(positions[k]->GetCount(), 0u);
    positions[which]->RemoveKey(corner);
    EXPECT_EQ(GxFace::DeleteDetachedCopy(copy, maps, 0), kGxSuccess);
    delete copy;
  }
  EXPECT_EQ(sheet.brep->Validate(), kGxSuccess);
  delete sheet.brep;
}

}  // namespace
