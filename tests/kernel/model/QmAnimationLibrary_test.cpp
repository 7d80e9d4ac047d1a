// The animation library: gathering the motion resources of modifiers,
// copies that share and clones that do not, the father records of motion
// informations on animated entities, the library held by a product
// occurrence as additional data of kind 10302, and the value arrays of
// tracks and key frames (the leak checker watches every test).
#include "model/QmBaseAnimation.h"

#include <gtest/gtest.h>

#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmFatherList.h"
#include "core/QmPHasAttribute.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "support/QmFatherUses.h"

namespace {

using qm::test::FatherUses;

// Hands back a raw new item, so the caller must pass it on to a counted pointer or a motion.
// Either argument can be null: the product occurrence test links an item to a part without an
// occurrence.
QmMarkupLinkedItem* ItemOn(QmPRCAllBase* entity, QmProductOccurrence* occurrence) {
  auto* item = new QmMarkupLinkedItem;
  item->SetEntity(entity);
  item->SetOccurrence(occurrence);
  return item;
}

// Key frame times run from 0 to frames - 1, so three frames get the times 0, 1 and 2. The clone
// test relies on this when it expects 2.0 in the last frame.
QmU3DMotionResource* ResourceWithTrack(const char16_t* name, uint32_t frames) {
  auto* resource = new QmU3DMotionResource;
  QmU3DMotionTrack track;
  track.m_sName = QmString(name);
  for (uint32_t i = 0; i < frames; ++i) {
    QmU3DKeyFrame frame;
    frame.m_dTime = i;
    // The array keeps a copy of the frame, so the local may go out of scope with each turn of the
    // loop. The track is stored the same way below.
    track.m_aKeyFrames.Append(frame);
  }
  resource->m_aTracks.Append(track);
  return resource;
}

// Both arguments may be null. The item goes through SetLinkedItem because that call also enters
// the motion as a father on the item's entity and occurrence, which the registration tests count.
QmU3DMotionInformation* MotionOf(QmU3DMotionResource* resource, QmMarkupLinkedItem* item) {
  auto* motion = new QmU3DMotionInformation;
  motion->m_pMotionResource = resource;
  motion->SetLinkedItem(item);
  return motion;
}

TEST(QmAnimationLibrary, IdentitiesAndDefaults) {
  QmCstPtr<QmBaseAnimation> objects[] = {new QmBaseAnimation,    new QmAnimationLibrary,     new QmAnimation,
                                         new QmAnimationChannel, new QmAnimated,             new QmU3DAnimationModifier,
                                         new QmU3DMotionResource, new QmU3DMotionInformation};
  // Steps from each object up to 1000044, in the order of the array above: 1 for the root
  // animation class, 2 for the next four, 3 for the modifier, the resource and the motion
  // information. Keep both arrays in step.
  const uint32_t depthOfBase[] = {1, 2, 2, 2, 2, 3, 3, 3};
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(objects[i]->GetPRCType(), 0u);
    EXPECT_EQ(objects[i]->GetKindOfDepth(1000044), depthOfBase[i]) << objects[i]->GetClassName();
    EXPECT_FALSE(objects[i]->IsKindOf(1000041));
    QmCstPtr<QmBaseAnimation> clone(objects[i]->Clone());
    // The root and the three abstract kinds have no clone of their own.
    EXPECT_EQ(clone.Get() != nullptr, i == 1 || i >= 5) << objects[i]->GetClassName();
  }
  const QmU3DKeyFrame frame;
  // Expected values in member order, starting with the time: ones at indexes 4, 8, 9 and 10, zeros
  // elsewhere. Inserting or moving a member of the key frame shifts this list.
  const double identity[11] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1};
  const double* values = &frame.m_dTime;
  for (int i = 0; i < 11; ++i) EXPECT_EQ(values[i], identity[i]) << i;
  QmU3DMotionInformation motion;
  EXPECT_EQ(motion.m_dTimeScale, 1.0);
  EXPECT_EQ(motion.m_dTimeOffset, 0.0);
  EXPECT_EQ(motion.m_uiAttributes, 0u);
  // Starts at 9 so that the 0 below can come only from the call, which has to write the count even
  // when it returns null.
  uint32_t count = 9;
  EXPECT_EQ(motion.GetMotionLinkedItems(count), nullptr);
  EXPECT_EQ(count, 0u);
  QmAnimation plain;
  QmAnimationLibrary library;
  QmTArray<QmPRCBase*> holders;
  QmCountedPtrArray<QmMarkupLinkedItem> items;
  // A plain animation answers -1 to both collecting calls, whereas a modifier answers 0 even if it
  // adds few items.
  EXPECT_EQ(plain.CollectLinkedItems(holders, items), -1);
  EXPECT_EQ(plain.CollectMotionResources(library), -1);
}

