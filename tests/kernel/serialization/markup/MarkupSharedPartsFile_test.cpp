// The parts that markups of a PRC file share (text properties with their
// font name, leader symbols, leader stubs, the dimensions' formats and
// lines) are written once with the file structure's globals and named by
// index: read back, the markups share them again. A file of an older
// kernel version carries every part inline: the parts come back equal,
// one copy per markup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../StartedKernelTest.h"
#include "MarkupFileSupport.h"
#include "MarkupTestSupport.h"

#include "QmSampleAssembly.h"
#include "markup/QmDimExtentionLine.h"
#include "markup/QmDimValue.h"
#include "markup/QmDimValueFormat.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLeaderStub.h"
#include "markup/QmMarkupText.h"
#include "markup/QmMarkupTextProperties.h"
#include "markup/QmSimpleToleranceFormat.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "serialization/markup/QmSharedMarkupData.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationSet.h"

namespace {

// Builds two texts and two dimensions that point at one common set of parts, sends them through a
// PRC file and looks at which objects the markups hold afterwards. Sharing is judged by address
// and content by value, so a part that comes back equal but duplicated is told apart from one that
// is truly shared. The same round trip runs at several kernel versions, because the version
// decides which of the two outcomes is expected.
class MarkupSharedPartsFileTest : public prctest::StartedKernelTest {};

using markuptest::TraceText;

// One object of each part, held here by counted pointers while the markups are built. Every markup
// must take its parts from the same instance, or there would be nothing to share.
struct Shared {
  QmCstPtr<QmMarkupTextProperties> properties{new QmMarkupTextProperties};
  QmCstPtr<QmLeaderSymbol> symbol{new QmLeaderSymbol};
  QmCstPtr<QmMarkupLeaderStub> stub{new QmMarkupLeaderStub};
  QmCstPtr<QmDimExtentionLine> extension{new QmDimExtentionLine};
  QmCstPtr<QmDimValueFormat> valueFormat{new QmDimValueFormat};
  QmCstPtr<QmSimpleToleranceFormat> toleranceFormat{new QmSimpleToleranceFormat};

  // The member initializers have already created the parts when this body fills them. The test
  // compares the names and several of these numbers with literals after the read, so a change here
  // needs the same change there.
  Shared() {
    properties->m_sFontName = QmString(u"Mono");
    properties->m_dSize = 3.5;
    symbol->m_iKind = 7;
    symbol->m_dSize = 1.25;
    stub->m_adValues.Append(0.5);
    stub->m_aiAnchors.Append(2);
    extension->m_dExtensionReal = 4.5;
    valueFormat->m_sName = QmString(u"VAL_MM");
    toleranceFormat->m_sName = QmString(u"TOL_2");
    toleranceFormat->m_iKind = 2;
  }
};

QmMarkupText* Text(const Shared& s, const char16_t* line) {
  auto* text = new QmMarkupText;
  text->m_aLines = {QmString(line)};
  text->m_pTextProperties = s.properties.Get();
  // The leader is new for each text; only its symbol and stub are common.
  auto* leader = new QmMarkupLeader;
  leader->m_pSymbol = s.symbol.Get();
  leader->m_pStub = s.stub.Get();
  text->m_aLeaders.Append(leader);
  return text;
}

QmMarkupDimension* Dimension(const Shared& s, double v) {
  auto* dimension = new QmMarkupDimension;
  dimension->m_pExtensionLine = s.extension.Get();
  dimension->m_pTextProperties = s.properties.Get();
  // The value object belongs to one dimension, as its number differs, while both formats in it are
  // common.
  auto* value = new QmDimValue;
  value->m_dValue = v;
  value->m_pValueFormat = s.valueFormat.Get();
  value->m_pToleranceFormat = s.toleranceFormat.Get();
  dimension->m_pMainValue.Adopt(value);
  return dimension;
}

// The four markups written at the kernel version (0: the library's) and
// read back, in set order.
std::vector<QmCstPtr<QmMarkup>> RoundTrip(uint32_t kernelVersion) {
  // Each round trip builds its own parts, so no part is carried over from one version to the next.
  const Shared shared;
  QmSerializationHelper data;
  data.GetOptions().m_uiKernelVersion = kernelVersion;
  return markuptest::WriteAndLoadMarkups(
      {Text(shared, u"first"), Text(shared, u"second"), Dimension(shared, 10.0), Dimension(shared, 20.0)}, data,
      "prcmarkupshared");
}

}  // namespace

