// The surfacic texture rule: cube-side orientation, the ratio applied to a
// texture pair, the unwrapping of a face's texture pairs around their mean,
// and the rule on the faces of the sample bodies.
#include "accessor/visitor/QmSurfacicTextureRule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "QmSampleBodies.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

using namespace qmtexture;

namespace {

void ExpectVector(const QmgVector3d& v, double x, double y, double z) {
  EXPECT_NEAR(v.m_dX, x, 1e-9);
  EXPECT_NEAR(v.m_dY, y, 1e-9);
  EXPECT_NEAR(v.m_dZ, z, 1e-9);
}

struct BoxSideCase {
  QmgVector3d normal, dU, dV;
  bool swap, reverseU, reverseV;
  QmgVector3d orientedU, orientedV;
};

TEST(SurfacicTextureRule, OrientsOnTheCubeSideOfTheNormal) {
  const BoxSideCase cases[] = {
      // +z: u along +x, v along +y keep their way.
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, false, false, false, {1, 0, 0}, {0, 1, 0}},
      // +z: both reversed.
      {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, false, true, true, {1, 0, 0}, {0, 1, 0}},
      // +z: u along +y, v along -x: swapped, u reversed.
      {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, true, true, false, {0, 1, 0}, {1, 0, 0}},
      // -z: the second axis is -y.
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, false, false, true, {1, 0, 0}, {0, -1, 0}},
      // +x: first axis +y, second +z.
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, false, false, false, {0, 1, 0}, {0, 0, 1}},
      // -y: first axis +x.
      {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, false, true, false, {1, 0, 0}, {0, 0, 1}},
      // A tie between x and y falls to the z side (z = 0: the second axis
      // is -y).
      {{1, 1, 0}, {1, 0, 0}, {0, 1, 0}, false, false, true, {1, 0, 0}, {0, -1, 0}},
  };
  for (const BoxSideCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "normal " << c.normal.m_dX << " " << c.normal.m_dY << " " << c.normal.m_dZ
                                      << " u " << c.dU.m_dX << " " << c.dU.m_dY << " " << c.dU.m_dZ);
    QmgVector3d dU = c.dU, dV = c.dV;
    bool reverseU = true, reverseV = true;
    EXPECT_EQ(OrientUVOnBoxSide(dU, dV, c.normal, reverseU, reverseV), c.swap);
    EXPECT_EQ(reverseU, c.reverseU);
    EXPECT_EQ(reverseV, c.reverseV);
    ExpectVector(dU, c.orientedU.m_dX, c.orientedU.m_dY, c.orientedU.m_dZ);
    ExpectVector(dV, c.orientedV.m_dX, c.orientedV.m_dY, c.orientedV.m_dZ);
  }
}

TEST(SurfacicTextureRule, AppliesScalesSwapAndReflectionsInTheIncomingBounds) {
  const double lo[2] = {0.0, 0.0}, hi[2] = {10.0, 20.0};
  struct Case {
    bool swap, reverseU, reverseV;
    float u, v;
  };
  // (1, 1) scaled by 0.5 and 0.25 is (2, 4); reflections use the bounds of
  // the incoming pairs, the other axis's after a swap.
  const Case cases[] = {{false, false, false, 2.0f, 4.0f}, {true, false, false, 4.0f, 2.0f},
                        {false, true, false, 8.0f, 4.0f},  {false, false, true, 2.0f, 16.0f},
                        {true, true, false, 16.0f, 2.0f},  {true, false, true, 4.0f, 8.0f}};
  for (const Case& c : cases) {
    QmUVRatio ratio;
    ratio.m_fScaleU = 0.5f;
    ratio.m_fScaleV = 0.25f;
    ratio.m_bSwap = c.swap;
    ratio.m_bReverseU = c.reverseU;
    ratio.m_bReverseV = c.reverseV;
    float pair[2] = {1.0f, 1.0f};
    EXPECT_EQ(ApplyUVRatio(ratio, pair, lo, hi), 0u);
    EXPECT_FLOAT_EQ(pair[0], c.u) << c.swap << c.reverseU << c.reverseV;
    EXPECT_FLOAT_EQ(pair[1], c.v) << c.swap << c.reverseU << c.reverseV;
  }
}

// One face record of textured triangles (normal, texture, point per
// vertex) over one point and normal, with the texture pairs given.
QmCstPtr<Qm3DTessData> TexturedTriangles(const std::vector<float>& pairs) {
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  for (int k = 0; k < 3; ++k) t->GetCoordinatesForWrite().Append(0.0f);
  for (int k = 0; k < 3; ++k) t->GetNormalsForWrite().Append(k == 2 ? 1.0f : 0.0f);
  for (float f : pairs) t->GetTextureCoordinatesForWrite().Append(f);
  QmFaceTessData* r = t->SetNumberOfFaces(1);
  r->m_usUsedEntitiesFlag = kQmTessTriangleTextured;
  r->m_aSizesTriangulated.Append(static_cast<uint32_t>(pairs.size() / 6));
  for (uint32_t v = 0; v < pairs.size() / 2; ++v) {
    t->m_aTriangulatedIndexes.Append(0);
    t->m_aTriangulatedIndexes.Append(2 * v);
    t->m_aTriangulatedIndexes.Append(0);
  }
  return t;
}