TEST(QmAnimationLibrary, AddAnimationGathersMotionResources) {
  QmCstPtr<QmAnimationLibrary> library(new QmAnimationLibrary);
  QmCstPtr<QmU3DMotionResource> walk(ResourceWithTrack(u"walk", 3));
  QmCstPtr<QmU3DMotionResource> turn(ResourceWithTrack(u"turn", 2));
  QmCstPtr<QmU3DAnimationModifier> modifier(new QmU3DAnimationModifier);
  // Two motions share one resource; one motion has none.
  modifier->AddMotionInformation(MotionOf(walk.Get(), nullptr));
  modifier->AddMotionInformation(MotionOf(walk.Get(), nullptr));
  modifier->AddMotionInformation(MotionOf(nullptr, nullptr));
  modifier->AddMotionInformation(MotionOf(turn.Get(), nullptr));

  // The result is the index at which the animation was stored: 0 here and 1 for the second
  // successful add below, with -1 for a refusal.
  EXPECT_EQ(library->AddAnimation(modifier, true), 0);
  // The motions give walk, walk, none and turn. The repeat and the null are passed over, which
  // leaves two resources in the order of first use.
  ASSERT_EQ(library->m_aResources.GetCount(), 2u);
  EXPECT_EQ(library->m_aResources.GetAt(0), walk.Get());
  EXPECT_EQ(library->m_aResources.GetAt(1), turn.Get());
  // Already there: refused, nothing gathered again.
  EXPECT_EQ(library->AddAnimation(modifier, true), -1);
  EXPECT_EQ(library->m_aAnimations.GetCount(), 1u);
  EXPECT_EQ(library->m_aResources.GetCount(), 2u);
  // Without unique: stored twice, resources appended again.
  EXPECT_EQ(library->AddAnimation(modifier, false), 1);
  EXPECT_EQ(library->m_aAnimations.GetCount(), 2u);
  // Two resources were there and the second gathering adds two more. It is not three more, so walk
  // is still taken once within a single gathering, though entries already in the library are not
  // looked at.
  EXPECT_EQ(library->m_aResources.GetCount(), 4u);
  EXPECT_THROW(library->AddAnimation(QmCstPtr<QmAnimation>(), false), QmStrongAssertFailed);

  // Append shares the other's elements, also when it is the same library.
  QmCstPtr<QmAnimationLibrary> other(new QmAnimationLibrary);
  EXPECT_EQ(other->Append(*library), 0);
  EXPECT_EQ(other->m_aResources.GetCount(), 4u);
  EXPECT_EQ(other->m_aAnimations.GetAt(1), modifier.Get());
  // Appending a library to itself needs the element counts fixed before the loop, because the
  // source grows with every element added. Here 2 animations become 4 and 4 resources become 8.
  EXPECT_EQ(other->Append(*other), 0);
  EXPECT_EQ(other->m_aAnimations.GetCount(), 4u);
  EXPECT_EQ(other->m_aResources.GetCount(), 8u);
}

