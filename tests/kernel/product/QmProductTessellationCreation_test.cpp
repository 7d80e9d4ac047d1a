// The product tessellation a read asks for: nothing unless the read
// parameters ask for one; otherwise a job with their request and settings
// is computed and kept only when the computation meshes the items, fully
// or short of the request (a part keeps what it had otherwise); a definition's job is computed unforced. The
// readers reach these through the product tessellation services.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductTessellationServices.h"
#include "readers/QmReadParameters.h"
#include "tessellation/QmProductTessellation.h"

namespace {

// Replaces the tessellator's entries with ones that answer a chosen status
// and record what they were given; restores the table afterwards.
class ProductTessellationCreationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = ProductTessellationServices();
    s_status = 0;
    s_jobs.clear();
    s_forced.clear();
    ProductTessellationServices().compute = [](QmProductTessellation& job, QmPartDefinition&) {
      s_jobs.push_back(job.m_oSettings);
      return s_status;
    };
    ProductTessellationServices().computeForDefinition = [](QmProductTessellation& job, QmProductDefinition&,
                                                            bool force) {
      s_jobs.push_back(job.m_oSettings);
      s_forced.push_back(force);
      return s_status;
    };
  }
  void TearDown() override { ProductTessellationServices() = saved; }

  static inline uint32_t s_status = 0;
  static inline std::vector<QmTessellationSettings> s_jobs;
  static inline std::vector<bool> s_forced;
  QmProductTessellationServices saved;
};

QmProductTessellation* Former() {
  auto* former = new QmProductTessellation;
  former->m_oSettings.m_iLevel = 77;
  return former;
}

TEST_F(ProductTessellationCreationTest, PartKeepsTheNewJobOnlyWhenComputed) {
  const struct {
    const char* what;
    uint16_t mode;
    uint32_t status;
    bool computed;
    bool replaced;
  } cases[] = {
      {"not asked for", 0x0100, 0, false, false},
      {"asked for and computed", 0x0001, 0, true, true},
      {"asked for, the tessellator fails", 0x0001, 5, true, false},
      {"asked for, meshed short of the request", 0x0001, 21, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s_jobs.clear();
    s_status = c.status;
    QmReadParameters parameters;
    parameters.m_oTessellation.m_usMode = c.mode;
    parameters.m_oTessellation.m_iLevel = 3;
    parameters.m_oTessellation.m_oParameters.m_dChordHeight = 0.5;
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    part->SetProductTessellation(Former());
    EXPECT_EQ(CreatePartProductTessellation(*part, parameters), c.computed ? c.status : 0u);
    ASSERT_EQ(s_jobs.size(), c.computed ? 1u : 0u);
    if (c.computed) {
      EXPECT_EQ(s_jobs[0].m_iLevel, 3);
      EXPECT_EQ(s_jobs[0].m_oParameters.m_dChordHeight, 0.5);
    }
    ASSERT_NE(part->GetProductTessellation(), nullptr);
    EXPECT_EQ(part->GetProductTessellation()->m_oSettings.m_iLevel, c.replaced ? 3 : 77);
  }
}

TEST_F(ProductTessellationCreationTest, WithoutTessellatorEverythingStaysAsRead) {
  ProductTessellationServices().compute = nullptr;
  ProductTessellationServices().computeForDefinition = nullptr;
  QmReadParameters parameters;  // asks for one by default
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  part->SetProductTessellation(Former());
  EXPECT_EQ(CreatePartProductTessellation(*part, parameters), 0xFFFFFFFFu);
  ASSERT_NE(part->GetProductTessellation(), nullptr);
  EXPECT_EQ(part->GetProductTessellation()->m_oSettings.m_iLevel, 77);
  QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
  EXPECT_EQ(CreateDefinitionProductTessellation(*definition, parameters), 0xFFFFFFFFu);
  EXPECT_EQ(definition->m_pProductTessellation.Get(), nullptr);
}

TEST_F(ProductTessellationCreationTest, DefinitionJobIsComputedUnforced) {
  QmReadParameters parameters;
  parameters.m_oTessellation.m_uiOptions = 4;
  QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
  EXPECT_EQ(CreateDefinitionProductTessellation(*definition, parameters), 0u);
  ASSERT_EQ(s_forced.size(), 1u);
  EXPECT_FALSE(s_forced[0]);
  ASSERT_NE(definition->m_pProductTessellation.Get(), nullptr);
  EXPECT_EQ(definition->m_pProductTessellation->m_oSettings.m_uiOptions, 4u);
  // Not asked for: nothing computed, nothing made.
  parameters.m_oTessellation.m_usMode = 0;
  QmCstPtr<QmProductDefinition> other(new QmProductDefinition);
  EXPECT_EQ(CreateDefinitionProductTessellation(*other, parameters), 0u);
  EXPECT_EQ(s_forced.size(), 1u);
  EXPECT_EQ(other->m_pProductTessellation.Get(), nullptr);
}

}  // namespace
