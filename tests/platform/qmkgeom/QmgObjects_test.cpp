// Memory, counted roots, additional data, trace, callbacks, status,
// versions, values and schema tables.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "QmgTestHelpers.h"
#include "qmkgeom/QmKGeomByteOrder.h"
#include "qmkgeom/QmKGeomCallbacks.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmKGeomNotices.h"
#include "qmkgeom/QmKGeomStatus.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgMatrix.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"
#include "qmkgeom/QmgOrientedBox.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgTransformation.h"
#include "qmkgeom/QmgVector2d.h"

namespace {

// Exercises the library's base layer one concern at a time and compares plain results: 0 for
// success, other numbers for a particular refusal. Lifetime cases count destructor runs in
// variables that outlive the objects, so they are set back before each measurement. Record cases
// write into a byte buffer through qmgtest::BytesOf and read it back in the same order with a
// QmgDeserialization over a QmgMemoryInputStream. The trace, callback and kernel notice cases work
// on library-wide state, so what they leave behind is seen by later code in the same process.
int g_destroyed = 0;

// A minimal concrete object that overrides only its destructor, so its identity methods give the
// base classes' default answers; RootIdentitySlots relies on that.
class Counted : public QmgObjectWithAdditionalData {
 public:
  Counted() = default;
  ~Counted() override { ++g_destroyed; }
  int m_value = 0;
};

TEST(QmgObjects, PoolOperatorsAndArrayCount) {
  // A request for zero bytes still yields a block of its own, which has to be freed; freeing null
  // is accepted too.
  void* block = QmKGeomAllocate(0);
  EXPECT_NE(block, nullptr);
  QmKGeomFree(block);
  QmKGeomFree(nullptr);
  EXPECT_EQ(QmKGeomAllocate(~std::size_t(0) / 2), nullptr);  // no such block: null, no throw

  g_destroyed = 0;
  // Counted has a destructor that does work, so the array form of new must record how many
  // elements to destroy. The array allocation therefore holds more than the three objects.
  Counted* items = new Counted[3];
  ASSERT_NE(items, nullptr);
  uint64_t count;
  // The pointer to the items is past the start of the allocation: the 64-bit count takes the 8
  // bytes before it. memcpy reads it without treating the object pointer as a pointer to an
  // integer.
  std::memcpy(&count, reinterpret_cast<const uint8_t*>(items) - 8, 8);
  EXPECT_EQ(count, 3u);  // the element count in the word in front
  // The stored count tells delete[] to run three destructors, which takes g_destroyed from 0 to 3.
  delete[] items;
  EXPECT_EQ(g_destroyed, 3);
}

// The optimiser cannot follow the count through its atomic loads: it
// takes the release of an exclusively owned object for a delete and warns
// of the stores after it, which touch a live object.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
TEST(QmgObjects, CountedRootLayoutAndRelease) {
  // Creation takes no reference: the count is 0 until AddReference or a holder raises it.
  Counted* c = new Counted;
  // The count word right after the virtual table pointer, starting at 0.
  uint32_t word;
  // Copies the raw bytes instead of calling the getter, because the position of the word is what
  // is checked: offset 8 with 64-bit pointers.
  std::memcpy(&word, reinterpret_cast<const uint8_t*>(c) + sizeof(void*), 4);
  EXPECT_EQ(word, 0u);
  c->AddReference();
  c->AddReference();
  std::memcpy(&word, reinterpret_cast<const uint8_t*>(c) + sizeof(void*), 4);
  EXPECT_EQ(word, 2u);
  g_destroyed = 0;
  // Two references were taken, so this release only goes from 2 to 1. The next one drops the last
  // reference and deletes the object, after which c must not be used.
  QmgCountedObject::Release(c);
  EXPECT_EQ(g_destroyed, 0);
  QmgCountedObject::Release(c);
  EXPECT_EQ(g_destroyed, 1);
  QmgCountedObject::Release(nullptr);

  Counted* owned = new Counted;
  owned->m_uiCount = kQmgExclusiveCount;  // exclusively owned: counted holders leave it alone
  QmgCountedPtr<Counted> p(owned);
  p.Reset();
  // Still 1 from the object before: neither taking the holder nor resetting it deleted the
  // exclusively owned one.
  EXPECT_EQ(g_destroyed, 1);
  // The holder never owned this object, so the test must destroy it. It first puts the count back
  // to 0, the state of an object nobody references.
  owned->m_uiCount = 0;
  delete owned;
}
#pragma GCC diagnostic pop

// However many references an object had, the release of the last one
// deletes it once, and its destructor sees the count at 0 (what a release
// through the decrement leaves), never the reference being dropped; the
// releases before it delete nothing. Holders and plain releases alike.
struct Observed : QmgCountedObject {
  ~Observed() override {
    ++deaths;
    // The count can still be read here, because the base part of an object is destroyed only after
    // the derived destructor's body has run.
    countAtDeath = GetReferenceCount();
  }
  // Static, since the object is gone by the time a test looks at the result.
  static inline int deaths = 0;
  // 0xFFFFFFFF means that no destructor has run yet; it differs from the expected 0 and from the
  // small counts used in the cases.
  static inline uint32_t countAtDeath = 0xFFFFFFFFu;
};

TEST(QmgObjects, LastReleaseDeletesOnceWithTheCountAtZero) {
  const struct {
    uint32_t references;
    bool throughHolders;
  } kCases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {1, true}, {2, true}, {5, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.references << " references, holders " << c.throughHolders);
    // Both records are shared by all the cases, so each case starts them afresh; otherwise a
    // deletion in the case before would be counted again.
    Observed::deaths = 0;
    Observed::countAtDeath = 0xFFFFFFFFu;
    auto* object = new Observed;
    if (c.references == 0) {
      QmgCountedObject::Release(object);  // never counted: the release deletes it
    } else if (c.throughHolders) {
      // The temporary holder is copied into each element and dies at the end of the statement. For
      // 5 references the count rises to 6 and falls back to 5, so only the vector's holders
      // remain.
      std::vector<QmgCountedPtr<Observed>> holders(c.references, QmgCountedPtr<Observed>(object));
      EXPECT_EQ(object->GetReferenceCount(), c.references);
      // Stops with one holder left: with 5 the checks see 4, 3, 2 and 1. The last is dropped
      // outside the loop, because the object's count cannot be read after that.
      while (holders.size() > 1) {
        holders.pop_back();
        EXPECT_EQ(Observed::deaths, 0);
        EXPECT_EQ(object->GetReferenceCount(), holders.size());
      }
      holders.clear();
    } else {
      for (uint32_t i = 0; i < c.references; ++i) object->AddReference();
      // Runs down to i = 2, keeping the final release apart for the same reason. For 3 references
      // the counts seen after the releases are 2 and 1.
      for (uint32_t i = c.references; i > 1; --i) {
        QmgCountedObject::Release(object);
        EXPECT_EQ(Observed::deaths, 0);
        EXPECT_EQ(object->GetReferenceCount(), i - 1);
      }
      QmgCountedObject::Release(object);
    }
    EXPECT_EQ(Observed::deaths, 1);
    EXPECT_EQ(Observed::countAtDeath, 0u);
  }
}

