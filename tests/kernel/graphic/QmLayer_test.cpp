// Layers and the layer parts of display filters: members registered with
// their targets, copies, deep clones, and the acceptance rules.
#include <gtest/gtest.h>

#include "base/QmStrongAssertFailed.h"
#include "base/QmString.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmCloneRegistry.h"
#include "core/QmCstPtr.h"
#include "core/QmFatherList.h"
#include "graphic/QmLayer.h"
#include "product/QmFilter.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"

namespace {

// A target that has no father list yields zero, so the tests can ask for the count whether or not
// anything was ever registered with the target.
uint32_t FatherCount(const QmPRCAllBase* entity) {
  const QmArrayOfCyclicReferenceFathers* fathers = GetCyclicReferenceFathers(entity);
  return fathers != nullptr ? fathers->GetCount() : 0;
}

TEST(QmLayer, ConstructionKeepsNumberNameAndProperty) {
  const QmLayer plain;
  EXPECT_EQ(plain.m_iIntegerProperty, 3);
  EXPECT_EQ(plain.m_uiLayerNumber, 0u);
  EXPECT_NE(plain.GetGraphics(), nullptr);
  // The property goes in by pointer because it is optional: 9 is taken over, while the null
  // pointer in the last check leaves the default of 3.
  const int32_t property = 9;
  const QmLayer named(QmString(u"walls"), 12, &property);
  EXPECT_EQ(named.m_uiLayerNumber, 12u);
  EXPECT_EQ(named.m_iIntegerProperty, 9);
  EXPECT_EQ(std::u16string(named.GetName()), u"walls");
  EXPECT_EQ(QmLayer(QmString(u"x"), 1, nullptr).m_iIntegerProperty, 3);
}

// Each member reference puts its layer into the father list of the reference's target. The count
// for a therefore goes 1 after the adds, 2 after the copy, then 1 and 0 as each layer unlinks.
TEST(QmLayer, MembersRegisterTheLayerWithTheirTargetsAndCopiesToo) {
  QmCstPtr<QmProductOccurrence> a(new QmProductOccurrence()), b(new QmProductOccurrence());
  QmCstPtr<QmLayer> layer(new QmLayer());
  layer->m_sTextProperty = "text";
  layer->AddMember(QmCstPtr<QmStepEntityReference>(new QmStepEntityReference(a.Get())));
  layer->AddMember(QmCstPtr<QmStepEntityReference>(new QmStepEntityReference(b.Get())));
  layer->AddMember(QmCstPtr<QmStepEntityReference>());  // nothing
  // A reference without a target still counts as a member, unlike the empty pointer before it, so
  // four calls leave three members.
  layer->AddMember(QmCstPtr<QmStepEntityReference>(new QmStepEntityReference()));  // no target
  EXPECT_EQ(layer->GetMemberCount(), 3u);
  EXPECT_EQ(FatherCount(a.Get()), 1u);

  // Copy construction makes new reference objects to the same targets, so the copy needs
  // registrations of its own.
  QmCstPtr<QmLayer> copy(new QmLayer(*layer));
  ASSERT_EQ(copy->GetMemberCount(), 3u);
  EXPECT_NE(copy->GetMember(0), layer->GetMember(0));
  EXPECT_EQ(copy->GetMember(0)->GetTarget(), a.Get());
  EXPECT_EQ(copy->m_sTextProperty, "text");
  ASSERT_EQ(FatherCount(a.Get()), 2u);  // both layers
  // The count alone would not tell which layers are listed, so the list is also searched for the
  // copy itself.
  EXPECT_NE(GetCyclicReferenceFathers(a.Get())->Find(copy.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(FatherCount(b.Get()), 2u);

  // Unlinking happens while layers and targets are all alive. The targets are declared first and
  // so are released last.
  copy->UnlinkMembers();
  EXPECT_EQ(FatherCount(a.Get()), 1u);
  layer->UnlinkMembers();
  EXPECT_EQ(FatherCount(a.Get()), 0u);
}

// Unlike the copy constructor, assignment makes both layers hold the same reference object. The
// registration with a must go and one with b must come, or a father list would name a layer that
// no longer refers to its target.
TEST(QmLayer, AssignmentSharesTheMembersAndMovesTheRegistration) {
  QmCstPtr<QmProductOccurrence> a(new QmProductOccurrence()), b(new QmProductOccurrence());
  QmCstPtr<QmLayer> source(new QmLayer(QmString(u"source"), 4, nullptr));
  source->m_sTextProperty = "s";
  source->AddMember(QmCstPtr<QmStepEntityReference>(new QmStepEntityReference(b.Get())));
  {
    // The inner block releases this layer early, so that the checks after it can show what is left
    // to the source.
    QmCstPtr<QmLayer> target(new QmLayer(QmString(u"target"), 9, nullptr));
    target->AddMember(QmCstPtr<QmStepEntityReference>(new QmStepEntityReference(a.Get())));
    ASSERT_EQ(FatherCount(a.Get()), 1u);
    *target = *source;
    EXPECT_EQ(target->m_uiLayerNumber, 4u);
    EXPECT_EQ(target->m_sTextProperty, "s");
    EXPECT_EQ(std::u16string(target->GetName()), u"source");
    EXPECT_NE(target->GetGraphics(), source->GetGraphics());
    ASSERT_EQ(target->GetMemberCount(), 1u);
    EXPECT_EQ(target->GetMember(0), source->GetMember(0));  // shared reference object
    // The old member's target no longer lists the layer; the new one lists both layers.
    EXPECT_EQ(FatherCount(a.Get()), 0u);
    EXPECT_EQ(FatherCount(b.Get()), 2u);
    *target = *target;
    // Self-assignment must neither drop the registration nor add a second one for the same layer.
    EXPECT_EQ(FatherCount(b.Get()), 2u);
    target->UnlinkMembers();
    EXPECT_EQ(FatherCount(b.Get()), 1u);
  }
  // Unlinking the other layer took away only its registration. The shared reference object still
  // points to b, because the source holds it too.
  EXPECT_EQ(source->GetMember(0)->GetTarget(), b.Get());
  source->UnlinkMembers();
  EXPECT_EQ(FatherCount(b.Get()), 0u);
}

TEST(QmLayer, DeepCloneRecordsTheCopyAndItsMembers) {
  QmCstPtr<QmProductOccurrence> target(new QmProductOccurrence());
  QmCstPtr<QmLayer> layer(new QmLayer());
  layer->AddMember(QmCstPtr<QmStepEntityReference>(new QmStepEntityReference(target.Get())));
  QmCloneRegistry registry;
  // The registry maps the original to its copy, so that a lookup with the old layer finds the new
  // one.
  QmCstPtr<QmLayer> clone(layer->DeepClone(&registry));
  ASSERT_TRUE(clone);
  EXPECT_EQ(registry.GetClone(layer.Get()), clone.Get());
  EXPECT_EQ(clone->GetMemberCount(), 1u);
  clone->UnlinkMembers();
  layer->UnlinkMembers();
  EXPECT_EQ(FatherCount(target.Get()), 0u);
}

TEST(QmFilter, LayerAndColourItemsAcceptByTheirFlag) {
  QmFilter filter;
  filter.m_oLayerFilter.m_bIsInclusive = true;
  filter.m_oLayerFilter.m_ausLayers.Append(2);
  filter.m_oLayerFilter.m_ausLayers.Append(5);
  // A row is accepted when (listed == inclusive) == wanted. Layer 3 is not in {2, 5}: with an
  // inclusive filter it does not pass, so asking with wanted false gives true.
  const struct {
    bool inclusive;
    uint16_t layer;
    bool wanted, accepted;
  } cases[] = {
      {true, 5, true, true},   {true, 3, true, false},  {true, 5, false, false},
      {true, 3, false, true},  {false, 5, true, false}, {false, 3, true, true},
  };
  for (const auto& c : cases) {
    filter.m_oLayerFilter.m_bIsInclusive = c.inclusive;
    EXPECT_EQ(filter.IsLayerAccepted(c.layer, c.wanted), c.accepted) << c.layer << c.inclusive << c.wanted;
    filter.m_oColorFilter.m_bIsInclusive = c.inclusive;
    // The colours are cleared and refilled in each round, so every row meets the same two values,
    // 2 and 5.
    filter.m_oColorFilter.m_auiColors.SetCapacity(0);
    filter.m_oColorFilter.m_auiColors.Append(2);
    filter.m_oColorFilter.m_auiColors.Append(5);
    EXPECT_EQ(filter.IsColorAccepted(c.layer, c.wanted), c.accepted);
  }
  // The flag is still false from the last row. With that same flag the empty filter below answers
  // true, so it is the list that makes the difference.
  EXPECT_FALSE(filter.IsNoLayerAccepted(true));  // a list is there

  // With an empty list the flag alone decides: an exclusive filter lets everything through and an
  // inclusive one nothing, and wanted false turns the answer round.
  QmFilter empty;
  empty.m_oLayerFilter.m_bIsInclusive = false;
  EXPECT_TRUE(empty.IsLayerAccepted(7, true));
  EXPECT_TRUE(empty.IsNoLayerAccepted(true));
  empty.m_oLayerFilter.m_bIsInclusive = true;
  EXPECT_FALSE(empty.IsLayerAccepted(7, true));
  EXPECT_FALSE(empty.IsNoLayerAccepted(true));
  EXPECT_TRUE(empty.IsNoLayerAccepted(false));
}

// AddEntity returns the index of the reference. Adding the same occurrence twice gives 0 both
// times and leaves one entry; a refused kind gives -1, and a null entity throws.
TEST(QmEntityFilterItem, AddsOneReferencePerEntityOfTheAcceptedKinds) {
  QmEntityFilterItem item;
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence());
  EXPECT_EQ(item.AddEntity(QmCstPtr<QmStep>(occurrence.Get())), 0);
  EXPECT_EQ(item.AddEntity(QmCstPtr<QmStep>(occurrence.Get())), 0);
  ASSERT_EQ(item.m_apEntities.GetCount(), 1u);
  EXPECT_EQ(static_cast<QmStepEntityReference*>(item.m_apEntities.GetAt(0))->GetTarget(), occurrence.Get());
  // A layer is a QmStep as well, so the call compiles and the refusal has to come at run time from
  // the entity's kind.
  QmCstPtr<QmStep> layer(new QmLayer());
  EXPECT_EQ(item.AddEntity(layer), -1);
  EXPECT_EQ(item.m_apEntities.GetCount(), 1u);
  EXPECT_THROW(item.AddEntity(QmCstPtr<QmStep>()), QmStrongAssertFailed);
}

}  // namespace