TEST(SurfacicTextureRule, UnwrapsAFaceAcrossTheSeamAroundItsMean) {
  const double period = 2 * std::numbers::pi;
  // u runs 6.1 .. 6.2 and 0.1 (past the seam); v is not closed.
  QmCstPtr<Qm3DTessData> t = TexturedTriangles({6.1f, 0.5f, 6.2f, 0.7f, 0.1f, 9.0f});
  // A second owner of the texture pairs keeps its own values.
  QmCstPtr<Qm3DTessData> other(new Qm3DTessData);
  other->ShareTextureCoordinates(t->GetTextureCoordinatesHolder());
  QmgDomain domain;
  EXPECT_EQ(ComputeFaceUVDomain(*t, *t->GetFaceTessData(0), domain, true, false, period, 0.0), 0u);
  const QmTArray<float>& uv = t->GetTextureCoordinatesForWrite();
  EXPECT_FLOAT_EQ(uv[4], static_cast<float>(0.1f + period));
  EXPECT_FLOAT_EQ(uv[0], 6.1f);
  EXPECT_FLOAT_EQ(uv[5], 9.0f);
  EXPECT_NEAR(domain.m_min.m_dX, 6.1, 1e-6);
  EXPECT_NEAR(domain.m_max.m_dX, 0.1 + period, 1e-6);
  EXPECT_NEAR(domain.m_min.m_dY, 0.5, 1e-6);
  EXPECT_NEAR(domain.m_max.m_dY, 9.0, 1e-6);
  EXPECT_FLOAT_EQ(other->GetTextureCoordinatesForWrite()[4], 0.1f);

  // A face without textured entities has the empty domain.
  QmCstPtr<Qm3DTessData> plain = TexturedTriangles({});
  plain->GetFaceTessData(0)->m_usUsedEntitiesFlag = kQmTessTriangle;
  EXPECT_EQ(ComputeFaceUVDomain(*plain, *plain->GetFaceTessData(0), domain, true, true, period, period), 0u);
  EXPECT_TRUE(domain.IsEmpty());
}

TEST(SurfacicTextureRule, IndexesPastTheArraysAreRefused) {
  QmCstPtr<Qm3DTessData> t = TexturedTriangles({0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f});
  QmgDomain domain;
  // One triangle more than the indexes hold.
  t->GetFaceTessData(0)->m_aSizesTriangulated[0] = 2;
  EXPECT_THROW(ComputeFaceUVDomain(*t, *t->GetFaceTessData(0), domain, false, false, 0, 0), QmStrongAssertFailed);
  // A texture index past the texture pairs.
  t->GetFaceTessData(0)->m_aSizesTriangulated[0] = 1;
  t->m_aTriangulatedIndexes[1] = 6;
  EXPECT_THROW(ComputeFaceUVDomain(*t, *t->GetFaceTessData(0), domain, false, false, 0, 0), QmStrongAssertFailed);
}

QmgVector3d Normal(const QmFace& face, uint8_t orientation) {
  QmgDomain domain;
  face.GetUVDomain(domain);
  QmgVector3d n;
  face.GetSurface()->ComputeNormalAt({(domain.m_min.m_dX + domain.m_max.m_dX) / 2,
                                      (domain.m_min.m_dY + domain.m_max.m_dY) / 2},
                                     nullptr, &n, nullptr);
  return orientation == 0 ? n * -1.0 : n;
}

TEST(SurfacicTextureRule, CubeFacesFollowTheirCubeSide) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmTArray<QmFace*> faces;
  QmTArray<uint8_t> orientations;
  ASSERT_EQ(cube->GetFaces(faces, &orientations), 0u);
  ASSERT_EQ(faces.GetCount(), 6u);
  QmUVCoordWorkData work(6);
  for (uint32_t i = 0; i < 6; ++i) {
    faces[i]->GetUVDomain(work.m_aDomains[i]);
    const QmgVector3d n = Normal(*faces[i], orientations[i]);
    QmUVRatio ratio;
    ASSERT_EQ(ComputeSurfacicUVRatio(cube.Get(), faces[i], n, orientations[i], work, i, ratio), 0u);
    EXPECT_TRUE(work.m_aProcessed[i]);
    // Unit squares: one texture unit per model unit.
    EXPECT_FLOAT_EQ(ratio.m_fScaleU, 1.0f);
    EXPECT_FLOAT_EQ(ratio.m_fScaleV, 1.0f);
    // Sharp neighbours do not decide: the texture axes are those of the
    // side the outward normal points at.
    const QmgVector3d& u = work.m_aUDirs[i];
    const QmgVector3d& v = work.m_aVDirs[i];
    SCOPED_TRACE(::testing::Message() << "face " << i << " normal " << n.m_dX << " " << n.m_dY << " " << n.m_dZ);
    if (std::fabs(n.m_dZ) > 0.5) {
      ExpectVector(u, 1, 0, 0);
      ExpectVector(v, 0, n.m_dZ > 0 ? 1 : -1, 0);
    } else if (std::fabs(n.m_dX) > 0.5) {
      ExpectVector(u, 0, n.m_dX > 0 ? 1 : -1, 0);
      ExpectVector(v, 0, 0, 1);
    } else {
      ExpectVector(u, n.m_dY > 0 ? -1 : 1, 0, 0);
      ExpectVector(v, 0, 0, 1);
    }
  }
}

