// The copy-on-write step of counted references: only a shared object is
// copied, and the reference moves to the copy.
#include <gtest/gtest.h>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxObjectRef.h"
#include "geomlib/curves/GxLine.h"

TEST(GxObjectRef, OnlyASharedObjectIsCopied) {
  GxContext context(0, 0, 0, 0);
  GxLine* made = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {0, 0, 0}, {1, 2, 3}, made), kGxSuccess);
  GxCurve* held = made;
  held->AddReference();
  // Held here alone: answered as it is.
  EXPECT_EQ(GxMakeUnique(held), made);
  EXPECT_EQ(held, made);
  EXPECT_EQ(made->GetReferenceCount(), 1u);
  // Held by another as well: the reference moves to a copy of the same
  // curve, the other holder keeps the original.
  made->AddReference();
  GxCurve* unique = GxMakeUnique(held);
  ASSERT_NE(unique, nullptr);
  EXPECT_NE(unique, made);
  EXPECT_EQ(held, unique);
  EXPECT_EQ(unique->GetReferenceCount(), 1u);
  EXPECT_EQ(made->GetReferenceCount(), 1u);
  EXPECT_EQ(unique->GetContext(), &context);
  GxVector3d p, q;
  ASSERT_EQ(unique->EvaluatePoint(0.5, &p), kGxSuccess);
  ASSERT_EQ(made->EvaluatePoint(0.5, &q), kGxSuccess);
  EXPECT_EQ((p - q).Length(), 0.0);
  unique->ReleaseReference();
  made->ReleaseReference();
  GxCurve* none = nullptr;
  EXPECT_EQ(GxMakeUnique(none), nullptr);
}