// Adopt takes the first reference of an object just made; an object that
// is already counted gains one reference as with any holder (a count set
// to 1 there would free it under its other holders), an exclusively owned
// one none, and null gives an empty holder.
TEST(QmgObjects, AdoptTakesTheFirstReferenceOrOneMore) {
  const struct {
    const char* name;
    uint32_t before;
    uint32_t held;  // the count while the adopting holder lives
    // The count once the adopting holder is gone; 0 stands for an object that has been deleted.
    uint32_t after;
  } kCases[] = {
      {"just made", 0, 1, 0},
      {"held once", 1, 2, 1},
      {"held three times", 3, 4, 3},
      {"exclusively owned", kQmgExclusiveCount, kQmgExclusiveCount, kQmgExclusiveCount},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Observed::deaths = 0;
    auto* object = new Observed;
    // Sets the starting count by hand, so the references in it have no holders behind them and
    // nothing else will release them.
    object->m_uiCount = c.before;
    {
      // The inner scope ends the holder's life before the checks on the count it leaves.
      QmgCountedPtr<Observed> held = QmgCountedPtr<Observed>::Adopt(object);
      EXPECT_EQ(held.Get(), object);
      EXPECT_EQ(object->GetReferenceCount(), c.held);
    }
    // With nothing left the object no longer exists, so the case must end before its count is
    // read.
    if (c.after == 0) {
      EXPECT_EQ(Observed::deaths, 1);  // the adopting holder's release was the last
      continue;
    }
    EXPECT_EQ(Observed::deaths, 0);
    EXPECT_EQ(object->GetReferenceCount(), c.after);
    // The remaining references are only a number written above. The count goes back to 0 and the
    // test deletes the object, as no holder will.
    object->m_uiCount = 0;
    delete object;
  }
  EXPECT_EQ(QmgCountedPtr<Observed>::Adopt(nullptr).Get(), nullptr);
}

TEST(QmgObjects, RootIdentitySlots) {
  Counted c;
  // Calls through the base reference are dispatched virtually, so this is what code holding only
  // the root type sees.
  const QmgCountedObjectWithType& t = c;
  EXPECT_EQ(t.GetType(), 0u);
  // Type 0 is not a kind: an object whose GetType gives 0 still denies being of kind 0, and its
  // depth for it is the "not found" value 0xFFFFFFFF.
  EXPECT_FALSE(t.IsKindOf(0));
  EXPECT_FALSE(t.IsKindOf(12073));
  EXPECT_STREQ(t.GetClassName(), "Unknown");
  EXPECT_EQ(t.GetKindOfDepth(0), 0xFFFFFFFFu);
  EXPECT_EQ(t.GetPRCType(), 0u);
  QmgAdditionalDataBaseTypes b;
  EXPECT_EQ(b.GetType(), 12073u);
  EXPECT_TRUE(b.IsKindOf(12073));
  // Depth 0 is the object's own class, which is why "not found" needs a value other than 0.
  EXPECT_EQ(b.GetKindOfDepth(12073), 0u);
  EXPECT_STREQ(b.GetClassName(), "QmgAdditionalDataBaseTypes");
}

// The seven identity slots open the virtual table in this order.
TEST(QmgObjects, IdentitySlotOrder) {
  // The numeric answers differ from one another, so a slot that moved would show up as a wrong
  // value and not pass by chance.
  struct Probe : QmgCountedObjectWithType {
    uint32_t GetType() const override { return 11; }
    bool IsKindOf(uint32_t) const override { return true; }
    const char* GetClassName() const override { return "Probe"; }
    uint32_t GetKindOfDepth(uint32_t) const override { return 44; }
    void SerializeSchema(QmgSchema*) override {}
    uint32_t GetPRCType() const override { return 66; }
  };
  Probe probe;
  // The first word of a polymorphic object is the pointer to its virtual table.
  void** vtable = *reinterpret_cast<void***>(&probe);
  // Itanium ABI: two destructor entries, then the declared order.
  using GetU = uint32_t (*)(const void*);
  using GetDepth = uint32_t (*)(const void*, uint32_t);
  using GetName = const char* (*)(const void*);
  // Entries 0 and 1 are the destructors, so GetType is 2, IsKindOf 3, GetClassName 4,
  // GetKindOfDepth 5, SerializeSchema 6 and GetPRCType 7. Each entry is called as a plain function
  // with the object as its first argument. Adding or reordering virtual methods in the root would
  // break these numbers.
  EXPECT_EQ(reinterpret_cast<GetU>(vtable[2])(&probe), 11u);
  EXPECT_STREQ(reinterpret_cast<GetName>(vtable[4])(&probe), "Probe");
  EXPECT_EQ(reinterpret_cast<GetDepth>(vtable[5])(&probe, 0), 44u);
  EXPECT_EQ(reinterpret_cast<GetU>(vtable[7])(&probe), 66u);
}

