// Attributes follow their owners: the holder turns into an array with the
// second attribute, copies receive clones or shared attributes by
// behaviour, splits and merges pass them on, and an attribute goes when its
// last owner does.
#include "geomlib/base/GxAttribute.h"

#include <gtest/gtest.h>

#include "geomlib/base/GxAObject.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxGeometry.h"

namespace {

struct Carrier : GxGeometry {};

uint32_t OwnerCount(const GxAttribute* attribute) {
  GxTA<GxAObject*> owners;
  attribute->GetOwners(owners);
  return owners.GetCount();
}

}  // namespace

TEST(GxAttribute, HolderFindAndRemoveKeepTheOrder) {
  GxQmContext context;
  Carrier object;
  auto* first = new (&context) GxLongAttribute(7, 1, kGxAttributeStay, 0);
  auto* second = new (&context) GxLongAttribute(7, 2, kGxAttributeStay, 0);
  auto* third = new (&context) GxLongAttribute(9, 3, kGxAttributeStay, 0);
  object.AddAttribute(first);
  EXPECT_EQ(object.FindAttribute(7), first);
  object.AddAttribute(second);
  object.AddAttribute(third);
  EXPECT_EQ(object.FindAttribute(7), first);
  EXPECT_EQ(object.FindAttribute(9), third);
  EXPECT_EQ(object.FindAttribute(8), nullptr);
  object.RemoveAttribute(first);
  EXPECT_EQ(object.FindAttribute(7), second);
  GxTA<GxAttribute*> list;
  object.GetAttributes(list);
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list[0], second);
  EXPECT_EQ(list[1], third);
  // A detached attribute keeps its owner entry; the caller deletes it.
  EXPECT_EQ(OwnerCount(first), 1u);
  delete first;
}

TEST(GxAttribute, ACopyReceivesAClonePerBehaviourAndSharedAttributesOutliveIt) {
  GxQmContext context;
  Carrier original;
  original.SetLinkedObject(&context);
  ASSERT_EQ(original.SetPeriodicity(4), kGxSuccess);
  EXPECT_EQ(original.SetPeriodicity(6), kGxDegenerate);
  auto* cloned = new (&context) GxVector3dAttribute(1, {1, 2, 3}, kGxAttributeClone, 5);
  auto* shared = new (&context) GxPointerAttribute(2, &context, kGxAttributeShare, 0);
  auto* staying = new (&context) GxLongAttribute(3, 42, kGxAttributeStay, 0);
  original.AddAttribute(cloned);
  original.AddAttribute(shared);
  original.AddAttribute(staying);
  {
    // Made in the context, so the clone is made there too.
    Carrier* made = new (&context) Carrier(original);
    ASSERT_NE(made, nullptr);
    Carrier& copy = *made;
    EXPECT_EQ(copy.GetLinkedObject(), nullptr);
    EXPECT_EQ(copy.GetPeriodicity(), 4);
    GxAttribute* clone = copy.FindAttribute(1);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, cloned);
    EXPECT_EQ(clone->GetFlags(), 5u);
    ASSERT_EQ(clone->GetDoubleCount(), 3u);
    EXPECT_EQ(clone->GetDoubles()[2], 3.0);
    EXPECT_EQ(clone->GetContext(), &context);
    EXPECT_EQ(copy.FindAttribute(2), shared);
    EXPECT_EQ(copy.FindAttribute(3), nullptr);
    EXPECT_EQ(OwnerCount(shared), 2u);
    delete made;
  }
  // The copy's end took its clone and left the shared one to the original.
  EXPECT_EQ(OwnerCount(shared), 1u);
  EXPECT_EQ(static_cast<GxPointerAttribute*>(original.FindAttribute(2))->GetPointer(), &context);
}

TEST(GxAttribute, SplitsAndMergesPassAttributesOn) {
  GxQmContext context;
  Carrier owner, part, result;
  auto* shared = new (&context) GxLongAttribute(5, 1, kGxAttributeShare, 0);
  owner.AddAttribute(shared);
  // Part 1 is the owner itself: only part 2 receives the attribute.
  owner.Notify(kGxEventSplit, &owner, &part);
  EXPECT_EQ(part.FindAttribute(5), shared);
  EXPECT_EQ(OwnerCount(shared), 2u);
  // A merge result that already carries the identifier receives nothing.
  auto* own = new (&context) GxLongAttribute(5, 2, kGxAttributeStay, 0);
  result.AddAttribute(own);
  owner.Notify(kGxEventMerged, &part, &result);
  GxTA<GxAttribute*> list;
  result.GetAttributes(list);
  EXPECT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(OwnerCount(shared), 2u);
}

TEST(GxAttribute, CreatedAttributesByIdentifierAndByTheContextsCreators) {
  GxQmContext context;
  GxTA<double> doubles;
  for (double d : {1.0, 2.0, 3.0}) doubles.Add(d);
  GxAttribute* vector = GxCreateAttribute(&context, kGxVectorAttributeId, kGxAttributeShare, 77, nullptr, &doubles,
                                          nullptr);
  ASSERT_NE(vector, nullptr);
  EXPECT_TRUE(vector->IsKindOf(kGxClassVector3dAttribute));
  EXPECT_EQ(vector->GetDoubleCount(), 3u);
  EXPECT_EQ(vector->GetFlags(), 0u);
  delete vector;
  // Too few doubles for a vector: none.
  doubles.SetSize(2);
  EXPECT_EQ(GxCreateAttribute(&context, kGxVectorAttributeId, 0, 0, nullptr, &doubles, nullptr), nullptr);

  GxTA<int32_t> ints;
  ints.Add(4);
  GxTA<char> chars;
  chars.Add('q');
  GxAttribute* generic = GxCreateAttribute(&context, 300, 1, 8, &ints, &doubles, &chars);
  ASSERT_NE(generic, nullptr);
  EXPECT_TRUE(generic->IsKindOf(kGxClassGenericAttribute));
  EXPECT_EQ(generic->GetIntCount(), 1u);
  EXPECT_EQ(generic->GetDoubleCount(), 2u);
  EXPECT_EQ(generic->GetChars()[0], 'q');
  GxAttribute* clone = generic->Clone(&context);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetBehaviour(), 1u);
  EXPECT_EQ(clone->GetInts()[0], 4);
  delete clone;
  delete generic;

  // A creator of the context is asked first.
  static GxLongAttribute* made = nullptr;
  ASSERT_EQ(context.AddAttributeCreator([](GxContext* c, uint32_t id, uint32_t, uint32_t, const GxTA<int32_t>*,
                                           const GxTA<double>*, const GxTA<char>*) -> GxAttribute* {
              if (id != 300) return nullptr;
              made = new (c) GxLongAttribute(id, -1, 0, 0);
              return made;
            }),
            kGxSuccess);
  GxAttribute* own = GxCreateAttribute(&context, 300, 1, 8, &ints, nullptr, nullptr);
  EXPECT_EQ(own, made);
  delete own;
  GxAttribute* other = GxCreateAttribute(&context, 301, 1, 8, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->IsKindOf(kGxClassGenericAttribute));
  delete other;
  EXPECT_EQ(context.AddAttributeCreator(nullptr), kGxBadArgument);
}
