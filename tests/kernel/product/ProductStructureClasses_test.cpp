// Default construction and destruction of the product-structure classes:
// the generic product information a new product definition owns alone,
// the empty boxes, and the release of references.
#include <gtest/gtest.h>

#include "product/QmOldProductInformation.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductRelationship.h"
#include "product/QmProductRelationshipItem.h"
#include "product/QmStepEntityReference.h"
#include "product/QmStepExtendedEntityReference.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

using qm::test::CheckDefaultConstruction;
using qm::test::QmClassCase;

// Index i belongs to the key with bit 1 << i, so m_adValues[4], 0.001, is reported as key 16 on a
// mismatch.
void ExpectGenericValues(const QmGenericProductValues& v) {
  const double expected[6] = {0.001, 1e-6, 1.0, 1.0, 0.001, 10000.0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(v.m_adValues[i], expected[i]) << "key " << (1 << i);
  EXPECT_EQ(v.m_usValue, 3u);
}

TEST(ProductStructureClasses, ConstructAsTheCatalogueSays) {
  // Only classes listed here are checked; a new product-structure class needs its own entry.
  const QmClassCase cases[] = {
      QM_CLASS_CASE(QmPartDefinition),
      QM_CLASS_CASE(QmProductDefinition),
      QM_CLASS_CASE(QmProductRelationship),
      QM_CLASS_CASE(QmProductRelationshipItem),
      QM_CLASS_CASE(QmStepEntityReference),
      QM_CLASS_CASE(QmStepExtendedEntityReference),
      QM_CLASS_CASE(QmProductInformationGeneric),
      QM_CLASS_CASE(QmOldProductInformation),
      QM_CLASS_CASE(QmProductInformation),
  };
  for (const auto& c : cases) CheckDefaultConstruction(c);
}

TEST(ProductStructureClasses, ProductInformationDefaults) {
  QmProductInformationGeneric generic;
  // No key is marked as defined although the values below are already filled in. A nonzero value
  // is therefore no sign that someone set it.
  EXPECT_EQ(generic.m_uiDefinedKeys, 0u);
  ExpectGenericValues(generic.m_oValues);
  EXPECT_TRUE(generic.m_oText.IsNull());
  EXPECT_TRUE(generic.GetFilePath().IsNull());

  QmOldProductInformation old;
  ExpectGenericValues(old.m_oValues);
  EXPECT_TRUE(old.m_oText0.IsNull());
  EXPECT_TRUE(old.m_oText2.IsNull());
}

TEST(ProductStructureClasses, DefinitionDefaults) {
  QmProductDefinition definition;
  EXPECT_TRUE(definition.m_oBoundingBox.IsEmpty());
  // An empty box is stored inverted, with its minimum 1 above its maximum -1, so emptiness needs
  // no separate flag and cannot be confused with a box of one point.
  EXPECT_EQ(definition.m_oBoundingBox.m_min.m_dX, 1.0);
  EXPECT_EQ(definition.m_oBoundingBox.m_max.m_dX, -1.0);
  EXPECT_EQ(definition.m_sLoadState, (QmProductLoadState{0, -2, 3}));
  EXPECT_EQ(definition.m_aRepresentationItems.GetCount(), 0u);

  QmPartDefinition part;
  EXPECT_TRUE(part.m_oBoundingBox.IsEmpty());
  EXPECT_EQ(part.m_oBoundingBox.m_min.m_dX, 1.0);

  QmStepEntityReference reference;
  EXPECT_EQ(reference.GetTarget(), nullptr);
  EXPECT_EQ(reference.m_pPlacement, nullptr);
  EXPECT_EQ(reference.m_uiValue, 0u);
}

TEST(ProductStructureClasses, NewDefinitionOwnsAGenericProductInformation) {
  QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
  QmProductInformation* information = definition->GetProductInformation();
  ASSERT_NE(information, nullptr);
  // The largest 32-bit value is no count but the mark of an object with exactly one owner, here
  // the definition.
  EXPECT_EQ(information->GetReferenceCount(), 0xFFFFFFFFu);
  auto* generic = dynamic_cast<QmProductInformationGeneric*>(information);
  ASSERT_NE(generic, nullptr);
  ExpectGenericValues(generic->m_oValues);
  // A counted pointer neither counts nor releases an exclusive child.
  { QmCstPtr<QmProductInformation> other(information); }
  // Had the pointer counted, adding one to 0xFFFFFFFF would have wrapped to 0 and the mark would
  // be lost.
  EXPECT_EQ(information->GetReferenceCount(), 0xFFFFFFFFu);
  // Setting the same one changes nothing.
  definition->SetProductInformation(information);
  // The child already carries the exclusive mark, so a setter that did not compare pointers first
  // might clone it, or delete the very object it is to keep.
  EXPECT_EQ(definition->GetProductInformation(), information);
}

// The reference count decides what the setter does: an object with a holder is cloned, one with a
// count of 0 is taken over.
TEST(ProductStructureClasses, InformationHeldElsewhereIsClonedNotTaken) {
  QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
  QmCstPtr<QmProductInformationGeneric> shared(new QmProductInformationGeneric);
  // 0.5 differs from the default 0.001, so finding it in the clone shows that the values were
  // copied and not just built anew.
  shared->m_oValues.m_adValues[0] = 0.5;
  definition->SetProductInformation(shared.Get());
  QmProductInformation* kept = definition->GetProductInformation();
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept, shared.Get());
  EXPECT_EQ(kept->GetReferenceCount(), 0xFFFFFFFFu);
  // The clone leaves the original with its one holder, `shared`.
  EXPECT_EQ(shared->GetReferenceCount(), 1u);
  auto* copy = dynamic_cast<QmProductInformationGeneric*>(kept);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_oValues.m_adValues[0], 0.5);

  // An object no one holds is adopted as it is; the former child goes.
  auto* fresh = new QmProductInformationGeneric;
  // The definition owns `fresh` from here on, so the test must neither delete it nor wrap it.
  // `kept` and `copy` point to the former child and must not be used after this line.
  definition->SetProductInformation(fresh);
  EXPECT_EQ(definition->GetProductInformation(), fresh);
  EXPECT_EQ(fresh->GetReferenceCount(), 0xFFFFFFFFu);
  // Null is accepted and leaves the definition with no information at all, unlike a newly built
  // one.
  definition->SetProductInformation(nullptr);
  EXPECT_EQ(definition->GetProductInformation(), nullptr);
}

