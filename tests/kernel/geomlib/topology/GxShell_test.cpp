#include "geomlib/topology/GxShell.h"

#include <gtest/gtest.h>

#include "GxTestBreps.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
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
  const uint32_t count = source->GetChildCount();
  GxTA<GxEdge*> wires;
  EXPECT_EQ(source->GetWireEdges(wires), kGxSuccess);
  EXPECT_EQ(wires.GetCount(), 0u);

  GxShell* target = new (context.get()) GxShell();
  target->SetChildKind(kGxClassVertexuse);
  ASSERT_EQ(source->MoveContentsTo(target, nullptr), kGxSuccess);
  EXPECT_EQ(target->GetChildKind(), kGxClassFaceuse);
  EXPECT_EQ(target->GetChildCount(), count);
  EXPECT_EQ(source->GetChildCount(), 0u);
  GxTA<GxFaceuse*> moved;
  ASSERT_EQ(target->GetChildrenAs(moved), kGxSuccess);
  ASSERT_EQ(moved.GetCount(), count);
  for (uint32_t i = 0; i < moved.GetCount(); ++i) EXPECT_EQ(moved[i]->GetOwner(), target);

  ASSERT_EQ(target->MoveContentsTo(source, nullptr), kGxSuccess);
  EXPECT_EQ(source->GetChildCount(), count);
  EXPECT_EQ(target->GetChildCount(), 0u);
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
  a->NewMarkGeneration();
  EXPECT_FALSE(a->IsMarked());
  EXPECT_FALSE(b->IsMarked());
  EXPECT_EQ(a->GetMarkWord(), word);
  b->Mark();
  EXPECT_TRUE(b->IsMarked());
  delete a;
  delete b;
}

}  // namespace