TEST(SurfacicTextureRule, NeighboursAndTangencyOnTheSampleBodies) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  ASSERT_TRUE(cube);
  ASSERT_TRUE(cylinder);
  QmTArray<QmFace*> faces;
  QmTArray<uint8_t> orientations;
  cube->GetFaces(faces, &orientations);
  // Each cube face has its four side neighbours once, never itself.
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmTArray<uint32_t> neighbours, coEdges;
    CollectLoopNeighbourFaces(*cube, faces, *faces[i], 0, neighbours, coEdges);
    ASSERT_EQ(neighbours.GetCount(), 4u);
    std::vector<bool> seen(6, false);
    for (uint32_t k = 0; k < 4; ++k) {
      ASSERT_LT(neighbours[k], 6u);
      EXPECT_NE(neighbours[k], i);
      EXPECT_FALSE(seen[neighbours[k]]);
      seen[neighbours[k]] = true;
      // Two cube faces meet at a sharp edge.
      const QmEdge* edge = faces[i]->GetLoop(0)->GetCoEdge(coEdges[k])->GetEdge();
      EXPECT_FALSE(AreFacesTangentAlongEdge(*faces[i], orientations[i], *faces[neighbours[k]],
                                            orientations[neighbours[k]], *edge));
    }
  }
  {
    QmTArray<uint32_t> neighbours, coEdges;
    EXPECT_THROW(CollectLoopNeighbourFaces(*cube, faces, *faces[0], 1, neighbours, coEdges), QmStrongAssertFailed);
  }

  // The cylinder's lateral face meets itself across the seam (left out)
  // and the two caps across the circles.
  QmTArray<QmFace*> cylFaces;
  QmTArray<uint8_t> cylOrientations;
  cylinder->GetFaces(cylFaces, &cylOrientations);
  uint32_t lateral = 0;
  while (lateral < cylFaces.GetCount() && cylFaces[lateral]->GetSurface()->GetType() != kQmgTypeCylinder) ++lateral;
  ASSERT_LT(lateral, cylFaces.GetCount());
  QmTArray<uint32_t> neighbours, coEdges;
  CollectLoopNeighbourFaces(*cylinder, cylFaces, *cylFaces[lateral], 0, neighbours, coEdges);
  ASSERT_EQ(neighbours.GetCount(), 2u);
  EXPECT_NE(neighbours[0], neighbours[1]);
  // The seam is the edge the loop uses twice: the face is smooth across it.
  const QmLoop* loop = cylFaces[lateral]->GetLoop(0);
  uint32_t seams = 0;
  for (uint32_t j = 0; j < loop->GetCoEdges().m_uiCount; ++j) {
    const QmEdge* edge = loop->GetCoEdge(j)->GetEdge();
    uint32_t uses = 0;
    for (uint32_t k = 0; k < loop->GetCoEdges().m_uiCount; ++k) uses += loop->GetCoEdge(k)->GetEdge() == edge;
    if (uses != 2) continue;
    ++seams;
    EXPECT_TRUE(AreFacesTangentAlongEdge(*cylFaces[lateral], cylOrientations[lateral], *cylFaces[lateral],
                                         cylOrientations[lateral], *edge));
  }
  EXPECT_EQ(seams, 2u);
  for (uint32_t k = 0; k < 2; ++k) {
    const QmEdge* edge = loop->GetCoEdge(coEdges[k])->GetEdge();
    EXPECT_FALSE(AreFacesTangentAlongEdge(*cylFaces[lateral], cylOrientations[lateral], *cylFaces[neighbours[k]],
                                          cylOrientations[neighbours[k]], *edge));
  }
  QmgVector3d axis{7, 7, 7};
  GetCylinderAxis(*cylFaces[lateral], axis);
  ExpectVector(axis, 0, 0, 1);
  GetCylinderAxis(*cylFaces[neighbours[0]], axis);
  ExpectVector(axis, 0, 0, 1);  // untouched on a plane
}

TEST(SurfacicTextureRule, WithoutFaceOrBodyNothingIsStored) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmFace* face = cube->GetFace(0, nullptr, nullptr);
  QmUVCoordWorkData work(1);
  QmUVRatio ratio;
  EXPECT_EQ(ComputeSurfacicUVRatio(cube.Get(), nullptr, {0, 0, 1}, 1, work, 0, ratio), 200u);
  EXPECT_EQ(ComputeSurfacicUVRatio(nullptr, face, {0, 0, 1}, 1, work, 0, ratio), 200u);
  EXPECT_FALSE(work.m_aProcessed[0]);
  EXPECT_THROW(ComputeSurfacicUVRatio(cube.Get(), face, {0, 0, 1}, 1, work, 1, ratio), QmStrongAssertFailed);
}

}  // namespace
