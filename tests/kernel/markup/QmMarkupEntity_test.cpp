// The markup entity: its linked items (their flags and reserved
// attributes), leaders and positions, its copies (each referring to linked
// items of its own, GD&T frames included), the behaviour word, the PRC type
// of each kind, the hand-over of content, the box of its drawing, the layer
// filters and the calls into the markup tessellation.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmCloneRegistry.h"
#include "core/QmFatherList.h"
#include "markup/QmDimValue.h"
#include "markup/QmDrwDatum.h"
#include "markup/QmDftRow.h"
#include "markup/QmDrwProjectedZone.h"
#include "markup/QmDrwRow.h"
#include "markup/QmDrwTolerancePerUnit.h"
#include "markup/QmDrwToleranceValue.h"
#include "markup/QmFCFIndicator.h"
#include "markup/QmFeatureFrameControl.h"
#include "markup/QmKRiRoughness.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupAnchorCodes.h"
#include "markup/QmMarkupArrow.h"
#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupCoordinate.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupFastener.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupGraphics.h"
#include "markup/QmMarkupGraphicsWithTexts.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLeaderStub.h"
#include "markup/QmMarkupLineWelding.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupLocator.h"
#include "markup/QmMarkupMeasurementPoint.h"
#include "markup/QmMarkupNoa.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupPositionReference.h"
#include "markup/QmMarkupReservedAttributes.h"
#include "markup/QmMarkupRichText.h"
#include "markup/QmMarkupRichTextGraphics.h"
#include "markup/QmMarkupRoughness.h"
#include "markup/QmMarkupSpotWelding.h"
#include "markup/QmMarkupSymbol.h"
#include "markup/QmMarkupTable.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupTessellationServices.h"
#include "markup/QmMarkupText.h"
#include "markup/QmToleranceSize.h"
#include "markup/QmToleranceSizeValue.h"
#include "markup/QmMarkupTextPosition3d.h"
#include "product/QmFilter.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmGraphicParameters.h"

namespace {

// A counted handle to a new object (the handle owns its first reference).
template <class T>
QmCstPtr<T> Held(T* object) {
  return QmCstPtr<T>(object);
}

// A linked item to entity (held by the item).
QmCstPtr<QmMarkupLinkedItem> ItemTo(QmPRCAllBase* entity) {
  QmCstPtr<QmMarkupLinkedItem> item(new QmMarkupLinkedItem);
  item->SetEntity(entity);
  return item;
}

QmCstPtr<QmMarkupPositionReference> ReferenceTo(QmMarkupLinkedItem* item) {
  QmCstPtr<QmMarkupPositionReference> position(new QmMarkupPositionReference);
  position->m_pLinkedItem = item;
  return position;
}

// The markup's father records on entity: its use count, 0 when none.
uint32_t FatherUses(const QmPRCAllBase* entity, const QmMarkup* markup) {
  const QmArrayOfCyclicReferenceFathers* fathers = GetCyclicReferenceFathers(entity);
  if (fathers == nullptr) return 0;
  const uint32_t index = fathers->Find(markup);
  return index == 0xFFFFFFFFu ? 0 : fathers->GetUseCount(index);
}

// Lets the markup's items go, so that the father records that hold the
// markup are dropped and the markup can go with its last handle.
void Detach(QmMarkup& markup) {
  while (markup.m_aLinkedItems.GetCount() != 0) {
    QmMarkupLinkedItem* item = markup.m_aLinkedItems.GetAt(0);
    if (item == nullptr || markup.RemoveLinkedItem(item) == 0xFFFFFFFFu)
      RemoveCountedPtrArrayAt(markup.m_aLinkedItems, 0);
  }
}

// A markup whose items refer to a geometry entity and to another markup,
// placed by a reference to the second item, with a leader that points at
// the first item through its one reference position and a next leader
// that points at the second.
struct LinkedMarkup {
  QmCstPtr<QmStep> geometry{new QmMarkupLeader};  // any entity that is not a markup
  QmCstPtr<QmMarkup> target{new QmMarkupText};
  QmCstPtr<QmMarkupLinkedItem> toGeometry = ItemTo(geometry.Get());
  QmCstPtr<QmMarkupLinkedItem> toTarget = ItemTo(target.Get());
  QmCstPtr<QmMarkupLeader> leader{new QmMarkupLeader};
  QmCstPtr<QmMarkupLeader> next{new QmMarkupLeader};
  QmCstPtr<QmMarkup> markup;

  explicit LinkedMarkup(QmMarkup* kind) : markup(kind) {
    markup->AddLinkedItem(toGeometry.Get());
    markup->AddLinkedItem(toTarget.Get());
    markup->SetPosition(new QmMarkupPositionReference);
    static_cast<QmMarkupPositionReference*>(markup->GetPosition())->m_pLinkedItem = toTarget;
    leader->m_aPositions.Append(ReferenceTo(toGeometry.Get()).Get());
    leader->m_pLinkedItem = toGeometry.Get();
    leader->m_pSymbol = new QmLeaderSymbol;
    next->m_pLinkedItem = toTarget.Get();
    leader->m_pNextLeader = next;
    markup->AddLeader(leader.Get());
    markup->m_pTessellation = new QmMarkupTessData;
  }
  ~LinkedMarkup() { Detach(*markup); }
};

}  // namespace

TEST(QmMarkupEntity, CopyRefersToItsOwnLinkedItemsAndSharesItsDrawing) {
  LinkedMarkup source(new QmMarkupGraphics);
  source.markup->m_pView = reinterpret_cast<QmView*>(&source);  // any view
  QmCstPtr<QmMarkup> copy = Held(source.markup->Clone());
  ASSERT_EQ(copy->m_aLinkedItems.GetCount(), 2u);
  QmMarkupLinkedItem* copies[2] = {copy->m_aLinkedItems.GetAt(0), copy->m_aLinkedItems.GetAt(1)};
  EXPECT_NE(copies[0], source.toGeometry.Get());
  EXPECT_NE(copies[1], source.toTarget.Get());
  EXPECT_EQ(copies[0]->GetEntity(), source.geometry.Get());
  EXPECT_EQ(copies[1]->GetEntity(), source.target.Get());
  EXPECT_EQ(FatherUses(source.geometry.Get(), copy.Get()), 1u);
  EXPECT_EQ(FatherUses(source.target.Get(), copy.Get()), 1u);

  auto* position = dynamic_cast<QmMarkupPositionReference*>(copy->GetPosition());
  ASSERT_NE(position, nullptr);
  EXPECT_NE(position, source.markup->GetPosition());
  EXPECT_EQ(position->m_pLinkedItem.Get(), copies[1]);

  ASSERT_EQ(copy->m_aLeaders.GetCount(), 1u);
  QmMarkupLeader* leader = copy->m_aLeaders.GetAt(0);
  EXPECT_NE(leader, source.leader.Get());
  EXPECT_EQ(leader->m_pLinkedItem, copies[0]);
  EXPECT_EQ(leader->m_pSymbol.Get(), source.leader->m_pSymbol.Get()) << "the symbol is shared";
  auto* leaderPosition = dynamic_cast<QmMarkupPositionReference*>(leader->m_aPositions.GetAt(0));
  ASSERT_NE(leaderPosition, nullptr);
  EXPECT_EQ(leaderPosition->m_pLinkedItem.Get(), copies[0]);
  QmMarkupLeader* next = leader->m_pNextLeader.Get();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, source.next.Get());
  EXPECT_EQ(next->m_pLinkedItem, copies[1]);

  EXPECT_EQ(copy->m_pTessellation.Get(), source.markup->m_pTessellation.Get());
  EXPECT_EQ(copy->m_pView, nullptr) << "a copy belongs to no view";
  // The source is as it was.
  EXPECT_EQ(source.leader->m_pLinkedItem, source.toGeometry.Get());
  EXPECT_EQ(source.next->m_pLinkedItem, source.toTarget.Get());
  Detach(*copy);
}

