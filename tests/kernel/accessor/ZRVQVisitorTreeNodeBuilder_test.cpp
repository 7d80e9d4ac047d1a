// The usability tree as the visitor walk builds it: the graphics that an
// occurrence's entity reference gives an item below it, shared parts under
// each occurrence, and a walk that records nothing outside the default
// occurrence.
#include <gtest/gtest.h>

#include <memory>

#include "QmSampleAssembly.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTreeNodeBuilder.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmRepresentationItem.h"
#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "model/QmUsabilityNode.h"
#include "model/QmUsabilityTreeTraversal.h"
#include "product/QmKernelStart.h"
#include "product/QmStepEntityReference.h"

using namespace zrvq::usability::model;

namespace {

class TreeNodeBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    sample = BuildSampleAssembly();
    model = new QmModelFile();
    model->AddRootOccurrence(sample.m_pRoot.Get(), true);
  }
  void TearDown() override {
    tree.reset();
    model = nullptr;
    sample = QmSampleAssembly();
    StopKernel();
  }
  QmRepresentationItem* Block() { return sample.m_pBlockPart->m_aRepresentationItems.GetAt(0); }

  QmSampleAssembly sample;
  QmCstPtr<QmModelFile> model;
  std::unique_ptr<Tree> tree;
};

TEST_F(TreeNodeBuilder, TheTreeIsBuiltByTheVisitorWalk) {
  EXPECT_EQ(GetUsabilityTreeServices().acceptModel, &AcceptModelIntoTree);
  // The lid hides its block through an entity reference; the base plate's
  // use of the same block stays visible.
  QmCstPtr<QmStepEntityReference> hide(new QmStepEntityReference(Block()));
  hide->GetOrCreateGraphics()->m_usBehaviour = kQmGraphicsSonHeritageShow;
  sample.m_pLid->AddEntityReference(hide);
  ASSERT_EQ(BuildTree(model.Get(), tree, TreeLevel(0)), 0u);
  NodePtr lid = tree->GetItemNode(Path{sample.m_pLid.Get()}, Block());
  NodePtr base = tree->GetItemNode(Path{sample.m_pBasePlate.Get()}, Block());
  ASSERT_TRUE(lid);
  ASSERT_TRUE(base);
  EXPECT_FALSE(lid->IsVisible());
  EXPECT_TRUE(base->IsVisible());
  // The shared part lists both occurrences.
  EXPECT_EQ(tree->m_mapOccurrencesByPart[sample.m_pBlockPart.Get()],
            (std::vector<QmProductOccurrence*>{sample.m_pBasePlate.Get(), sample.m_pLid.Get()}));
}

TEST_F(TreeNodeBuilder, NothingOutsideTheDefaultOccurrenceIsRecorded) {
  // Walking from the column pair: the default occurrence (the bench) is
  // never entered, so nothing is recorded.
  Tree data;
  Tree* slot = &data;
  ZRVQVisitorContainer container;
  auto* builder = new ZRVQVisitorTreeNodeBuilder(&slot, &container);
  container.AddVisitor(builder);
  EXPECT_TRUE(container.GetRevisitPartDefinitions());
  data.SetRoot(sample.m_pRoot.Get());
  EXPECT_EQ(sample.m_pColumnPair->Accept(container), 0u);
  EXPECT_TRUE(data.m_mapOccurrenceNodes.empty());
  EXPECT_TRUE(data.m_mapItemNodes.empty());
  EXPECT_TRUE(builder->GetPath().empty());
  // A builder without siblings records paths without style or placement.
  EXPECT_EQ(sample.m_pRoot->Accept(container), 0u);
  EXPECT_EQ(data.m_mapOccurrenceNodes.size(), 6u);  // the bench and its five
  const PathRecord* record = data.FindPathRecord(Path{sample.m_pColumnB.Get()});
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->m_oRecordIndex.has_value());
  EXPECT_EQ(record->m_pCoordinateSystem.Get(), nullptr);
  EXPECT_TRUE(builder->GetPath().empty());
}

}  // namespace
