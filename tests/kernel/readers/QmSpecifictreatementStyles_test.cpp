// The graphics an entry's overrides give the entity it names: what the
// reference records, what it shows, and when it is dropped.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/QmGraphics.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmMaterialGeneric.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmKernelStart.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "product/QmStepSession.h"
#include "readers/QmSpecifictreatement.h"
#include "representation/QmCoordinateSystem.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

// The kernel runs for the length of each test because the tests take colour and style indices from
// the global session. No index is kept from one test to the next.
class StyleOverrides : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test goes on with a kernel that did
  // not start.
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

// Style 3 and layer 5 differ from the values the tests override with (layers 9 and 11, style 42),
// so a copied value can be told from an overridden one.
constexpr uint16_t kEntityStyle = 3;
constexpr uint16_t kEntityLayer = 5;

// A markup styled and layered as a reader leaves it.
QmCstPtr<QmMarkup> StyledEntity() {
  QmCstPtr<QmMarkup> entity(new QmMarkup());
  // The first call makes the graphics block and the next one finds it again, so style and layer
  // land in the same block. The behaviour is left at its default, which the tests expect to be
  // kQmGraphicsShow.
  entity->GetOrCreateGraphics()->m_usStyle = kEntityStyle;
  entity->GetOrCreateGraphics()->m_usLayer = kEntityLayer;
  return entity;
}

// Reads the override mask of a reference. As the cases below show, 1 stands for visibility, 2 for
// colour or material, 4 for a placement and 8 for removal, so 9 means hidden and removed.
uint32_t RecordedOverrides(const QmStepEntityReference& reference) {
  // Starting from zero makes a reference that records nothing read as 0.
  uint32_t value = 0;
  reference.GetBehaviour(value);
  return value;
}

