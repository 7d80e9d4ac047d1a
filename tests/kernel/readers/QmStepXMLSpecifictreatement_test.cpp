// The treatment of trees whose sub-files hang as external data: loading
// links the read root as external data, unloading drops external data no
// loaded occurrence uses.
#include <gtest/gtest.h>

#include "TreatmentTrees.h"
#include "readers/QmReadParameters.h"
#include "readers/QmStepXMLSpecifictreatement.h"

using namespace treatment_trees;

namespace {

// Runs the same synchronisation under three parent flag values. The value 0x2001 contains the
// 0x2000 bit and still gets no link, so the parent's flags have to be equal to 0x2000; a mask test
// would fail the second case.
TEST(StepXMLTreatment, LoadingLinksTheReadRootUnderAnAssemblyFlaggedExactly0x2000) {
  struct Case {
    uint32_t parentFlags;
    bool linked;
  };
  for (const Case c : {Case{0x2000, true}, Case{0x2001, false}, Case{0, false}}) {
    Occurrence parent = Node("parent"), o = Node("o", "sub.stpx"), read = Node("read", "sub.stpx");
    // The read root gets a part so that the null check on o's part below can tell linking from
    // copying.
    read->SetPartDefinition(new QmPartDefinition);
    parent->AddChild(o.Get());
    parent->m_sLoadState.m_uiFlags = c.parentFlags;
    QmStepXMLSpecifictreatement t;
    t.SynchronizeOccurrence(o.Get(), read.Get(), true);
    // The load level becomes 4 in all three cases, whether or not the link is made.
    EXPECT_EQ(o->m_sLoadState.m_iLoadLevel, 4) << c.parentFlags;
    EXPECT_EQ(o->GetExternalData() == read.Get(), c.linked) << c.parentFlags;
    EXPECT_EQ(o->GetPartDefinition(), nullptr);  // nothing copied
  }
}

TEST(StepXMLTreatment, UnloadingKeepsExternalDataThatALoadedOccurrenceStillUses) {
  // Two users share one holder (their prototype); a third has its own.
  Occurrence root = Node("root"), first = Node("first"), second = Node("second"), third = Node("third");
  Occurrence holder = Node("holder", "h.stpx"), own = Node("own", "o.stpx");
  Occurrence content = Node("content", "h.stpx"), ownContent = Node("owncontent", "o.stpx");
  holder->SetExternalData(content.Get());
  own->SetExternalData(ownContent.Get());
  first->SetPrototype(holder.Get());
  second->SetPrototype(holder.Get());
  third->SetPrototype(own.Get());
  for (auto* o : {first.Get(), second.Get(), third.Get()}) root->AddChild(o);
  // The unload request works on loaded occurrences, so each node starts out loaded; second keeps
  // this status because no request names it.
  for (auto* o : {root.Get(), first.Get(), second.Get(), third.Get()})
    QmSpecifictreatement::SetOccurrenceLoadStatus(o, true);
  auto model = Model(52, {root});
  QmReadParameters parameters;
  parameters.m_aLoadRequests.resize(1);
  // Only first and third are requested. The holder's user second is left loaded, while the other
  // holder loses its single user, so one request covers both outcomes.
  parameters.m_aLoadRequests[0].m_aOccurrences.Append(first.Get());
  parameters.m_aLoadRequests[0].m_aOccurrences.Append(third.Get());
  QmStepXMLSpecifictreatement t;
  t.m_pModelFile = model.Get();
  t.m_pReadParameters = &parameters;
  ASSERT_TRUE(t.ApplyLoadRequest());
  EXPECT_EQ(first->m_sLoadState.m_iLoadLevel, -2);
  EXPECT_EQ(third->m_sLoadState.m_iLoadLevel, -2);
  EXPECT_EQ(holder->GetExternalData(), content.Get());  // second still loaded
  EXPECT_EQ(own->GetExternalData(), nullptr);
}

}  // namespace