TEST(QmgObjects, AdditionalDataOperations) {
  Counted owner;
  // A new object has no list at all. Searches and removals then report "not found" (0xFFFFFFFF, or
  // an empty holder), and adding null is refused with 200.
  EXPECT_EQ(owner.GetAdditionalData(), nullptr);
  EXPECT_FALSE(owner.FindAdditionalData(5));
  EXPECT_EQ(owner.FindAdditionalDataPointer(5), 0xFFFFFFFFu);
  EXPECT_EQ(owner.RemoveAdditionalData(5), 0xFFFFFFFFu);
  EXPECT_EQ(owner.AddAdditionalData(nullptr), 200u);

  // The second argument is the clone flag: a and c have it set, b does not. Two items share kind
  // 106 so that the order of the search matters.
  auto* a = new QmgAdditionalData(106, 1, 1);
  auto* b = new QmgAdditionalData(10200, 0, 0);
  auto* c = new QmgAdditionalData(106, 1, 0);
  EXPECT_EQ(owner.AddAdditionalData(a), 0u);
  EXPECT_EQ(owner.AddAdditionalData(b), 0u);
  EXPECT_EQ(owner.AddAdditionalData(c), 0u);
  ASSERT_NE(owner.GetAdditionalDataConst(), nullptr);
  EXPECT_EQ(owner.GetAdditionalData()->GetCount(), 3u);
  // The list holds one reference to each item it was given, so the raw pointers kept here do not
  // own anything.
  EXPECT_EQ(a->GetReferenceCount(), 1u);
  {
    // The search returns a holder, not a bare pointer, so the item has a second reference until
    // the end of this scope.
    QmgCountedPtr<QmgAdditionalData> found = owner.FindAdditionalData(106);
    EXPECT_EQ(found.Get(), a);  // the first of the kind
    EXPECT_EQ(a->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(a->GetReferenceCount(), 1u);
  // The name says pointer, but the result is an index: the item of kind 10200 was added second.
  EXPECT_EQ(owner.FindAdditionalDataPointer(10200), 1u);

  // A copy clones the items whose clone flag is set.
  Counted copy;
  // Of the three items, a and c are cloned and b is left out, hence a count of 2, a different
  // object at index 0 and no item of kind 10200. The reference count belongs to the object itself
  // and is not assigned with the rest.
  copy = owner;
  ASSERT_NE(copy.GetAdditionalData(), nullptr);
  EXPECT_EQ(copy.GetAdditionalData()->GetCount(), 2u);
  EXPECT_NE(copy.GetAdditionalData()->GetAt(0), a);
  EXPECT_EQ(copy.FindAdditionalDataPointer(10200), 0xFFFFFFFFu);
  EXPECT_EQ(copy.GetReferenceCount(), 0u);

  // Only the first item of the kind goes, so the search that follows finds c, the other one of
  // kind 106.
  EXPECT_EQ(owner.RemoveAdditionalData(106), 0u);
  EXPECT_EQ(owner.FindAdditionalData(106).Get(), c);
  EXPECT_TRUE(owner.GetAdditionalData()->SetAt(0, new QmgAdditionalData(7)));
  EXPECT_EQ(owner.FindAdditionalDataPointer(7), 0u);
  EXPECT_FALSE(owner.GetAdditionalData()->SetAt(9, a));

  // Hands over a clone of the list, so owner and copy do not share one. Setting null afterwards
  // brings back the state of an object without a list.
  owner.SetAdditionalData(copy.GetAdditionalData()->Clone(), 0);
  EXPECT_EQ(owner.GetAdditionalData()->GetCount(), 2u);
  owner.SetAdditionalData(nullptr, 0);
  EXPECT_EQ(owner.GetAdditionalData(), nullptr);
}

TEST(QmgObjects, BaseTypesRecordsRoundTrip) {
  QmgAdditionalDataBaseTypes item(10152, 1, 1);
  for (int32_t v : {33, -1, 0x7FFFFFFF}) item.m_aiIntegers.Append(v);
  for (double v : {1.5, -0.25}) item.m_adDoubles.Append(v);
  // A zero in the middle and a byte of 0xFF show that the characters are stored by count, not
  // ended by a zero and not limited to ASCII.
  for (char v : {'a', '\0', '\xff'}) item.m_acCharacters.Append(v);

  // One stream holds the full record, then the three variants, then two bare type ids with no
  // record behind them. The reads below must keep this order, since nothing else marks where a
  // record starts.
  auto bytes = qmgtest::BytesOf([&](QmgSerialization& w) {
    item.Serialize(w);
    item.SerializeVariantA(w);
    item.SerializeVariantB(w);
    item.SerializeVariantC(w);
    w.WriteTypeId(12070);
    w.WriteTypeId(999);
  });
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  uint32_t id;
  ASSERT_TRUE(r.ReadTypeId(&id));
  EXPECT_EQ(id, 12073u);
  // The caller reads the type id first and passes it in; the reader then continues with the
  // content behind it.
  QmgAdditionalDataBaseTypes* full = QmgAdditionalDataBaseTypes::ReadRecordOfType(id, r);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->GetKind(), 10152u);
  EXPECT_TRUE(full->IsCloned());
  EXPECT_TRUE(full->IsWrittenWithOwner());
  EXPECT_TRUE(full->m_aiIntegers == item.m_aiIntegers);
  EXPECT_TRUE(full->m_adDoubles == item.m_adDoubles);
  EXPECT_TRUE(full->m_acCharacters == item.m_acCharacters);
  QmgAdditionalData* clone = full->Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(static_cast<QmgAdditionalDataBaseTypes*>(clone)->m_aiIntegers == item.m_aiIntegers);
  // Neither object was ever counted, so each is deleted by hand.
  delete clone;
  delete full;

  const uint32_t variants[] = {12071, 12072, 12074};
  for (uint32_t expected : variants) {
    ASSERT_TRUE(r.ReadTypeId(&id));
    EXPECT_EQ(id, expected);
    QmgAdditionalDataBaseTypes* v = QmgAdditionalDataBaseTypes::ReadRecordOfType(id, r);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetKind(), 10152u);
    EXPECT_FALSE(v->IsWrittenWithOwner());  // variants are not written again
    // Each variant carries one of the three arrays and leaves the other two empty: 12071 the
    // integers, 12072 the doubles, 12074 the characters. The kind comes along in all of them.
    EXPECT_EQ(v->m_aiIntegers.Count(), expected == 12071 ? 3u : 0u);
    EXPECT_EQ(v->m_adDoubles.Count(), expected == 12072 ? 2u : 0u);
    EXPECT_EQ(v->m_acCharacters.Count(), expected == 12074 ? 3u : 0u);
    delete v;
  }
  ASSERT_TRUE(r.ReadTypeId(&id));
  EXPECT_EQ(QmgAdditionalDataBaseTypes::ReadRecordOfType(id, r), nullptr);
  EXPECT_EQ(r.GetError(), 2u);  // 12070: no item can be made
  r.SetError(0);
  QmgMemoryInputStream in2(bytes.data(), bytes.size());
  QmgDeserialization r2(&in2, 0, false);
  // The id is passed directly, and the new reader starts without the earlier error. An unknown
  // type gives error 1, which keeps it apart from the 2 given for 12070.
  EXPECT_EQ(QmgAdditionalDataBaseTypes::ReadRecordOfType(999, r2), nullptr);
  EXPECT_EQ(r2.GetError(), 1u);
}

