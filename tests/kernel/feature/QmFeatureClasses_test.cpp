// Default construction of the feature tree classes, the equality of the
// feature parameters, and the ownership of the feature-based entity.
#include <gtest/gtest.h>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedArrays.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureAtom.h"
#include "feature/QmFeatureAtomDouble.h"
#include "feature/QmFeatureAtomEnum.h"
#include "feature/QmFeatureAtomInt.h"
#include "feature/QmFeatureAtomString.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureContour.h"
#include "feature/QmFeatureCsys.h"
#include "feature/QmFeatureCurve.h"
#include "feature/QmFeatureDirection.h"
#include "feature/QmFeatureFunctionsHandler.h"
#include "feature/QmFeatureGroup.h"
#include "feature/QmFeatureParameter.h"
#include "feature/QmFeaturePoint.h"
#include "feature/QmFeatureReference.h"
#include "feature/QmFeatureReferenceGeometry.h"
#include "feature/QmFeatureSurface.h"
#include "feature/QmGenericFeatureTypeData.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

// Checks the feature classes at object level: default state, run-time identity, equality and who
// frees what. A table drives the construction check, and the remaining tests build small objects
// by hand, in places writing the raw fields of arrays to reach a given state. Several of them have
// no assertion for the freeing itself and count on AddressSanitizer to report a leak, so they
// prove less in a build without it.
TEST(QmFeatureClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmFeatureBasedEntity), QM_CLASS_CASE(QmFeature),
      QM_CLASS_CASE(QmFeatureAtom),        QM_CLASS_CASE(QmFeatureAtomDouble),
      QM_CLASS_CASE(QmFeatureAtomEnum),    QM_CLASS_CASE(QmFeatureAtomInt),
      QM_CLASS_CASE(QmFeatureAtomString),  QM_CLASS_CASE(QmFeatureContour),
      QM_CLASS_CASE(QmFeatureCsys),        QM_CLASS_CASE(QmFeatureCurve),
      QM_CLASS_CASE(QmFeatureDirection),   QM_CLASS_CASE(QmFeatureGroup),
      QM_CLASS_CASE(QmFeatureParameterArray), QM_CLASS_CASE(QmFeatureParameterCopy),
      QM_CLASS_CASE(QmFeatureParameterSingle), QM_CLASS_CASE(QmFeaturePoint),
      QM_CLASS_CASE(QmFeatureReference),   QM_CLASS_CASE(QmFeatureSurface),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

TEST(QmFeatureClasses, UncountedClassesLiveInThePoolToo) {
  auto* handler = new QmFeatureFunctionsHandler;
  EXPECT_TRUE(handler->m_oReaderData.m_oPrefix.IsNull());
  EXPECT_TRUE(handler->m_oReaderData.m_oModuleFile.IsNull());
  EXPECT_EQ(handler->m_oReaderData.m_uiFormatId, 0u);
  EXPECT_FALSE(handler->m_oReaderData.m_bResourcesLoaded);
  // A new handler starts with the shared default table, entry by entry. The defaults can be called
  // with null and answer -1, so an entry that was not replaced reports failure instead of
  // crashing.
  for (uint32_t i = 0; i < kQmFeatureFunctionCount; ++i) {
    EXPECT_EQ(handler->m_oFunctions.m_apfFunctions[i], GetDefaultFeatureFunctions().m_apfFunctions[i]);
    EXPECT_EQ(handler->m_oFunctions.m_apfFunctions[i](nullptr), -1);
  }
  delete handler;
  // Covers the array forms of new and delete, which are separate operators from the single-object
  // forms used above.
  delete[] new QmFeatureFunctionsHandler[2];

  auto* data = new QmGenericFeatureTypeData[3];
  // The last of three elements is examined, which shows that construction went through the whole
  // array and not just its first element.
  EXPECT_TRUE(data[2].m_bIsValid);
  EXPECT_EQ(data[2].m_uiType, 0u);
  delete[] data;
}

TEST(QmFeatureClasses, AtomStringStartsWithTheEmptyText) {
  QmFeatureAtomString atom;
  EXPECT_FALSE(atom.m_sValue.IsNull());
  EXPECT_TRUE(atom.m_sValue.IsEmpty());
  // The array is filled through its fields: room for two texts, one in use. The atom's destructor
  // then has to free both the block and the text inside it.
  atom.m_asValues.m_pData = NewStringBlock(2);
  atom.m_asValues.m_uiCapacity = 2;
  atom.m_asValues.m_pData[0] = QmString(u"depth");
  atom.m_asValues.m_uiCount = 1;
}  // ASan reports the texts if they leak

