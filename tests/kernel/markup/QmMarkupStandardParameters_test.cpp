// The named drafting-standard parameters of the markup tessellation
// parameters: typed lookups by exact name, defaults, scalings, and the
// standard set that gives the frame definitions and the parameter source.
#include <gtest/gtest.h>

#include <cmath>

#include "core/QmCstPtr.h"
#include "markup/QmMarkupStandardServices.h"
#include "markup/QmMarkupTessParam.h"
#include "normes/QmNorme.h"
#include "normes/QmStandardAttrib.h"
#include "normes/QmStandardGeneral.h"
#include "product/QmKernelStart.h"

namespace {

namespace id = qm::ident;

QmCstPtr<QmStandardGeneral> Named(const char16_t* name) {
  QmCstPtr<QmStandardGeneral> standard(new QmStandardGeneral);
  standard->SetName(QmString(name));
  return standard;
}

// The cast is right only because the same type is asked for in the call. The type identifier and
// the cast must be changed together, here and in SetInt.
void SetDouble(QmStandardGeneral& s, const char16_t* name, double value) {
  static_cast<QmStandardAttribDouble*>(s.FindOrCreateAttribute(QmString(name), id::TypeOf<id::QmStandardAttribDouble>()))
      ->m_dValue = value;
}

void SetInt(QmStandardGeneral& s, const char16_t* name, int32_t value) {
  static_cast<QmStandardAttribInt*>(s.FindOrCreateAttribute(QmString(name), id::TypeOf<id::QmStandardAttribInt>()))
      ->m_iValue = value;
}

}  // namespace

TEST(MarkupStandardParameters, WithoutASourceEveryParameterTakesItsDefault) {
  QmMarkupTessParam p;
  p.m_dSymbolFactor = 2.0;
  p.m_dScale = 3.0;
  p.m_dUnitFactor = 4.0;
  // The 7s show that a failed lookup leaves the output alone, so a caller can put its default
  // there beforehand.
  double d = 7.0;
  int32_t i = 7;
  EXPECT_FALSE(p.GetRawParameter("TextGap", d));
  EXPECT_FALSE(p.GetStandardInt("ShowReverse", i));
  EXPECT_EQ(d, 7.0);  // untouched
  EXPECT_EQ(i, 7);
  // The default is true, whereas a stored value of 1 reads as false in the next test: absence and
  // 1 are different answers.
  EXPECT_TRUE(p.GetShowReverse());
  EXPECT_FALSE(p.GetClosedAngleSecondPart());
  EXPECT_EQ(p.GetFlippedOverrun(), 0.0);
  // A default is scaled like a stored value: 1.2 x 2 x 3 / 4 = 1.8.
  EXPECT_DOUBLE_EQ(p.GetSymbolZoneDim(), 1.2 * 2.0 * 3.0 / 4.0);
  // Starts as true to show that the call clears it.
  bool found = true;
  p.GetDiameterExtLength(found);
  EXPECT_FALSE(found);
  EXPECT_EQ(p.GetTextGap(true), 0.0);
}

TEST(MarkupStandardParameters, ValuesAreTypedExactlyNamedAndScaledPerParameter) {
  QmCstPtr<QmStandardGeneral> dimension = Named(u"Dimension");
  // The same 8 is stored under each scaled name, so the different results below come from the
  // scaling alone.
  SetDouble(*dimension, u"FlippedOverrun", 8.0);
  SetDouble(*dimension, u"RadiusExtLength", 8.0);
  SetDouble(*dimension, u"ReverseLimit", 8.0);
  SetDouble(*dimension, u"TextGap", 8.0);
  SetDouble(*dimension, u"SymbolZoneScale", 8.0);
  SetInt(*dimension, u"DiameterExtLength", 8);  // an integer: not a double parameter
  SetInt(*dimension, u"ShowReverse", 1);
  SetInt(*dimension, u"SideBySideTolSwapped", 2);
  SetInt(*dimension, u"TXTGDTModeForSymbol", 3);
  QmMarkupTessParam p;
  p.m_pParameterSource = dimension.Get();
  p.m_dSymbolFactor = 2.0;
  p.m_dScale = 3.0;
  p.m_dUnitFactor = 4.0;
  EXPECT_DOUBLE_EQ(p.GetFlippedOverrun(), 12.0);  // full: 8 x 2 x 3 / 4
  bool found = false;
  EXPECT_DOUBLE_EQ(p.GetRadiusExtLength(found), 48.0);  // no unit: 8 x 2 x 3
  EXPECT_TRUE(found);
  EXPECT_DOUBLE_EQ(p.GetReverseLimit(), 4.0);  // no scale: 8 x 2 / 4
  // No factor enters here: the stored 8 comes back as it is.
  EXPECT_DOUBLE_EQ(p.GetSymbolZoneScale(found), 8.0);
  p.GetDiameterExtLength(found);
  EXPECT_FALSE(found);
  EXPECT_FALSE(p.GetShowReverse());  // 1 is not true; only 2 is
  EXPECT_TRUE(p.GetSideBySideTolSwapped());
  EXPECT_EQ(p.GetTXTGDTModeForSymbol(), 3);
  EXPECT_DOUBLE_EQ(p.GetTextGap(true), 48.0);  // no "FrameGap": "TextGap"
  SetDouble(*dimension, u"FrameGap", 1.0);
  // 1 x 2 x 3, again without the unit factor. With true, "FrameGap" is tried before "TextGap";
  // with false, "TextGap" is read directly.
  EXPECT_DOUBLE_EQ(p.GetTextGap(true), 6.0);
  EXPECT_DOUBLE_EQ(p.GetTextGap(false), 48.0);
  double d = 0.0;
  EXPECT_FALSE(p.GetRawParameter("textgap", d));  // names keep their case
  // The items read the same values through the registered services.
  EXPECT_EQ(GetMarkupStandardInt(p, "TXTGDTModeForSymbol", -1), 3);
  // These calls give the stored value, 8, where GetReverseLimit scales it to 4. The last argument
  // is returned only if the name is missing.
  EXPECT_EQ(GetMarkupStandardDouble(p, "ReverseLimit", -1.0), 8.0);
  EXPECT_EQ(GetMarkupStandardDouble(p, "Missing", -1.0), -1.0);
  p.m_fBaseSymbolSize = 2.5f;
  p.m_ucFlags = 0x10;
  EXPECT_EQ(GetMarkupArrowSize(p, 9.0f), 2.5f);
  EXPECT_TRUE(IsMarkupBaselineMode(GetMarkupDisplayFlags(p)));
}