TEST(QmgObjects, BaseTypesWithAHostileCountCostNoMemory) {
  // Full record: kind, flags, then an integer count of 0xFFFFFFFF and no data.
  auto bytes = qmgtest::BytesOf([](QmgSerialization& w) {
    w.WriteUnsignedInteger(1);
    w.WriteCharacter(1);
    w.WriteCharacter(1);
    // As four-byte integers this count would need about 16 GiB, so the reader cannot take the
    // number at its word before it has seen the data.
    w.WriteUnsignedInteger(0xFFFFFFFFu);
  });
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  // The bytes begin at the kind because the type id is given here and was not written.
  EXPECT_EQ(QmgAdditionalDataBaseTypes::ReadRecordOfType(12073, r), nullptr);
  EXPECT_NE(r.GetError(), 0u);
}

TEST(QmgObjects, TraceIsBoundedAndReadable) {
  // The trace is shared by the whole process; without this the counts below would include entries
  // from earlier code.
  QmKGeomClearTrace();
  EXPECT_EQ(QmKGeomTraceCount(), 0u);
  QmKGeomTraceEntry e;
  EXPECT_FALSE(QmKGeomLastTrace(&e));
  QmKGeomTraceError(200, u"topology/brepdata", 42, 0);
  ASSERT_TRUE(QmKGeomLastTrace(&e));
  EXPECT_EQ(e.status, 200u);
  EXPECT_EQ(e.line, 42);
  EXPECT_EQ(std::u16string(e.source), u"topology/brepdata");
  // A null source name is accepted, and the entry counts like any other.
  QmKGeomTraceError(1, nullptr, 1, 0);
  std::u16string longName(500, u'x');
  for (int i = 0; i < 200; ++i) QmKGeomTraceError(static_cast<uint32_t>(i), longName.c_str(), i, 0);
  EXPECT_EQ(QmKGeomTraceCount(), kQmKGeomTraceCapacity);
  // The total counts what was ever reported, 1 + 1 + 200 = 202, while the count stops at the
  // capacity.
  EXPECT_EQ(QmKGeomTraceTotal(), 202u);
  std::vector<QmKGeomTraceEntry> all(kQmKGeomTraceCapacity);
  ASSERT_EQ(QmKGeomGetTrace(all.data(), all.size()), kQmKGeomTraceCapacity);
  // The last 200 entries have the statuses 0 to 199. If N are kept, they are 200 - N to 199, so
  // the newest push out the oldest.
  EXPECT_EQ(all.front().status, 200u - kQmKGeomTraceCapacity);  // oldest kept first
  EXPECT_EQ(all.back().status, 199u);
  // The 500-character name is cut to leave room for the terminating zero.
  EXPECT_EQ(std::u16string(all.back().source).size(), kQmKGeomTraceSourceLength - 1);
  QmKGeomClearTrace();
  EXPECT_EQ(QmKGeomTraceTotal(), 0u);
}