TEST(ProductStructureClasses, ReferencesAreReleasedOnDestruction) {
  QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  {
    QmCstPtr<QmProductRelationship> relationship(new QmProductRelationship);
    relationship->SetRelatedDefinition(definition.Get());
    QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference);
    reference->SetTarget(part.Get());
    // The extended reference is held through a pointer to its base class, so its release must work
    // through that type as well.
    QmCstPtr<QmStepEntityReference> copy(new QmStepExtendedEntityReference);
    copy->SetTarget(part.Get());
    // This closes a cycle: the definition lists a relationship that refers back to the same
    // definition.
    definition->m_aRelationships.Append(relationship.Get());
    EXPECT_EQ(definition->GetReferenceCount(), 2u);
    // One for `part` itself and one for each of the two entity references. The definition likewise
    // counts its own pointer and the relationship.
    EXPECT_EQ(part->GetReferenceCount(), 3u);
    // Breaks the cycle while the local pointers still live. The relationship is then freed at the
    // end of the scope, which takes the definition from 2 back to 1.
    definition->m_aRelationships.Clear();
  }
  EXPECT_EQ(definition->GetReferenceCount(), 1u);
  EXPECT_EQ(part->GetReferenceCount(), 1u);
}

TEST(ProductStructureClasses, EntityReferenceCopySharesTheTarget) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmStepEntityReference reference;
  reference.SetTarget(part.Get());
  reference.m_uiValue = 5;
  QmCstPtr<QmStepEntityReference> copy(new QmStepEntityReference(reference));
  // The copy starts a count of its own, which the pointer raises to 1; the count is not part of
  // what is copied.
  EXPECT_EQ(copy->GetReferenceCount(), 1u);
  EXPECT_EQ(copy->GetTarget(), part.Get());
  EXPECT_EQ(copy->m_uiValue, 5u);
  // The holders are `part`, the original reference and the copy. A copy that took over the bare
  // pointer without counting would show 2 here and later release the part once too often.
  EXPECT_EQ(part->GetReferenceCount(), 3u);
}

}  // namespace