TEST_F(MarkupSharedPartsFileTest, SharedPartsComeBackSharedOrInlineCopiesComeBackEqual) {
  struct Case {
    uint32_t kernelVersion;
    bool shared;
  };
  // The last two cases sit on both sides of the version gate: at kKernelVersion the parts are
  // shared, one version lower each markup has its own copies.
  for (const Case c : {Case{0, true}, Case{QmSharedMarkupData::kKernelVersion, true},
                       Case{QmSharedMarkupData::kKernelVersion - 1, false}}) {
    SCOPED_TRACE(c.kernelVersion);
    const std::vector<QmCstPtr<QmMarkup>> back = RoundTrip(c.kernelVersion);
    ASSERT_EQ(back.size(), 4u);
    // The casts follow the order of the list in RoundTrip: texts at 0 and 1, dimensions at 2 and
    // 3. A markup of another kind gives null and stops the test before anything is dereferenced.
    const auto* t0 = dynamic_cast<const QmMarkupText*>(back[0].Get());
    const auto* t1 = dynamic_cast<const QmMarkupText*>(back[1].Get());
    const auto* d2 = dynamic_cast<const QmMarkupDimension*>(back[2].Get());
    const auto* d3 = dynamic_cast<const QmMarkupDimension*>(back[3].Get());
    ASSERT_TRUE(t0 != nullptr && t1 != nullptr && d2 != nullptr && d3 != nullptr);
    ASSERT_TRUE(t0->m_aLeaders.GetCount() == 1 && t1->m_aLeaders.GetCount() == 1);
    const QmMarkupLeader* l0 = t0->m_aLeaders.GetAt(0);
    const QmMarkupLeader* l1 = t1->m_aLeaders.GetAt(0);
    ASSERT_TRUE(d2->m_pMainValue.Get() != nullptr && d3->m_pMainValue.Get() != nullptr);
    // Untyped pointers let parts of different classes stand in one table. The second pair crosses
    // kinds: a text and a dimension must share their text properties too.
    const std::pair<const void*, const void*> pairs[] = {
        {t0->m_pTextProperties.Get(), t1->m_pTextProperties.Get()},
        {t0->m_pTextProperties.Get(), d2->m_pTextProperties.Get()},
        {l0->m_pSymbol.Get(), l1->m_pSymbol.Get()},
        {l0->m_pStub.Get(), l1->m_pStub.Get()},
        {d2->m_pExtensionLine.Get(), d3->m_pExtensionLine.Get()},
        {d2->m_pMainValue->m_pValueFormat.Get(), d3->m_pMainValue->m_pValueFormat.Get()},
        {d2->m_pMainValue->m_pToleranceFormat.Get(), d3->m_pMainValue->m_pToleranceFormat.Get()},
    };
    for (std::size_t i = 0; i < std::size(pairs); ++i) {
      SCOPED_TRACE(i);
      // Nulls are ruled out first, since two missing parts would compare equal and pass as shared.
      ASSERT_NE(pairs[i].first, nullptr);
      ASSERT_NE(pairs[i].second, nullptr);
      // This checks both directions: with shared false, equal addresses are a failure.
      EXPECT_EQ(pairs[i].first == pairs[i].second, c.shared);
    }
    // Equal values either way, the font name included.
    EXPECT_EQ(std::u16string(t1->m_pTextProperties->m_sFontName.GetText()), u"Mono");
    EXPECT_EQ(t1->m_pTextProperties->m_dSize, 3.5);
    EXPECT_EQ(l1->m_pSymbol->m_iKind, 7);
    EXPECT_EQ(l1->m_pStub->m_aiAnchors[0], 2);
    EXPECT_EQ(d3->m_pExtensionLine->m_dExtensionReal, 4.5);
    EXPECT_EQ(std::u16string(d3->m_pMainValue->m_pValueFormat->m_sName.GetText()), u"VAL_MM");
    EXPECT_EQ(std::u16string(d3->m_pMainValue->m_pToleranceFormat->m_sName.GetText()), u"TOL_2");
    // The number is the second dimension's own, so sharing the formats must not give it the 10.0
    // of the first.
    EXPECT_EQ(d3->m_pMainValue->m_dValue, 20.0);
  }
}
