// A pointer to a stored tessellation or to one of its faces: the records it
// designates, its face number, and face transparencies read through the
// session's line styles.
#include <gtest/gtest.h>

#include "core/QmCstPtr.h"
#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "tessellation/anytessdata/QmAnyTessDataPointer.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

// The session's line-style table replaced for a test and given back.
class SessionLineStyles : public testing::Test {
 protected:
  void SetUp() override {
    m_pSaved = SessionGraphicsTables().lineStyles;
    m_pStyles = new QmCategory1LineStyles;
    for (uint8_t transparency : {uint8_t{255}, uint8_t{128}}) {
      QmCategory1LineStyle style;
      style.SetTransparency(transparency);
      m_pStyles->AddLineStyle(style);
    }
    SessionGraphicsTables().lineStyles = m_pStyles.Get();
  }
  void TearDown() override { SessionGraphicsTables().lineStyles = m_pSaved; }

  QmCategory1LineStyles* m_pSaved = nullptr;
  QmCstPtr<QmCategory1LineStyles> m_pStyles;
};

TEST_F(SessionLineStyles, FaceSelectionAndTransparencies) {
  ASSERT_EQ(m_pStyles->GetCount(), 2u);
  QmCstPtr<QmStoredSCalcTessData> calc(new QmStoredSCalcTessData);
  QmStoredFaceTessData* faces = calc->SetNumberOfFaces(3);
  faces[1].m_aStyles.Append(1);
  QmCstPtr<QmAnyTessDataPointer> pointer(new QmAnyTessDataPointer);
  uint32_t count = 9;
  EXPECT_EQ(pointer->GetFaces(&count), nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(pointer->GetNumberOfFaceTessData(), 0u);
  EXPECT_FALSE(pointer->HasFaceWithSeveralTransparencies());

  pointer->m_pTessData = calc.Get();
  EXPECT_EQ(pointer->GetFaces(&count), faces);
  EXPECT_EQ(count, 3u);
  uint8_t transparency = 0;
  EXPECT_TRUE(pointer->GetFaceTransparency(1, &transparency));
  EXPECT_EQ(transparency, 128u);
  EXPECT_TRUE(pointer->GetFaceTransparency(0, &transparency));
  EXPECT_EQ(transparency, 255u);
  EXPECT_EQ(pointer->GetFaceIndex(), -1);  // crease wires, several records
  pointer->m_iIndex = 3;
  EXPECT_EQ(pointer->GetFaces(&count), nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(pointer->GetNumberOfFaceTessData(), 1u);
  EXPECT_FALSE(pointer->GetFaceTransparency(1, &transparency));
  pointer->m_iIndex = 2;
  EXPECT_EQ(pointer->GetFaces(&count), faces + 2);
  EXPECT_EQ(count, 1u);

  // A raw tessellation uses entity outlines and lists its face's styles.
  QmCstPtr<QmStoredSRawTessData> raw(new QmStoredSRawTessData);
  pointer->m_pTessData = raw.Get();
  pointer->m_iIndex = -1;
  EXPECT_EQ(pointer->GetFaceIndex(), 0);
  pointer->m_iIndex = 2;
  EXPECT_EQ(pointer->GetFaceIndex(), 2);
  pointer->m_iIndex = -1;
  raw->m_oFace.m_aStyles.Append(0);
  raw->m_oFace.m_aStyles.Append(7);  // past the table: left out
  EXPECT_FALSE(pointer->HasFaceWithSeveralTransparencies());
  raw->m_oFace.m_aStyles.Append(1);
  EXPECT_TRUE(pointer->HasFaceWithSeveralTransparencies());
}

}  // namespace
