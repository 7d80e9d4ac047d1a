// Default construction of the extraction options.
#include <gtest/gtest.h>

#include "extract/QmCanonicFaceAxe.h"
#include "extract/QmExtractParameters.h"
#include "support/QmClassCatalogueCheck.h"
#include "tessellation/QmTessData.h"

namespace {

// Pins the values that the option types take on default construction and the reference handling of
// the feature form's entity list. The three parameter types share the four switches checked by
// this helper, while the level differs: 3 in the common form, 1 in the B-rep and feature forms.
void ExpectSwitches(const QmExtractParameters& p) {
  const uint8_t expected[4] = {1, 1, 1, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p.m_aucSwitches[i], expected[i]) << i;
}

TEST(ExtractParameters, ConstructAsTheCatalogueSays) {
  const qm::test::QmClassCase cases[] = {QM_CLASS_CASE(QmExtractParameters), QM_CLASS_CASE(QmBrepExtractParameters),
                                         QM_CLASS_CASE(QmFeatureExtractParameters), QM_CLASS_CASE(QmCanonicFaceAxe)};
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

TEST(ExtractParameters, Defaults) {
  QmExtractParameters common;
  EXPECT_EQ(common.m_iLevel, 3);
  ExpectSwitches(common);

  QmBrepExtractParameters brep;
  EXPECT_EQ(brep.m_iLevel, 1);
  ExpectSwitches(brep);
  // With -1 in all three places no face, loop or edge is selected.
  for (int32_t index : brep.m_aiIndexes) EXPECT_EQ(index, -1);
  EXPECT_EQ(brep.m_aucBrepSwitches[0], 0u);
  EXPECT_EQ(brep.m_aucBrepSwitches[1], 1u);
  EXPECT_EQ(brep.m_aucBrepSwitches[2], 1u);

  QmFeatureExtractParameters feature;
  EXPECT_EQ(feature.m_iLevel, 1);
  ExpectSwitches(feature);
  EXPECT_EQ(feature.m_aEntities.GetCount(), 0u);
}

TEST(ExtractParameters, FeatureFormReleasesItsEntities) {
  QmCstPtr<QmTessData> entity(new QmTessData);
  {
    QmCstPtr<QmFeatureExtractParameters> p(new QmFeatureExtractParameters);
    p->m_aEntities.Append(entity.Get());
    // One reference is the test's and one the array's; the latter goes when p releases the
    // parameters at the end of the block.
    EXPECT_EQ(entity->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(entity->GetReferenceCount(), 1u);
}

}  // namespace