class MarkupDraftingStandard : public ::testing::Test {
 protected:
  // A member, so the kernel is started before each test body of this fixture and ended after it,
  // even when an ASSERT leaves the body early.
  QmKernelStarter m_starter;
};

TEST_F(MarkupDraftingStandard, TheSetGivesFrameDefinitionsAndTheParameterSource) {
  QmMarkupTessParam p;
  // A null set is refused with -1 and leaves the parameter source empty.
  EXPECT_EQ(p.SetDraftingStandard(nullptr), -1);
  EXPECT_EQ(p.m_pParameterSource.Get(), nullptr);

  QmCstPtr<QmStandardGeneral> frames = Named(u"FramesDefinition");
  QmCstPtr<QmStandardGeneral> first = Named(u"F51");
  SetDouble(*first, u"Length", 5.0);
  SetDouble(*first, u"Radius", 1.5);
  SetInt(*first, u"Height", 4);  // not a double: no height
  frames->AddSubStandard(first.Get());
  // Put straight into the child list. The null child keeps its place, so definition 1 exists with
  // no values and the later ones do not move up.
  frames->m_apChildren.emplace_back(nullptr);  // a child left out: an empty definition
  // This makes 302 children, and the limit, not their number, sets the size checked below. The
  // temporary standard lives until the end of the statement, long enough to be added.
  for (int k = 0; k < 300; ++k) frames->AddSubStandard(Named(u"more").Get());
  QmCstPtr<QmStandardGeneral> dimension = Named(u"Dimension");
  SetDouble(*dimension, u"UnderlineTail", 2.0);
  QmCstPtr<QmNorme> set(new QmNorme(QmString(u"ISO")));
  ASSERT_EQ(set->SetStandard(0, frames.Get()), 0u);
  ASSERT_EQ(set->SetStandard(1, dimension.Get()), 0u);

  ASSERT_EQ(p.SetDraftingStandard(set.Get()), 0);
  EXPECT_EQ(p.m_pDraftingStandard.Get(), set.Get());
  ASSERT_NE(p.m_pParameterSource.Get(), nullptr);
  EXPECT_DOUBLE_EQ(p.GetUnderlineTail(), 2.0);
  ASSERT_EQ(p.m_aFrameDefinitions.size(), QmMarkupTessParam::kMaxFrameDefinitions);
  const QmMarkupFrameDefinition* d = p.GetFrameDefinition(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->m_dLength, 5.0);
  EXPECT_EQ(d->m_dRadius, 1.5);
  // A missing or wrongly typed value is NaN, not 0. NaN is unequal even to itself, so it has to be
  // tested with isnan.
  EXPECT_TRUE(std::isnan(d->m_dHeight));
  EXPECT_TRUE(std::isnan(p.GetFrameDefinition(1)->m_dLength));
  // The first index past the end gives a null pointer, so callers must check before reading.
  EXPECT_EQ(p.GetFrameDefinition(QmMarkupTessParam::kMaxFrameDefinitions), nullptr);
  QmMarkupTessParam copy(p);  // the copy shares the standard
  EXPECT_EQ(copy.m_pParameterSource.Get(), p.m_pParameterSource.Get());
}