TEST_F(StyleOverrides, AReferenceRecordsWhatTheEntryOverrides) {
  QmStepSession* session = GetGlobalSession();
  ASSERT_NE(session, nullptr);
  const float red[3] = {1, 0, 0};
  const uint32_t redIndex = session->m_oColors.AddColor(red[0], red[1], red[2]);
  // The style expected for a red override is made beforehand. The later comparison by index relies
  // on the session answering the same colour and width with the same style.
  const uint16_t redStyle = session->AddLineStyleForColor(red, 0.1f, nullptr);

  struct Case {
    std::string name;
    // A plain function pointer takes only lambdas without captures, so the colour index has to be
    // passed as an argument.
    void (*fill)(QmProductInformationEntry&, uint32_t redIndex);
    bool applyShow;
    // When false, the handle has to stay null and the three values after it are not compared.
    bool kept;
    uint32_t recorded;
    uint16_t behaviour;
    uint16_t layer;
  };
  const uint16_t shown = kQmGraphicsShow;
  // The mask and the decision to keep a reference are separate: a layer alone records 0 and is
  // still kept, while an opaque material without colour records 0 and is dropped. Default show
  // flags count only when applyShow is set; then they record 1 and give the son-heritage bit.
  const std::vector<Case> cases = {
      {"nothing overridden", [](QmProductInformationEntry&, uint32_t) {}, false, false, 0, 0, 0},
      {"hidden",
       [](QmProductInformationEntry& e, uint32_t) { e.m_usShowFlags = 0; },
       false, true, 1, kQmGraphicsFatherHeritageShow, kEntityLayer},
      {"removed", [](QmProductInformationEntry& e, uint32_t) { e.m_bMark = true; }, false, true, 8,
       static_cast<uint16_t>(shown | kQmGraphicsRemoved), kEntityLayer},
      {"a layer alone keeps the reference", [](QmProductInformationEntry& e, uint32_t) { e.m_usLayer = 9; }, false,
       true, 0, shown, 9},
      {"shown on request",
       [](QmProductInformationEntry&, uint32_t) {}, true, true, 1,
       static_cast<uint16_t>(shown | kQmGraphicsSonHeritageShow), kEntityLayer},
      {"hidden on request",
       [](QmProductInformationEntry& e, uint32_t) { e.m_usShowFlags = 2; }, true, true, 1,
       kQmGraphicsFatherHeritageShow, kEntityLayer},
      {"a colour",
       [](QmProductInformationEntry& e, uint32_t colour) {
         // Only the second argument carries a colour; 0xFFFFFFFF in the other places means none.
         // The seventh argument is the alpha, and at 1 the resulting style is the plain red one
         // made above.
         e.m_pMaterial = new QmMaterialGeneric(0xFFFFFFFFu, colour, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 1, 1, 1, 1);
       },
       false, true, 2, shown, kEntityLayer},
      {"an opaque material without colour overrides nothing",
       [](QmProductInformationEntry& e, uint32_t) { e.m_pMaterial = new QmMaterialGeneric(); }, false, false, 0, 0,
       0},
      {"a placement",
       [](QmProductInformationEntry& e, uint32_t) {
         e.m_pLocation = new QmCartesianTransformation3d(QmgAxis2Placement(), false, 2.0);
       },
       false, true, 4, shown, kEntityLayer},
      {"everything at once",
       [](QmProductInformationEntry& e, uint32_t colour) {
         // Show flags of 0 win over the request to apply the show state, so the entity ends up
         // hidden. The mask is 1 + 2 + 4 + 8 = 15.
         e.m_usShowFlags = 0;
         e.m_bMark = true;
         e.m_usLayer = 11;
         e.m_pMaterial = new QmMaterialGeneric(0xFFFFFFFFu, colour, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 1, 1, 1, 1);
         e.m_pLocation = new QmCartesianTransformation3d(QmgAxis2Placement(), false, 2.0);
       },
       true, true, 15, static_cast<uint16_t>(kQmGraphicsFatherHeritageShow | kQmGraphicsRemoved), 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Entity, entry and handle are new for each case, because an override applied to an existing
    // handle adds to what it already records.
    QmCstPtr<QmMarkup> entity = StyledEntity();
    QmProductInformationEntry entry;
    c.fill(entry, redIndex);
    QmCstPtr<QmStepEntityReference> handle;
    // Without source graphics the reference starts from the entity's own block, which is where
    // style 3 and layer 5 come from when the entry leaves them alone.
    QmSpecifictreatement::ApplyStyleOverride(handle, &entry, entity.Get(), nullptr, c.applyShow, false);
    ASSERT_EQ(handle != nullptr, c.kept);
    if (!c.kept) continue;
    EXPECT_EQ(handle->GetEntity(), entity.Get());
    EXPECT_EQ(RecordedOverrides(*handle), c.recorded);
    ASSERT_NE(handle->GetGraphics(), nullptr);
    EXPECT_NE(handle->GetGraphics(), entity->GetGraphics());  // a copy of the entity's block
    EXPECT_EQ(handle->GetGraphics()->m_usBehaviour, c.behaviour);
    EXPECT_EQ(handle->GetGraphics()->m_usLayer, c.layer);
    // The style changes only with bit 2: a mask of 15 expects the red style, a mask of 8 still the
    // entity's style 3.
    EXPECT_EQ(handle->GetGraphics()->m_usStyle, (c.recorded & 2) != 0 ? redStyle : kEntityStyle);
    EXPECT_EQ(handle->GetCoordinateSystem() != nullptr, (c.recorded & 4) != 0);
    // The entity itself keeps its graphics.
    EXPECT_EQ(entity->GetGraphics()->m_usStyle, kEntityStyle);
    EXPECT_EQ(entity->GetGraphics()->m_usBehaviour, shown);
  }
}

TEST_F(StyleOverrides, TransparencyMakesAMaterialOrTransparentStyle) {
  QmStepSession* session = GetGlobalSession();
  ASSERT_NE(session, nullptr);
  const float green[3] = {0, 1, 0};
  const uint32_t greenIndex = session->m_oColors.AddColor(green[0], green[1], green[2]);
  struct Case {
    std::string name;
    uint32_t colour;
    float alpha;
    bool forceTransparent;
    bool material;
    // Alpha scaled to 0..255 with the fraction dropped: 0.5 * 255 = 127.5 gives 127. An alpha that
    // is not a number gives 255.
    uint8_t transparency;
    bool transparent;
  };
  // The transparency value and its defined flag are independent. The forced row keeps 255 and yet
  // counts as transparent, while the last row has the same 255 and does not.
  const std::vector<Case> cases = {
      {"half clear, no colour: the material itself", 0xFFFFFFFFu, 0.5f, false, true, 127, true},
      {"half clear colour", greenIndex, 0.5f, false, false, 127, true},
      {"opaque colour made transparent", greenIndex, 1.0f, true, false, 255, true},
      {"an alpha that is not a number is opaque", greenIndex, std::numeric_limits<float>::quiet_NaN(), false,
       false, 255, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmProductInformationEntry entry;
    entry.m_pMaterial = new QmMaterialGeneric(0xFFFFFFFFu, c.colour, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 1, c.alpha, 1, 1);
    QmCstPtr<QmStepEntityReference> handle;
    // With neither entity nor source graphics a reference is still made. It names no entity but
    // has a graphics block to hold the style.
    QmSpecifictreatement::ApplyStyleOverride(handle, &entry, nullptr, nullptr, false, c.forceTransparent);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetEntity(), nullptr);
    const uint16_t index = handle->GetGraphics()->m_usStyle;
    // The index is checked before the style is fetched, since the pointer is dereferenced at once.
    ASSERT_LT(index, session->m_oLineStyles.GetCount());
    const QmCategory1LineStyle& style = *session->m_oLineStyles.GetStyle(index);
    EXPECT_EQ(style.IsMaterial(), c.material);
    // The field serves colours and materials alike, so it can be compared with the colour index
    // only when the style is not a material.
    if (!c.material) {
      EXPECT_EQ(style.m_uiColourOrMaterial, c.colour);
    }
    EXPECT_EQ(style.GetTransparency(), c.transparency);
    EXPECT_EQ(style.IsTransparencyDefined(), c.transparent);
    EXPECT_FLOAT_EQ(style.m_fWidth, 0.1f);
  }
}

TEST_F(StyleOverrides, SourceGraphicsAndExistingReferencesAreUsed) {
  QmCstPtr<QmMarkup> entity = StyledEntity();
  QmProductInformationEntry hidden;
  hidden.m_usShowFlags = 0;
  QmGraphics source;
  source.m_usStyle = 42;
  QmCstPtr<QmStepEntityReference> handle;
  // The source's style 42 is taken over the entity's 3. The number is only copied here, so no such
  // style has to exist in the session.
  QmSpecifictreatement::ApplyStyleOverride(handle, &hidden, entity.Get(), &source, false, false);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->GetGraphics()->m_usStyle, 42);

  // A second entry adds to the same reference.
  QmStepEntityReference* first = handle.Get();
  QmProductInformationEntry removed;
  removed.m_bMark = true;
  // No entity is passed this time; the reference has to keep the one it was made with.
  QmSpecifictreatement::ApplyStyleOverride(handle, &removed, nullptr, nullptr, false, false);
  EXPECT_EQ(handle.Get(), first);
  EXPECT_EQ(handle->GetEntity(), entity.Get());
  // 1 from the hidden entry and 8 from the removed one: the second call adds its bit and does not
  // clear the first.
  EXPECT_EQ(RecordedOverrides(*handle), 9u);

  // Without an entry nothing is made.
  QmCstPtr<QmStepEntityReference> none;
  // An entity and both flags are given, so the missing entry is the only reason that nothing is
  // made.
  QmSpecifictreatement::ApplyStyleOverride(none, nullptr, entity.Get(), nullptr, true, true);
  EXPECT_EQ(none, nullptr);
}

