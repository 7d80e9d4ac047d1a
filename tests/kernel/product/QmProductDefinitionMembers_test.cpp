// The list members of a product definition: representation items,
// relationships and the sub-product lists they keep in step.
#include <gtest/gtest.h>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductRelationship.h"
#include "representation/QmPoint.h"

namespace {

// A relationship from a user definition to the definition it uses.
QmCstPtr<QmProductRelationship> MakeRelationship(QmProductDefinition* related) {
  QmCstPtr<QmProductRelationship> relationship(new QmProductRelationship);
  relationship->SetRelatedDefinition(related);
  return relationship;
}

TEST(QmProductDefinitionMembers, AddRepresentationItemAppendsACountedReference) {
  QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
  QmCstPtr<QmPoint> point(new QmPoint);
  definition->AddRepresentationItem(point.Get());
  definition->AddRepresentationItem(point.Get());
  ASSERT_EQ(definition->m_aRepresentationItems.GetCount(), 2u);
  EXPECT_EQ(definition->m_aRepresentationItems.GetAt(1), point.Get());
  EXPECT_EQ(point->GetReferenceCount(), 3u);
  definition.Reset();
  EXPECT_EQ(point->GetReferenceCount(), 1u);
}

TEST(QmProductDefinitionMembers, RelationshipsKeepTheRelatedSubProductsInStep) {
  QmCstPtr<QmProductDefinition> assembly(new QmProductDefinition);
  QmCstPtr<QmProductDefinition> part(new QmProductDefinition);
  QmCstPtr<QmProductRelationship> first = MakeRelationship(part.Get());
  QmCstPtr<QmProductRelationship> second = MakeRelationship(part.Get());

  assembly->AddRelationship(first.Get());
  assembly->AddRelationship(second.Get());
  ASSERT_EQ(assembly->m_aRelationships.GetCount(), 2u);
  EXPECT_EQ(assembly->m_aRelationships.GetAt(0), first.Get());
  EXPECT_EQ(first->GetReferenceCount(), 2u);
  // The part lists its user once, however many relationships lead to it.
  ASSERT_EQ(part->m_aSubProducts.GetCount(), 1u);
  EXPECT_EQ(part->m_aSubProducts.GetAt(0), assembly.Get());
  EXPECT_EQ(assembly->GetReferenceCount(), 2u);

  // Removing a relationship makes the related definition drop this one.
  assembly->RemoveRelationship(first.Get());
  ASSERT_EQ(assembly->m_aRelationships.GetCount(), 1u);
  EXPECT_EQ(assembly->m_aRelationships.GetAt(0), second.Get());
  EXPECT_EQ(first->GetReferenceCount(), 1u);
  EXPECT_EQ(part->m_aSubProducts.GetCount(), 0u);
  EXPECT_EQ(assembly->GetReferenceCount(), 1u);

  // A relationship that is not listed changes nothing more.
  QmCstPtr<QmProductRelationship> stranger = MakeRelationship(part.Get());
  assembly->RemoveRelationship(stranger.Get());
  EXPECT_EQ(assembly->m_aRelationships.GetCount(), 1u);
  EXPECT_EQ(part->m_aSubProducts.GetCount(), 0u);
  EXPECT_EQ(assembly->GetReferenceCount(), 1u);
  EXPECT_EQ(stranger->GetReferenceCount(), 1u);
}

TEST(QmProductDefinitionMembers, RemovingTheLastReferencesInsideTheCallIsSafe) {
  // The assembly is held only by the part's sub-product list and the
  // relationship only by the assembly: both die with the removal.
  QmCstPtr<QmProductDefinition> part(new QmProductDefinition);
  QmProductDefinition* assembly = new QmProductDefinition;
  QmProductRelationship* relationship = new QmProductRelationship;
  relationship->SetRelatedDefinition(part.Get());
  assembly->AddRelationship(relationship);
  ASSERT_EQ(assembly->GetReferenceCount(), 1u);
  ASSERT_EQ(relationship->GetReferenceCount(), 1u);
  ASSERT_EQ(part->GetReferenceCount(), 2u);
  assembly->RemoveRelationship(relationship);  // deletes both (checked by the sanitizer)
  EXPECT_EQ(part->m_aSubProducts.GetCount(), 0u);
  EXPECT_EQ(part->GetReferenceCount(), 1u);
}

TEST(QmProductDefinitionMembers, SubProductsAndBadRelationships) {
  QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
  QmCstPtr<QmProductDefinition> user(new QmProductDefinition);
  QmCstPtr<QmProductDefinition> other(new QmProductDefinition);
  definition->AddSubProduct(user.Get());
  definition->RemoveSubProduct(other.Get());  // not listed: nothing
  EXPECT_EQ(definition->m_aSubProducts.GetCount(), 1u);
  definition->RemoveSubProduct(user.Get());
  EXPECT_EQ(definition->m_aSubProducts.GetCount(), 0u);
  EXPECT_EQ(user->GetReferenceCount(), 1u);

  QmCstPtr<QmProductRelationship> unrelated(new QmProductRelationship);
  EXPECT_THROW(definition->AddRelationship(nullptr), QmStrongAssertFailed);
  EXPECT_THROW(definition->AddRelationship(unrelated.Get()), QmStrongAssertFailed);
  EXPECT_THROW(definition->RemoveRelationship(nullptr), QmStrongAssertFailed);
  EXPECT_THROW(definition->RemoveRelationship(unrelated.Get()), QmStrongAssertFailed);
  EXPECT_EQ(definition->m_aRelationships.GetCount(), 0u);
}

}  // namespace