TEST(QmFeatureClasses, ReferenceGeometryAnswersForTheObjectItHolds) {
  QmFeatureReferenceGeometry geometry;
  // Without a held object the type queries throw, while the class name and the depth have a
  // fallback: "Unknown" and all ones.
  EXPECT_THROW(geometry.GetType(), QmStrongAssertFailed);
  EXPECT_THROW(geometry.IsKindOf(1000041), QmStrongAssertFailed);
  EXPECT_STREQ(geometry.GetClassName(), "Unknown");
  EXPECT_EQ(geometry.GetKindOfDepth(1000041), 0xFFFFFFFFu);
  geometry.m_pObject = new QmFeatureCurve;
  // The answers now come from the held curve: its own type 1000290 and the kind 1000289 are
  // accepted, 1000291 is not. The class name stays "Unknown" even so.
  EXPECT_EQ(geometry.GetType(), 1000290u);
  EXPECT_TRUE(geometry.IsKindOf(1000289));
  EXPECT_FALSE(geometry.IsKindOf(1000291));
  EXPECT_STREQ(geometry.GetClassName(), "Unknown");
}

TEST(QmFeatureClasses, ParametersAreEqualForTheSameEntitiesOnly) {
  // The holders own both points for the whole test, so the raw pointers below stay valid while
  // parameters come and go.
  const QmCstPtr<QmFeaturePoint> heldEntity(new QmFeaturePoint);
  const QmCstPtr<QmFeaturePoint> heldTwin(new QmFeaturePoint);  // equal content, another object
  QmFeaturePoint* entity = heldEntity.Get();
  QmFeaturePoint* twin = heldTwin.Get();
  struct Case {
    const char* what;
    uint32_t value;
    QmStep* entity;
    bool equal;
  };
  QmFeatureParameterSingle reference;
  reference.m_uiValue = 4;
  reference.m_pEntity = entity;
  for (const Case& c : {Case{"same entity and value", 4, entity, true},
                        Case{"another value", 5, entity, false},
                        Case{"an equal entity", 4, twin, false},
                        Case{"no entity", 4, nullptr, false}}) {
    SCOPED_TRACE(c.what);
    QmFeatureParameterSingle other;
    other.m_uiValue = c.value;
    other.m_pEntity = c.entity;
    // Asked in both directions, because equality has to be symmetric, also when one side has no
    // entity.
    EXPECT_EQ(reference.IsEqual(other), c.equal);
    EXPECT_EQ(other.IsEqual(reference), c.equal);
  }
  // The same content in another parameter class is not equal.
  QmFeatureParameterCopy copy;
  // Value and entity match the reference, so the class is the one difference left to make the
  // comparison fail.
  copy.m_uiValue = 4;
  copy.m_pEntity = entity;
  EXPECT_FALSE(reference.IsEqual(copy));
  EXPECT_TRUE(copy.IsEqual(copy));

  QmFeatureParameterArray first, second;
  EXPECT_TRUE(first.IsEqual(second));  // two empty arrays
  first.m_apEntities.Append(entity);
  EXPECT_FALSE(first.IsEqual(second));
  // Both arrays now hold one point of equal content, yet they differ: entities are compared by
  // identity.
  second.m_apEntities.Append(twin);
  EXPECT_FALSE(first.IsEqual(second));
  QmFeatureParameterArray third;
  third.m_apEntities.Append(entity);
  EXPECT_TRUE(first.IsEqual(third));
  // Same entity list, other value: the value counts for arrays as it does for single parameters.
  third.m_uiValue = 1;
  EXPECT_FALSE(first.IsEqual(third));
  EXPECT_FALSE(first.IsEqual(reference));
}

TEST(QmFeatureClasses, FeatureBasedEntityDeletesItsTreesAndReleasesItsLists) {
  auto* shared = new QmFeature;
  // This count belongs to the test and keeps the feature alive past the entity. The two lists add
  // one each, which makes 3; deleting the entity must take back exactly those two.
  shared->AddReference();
  auto* entity = new QmFeatureBasedEntity;
  entity->m_apTrees.m_pData = NewOwnedPtrBlock<QmFeature>(2);
  entity->m_apTrees.m_uiCapacity = 2;
  auto* tree = new QmFeatureGroup;
  tree->m_uiCount = kQmgExclusiveCount;
  tree->m_apChildren.Append(new QmFeatureAtomInt);
  // The tree goes into the block as a raw pointer without a further count, so the entity's
  // destructor has to delete it, and the child with it.
  entity->m_apTrees.m_pData[0] = tree;
  entity->m_apTrees.m_uiCount = 1;
  entity->m_apFeatures.Append(shared);
  entity->m_apReferences.Append(shared);
  entity->m_pEntity = new QmFeatureCsys;
  EXPECT_EQ(shared->GetReferenceCount(), 3u);
  delete entity;  // ASan reports the tree or its child if they leak
  EXPECT_EQ(shared->GetReferenceCount(), 1u);
  // Gives back the test's own count, the last one, which frees the feature.
  QmgCountedObject::Release(shared);
}

}  // namespace
