// The outer loop of a face decided from its loop areas before its edge
// tessellation, and the context's behaviour byte put back after.
#include <gtest/gtest.h>

#include "BrepRepairTestSupport.h"
#include "QmSampleBodies.h"
#include "kernel/topology/QmHolePlate.h"
#include "topology/tools/QmComputeFaceEdgeTessellation.h"
#include "topology/tools/QmToolStatus.h"

namespace {

using repairtest::FacesOf;

TEST(ComputeFaceEdgeTessellation, SingleLoopIsOuterAndItsOrientationSettles) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmFace* face = FacesOf(*cube).at(0);
  QmTopoContext& context = *cube->GetTopoContext();
  const uint8_t orientation = face->GetLoop(0)->GetOrientation();
  face->GetLoop(0)->SetOrientation(2);
  face->SetOuterLoopIndex(-1);
  context.SetBehaviour(0);
  EXPECT_EQ(0u, QmKernelTools::ComputeFaceEdgeTessellation(*face, context));
  EXPECT_EQ(0, face->GetOuterLoopIndexSigned());
  EXPECT_EQ(orientation, face->GetLoop(0)->GetOrientation());
  EXPECT_EQ(0u, context.GetBehaviour());
}

// Two loops: the larger is the outer one wherever it stands; on a periodic
// surface none is, with status 4.
TEST(ComputeFaceEdgeTessellation, LargestLoopIsOuterUnlessPeriodic) {
  for (const bool swapped : {false, true}) {
    QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
    QmFace* face = FacesOf(*body).at(0);
    if (swapped) {
      QmCstPtr<QmLoop> outer(face->GetLoop(0)), hole(face->GetLoop(1));
      ASSERT_EQ(0u, face->SetLoop(0, hole));
      ASSERT_EQ(0u, face->SetLoop(1, outer));
    }
    QmTopoContext& context = *body->GetTopoContext();
    context.SetBehaviour(0);
    EXPECT_EQ(0u, QmKernelTools::ComputeFaceEdgeTessellation(*face, context));
    EXPECT_EQ(swapped ? 1 : 0, face->GetOuterLoopIndexSigned());
    EXPECT_EQ(0u, context.GetBehaviour());
  }
  holeplate::Plate plate(holeplate::Variant::Through);
  QmTopoContext& context = *plate.body->GetTopoContext();
  const uint8_t behaviour = context.GetBehaviour();
  EXPECT_EQ(4u, QmKernelTools::ComputeFaceEdgeTessellation(*plate.holeFace, context));
  EXPECT_EQ(-1, plate.holeFace->GetOuterLoopIndexSigned());
  EXPECT_EQ(behaviour, context.GetBehaviour());
}

TEST(ComputeFaceEdgeTessellation, FaceWithoutLoopsIsLeft) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmFace> face(new QmFace(FacesOf(*cube).at(0)->GetSurface(), 1, -1, QmgDomain(), 0.0));
  EXPECT_EQ(0u, QmKernelTools::ComputeFaceEdgeTessellation(*face, *cube->GetTopoContext()));
  EXPECT_EQ(-1, face->GetOuterLoopIndexSigned());
}

// A face whose loop slots are empty trips the kernel's invariant checks
// inside the search: the tool answers with the status of an unexpected
// exception instead of letting it out.
TEST(ComputeFaceEdgeTessellation, BrokenFaceGivesAStatus) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmFace> face(new QmFace(FacesOf(*cube).at(0)->GetSurface(), 1, -1, QmgDomain(), 0.0));
  face->SetLoopCount(2);
  QmTopoContext& context = *cube->GetTopoContext();
  const uint8_t behaviour = context.GetBehaviour();
  EXPECT_EQ(kQmToolException, QmKernelTools::ComputeFaceEdgeTessellation(*face, context));
  EXPECT_EQ(behaviour, context.GetBehaviour());
}

}  // namespace
