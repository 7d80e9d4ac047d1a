// The line styles treatments make for a colour, the graphics an override
// of a face starts from, and an entry's overrides on the faces of a part
// that carry a key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../representation/QmBrepModelTestSupport.h"
#include "core/QmGraphics.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmRgbColor.h"
#include "markup/QmMarkup.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "product/QmStepSession.h"
#include "readers/QmSpecifictreatement.h"
#include "representation/QmReferenceOnTopoItem.h"

namespace {

class FaceOverrides : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

QmFace* FaceOf(QmBrepData& body, uint32_t i) {
  return body.m_aConnexes.m_pData[0]->m_aShells.m_pData[0]->m_aFaces.m_pData[i].Get();
}

// A part of one B-rep body whose faces carry the persistent identifiers
// given and the styles 10, 11, ... in turn.
QmCstPtr<QmPartDefinition> PartWithFaces(const std::vector<uint32_t>& identifiers) {
  QmCstPtr<QmBrepData> body(breptest::NewBody(nullptr, static_cast<uint32_t>(identifiers.size())));
  for (uint32_t i = 0; i < identifiers.size(); ++i) {
    QmGraphics* graphics = FaceOf(*body, i)->GetOrCreateGraphics();
    graphics->m_uiCADPersistentIdentifier = identifiers[i];
    graphics->m_usStyle = static_cast<uint16_t>(10 + i);
  }
  QmBrepModel* model = nullptr;
  QmBrepModel::Create(body.Get(), 0, model);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition());
  part->AddRepresentationItem(model);
  return part;
}

TEST_F(FaceOverrides, LineStylesForAColourAreFoundAgain) {
  QmStepSession* session = GetGlobalSession();
  ASSERT_NE(session, nullptr);
  const float green[3] = {0, 1, 0};
  const uint16_t sessionGreen = session->AddLineStyleForColor(green, 0.1f, nullptr);
  const uint32_t greenIndex = session->m_oColors.AddColor(green[0], green[1], green[2]);

  // The session's own colour style is the one found.
  EXPECT_EQ(QmSpecifictreatement::GetOrAddLineStyleForColour(nullptr, QmRgbColor(0, 1, 0)), sessionGreen);
  EXPECT_EQ(QmSpecifictreatement::GetOrAddLineStyle(nullptr, greenIndex, 255), sessionGreen);
  const uint16_t clear = QmSpecifictreatement::GetOrAddLineStyle(nullptr, greenIndex, 127);
  EXPECT_NE(clear, sessionGreen);
  EXPECT_EQ(QmSpecifictreatement::GetOrAddLineStyle(nullptr, greenIndex, 127), clear);
  EXPECT_EQ(session->m_oLineStyles.GetStyle(clear)->GetTransparency(), 127);
  EXPECT_TRUE(session->m_oLineStyles.GetStyle(clear)->IsTransparencyDefined());

  // A material style of the source: its material, transparency, width and
  // pattern when the colour and transparency are left open.
  QmCategory1LineStyle material;
  material.SetMaterialIndex(4);
  material.m_fWidth = 2.5f;
  material.SetLinePatternIndex(3);
  material.SetTransparency(200);
  const uint16_t materialStyle = session->m_oLineStyles.AddLineStyle(material);
  QmGraphics source;
  source.m_usStyle = materialStyle;
  EXPECT_EQ(QmSpecifictreatement::GetOrAddLineStyle(&source, 0xFFFFFFFFu, 255), materialStyle);

  // A colour given: a colour style, not the source's material, with the
  // source's width, pattern and transparency.
  const uint16_t coloured = QmSpecifictreatement::GetOrAddLineStyleForColour(&source, QmRgbColor(0, 1, 0));
  const QmCategory1LineStyle& style = *session->m_oLineStyles.GetStyle(coloured);
  EXPECT_FALSE(style.IsMaterial());
  EXPECT_EQ(style.m_uiColourOrMaterial, greenIndex);
  EXPECT_FLOAT_EQ(style.m_fWidth, 2.5f);
  EXPECT_EQ(style.GetLinePatternIndex(), 3u);
  EXPECT_EQ(style.GetTransparency(), 200);

  // A source style outside the table is no source.
  source.m_usStyle = 60000;
  EXPECT_EQ(QmSpecifictreatement::GetOrAddLineStyle(&source, greenIndex, 255), sessionGreen);
}

