// The order of product definitions for writing (every definition after
// those it depends on, through relationships and imported solids), the
// instance scales along the uses, the imported solids found in sets and
// CSG trees, and the occurrences they bring into the occurrence table.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmPointerAttribute.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductRelationship.h"
#include "representation/QmBooleanResult.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmImportedSolid.h"
#include "representation/QmLinkedPointerAttribute.h"
#include "representation/QmOldPureCsgSolid.h"
#include "serialization/native/QmOccurrenceRecordTable.h"
#include "serialization/prc/QmProductDefinitionOrder.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

class ProductDefinitionOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }

  // n definitions in the list.
  void Make(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      QmCstPtr<QmProductDefinition> d(new QmProductDefinition);
      list.Append(d.Get());
    }
  }
  QmProductDefinition* At(uint32_t i) { return list.GetAt(i); }
  // user uses used, placed with a uniform scale (none for 0).
  static void Use(QmProductDefinition* user, QmProductDefinition* used, double scale = 0.0) {
    QmCartesianTransformation3d* placement = nullptr;
    if (scale != 0.0) placement = new QmCartesianTransformation3d(QmgAxis2Placement(), false, scale);
    QmCstPtr<QmProductRelationship> relationship(new QmProductRelationship(used, placement, nullptr));
    user->m_aRelationships.Append(relationship.Get());
  }
  // An imported solid of the definition, inside a CSG tree inside a
  // geometric set, linked to linked.
  static QmImportedSolid* Import(QmProductDefinition* user, QmProductDefinition* object, QmProductDefinition* linked) {
    QmCstPtr<QmImportedSolid> solid(new QmImportedSolid);
    solid->m_pObject = object;
    solid->AddAdditionalData(new QmPointerAttribute(kQmKindLinkedPointer, linked, 1, 0));
    QmCstPtr<QmBooleanResult> node(new QmBooleanResult);
    QmCstPtr<QmImportedSolid> other(new QmImportedSolid);
    node->SetFirstOperand(other.Get());
    node->SetSecondOperand(solid.Get());
    QmCstPtr<QmOldPureCsgSolid> csg(new QmOldPureCsgSolid);
    csg->SetCsgRoot(node.Get());
    QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
    set->m_aOtherItems.Append(csg.Get());
    user->m_aRepresentationItems.Append(set.Get());
    return solid.Get();
  }

  QmCountedPtrArray<QmProductDefinition> list;
};

}  // namespace

TEST_F(ProductDefinitionOrderTest, DependenciesComeFirst) {
  // 0 uses 2, 2 uses 1; 3 stands alone.
  Make(4);
  Use(At(0), At(2));
  Use(At(2), At(1));
  std::vector<uint32_t> order;
  EXPECT_EQ(QmProductDefinitionOrder::Order(list, order), 0u);
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 0, 3}));
}

TEST_F(ProductDefinitionOrderTest, DefinitionsThatCannotBePlaced) {
  Make(3);
  // 0 uses a definition outside the list: only an internal product is
  // accepted.
  QmCstPtr<QmProductDefinition> outside(new QmProductDefinition);
  Use(At(0), outside.Get());
  // 1 and 2 use each other.
  Use(At(1), At(2));
  Use(At(2), At(1));
  std::vector<uint32_t> order;
  EXPECT_EQ(QmProductDefinitionOrder::Order(list, order), QmProductDefinitionOrder::kNotPlaced);
  EXPECT_TRUE(order.empty());
  outside->m_sLoadState.m_uiFlags |= 1u << 1;
  EXPECT_EQ(QmProductDefinitionOrder::Order(list, order), QmProductDefinitionOrder::kNotPlaced);
  EXPECT_EQ(order, (std::vector<uint32_t>{0})) << "the internal product is accepted; the circle stays";
  At(2)->m_aRelationships.Clear();  // the circle holds itself
}