TEST(QmgObjects, CallbackBlockHandOver) {
  EXPECT_EQ(QmKGeomGetPrintFunctions(), nullptr);
  // Static, because the library keeps this address in its own block and that block may outlive the
  // test's stack frame.
  static int32_t stopFlag = 0;
  void* table[kQmKGeomCallbackSlots] = {};
  // The functions put in slot 0 serve only as recognisable addresses; the test never calls them
  // through the table.
  table[0] = reinterpret_cast<void*>(&QmKGeomClearTrace);
  table[kQmKGeomStopFlagSlot] = &stopFlag;
  QmKGeomSetCallbacks(table);
  table[0] = nullptr;  // the library keeps its own copy
  void* const* held = QmKGeomGetPrintFunctions();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held[0], reinterpret_cast<void*>(&QmKGeomClearTrace));
  EXPECT_EQ(held[kQmKGeomStopFlagSlot], &stopFlag);
  // A replacement does not change the block handed out before it; the
  // copy gives the current slots.
  static int32_t otherFlag = 0;
  table[0] = reinterpret_cast<void*>(&QmKGeomTraceTotal);
  table[kQmKGeomStopFlagSlot] = &otherFlag;
  QmKGeomSetPrintFunctions(table);
  EXPECT_EQ(held[0], reinterpret_cast<void*>(&QmKGeomClearTrace));
  EXPECT_EQ(held[kQmKGeomStopFlagSlot], &stopFlag);
  void* copy[kQmKGeomCallbackSlots] = {};
  // A pointer from QmKGeomGetPrintFunctions keeps showing the block it was taken from, so code
  // that needs the current slots has to ask again or copy them.
  ASSERT_TRUE(QmKGeomCopyPrintFunctions(copy));
  EXPECT_EQ(copy[0], reinterpret_cast<void*>(&QmKGeomTraceTotal));
  EXPECT_EQ(copy[kQmKGeomStopFlagSlot], &otherFlag);
  // Null removes the functions, which also restores the state that the first check of this test
  // expects.
  QmKGeomSetPrintFunctions(nullptr);
  EXPECT_EQ(QmKGeomGetPrintFunctions(), nullptr);
  EXPECT_FALSE(QmKGeomCopyPrintFunctions(copy));
  EXPECT_EQ(QmKGeomCopyPrintFunctions(nullptr), false);
}

TEST(QmgObjects, StatusNoticesVersions) {
  struct Case {
    uint32_t a, b, expected;
  };
  // An error beats a status that is not one, whichever side it is on: 6 with 200 gives 200.
  // Between two of the same sort the first wins, as in 6 with 7 and 301 with 200, and 0 gives way
  // to anything else.
  const Case cases[] = {{0, 6, 6}, {6, 0, 6}, {0, 0, 0}, {6, 7, 6}, {6, 200, 200}, {200, 6, 200}, {301, 200, 301}};
  for (const auto& c : cases) EXPECT_EQ(QmKGeomCombineStatus(c.a, c.b), c.expected) << c.a << " " << c.b;
  EXPECT_FALSE(QmKGeomIsErrorCode(0));
  EXPECT_FALSE(QmKGeomIsErrorCode(6));
  EXPECT_FALSE(QmKGeomIsErrorCode(22));
  EXPECT_FALSE(QmKGeomIsErrorCode(300));
  EXPECT_TRUE(QmKGeomIsErrorCode(200));
  EXPECT_TRUE(QmKGeomIsErrorCode(301));
  // Negative codes travel as unsigned values: -1006 becomes 4294966290 and still counts as an
  // error.
  EXPECT_TRUE(QmKGeomIsErrorCode(static_cast<uint32_t>(-1006)));

  QmKGeomKernelStarted();
  EXPECT_TRUE(QmKGeomIsKernelStarted());
  QmKGeomModelFileRemoved();
  QmKGeomModelFileRemoved();
  EXPECT_EQ(QmKGeomModelFileRemovedCount(), 2u);
  QmKGeomKernelStopping();
  EXPECT_FALSE(QmKGeomIsKernelStarted());

  // Lower bounds, so that a later version number does not break the test; only the equality of
  // authoring and kernel version is fixed.
  EXPECT_GE(QmKGeomGetCurrentPRCVersion(), 8137u);
  EXPECT_GE(QmKGeomGetCurrentKernelVersion(), 23306u);
  EXPECT_EQ(QmKGeomGetCurrentAuthoringVersion(), QmKGeomGetCurrentKernelVersion());
  uint8_t b4[4];
  // 0x1FC9 is 8137. The low byte comes first whatever the machine's own order, so the bytes start
  // C9 1F.
  QmKGeomEncodeUnsigned32(0x1FC9, b4);
  EXPECT_EQ(b4[0], 0xC9);
  EXPECT_EQ(b4[1], 0x1F);
  EXPECT_EQ(QmKGeomDecodeUnsigned32(b4), 0x1FC9u);
}

TEST(QmgObjects, ValueLayoutsAndDefaults) {
  // These types are nothing but doubles, without a virtual table or padding. The raw reads below
  // depend on that, as would any code that passes them as arrays of doubles.
  static_assert(sizeof(QmgBox) == 6 * sizeof(double));
  static_assert(sizeof(QmgInterval) == 2 * sizeof(double));
  static_assert(sizeof(QmgDomain) == 4 * sizeof(double));
  static_assert(sizeof(QmgVector3d) == 3 * sizeof(double));
  static_assert(sizeof(QmgMatrix) == 9 * sizeof(double));
  static_assert(sizeof(QmgOrientedBox) == 15 * sizeof(double));
  static_assert(sizeof(QmgAxis2Placement) == 15 * sizeof(double));
  QmgBox box;
  const double* raw = reinterpret_cast<const double*>(&box);
  // An empty box is stored inverted, minimum 1 and maximum -1, so no separate flag is needed.
  EXPECT_EQ(raw[0], 1.0);
  EXPECT_EQ(raw[3], -1.0);
  EXPECT_TRUE(box.IsEmpty());
  // The first point must replace the inverted defaults, not be merged with them: merging would
  // leave a minimum y of 1, where the two points give 2. Extending by an empty box must likewise
  // change nothing.
  box.Extend(QmgVector3d(1, 2, 3));
  box.Extend(QmgVector3d(-1, 5, 0));
  EXPECT_TRUE(box == QmgBox(-1, 2, 0, 1, 5, 3));
  box.Extend(QmgBox());
  EXPECT_TRUE(box == QmgBox(-1, 2, 0, 1, 5, 3));

  QmgInterval iv;
  EXPECT_TRUE(iv.IsEmpty());
  // An empty interval contains no value, even with a tolerance of 10 that would more than cover
  // its stored bounds.
  EXPECT_FALSE(iv.IsValueInside(0.0, false, 10.0));
  QmgInterval unit(0.0, 1.0);
  EXPECT_TRUE(unit.IsValueInside(1.0, false, 0.0));
  // The second argument leaves out the ends, so 1.0 is no longer inside; the third widens the
  // interval, so 1.05 is inside with 0.1.
  EXPECT_FALSE(unit.IsValueInside(1.0, true, 0.0));
  EXPECT_TRUE(unit.IsValueInside(1.05, false, 0.1));
  QmgDomain dom;
  EXPECT_TRUE(dom.IsEmpty());
  EXPECT_EQ(reinterpret_cast<const double*>(&dom)[2], -1.0);
  QmgOrientedBox ob;
  EXPECT_TRUE(ob.IsEmpty());
  QmgAxis2Placement p;
  EXPECT_TRUE(p.IsIdentity());
  double m[16];
  p.GetMatrix(m);
  EXPECT_EQ(m[0], 1.0);
  EXPECT_EQ(m[5], 1.0);
  EXPECT_EQ(m[15], 1.0);
  // Equality compares numbers, not bytes: the two zeros are equal although their bits differ, and
  // a NaN is unequal even to itself.
  EXPECT_TRUE(QmgVector3d(0.0, 0.0, 0.0) == QmgVector3d(-0.0, 0.0, 0.0));
  double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(QmgVector3d(nan, 0, 0) == QmgVector3d(nan, 0, 0));
}

