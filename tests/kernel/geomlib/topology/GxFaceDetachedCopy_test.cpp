/*
 * Exercises the life of a detached face copy: made from a face of a B-rep, then either deleted or
 * put back in place of the face after a split. The copy step fills a set of maps from source
 * entity to image, and the same maps must be handed to the later delete or restore, so they have
 * to live as long as the copy does. ExpectCopyOf walks source and copy side by side and checks
 * each pair through those maps. DeleteUnlinked frees by hand what a restore takes out of the
 * B-rep, since deleting the B-rep no longer reaches it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GxTestBreps.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxCFace.h"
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

// T comes from the source pointer, so an image looked up in an untyped map comes back with its
// source's type.
template <typename T>
T* Image(const GxMapPtrToPtr& map, const T* source) {
  return GxFaceCopyMaps::ImageOf(map, source);
}

// Packs the three counts into one number so that a single comparison covers them: a block with 6
// faces, 12 edges and 8 vertices gives 61208. The digits stay apart while edges and vertices each
// number below 100. Compound faces are not counted.
uint32_t ListCounts(const GxBrep& brep) {
  return brep.GetFaceList()->GetChildCount() * 10000 + brep.GetEdgeList()->GetChildCount() * 100 +
         brep.GetVertexList()->GetChildCount();
}

// Every entity of the copy is new and recorded; the vertices, the
// surface and the parameter curves are the source's.
void ExpectCopyOf(const GxFace* face, const GxFace* copy, const GxFaceCopyMaps& maps) {
  // A failed ASSERT leaves only this helper; the test that called it runs on.
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetSurface(), face->GetSurface());
  // Having no owner is what makes the copy detached: neither it nor its face-use hangs in a list
  // of the B-rep.
  EXPECT_EQ(copy->GetOwner(), nullptr);
  ASSERT_NE(copy->GetFaceuse(), nullptr);
  EXPECT_EQ(copy->GetFaceuse(), Image(maps.faceuses, face->GetFaceuse()));
  EXPECT_EQ(copy->GetFaceuse()->GetMate(), Image(maps.faceuses, face->GetFaceuse()->GetMate()));
  EXPECT_EQ(copy->GetFaceuse()->GetOwner(), nullptr);
  // Loops, and the edge-uses below, are paired by index, so the copy must keep the source's order
  // as well as its members.
  GxTA<GxLoop*> loops, copies;
  face->GetLoops(loops);
  copy->GetLoops(copies);
  ASSERT_EQ(copies.GetCount(), loops.GetCount());
  for (uint32_t l = 0; l < loops.GetCount(); ++l) {
    EXPECT_EQ(copies[l], Image(maps.loops, loops[l]));
    const GxLoopuse* source = loops[l]->GetLoopuse();
    const GxLoopuse* image = copies[l]->GetLoopuse();
    EXPECT_EQ(image, Image(maps.loopuses, source));
    // The mate is looked up separately because the walk below follows the edge-uses of one side
    // only.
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
      // The edge copy has as many children as its source although just one of the faces around
      // that edge was copied.
      EXPECT_EQ(edgeCopy->GetChildCount(), edge->GetChildCount());
      ASSERT_NE(edgeCopy->GetCurve(), nullptr);
      // Unlike the surface and the parameter curves, the edge's own curve is duplicated, and the
      // duplicate belongs to the edge copy.
      EXPECT_NE(edgeCopy->GetCurve(), edge->GetCurve());
      EXPECT_EQ(GxGetGeometryOwner(edgeCopy->GetCurve()), edgeCopy);
      const GxVertexuse* start = useCopies[i]->GetStart();
      EXPECT_EQ(start, Image(maps.vertexuses, uses[i]->GetStart()));
      EXPECT_EQ(start->GetParent(), useCopies[i]);
      const GxVertex* vertex = uses[i]->GetStart()->GetVertex();
      // Vertices are recorded as their own images, so this map never names anything that may be
      // deleted with the copy.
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
  // The face has two sides, hence two face-uses, and its single loop has one loop-use on each of
  // them.
  EXPECT_EQ(maps.faceuses.GetCount(), 2u);
  EXPECT_EQ(maps.loops.GetCount(), 1u);
  EXPECT_EQ(maps.loopuses.GetCount(), 2u);
  EXPECT_EQ(maps.edges.GetCount(), 4u);
  // Each edge of the block has four uses, two in the neighbouring face,
  // whose images keep naming that face's loop-uses.
  EXPECT_EQ(maps.edgeuses.GetCount(), 16u);
  // Each of the 16 edge-uses brings its own start vertex-use, while the vertices behind them are
  // just the four corners of the top.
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

  // The refused call must leave copy and maps usable, because the next call deletes with the same
  // ones.
  EXPECT_EQ(GxFace::DeleteDetachedCopy(copy, maps, 1), kGxBadArgument);
  ASSERT_EQ(GxFace::DeleteDetachedCopy(copy, maps, 0), kGxSuccess);
  // The deletion frees the parts recorded in the maps but not the face object, which stays with
  // the caller.
  delete copy;
  EXPECT_EQ(maps.edgeuses.GetCount(), 0u);
  // The vertex entries outlive the deletion, since they name the source's own vertices.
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
  // The point lies between the sheet's side y = 0 and the hole's side y = 1, so it adds a loop
  // made of a single vertex: outer, hole and vertex make the three loops counted below.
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
  // Evaluating with true reads the parameter curve itself, so a curve freed along with the copy
  // would show up here.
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
  // Every pass needs a fresh copy, because each one ends with the copy deleted.
  for (int which = 0; which < 6; ++which) {
    SCOPED_TRACE(which);
    GxFaceCopyMaps maps;
    GxFace* copy = face->CopyDetached(maps);
    ASSERT_NE(copy, nullptr);
    // The array order is the order in which the deletion empties the maps, and the check on the
    // earlier maps depends on it. With which = 3 the intruder sits in the edge-use map, so the
    // face-use, loop and loop-use maps must already be empty.
    GxMapPtrToPtr* positions[6] = {&maps.faceuses, &maps.loops,  &maps.loopuses,
                                   &maps.edgeuses, &maps.edges, &maps.vertexuses};
    (*positions[which])[corner] = corner;
    EXPECT_EQ(GxFace::DeleteDetachedCopy(copy, maps, 0), kGxBadArgument);
    for (int k = 0; k < which; ++k) EXPECT_EQ(positions[k]->GetCount(), 0u);
    // Only the planted entry is taken out; the second call then has to cope with maps that are
    // already empty.
    positions[which]->RemoveKey(corner);
    EXPECT_EQ(GxFace::DeleteDetachedCopy(copy, maps, 0), kGxSuccess);
    delete copy;
  }
  EXPECT_EQ(sheet.brep->Validate(), kGxSuccess);
  delete sheet.brep;
}


// Deletes the faces and edges that a restore took out of the B-rep, with
// their uses; the parameter curves the copies share are left to them.
void DeleteUnlinked(GxCFace* compound, const std::vector<GxEdge*>& edges, const GxFaceCopyMaps& maps) {
  GxTA<GxFace*> members;
  compound->GetFaces(members);
  for (GxEdge* edge : edges) {
    // An edge that still has an owner is still in the B-rep, and deleting it would leave a
    // dangling entry there.
    ASSERT_EQ(edge->GetOwner(), nullptr);
    GxTA<GxEdgeuse*> uses;
    // The uses are gathered before the first is deleted, so the walk around the edge never meets a
    // freed one.
    edge->GetEdgeuses(uses);
    for (uint32_t i = 0; i < uses.GetCount(); ++i) {
      const GxEdgeuse* image = Image(maps.edgeuses, uses[i]);
      // Clearing the pointer keeps the curve from going with the old use while the copy still
      // refers to it. Uses of an edge made after the copy have no image and skip this.
      if (image != nullptr && image->GetParameterCurve() == uses[i]->GetParameterCurve())
        uses[i]->SetParameterCurve(nullptr);
      GxVertexuse* start = uses[i]->GetStart();
      ASSERT_TRUE(start == nullptr || start->GetOwner() == nullptr);
      delete start;
      delete uses[i];
    }
    delete edge;
  }
  for (uint32_t m = 0; m < members.GetCount(); ++m) {
    GxFace* member = members[m];
    ASSERT_EQ(member->GetOwner(), nullptr);
    // Both sides are fetched up front, because the mate can't be read from a deleted face-use.
    GxFaceuse* sides[2] = {member->GetFaceuse(), member->GetFaceuse()->GetMate()};
    GxTA<GxLoop*> loops;
    member->GetLoops(loops);
    for (GxFaceuse* side : sides) {
      ASSERT_EQ(side->GetOwner(), nullptr);
      GxTA<GxLoopuse*> loopuses;
      side->GetChildrenAs(loopuses);
      for (uint32_t i = 0; i < loopuses.GetCount(); ++i) delete loopuses[i];
    }
    for (uint32_t i = 0; i < loops.GetCount(); ++i) delete loops[i];
    delete sides[0];
    delete sides[1];
    delete member;
  }
  delete compound;
}

// The top of a block split along its diagonal and put back from the copy
// taken before: the B-rep has its six faces again, the copy in the place
// of the top, its neighbours running along the copy's edges.
TEST(GxFaceRestoreFromDetachedCopy, ASplitFaceOfABlockIsPutBackFromItsCopy) {
  ContextPtr context = MakeContext();
  BuiltBrep block = gxtest::BuildBlock(context.get(), 1.0, 2.0, 3.0);
  ASSERT_EQ(block.status, kGxSuccess);
  GxBrep* brep = block.brep;
  brep->SetDropSingleCEntity(1);
  brep->SetKeepCEntities(1);
  GxFace* top = gxtest::NthChild<GxFace>(brep->GetFaceList(), 1);
  const uint32_t counts = ListCounts(*brep);
  GxFaceCopyMaps maps;
  GxFace* copy = top->CopyDetached(maps);
  ASSERT_NE(copy, nullptr);
  // Starts as neither 0 nor 1, so the check below proves that the call wrote it.
  uint8_t changed = 7;
  // Nothing has been split yet, so the restore succeeds without changing anything and the copy
  // remains usable for the real one.
  EXPECT_EQ(GxFace::RestoreFromDetachedCopy(copy, 0, 0, maps, &changed), kGxSuccess);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(copy->GetOwner(), nullptr);

  // The top's four edges are noted before the split, as the restore will swap them for the copy's;
  // with the cut, five edges are left to free.
  std::vector<GxEdge*> unlinked;
  GxTA<GxEdge*> edges;
  top->GetEdges(edges);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) unlinked.push_back(edges[i]);
  GxVertex* a = gxtest::VertexAt(*brep, {0, 0, 3});
  GxVertex* b = gxtest::VertexAt(*brep, {1, 2, 3});
  GxLine* diagonal = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(context.get(), 3, a->GetPoint(), b->GetPoint(), diagonal), kGxSuccess);
  GxEdge* cut = nullptr;
  GxFace* made = nullptr;
  ASSERT_EQ(brep->MakeEdgeInFace(top, a, b, diagonal, nullptr, 0.0, 1.0, 1, 1e-6, 0, &cut, nullptr, &made),
            kGxSuccess);
  unlinked.push_back(cut);
  ASSERT_EQ(brep->GetCFaceList()->GetChildCount(), 1u);
  // Kept now because the restore empties the compound list, after which the compound can be
  // reached only through this pointer.
  GxCFace* compound = gxtest::NthChild<GxCFace>(brep->GetCFaceList(), 0);
  // Counts that do not match one new compound face are refused untouched.
  EXPECT_EQ(GxFace::RestoreFromDetachedCopy(copy, 0, 1, maps, &changed), kGxSuccess);
  EXPECT_EQ(changed, 0);
  // The two mismatches answer differently: the one above reports success with changed at 0, this
  // one an error. Success alone therefore doesn't mean that the face was restored.
  EXPECT_EQ(GxFace::RestoreFromDetachedCopy(copy, 1, 2, maps, &changed), kGxBadArgument);
  // The split turned one of six faces into two: 6 - 1 + 2 = 7.
  EXPECT_EQ(brep->GetFaceList()->GetChildCount(), 7u);

  ASSERT_EQ(GxFace::RestoreFromDetachedCopy(copy, 0, 0, maps, &changed), kGxSuccess);
  EXPECT_EQ(changed, 1);
  // Five edges leave and the copy's four come in: 12 + 1 - 5 + 4 = 12, as before the split.
  EXPECT_EQ(ListCounts(*brep), counts);
  EXPECT_EQ(brep->GetCFaceList()->GetChildCount(), 0u);
  EXPECT_EQ(gxtest::NthChild<GxFace>(brep->GetFaceList(), 1), copy);
  // The surface has to be the copy's by now, since the old faces are deleted while the B-rep lives
  // on.
  EXPECT_EQ(GxGetGeometryOwner(copy->GetSurface()), copy);
  EXPECT_EQ(copy->GetBrep(), brep);
  // The side faces run along the copy's edges.
  GxTA<GxEdge*> copyEdges;
  copy->GetEdges(copyEdges);
  ASSERT_EQ(copyEdges.GetCount(), 4u);
  for (uint32_t i = 0; i < copyEdges.GetCount(); ++i) {
    EXPECT_EQ(copyEdges[i]->GetOwner(), brep->GetEdgeList());
    GxTA<GxFace*> faces;
    copyEdges[i]->GetFaces(faces);
    // The two faces are the copy and one side face; a leftover piece of the split top would make a
    // third.
    EXPECT_EQ(faces.GetCount(), 2u);
    for (uint32_t f = 0; f < faces.GetCount(); ++f) EXPECT_EQ(faces[f]->GetOwner(), brep->GetFaceList());
  }
  EXPECT_EQ(brep->Validate(), kGxSuccess);
  // Runs after the restore and before the B-rep goes, with the maps still filled, as they tell
  // which parameter curves the copy shares.
  DeleteUnlinked(compound, unlinked, maps);
  delete brep;
}

}  // namespace