TEST(QmAnimationLibrary, CopySharesCloneRenews) {
  QmCstPtr<QmAnimationLibrary> library(new QmAnimationLibrary);
  QmCstPtr<QmU3DMotionResource> walk(ResourceWithTrack(u"walk", 3));
  // The library's counted array keeps the modifier alive from AddAnimation on, so this raw pointer
  // stays usable as long as the library does.
  auto* modifier = new QmU3DAnimationModifier;
  modifier->m_uiFirstValue = 4;
  modifier->m_uiThirdValue = 6;
  modifier->AddMotionInformation(MotionOf(walk.Get(), nullptr));
  library->AddAnimation(modifier, true);
  library->SetNameW(u"Animations");

  QmCstPtr<QmAnimationLibrary> copy(new QmAnimationLibrary(*library));
  EXPECT_EQ(QmString(copy->GetName()).Compare(u"Animations"), 0);
  EXPECT_EQ(copy->m_aAnimations.GetAt(0), library->m_aAnimations.GetAt(0));
  EXPECT_EQ(copy->m_aResources.GetAt(0), walk.Get());
  // The copy's block is sized to the one element it holds, without room to spare.
  EXPECT_EQ(copy->m_aResources.GetCapacity(), 1u);

  QmCstPtr<QmBaseAnimation> cloned(library->Clone());
  auto* clone = dynamic_cast<QmAnimationLibrary*>(cloned.Get());
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(clone->m_aResources.GetCount(), 1u);
  ASSERT_EQ(clone->m_aAnimations.GetCount(), 1u);
  auto* resource = dynamic_cast<QmU3DMotionResource*>(clone->m_aResources.GetAt(0));
  ASSERT_NE(resource, nullptr);
  EXPECT_NE(resource, walk.Get());
  ASSERT_EQ(resource->m_aTracks.GetCount(), 1u);
  EXPECT_EQ(resource->m_aTracks[0].m_sName.GetText(), walk->m_aTracks[0].m_sName.GetText());  // shared text
  ASSERT_EQ(resource->m_aTracks[0].m_aKeyFrames.GetCount(), 3u);
  EXPECT_EQ(resource->m_aTracks[0].m_aKeyFrames[2].m_dTime, 2.0);
  auto* animation = dynamic_cast<QmU3DAnimationModifier*>(clone->m_aAnimations.GetAt(0));
  ASSERT_NE(animation, nullptr);
  EXPECT_NE(animation, modifier);
  EXPECT_EQ(animation->m_uiFirstValue, 4u);
  EXPECT_EQ(animation->m_uiThirdValue, 6u);
  ASSERT_EQ(animation->m_aMotionInformations.GetCount(), 1u);
  // The clone goes down to the motions but stops at their resources. In a cloned library the
  // gathered resource and the one its motion points to are therefore two objects, and a change to
  // the first does not reach the motion.
  EXPECT_NE(animation->m_aMotionInformations.GetAt(0), modifier->m_aMotionInformations.GetAt(0));
  // A cloned modifier's motions still share the source's resources.
  EXPECT_EQ(animation->m_aMotionInformations.GetAt(0)->m_pMotionResource.Get(), walk.Get());

  // A null element stops the clone.
  InsertCountedPtrArrayAt(copy->m_aResources, 1, static_cast<QmAnimated*>(nullptr));
  // The delete would free the result if the assertion did not fire. When it does, whatever the
  // clone had already built must be released during the throw, or the leak checker reports it.
  EXPECT_THROW(delete copy->Clone(), QmStrongAssertFailed);
}

TEST(QmAnimationLibrary, MotionInformationsRegisterWithAnimatedEntities) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmCstPtr<QmU3DAnimationModifier> modifier(new QmU3DAnimationModifier);
  QmCstPtr<QmMarkupLinkedItem> item(ItemOn(part.Get(), occurrence.Get()));
  QmU3DMotionInformation* first = MotionOf(nullptr, item.Get());
  QmU3DMotionInformation* second = MotionOf(nullptr, item.Get());  // the same item twice
  modifier->AddMotionInformation(first);
  modifier->AddMotionInformation(second);
  // Father records belong to the motion, not to the item: both motions use the same item, yet each
  // is entered once in its own right on the part and on the occurrence.
  EXPECT_EQ(FatherUses(part.Get(), first), 1u);
  EXPECT_EQ(FatherUses(occurrence.Get(), second), 1u);

  // Setting the current item again changes nothing.
  first->SetLinkedItem(item.Get());
  // A second registration would raise the use to 2, and the single removal on release would then
  // leave a record behind.
  EXPECT_EQ(FatherUses(part.Get(), first), 1u);
  uint32_t count = 0;
  QmCstPtr<QmMarkupLinkedItem>* slot = first->GetMotionLinkedItems(count);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(slot->Get(), item.Get());

  // Each item once per call, with its holder.
  QmTArray<QmPRCBase*> holders;
  QmCountedPtrArray<QmMarkupLinkedItem> items;
  EXPECT_EQ(modifier->CollectLinkedItems(holders, items), 0);
  ASSERT_EQ(items.GetCount(), 1u);
  EXPECT_EQ(items.GetAt(0), item.Get());
  ASSERT_EQ(holders.GetCount(), 1u);
  // Holders and items run in parallel. The item was reached through both motions, and the first
  // one to reach it is recorded as its holder.
  EXPECT_EQ(holders[0], first);
  QmCstPtr<QmAnimationLibrary> library(new QmAnimationLibrary);
  library->AddAnimation(modifier, false);
  library->AddAnimation(modifier, false);
  EXPECT_EQ(library->CollectLinkedItems(holders, items), 0);
  // One item was already in the array and each of the two library entries adds one, which makes 3.
  // Duplicates are dropped within one modifier's call, not against what the caller's array already
  // contains.
  EXPECT_EQ(items.GetCount(), 3u);  // once per animation

  // A copied motion gets its own item, registered as well.
  QmCstPtr<QmU3DMotionInformation> copy(new QmU3DMotionInformation(*first));
  ASSERT_NE(copy->GetLinkedItem(), nullptr);
  EXPECT_NE(copy->GetLinkedItem(), item.Get());
  EXPECT_EQ(copy->GetLinkedItem()->GetEntity(), part.Get());
  EXPECT_EQ(FatherUses(part.Get(), copy.Get()), 1u);
  // Setting null withdraws the copy's record, so the copy, which lives to the end of the test,
  // does not disturb the checks on the fathers below.
  copy->SetLinkedItem(nullptr);
  EXPECT_EQ(FatherUses(part.Get(), copy.Get()), 0u);

  // Releasing the library and the modifier detaches the motions.
  items.Clear();
  library.Reset();
  modifier.Reset();
  // Null rather than an empty array: the father array itself goes away with its last record.
  EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
  EXPECT_EQ(GetCyclicReferenceFathers(occurrence.Get()), nullptr);
  EXPECT_EQ(item->GetReferenceCount(), 1u);
}

