// The styles of a computed tessellation: each face record takes its face's
// cascaded line style, through the representation item's entry.
#include "util/QmTessellationStyles.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/QmTArray.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "representation/QmBrepModel.h"
#include "representation/QmRepresentationItemServices.h"
#include "QmSampleBodies.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

// The kernel is started for the session's line-style table.
class QmTessellationStyles : public prctest::StartedKernelTest {};

// The style a block coloured this way gets in the session's table.
uint16_t StyleOf(float r, float g, float b) {
  QmGraphics graphics;
  graphics.SetColour(r, g, b, false, false);
  return graphics.m_usStyle;
}

TEST_F(QmTessellationStyles, FaceRecordsTakeTheirFacesCascadedStyles) {
  ASSERT_EQ(RepresentationItemServices().applyTessellationStyles, &ApplyTessellationStyles);
  const uint16_t red = StyleOf(1, 0, 0), green = StyleOf(0, 1, 0), none = QmFaceTessData::kNoStyle;
  struct Case {
    const char* what;
    bool itemColour;
    bool itemImposes;  // the item's colour wins over its faces'
    uint16_t others;   // the records of the faces without their own colour
    uint16_t third;    // the record of the green face
  };
  const Case cases[] = {
      {"the face's own colour wins", true, false, red, green},
      {"the item imposes its colour", true, true, red, red},
      {"only the face has a colour", false, false, none, green},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmBrepModel> model(new QmBrepModel);
    model->SetBrepData(CreateSampleUnitCube());
    if (c.itemColour) {
      model->SetGraphics(new QmGraphics);
      model->GetGraphics()->SetColour(1, 0, 0, c.itemImposes, false);
    }
    QmTArray<QmFace*> faces;
    model->GetBrepData()->GetFaces(faces, nullptr);
    ASSERT_EQ(faces.GetCount(), 6u);
    faces[2]->SetGraphics(new QmGraphics);
    faces[2]->GetGraphics()->SetColour(0, 1, 0, false, false);
    QmCstPtr<Qm3DTessData> tessellation;
    Qm3DTessData::MakeSampleCube(tessellation, false, kQmTessTriangle, QmFaceTessData::kNoStyle, false);
    model->SetTessellation(tessellation.Get());
    uint32_t count = 0;
    QmFaceTessData* records = tessellation->GetFaceTessDataArray(count);
    ASSERT_EQ(count, 6u);

    EXPECT_EQ(model->ComputeTessellationStyles(nullptr, 0), 0u);
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(records[i].m_usStyle, i == 2 ? c.third : c.others) << i;
    // A father that imposes its colour gives it to every record.
    QmGraphics blue;
    blue.SetColour(0, 0, 1, true, false);
    QmCascadedAttributes root, father;
    QmBrepModel holder;
    holder.SetGraphics(new QmGraphics(blue));
    father.ComputeFromFather(&holder, root, true, false);
    EXPECT_EQ(model->ComputeTessellationStyles(&father, 0), 0u);
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(records[i].m_usStyle, blue.m_usStyle) << i;
  }
}

}  // namespace
