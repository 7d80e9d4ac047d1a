#include "tessellation/tessellationi/QmPartTessellation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TessellatorTestSupport.h"
#include "core/QmCountedPtrLists.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "topology/QmBrepData.h"

namespace {

TEST(PartTessellation, EachComputationStartsAFreshEdgeMapAndEmptiesTheResults) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  // An item the tessellation does not take reports its own status.
  ASSERT_EQ(part->AddRepresentationItem(new QmCurve), 0u);
  QmCstPtr<QmProductTessellation> job(new QmProductTessellation);
  QmCstPtr<QmEdgeTessellationMap> old(new QmEdgeTessellationMap);
  job->m_oSettings.m_oParameters.m_pEdgeMap = old;
  AddToCountedPtrArray(job->m_aEntities, new QmRepresentationItem);
  EXPECT_EQ(ComputePartTessellation(*job, *part), 0u);
  EXPECT_EQ(job->m_aEntities.m_uiCount, 0u);
  QmEdgeTessellationMap* fresh = job->m_oSettings.m_oParameters.m_pEdgeMap.Get();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old.Get());
  EXPECT_TRUE(fresh->IsInitialised());
  EXPECT_EQ(fresh->GetPass(), 0u);
}

}  // namespace

namespace {

// An item that notes the product tessellations it was tessellated into.
class NotingItem : public QmRepresentationItem {
 public:
  uint32_t Tessellate(uint32_t options, QmProductTessellation& job) override {
    m_aJobs.push_back(&job);
    m_aOptions.push_back(options);
    m_aChords.push_back(job.m_oSettings.m_oParameters.m_dChordHeight);
    return 0;
  }
  std::vector<QmProductTessellation*> m_aJobs;
  std::vector<uint32_t> m_aOptions;
  std::vector<double> m_aChords;
};

struct Definition {
  QmCstPtr<QmProductDefinition> product{new QmProductDefinition};
  NotingItem* item = new NotingItem;
  explicit Definition(bool apart) {
    product->AddRepresentationItem(item);
    if (apart) product->m_sLoadState.m_uiFlags |= 0x2u;
  }
};

TEST(PartTessellation, ADefinitionTessellatesTheMarkedSubProductsItReaches) {
  // root -> a (apart) -> c (apart) -> a again; root -> b (not apart) -> d
  // (apart): a and c are reached, b is not entered, so d is not either.
  Definition root(false), a(true), b(false), c(true), d(true);
  root.product->AddSubProduct(a.product.Get());
  root.product->AddSubProduct(b.product.Get());
  a.product->AddSubProduct(c.product.Get());
  c.product->AddSubProduct(a.product.Get());
  b.product->AddSubProduct(d.product.Get());
  QmCstPtr<QmProductTessellation> job(new QmProductTessellation);
  job->m_uiTessellationForm = 2;
  job->m_oSettings.m_oParameters.m_dChordHeight = 0.25;
  EXPECT_EQ(ComputeDefinitionTessellation(*job, *root.product, false), 0u);
  EXPECT_EQ(root.item->m_aJobs, std::vector<QmProductTessellation*>{job.Get()});
  EXPECT_EQ(root.item->m_aOptions, std::vector<uint32_t>{0});
  for (Definition* reached : {&a, &c}) {
    QmProductTessellation* own = reached->product->m_pProductTessellation.Get();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, job.Get());
    EXPECT_EQ(reached->item->m_aJobs, std::vector<QmProductTessellation*>{own}) << "tessellated once, into its own";
    // A copy of the settings, with an edge map of its own.
    EXPECT_EQ(own->m_uiTessellationForm, 2u);
    EXPECT_EQ(own->m_oSettings.m_oParameters.m_dChordHeight, 0.25);
    ASSERT_TRUE(own->m_oSettings.m_oParameters.m_pEdgeMap);
    EXPECT_NE(own->m_oSettings.m_oParameters.m_pEdgeMap.Get(), job->m_oSettings.m_oParameters.m_pEdgeMap.Get());
  }
  for (Definition* left : {&b, &d}) {
    EXPECT_TRUE(left->item->m_aJobs.empty());
    EXPECT_EQ(left->product->m_pProductTessellation.Get(), nullptr);
  }
  c.product->RemoveSubProduct(a.product.Get());  // the counted cycle
}

TEST(PartTessellation, AMarkedDefinitionIsTessellatedOnlyWhenForced) {
  Definition apart(true), sub(true);
  apart.product->AddSubProduct(sub.product.Get());
  QmCstPtr<QmProductTessellation> job(new QmProductTessellation);
  AddToCountedPtrArray(job->m_aEntities, new QmRepresentationItem);
  EXPECT_EQ(ComputeDefinitionTessellation(*job, *apart.product, false), 0u);
  EXPECT_TRUE(apart.item->m_aJobs.empty());
  EXPECT_EQ(job->m_aEntities.m_uiCount, 1u) << "left as it was";
  // Forced: its own items only; its sub-products wait for their own turn.
  EXPECT_EQ(ComputeDefinitionTessellation(*job, *apart.product, true), 0u);
  EXPECT_EQ(apart.item->m_aJobs.size(), 1u);
  EXPECT_EQ(job->m_aEntities.m_uiCount, 0u);
  EXPECT_TRUE(sub.item->m_aJobs.empty());
}