TEST_F(FaceOverrides, AFaceStartsFromItsOwnGraphicsElseItsTessellationRecord) {
  EXPECT_EQ(QmSpecifictreatement::NewCurrentGraphicsOf(nullptr), nullptr);
  QmCstPtr<QmMarkup> bare(new QmMarkup());
  EXPECT_EQ(QmSpecifictreatement::NewCurrentGraphicsOf(bare.Get()), nullptr);
  bare->GetOrCreateGraphics()->m_usStyle = 4;
  std::unique_ptr<QmGraphics> copy(QmSpecifictreatement::NewCurrentGraphicsOf(bare.Get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), bare->GetGraphics());
  EXPECT_EQ(copy->m_usStyle, 4);

  // A face of the topology: its own block.
  QmCstPtr<QmBrepData> body(breptest::NewBody(nullptr, 1));
  FaceOf(*body, 0)->GetOrCreateGraphics()->m_usStyle = 6;
  QmCstPtr<QmReferenceOnTopoItem> topology(new QmReferenceOnTopoItem());
  topology->m_pBody = body.Get();
  topology->m_uiKind = 1000009;
  topology->m_aItems.Append(FaceOf(*body, 0));
  topology->m_aIndexes.Append(0);
  copy.reset(QmSpecifictreatement::NewCurrentGraphicsOf(topology.Get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_usStyle, 6);

  // A face record of a computed tessellation: a default block with the
  // record's style, behaviour and identifiers; nothing past the records.
  std::vector<QmFaceTessData> records(2);
  records[1].m_usStyle = 8;
  records[1].m_usBehaviour = kQmGraphicsShow | kQmGraphicsSonHeritageShow;
  records[1].m_uiIdentifier = 21;
  records[1].m_uiPersistentIdentifier = 22;
  QmCstPtr<Qm3DTessData> tessellation(new Qm3DTessData);
  tessellation->m_pFaceRecords = records.data();
  tessellation->m_uiFaceRecordCount = 2;
  QmCstPtr<QmReferenceOnTopoItem> record(new QmReferenceOnTopoItem());
  record->m_pComputedTessellation = tessellation.Get();
  record->m_uiKind = 1000009;
  record->m_aIndexes.Append(1);
  copy.reset(QmSpecifictreatement::NewCurrentGraphicsOf(record.Get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_usStyle, 8);
  EXPECT_EQ(copy->m_usLayer, kQmNoLayer);
  EXPECT_EQ(copy->m_usBehaviour, kQmGraphicsShow | kQmGraphicsSonHeritageShow);
  EXPECT_EQ(copy->m_uiCADIdentifier, 21u);
  EXPECT_EQ(copy->m_uiCADPersistentIdentifier, 22u);
  record->m_aIndexes[0] = 2;
  EXPECT_EQ(QmSpecifictreatement::NewCurrentGraphicsOf(record.Get()), nullptr);
  tessellation->m_pFaceRecords = nullptr;
  tessellation->m_uiFaceRecordCount = 0;
}

TEST_F(FaceOverrides, AnEntryReachesEachFaceCarryingItsKeyOnce) {
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence());
  QmCstPtr<QmPartDefinition> part = PartWithFaces({12, 13, 12});
  occurrence->SetPartDefinition(part.Get());
  QmProductInformationEntry hidden;
  hidden.m_usShowFlags = 0;

  QmCountedPtrArray<QmStepEntityReference> references;
  QmSpecifictreatement::CollectFaceOverrides(references, &hidden, occurrence.Get(), 12);
  ASSERT_EQ(references.GetCount(), 2u);
  std::vector<uint32_t> faces;
  for (uint32_t i = 0; i < references.GetCount(); ++i) {
    const auto* face = dynamic_cast<const QmReferenceOnTopoItem*>(references.GetAt(i)->GetEntity());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->m_uiKind, 1000009u);
    faces.push_back(face->m_aIndexes[0]);
    // The face's style stays; the face is hidden by the reference only.
    const QmGraphics* graphics = references.GetAt(i)->GetGraphics();
    EXPECT_EQ(static_cast<uint32_t>(graphics->m_usStyle), 10 + face->m_aIndexes[0]);
    EXPECT_EQ(graphics->m_usBehaviour & kQmGraphicsShow, 0);
  }
  EXPECT_EQ(faces, (std::vector<uint32_t>{0, 2}));
  QmBrepData* body = dynamic_cast<QmBrepModel*>(part->m_aRepresentationItems.GetAt(0))->GetBrepData();
  EXPECT_EQ(FaceOf(*body, 0)->GetGraphics()->m_usBehaviour & kQmGraphicsShow, kQmGraphicsShow);

  // An entry that overrides nothing, or a key no face carries: none.
  QmCountedPtrArray<QmStepEntityReference> none;
  const QmProductInformationEntry nothing;
  QmSpecifictreatement::CollectFaceOverrides(none, &nothing, occurrence.Get(), 12);
  QmSpecifictreatement::CollectFaceOverrides(none, &hidden, occurrence.Get(), 14);
  QmSpecifictreatement::CollectFaceOverrides(none, nullptr, occurrence.Get(), 12);
  EXPECT_EQ(none.GetCount(), 0u);
}

}  // namespace