TEST(QmgObjects, TransformationInit) {
  QmgTransformation t;
  // The first direction, (0, 2, 0), is scaled to the x axis (0, 1, 0). The second loses its part
  // along x, so (-1, 1, 0) becomes (-1, 0, 0), and z is the cross product of the two, (0, 0, 1).
  ASSERT_EQ(t.Init(QmgVector3d(1, 2, 3), QmgVector3d(0, 2, 0), QmgVector3d(-1, 1, 0)), 0u);
  const QmgAxis2Placement& p = t.GetPlacement();
  EXPECT_TRUE(p.m_xAxis == QmgVector3d(0, 1, 0));
  EXPECT_TRUE(p.m_yAxis == QmgVector3d(-1, 0, 0));
  EXPECT_TRUE(p.m_zAxis == QmgVector3d(0, 0, 1));
  EXPECT_TRUE(p.m_origin == QmgVector3d(1, 2, 3));
  EXPECT_FALSE(t.IsIdentity());
  // Parallel directions span no plane, and neither does a null one; both give 20.
  EXPECT_EQ(t.Init(QmgVector3d(), QmgVector3d(1, 0, 0), QmgVector3d(2, 0, 0)), 20u);
  EXPECT_EQ(t.Init(QmgVector3d(), QmgVector3d(), QmgVector3d(0, 1, 0)), 20u);
  EXPECT_TRUE(t.GetPlacement().m_origin == QmgVector3d(1, 2, 3));  // unchanged on failure
}

TEST(QmgObjects, TransformPointIntoAndOutOfAFrame) {
  // A plane's frame through (1, 2, 3) with x along world y: world points
  // come out in its 2D coordinates, and go back.
  QmgTransformation t;
  ASSERT_EQ(t.Init(QmgVector3d(1, 2, 3), QmgVector3d(0, 2, 0), QmgVector3d(-1, 1, 0)), 0u);
  QmgAxis2Placement scaled = t.GetPlacement();
  scaled.m_scale = QmgVector3d(2, 4, 0.5);
  struct Case {
    const QmgAxis2Placement* p;
    QmgVector3d world, frame;
  };
  // World (-1, 2, 7) lies (-2, 0, 4) from the origin. Its products with the axes give (0, 2, 4),
  // and dividing by the scale (2, 4, 0.5) gives (0, 0.5, 8). The first two cases point into t, so
  // t must keep its placement during the loop.
  const Case cases[] = {{&t.GetPlacement(), {1, 5, 3}, {3, 0, 0}},
                        {&t.GetPlacement(), {-1, 2, 7}, {0, 2, 4}},
                        {&scaled, {-1, 2, 7}, {0, 0.5, 8}},
                        {&scaled, {1, 2, 3}, {0, 0, 0}}};
  for (const Case& c : cases) {
    QmgVector3d local, back;
    // A last argument of 1 goes from world to frame and 0 goes back.
    ASSERT_EQ(QmgTransformation::TransformPoint(*c.p, c.world, &local, 1), 0u);
    EXPECT_NEAR(local.m_dX, c.frame.m_dX, 1e-14);
    EXPECT_NEAR(local.m_dY, c.frame.m_dY, 1e-14);
    EXPECT_NEAR(local.m_dZ, c.frame.m_dZ, 1e-14);
    ASSERT_EQ(QmgTransformation::TransformPoint(*c.p, local, &back, 0), 0u);
    EXPECT_NEAR(back.m_dX, c.world.m_dX, 1e-14);
    EXPECT_NEAR(back.m_dY, c.world.m_dY, 1e-14);
    EXPECT_NEAR(back.m_dZ, c.world.m_dZ, 1e-14);
    // In place.
    QmgVector3d same = c.world;
    // The frame's y comes from the world's x, so the input must be read in full before the result
    // is stored. In the second case an x already overwritten with 0 would give y = 1, not 2.
    ASSERT_EQ(QmgTransformation::TransformPoint(*c.p, same, &same, 1), 0u);
    EXPECT_NEAR(same.m_dY, c.frame.m_dY, 1e-14);
  }
  // Degenerate frames and bad arguments.
  QmgAxis2Placement flat;
  flat.m_scale = QmgVector3d(1, 0, 1);
  QmgVector3d out(7, 7, 7);
  // Going into the frame divides by the scale, which a zero in y rules out. The call answers 20
  // and leaves the output as it was.
  EXPECT_EQ(QmgTransformation::TransformPoint(flat, QmgVector3d(1, 1, 1), &out, 1), 20u);
  EXPECT_TRUE(out == QmgVector3d(7, 7, 7));
  EXPECT_EQ(QmgTransformation::TransformPoint(t.GetPlacement(), QmgVector3d(1, 1, 1), nullptr, 1), 200u);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(QmgTransformation::TransformPoint(t.GetPlacement(), QmgVector3d(nan, 1, 1), &out, 1), 200u);
}

