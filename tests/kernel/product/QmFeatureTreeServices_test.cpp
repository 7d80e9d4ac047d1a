// The feature trees of an occurrence are those of its first feature-based
// entity, and a tree node's children are a feature's own children; the CAD
// identifier map walks them through these entries.
#include <gtest/gtest.h>

#include "core/QmCountedArrays.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureBasic.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmCadIdentifierServices.h"
#include "representation/QmPoint.h"

namespace {

// An entity owning one tree whose root holds the given children.
QmFeatureBasedEntity* EntityWithTree(QmFeature* root) {
  auto* entity = new QmFeatureBasedEntity;
  entity->m_apTrees.m_pData = NewOwnedPtrBlock<QmFeature>(1);
  entity->m_apTrees.m_uiCapacity = 1;
  root->m_uiCount = kQmgExclusiveCount;
  entity->m_apTrees.m_pData[0] = root;
  entity->m_apTrees.m_uiCount = 1;
  return entity;
}

TEST(QmFeatureTreeServices, TreesOfTheFirstEntityAndChildrenOfFeatures) {
  const QmCadIdentifierServices& services = CadIdentifierServices();
  ASSERT_NE(services.featureTrees, nullptr);
  ASSERT_NE(services.featureChildren, nullptr);

  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmTArray<QmStep*> trees;
  services.featureTrees(*occurrence, trees);
  EXPECT_EQ(trees.GetCount(), 0u) << "no feature-based entity";

  auto* root = new QmFeature;
  QmCstPtr<zrvq::feature::Basic> first(new zrvq::feature::Basic(5));
  QmCstPtr<QmFeature> second(new QmFeature);
  root->m_apChildren.Append(first.Get());
  root->m_apChildren.Append(second.Get());
  occurrence->AddFeatureBasedEntity(QmCstPtr<QmFeatureBasedEntity>(EntityWithTree(root)).Get());
  occurrence->AddFeatureBasedEntity(QmCstPtr<QmFeatureBasedEntity>(EntityWithTree(new QmFeature)).Get());
  services.featureTrees(*occurrence, trees);
  ASSERT_EQ(trees.GetCount(), 1u) << "only the first entity's trees";
  EXPECT_EQ(trees[0], root);

  QmTArray<QmStep*> children;
  services.featureChildren(*trees[0], children);
  ASSERT_EQ(children.GetCount(), 2u);
  EXPECT_EQ(children[0], first.Get());
  EXPECT_EQ(children[1], second.Get());

  // A node that is not a feature has no children.
  QmCstPtr<QmPoint> point(new QmPoint);
  QmTArray<QmStep*> none;
  services.featureChildren(*point, none);
  EXPECT_EQ(none.GetCount(), 0u);
}

}  // namespace
