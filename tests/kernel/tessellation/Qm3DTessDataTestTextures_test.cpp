// Test textures of the sample cubes: pictures read from the test picture
// directory and generated checkers, chained into one line style in the order
// given; nothing made without pictures or a session.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmPicture.h"
#include "graphic/QmPictureCodec.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "support/ScratchDirectory.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

namespace {

// Checks the textures that Qm3DTessData makes from a list of numbers, and how they hang together
// behind one line style. The picture directory is a static setting of Qm3DTessData, so the fixture
// saves it before each test and puts it back afterwards. WritePictures fills a scratch directory
// and points the setting there. Chain then walks from the style through the session's materials,
// so a kernel must be running before it is used. The tests compare the length, order and pictures
// of that chain, or check that nothing came out.
class Qm3DTessDataTestTextures : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = Qm3DTessData::GetTestPictureDirectory(); }
  void TearDown() override { Qm3DTessData::SetTestPictureDirectory(saved_); }

  // texture1.bmp, texture2.png and texture3.jpg of 8 x 4 pixels.
  void WritePictures(const ScratchDirectory& dir) {
    QmCstPtr<QmPicture> raw(new QmPicture);
    raw->m_uiFormat = kQmPictureRgba;
    raw->m_uiWidth = 8;
    raw->m_uiHeight = 4;
    // 8 x 4 pixels of four bytes make 128 values. They wrap at 256: i = 51 stores 255 and i = 52,
    // being 260, stores 4.
    for (int i = 0; i < 8 * 4 * 4; ++i) raw->m_aucData.Append(static_cast<unsigned char>(i * 5));
    const std::pair<const char*, uint32_t> files[3] = {
        {"texture1.bmp", kQmPictureBmp}, {"texture2.png", kQmPicturePng}, {"texture3.jpg", kQmPictureJpeg}};
    for (const auto& [name, format] : files) {
      QmTArray<unsigned char> bytes;
      uint32_t w = 0, h = 0;
      ASSERT_EQ(ConvertPictureToBytes(raw, bytes, format, w, h), 0);
      // Encoded pictures can hold zero bytes, so the string is built from pointer and count and
      // not as a C string.
      ASSERT_TRUE(dir.WriteFile(name, std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.GetCount())));
    }
    // Set last, because a failed ASSERT above returns from this helper before all three pictures
    // exist.
    Qm3DTessData::SetTestPictureDirectory(QmString(dir.WidePath().c_str()));
  }

  QmString saved_;
};

// The chain of texture applications behind a line style, head first.
std::vector<const QmTextureApplication*> Chain(QmStepSession& session, uint16_t style) {
  std::vector<const QmTextureApplication*> out;
  int32_t index = session.m_oLineStyles.GetStyle(style)->GetMaterialIndex();
  // The walk ends at a negative index or one past the materials. The limit of 16 stops a chain
  // that links back to itself, which then fails the size checks of the tests.
  while (index >= 0 && static_cast<uint32_t>(index) < session.m_oMaterials.GetCount() && out.size() < 16) {
    const auto* application = dynamic_cast<const QmTextureApplication*>(session.m_oMaterials.GetAt(index));
    if (!application) break;
    out.push_back(application);
    index = application->GetNextTextureIndex();
  }
  return out;
}