TEST(PartTessellation, ADeepChainOfMarkedSubProductsStopsAtTheLimit) {
  // A chain longer than the limit: no stack overflow, and the definitions
  // beyond the limit are not reached.
  std::vector<std::unique_ptr<Definition>> chain;
  chain.push_back(std::make_unique<Definition>(false));
  const uint32_t length = kQmMaxTessellatedSubProductDepth + 10;
  for (uint32_t i = 0; i < length; ++i) {
    chain.push_back(std::make_unique<Definition>(true));
    chain[i]->product->AddSubProduct(chain[i + 1]->product.Get());
  }
  QmCstPtr<QmProductTessellation> job(new QmProductTessellation);
  EXPECT_EQ(ComputeDefinitionTessellation(*job, *chain[0]->product, false), 0u);
  EXPECT_EQ(chain[kQmMaxTessellatedSubProductDepth]->item->m_aJobs.size(), 1u);
  EXPECT_TRUE(chain[kQmMaxTessellatedSubProductDepth + 1]->item->m_aJobs.empty());
}

}  // namespace

namespace {

TEST(PartTessellation, ItemsAreTessellatedAgainEachWithItsChordHeight) {
  QmCountedPtrArray<QmRepresentationItem> items;
  std::vector<NotingItem*> noted;
  for (int i = 0; i < 3; ++i) {
    noted.push_back(new NotingItem);
    items.Append(noted.back());
  }
  QmCstPtr<QmProductTessellation> job(new QmProductTessellation);
  QmCstPtr<QmEdgeTessellationMap> old(new QmEdgeTessellationMap);
  job->m_oSettings.m_oParameters.m_pEdgeMap = old;
  QmTArray<QmModelFile*> files;
  QmTArray<double> heights;
  // Two heights for three items: the third is left alone.
  for (double h : {0.5, 0.125}) {
    files.Append(nullptr);
    heights.Append(h);
  }
  files.Append(nullptr);
  EXPECT_EQ(ComputeTessellationsWithHeights(*job, items, files, heights), 0u);
  EXPECT_EQ(noted[0]->m_aChords, std::vector<double>{0.5});
  EXPECT_EQ(noted[1]->m_aChords, std::vector<double>{0.125});
  EXPECT_TRUE(noted[2]->m_aJobs.empty());
  EXPECT_EQ(noted[0]->m_aOptions, std::vector<uint32_t>{1}) << "forced";
  EXPECT_EQ(files.GetCount(), 0u);
  EXPECT_EQ(heights.GetCount(), 0u);
  ASSERT_TRUE(job->m_oSettings.m_oParameters.m_pEdgeMap);
  EXPECT_NE(job->m_oSettings.m_oParameters.m_pEdgeMap.Get(), old.Get());
}

}  // namespace

namespace {

// A part whose cube is meshed short of the request (a chord height below
// a millionth of the body's size is raised) answers kQmTessRequestUnmet,
// with every item's mesh made and handed to the job; a cube in a set
// passes the answer up the same way. A request the tessellator meets
// answers 0.
TEST(PartTessellation, AnItemMeshedShortOfTheRequestIsReportedWithItsMeshKept) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const auto cube = [] {
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    EXPECT_NE(body.Get(), nullptr);
    QmBrepModel* made = nullptr;
    EXPECT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
    return QmCstPtr<QmBrepModel>(made);
  };
  const struct {
    const char* what;
    uint32_t flags;
    double chord;
    double absolute;
    uint32_t status;
  } cases[] = {
      {"a given height the tessellator meets", 1, 0.01, 0.5, 0},
      {"a given height below the granularity, which follows it", 1, 0.0004, 0.5, 0},
      {"a given height below a millionth of the cube's size", 1, 1e-7, 0.5, kQmTessRequestUnmet},
      {"an absolute height below it (the set keeps it)", 1 | kQmTessFlagAbsoluteChord, 0.0, 1e-7,
       kQmTessRequestUnmet},
      {"an absolute height it meets", 1 | kQmTessFlagAbsoluteChord, 0.0, 0.01, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmBrepModel> alone = cube(), inSet = cube();
    QmCstPtr<QmSet> set(new QmSet);
    AddToCountedPtrArray(set->m_aItems, inSet.Get());
    // The absolute rows mesh the set alone: its answer is the part's.
    const bool direct = (c.flags & kQmTessFlagAbsoluteChord) == 0;
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    if (direct) {
      ASSERT_EQ(part->AddRepresentationItem(alone.Get()), 0u);
    }
    ASSERT_EQ(part->AddRepresentationItem(set.Get()), 0u);
    QmCstPtr<QmProductTessellation> partJob(new QmProductTessellation);
    partJob->m_oSettings.m_oParameters.m_uiFlags = c.flags;
    partJob->m_oSettings.m_oParameters.m_dChordHeight = c.chord;
    partJob->m_oSettings.m_oParameters.m_dAbsoluteChordHeight = c.absolute;
    EXPECT_EQ(ComputePartTessellation(*partJob, *part), c.status);
    EXPECT_EQ(partJob->m_aEntities.m_uiCount, direct ? 2u : 1u);
    if (direct) {
      EXPECT_NE(alone->GetStoredTessellation(), nullptr);
    }
    EXPECT_NE(inSet->GetStoredTessellation(), nullptr);
  }
}

}  // namespace