TEST(QmAnimationLibrary, HeldByAProductOccurrenceAsKind10302) {
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  auto* library = new QmAnimationLibrary;
  auto* modifier = new QmU3DAnimationModifier;
  // Every object made here is handed straight on: the item and the resource to the motion, the
  // motion to the modifier, and the modifier to the library, which the occurrence then holds.
  modifier->AddMotionInformation(MotionOf(ResourceWithTrack(u"spin", 4), ItemOn(part.Get(), nullptr)));
  library->AddAnimation(modifier, true);
  occurrence->SetAnimationLibrary(library);
  ASSERT_EQ(occurrence->GetAnimationLibrary(), library);
  EXPECT_EQ(library->m_aResources.GetCount(), 1u);

  // The copy of the entry holds a clone of the library.
  QmgCountedPtr<QmgAdditionalData> entry = occurrence->FindAdditionalData(10302);
  ASSERT_TRUE(entry);
  QmgCountedPtr<QmgAdditionalData> copied(entry->Clone());
  auto* held = dynamic_cast<QmPHasAttribute*>(copied.Get());
  ASSERT_NE(held, nullptr);
  auto* clone = dynamic_cast<QmAnimationLibrary*>(held->GetObject());
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, library);
  ASSERT_EQ(clone->m_aAnimations.GetCount(), 1u);
  EXPECT_NE(clone->m_aAnimations.GetAt(0), modifier);
  ASSERT_EQ(clone->m_aResources.GetCount(), 1u);
  EXPECT_NE(clone->m_aResources.GetAt(0), library->m_aResources.GetAt(0));
  // The cloned motion's own item is registered with the part too.
  EXPECT_EQ(GetCyclicReferenceFathers(part.Get())->GetCount(), 2u);

  // The copied entry keeps the cloned library alive and the found entry keeps the first one. Both
  // have to go, or clearing the occurrence would leave motions registered with the part.
  copied.Reset();
  entry.Reset();
  occurrence->SetAnimationLibrary(nullptr);
  EXPECT_EQ(occurrence->GetAnimationLibrary(), nullptr);
  EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
}

TEST(QmValueArray, GrowsAndCopiesByValue) {
  QmValueArray<QmU3DMotionTrack> tracks;
  for (int i = 0; i < 12; ++i) {
    QmU3DMotionTrack track;
    track.m_sName = QmString(u"t");
    QmU3DKeyFrame frame;
    // The index is stored as a mark, so a track can be recognised later by its first scale value.
    frame.m_dScale[0] = i;
    track.m_aKeyFrames.Append(frame);
    tracks.Append(track);
  }
  // An element of the array itself, appended when the block is full.
  while (tracks.GetCount() != 15) tracks.Append(tracks[0]);
  // The argument refers into the array's own block, so growing must copy the element before the
  // old block is freed. Fifteen tracks become sixteen, and the new one carries the mark 3 of its
  // source.
  tracks.Append(tracks[3]);
  EXPECT_EQ(tracks.GetCount(), 16u);
  EXPECT_EQ(tracks[15].m_aKeyFrames[0].m_dScale[0], 3.0);
  QmValueArray<QmU3DMotionTrack> copy(tracks);
  // The write goes two arrays deep, so it shows that copying the tracks also copied the key frames
  // inside them.
  copy[15].m_aKeyFrames[0].m_dScale[0] = 9.0;
  EXPECT_EQ(tracks[15].m_aKeyFrames[0].m_dScale[0], 3.0);
  // Valid indexes are 0 to 15, so 16 is the first one that the bounds assertion rejects.
  EXPECT_THROW(copy[16], QmStrongAssertFailed);
  // Assignment has to replace existing content: the 9.0 written above gives way to the source's
  // 3.0.
  copy = tracks;
  EXPECT_EQ(copy[15].m_aKeyFrames[0].m_dScale[0], 3.0);
}

}  // namespace
