#include "tessellation/tessellationi/QmPartTessellation.h"

#include <gtest/gtest.h>

#include "core/QmCountedPtrLists.h"
#include "product/QmPartDefinition.h"
#include "representation/QmCurve.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"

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
