// Loading one occurrence of an already read tree: its file is read through
// the reader environment as a nested read, and the occurrence takes the
// content of the single root read.
#include <gtest/gtest.h>

#include <string>

#include "TreatmentTrees.h"
#include "product/QmKernelStart.h"
#include "readers/QmReadParameters.h"
#include "readers/QmSpecifictreatement.h"

using namespace treatment_trees;

namespace {

const std::string kCorpus = std::string(QM_TEST_DATA_DIR) + "/prc/";

class TreatmentRead : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

// Records the read parameters each nested read was given.
class Recording : public QmSpecifictreatement {
 public:
  int m_iCopies = 0;
  QmReadParameters* CreateReadParameters(QmProductOccurrence* occurrence) override {
    ++m_iCopies;
    return QmSpecifictreatement::CreateReadParameters(occurrence);
  }
};

TEST_F(TreatmentRead, AnUnloadedOccurrenceIsReadThroughItsReader) {
  const std::string file = kCorpus + "groups_nested.prc";
  Occurrence root = Node("root", "top.prc"), user = Node("user", file.c_str());
  root->AddChild(user.Get());
  QmSpecifictreatement::SetOccurrenceLoadStatus(root.Get(), true);
  auto model = Model(35, {root});
  QmReadParameters parameters;
  parameters.m_aLoadRequests.resize(1);
  parameters.m_aLoadRequests[0].m_aOccurrences.Append(user.Get());
  Recording t;
  t.m_pModelFile = model.Get();
  t.m_pReadParameters = &parameters;
  QmCstPtr<QmProductOccurrence> read = t.ReadOccurrenceFile(user.Get());
  EXPECT_EQ(t.m_iCopies, 1);
  EXPECT_EQ(parameters.m_ucNestedRead, 0);
  ASSERT_NE(read, nullptr);
  EXPECT_NE(read.Get(), user.Get());
  // The load request reads it again and synchronises the occurrence.
  ASSERT_TRUE(t.ApplyLoadRequest());
  EXPECT_EQ(user->m_sLoadState.m_iLoadLevel, 4);
  EXPECT_EQ(t.m_iCopies, 2);
}

}  // namespace