TEST_F(StyleOverrides, LinkedItemsReferToTheOccurrenceUnlessDropped) {
  QmCstPtr<QmMarkup> markup = StyledEntity();
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence());
  QmProductInformationEntry hidden;
  hidden.m_usShowFlags = 0;

  QmCstPtr<QmMarkupLinkedItem> item;
  QmSpecifictreatement::SetLinkedItemStyle(item, &hidden, occurrence.Get(), markup.Get(), nullptr, false, true);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetEntity(), markup.Get());
  EXPECT_EQ(item->GetOccurrence(), occurrence.Get());
  EXPECT_EQ(item->GetGraphics()->m_usBehaviour, kQmGraphicsFatherHeritageShow);

  // An item whose reference mask is set records no override, so an entry
  // without a layer leaves nothing to keep.
  QmCstPtr<QmMarkupLinkedItem> masked(new QmMarkupLinkedItem());
  // What follows depends on the mask being accepted, hence the fatal check.
  ASSERT_TRUE(masked->SetReferenceMask(1));
  // The same hidden entry made an item above, so the mask alone accounts for the different result.
  // The caller's pointer is passed by reference and is reset when the item is dropped.
  QmSpecifictreatement::SetLinkedItemStyle(masked, &hidden, occurrence.Get(), markup.Get(), nullptr, false, true);
  EXPECT_EQ(masked, nullptr);
}

}  // namespace