TEST(QmgObjects, DomainIntersectLine) {
  const QmgDomain d(0, 0, 4, 2);
  struct Case {
    QmgVector2d origin, direction;
    bool meets;
    double t1, t2;
  };
  // The line is endless both ways and t counts multiples of the direction, not lengths. From (2,
  // 5) along (0, -2), v = 5 - 2t meets 2 at t = 1.5 and 0 at t = 2.5. The diagonal is inside in u
  // for t from 1 to 5 and in v from 1 to 3, so both hold from 1 to 3.
  const Case cases[] = {
      {{-1, 1}, {1, 0}, true, 1, 5},       // across in u
      {{2, 5}, {0, -2}, true, 1.5, 2.5},   // across in v, scaled direction
      {{-1, -1}, {1, 1}, true, 1, 3},      // diagonal through a corner
      {{5, 1}, {1, 0}, true, -5, -1},      // behind the origin
      {{-1, 3}, {1, 0}, false, 0, 0},      // above the domain
      {{0, 0}, {1, -1}, true, 0, 0},       // touches a corner only
      {{4, 1}, {0, 1}, true, -1, 1},       // along a side
      {{1, 1}, {0, 0}, true, 0, 0},        // null direction inside
      {{5, 1}, {0, 0}, false, 0, 0},       // null direction outside
  };
  for (const Case& c : cases) {
    // No case expects -99, so a parameter that was never written would fail the comparison.
    double t1 = -99, t2 = -99;
    EXPECT_EQ(d.IntersectLine(c.origin, c.direction, &t1, &t2), c.meets) << c.origin.m_dX << " " << c.origin.m_dY;
    if (!c.meets) continue;
    EXPECT_DOUBLE_EQ(t1, c.t1) << c.origin.m_dX << " " << c.origin.m_dY;
    EXPECT_DOUBLE_EQ(t2, c.t2) << c.origin.m_dX << " " << c.origin.m_dY;
  }
  double t1 = 0, t2 = 0;
  // An empty domain, a null output pointer and a NaN in the line are all answered with false, the
  // same as a line that misses.
  EXPECT_FALSE(QmgDomain().IntersectLine(QmgVector2d(0, 0), QmgVector2d(1, 0), &t1, &t2));
  EXPECT_FALSE(d.IntersectLine(QmgVector2d(0, 0), QmgVector2d(1, 0), nullptr, &t2));
  EXPECT_FALSE(d.IntersectLine(QmgVector2d(std::numeric_limits<double>::quiet_NaN(), 0), QmgVector2d(1, 0), &t1, &t2));
}

TEST(QmgObjects, ValuesSerializeAndDeserialize) {
  QmgVector2d v2(0.5, -3.0);
  QmgVector3d v3(1, 2, 3.25);
  QmgBox box(-1, -2, -3, 4, 5, 6);
  QmgInterval iv(-12345, 12345);
  QmgDomain dom(0, 1, 2, 3);
  QmgMatrix mat;
  mat.m_ad[1][2] = 7.5;
  QmgAxis2Placement pl;
  pl.m_origin = QmgVector3d(9, 8, 7);
  pl.m_scale = QmgVector3d(2, 2, 2);
  QmgOrientedBox ob;
  ob.m_intervals[0] = QmgInterval(0, 1);
  // The values are read below in exactly this order.
  auto bytes = qmgtest::BytesOf([&](QmgSerialization& w) {
    v2.Serialize(w);
    v3.Serialize(w);
    box.Serialize(w);
    iv.Serialize(w);
    dom.Serialize(w);
    mat.Serialize(w);
    pl.Serialize(w);
    ob.Serialize(w);
  });
  // The box is six Doubles: its first value -1 is the code 0000 then sign 1.
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  QmgVector2d v2b;
  QmgVector3d v3b;
  QmgBox boxb;
  QmgInterval ivb;
  QmgDomain domb;
  QmgMatrix matb;
  QmgAxis2Placement plb;
  QmgOrientedBox obb;
  // && evaluates from left to right and stops at the first failure, which keeps the reads in step
  // with the writes.
  ASSERT_TRUE(v2b.Deserialize(r) && v3b.Deserialize(r) && boxb.Deserialize(r) && ivb.Deserialize(r) &&
              domb.Deserialize(r) && matb.Deserialize(r) && plb.Deserialize(r) && obb.Deserialize(r));
  EXPECT_TRUE(v2b == v2);
  EXPECT_TRUE(v3b == v3);
  EXPECT_TRUE(boxb == box);
  EXPECT_TRUE(ivb == iv);
  EXPECT_TRUE(domb == dom);
  EXPECT_TRUE(matb == mat);
  EXPECT_TRUE(plb == pl);
  EXPECT_TRUE(obb == ob);
  // A failed read leaves the value as it was.
  QmgBox keep(1, 1, 1, 2, 2, 2);
  // Everything written has been consumed, so six more doubles cannot be read.
  EXPECT_FALSE(keep.Deserialize(r));
  EXPECT_TRUE(keep == QmgBox(1, 1, 1, 2, 2, 2));
}

// Records the tokens it is asked to execute instead of interpreting them, which shows exactly what
// SkipTypeContent passes to a reader.
class TokenReader : public QmgDeserialization {
 public:
  using QmgDeserialization::QmgDeserialization;
  bool ExecuteSchemaTokens(const uint32_t* tokens, uint32_t count) override {
    // Takes a copy, so the test can compare the tokens after the call, whatever happens to the
    // caller's array.
    seen.assign(tokens, tokens + count);
    return true;
  }
  std::vector<uint32_t> seen;
};

