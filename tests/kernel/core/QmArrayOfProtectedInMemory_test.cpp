#include "core/QmArrayOfProtectedInMemory.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/QmStepOnDisk.h"
#include "core/QmSwapSettings.h"
#include "kernel/core/SwapTestModels.h"

namespace {

// An entity that reports the B-rep models it was given.
class Assembly : public QmStep {
 public:
  explicit Assembly(std::vector<QmBrepModel*> models) : m_models(std::move(models)) {}
  uint32_t GetBrepModels(QmArrayBase<QmBrepModel*>& out) override {
    auto& array = static_cast<QmTArray<QmBrepModel*>&>(out);
    array.m_uiCount = 0;
    for (QmBrepModel* m : m_models) array.Append(m);
    return 0;
  }
  std::vector<QmBrepModel*> m_models;
};

class ArrayOfProtectedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSwapSettings();
    SetSwapMemoryThreshold(60);
  }
  void TearDown() override { ResetSwapSettings(); }

  QmCstPtr<QmTopoContext> m_a{new QmTopoContext};
  QmCstPtr<QmTopoContext> m_b{new QmTopoContext};
  QmCstPtr<QmBrepModel> m_a1{swaptest::NewModel(m_a.Get(), 1)};
  QmCstPtr<QmBrepModel> m_a2{swaptest::NewModel(m_a.Get(), 1)};
  QmCstPtr<QmBrepModel> m_b1{swaptest::NewModel(m_b.Get(), 1)};
};

TEST_F(ArrayOfProtectedTest, EntitiesAreGroupedByTheirOneContext) {
  QmCstPtr<Assembly> both(new Assembly({m_a1.Get(), m_b1.Get()}));
  QmCstPtr<Assembly> sameContext(new Assembly({m_a1.Get(), m_a2.Get()}));
  QmCstPtr<Assembly> none(new Assembly({}));
  QmArrayOfProtectedInMemoryByIndex array;  // goes before the entities it guards
  EXPECT_EQ(array.Add(nullptr, 0), -1);
  EXPECT_EQ(array.Add(both.Get(), 0), -1);
  EXPECT_EQ(array.Add(none.Get(), 0), -1);
  EXPECT_EQ(both->GetReferenceCount(), 1u);  // a refused entity is not held
  EXPECT_EQ(m_a->GetNumberOfProtectors(), 0u);
  EXPECT_EQ(m_b->GetNumberOfProtectors(), 0u);
  EXPECT_EQ(array.GetNumberOfGroups(), 0u);

  EXPECT_EQ(array.Add(m_a1.Get(), 10), 0);
  EXPECT_EQ(array.Add(m_b1.Get(), 11), 1);
  EXPECT_EQ(array.Add(sameContext.Get(), 12), 0);
  EXPECT_EQ(array.GetNumberOfGroups(), 2u);
  EXPECT_EQ(array.GetGroup(0)->m_pContext, m_a.Get());
  EXPECT_EQ(array.GetGroup(0)->m_aGuards.GetCount(), 2u);
  EXPECT_EQ(m_a->GetNumberOfProtectors(), 2u);
  EXPECT_EQ(m_b->GetNumberOfProtectors(), 1u);
  EXPECT_EQ(array.GetGroup(2), nullptr);
}

TEST_F(ArrayOfProtectedTest, IteratingWithReleaseFreesEachGroupAfterItsLastEntity) {
  QmArrayOfProtectedInMemoryByContext array;
  ASSERT_EQ(array.Add(m_a1.Get(), 1), 0);
  ASSERT_EQ(array.Add(m_a2.Get(), 2), 0);
  ASSERT_EQ(array.Add(m_b1.Get(), 3), 1);
  // Without release every protection stays, and the iteration starts over.
  for (int pass = 0; pass < 2; ++pass) {
    int32_t index = 0;
    bool last = false;
    EXPECT_EQ(array.GetNext(false, index, last), m_a1.Get());
    EXPECT_EQ(array.GetNext(false, index, last), m_a2.Get());
    EXPECT_EQ(array.GetNext(false, index, last), m_b1.Get());
    EXPECT_EQ(array.GetNext(false, index, last), nullptr);
    EXPECT_TRUE(last);
    EXPECT_EQ(m_a->GetNumberOfProtectors(), 2u);
  }
  struct Step {
    QmStep* entity;
    int32_t index;
    bool last;
    uint32_t aGuards;  // protectors of context a after the call
  };
  const Step steps[] = {
      {m_a1.Get(), 1, false, 2},
      {m_a2.Get(), 2, true, 2},
      {m_b1.Get(), 3, true, 0},  // group a released before b's entity
      {nullptr, 3, true, 0},
  };
  for (const Step& s : steps) {
    int32_t index = -7;
    bool last = false;
    QmStep* entity = array.GetNext(true, index, last);
    EXPECT_EQ(entity, s.entity);
    if (s.entity != nullptr) {
      EXPECT_EQ(index, s.index);
    }
    EXPECT_EQ(last, s.last);
    EXPECT_EQ(m_a->GetNumberOfProtectors(), s.aGuards);
  }
  EXPECT_EQ(m_b->GetNumberOfProtectors(), 0u);
}

