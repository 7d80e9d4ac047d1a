// Face-level queries of a B-rep model on a real body (the sample cube):
// the face surfaces, one-face models of a face, co-edges that share an
// edge between two faces; the wrapper of a one-face body's face.
#include <gtest/gtest.h>

#include "QmSampleBodies.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"

namespace {

QmCstPtr<QmBrepModel> CubeModel() {
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  EXPECT_EQ(model->SetBrepData(CreateSampleUnitCube()), 0u);
  return model;
}

}  // namespace

TEST(QmBrepModelFaces, FaceSurfacesAndFaceModels) {
  QmCstPtr<QmBrepModel> model = CubeModel();
  QmTArray<QmgSurface*> surfaces;
  ASSERT_EQ(model->GetPureFaces(surfaces), 0u);
  ASSERT_EQ(surfaces.GetCount(), 6u);
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_NE(surfaces[i], nullptr);
    EXPECT_EQ(surfaces[i], model->GetBrepData()->GetFace(i, nullptr, nullptr)->GetSurface());
  }
  QmCstPtr<QmRepresentationItem> face;
  ASSERT_EQ(model->ExtractFaceModel(2, face), 0u);
  ASSERT_TRUE(face);
  ASSERT_TRUE(face->IsKindOf(1000065u));
  const QmBrepModel& one = static_cast<const QmBrepModel&>(*face);
  ASSERT_NE(one.GetBrepData(), nullptr);
  EXPECT_EQ(one.GetBrepData()->CountFaces(), 1u);
  // Out of range.
  EXPECT_EQ(model->ExtractFaceModel(-2, face), 0xFFFFFFFFu);
  EXPECT_FALSE(face);
  EXPECT_EQ(model->ExtractFaceModel(7, face), 0xFFFFFFFFu);
  EXPECT_EQ(model->ExtractFaceModel(6, face), 200u);  // the count itself passes, but has no wrapper
}

TEST(QmBrepModelFaces, CoEdgesOfASharedEdge) {
  QmCstPtr<QmBrepModel> model = CubeModel();
  const QmBrepData& body = *model->GetBrepData();
  // Every face of the cube meets four others along an edge, and no face
  // shares an edge with itself through two different co-edges.
  for (uint32_t a = 0; a < 6; ++a) {
    uint32_t neighbours = 0;
    for (uint32_t b = 0; b < 6; ++b) {
      if (a == b) continue;
      uint32_t inA = 0, inB = 0;
      ASSERT_EQ(model->FindSharedEdgeCoEdges(a, 0, b, 0, inA, inB), 0u);
      if (inA == 0xFFFFFFFFu) {
        EXPECT_EQ(inB, 0xFFFFFFFFu);
        continue;
      }
      ++neighbours;
      const QmLoop* la = body.GetFace(a, nullptr, nullptr)->GetLoops().m_pData[0].Get();
      const QmLoop* lb = body.GetFace(b, nullptr, nullptr)->GetLoops().m_pData[0].Get();
      EXPECT_EQ(la->GetCoEdge(inA)->GetEdge(), lb->GetCoEdge(inB)->GetEdge());
    }
    EXPECT_EQ(neighbours, 4u) << "face " << a;
  }
  QmCstPtr<QmBrepModel> empty(new QmBrepModel);
  uint32_t inA = 0, inB = 0;
  EXPECT_EQ(empty->FindSharedEdgeCoEdges(0, 0, 1, 0, inA, inB), 200u);
  EXPECT_EQ(inA, 0xFFFFFFFFu);
}

// A one-face body's wrapper is made from its face wherever the face sits:
// here in the last shell of the second connex, after shells without faces.
// A bounded plane without loops gets the untrimmed planar wrapper (planar
// flag 1, untrimmed true); a wrapper made without the face has neither.
TEST(QmBrepModelFaces, OneFaceBodyWrapsItsFaceAfterEmptyShells) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(plane->SetUVDomain(QmgDomain(-1.0, -2.0, 1.0, 2.0)), 0u);
  QmCstPtr<QmFace> face(new QmFace());
  face->SetSurface(plane.Get());
  QmCstPtr<QmConnex> first(new QmConnex()), second(new QmConnex());
  QmCstPtr<QmShell> empty[2] = {QmCstPtr<QmShell>(new QmShell()), QmCstPtr<QmShell>(new QmShell())};
  QmCstPtr<QmShell> shell(new QmShell());
  ASSERT_EQ(shell->AddFace(face, 1), 0u);
  ASSERT_EQ(first->AddShell(empty[0]), 0u);
  ASSERT_EQ(second->AddShell(empty[1]), 0u);
  ASSERT_EQ(second->AddShell(shell), 0u);
  QmBrepData* created = nullptr;
  ASSERT_EQ(QmBrepData::Create(nullptr, 0, created), 0u);
  QmCstPtr<QmBrepData> body(created);
  ASSERT_EQ(body->AddConnex(first), 0u);
  ASSERT_EQ(body->AddConnex(second), 0u);
  QmBrepModel* made = nullptr;
  ASSERT_EQ(QmBrepModel::Create(body.Get(), kQmLegacyShellBasedSurfaceModel, made), 0u);
  QmCstPtr<QmBrepModel> model(made);
  EXPECT_EQ(model->GetNumberOfFaces(), 1u);
  uint8_t planar = 0;
  EXPECT_TRUE(model->GetFirstPureFaceFlags(&planar));
  EXPECT_EQ(planar, 1);
  QmTArray<QmgSurface*> surfaces;
  ASSERT_EQ(model->GetPureFaces(surfaces), 0u);
  ASSERT_EQ(surfaces.GetCount(), 1u);
  EXPECT_EQ(surfaces[0], plane.Get());
}
