// A solid fill pattern that tiles a drawing picture: it names, as a
// material index, a texture application of the picture over a new
// colourless material, placed at the origin, turned by the angle and
// scaled to the picture's size times the scale.
#include <gtest/gtest.h>

#include <cmath>

#include "graphic/QmMaterial.h"
#include "graphic/QmPicture.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "graphic/QmTextureTransformation.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "view/QmDrwPicture.h"
#include "view/QmSolidPattern.h"

namespace {

class QmSolidPatternFromPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetGlobalSession(), nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
  }
  void TearDown() override { StopKernel(); }
};

TEST_F(QmSolidPatternFromPicture, PatternNamesATextureOfThePicture) {
  QmStepSession& session = *GetGlobalSession();
  QmCstPtr<QmPicture> stored(new QmPicture);
  const uint32_t pictureIndex = session.m_oPictures.AddPicture(stored);
  const double size[2] = {4.0, 2.0};
  const double position[2] = {0.0, 0.0};
  QmDrwPicture* made = nullptr;
  ASSERT_EQ(QmDrwPicture::Create(static_cast<int32_t>(pictureIndex), size, position, made), 0u);
  const QmCstPtr<QmDrwPicture> picture(made);
  const uint32_t materialsBefore = session.m_oMaterials.GetCount();

  QmSolidPattern* pattern = nullptr;
  ASSERT_EQ(QmSolidPattern::CreateFromPicture(*picture, 1.0, -2.0, 0.5, 3.0, pattern), 0);
  const QmCstPtr<QmSolidPattern> held(pattern);
  ASSERT_TRUE(held->IsMaterial());
  const uint32_t index = held->m_uiColorWord & 0x7FFFFFFFu;
  ASSERT_EQ(session.m_oMaterials.GetCount(), materialsBefore + 2);  // the support and the texture
  ASSERT_LT(index, session.m_oMaterials.GetCount());
  const auto* texture = dynamic_cast<const QmTextureApplication*>(session.m_oMaterials.GetAt(index));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetTextureDefinition()->GetPictureIndex(), static_cast<int32_t>(pictureIndex));
  // The supporting material has no colour.
  const int32_t support = texture->GetSupportingMaterialIndex();
  ASSERT_GE(support, 0);
  const QmMaterial* material = session.m_oMaterials.GetAt(static_cast<uint32_t>(support));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetRgbColorIndex(), -1);
  const QmTextureTransformation* placement = texture->GetTextureDefinition()->GetTextureTransformation();
  ASSERT_NE(placement, nullptr);
  // Origin (1, -2), no pivot, angle 0.5, the picture's 4 x 2 times 3.
  const QmTextureTransformation expected(1.0, -2.0, 0.0, 0.0, 0.5, 12.0, 6.0, false, false);
  EXPECT_TRUE(placement->IsEqual(expected, 1e-9));
  EXPECT_EQ(placement->GetTranslationU(), expected.GetTranslationU());
}

}  // namespace