TEST(QmMarkupEntity, CopyDropsALeaderLinkToAnItemTheMarkupDoesNotHold) {
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  QmCstPtr<QmMarkupLinkedItem> stranger = ItemTo(nullptr);
  QmCstPtr<QmMarkupLeader> leader(new QmMarkupLeader);
  leader->m_pLinkedItem = stranger.Get();
  markup->AddLeader(leader.Get());
  QmCstPtr<QmMarkup> copy = Held(markup->Clone());
  EXPECT_EQ(copy->m_aLeaders.GetAt(0)->m_pLinkedItem, nullptr);
  EXPECT_EQ(leader->m_pLinkedItem, stranger.Get());
}

TEST(QmMarkupEntity, DeepCloneRecordsTheCloneAndItsItems) {
  LinkedMarkup source(new QmMarkupDatum);
  QmCloneRegistry registry;
  QmCstPtr<QmMarkup> clone = Held(source.markup->DeepClone(registry));
  ASSERT_TRUE(clone);
  EXPECT_NE(clone.Get(), source.markup.Get());
  EXPECT_EQ(registry.GetClone(source.markup.Get()), clone.Get());
  EXPECT_NE(dynamic_cast<QmMarkupDatum*>(clone.Get()), nullptr);
  Detach(*clone);
}

TEST(QmMarkupEntity, EveryKindClonesAsItselfWithItsOwnParts) {
  struct Case {
    const char* name;
    std::function<QmMarkup*()> make;
    // Changes the copy's own parts; true when the source kept its own.
    std::function<bool(QmMarkup& source, QmMarkup& copy)> independent;
  };
  auto textPosition = [](QmCstPtr<QmMarkupTextPosition>& slot) { slot = new QmMarkupTextPosition3d; };
  auto distinctPositions = [](const QmMarkupTextPosition* a, const QmMarkupTextPosition* b) {
    return a != nullptr && b != nullptr && a != b && a->GetType() == b->GetType();
  };
  const Case cases[] = {
      {"base", [] { return new QmMarkup; }, nullptr},
      {"text",
       [&] {
         auto* m = new QmMarkupText;
         textPosition(m->m_pTextPosition);
         m->m_aLines.push_back(QmString(u"A"));
         return m;
       },
       [&](QmMarkup& s, QmMarkup& c) {
         auto& st = static_cast<QmMarkupText&>(s);
         auto& ct = static_cast<QmMarkupText&>(c);
         ct.m_aLines[0] = QmString(u"B");
         return distinctPositions(st.m_pTextPosition.Get(), ct.m_pTextPosition.Get()) &&
                std::u16string(st.m_aLines[0].GetText()) == u"A";
       }},
      {"coordinate",
       [&] {
         auto* m = new QmMarkupCoordinate;
         textPosition(m->m_pTextPosition);
         return m;
       },
       [&](QmMarkup& s, QmMarkup& c) {
         return distinctPositions(static_cast<QmMarkupText&>(s).m_pTextPosition.Get(),
                                  static_cast<QmMarkupText&>(c).m_pTextPosition.Get());
       }},
      {"rich text",
       [&] {
         auto* m = new QmMarkupRichText;
         textPosition(m->m_pTextPosition);
         m->m_aRichText = {1, 2, 3};
         return m;
       },
       [&](QmMarkup& s, QmMarkup& c) {
         auto& sr = static_cast<QmMarkupRichText&>(s);
         auto& cr = static_cast<QmMarkupRichText&>(c);
         cr.m_aRichText[0] = 9;
         return distinctPositions(sr.m_pTextPosition.Get(), cr.m_pTextPosition.Get()) && sr.m_aRichText[0] == 1;
       }},
      {"rich text graphics",
       [&] {
         auto* m = new QmMarkupRichTextGraphics;
         textPosition(m->m_pTextPosition);
         return m;
       },
       [&](QmMarkup& s, QmMarkup& c) {
         return distinctPositions(static_cast<QmMarkupRichText&>(s).m_pTextPosition.Get(),
                                  static_cast<QmMarkupRichText&>(c).m_pTextPosition.Get());
       }},
      {"note",
       [&] {
         auto* m = new QmMarkupNoa;
         textPosition(m->m_pTextPosition);
         return m;
       },
       [&](QmMarkup& s, QmMarkup& c) {
         return distinctPositions(static_cast<QmMarkupRichText&>(s).m_pTextPosition.Get(),
                                  static_cast<QmMarkupRichText&>(c).m_pTextPosition.Get());
       }},
      {"dimension",
       [] {
         auto* m = new QmMarkupDimension;
         m->m_pMainValue.Adopt(new QmDimValue);
         m->m_pMainValue->m_dValue = 12.5;
         m->m_pDualValue.Adopt(new QmDimValue);
         m->m_uiDimensionType = 4;
         return m;
       },
       [](QmMarkup& s, QmMarkup& c) {
         auto& sd = static_cast<QmMarkupDimension&>(s);
         auto& cd = static_cast<QmMarkupDimension&>(c);
         if (!cd.m_pMainValue || !cd.m_pDualValue || cd.m_pMainValue.Get() == sd.m_pMainValue.Get() ||
             cd.m_pDualValue.Get() == sd.m_pDualValue.Get() || cd.m_uiDimensionType != 4 ||
             cd.m_pMainValue->m_dValue != 12.5 || cd.m_pMainValue->GetReferenceCount() != kQmgExclusiveCount)
           return false;
         cd.m_pMainValue->m_dValue = 1.0;
         return sd.m_pMainValue->m_dValue == 12.5;
       }},
      {"datum", [] { return new QmMarkupDatum; }, nullptr},
      {"gdt", [] { return new QmMarkupGdt; }, nullptr},
      {"roughness", [] { return new QmMarkupRoughness; }, nullptr},
      {"balloon", [] { return new QmMarkupBalloon; }, nullptr},
      {"locator", [] { return new QmMarkupLocator; }, nullptr},
      {"measurement point", [] { return new QmMarkupMeasurementPoint; }, nullptr},
      {"spot welding", [] { return new QmMarkupSpotWelding; }, nullptr},
      {"line welding", [] { return new QmMarkupLineWelding; }, nullptr},
      {"fastener", [] { return new QmMarkupFastener; }, nullptr},
      {"symbol", [] { return new QmMarkupSymbol; }, nullptr},
      {"arrow", [] { return new QmMarkupArrow; }, nullptr},
      {"table", [] { return new QmMarkupTable; }, nullptr},
      {"graphics", [] { return new QmMarkupGraphics; }, nullptr},
      {"graphics with texts", [] { return new QmMarkupGraphicsWithTexts; }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmMarkup> source(c.make());
    source->m_usBehaviour = 0x1234;
    source->SetFrameOrigin(1.0, 2.0);
    QmCstPtr<QmMarkup> copy = Held(source->Clone());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), source.Get());
    EXPECT_EQ(copy->GetType(), source->GetType());
    EXPECT_EQ(copy->m_usBehaviour, 0x1234);
    ASSERT_TRUE(copy->m_oFrameOrigin.has_value());
    EXPECT_EQ((*copy->m_oFrameOrigin)[1], 2.0);
    if (c.independent) {
      EXPECT_TRUE(c.independent(*source, *copy));
    }
  }
}

