/*
 * Checks that geometry shared between two bodies is separated, while geometry shared inside one
 * body is left as it is. The first test drives the owner map directly. The second builds two
 * cubes, makes them share a surface, puts both into one part under a model and lets the model do
 * the unsharing. Only this second test needs the running kernel, which the fixture starts and
 * stops around it.
 */
#include "product/QmBodyGeometryUnsharing.h"

#include <gtest/gtest.h>

#include "QmSampleBodies.h"
#include "base/QmMapPtrToPtr.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

class UnsharingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

QmFace* FirstFace(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  return faces.GetCount() != 0 ? faces[0] : nullptr;
}

QmEdge* EdgeOf(QmFace& face, uint32_t index) { return face.GetLoop(0)->GetCoEdge(index)->GetEdge(); }

}  // namespace

TEST(RecordGeometryOwner, FirstOwnerWins) {
  QmMapPtrToPtr map(10);
  int geometry = 0, a = 0, b = 0;
  EXPECT_FALSE(RecordGeometryOwner(map, &geometry, &a));
  EXPECT_FALSE(RecordGeometryOwner(map, &geometry, &a));
  // The map still holds a as the owner, so b is reported as a second one. A null geometry, below,
  // is no conflict even for a different owner.
  EXPECT_TRUE(RecordGeometryOwner(map, &geometry, &b));
  EXPECT_FALSE(RecordGeometryOwner(map, nullptr, &b));
}

TEST_F(UnsharingTest, TheSecondBodyGetsItsOwnCopy) {
  QmCstPtr<QmBrepData> a = CreateSampleUnitCube(), b = CreateSampleUnitCube();
  ASSERT_NE(a.Get(), nullptr);
  ASSERT_NE(b.Get(), nullptr);
  ASSERT_NE(a->GetTopoContext(), b->GetTopoContext());
  QmFace* faceA = FirstFace(*a);
  QmFace* faceB = FirstFace(*b);
  ASSERT_NE(faceA, nullptr);
  ASSERT_NE(faceB, nullptr);
  QmgSurface* shared = faceA->GetSurface();
  faceB->SetSurface(shared);
  // Within one body two edges share a curve: they stay as they are.
  QmEdge* e0 = EdgeOf(*faceA, 0);
  QmEdge* e1 = EdgeOf(*faceA, 1);
  e1->SetCurve(e0->GetCurve());
  QmgCurve* inBody = e0->GetCurve();

  QmCstPtr<QmModelFile> model = new QmModelFile();
  QmCstPtr<QmPartDefinition> part = new QmPartDefinition();
  QmBrepModel* first = nullptr;
  QmBrepModel* second = nullptr;
  ASSERT_EQ(QmBrepModel::Create(a.Get(), 0, first), 0u);
  part->AddRepresentationItem(first);
  ASSERT_EQ(QmBrepModel::Create(b.Get(), 0, second), 0u);
  // The body added first, a, is the one expected to keep the original surface; b gets the copy.
  part->AddRepresentationItem(second);
  QmCstPtr<QmProductOccurrence> occurrence = new QmProductOccurrence();
  occurrence->SetPartDefinition(part.Get());
  model->AddRootOccurrence(occurrence.Get(), true);

  model->UnshareBodyGeometry();
  EXPECT_EQ(faceA->GetSurface(), shared);
  ASSERT_NE(faceB->GetSurface(), nullptr);
  EXPECT_NE(faceB->GetSurface(), shared);
  // A different pointer alone would not show a copy, so the surface type is compared as well.
  EXPECT_EQ(faceB->GetSurface()->GetType(), shared->GetType());
  EXPECT_EQ(e0->GetCurve(), inBody);
  EXPECT_EQ(e1->GetCurve(), inBody);
}
