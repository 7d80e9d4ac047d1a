/*
 * Exercises three pieces of the topology layer: handing a shell's contents to another shell,
 * clearing marks on elements, and finding where a face's corner lies in the surface's parameters.
 * The shell test empties a block's shell into a fresh one and back again, so the brep is whole
 * when it is deleted. The mark test shows that marks depend on state shared between elements. The
 * corner test checks each position by evaluating the surface there, and shows that the lookup can
 * also change the vertex.
 */
#include "geomlib/topology/GxShell.h"

#include <gtest/gtest.h>

#include "GxTestBreps.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertexuse.h"
#include "geomlib/topology/GxRegion.h"
#include "geomlib/topology/GxVertex.h"

namespace {

using gxtest::ContextPtr;
using gxtest::MakeContext;

TEST(GxShell, FaceusesMoveToAnotherShellAndBack) {
  ContextPtr context = MakeContext();
  gxtest::BuiltBrep built = gxtest::BuildBlock(context.get(), 1.0, 2.0, 3.0);
  ASSERT_EQ(built.status, kGxSuccess);
  GxTA<GxFace*> faces;
  built.brep->GetFaceList()->GetChildrenAs(faces);
  ASSERT_EQ(faces.GetCount(), 6u);
  GxShell* source = faces[0]->GetFaceuse()->GetShell();
  ASSERT_NE(source, nullptr);
  // Read before the move, since the source's own count falls to 0.
  const uint32_t count = source->GetChildCount();
  GxTA<GxEdge*> wires;
  EXPECT_EQ(source->GetWireEdges(wires), kGxSuccess);
  EXPECT_EQ(wires.GetCount(), 0u);

  GxShell* target = new (context.get()) GxShell();
  // Starting from a different child kind shows that the move also sets the target's kind to that
  // of the contents it receives.
  target->SetChildKind(kGxClassVertexuse);
  ASSERT_EQ(source->MoveContentsTo(target, nullptr), kGxSuccess);
  EXPECT_EQ(target->GetChildKind(), kGxClassFaceuse);
  EXPECT_EQ(target->GetChildCount(), count);
  EXPECT_EQ(source->GetChildCount(), 0u);
  GxTA<GxFaceuse*> moved;
  ASSERT_EQ(target->GetChildrenAs(moved), kGxSuccess);
  ASSERT_EQ(moved.GetCount(), count);
  // Moving the list is not enough: each faceuse's owner must point to the new shell too.
  for (uint32_t i = 0; i < moved.GetCount(); ++i) EXPECT_EQ(moved[i]->GetOwner(), target);

  // Returning the faceuses leaves the target empty by the time it is deleted, and the block
  // complete.
  ASSERT_EQ(target->MoveContentsTo(source, nullptr), kGxSuccess);
  EXPECT_EQ(source->GetChildCount(), count);
  EXPECT_EQ(target->GetChildCount(), 0u);
  // A null target and the shell itself are both refused; the count checked below shows that the
  // source kept its faceuses.
  EXPECT_EQ(source->MoveContentsTo(nullptr, nullptr), kGxBadArgument);
  EXPECT_EQ(source->MoveContentsTo(source, nullptr), kGxBadArgument);
  // An emptied shell has nothing left to move.
  EXPECT_EQ(target->MoveContentsTo(source, nullptr), kGxSuccess);
  EXPECT_EQ(source->GetChildCount(), count);
  delete target;
  delete built.brep;
}

TEST(GxTopology, ANewMarkGenerationUnmarksEveryElement) {
  ContextPtr context = MakeContext();
  GxVertex* a = new (context.get()) GxVertex();
  GxVertex* b = new (context.get()) GxVertex();
  EXPECT_FALSE(a->IsMarked());
  a->Mark();
  b->Mark();
  EXPECT_TRUE(a->IsMarked());
  const uint32_t word = a->GetMarkWord();
  // Called on a alone, yet b loses its mark as well. A mark holds only while the element's word
  // matches the current generation, so advancing it unmarks elements without visiting them, and
  // a's word stays as it was.
  a->NewMarkGeneration();
  EXPECT_FALSE(a->IsMarked());
  EXPECT_FALSE(b->IsMarked());
  EXPECT_EQ(a->GetMarkWord(), word);
  // Marking again stamps b with the new generation.
  b->Mark();
  EXPECT_TRUE(b->IsMarked());
  delete a;
  delete b;
}

TEST(GxVertexuse, TheSurfacePositionOfEachCornerOfTheHoledSheet) {
  ContextPtr context = MakeContext();
  gxtest::BuiltBrep built = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(built.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace(built);
  ASSERT_NE(face, nullptr);
  GxTA<GxLoop*> loops;
  face->GetLoops(loops);
  uint32_t corners = 0;
  for (uint32_t l = 0; l < loops.GetCount(); ++l) {
    GxTA<GxVertexuse*> uses;
    loops[l]->GetLoopuse()->GetVertexuses(uses);
    for (uint32_t i = 0; i < uses.GetCount(); ++i) {
      double u = 0.0;
      double v = 0.0;
      ASSERT_EQ(uses[i]->ComputeUV(&u, &v), kGxSuccess);
      GxVector3d at;
      ASSERT_EQ(face->GetSurface()->EvaluatePoint(u, v, &at), kGxSuccess);
      EXPECT_LT((at - uses[i]->GetVertex()->GetPoint()).Length(), 1e-9);
      ++corners;
    }
  }
  // Four outer corners and four of the hole, so neither loop was skipped.
  EXPECT_EQ(corners, 8u);

  // A corner lifted off the plane: its tolerance grows to twice the lift.
  GxTA<GxVertexuse*> uses;
  loops[0]->GetLoopuse()->GetVertexuses(uses);
  ASSERT_GT(uses.GetCount(), 0u);
  GxVertex* lifted = uses[0]->GetVertex();
  const GxVector3d corner = lifted->GetPoint();
  lifted->SetPoint(corner + GxVector3d{0.0, 0.0, 0.01});
  double u = 0.0;
  double v = 0.0;
  // The call succeeds for a point off the surface but writes to the vertex: a distance of 0.01
  // gives a tolerance of 0.02.
  ASSERT_EQ(uses[0]->ComputeUV(&u, &v), kGxSuccess);
  EXPECT_NEAR(lifted->GetTolerance(), 0.02, 1e-9);
  // Only the point is put back; nothing here resets the grown tolerance.
  lifted->SetPoint(corner);

  // A use with no vertex and no owner set gives an error status.
  GxVertexuse* loose = new (context.get()) GxVertexuse();
  EXPECT_EQ(loose->ComputeUV(&u, &v), kGxOutOfMemory);
  delete loose;
  delete built.brep;
}

}  // namespace