TEST(QmgObjects, SchemaTableWriteReadSkip) {
  QmgSchema schema;
  EXPECT_EQ(schema.GetRequiredVersion(), 7094u);
  EXPECT_EQ(QmgSchema::FindTypeEntry(&schema, 2), nullptr);
  EXPECT_TRUE(QmgSchemaEntry::NeedsDescription(nullptr));
  auto* record = new QmgSchemaDescription;
  record->AppendToken(19);
  record->AppendToken(39);
  // The text is kept apart from the tokens; what goes into the list is the number
  // AddDescriptionString returns, 1 for this first string.
  record->AppendToken(record->AddDescriptionString("Description of PRC_TYPE_ROOT_PRCBaseWithGraphics Schema"));
  // Adds two tokens, 20 and the version, and also notes the version for GetVersions. With three
  // tokens before it and nine after, the list has 14.
  record->AppendVersionBlock(15083);
  for (uint32_t w : {17u, 37u, 26u, 1u, 4u, 6u, 802u, 21u, 21u}) record->AppendToken(w);
  EXPECT_FALSE(QmgSchemaEntry::NeedsDescription(record));
  ASSERT_TRUE(QmgSchema::AddTypeDescription(&schema, 2, record));
  EXPECT_TRUE(QmgSchema::HasTypeDescription(&schema, 2));
  // The schema stores the pointer it was given, not a copy, so record stays usable below and the
  // test does not delete it.
  EXPECT_EQ(QmgSchema::FindTypeEntry(&schema, 2), record);
  const std::vector<uint32_t> expected = {19, 39, 1, 20, 15083, 17, 37, 26, 1, 4, 6, 802, 21, 21};
  EXPECT_EQ(record->GetTokens(), expected);

  // The empty schema is a single 0 bit.
  QmgSchema empty;
  EXPECT_EQ(qmgtest::BitsOf([&](QmgSerialization& w) { QmgSchema::Write(&empty, w); }), "0");

  auto bytes = qmgtest::BytesOf([&](QmgSerialization& w) { QmgSchema::Write(&schema, w); });
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  TokenReader r(&in, 0, false);
  QmgSchema back;
  ASSERT_TRUE(QmgSchema::Deserialize(&back, r));
  ASSERT_TRUE(QmgSchema::HasTypeDescription(&back, 2));
  EXPECT_EQ(QmgSchema::FindTypeEntry(&back, 2)->GetTokens(), expected);
  // The version list survives the round trip along with the tokens.
  EXPECT_EQ(QmgSchema::FindTypeEntry(&back, 2)->GetVersions(), std::vector<uint32_t>{15083});
  EXPECT_TRUE(QmgSchema::SkipTypeContent(&back, 2, r));
  EXPECT_EQ(r.seen, expected);
  r.seen.clear();
  EXPECT_TRUE(QmgSchema::SkipTypeContent(&back, 3, r));  // nothing declared, nothing to skip
  EXPECT_TRUE(r.seen.empty());

  // The base reader has no token interpreter.
  QmgMemoryInputStream in2(bytes.data(), bytes.size());
  QmgDeserialization plain(&in2, 0, false);
  EXPECT_FALSE(QmgSchema::SkipTypeContent(&back, 2, plain));

  // A reset record counts as undescribed again, just as a null entry does.
  record->Reset();
  EXPECT_TRUE(QmgSchemaEntry::NeedsDescription(record));
  EXPECT_EQ(record->GetCounter(), 0u);
}

TEST(QmgObjects, SchemaReaderRefusesHostileCounts) {
  struct Case {
    const char* name;
    std::function<void(QmgSerialization&)> write;
  };
  // In order: one type more than the limit, with no content after it; a single type 2 that claims
  // 0xFFFFFFFF tokens; and type 5 listed twice with no tokens each.
  const Case cases[] = {
      {"too many types", [](QmgSerialization& w) { w.WriteUnsignedInteger(kQmgSchemaMaxTypes + 1); }},
      {"too many tokens",
       [](QmgSerialization& w) {
         w.WriteUnsignedInteger(1);
         w.WriteUnsignedInteger(2);
         w.WriteUnsignedInteger(0xFFFFFFFFu);
       }},
      {"type twice",
       [](QmgSerialization& w) {
         w.WriteUnsignedInteger(2);
         for (int i = 0; i < 2; ++i) {
           w.WriteUnsignedInteger(5);
           w.WriteUnsignedInteger(0);
         }
       }},
  };
  for (const auto& c : cases) {
    auto bytes = qmgtest::BytesOf(c.write);
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmgDeserialization r(&in, 0, false);
    QmgSchema s;
    EXPECT_FALSE(QmgSchema::Deserialize(&s, r)) << c.name;
    EXPECT_EQ(r.GetError(), 1u) << c.name;
    // A refused table leaves the schema empty, even in the last case, where the first of the two
    // entries was valid by itself.
    EXPECT_EQ(s.GetCount(), 0u) << c.name;
  }
  // A token count the data does not hold ends at the end of the data.
  auto bytes = qmgtest::BytesOf([](QmgSerialization& w) {
    w.WriteUnsignedInteger(1);
    w.WriteUnsignedInteger(2);
    // The count of 1000 is itself acceptable, but only one token follows. The error is therefore
    // 4, for data that ends too soon, and not the 1 given for a refused value.
    w.WriteUnsignedInteger(1000);
    w.WriteUnsignedInteger(19);
  });
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  QmgSchema s;
  EXPECT_FALSE(QmgSchema::Deserialize(&s, r));
  EXPECT_EQ(r.GetError(), 4u);
}

}  // namespace
