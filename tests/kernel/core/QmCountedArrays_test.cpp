// Counted pointers and the counted arrays: reference counts, exclusive
// objects, growth, release and destruction order, and the list operations.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/QmString.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedArrays.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedObject.h"

// The optimiser cannot follow an object's count through its atomic loads:
// it takes a counted release for a delete and warns of the stores to the
// object after it, which is alive.
#pragma GCC diagnostic ignored "-Wstringop-overflow"

namespace {

// The log is a function static shared by the tests, so it outlives each fixture and has to be
// cleared before use. Its order is the order of destruction, which several tests compare exactly.
std::vector<int>& DeathLog() {
  static std::vector<int> log;
  return log;
}

// A counted object that logs its id when it dies.
class Probe : public QmgCountedObject {
 public:
  explicit Probe(int id = 0) : m_id(id) {}
  ~Probe() override { DeathLog().push_back(m_id); }
  int m_id;
};

class DerivedProbe : public Probe {
 public:
  using Probe::Probe;
};

// An element stored inline in an object array.
class InlineProbe : public QmgCountedObject {
 public:
  // Elements of an inline array are default constructed, so they take their ids from a running
  // number. That number is static and keeps counting, which is why a test sets s_next before it
  // makes a block.
  InlineProbe() : m_id(s_next++) {}
  ~InlineProbe() override { DeathLog().push_back(m_id); }
  static inline int s_next = 0;
  int m_id;
};

class CountedArrays : public ::testing::Test {
 protected:
  void SetUp() override { DeathLog().clear(); }
};

// The ids of the objects in the first count slots (-1 for null).
template <class E>
std::vector<int> Ids(const QmArrayBase<E>& array) {
  // Reads just the slots below the count, so references held in spare slots do not show up here.
  // The constexpr branch is needed because a plain counted pointer has Get() itself, while a
  // flagged entry keeps its pointer in m_pPointer.
  std::vector<int> ids;
  for (uint32_t i = 0; i < array.m_uiCount; ++i) {
    const Probe* p;
    if constexpr (std::is_same_v<E, QmCstPtr<Probe>>)
      p = array.m_pData[i].Get();
    else
      p = array.m_pData[i].m_pPointer.Get();
    ids.push_back(p ? p->m_id : -1);
  }
  return ids;
}

// ---- counted pointers --------------------------------------------------------------------

TEST_F(CountedArrays, CountedPointerTakesAndDropsOneReference) {
  Probe* p = new Probe(1);
  EXPECT_EQ(p->GetReferenceCount(), 0u);  // created with count 0
  {
    QmCstPtr<Probe> a(p);
    EXPECT_EQ(p->GetReferenceCount(), 1u);
    QmCstPtr<Probe> b = a;
    EXPECT_EQ(p->GetReferenceCount(), 2u);
    b = p;  // the same pointer: no change
    EXPECT_EQ(p->GetReferenceCount(), 2u);
    b = nullptr;
    EXPECT_EQ(p->GetReferenceCount(), 1u);
    a = a;  // self-assignment keeps the object alive
    EXPECT_EQ(p->GetReferenceCount(), 1u);
    EXPECT_TRUE(DeathLog().empty());
  }
  // A single entry proves that the object was deleted once, when the last pointer went out of
  // scope.
  EXPECT_EQ(DeathLog(), std::vector<int>{1});
}

TEST_F(CountedArrays, CountedAssignmentTakesTheNewReferenceFirst) {
  // The slot's old object is the only holder of the new one: replacing the
  // slot's content by the child must not let the child die with its parent.
  class Holder : public Probe {
   public:
    using Probe::Probe;
    QmCstPtr<Probe> m_child;
  };
  Holder* parent = new Holder(1);
  parent->m_child = new Probe(2);
  Probe* child = parent->m_child.Get();
  QmCstPtr<Probe> slot(parent);
  // The child's count goes from 1 to 2 when the slot takes it, and back to 1 when the parent dies
  // and drops m_child. Releasing the parent first would bring the count to 0 and leave the slot
  // with a deleted object.
  slot = child;
  EXPECT_EQ(DeathLog(), std::vector<int>{1});
  EXPECT_EQ(slot.Get(), child);
  EXPECT_EQ(child->GetReferenceCount(), 1u);
}

TEST_F(CountedArrays, ConvertsFromDerivedPointers) {
  QmCstPtr<DerivedProbe> d(new DerivedProbe(7));
  // Conversion is tested in two forms, construction here and assignment below; each adds a
  // reference to the same object, taking the count from 1 to 2 and then 3.
  QmCstPtr<Probe> b = d;
  EXPECT_EQ(b.Get(), d.Get());
  EXPECT_EQ(d->GetReferenceCount(), 2u);
  QmCstPtr<Probe> c;
  c = d;
  EXPECT_EQ(d->GetReferenceCount(), 3u);
}

TEST_F(CountedArrays, ReleaseCountedPtrDeletesOnLastReferenceAndNullsTheSlot) {
  QmCstPtr<Probe> empty;
  ReleaseCountedPtr(empty);  // null: nothing
  EXPECT_EQ(empty.Get(), nullptr);

  Probe* p = new Probe(4);
  QmCstPtr<Probe> a(p), b(p);
  ReleaseCountedPtr(a);
  EXPECT_EQ(a.Get(), nullptr);  // the slot no longer holds a reference
  EXPECT_EQ(p->GetReferenceCount(), 1u);
  EXPECT_TRUE(DeathLog().empty());
  ReleaseCountedPtr(b);
  EXPECT_EQ(b.Get(), nullptr);
  EXPECT_EQ(DeathLog(), std::vector<int>{4});
}

TEST_F(CountedArrays, ExclusiveObjectsAreNeitherCountedNorDeleted) {
  Probe* p = new Probe(5);
  // The mark sits in the count field itself and is set before a counted pointer sees the object.
  // Taking and dropping pointers must leave the field untouched, otherwise the mark would be lost.
  p->m_uiCount = kQmgExclusiveCount;
  {
    QmCstPtr<Probe> a(p);
    QmCstPtr<Probe> b = a;
    EXPECT_EQ(p->GetReferenceCount(), kQmgExclusiveCount);
  }
  EXPECT_TRUE(DeathLog().empty());
  // The owner ends it.
  p->m_uiCount = 0;
  delete p;
  EXPECT_EQ(DeathLog(), std::vector<int>{5});
}

// ---- blocks and clearing --------------------------------------------------------------------

TEST_F(CountedArrays, CountedBlockCarriesItsSlotCountAndNullSlots) {
  QmArrayBase<QmCstPtr<Probe>> a;
  // The block records its own number of slots, 7 here, while m_uiCount is still 0. Clearing can
  // thus reach slots that the array's count does not cover.
  a.m_pData = NewCountedPtrBlock<Probe>(7);
  a.m_uiCapacity = 7;
  EXPECT_EQ(qm::counted::CountWordOf(a.m_pData), 7u);
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(a.m_pData[i].Get(), nullptr);
  ClearCountedPtrArray(a);
}

TEST_F(CountedArrays, ClearCountedPtrArrayReleasesEverySlotLastFirst) {
  QmArrayBase<QmCstPtr<Probe>> a;
  for (int i = 1; i <= 4; ++i) AddToCountedPtrArray(a, new Probe(i));
  // A slot above the count still holds its reference: it goes too.
  ReserveCountedPtrArray(a, 3);
  // Lowering the count to 3 leaves probe 4 alive in slot 3. The next append writes to that slot,
  // and this is the moment when probe 4 is released.
  Probe* shared = new Probe(9);
  QmCstPtr<Probe> outside(shared);
  AddToCountedPtrArray(a, shared);  // replaces slot 3 (count 3 -> 4)
  EXPECT_EQ(DeathLog(), std::vector<int>{4});
  DeathLog().clear();
  ClearCountedPtrArray(a);
  // Slot 3 goes first but holds the shared probe 9, which survives through the outside pointer, so
  // the log starts with 3.
  EXPECT_EQ(DeathLog(), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(shared->GetReferenceCount(), 1u);  // only decremented
  EXPECT_EQ(a.m_pData, nullptr);
  EXPECT_EQ(a.m_uiCount, 0u);
  EXPECT_EQ(a.m_uiCapacity, 0u);
  ClearCountedPtrArray(a);  // again: nothing
}

TEST_F(CountedArrays, ResetReleasesEveryElementAndLeavesNullSlots) {
  QmArrayBase<QmCstPtr<Probe>> a;
  for (int i = 1; i <= 3; ++i) AddToCountedPtrArray(a, new Probe(i));
  const uint32_t capacity = a.m_uiCapacity;  // 5
  ResetCountedPtrArray(a, 2);  // fits: the block stays
  // Reset releases from the first slot upwards, the opposite of the order in which
  // ClearCountedPtrArray works.
  EXPECT_EQ(DeathLog(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a.m_uiCount, 2u);
  EXPECT_EQ(a.m_uiCapacity, capacity);
  EXPECT_EQ(a.m_pData[0].Get(), nullptr);
  EXPECT_EQ(a.m_pData[1].Get(), nullptr);
  // Nine slots are more than the capacity of 5, so a new block is made. Its size is the requested
  // one, where growth by appending would have gone to 10.
  ResetCountedPtrArray(a, 9);  // grows to exactly 9
  EXPECT_EQ(a.m_uiCount, 9u);
  EXPECT_EQ(a.m_uiCapacity, 9u);
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(a.m_pData[i].Get(), nullptr);
  ClearCountedPtrArray(a);
}

TEST_F(CountedArrays, ClearingAnArrayWithoutBlockOnlyZeroesIt) {
  QmArrayBase<QmCstPtr<Probe>> a;
  // Clearing has to test the block pointer before it looks for slots: with a count of 3 and no
  // block there is nothing to read.
  a.m_uiCount = 3;  // a stray count without storage
  ClearCountedPtrArray(a);
  EXPECT_EQ(a.m_uiCount, 0u);
  EXPECT_EQ(a.m_pData, nullptr);
  QmArrayBase<QmString> s;
  s.m_uiCount = 2;
  ClearStringArray(s);
  EXPECT_EQ(s.m_uiCount, 0u);
}

TEST_F(CountedArrays, ClearOwnedPtrArrayDeletesWhateverTheCount) {
  // The elements are raw pointers that the array owns outright, so clearing deletes them without
  // asking their reference counts. An element stored here must not be kept alive by a counted
  // pointer elsewhere.
  QmArrayBase<Probe*> a;
  a.m_pData = NewOwnedPtrBlock<Probe>(4);
  a.m_uiCapacity = 4;
  a.m_uiCount = 3;
  for (int i = 0; i < 3; ++i) {
    a.m_pData[i] = new Probe(i + 1);
    a.m_pData[i]->m_uiCount = kQmgExclusiveCount;
  }
  a.m_pData[1]->m_uiCount = 5;  // counted elsewhere too: still deleted
  // slot 3 stays null
  ClearOwnedPtrArray(a);
  // Deletion runs from the last slot to the first, and the null in slot 3 is passed over without
  // an entry in the log.
  EXPECT_EQ(DeathLog(), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(a.m_pData, nullptr);
  EXPECT_EQ(a.m_uiCapacity, 0u);
}

TEST_F(CountedArrays, ClearStringArrayReleasesTheTextsOnly) {
  QmString kept(u"kept");
  QmArrayBase<QmString> a;
  a.m_pData = NewStringBlock(3);
  a.m_uiCapacity = 3;
  a.m_uiCount = 2;
  EXPECT_TRUE(a.m_pData[2].IsNull());
  a.m_pData[0] = kept;
  a.m_pData[1] = u"own";
  ClearStringArray(a);
  EXPECT_EQ(a.m_pData, nullptr);
  EXPECT_EQ(kept.Compare(u"kept"), 0);  // the shared body survives
}

TEST_F(CountedArrays, ClearObjectArrayDestroysInlineElementsLastFirst) {
  // Starting at 10 gives the three elements the ids 10, 11 and 12. All three are destroyed
  // although m_uiCount is 1, so the number of elements in the block decides and not the count.
  InlineProbe::s_next = 10;
  QmArrayBase<InlineProbe> a;
  a.m_pData = NewObjectArrayBlock<InlineProbe>(3);
  a.m_uiCapacity = 3;
  a.m_uiCount = 1;
  ClearObjectArray(a);
  EXPECT_EQ(DeathLog(), (std::vector<int>{12, 11, 10}));
  EXPECT_EQ(a.m_pData, nullptr);
  // An array of no element.
  a.m_pData = NewObjectArrayBlock<InlineProbe>(0);
  // The block pointer is set although the block has no element, and the capacity of 1 disagrees
  // with it. Clearing must still end with a null pointer.
  a.m_uiCapacity = 1;
  ClearObjectArray(a);
  EXPECT_EQ(a.m_pData, nullptr);
}

TEST_F(CountedArrays, ClearPodArrayFreesTheData) {
  QmArrayBase<double> a;
  a.m_pData = static_cast<double*>(AllocateZeroed(4 * sizeof(double)));
  a.m_uiCapacity = 4;
  a.m_uiCount = 2;
  ClearPodArray(a);
  EXPECT_EQ(a.m_pData, nullptr);
  EXPECT_EQ(a.m_uiCount, 0u);
}

TEST_F(CountedArrays, OversizedBlocksEndInTheStrongAssertion) {
  QmArrayBase<QmCstPtr<Probe>> a;
  AddToCountedPtrArray(a, new Probe(1));
  // 0x20000000 slots of eight bytes come to 2^32 bytes, one more than a 32-bit size can hold.
  EXPECT_THROW(ReserveCountedPtrArray(a, 0x20000000u), QmStrongAssertFailed);
  EXPECT_THROW(SetCountedPtrArrayCapacity(a, 0xFFFFFFFFu), QmStrongAssertFailed);
  // An insertion past the end needs index + 1 slots, and for 0xFFFFFFFF that sum wraps to 0 in 32
  // bits. The request has to be refused before the array is touched, as the unchanged count and
  // capacity below confirm.
  EXPECT_THROW(InsertCountedPtrArrayAt(a, 0xFFFFFFFFu, static_cast<Probe*>(nullptr)), QmStrongAssertFailed);
  EXPECT_EQ(a.m_uiCount, 1u);  // unchanged
  EXPECT_EQ(a.m_uiCapacity, 5u);
  EXPECT_EQ(Ids(a), std::vector<int>{1});
  ClearCountedPtrArray(a);
}

// ---- appending and growth ----------------------------------------------------------------

TEST_F(CountedArrays, AppendGrowsByTheKernelRule) {
  // Growth adds 5 slots while the capacity is below 50 and a tenth of the old capacity from there
  // on, rounded down: 50 + 5 = 55, 55 + 5 = 60, 60 + 6 = 66, 66 + 6 = 72, 72 + 7 = 79.
  const struct {
    uint32_t appended;
    uint32_t capacity;
  } cases[] = {{1, 5}, {5, 5}, {6, 10}, {49, 50}, {50, 50}, {51, 55}, {56, 60}, {61, 66}, {67, 72}, {73, 79}};
  for (const auto& c : cases) {
    QmArrayBase<QmCstPtr<Probe>> a;
    for (uint32_t i = 0; i < c.appended; ++i) EXPECT_EQ(AddToCountedPtrArray(a, new Probe(int(i))), i);
    EXPECT_EQ(a.m_uiCount, c.appended);
    EXPECT_EQ(a.m_uiCapacity, c.capacity) << "after " << c.appended;
    EXPECT_EQ(qm::counted::CountWordOf(a.m_pData), c.capacity);
    EXPECT_EQ(a.m_pData[0]->GetReferenceCount(), 1u);  // moved, not copied
    ClearCountedPtrArray(a);
  }
}

TEST_F(CountedArrays, AppendOfAnElementHeldOnlyByTheArraySurvivesGrowth) {
  QmArrayBase<QmCstPtr<Probe>> a;
  // Five elements fill the first block exactly, so the append below has to move to a new one while
  // its argument is held by a slot of the old one.
  for (int i = 0; i < 5; ++i) AddToCountedPtrArray(a, new Probe(i));
  AddToCountedPtrArray(a, a.m_pData[2].Get());  // full: grows
  EXPECT_TRUE(DeathLog().empty());
  EXPECT_EQ(Ids(a), (std::vector<int>{0, 1, 2, 3, 4, 2}));
  EXPECT_EQ(a.m_pData[2]->GetReferenceCount(), 2u);
  ClearCountedPtrArray(a);
  // Six slots yield five deaths: probe 2 sits in two of them and dies with the second release.
  EXPECT_EQ(DeathLog().size(), 5u);
}

// ---- removal, reservation, capacity ----------------------------------------------------------

TEST_F(CountedArrays, RemoveAtMovesLaterElementsDown) {
  QmArrayBase<QmCstPtr<Probe>> a;
  for (int i = 1; i <= 4; ++i) AddToCountedPtrArray(a, new Probe(i));
  RemoveCountedPtrArrayAt(a, 1);
  EXPECT_EQ(Ids(a), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(DeathLog(), std::vector<int>{2});
  EXPECT_EQ(a.m_pData[3].Get(), nullptr);  // the old last slot released
  // A count of 1 on each remaining probe shows that moving down leaves no second reference behind
  // in the old slots.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(a.m_pData[i]->GetReferenceCount(), 1u);
  // The last index only releases that element.
  DeathLog().clear();
  RemoveCountedPtrArrayAt(a, 2);
  EXPECT_EQ(Ids(a), (std::vector<int>{1, 3}));
  EXPECT_EQ(DeathLog(), std::vector<int>{4});
  // Out of range: nothing.
  RemoveCountedPtrArrayAt(a, 2);
  RemoveCountedPtrArrayAt(a, 0xFFFFFFFFu);
  EXPECT_EQ(Ids(a), (std::vector<int>{1, 3}));
  ClearCountedPtrArray(a);
  RemoveCountedPtrArrayAt(a, 0);  // empty: nothing
}

TEST_F(CountedArrays, ReserveSetsTheCountAndGrowsExactly) {
  QmArrayBase<QmCstPtr<Probe>> a;
  for (int i = 1; i <= 3; ++i) AddToCountedPtrArray(a, new Probe(i));
  // Within the capacity: only the count changes, nothing is released.
  ReserveCountedPtrArray(a, 1);
  // Slots 1 and 2 still hold their references although the count no longer covers them, so raising
  // the count brings the same objects back. Dropping them takes a reset, a smaller capacity or a
  // clear.
  EXPECT_EQ(a.m_uiCount, 1u);
  EXPECT_TRUE(DeathLog().empty());
  ReserveCountedPtrArray(a, 3);
  EXPECT_EQ(Ids(a), (std::vector<int>{1, 2, 3}));  // the slots kept what they held
  // Beyond the capacity: exactly n slots, the new ones null.
  ReserveCountedPtrArray(a, 8);
  EXPECT_EQ(a.m_uiCapacity, 8u);
  EXPECT_EQ(Ids(a), (std::vector<int>{1, 2, 3, -1, -1, -1, -1, -1}));
  EXPECT_EQ(a.m_pData[0]->GetReferenceCount(), 1u);
  ClearCountedPtrArray(a);
  EXPECT_EQ(DeathLog().size(), 3u);
}

TEST_F(CountedArrays, SetCapacityTruncatesAndReleasesTheRest) {
  QmArrayBase<QmCstPtr<Probe>> a;
  for (int i = 1; i <= 4; ++i) AddToCountedPtrArray(a, new Probe(i));
  SetCountedPtrArrayCapacity(a, 2);
  EXPECT_EQ(a.m_uiCapacity, 2u);
  EXPECT_EQ(Ids(a), (std::vector<int>{1, 2}));
  // The capacity goes from 5 to 2, and the slots cut off are released from the end, probe 4 before
  // probe 3.
  EXPECT_EQ(DeathLog(), (std::vector<int>{4, 3}));
  SetCountedPtrArrayCapacity(a, 6);
  EXPECT_EQ(a.m_uiCapacity, 6u);
  EXPECT_EQ(Ids(a), (std::vector<int>{1, 2}));
  SetCountedPtrArrayCapacity(a, 0);
  EXPECT_EQ(a.m_pData, nullptr);
  EXPECT_EQ(DeathLog().size(), 4u);
}

// ---- insertion and removal by pointer ------------------------------------------------------------

TEST_F(CountedArrays, InsertPlacesThePointerAndGrows) {
  // In the row {3, 3, 7, 8, 8} the new pointer lands in slot 7, slots 3 to 6 become null, and the
  // count is index + 1 = 8. Rows with an index below the count move the later elements up by one
  // instead.
  const struct {
    uint32_t count;
    uint32_t capacity;  // before
    uint32_t index;
    uint32_t countAfter;
    uint32_t capacityAfter;
  } cases[] = {
      {3, 3, 1, 4, 5},     // grows to 5 below 5 elements
      {3, 5, 1, 4, 5},     // room: moved in place
      {3, 3, 0, 4, 5},     // at the front
      {3, 3, 7, 8, 8},     // past the end: exactly index + 1
      {3, 10, 7, 8, 10},   // past the end within the capacity
      {3, 3, 3, 4, 4},     // at the count: exactly index + 1
      {10, 10, 4, 11, 15}, // +5 below 50
      {50, 50, 20, 51, 56} // 51 + 51 / 10
  };
  for (const auto& c : cases) {
    QmArrayBase<QmCstPtr<Probe>> a;
    // Reserving sets the capacity to the exact value of the case, which appending alone could not
    // do for 3. The second call brings the count back to 0 so that the appends below fill the
    // block from its start.
    ReserveCountedPtrArray(a, c.capacity);
    ReserveCountedPtrArray(a, 0);
    for (uint32_t i = 0; i < c.count; ++i) AddToCountedPtrArray(a, new Probe(int(i)));
    ASSERT_EQ(a.m_uiCapacity, c.capacity);
    Probe* inserted = new Probe(100);
    InsertCountedPtrArrayAt(a, c.index, inserted);
    EXPECT_EQ(a.m_uiCount, c.countAfter) << c.index;
    EXPECT_EQ(a.m_uiCapacity, c.capacityAfter) << c.count << " at " << c.index;
    std::vector<int> expected;
    // Rebuilds the expected ids from the case. With index 1 and three elements this gives 0, 100,
    // 1, 2; with index 7 it gives 0, 1, 2, then four times -1, then 100.
    for (uint32_t i = 0; i < c.countAfter; ++i) {
      if (i == c.index)
        expected.push_back(100);
      else if (c.index < c.count)
        expected.push_back(int(i < c.index ? i : i - 1));
      else
        expected.push_back(i < c.count ? int(i) : -1);
    }
    EXPECT_EQ(Ids(a), expected);
    EXPECT_EQ(inserted->GetReferenceCount(), 1u);
    for (uint32_t i = 0; i < a.m_uiCount; ++i) {
      if (a.m_pData[i]) {
        EXPECT_EQ(a.m_pData[i]->GetReferenceCount(), 1u);
      }
    }
    EXPECT_TRUE(DeathLog().empty());
    ClearCountedPtrArray(a);
    // Each original probe and the inserted one dies once; a reference lost or doubled while moving
    // would change this number.
    EXPECT_EQ(DeathLog().size(), c.count + 1);
    // SetUp runs once for the whole test and not for each case, so the log is emptied by hand.
    DeathLog().clear();
  }
}

TEST_F(CountedArrays, FullArrayOfFiftyGrowsDifferentlyForInsertAndAppend) {
  QmArrayBase<QmCstPtr<Probe>> a, b;
  for (int i = 0; i < 50; ++i) {
    AddToCountedPtrArray(a, new Probe(i));
    AddToCountedPtrArray(b, new Probe(i));
  }
  // Insertion works from the new count, 51 + 51 / 10 = 56, while appending works from the old
  // capacity, 50 + 50 / 10 = 55.
  InsertCountedPtrArrayAt(a, 25, new Probe(-5));
  AddToCountedPtrArray(b, new Probe(-5));
  EXPECT_EQ(a.m_uiCapacity, 56u);
  EXPECT_EQ(b.m_uiCapacity, 55u);
  ClearCountedPtrArray(a);
  ClearCountedPtrArray(b);
}

TEST_F(CountedArrays, RemoveByPointerAnswersTheFormerIndex) {
  QmArrayBase<QmCstPtr<Probe>> a;
  Probe* stranger = new Probe(99);
  // This outside reference keeps the probe alive while the array drops its own, so its count can
  // still be read after the removals.
  QmCstPtr<Probe> holdStranger(stranger);
  EXPECT_EQ(RemoveCountedPtrFromArray(a, stranger), kQmIndexNotFound);  // empty
  Probe* p1 = new Probe(1);
  AddToCountedPtrArray(a, p1);
  EXPECT_EQ(RemoveCountedPtrFromArray(a, stranger), kQmIndexNotFound);
  EXPECT_EQ(a.m_uiCount, 1u);
  EXPECT_EQ(RemoveCountedPtrFromArray(a, p1), 0u);  // the only element
  EXPECT_EQ(a.m_uiCount, 0u);
  EXPECT_EQ(DeathLog(), std::vector<int>{1});
  // The first of two equal entries goes.
  Probe* p2 = new Probe(2);
  AddToCountedPtrArray(a, stranger);
  AddToCountedPtrArray(a, p2);
  AddToCountedPtrArray(a, stranger);
  // The three references are the outside pointer and the two slots. Removal gives up one of them
  // and moves the rest down, which leaves the second entry at index 1.
  EXPECT_EQ(stranger->GetReferenceCount(), 3u);
  EXPECT_EQ(RemoveCountedPtrFromArray(a, stranger), 0u);
  EXPECT_EQ(Ids(a), (std::vector<int>{2, 99}));
  EXPECT_EQ(stranger->GetReferenceCount(), 2u);
  EXPECT_EQ(FindCountedPtrInArray(a, stranger), 1u);
  ClearCountedPtrArray(a);
}

TEST_F(CountedArrays, ReleaseSpanReleasesEachSlot) {
  QmArrayBase<QmCstPtr<Probe>> a;
  for (int i = 1; i <= 4; ++i) AddToCountedPtrArray(a, new Probe(i));
  QmCstPtr<Probe> keep = a.m_pData[2];
  // The span is half open: slots 1 and 2 are released and slot 3 is not. Probe 2 dies, while probe
  // 3 lives on through keep.
  ReleaseCountedPtrSpan(a.m_pData + 1, a.m_pData + 3);
  EXPECT_EQ(DeathLog(), std::vector<int>{2});
  EXPECT_EQ(a.m_pData[1].Get(), nullptr);
  EXPECT_EQ(a.m_pData[2].Get(), nullptr);
  EXPECT_EQ(keep->GetReferenceCount(), 1u);
  ClearCountedPtrArray(a);
}

// ---- entries with a flag -----------------------------------------------------------------------

TEST_F(CountedArrays, EntriesHoldFlagOneAndCopyOnlyThePointer) {
  QmArrayBase<QmCountedPtrEntry<Probe>> a;
  Probe* p = new Probe(1);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(AppendCountedPtrPair(a, p), i);
  EXPECT_EQ(a.m_uiCapacity, 10u);
  EXPECT_EQ(p->GetReferenceCount(), 6u);
  // The loop runs to the capacity of 10 and not to the count of 6, so the spare entries are
  // checked too: they have the flag 1 and a null pointer.
  for (uint32_t i = 0; i < a.m_uiCapacity; ++i) EXPECT_EQ(a.m_pData[i].m_ucFlag, 1);
  EXPECT_EQ(a.m_pData[7].m_pPointer.Get(), nullptr);
  // Assignment copies the pointer, never the flag.
  QmCountedPtrEntry<Probe> e;
  e.m_ucFlag = 0;
  e = a.m_pData[0];
  EXPECT_EQ(e.m_ucFlag, 0);
  EXPECT_EQ(e.m_pPointer.Get(), p);
  a.m_pData[1].m_ucFlag = 7;
  QmCountedPtrEntry<Probe> copy(a.m_pData[1]);
  EXPECT_EQ(copy.m_ucFlag, 1);
  EXPECT_EQ(FindCountedPtrEntry(a, p), 0u);
  // Slots 6 to 9 hold null pointers but lie beyond the count, so a search for null does not find
  // them.
  EXPECT_EQ(FindCountedPtrEntry(a, static_cast<Probe*>(nullptr)), kQmIndexNotFound);
  ClearCountedPtrArray(a);
  // After the clear two references are left, in e and in copy. Dropping e leaves 1, and dropping
  // copy ends the probe.
  e.m_pPointer.Reset();
  EXPECT_EQ(p->GetReferenceCount(), 1u);
  copy.m_pPointer.Reset();
  EXPECT_EQ(DeathLog(), std::vector<int>{1});
}

// ---- the owning form ---------------------------------------------------------------------------

TEST_F(CountedArrays, OwningArrayCopiesByReferenceAndClearsItself) {
  Probe* p = new Probe(1);
  {
    QmCountedPtrArray<Probe> a;
    a.Append(p);
    a.Append(new Probe(2));
    QmCountedPtrArray<Probe> b(a);
    EXPECT_EQ(b.GetCount(), 2u);
    // The copy gets a block of exactly two slots, not the larger capacity that the source reached
    // by appending.
    EXPECT_EQ(b.GetCapacity(), 2u);
    EXPECT_EQ(b.GetAt(0), p);
    EXPECT_EQ(p->GetReferenceCount(), 2u);
    // Index 2 equals the count and is therefore the first one out of range.
    EXPECT_THROW(b.GetAt(2), QmStrongAssertFailed);
    // Self-assignment has to leave the elements alone: releasing them before copying would empty
    // the very array being read.
    b = b;
    EXPECT_EQ(p->GetReferenceCount(), 2u);
    QmCountedPtrArray<Probe> c;
    c = a;
    EXPECT_EQ(p->GetReferenceCount(), 3u);
    EXPECT_TRUE(DeathLog().empty());
  }
  // The locals end in reverse order, c, b and then a, so a is the last holder of both probes. It
  // clears its slots from the end, which logs 2 before 1.
  EXPECT_EQ(DeathLog(), (std::vector<int>{2, 1}));
}

}  // namespace