TEST_F(Qm3DTessDataTestTextures, EveryNumberMakesATextureAndTheFirstHeadsTheChain) {
  QmKernelStarter kernel;
  QmStepSession& session = *GetGlobalSession();
  ScratchDirectory dir("testtextures");
  WritePictures(dir);

  QmTArray<int> numbers;
  // 5 comes first so that the head of the chain shows the order of the list and not the smallest
  // number.
  for (int n : {5, 1, 2, 3, 4, 6, 7}) numbers.Append(n);
  // 0xFFFF is also the result for "no style", so the check after the call proves that a style was
  // really written.
  uint16_t style = 0xFFFF;
  Qm3DTessData::MakeTestTextureStyle(numbers, true, style);
  ASSERT_NE(style, 0xFFFF);
  EXPECT_FLOAT_EQ(session.m_oLineStyles.GetStyle(style)->m_fWidth, 0.1f);
  const std::vector<const QmTextureApplication*> chain = Chain(session, style);
  // Must hold before the loop, which uses the chain position as index into the seven formats.
  ASSERT_EQ(chain.size(), 7u);

  // Formats in list order: RGBA checker, BMP, PNG, JPEG, RGB, grey, grey+alpha.
  const uint32_t formats[7] = {kQmPictureRgba, kQmPictureBmp,  kQmPicturePng,      kQmPictureJpeg,
                               kQmPictureRgb,  kQmPictureGrey, kQmPictureGreyAlpha};
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const QmTextureDefinition* definition = chain[i]->GetTextureDefinition();
    ASSERT_NE(definition, nullptr) << i;
    const QmPicture* picture = definition->GetPicture();
    ASSERT_NE(picture, nullptr) << i;
    EXPECT_EQ(picture->m_uiFormat, formats[i]) << i;
    EXPECT_EQ(definition->m_uiMappingAttributes, i == 0 ? 1u : 64u) << i;
    const QmTextureTransformation* t = definition->GetTextureTransformation();
    ASSERT_NE(t, nullptr) << i;
    EXPECT_NEAR(t->GetRotationAngle(), M_PI / 4.0, 1e-12) << i;
  }
  // The RGBA checker: the first colour at (0, 0), the second on row 16 and
  // at (0, 31), the first again at (31, 31).
  const QmPicture& checker = *chain[0]->GetTextureDefinition()->GetPicture();
  ASSERT_EQ(checker.m_uiWidth, 32u);
  ASSERT_EQ(checker.m_aucData.GetCount(), 32u * 32u * 4u);
  auto pixel = [&](int row, int column) {
    // Rows follow each other, four bytes a pixel: (16, 3) starts at (16 * 32 + 3) * 4 = 2060.
    const uint32_t at = static_cast<uint32_t>((row * 32 + column) * 4);
    return std::vector<int>{checker.m_aucData[at], checker.m_aucData[at + 1], checker.m_aucData[at + 2],
                            checker.m_aucData[at + 3]};
  };
  const std::vector<int> first{128, 128, 0, 128}, second{0, 128, 128, 128};
  // The squares are 16 pixels wide. An even sum of row / 16 and column / 16 gives the first
  // colour: (15, 15) is 0 + 0, (16, 3) is 1 + 0, (31, 31) is 1 + 1.
  EXPECT_EQ(pixel(0, 0), first);
  EXPECT_EQ(pixel(15, 15), first);
  EXPECT_EQ(pixel(16, 3), second);
  EXPECT_EQ(pixel(3, 16), second);
  EXPECT_EQ(pixel(0, 31), second);
  EXPECT_EQ(pixel(31, 31), first);
}

TEST_F(Qm3DTessDataTestTextures, WithoutPicturesOrASessionNothingIsMade) {
  Qm3DTessData::SetTestPictureDirectory(QmString(u""));
  QmTArray<int> numbers;
  // Number 4 is a generated checker that needs no picture file, so only the absent session can
  // prevent the style.
  numbers.Append(4);
  uint16_t style = 0;
  Qm3DTessData::MakeTestTextureStyle(numbers, false, style);  // no session
  EXPECT_EQ(style, 0xFFFF);

  QmKernelStarter kernel;
  QmCstPtr<QmTextureApplication> application;
  // 1 to 3 are read from picture files; 0, 8 and -1 lie outside the numbers 1 to 7 that make a
  // texture.
  for (int number : {0, 1, 2, 3, 8, -1}) {
    EXPECT_FALSE(Qm3DTessData::MakeTestTexture(number, false, 1, application)) << number;
    EXPECT_FALSE(application) << number;
  }
  ScratchDirectory empty("testtexturesnone");
  Qm3DTessData::SetTestPictureDirectory(QmString(empty.WidePath().c_str()));
  EXPECT_TRUE(empty.WriteFile("texture1.bmp", ""));  // an empty file makes nothing
  EXPECT_FALSE(Qm3DTessData::MakeTestTexture(1, false, 1, application));
  QmTArray<int> one;
  one.Append(1);
  Qm3DTessData::MakeTestTextureStyle(one, false, style);
  EXPECT_EQ(style, 0xFFFF);
}

TEST_F(Qm3DTessDataTestTextures, ATexturedSampleCubeWithoutAStyleGetsTestTextureOne) {
  QmKernelStarter kernel;
  ScratchDirectory dir("testtexturescube");
  WritePictures(dir);
  QmCstPtr<Qm3DTessData> cube;
  // The style 0xFFFF means none given, so the cube has to make its own from texture 1, the BMP
  // picture. The pictures must therefore be in place before this call.
  Qm3DTessData::MakeSampleCube(cube, true, 0x200, 0xFFFF, false);
  ASSERT_TRUE(cube);
  ASSERT_EQ(cube->m_uiFaceRecordCount, 1u);
  const uint16_t style = cube->m_pFaceRecords[0].m_aStyles[0];
  ASSERT_NE(style, 0xFFFF);
  const std::vector<const QmTextureApplication*> chain = Chain(*GetGlobalSession(), style);
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_EQ(chain[0]->GetTextureDefinition()->GetPicture()->m_uiFormat, kQmPictureBmp);
  // No transformation at all is expected here, unlike the rotated textures of the first test.
  EXPECT_EQ(chain[0]->GetTextureDefinition()->GetTextureTransformation(), nullptr);
}

}  // namespace
