// Pointer attributes (shared objects) and owning attributes (private
// objects) on an entity's additional data.
#include <gtest/gtest.h>

#include "core/QmAttributeStreamServices.h"
#include "core/QmFatherList.h"
#include "core/QmPHasAttribute.h"
#include "core/QmPointerAttribute.h"
#include "core/QmStep.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "representation/QmPoint.h"
#include "representation/QmSet.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"

namespace {

// Stands for a representation item: answers the kind 1000050.
class FakeItem : public QmStep {
 public:
  bool IsKindOf(uint32_t type) const override { return type == 1000050 || QmStep::IsKindOf(type); }
  static int s_iLive;
  FakeItem() { ++s_iLive; }
  FakeItem(const FakeItem& other) : QmStep(other) { ++s_iLive; }
  ~FakeItem() override { --s_iLive; }
};
int FakeItem::s_iLive = 0;

// A representation item that counts its live instances; the library's
// own item copy reaches its Clone.
class CountedPoint : public QmPoint {
 public:
  static int s_iLive;
  CountedPoint() { ++s_iLive; }
  CountedPoint(const CountedPoint& other) : QmPoint(other) { ++s_iLive; }
  ~CountedPoint() override { --s_iLive; }
  CountedPoint* Clone() const override { return new CountedPoint(*this); }
};
int CountedPoint::s_iLive = 0;

TEST(QmPointerAttribute, SharesItsObject) {
  QmgCountedPtr<QmStep> object(new QmStep);
  QmPointerAttribute defaulted;
  EXPECT_EQ(defaulted.GetKind(), 0u);
  EXPECT_EQ(defaulted.m_ucCloneFlag, 1);
  EXPECT_EQ(defaulted.m_ucWrittenFlag, 0);
  EXPECT_EQ(defaulted.GetType(), 1000042u);
  EXPECT_STREQ(defaulted.GetClassName(), "QmPointerAttribute");
  {
    QmPointerAttribute a(10000, object.Get(), 1, 0);
    EXPECT_EQ(object->GetReferenceCount(), 2u);
    QmgCountedPtr<QmgAdditionalData> clone(a.Clone());
    auto* copy = static_cast<QmPointerAttribute*>(clone.Get());
    EXPECT_EQ(copy->GetObject(), object.Get());
    EXPECT_EQ(copy->GetKind(), 10000u);
    EXPECT_EQ(object->GetReferenceCount(), 3u);
    copy->SetObject(nullptr);
    EXPECT_EQ(object->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(object->GetReferenceCount(), 1u);
}

TEST(QmPointerAttribute, StreamSlotsWaitForTheirBodies) {
  // The slots call through the table: without bodies they refuse.
  const QmAttributeStreamServices saved = AttributeStreamServices();
  AttributeStreamServices().pointerAttributeSerialize = nullptr;
  AttributeStreamServices().pointerAttributeDeserialize = nullptr;
  QmPointerAttribute a;
  QmSerialization writer;
  EXPECT_EQ(a.Serialize(writer), 22u);
  const uint8_t bytes[1] = {0xFF};
  QmDeserialization reader(bytes, 1, false);
  EXPECT_FALSE(a.Deserialize(reader));
  EXPECT_EQ(reader.GetError(), 1u);
  AttributeStreamServices() = saved;
}

TEST(QmPointerAttribute, EntityPointerAttributes) {
  QmgCountedPtr<QmStep> entity(new QmStep);
  QmgCountedPtr<QmStep> first(new QmStep);
  QmgCountedPtr<QmStep> second(new QmStep);
  EXPECT_EQ(GetPointerAttribute10000(entity.Get()), nullptr);
  EXPECT_EQ(RemovePointerAttribute10000(entity.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(SetPointerAttribute10000(entity.Get(), first.Get()), 0u);
  EXPECT_EQ(SetPointerAttribute10000(entity.Get(), second.Get()), 0u);
  EXPECT_EQ(entity->GetAdditionalData()->GetCount(), 1u);  // one entry per kind
  EXPECT_EQ(GetPointerAttribute10000(entity.Get()), second.Get());
  EXPECT_EQ(first->GetReferenceCount(), 1u);
  auto* entry = entity->GetAdditionalData()->GetAt(0);
  EXPECT_EQ(entry->m_ucCloneFlag, 1);
  EXPECT_EQ(entry->m_ucWrittenFlag, 0);

  SetPointerAttribute10001(entity.Get(), first.Get());
  EXPECT_EQ(GetPointerAttribute10001(entity.Get()), first.Get());
  EXPECT_EQ(GetPointerAttribute(entity.Get(), 10001), first.Get());
  // Setting the object the entry already holds keeps it alive.
  QmStep* raw = first.Get();
  first.Reset();
  EXPECT_EQ(SetPointerAttribute10001(entity.Get(), raw), 0u);
  EXPECT_EQ(GetPointerAttribute10001(entity.Get()), raw);
  EXPECT_EQ(RemovePointerAttribute10001(entity.Get()), 0u);
  EXPECT_EQ(GetPointerAttribute10001(entity.Get()), nullptr);
  EXPECT_EQ(RemovePointerAttribute(entity.Get(), 10000), 0u);
  EXPECT_EQ(second->GetReferenceCount(), 1u);
  EXPECT_EQ(SetPointerAttribute(nullptr, 10000, nullptr), 200u);

  // An entry of the kind that is not a pointer attribute gives null.
  QmgCountedPtr<QmgAdditionalData> plain(new QmgAdditionalData(10000, 1, 0));
  entity->AddAdditionalData(plain.Get());
  EXPECT_EQ(GetPointerAttribute10000(entity.Get()), nullptr);
}

TEST(QmPHasAttribute, AdoptsUnsharedObjectsAndCopiesSharedOnes) {
  {
    auto* lone = new CountedPoint;
    QmPHasAttribute owner(10301, lone, 1, 1);
    EXPECT_EQ(owner.GetObject(), lone);
    EXPECT_EQ(lone->GetReferenceCount(), 0xFFFFFFFFu);
    EXPECT_EQ(owner.GetType(), 1001003u);

    QmgCountedPtr<CountedPoint> shared(new CountedPoint);
    QmPHasAttribute second(10301, shared.Get(), 1, 1);
    ASSERT_NE(second.GetObject(), nullptr);
    EXPECT_NE(second.GetObject(), shared.Get());
    EXPECT_EQ(shared->GetReferenceCount(), 1u);
    EXPECT_EQ(second.GetObject()->GetReferenceCount(), 0xFFFFFFFFu);

    // A copy owns a copy.
    QmgCountedPtr<QmgAdditionalData> clone(owner.Clone());
    auto* copy = static_cast<QmPHasAttribute*>(clone.Get());
    ASSERT_NE(copy->GetObject(), nullptr);
    EXPECT_NE(copy->GetObject(), lone);
    EXPECT_NE(dynamic_cast<CountedPoint*>(copy->GetObject()), nullptr);
    EXPECT_EQ(copy->GetKind(), 10301u);

    // SetObject deletes the old object; the same object changes nothing.
    owner.SetObject(lone);
    EXPECT_EQ(owner.GetObject(), lone);
    owner.SetObject(new CountedPoint);
    EXPECT_NE(owner.GetObject(), nullptr);
    owner.SetObject(nullptr);
    EXPECT_EQ(owner.GetObject(), nullptr);
    EXPECT_EQ(CountedPoint::s_iLive, 3);  // shared, second's copy, the clone's copy
  }
  EXPECT_EQ(CountedPoint::s_iLive, 0);
}

TEST(QmPHasAttribute, ClassesWithoutCopyLeaveNoObject) {
  // A plain entity is neither a representation item nor an animation
  // library: a shared one cannot be taken, a copy of an owner gets none.
  QmgCountedPtr<QmStep> shared(new QmStep);
  QmPHasAttribute refused(10301, shared.Get(), 1, 1);
  EXPECT_EQ(refused.GetObject(), nullptr);
  EXPECT_EQ(shared->GetReferenceCount(), 1u);

  QmPHasAttribute owner(10301, new QmStep, 1, 1);
  ASSERT_NE(owner.GetObject(), nullptr);
  QmPHasAttribute copy(owner);
  EXPECT_EQ(copy.GetObject(), nullptr);
  EXPECT_EQ(copy.GetKind(), 10301u);
  // Without a registered clone even representation items give none (the
  // representation items register theirs when the library loads).
  const QmOwnedCopyServices saved = OwnedCopyServices();
  OwnedCopyServices().representationItemClone = nullptr;
  QmgCountedPtr<FakeItem> item(new FakeItem);
  EXPECT_EQ(TakeOwnedCopy(item.Get()), nullptr);
  EXPECT_EQ(TakeOwnedCopy(nullptr), nullptr);
  OwnedCopyServices() = saved;
}

// The new object is held only by the object the attribute owns: it is
// taken (here copied, since the set counts it) before the old one goes.
TEST(QmPHasAttribute, SetObjectWithAnObjectOnlyTheHeldOneReaches) {
  auto* set = new QmSet;
  auto* point = new QmPoint;
  ASSERT_EQ(set->AddItem(QmCstPtr<QmRepresentationItem>(point)), 0u);
  ASSERT_EQ(point->GetReferenceCount(), 1u);
  QmPHasAttribute owner(10301, set, 1, 1);
  ASSERT_EQ(owner.GetObject(), set);

  owner.SetObject(point);  // destroys the set, and with it the point
  QmgCountedObjectWithType* kept = owner.GetObject();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetType(), QmPoint().GetType());
  EXPECT_EQ(kept->GetReferenceCount(), 0xFFFFFFFFu);
}

TEST(QmPHasAttribute, OwnedObjectSurvivesCountedReferences) {
  QmPHasAttribute owner(10301, new QmStep, 1, 1);
  {
    QmgCountedPtr<QmgCountedObjectWithType> other(owner.GetObject());
    EXPECT_EQ(owner.GetObject()->GetReferenceCount(), 0xFFFFFFFFu);
  }
  EXPECT_EQ(owner.GetObject()->GetReferenceCount(), 0xFFFFFFFFu);
}

}  // namespace