TEST_F(ProductDefinitionOrderTest, InstanceScalesFollowTheUses) {
  // 0 uses 1 at scale 1.5, 1 uses 2 at scale 2 and again without
  // placement; 3 is not used.
  Make(4);
  Use(At(0), At(1), 1.5);
  Use(At(1), At(2), 2.0);
  Use(At(1), At(2));
  std::vector<uint32_t> order;
  std::vector<double> scales;
  ASSERT_EQ(QmProductDefinitionOrder::Order(list, order, &scales), 0u);
  ASSERT_EQ(scales.size(), 4u);
  EXPECT_DOUBLE_EQ(scales[0], 1.0);
  EXPECT_DOUBLE_EQ(scales[1], 1.5);
  EXPECT_DOUBLE_EQ(scales[2], 3.0);
  EXPECT_DOUBLE_EQ(scales[3], 1.0);
  // An order that puts a user after what it uses leaves the user's scale
  // unknown: refused.
  EXPECT_EQ(QmProductDefinitionOrder::ComputeInstanceScales(list, {0, 1, 2, 3}, scales), -1);
}

TEST_F(ProductDefinitionOrderTest, ImportedSolidsMakeDependencies) {
  Make(3);
  QmImportedSolid* solid = Import(At(0), At(1), At(2));
  solid->SetTransformation(new QmCartesianTransformation3d(QmgAxis2Placement(), false, 4.0));
  std::vector<QmImportedSolid*> solids;
  QmProductDefinitionOrder::CollectImportedSolids(At(0)->m_aRepresentationItems, solids);
  ASSERT_EQ(solids.size(), 2u) << "both operands of the tree";
  EXPECT_EQ(solids[1], solid);
  std::vector<QmProductDefinition*> objects;
  QmProductDefinitionOrder::CollectImportedSolidDefinitions(At(0)->m_aRepresentationItems, objects);
  EXPECT_EQ(objects, (std::vector<QmProductDefinition*>{At(1)}));
  std::vector<QmProductDefinition*> linked;
  QmProductDefinitionOrder::CollectLinkedProductDefinitions(At(0)->m_aRepresentationItems, linked);
  EXPECT_EQ(linked, (std::vector<QmProductDefinition*>{At(2)}));
  std::vector<uint32_t> order;
  std::vector<double> scales;
  ASSERT_EQ(QmProductDefinitionOrder::Order(list, order, &scales), 0u);
  EXPECT_EQ(order, (std::vector<uint32_t>{2, 0, 1}));
  EXPECT_DOUBLE_EQ(scales[2], 4.0) << "used through the imported solid's placement";
}

// The occurrence table: a part met for the first time brings the
// occurrences its imported solids refer to, once, before its user.
TEST_F(ProductDefinitionOrderTest, OccurrenceTableTakesTheImportedOccurrences) {
  QmCstPtr<QmProductOccurrence> imported(new QmProductOccurrence);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmImportedSolid> solid(new QmImportedSolid);
  solid->m_pObject = imported.Get();
  QmCstPtr<QmOldPureCsgSolid> csg(new QmOldPureCsgSolid);
  csg->SetCsgRoot(solid.Get());
  part->m_aRepresentationItems.Append(csg.Get());
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  QmCstPtr<QmProductOccurrence> first(new QmProductOccurrence);
  QmCstPtr<QmProductOccurrence> second(new QmProductOccurrence);
  first->SetPartDefinition(part.Get());
  second->SetPartDefinition(part.Get());
  root->AddChild(first.Get());
  root->AddChild(second.Get());
  QmModelFile model;
  model.AddRootOccurrence(root.Get(), true);
  QmOccurrenceRecordTable table;
  ASSERT_EQ(table.Build(model, true), 0u);
  ASSERT_EQ(table.m_aRecords.size(), 4u);
  EXPECT_EQ(table.m_aRecords[0].m_pOccurrence.Get(), imported.Get());
  EXPECT_EQ(table.m_aRecords[1].m_pOccurrence.Get(), first.Get());
  EXPECT_EQ(table.m_aRecords[2].m_pOccurrence.Get(), second.Get());
  EXPECT_EQ(table.m_aRecords[3].m_pOccurrence.Get(), root.Get());
  EXPECT_EQ(table.m_aRecords[2].m_uiPart, 1u);
  ASSERT_EQ(table.m_aScales.size(), 4u);
  EXPECT_DOUBLE_EQ(table.m_aScales[0], 1.0);
}