TEST(QmMarkupEntity, LinkedItemsAreHeldOnceAndMarkLinkedGeometry) {
  QmCstPtr<QmStep> geometry(new QmMarkupLeader);
  QmCstPtr<QmMarkup> other(new QmMarkupText);
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  QmCstPtr<QmMarkupLinkedItem> toOther = ItemTo(other.Get());
  QmCstPtr<QmMarkupLinkedItem> toGeometry = ItemTo(geometry.Get());
  QmCstPtr<QmMarkupLinkedItem> toNothing = ItemTo(nullptr);

  EXPECT_EQ(markup->AddLinkedItem(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(markup->AddLinkedItem(toNothing.Get()), 0u);
  EXPECT_EQ(markup->AddLinkedItem(toOther.Get()), 0u);
  EXPECT_EQ(markup->m_ucMarkupFlag, 0) << "an item without entity or to a markup is no geometry";
  EXPECT_TRUE(markup->HasMarkupLinkedItem());
  EXPECT_EQ(markup->AddLinkedItem(toGeometry.Get()), 0u);
  EXPECT_EQ(markup->AddLinkedItem(toGeometry.Get()), 0u);
  EXPECT_EQ(markup->m_aLinkedItems.GetCount(), 3u);
  EXPECT_EQ(markup->m_ucMarkupFlag, 1);
  EXPECT_EQ(FatherUses(geometry.Get(), markup.Get()), 1u) << "the father is recorded once";
  EXPECT_EQ(toGeometry->m_pOwner, markup.Get());

  QmCstPtr<QmMarkupLinkedItem> absent = ItemTo(geometry.Get());
  EXPECT_EQ(markup->RemoveLinkedItem(absent.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(markup->RemoveLinkedItem(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(markup->m_aLinkedItems.GetCount(), 3u);
  EXPECT_EQ(markup->RemoveLinkedItem(toGeometry.Get()), 0u);
  EXPECT_EQ(FatherUses(geometry.Get(), markup.Get()), 0u);
  EXPECT_EQ(markup->m_ucMarkupFlag, 1) << "removal keeps the mark";
  EXPECT_EQ(markup->RemoveLinkedItem(toOther.Get()), 0u);
  EXPECT_FALSE(markup->HasMarkupLinkedItem());
  Detach(*markup);
}

TEST(QmMarkupEntity, LeadersAndPositionsBringTheirLinkedItems) {
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  QmCstPtr<QmMarkupLinkedItem> item = ItemTo(nullptr);
  QmCstPtr<QmMarkupLeader> leader(new QmMarkupLeader);
  leader->m_aPositions.Append(ReferenceTo(item.Get()).Get());
  EXPECT_EQ(markup->AddLeader(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(markup->AddLeader(leader.Get()), 0u);
  EXPECT_EQ(markup->AddLeader(leader.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(markup->m_aLeaders.GetCount(), 1u);
  ASSERT_EQ(markup->m_aLinkedItems.GetCount(), 1u);
  EXPECT_EQ(markup->m_aLinkedItems.GetAt(0), item.Get());

  // A leader of two positions brings nothing.
  QmCstPtr<QmMarkupLeader> two(new QmMarkupLeader);
  QmCstPtr<QmMarkupLinkedItem> other = ItemTo(nullptr);
  two->m_aPositions.Append(ReferenceTo(other.Get()).Get());
  two->m_aPositions.Append(new QmMarkupPosition3d);
  EXPECT_EQ(markup->AddLeader(two.Get()), 0u);
  EXPECT_EQ(markup->m_aLinkedItems.GetCount(), 1u);

  // A position held elsewhere is copied; a reference brings its item.
  QmCstPtr<QmMarkupPositionReference> shared = ReferenceTo(other.Get());
  markup->SetPosition(shared.Get());
  EXPECT_NE(markup->GetPosition(), shared.Get());
  EXPECT_EQ(markup->m_aLinkedItems.GetCount(), 2u);
  auto* fresh = new QmMarkupPosition3d;
  markup->SetPosition(fresh);
  EXPECT_EQ(markup->GetPosition(), fresh) << "a new position is adopted";
  markup->SetPosition(nullptr);
  EXPECT_EQ(markup->GetPosition(), nullptr);
  Detach(*markup);
}

TEST(QmMarkupEntity, BehaviourWordSetters) {
  struct Case {
    const char* name;
    uint16_t before;
    std::function<uint16_t(QmMarkup&)> set;
    uint16_t returned, after;
  };
  const Case cases[] = {
      {"bit 0 on", 0x0000, [](QmMarkup& m) { return m.SetBehaviourBit0(true); }, 0x0000, 0x0001},
      {"bit 1 off", 0x0003, [](QmMarkup& m) { return m.SetBehaviourBit1(false); }, 0x0001, 0x0001},
      {"bit 2 on", 0x8000, [](QmMarkup& m) { return m.SetBehaviourBit2(true); }, 0x8000, 0x8004},
      {"bits 2-4 = 5", 0x001C, [](QmMarkup& m) { return m.SetBehaviourBits2To4(5); }, 0x0000, 0x0014},
      {"bits 2-4 masked", 0x0001, [](QmMarkup& m) { return m.SetBehaviourBits2To4(9); }, 0x0001, 0x0005},
      {"bits 5-6 = 3", 0x0020, [](QmMarkup& m) { return m.SetBehaviourBits5To6(3); }, 0x0000, 0x0060},
      {"bit 9 only sets", 0x0000, [](QmMarkup& m) { return m.SetBehaviourBit9(); }, 0x0000, 0x0200},
      {"bit 10", 0x0000, [](QmMarkup& m) { return m.SetBehaviourBit10(true); }, 0x0000, 0x0400},
      {"bit 11 off", 0x0FFF, [](QmMarkup& m) { return m.SetBehaviourBit11(false); }, 0x07FF, 0x07FF},
      {"bit 12", 0x0000, [](QmMarkup& m) { return m.SetBehaviourBit12(true); }, 0x0000, 0x1000},
      {"bit 13 only sets", 0x0001, [](QmMarkup& m) { return m.SetBehaviourBit13(); }, 0x0001, 0x2001},
      {"bit 14", 0x4000, [](QmMarkup& m) { return m.SetBehaviourBit14(false); }, 0x0000, 0x0000},
      {"side 1", 0x0080, [](QmMarkup& m) { return m.SetBehaviourSide(1); }, 0x0000, 0x8000},
      {"side 2", 0x8001, [](QmMarkup& m) { return m.SetBehaviourSide(2); }, 0x0001, 0x0081},
      {"side 3 clears", 0x8080, [](QmMarkup& m) { return m.SetBehaviourSide(3); }, 0x0000, 0x0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmMarkup markup;
    markup.m_usBehaviour = c.before;
    EXPECT_EQ(c.set(markup), c.returned);
    EXPECT_EQ(markup.m_usBehaviour, c.after);
  }
  QmMarkup markup;
  markup.m_usBehaviour = 0x8080;
  EXPECT_EQ(markup.GetBehaviourSide(), 1u);
  markup.m_usBehaviour = 0x0080;
  EXPECT_EQ(markup.GetBehaviourSide(), 2u);
  markup.m_usBehaviour = 0x0174;
  EXPECT_EQ(markup.GetBehaviourBits2To4(), 5u);
  EXPECT_EQ(markup.GetBehaviourBits5To6(), 3u);
  EXPECT_TRUE(markup.GetBehaviourBit8());
  EXPECT_FALSE(markup.GetBehaviourBit9());
}

TEST(QmMarkupEntity, PRCTypeAndSubTypeOfEachKind) {
  struct Case {
    const char* name;
    std::function<QmMarkup*()> make;
    uint32_t type, subtype;
  };
  const Case cases[] = {
      {"base", [] { return new QmMarkup; }, 0, 0},
      {"text", [] { return new QmMarkupText; }, 1, 0},
      {"rich text", [] { return new QmMarkupRichText; }, 1, 0},
      {"rich text graphics", [] { return new QmMarkupRichTextGraphics; }, 1, 0},
      {"note", [] { return new QmMarkupNoa; }, 0, 0},
      {"coordinate", [] { return new QmMarkupCoordinate; }, 6, 0},
      {"balloon", [] { return new QmMarkupBalloon; }, 4, 0},
      {"datum", [] { return new QmMarkupDatum; }, 7, 1},
      {"datum target",
       [] {
         auto* d = new QmMarkupDatum;
         d->SetTarget(1, 0);
         return d;
       },
       7, 2},
      {"gdt", [] { return new QmMarkupGdt; }, 9, 0},
      {"roughness", [] { return new QmMarkupRoughness; }, 12, 0},
      {"locator", [] { return new QmMarkupLocator; }, 10, 0},
      {"measurement point", [] { return new QmMarkupMeasurementPoint; }, 11, 0},
      {"spot welding", [] { return new QmMarkupSpotWelding; }, 13, 2},
      {"line welding", [] { return new QmMarkupLineWelding; }, 13, 1},
      {"fastener", [] { return new QmMarkupFastener; }, 8, 0},
      {"symbol", [] { return new QmMarkupSymbol; }, 0, 0},
      {"arrow", [] { return new QmMarkupArrow; }, 3, 0},
      {"table", [] { return new QmMarkupTable; }, 14, 0},
      {"gdt with a size tolerance", [] {
         auto* g = new QmMarkupGdt;
         g->m_apTolerances.Append(new QmToleranceSize);
         return g;
       },
       9, 0},
      {"gdt with a size tolerance and a frame", [] {
         auto* g = new QmMarkupGdt;
         g->m_apTolerances.Append(new QmToleranceSize);
         g->m_apTolerances.Append(new QmFeatureFrameControl);
         return g;
       },
       9, 1},
      {"dimension (radius)",
       [] {
         auto* d = new QmMarkupDimension;
         d->m_uiDimensionType = 5;
         return d;
       },
       2, 7},
      {"graphics",
       [] {
         auto* g = new QmMarkupGraphicsWithTexts;
         g->m_uiPRCType = 15;
         g->m_uiPRCSubType = 3;
         return g;
       },
       15, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmMarkup> markup(c.make());
    uint32_t type = 99, subtype = 99;
    EXPECT_EQ(markup->GetPRCTypeAndSubType(type, subtype), 0u);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(subtype, c.subtype);
  }
}

// Each dimension kind writes the PRC subtype of its kind, the one a
// graphics markup read with that pair gives back as its dimension kind.
TEST(QmMarkupEntity, DimensionsGiveThePRCSubtypeOfTheirKind) {
  const uint32_t subtypes[19] = {1, 2, 16, 17, 19, 7, 8, 9, 10, 11, 12, 13, 14, 15, 4, 5, 6, 18, 3};
  for (uint32_t kind = 0; kind < 21; ++kind) {
    SCOPED_TRACE(kind);
    QmCstPtr<QmMarkupDimension> dimension(new QmMarkupDimension);
    dimension->m_uiDimensionType = kind;
    uint32_t type = 99, subtype = 99;
    ASSERT_EQ(dimension->GetPRCTypeAndSubType(type, subtype), 0u);
    EXPECT_EQ(type, 2u);
    EXPECT_EQ(subtype, kind < 19 ? subtypes[kind] : 0u);
    if (kind >= 19) continue;
    QmMarkupGraphics read;
    read.SetPRCTypeAndSubType(type, subtype);
    EXPECT_EQ(read.GetDimensionKind(), kind);
  }
}

// A roughness markup nobody set the codes of draws the symbol and bar its
// item starts with.
TEST(QmMarkupEntity, ANewRoughnessDrawsTheDefaultSymbolAndBar) {
  QmCstPtr<QmMarkup> rough(new QmMarkupRoughness);
  EXPECT_EQ(static_cast<QmMarkupRoughness&>(*rough).m_ucRoughnessFlag, 1);
  const QmKRiRoughness fresh;
  QmKRiRoughness item;
  item.m_uiSymbolKind = item.m_uiBarKind = 99;
  item.BuildTextGeometry(rough, QmMarkupTessParam());
  EXPECT_EQ(item.m_uiSymbolKind, fresh.m_uiSymbolKind);
  EXPECT_EQ(item.m_uiBarKind, fresh.m_uiBarKind);
  EXPECT_EQ(item.m_uiLayDirection, 0u);
}

TEST(QmMarkupEntity, ValidateMarkupTypeAndSubType) {
  struct Case {
    uint32_t type, subtype;
    bool fix;
    bool valid;
    uint32_t typeAfter, subtypeAfter;
  };
  const Case cases[] = {
      {2, 19, false, true, 2, 19},  {2, 20, false, false, 2, 20}, {2, 20, true, true, 2, 0},
      {16, 0, false, false, 16, 0}, {16, 3, true, true, 0, 0},    {7, 2, false, true, 7, 2},
      {13, 3, false, false, 13, 3}, {9, 1, false, true, 9, 1},    {9, 2, true, true, 9, 0},
      {15, 5, false, true, 15, 5},  {1, 1, false, false, 1, 1},   {14, 0, false, true, 14, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.subtype) + (c.fix ? " fix" : ""));
    uint32_t type = c.type, subtype = c.subtype;
    EXPECT_EQ(QmMarkup::ValidateMarkupTypeAndSubType(type, subtype, c.fix), c.valid);
    EXPECT_EQ(type, c.typeAfter);
    EXPECT_EQ(subtype, c.subtypeAfter);
  }
}

TEST(QmMarkupEntity, TakeContentFromLeavesTheSourceEmpty) {
  LinkedMarkup source(new QmMarkupGraphics);
  source.markup->m_pView = reinterpret_cast<QmView*>(&source);
  source.markup->m_usBehaviour = 0x21;
  source.markup->m_dFrameAngle = 30.0;
  source.markup->m_dFrameWidth = 4.0;
  source.markup->SetFrameOrigin(1.0, 1.0);
  QmMarkupPosition* position = source.markup->GetPosition();
  QmMarkupTessData* drawing = source.markup->m_pTessellation.Get();
  QmCstPtr<QmMarkup> kind(new QmMarkupText);
  EXPECT_EQ(kind->TakeContentFrom(*source.markup), 0u);
  EXPECT_EQ(kind->GetPosition(), position);
  EXPECT_EQ(kind->m_aLinkedItems.GetCount(), 2u);
  EXPECT_EQ(kind->m_aLeaders.GetCount(), 1u);
  EXPECT_EQ(kind->m_pTessellation.Get(), drawing);
  EXPECT_EQ(kind->m_pView, reinterpret_cast<QmView*>(&source));
  EXPECT_EQ(kind->m_usBehaviour, 0x21);
  EXPECT_EQ(kind->m_dFrameAngle, 30.0);
  EXPECT_EQ(kind->m_dFrameWidth, 0.0) << "the frame size is not taken over";
  EXPECT_TRUE(kind->m_oFrameOrigin.has_value());
  EXPECT_EQ(source.markup->GetPosition(), nullptr);
  EXPECT_EQ(source.markup->m_aLinkedItems.GetCount(), 0u);
  EXPECT_EQ(source.markup->m_aLeaders.GetCount(), 0u);
  EXPECT_FALSE(source.markup->m_pTessellation);
  EXPECT_EQ(source.markup->m_pView, nullptr);
  EXPECT_EQ(FatherUses(source.geometry.Get(), source.markup.Get()), 0u);
  EXPECT_EQ(FatherUses(source.geometry.Get(), kind.Get()), 1u) << "the father record moves with the item";
  Detach(*kind);
}

TEST(QmMarkupEntity, BoundingBoxOfTheDrawing) {
  auto drawing = [](bool withFaceView) {
    auto* d = new QmMarkupTessData;
    if (withFaceView) d->BeginFaceViewMode(7.0f, 8.0f, 9.0f);
    d->AddPolyline({QmgVector3d(0, 0, 0), QmgVector3d(2, 3, 4)});
    if (withFaceView) d->EndFaceViewMode();
    return d;
  };
  struct Case {
    const char* name;
    bool hasDrawing, faceView;
    uint16_t displayFlags;
    bool position3d;
    uint32_t status;
    QmgBox box;
  };
  const Case cases[] = {
      {"no drawing", false, false, 0, false, 0xFFFFFFFFu, QmgBox()},
      {"whole drawing", true, true, 0, false, 0, QmgBox(0, 0, 0, 2, 3, 4)},
      {"anchor point by flag", true, true, 1, false, 0, QmgBox(7, 8, 9, 7, 8, 9)},
      {"anchor point of a 3D position", true, true, 0, true, 0, QmgBox(7, 8, 9, 7, 8, 9)},
      {"no anchor point", true, false, 1, false, 0xFFFFFFFFu, QmgBox()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmMarkup markup;
    if (c.hasDrawing) markup.m_pTessellation = drawing(c.faceView);
    markup.m_usOptionWord = c.displayFlags;
    if (c.position3d) markup.SetPosition(new QmMarkupPosition3d);
    QmgBox box;
    EXPECT_EQ(markup.ComputeBoundingBox(box), c.status);
    if (c.status == 0) {
      EXPECT_EQ(box, c.box);
    }
  }
  // A leader's drawing grows the box.
  QmMarkup markup;
  markup.m_pTessellation = drawing(false);
  QmCstPtr<QmMarkupLeader> leader(new QmMarkupLeader);
  auto* leaderDrawing = new QmMarkupTessData;
  leaderDrawing->AddPolyline({QmgVector3d(-1, -1, -1), QmgVector3d(0, 0, 0)});
  leader->m_pTessellation = leaderDrawing;
  markup.AddLeader(leader.Get());
  QmgBox box;
  EXPECT_EQ(markup.ComputeBoundingBox(box), 0u);
  EXPECT_EQ(box, QmgBox(-1, -1, -1, 2, 3, 4));
}

TEST(QmMarkupEntity, TessellationWaitsForTheMarkupTessellation) {
  QmMarkupTessellationServices& services = MarkupTessellationServices();
  const QmMarkupTessellationServices saved = services;
  services = QmMarkupTessellationServices{};
  QmMarkup markup;
  QmGraphicParameters graphics;
  QmMarkupTessParam parameters;
  EXPECT_EQ(markup.EnsureTessellation(graphics), 0xFFFFFFFFu);
  EXPECT_EQ(markup.Tessellate(parameters, false), 0xFFFFFFFFu);
  EXPECT_FALSE(markup.m_pTessellation);

  services.tessellateForGraphics = [](QmMarkup&, const QmGraphicParameters&, QmCstPtr<QmMarkupTessData>& out,
                                      bool& keep) -> uint32_t {
    out = new QmMarkupTessData;
    keep = true;
    return 0;
  };
  EXPECT_EQ(markup.EnsureTessellation(graphics), 0u);
  QmMarkupTessData* made = markup.m_pTessellation.Get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(markup.EnsureTessellation(graphics), 0u);
  EXPECT_EQ(markup.m_pTessellation.Get(), made) << "a markup that has a drawing keeps it";
  services.tessellateForGraphics = [](QmMarkup&, const QmGraphicParameters&, QmCstPtr<QmMarkupTessData>&,
                                      bool&) -> uint32_t { return 200; };
  markup.ReleaseTessellation();
  EXPECT_EQ(markup.EnsureTessellation(graphics), 0xFFFFFFFFu);
  EXPECT_FALSE(markup.m_pTessellation);
  services = saved;
}

TEST(QmMarkupEntity, LeaderCopyClonesItsChain) {
  QmCstPtr<QmMarkupLeader> first(new QmMarkupLeader);
  QmCstPtr<QmLeaderSymbol> symbol(new QmLeaderSymbol);
  std::vector<QmCstPtr<QmMarkupLeader>> chain{first};
  for (int i = 0; i < 3; ++i) {
    QmCstPtr<QmMarkupLeader> next(new QmMarkupLeader);
    next->m_pSymbol = symbol;
    chain.back()->m_pNextLeader = next;
    chain.push_back(next);
  }
  auto* position = new QmMarkupPosition3d;
  position->m_adPoint[0] = 5.0;
  first->m_aPositions.Append(position);
  QmCstPtr<QmMarkupLeader> copy = Held(first->Clone());
  ASSERT_EQ(copy->m_aPositions.GetCount(), 1u);
  EXPECT_NE(copy->m_aPositions.GetAt(0), position);
  EXPECT_EQ(static_cast<QmMarkupPosition3d*>(copy->m_aPositions.GetAt(0))->m_adPoint[0], 5.0);
  QmMarkupLeader* l = copy.Get();
  for (std::size_t i = 1; i < chain.size(); ++i) {
    l = l->m_pNextLeader.Get();
    ASSERT_NE(l, nullptr);
    EXPECT_NE(l, chain[i].Get());
    EXPECT_EQ(l->m_pSymbol.Get(), symbol.Get());
  }
  EXPECT_EQ(l->m_pNextLeader.Get(), nullptr);

  // A chain that comes back is copied up to the return, and the copy ends.
  chain.back()->m_pNextLeader = chain[1];
  QmCstPtr<QmMarkupLeader> cut = Held(first->Clone());
  std::size_t length = 0;
  for (QmMarkupLeader* c = cut.Get(); c != nullptr && length < 10; c = c->m_pNextLeader.Get()) ++length;
  EXPECT_EQ(length, chain.size());
  chain.back()->m_pNextLeader = nullptr;
}

TEST(QmMarkupEntity, LeadersTranslateOnlyWithTheirMark) {
  auto leaderWith = [](uint32_t positions) {
    QmCstPtr<QmMarkupLeader> leader(new QmMarkupLeader);
    for (uint32_t i = 0; i < positions; ++i) leader->m_aPositions.Append(new QmMarkupPosition3d);
    return leader;
  };
  QmCstPtr<QmMarkupLeader> plain = leaderWith(3);
  EXPECT_FALSE(plain->Translate(1, 2, 3));
  EXPECT_EQ(static_cast<QmMarkupPosition3d*>(plain->m_aPositions.GetAt(0))->m_adPoint[0], 0.0);
}

TEST(QmMarkupEntity, GdtCopyDuplicatesItsFramesAndMovesTheirLinks) {
  QmCstPtr<QmStep> geometry(new QmMarkupLeader);
  QmCstPtr<QmMarkupGdt> gdt(new QmMarkupGdt);
  QmCstPtr<QmMarkupLinkedItem> item = ItemTo(geometry.Get());
  gdt->AddLinkedItem(item.Get());
  QmCstPtr<QmMarkupLinkedItem> stranger = ItemTo(nullptr);

  QmCstPtr<QmFeatureFrameControl> frame(new QmFeatureFrameControl);
  QmCstPtr<QmDrwRow> row(new QmDrwRow);
  QmCstPtr<QmDrwDatum> datum(new QmDrwDatum), nested(new QmDrwDatum);
  datum->m_pLink = item.Get();
  datum->m_pNestedDatum = nested;
  nested->m_pLink = stranger.Get();
  nested->m_sLabel = QmString(u"B");
  row->m_pDatum = datum.Get();
  frame->m_apRows.Append(row.Get());
  QmCstPtr<QmFCFIndicator> indicator(new QmFCFIndicator);
  indicator->m_apLinkedItems.push_back(item.Get());
  indicator->m_pDatum = new QmDrwDatum;
  indicator->m_pDatum->m_pLink = item.Get();
  frame->m_apIndicators.Append(indicator.Get());
  QmCstPtr<QmFeatureFrameControl> lower(new QmFeatureFrameControl);
  lower->m_apRows.Append(new QmDrwRow);
  frame->m_pNestedFrame = lower;
  gdt->m_apTolerances.Append(frame.Get());

  QmCstPtr<QmMarkup> copy = Held(gdt->Clone());
  auto* gdtCopy = dynamic_cast<QmMarkupGdt*>(copy.Get());
  ASSERT_NE(gdtCopy, nullptr);
  const QmMarkupLinkedItem* itemCopy = gdtCopy->m_aLinkedItems.GetAt(0);
  auto* frameCopy = dynamic_cast<QmFeatureFrameControl*>(gdtCopy->m_apTolerances.GetAt(0));
  ASSERT_NE(frameCopy, nullptr);
  EXPECT_NE(frameCopy, frame.Get());
  auto* rowCopy = dynamic_cast<QmDrwRow*>(frameCopy->m_apRows.GetAt(0));
  ASSERT_NE(rowCopy, nullptr);
  EXPECT_NE(rowCopy, row.Get());
  auto* datumCopy = dynamic_cast<QmDrwDatum*>(rowCopy->m_pDatum.Get());
  ASSERT_NE(datumCopy, nullptr);
  EXPECT_NE(datumCopy, datum.Get()) << "the datum chain is not shared";
  EXPECT_EQ(datumCopy->m_pLink, itemCopy);
  ASSERT_TRUE(datumCopy->m_pNestedDatum);
  EXPECT_NE(datumCopy->m_pNestedDatum.Get(), nested.Get());
  EXPECT_EQ(std::u16string(datumCopy->m_pNestedDatum->m_sLabel.GetText()), u"B");
  EXPECT_EQ(datumCopy->m_pNestedDatum->m_pLink, stranger.Get()) << "a foreign link stays";
  EXPECT_EQ(datum->m_pLink, item.Get()) << "the source keeps its links";
  auto* indicatorCopy = dynamic_cast<QmFCFIndicator*>(frameCopy->m_apIndicators.GetAt(0));
  ASSERT_NE(indicatorCopy, nullptr);
  EXPECT_NE(indicatorCopy, indicator.Get());
  ASSERT_EQ(indicatorCopy->m_apLinkedItems.size(), 1u);
  EXPECT_EQ(indicatorCopy->m_apLinkedItems[0], itemCopy);
  EXPECT_NE(indicatorCopy->m_pDatum.Get(), indicator->m_pDatum.Get());
  EXPECT_EQ(indicatorCopy->m_pDatum->m_pLink, itemCopy);
  ASSERT_TRUE(frameCopy->m_pNestedFrame);
  EXPECT_NE(frameCopy->m_pNestedFrame.Get(), lower.Get());
  EXPECT_NE(frameCopy->m_pNestedFrame->m_apRows.GetAt(0), lower->m_apRows.GetAt(0));
  Detach(*copy);
  Detach(*gdt);
}

// A GD&T markup whose frame holds a drawing row (directly and inside a
// drafting row) with a composite tolerance value, and a size tolerance
// with an inner value: a change to any of them in a Clone or a DeepClone
// leaves the source as it was.
TEST(QmMarkupEntity, GdtCopiesOwnTheirToleranceAndSizeValues) {
  const auto toleranceValue = [] {
    QmCstPtr<QmDrwToleranceValue> value(new QmDrwToleranceValue);
    value->m_dValue = 0.05;
    value->m_pPerUnit = new QmDrwTolerancePerUnit;
    value->m_pPerUnit->m_dUnitReal = 25.0;
    value->m_pPerUnit->m_pUnitValue = new QmDrwValue(0.01);
    value->m_pProjectedZone = new QmDrwProjectedZone;
    value->m_pProjectedZone->m_dValue = 12.0;
    value->m_pFirstExtra = new QmDrwValue(0.2);
    value->m_pSecondExtra = new QmDrwValue(0.3);
    value->m_pNested = new QmDrwToleranceValue;
    value->m_pNested->m_dValue = 0.02;
    return value;
  };
  struct Parts {
    QmDrwToleranceValue* row = nullptr;
    QmDrwToleranceValue* draftRow = nullptr;
    QmToleranceSizeValue* size = nullptr;
  };
  const auto partsOf = [](const QmMarkup& markup) {
    Parts parts;
    const auto& gdt = dynamic_cast<const QmMarkupGdt&>(markup);
    const auto* frame = dynamic_cast<const QmFeatureFrameControl*>(gdt.m_apTolerances.GetAt(0));
    const auto* size = dynamic_cast<const QmToleranceSize*>(gdt.m_apTolerances.GetAt(1));
    if (frame == nullptr || size == nullptr || frame->m_apRows.GetCount() != 2) return parts;
    if (const auto* row = dynamic_cast<const QmDrwRow*>(frame->m_apRows.GetAt(0)))
      parts.row = dynamic_cast<QmDrwToleranceValue*>(row->m_pToleranceValue.Get());
    if (const auto* draft = dynamic_cast<const QmDftRow*>(frame->m_apRows.GetAt(1)); draft && draft->m_pNestedRow)
      parts.draftRow = dynamic_cast<QmDrwToleranceValue*>(draft->m_pNestedRow->m_pToleranceValue.Get());
    if (size->m_apValues.GetCount() == 1) parts.size = size->m_apValues.GetAt(0);
    return parts;
  };
  struct Change {
    const char* what;
    std::function<void(QmDrwToleranceValue&)> change;
    std::function<double(const QmDrwToleranceValue&)> read;
  };
  const Change changes[] = {
      {"value", [](QmDrwToleranceValue& v) { v.m_dValue = 9.0; }, [](const QmDrwToleranceValue& v) { return v.m_dValue; }},
      {"per unit", [](QmDrwToleranceValue& v) { v.m_pPerUnit->m_dUnitReal = 9.0; },
       [](const QmDrwToleranceValue& v) { return v.m_pPerUnit->m_dUnitReal; }},
      {"per unit's value", [](QmDrwToleranceValue& v) { v.m_pPerUnit->m_pUnitValue->m_dValue = 9.0; },
       [](const QmDrwToleranceValue& v) { return v.m_pPerUnit->m_pUnitValue->m_dValue; }},
      {"projected zone", [](QmDrwToleranceValue& v) { v.m_pProjectedZone->m_dValue = 9.0; },
       [](const QmDrwToleranceValue& v) { return v.m_pProjectedZone->m_dValue; }},
      {"further values", [](QmDrwToleranceValue& v) { v.m_pFirstExtra->m_dValue = v.m_pSecondExtra->m_dValue = 9.0; },
       [](const QmDrwToleranceValue& v) { return v.m_pFirstExtra->m_dValue + v.m_pSecondExtra->m_dValue; }},
      {"composite value", [](QmDrwToleranceValue& v) { v.m_pNested->m_dValue = 9.0; },
       [](const QmDrwToleranceValue& v) { return v.m_pNested->m_dValue; }},
  };
  for (const bool deep : {false, true}) {
    SCOPED_TRACE(deep ? "DeepClone" : "Clone");
    QmCstPtr<QmMarkupGdt> gdt(new QmMarkupGdt);
    QmCstPtr<QmFeatureFrameControl> frame(new QmFeatureFrameControl);
    QmCstPtr<QmDrwRow> row(new QmDrwRow);
    row->m_pToleranceValue = toleranceValue().Get();
    frame->m_apRows.Append(row.Get());
    QmCstPtr<QmDftRow> draft(new QmDftRow);
    draft->m_pNestedRow = new QmDrwRow;
    draft->m_pNestedRow->m_pToleranceValue = toleranceValue().Get();
    frame->m_apRows.Append(draft.Get());
    gdt->m_apTolerances.Append(frame.Get());
    QmCstPtr<QmToleranceSize> size(new QmToleranceSize);
    QmCstPtr<QmToleranceSizeValue> sizeValue(new QmToleranceSizeValue);
    sizeValue->m_dValue = 0.1;
    sizeValue->m_pInnerValue = new QmDimValue;
    sizeValue->m_pInnerValue->m_dValue = 0.4;
    size->m_apValues.Append(sizeValue.Get());
    gdt->m_apTolerances.Append(size.Get());

    QmCloneRegistry registry;
    QmCstPtr<QmMarkup> copy = Held(deep ? gdt->DeepClone(registry) : gdt->Clone());
    const Parts source = partsOf(*gdt), copied = partsOf(*copy);
    ASSERT_TRUE(source.row && source.draftRow && source.size);
    ASSERT_TRUE(copied.row && copied.draftRow && copied.size);
    for (const Change& c : changes) {
      SCOPED_TRACE(c.what);
      const double before = c.read(*source.row);
      c.change(*copied.row);
      c.change(*copied.draftRow);
      EXPECT_EQ(c.read(*source.row), before);
      EXPECT_EQ(c.read(*source.draftRow), before);
      EXPECT_EQ(c.read(*copied.row), c.read(*copied.draftRow));
      EXPECT_NE(c.read(*copied.row), before);
    }
    copied.size->m_dValue = 9.0;
    copied.size->m_pInnerValue->m_dValue = 9.0;
    EXPECT_EQ(source.size->m_dValue, 0.1);
    EXPECT_EQ(source.size->m_pInnerValue->m_dValue, 0.4);
  }
}

// A composite tolerance value that comes back to itself is copied once
// round the loop; the copy's chain ends.
TEST(QmMarkupEntity, ToleranceValueChainThatComesBackIsCopiedOnce) {
  QmCstPtr<QmDrwToleranceValue> a(new QmDrwToleranceValue), b(new QmDrwToleranceValue);
  a->m_pNested = b;
  b->m_pNested = a;
  {
    QmCstPtr<QmDrwToleranceValue> copy = Held(a->DeepCopy());
    std::size_t length = 0;
    for (QmDrwToleranceValue* v = copy.Get(); v != nullptr && length < 10; v = v->m_pNested.Get()) {
      EXPECT_NE(v, a.Get());
      EXPECT_NE(v, b.Get());
      ++length;
    }
    EXPECT_EQ(length, 2u);
  }
  b->m_pNested = static_cast<QmDrwToleranceValue*>(nullptr);
}

TEST(QmMarkupEntity, DatumAndFrameChainsThatComeBackAreCopiedOnce) {
  QmCstPtr<QmDrwDatum> a(new QmDrwDatum), b(new QmDrwDatum);
  a->m_pNestedDatum = b;
  b->m_pNestedDatum = a;
  {
    QmCstPtr<QmDrwDatum> copy(new QmDrwDatum(*a));
    std::size_t length = 0;
    for (QmDrwDatum* d = copy.Get(); d != nullptr && length < 10; d = d->m_pNestedDatum.Get()) ++length;
    EXPECT_EQ(length, 2u);
  }
  b->m_pNestedDatum = nullptr;

  QmCstPtr<QmFeatureFrameControl> f(new QmFeatureFrameControl), g(new QmFeatureFrameControl);
  f->m_pNestedFrame = g;
  g->m_pNestedFrame = f;
  {
    QmCstPtr<QmTolerance> copy = Held(f->Clone());
    std::size_t length = 0;
    for (auto* c = dynamic_cast<QmFeatureFrameControl*>(copy.Get()); c != nullptr && length < 10;
         c = c->m_pNestedFrame.Get())
      ++length;
    EXPECT_EQ(length, 2u);
  }
  g->m_pNestedFrame = nullptr;
}

TEST(QmMarkupEntity, LayerFiltersExcludeByTheLastActiveFilter) {
  auto filterOf = [](bool inclusive, bool active, std::vector<uint16_t> layers) {
    QmCstPtr<QmFilter> filter(new QmFilter);
    filter->m_bIsActive = active;
    filter->m_oLayerFilter.m_bIsInclusive = inclusive;
    for (uint16_t l : layers) filter->m_oLayerFilter.m_ausLayers.Append(l);
    return filter;
  };
  struct Case {
    const char* name;
    uint16_t layer;
    std::vector<QmCstPtr<QmFilter>> filters;
    bool excluded;
  };
  const Case cases[] = {
      {"no filter", 3, {}, false},
      {"including, listed", 3, {filterOf(true, true, {3})}, false},
      {"including, not listed", 4, {filterOf(true, true, {3})}, true},
      {"excluding, listed", 3, {filterOf(false, true, {3})}, true},
      {"excluding, not listed", 4, {filterOf(false, true, {3})}, false},
      {"inactive filter", 4, {filterOf(true, false, {3})}, false},
      {"the last active decides", 3, {filterOf(false, true, {3}), filterOf(true, true, {3})}, false},
      {"an inactive last one does not", 3, {filterOf(false, true, {3}), filterOf(true, false, {3})}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmMarkup markup;
    markup.GetOrCreateGraphics()->m_usLayer = c.layer;
    QmCountedPtrArray<QmFilter> filters;
    for (const QmCstPtr<QmFilter>& f : c.filters) filters.Append(f.Get());
    EXPECT_EQ(QmMarkup::IsExcludedByLayerFilters(markup, filters), c.excluded);
    QmCascadedAttributes father;
    EXPECT_EQ(QmMarkup::IsShownByLayerFilters(markup, father, filters), !c.excluded);
  }
}

TEST(QmMarkupEntity, LinkedItemControlFlagsAndReferenceMask) {
  QmMarkupLinkedItem item;
  item.SetControlFlag0(true);
  item.SetControlFlag2(true);
  item.SetControlFlag3(true);
  item.SetControlFlag3(false);
  EXPECT_EQ(item.m_ucFlags, 5);
  for (uint32_t bit = 1; bit <= 64; bit <<= 1) {
    SCOPED_TRACE(bit);
    QmMarkupLinkedItem each;
    EXPECT_TRUE(each.SetReferenceMask(bit));
    uint32_t mask = 99;
    EXPECT_TRUE(each.GetReferenceMask(mask));
    EXPECT_EQ(mask, bit);
  }
  QmMarkupLinkedItem empty;
  uint32_t mask = 99;
  EXPECT_FALSE(empty.GetReferenceMask(mask));
  EXPECT_EQ(mask, 0u);
  EXPECT_FALSE(empty.SetReferenceMask(0));
  EXPECT_EQ(empty.GetFlags(), 0x400u) << "the mark is set even without a bit";
  EXPECT_FALSE(empty.GetReferenceMask(mask));
  QmMarkupLinkedItem locked;
  locked.SetFlags(0x100000u);
  EXPECT_FALSE(locked.SetReferenceMask(3));
  EXPECT_EQ(locked.GetFlags(), 0x100000u);
}

TEST(QmMarkupEntity, ReservedAttributesOfLinkedItems) {
  using R = QmMarkupReservedAttributes;
  QmMarkupLinkedItem item;
  int32_t value = -7;
  EXPECT_EQ(R::GetGroupId(&item), 0u);
  EXPECT_FALSE(R::GetReservedInteger(&item, value, R::kEdgeIndex));
  EXPECT_EQ(value, -7) << "left alone";
  R::AddReservedInteger(&item, 3, R::kEdgeIndex);
  R::AddReservedInteger(&item, 5, R::kEdgeIndex);
  EXPECT_TRUE(R::GetReservedInteger(&item, value, R::kEdgeIndex));
  EXPECT_EQ(value, 3) << "the first one set is read";
  R::AddGroupId(&item, 12);
  EXPECT_EQ(R::GetGroupId(&item), 12u);
  QmTArray<int32_t> faces;
  faces.Append(4);
  faces.Append(9);
  R::AddReservedIntegers(&item, faces, R::kFaceIndexes);
  QmTArray<int32_t> back;
  EXPECT_TRUE(R::GetReservedIntegers(&item, back, u"__prc_reserved_attribute_steptessfaceindex"))
      << "titles compare without regard to case";
  ASSERT_EQ(back.GetCount(), 2u);
  EXPECT_EQ(back[1], 9);

  // A group id held as a real reads as 0.
  QmMarkupLinkedItem real;
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(R::kGroupId));
  attribute.AddReal(2.5);
  AppendModellerAttribute(&real, attribute);
  EXPECT_EQ(R::GetGroupId(&real), 0u);
}

TEST(QmMarkupEntity, AnchorCodesAndTheirPairs) {
  struct Case {
    uint32_t h, v;
    int32_t code;
  };
  const Case pairs[] = {{1, 1, 24}, {3, 3, 11}, {5, 2, -1}, {2, 2, 0}, {4, 4, 22}, {1, 3, 13}, {0, 0, -1}};
  for (const Case& c : pairs) {
    SCOPED_TRACE(std::to_string(c.h) + "," + std::to_string(c.v));
    EXPECT_EQ(QmMarkupAnchorCodes::GetAnchorCode(c.h, c.v), c.code);
  }
  uint32_t h = 9, v = 9;
  QmMarkupAnchorCodes::GetAnchorGridPosition(13, h, v);
  EXPECT_EQ(h, 1u);
  EXPECT_EQ(v, 3u);
  QmMarkupAnchorCodes::GetAnchorGridPosition(7, h, v);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(v, 0u);
  struct Point {
    uint32_t code;
    bool has;
    double x, y;
  };
  const Point points[] = {{0, true, 0, 2},  {1, true, 2, 2},  {12, true, 4, 1},
                          {20, true, 0, 0}, {22, true, 4, 0}, {3, false, 0, 0}, {24, false, 0, 0}};
  for (const Point& p : points) {
    SCOPED_TRACE(p.code);
    double x = -1, y = -1;
    EXPECT_EQ(QmMarkupAnchorCodes::GetAnchorPoint(p.code, 4.0, 2.0, x, y), p.has);
    if (p.has) {
      EXPECT_EQ(x, p.x);
      EXPECT_EQ(y, p.y);
    }
  }
}

TEST(QmMarkupEntity, PositionsComputeTheirPoints) {
  QmgVector3d point(-1, -1, -1);
  QmMarkupPosition2d plain;
  plain.m_adPoint[0] = 1.0;
  EXPECT_EQ(plain.ComputePoint3d(point), 0xFFFFFFFFu) << "no plane, no point";
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(0, 0, 5);
  QmgCountedPtr<QmgSurface> plane;
  QmgPlane::Create(placement, &plane);
  ASSERT_TRUE(plane);
  QmMarkupPosition2d inPlane;
  inPlane.m_pPlane = plane;
  inPlane.m_adPoint[0] = 1.0;
  inPlane.m_adPoint[1] = 2.0;
  inPlane.m_dValue = 3.0;
  EXPECT_EQ(inPlane.ComputePoint3d(point), 0u);
  EXPECT_EQ(point, QmgVector3d(1, 2, 8));
  QmMarkupPosition3d space;
  space.m_adPoint[2] = 4.0;
  EXPECT_EQ(space.ComputePoint3d(point), 0u);
  EXPECT_EQ(point, QmgVector3d(0, 0, 4));
  EXPECT_EQ(QmMarkupPosition().ComputePoint3d(point), 0xFFFFFFFFu);

  // A 2D copy shares the plane.
  QmCstPtr<QmMarkupPosition> copy = Held(inPlane.Clone());
  EXPECT_EQ(static_cast<QmMarkupPosition2d*>(copy.Get())->m_pPlane.Get(), plane.Get());
  EXPECT_EQ(copy->ComputePoint3d(point), 0u);
  EXPECT_EQ(point, QmgVector3d(1, 2, 8));
}

TEST(QmMarkupEntity, LeaderStubLookupsAndSameness) {
  QmMarkupLeaderStub stub;
  const double values[] = {1.5, 2.5, 3.5};
  const int keys[] = {95, 11, 95};
  stub.AddStubValues(values, keys, 3);
  struct Case {
    uint32_t a, b;
    bool found;
    double value;
  };
  const Case cases[] = {{0xFFFFFFFFu, 2, true, 1.5}, {11, 0, true, 2.5}, {12, 0, false, 0.0}, {31, 2, true, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.b));
    double value = 0.0;
    EXPECT_EQ(QmMarkupLeaderStub::FindStubValueByCode(&stub, c.a, c.b, value), c.found);
    if (c.found) {
      EXPECT_EQ(value, c.value);
    }
  }
  double value = 0.0;
  EXPECT_FALSE(QmMarkupLeaderStub::FindStubValue(nullptr, 11, value));
  QmMarkupLeaderStub uneven;
  uneven.m_aiAnchors.Append(11);
  EXPECT_FALSE(QmMarkupLeaderStub::FindStubValue(&uneven, 11, value)) << "arrays of different lengths";

  QmMarkupLeaderStub same, other, empty, alsoEmpty, withNaN;
  same.AddStubValues(values, keys, 3);
  const int otherKeys[] = {95, 11, 96};
  other.AddStubValues(values, otherKeys, 3);
  const double nan[] = {std::numeric_limits<double>::quiet_NaN()};
  withNaN.AddStubValues(nan, keys, 1);
  EXPECT_TRUE(QmMarkupLeaderStub::IsSameStub(stub, same));
  EXPECT_FALSE(QmMarkupLeaderStub::IsSameStub(stub, other));
  EXPECT_TRUE(QmMarkupLeaderStub::IsSameStub(empty, alsoEmpty));
  EXPECT_FALSE(QmMarkupLeaderStub::IsSameStub(withNaN, withNaN)) << "NaN is never the same";

  QmLeaderSymbol a, b;
  EXPECT_TRUE(a.IsSame(b));
  b.m_dAngle = 45.0;
  EXPECT_FALSE(a.IsSame(b));
}