TEST_F(ArrayOfProtectedTest, ReleaseUpToIndexAndBrokenGroups) {
  QmArrayOfProtectedInMemoryByIndex array;
  ASSERT_EQ(array.Add(m_a1.Get(), 1), 0);
  ASSERT_EQ(array.Add(m_a2.Get(), 5), 0);
  ASSERT_EQ(array.Add(m_b1.Get(), 2), 1);
  EXPECT_EQ(array.ReleaseUpToIndex(2), 0);
  EXPECT_EQ(m_a->GetNumberOfProtectors(), 1u);
  EXPECT_EQ(m_b->GetNumberOfProtectors(), 0u);

  array.m_aGroups[1]->m_aIndexes.Append(9);  // counts differ now
  EXPECT_EQ(array.ReleaseUpToIndex(10), -1);  // refused as a whole
  EXPECT_EQ(m_a->GetNumberOfProtectors(), 1u);
  int32_t index = 0;
  bool last = false;
  array.GetNext(true, index, last);  // index 1: released, its guard holds no entity
  EXPECT_EQ(index, 1);
  EXPECT_EQ(array.GetNext(true, index, last), m_a2.Get());
  EXPECT_EQ(index, 5);
  EXPECT_EQ(array.GetNext(true, index, last), nullptr);  // the broken group stops it
  EXPECT_EQ(index, -1);
}

TEST_F(ArrayOfProtectedTest, AddCountedMovesTheCallersReferenceIntoTheArray) {
  {
    QmArrayOfProtectedInMemoryByContext array;
    QmCstPtr<QmStep> held(m_b1.Get());
    EXPECT_EQ(m_b1->GetReferenceCount(), 2u);
    EXPECT_EQ(array.AddCounted(held, 4), 0);
    EXPECT_FALSE(held);
    EXPECT_EQ(m_b1->GetReferenceCount(), 2u);  // the fixture's and the array's
    EXPECT_EQ(m_b->GetNumberOfProtectors(), 1u);
  }
  EXPECT_EQ(m_b1->GetReferenceCount(), 1u);
  EXPECT_EQ(m_b->GetNumberOfProtectors(), 0u);
}

// An entity watching its own end, for the cases where the array holds the
// last reference.
class WatchedModel : public QmBrepModel {
 public:
  explicit WatchedModel(QmTopoContext* context, bool& destroyed) : m_destroyed(destroyed) {
    m_pBrepData = swaptest::NewBody(context, 1);
  }
  ~WatchedModel() override { m_destroyed = true; }
  bool& m_destroyed;
};

// The caller hands over (AddCounted) or drops (Add) its last reference
// while the array lives: the entity stays alive and guarded until the
// array ends, and every call on the array still reaches it.
TEST_F(ArrayOfProtectedTest, AnEntityWhoseCallerLetsGoLivesAsLongAsTheArray) {
  for (const bool counted : {true, false}) {
    SCOPED_TRACE(counted ? "AddCounted" : "Add, then the caller releases");
    bool destroyed = false;
    {
      QmArrayOfProtectedInMemoryByContext array;
      QmCstPtr<QmStep> held(new WatchedModel(m_b.Get(), destroyed));
      QmStep* entity = held.Get();
      if (counted) {
        EXPECT_EQ(array.AddCounted(held, 4), 0);
        EXPECT_FALSE(held);
      } else {
        EXPECT_EQ(array.Add(entity, 4), 0);
        ReleaseCountedPtr(held);
      }
      EXPECT_FALSE(destroyed);
      EXPECT_EQ(entity->GetReferenceCount(), 1u);
      EXPECT_EQ(m_b->GetNumberOfProtectors(), 1u);
      int32_t index = 0;
      bool last = false;
      EXPECT_EQ(array.GetNext(false, index, last), entity);
      EXPECT_EQ(index, 4);
      EXPECT_TRUE(last);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(m_b->GetNumberOfProtectors(), 0u);
  }
}

TEST_F(ArrayOfProtectedTest, DestroyingTheArrayLiftsEveryProtection) {
  {
    QmArrayOfProtectedInMemoryByIndex array;
    array.Add(m_a1.Get(), 0);
    array.Add(m_b1.Get(), 0);
  }
  EXPECT_EQ(m_a->GetNumberOfProtectors(), 0u);
  EXPECT_EQ(m_b->GetNumberOfProtectors(), 0u);
}

}  // namespace
