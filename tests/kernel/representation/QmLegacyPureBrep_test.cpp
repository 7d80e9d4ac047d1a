// The legacy pure B-rep items and their pure-face wrappers.
#include <gtest/gtest.h>

#include "QmBrepModelTestSupport.h"
#include "core/QmGraphics.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmNewPureFace.h"
#include "representation/QmOldBrep.h"
#include "representation/QmPureFace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/Qm3DWireTessData.h"

namespace {

using breptest::NewBody;

class QmLegacyPureBrep : public breptest::BrepModelTest {
 protected:
  // Body copies made by the copy service: a new body with the same number
  // of faces.
  static void UseBodyCopy() {
    BrepDataServices().copyBrepData = [](const QmBrepData& body) { return NewBody(nullptr, body.CountFaces()); };
  }
};

TEST_F(QmLegacyPureBrep, IdentitiesAndWrapperKinds) {
  QmOldBrep brep;
  EXPECT_EQ(brep.GetType(), 1000032u);
  EXPECT_TRUE(brep.IsKindOf(1000031));
  EXPECT_TRUE(brep.IsKindOf(1000050));
  EXPECT_STREQ(brep.GetClassName(), "QmOldBrep");

  struct Case {
    QmPureFace* face;
    uint8_t planar;
    bool result;
  };
  QmCstPtr<QmPureFace> keep[4] = {new QmPureFace, new QmPureVoidFace, new QmPureTrimmedPlanarFace,
                                  new QmPureUntrimmedPlanarFace};
  const Case cases[] = {{keep[0].Get(), 0, false}, {keep[1].Get(), 0, true}, {keep[2].Get(), 1, false},
                        {keep[3].Get(), 1, true}};
  for (const Case& c : cases) {
    uint8_t planar = 9;
    EXPECT_EQ(c.face->GetKindFlags(&planar), c.result);
    EXPECT_EQ(planar, c.planar);
    EXPECT_EQ(c.face->GetKindFlags(nullptr), c.result);
    EXPECT_EQ(c.face->GetType(), 0u);
    EXPECT_STREQ(c.face->GetClassName(), "Unknown");
  }
}

TEST_F(QmLegacyPureBrep, BodyConstructorBuildsOneWrapperPerFace) {
  QmRepresentationItem* owner = nullptr;
  static QmRepresentationItem** s_owner;
  s_owner = &owner;
  BrepDataServices().setOwnerItem = [](QmBody&, QmRepresentationItem* item) { *s_owner = item; };
  QmCstPtr<QmOldBrep> brep(new QmOldBrep(NewBody(nullptr, 3)));
  EXPECT_EQ(owner, brep.Get());
  ASSERT_EQ(brep->GetPureFaces().m_uiCount, 3u);
  EXPECT_EQ(brep->GetNumberOfFaces(), 3u);
  EXPECT_EQ(brep->GetNumberOfGeometricEntities(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    QmPureFace* face = brep->GetPureFaces().m_pData[i].Get();
    EXPECT_EQ(face->m_pOwner, brep.Get());
    EXPECT_EQ(face->m_uiFaceIndex, i);
  }
  brep->RebuildPureFaces(1);
  EXPECT_EQ(brep->GetPureFaces().m_uiCount, 1u);
  EXPECT_EQ(brep->GetPureFaces().m_uiCapacity, 3u);
}

TEST_F(QmLegacyPureBrep, GetPureFaceBuildsWrappersOnDemand) {
  QmCstPtr<QmOldBrep> brep(new QmOldBrep);
  brep->m_pBrepData = NewBody(nullptr, 2);  // set without building wrappers
  EXPECT_EQ(brep->GetPureFaces().m_uiCount, 0u);
  QmCstPtr<QmPureFace> face;
  QmPureFace* first = brep->GetPureFace(face, 0).Get();
  ASSERT_EQ(brep->GetPureFaces().m_uiCount, 2u);
  EXPECT_EQ(first, brep->GetPureFaces().m_pData[0].Get());
  ASSERT_NE(face.Get(), nullptr);
  EXPECT_EQ(face->GetReferenceCount(), 2u);
  EXPECT_EQ(brep->GetPureFace(face, 2).Get(), nullptr);

  QmOldBrep empty;
  EXPECT_EQ(empty.GetPureFace(face, 0).Get(), nullptr);
  EXPECT_EQ(empty.GetNumberOfFaces(), 0u);
}

TEST_F(QmLegacyPureBrep, TessellationAcceptsOnlySurfaceTessellations) {
  QmOldBrep brep;
  QmCstPtr<Qm3DTessData> surface(new Qm3DTessData);
  QmCstPtr<Qm3DWireTessData> wire(new Qm3DWireTessData);
  EXPECT_EQ(brep.SetTessellation(surface.Get()), 0u);
  EXPECT_EQ(brep.GetTessellation(), surface.Get());
  EXPECT_EQ(brep.SetTessellation(surface.Get()), 0u);
  EXPECT_EQ(surface->GetReferenceCount(), 2u);
  EXPECT_EQ(brep.SetTessellation(wire.Get()), 200u);
  EXPECT_EQ(brep.GetTessellation(), surface.Get());
  EXPECT_EQ(brep.SetTessellation(nullptr), 0u);
  EXPECT_EQ(brep.GetTessellation(), nullptr);
  EXPECT_EQ(brep.RemoveTessellation(false), 0u);
}

TEST_F(QmLegacyPureBrep, ScaleGoesToTheBody) {
  QmOldBrep none;
  EXPECT_EQ(none.GetScale(), 1.0);
  const double two = 2.0;
  EXPECT_EQ(none.SetScale(&two), 200u);

  QmCstPtr<QmOldBrep> brep(new QmOldBrep(NewBody(nullptr, 1)));
  EXPECT_EQ(brep->SetScale(nullptr), 200u);
  EXPECT_EQ(brep->SetScale(&two), 0xFFFFFFFFu);  // no topology registered
  UseScale(4.0);
  BrepDataServices().setScale = [](QmBody&, double scale) { return scale > 0 ? 0u : 7u; };
  EXPECT_EQ(brep->GetScale(), 4.0);
  EXPECT_EQ(brep->SetScale(&two), 0u);
  const double bad = -1.0;
  EXPECT_EQ(brep->SetScale(&bad), 7u);
}

TEST_F(QmLegacyPureBrep, CopyHasItsOwnBodyAndNoTessellation) {
  UseBodyCopy();
  QmCstPtr<QmOldBrep> source(new QmOldBrep(NewBody(nullptr, 2)));
  QmCstPtr<Qm3DTessData> tessellation(new Qm3DTessData);
  source->SetTessellation(tessellation.Get());
  source->SetGraphics(new QmGraphics);
  source->GetGraphics()->m_usBehaviour |= 0x8000;
  QmBrepData* sourceBody = source->GetBrepData();

  QmCstPtr<QmOldBrep> copy(source->Clone());
  ASSERT_NE(copy->GetBrepData(), nullptr);
  EXPECT_NE(copy->GetBrepData(), sourceBody);
  EXPECT_EQ(copy->GetTessellation(), nullptr);
  ASSERT_EQ(copy->GetPureFaces().m_uiCount, 2u);
  EXPECT_EQ(copy->GetPureFaces().m_pData[1]->m_pOwner, copy.Get());
  EXPECT_EQ(copy->GetGraphics()->m_usBehaviour & 0x8000, 0);
  // The source is unchanged.
  EXPECT_EQ(source->GetBrepData(), sourceBody);
  EXPECT_EQ(source->GetTessellation(), tessellation.Get());
  EXPECT_EQ(source->GetPureFaces().m_pData[0]->m_pOwner, source.Get());
  EXPECT_NE(source->GetGraphics()->m_usBehaviour & 0x8000, 0);
}

TEST_F(QmLegacyPureBrep, DeepCloneSharesTheBody) {
  QmCstPtr<QmOldBrep> source(new QmOldBrep(NewBody(nullptr, 2)));
  source->SetGraphics(new QmGraphics);
  source->GetGraphics()->m_usLayer = 3;
  QmCstPtr<QmOldBrep> clone(source->DeepClone());
  EXPECT_EQ(clone->GetBrepData(), source->GetBrepData());
  EXPECT_EQ(source->GetBrepData()->GetReferenceCount(), 2u);
  ASSERT_EQ(clone->GetPureFaces().m_uiCount, 2u);
  EXPECT_EQ(clone->GetPureFaces().m_pData[0]->m_pOwner, clone.Get());
  ASSERT_NE(clone->GetGraphics(), nullptr);
  EXPECT_NE(clone->GetGraphics(), source->GetGraphics());
  EXPECT_EQ(clone->GetGraphics()->m_usLayer, 3u);

  QmCstPtr<QmOldBrep> empty(QmOldBrep().DeepClone());
  EXPECT_EQ(empty->GetBrepData(), nullptr);
  EXPECT_EQ(empty->GetPureFaces().m_uiCount, 0u);
}

TEST_F(QmLegacyPureBrep, NewPureFaceKindsAndOwnerlessDefaults) {
  QmCstPtr<QmNewPureFace> keep[4] = {new QmNewPureFace, new QmNewPureVoidFace, new QmNewPureTrimmedPlanarFace,
                                     new QmNewPureUntrimmedPlanarFace};
  const uint8_t planar[4] = {0, 0, 1, 1};
  const bool result[4] = {false, true, false, true};
  for (int i = 0; i < 4; ++i) {
    uint8_t flag = 9;
    EXPECT_EQ(keep[i]->GetKindFlags(&flag), result[i]);
    EXPECT_EQ(flag, planar[i]);
    EXPECT_EQ(keep[i]->GetKindFlags(nullptr), result[i]);
  }
  const QmNewPureFace& lone = *keep[0];
  EXPECT_EQ(lone.GetScale(), 1.0);
  EXPECT_EQ(lone.GetTolerance(), 1e-05);
  EXPECT_EQ(lone.GetBrepData(), nullptr);
  uint8_t orientation = 0;
  EXPECT_EQ(lone.GetFace(&orientation), nullptr);
  EXPECT_EQ(orientation, 2u);
  EXPECT_EQ(lone.GetSurface(), nullptr);
  EXPECT_EQ(lone.GetFaceGraphics(), nullptr);
  EXPECT_EQ(lone.GetFaceGraphicsByHandle(), nullptr);
}

TEST_F(QmLegacyPureBrep, NewPureFaceReachesItsFace) {
  QmBrepData* body = NewBody(nullptr, 2);
  QmShell* shell = body->m_aConnexes.m_pData[0]->m_aShells.m_pData[0].Get();
  shell->m_aFaceOrientations.Append(1);
  shell->m_aFaceOrientations.Append(0);
  QmFace* second = shell->m_aFaces.m_pData[1].Get();
  second->SetGraphics(new QmGraphics);
  QmBrepModel* raw = nullptr;
  ASSERT_EQ(QmBrepModel::Create(body, 1000058, raw), 0u);
  QmCstPtr<QmBrepModel> model(raw);
  UseScale(2.0);
  BrepDataServices().getTolerance = [](const QmBody&) { return 0.5; };
  static QmgSurface* s_surface = reinterpret_cast<QmgSurface*>(0x10);
  BrepDataServices().faceSurface = [](const QmFace&) { return s_surface; };

  struct Case {
    int32_t index;
    QmFace* face;
    uint8_t orientation;
  };
  const Case cases[] = {{0, shell->m_aFaces.m_pData[0].Get(), 1}, {1, second, 0}, {2, nullptr, 2}, {-1, nullptr, 2}};
  for (const Case& c : cases) {
    QmNewPureFace wrapper(model.Get(), c.index);
    uint8_t orientation = 9;
    EXPECT_EQ(wrapper.GetFace(&orientation), c.face) << c.index;
    EXPECT_EQ(orientation, c.orientation) << c.index;
    EXPECT_EQ(wrapper.GetSurface(), c.face != nullptr ? s_surface : nullptr);
    EXPECT_EQ(wrapper.GetScale(), 2.0);
    EXPECT_EQ(wrapper.GetTolerance(), 1.0);
    EXPECT_EQ(wrapper.GetBrepData(), body);
  }
  EXPECT_EQ(QmNewPureFace(model.Get(), 1).GetFaceGraphics(), second->GetGraphics());
  EXPECT_EQ(QmNewPureFace(model.Get(), 1).GetFaceGraphicsByHandle(), second->GetGraphics());
  EXPECT_EQ(QmNewPureFace(model.Get(), 0).GetFaceGraphics(), nullptr);
  EXPECT_EQ(QmNewPureFace(model.Get(), 5).GetFaceGraphicsByHandle(), nullptr);
}

// A face query double: two loops (1 and 2 co-edges), lines through
// (1, 0, 0), the middle co-edge without curve.
uint32_t g_queryStatus = 0;
uint32_t FakeCurves(const QmFace&, QmTArray<uint32_t>& sizes, QmTArray<QmgCurve*>& curves, QmTArray<uint8_t>& flags) {
  if (g_queryStatus != 0) return g_queryStatus;
  sizes.Append(1);
  sizes.Append(2);
  for (int i = 0; i < 3; ++i) {
    curves.Append(i == 1 ? nullptr : new QmgLine(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)));
    flags.Append(static_cast<uint8_t>(i % 2));
  }
  return 0;
}

void ReleaseCurves(QmTArray<QmgCurve*>& curves) {
  for (uint32_t i = 0; i < curves.GetCount(); ++i)
    if (curves[i] != nullptr) {
      QmgCountedPtr<QmgCurve> drop(curves[i]);
    }
}

TEST_F(QmLegacyPureBrep, NewPureFaceCurvesByLoop) {
  g_queryStatus = 0;
  QmTArray<uint32_t> sizes;
  QmTArray<QmgCurve*> curves, uvCurves;
  QmTArray<uint8_t> flags, uvFlags;
  // Statuses without owner, body or face, and with nothing registered.
  QmNewPureFace lone;
  EXPECT_EQ(lone.GetEdgeCurves(sizes, curves, flags, true), 200u);
  EXPECT_EQ(lone.GetUVCurves(sizes, curves, flags), 200u);
  EXPECT_EQ(lone.GetCoEdgeCurves(sizes, curves, uvCurves, flags, uvFlags, false), 200u);
  QmCstPtr<QmBrepModel> bodiless(new QmBrepModel);
  EXPECT_EQ(QmNewPureFace(bodiless.Get(), 0).GetEdgeCurves(sizes, curves, flags, false), 0xFFFFFFFFu);
  EXPECT_EQ(QmNewPureFace(bodiless.Get(), 0).GetUVCurves(sizes, curves, flags), 0xFFFFFFFFu);
  QmBrepModel* raw = nullptr;
  ASSERT_EQ(QmBrepModel::Create(NewBody(nullptr, 1), 1000058, raw), 0u);
  QmCstPtr<QmBrepModel> model(raw);
  EXPECT_EQ(QmNewPureFace(model.Get(), 3).GetEdgeCurves(sizes, curves, flags, false), 200u);
  QmNewPureFace wrapper(model.Get(), 0);
  EXPECT_EQ(wrapper.GetEdgeCurves(sizes, curves, flags, false), 0xFFFFFFFFu);

  BrepDataServices().faceEdgeCurves = FakeCurves;
  BrepDataServices().faceUVCurves = FakeCurves;
  BrepDataServices().faceCoEdgeCurves = [](const QmFace& face, QmTArray<uint32_t>& s, QmTArray<QmgCurve*>& c,
                                           QmTArray<QmgCurve*>& uv, QmTArray<uint8_t>& f, QmTArray<uint8_t>& uf) {
    QmTArray<uint32_t> ignored;
    const uint32_t status = FakeCurves(face, s, c, f);
    return status != 0 ? status : FakeCurves(face, ignored, uv, uf);
  };
  UseScale(3.0);
  sizes.Append(99);  // out arrays start empty
  ASSERT_EQ(wrapper.GetEdgeCurves(sizes, curves, flags, true), 0u);
  ASSERT_EQ(sizes.GetCount(), 2u);
  EXPECT_EQ(sizes[1], 2u);
  ASSERT_EQ(curves.GetCount(), 3u);
  EXPECT_EQ(curves[1], nullptr);
  EXPECT_EQ(flags[1], 1u);
  QmgVector3d point;
  ASSERT_EQ(curves[0]->EvaluatePoint(0.0, &point), 0u);
  EXPECT_NEAR(point.m_dX, 3.0, 1e-12);  // scaled by the model's scale
  ReleaseCurves(curves);

  ASSERT_EQ(wrapper.GetCoEdgeCurves(sizes, curves, uvCurves, flags, uvFlags, true), 0u);
  ASSERT_EQ(uvCurves.GetCount(), 3u);
  ASSERT_EQ(curves[2]->EvaluatePoint(0.0, &point), 0u);
  EXPECT_NEAR(point.m_dX, 3.0, 1e-12);
  ASSERT_EQ(uvCurves[2]->EvaluatePoint(0.0, &point), 0u);
  EXPECT_NEAR(point.m_dX, 1.0, 1e-12);  // parameter-space curves are never scaled
  ReleaseCurves(curves);
  ReleaseCurves(uvCurves);

  ASSERT_EQ(wrapper.GetUVCurves(sizes, curves, flags), 0u);
  ASSERT_EQ(curves[0]->EvaluatePoint(0.0, &point), 0u);
  EXPECT_NEAR(point.m_dX, 1.0, 1e-12);
  ReleaseCurves(curves);

  g_queryStatus = 42;
  EXPECT_EQ(wrapper.GetEdgeCurves(sizes, curves, flags, true), 42u);
  EXPECT_EQ(wrapper.GetCoEdgeCurves(sizes, curves, uvCurves, flags, uvFlags, true), 42u);
  EXPECT_EQ(curves.GetCount(), 0u);
  g_queryStatus = 0;
}

TEST_F(QmLegacyPureBrep, NewPureFaceCopiesItsSurface) {
  EXPECT_EQ(QmNewPureFace().CopyFaceSurface(true), nullptr);
  QmBrepModel* raw = nullptr;
  ASSERT_EQ(QmBrepModel::Create(NewBody(nullptr, 1), 1000058, raw), 0u);
  QmCstPtr<QmBrepModel> model(raw);
  QmNewPureFace wrapper(model.Get(), 0);
  EXPECT_EQ(wrapper.CopyFaceSurface(false), nullptr);  // no surface
  static QmgCountedPtr<QmgSurface> s_plane;
  s_plane = new QmgPlane;
  BrepDataServices().faceSurface = [](const QmFace&) { return s_plane.Get(); };
  UseScale(2.0);
  for (const bool scaled : {false, true}) {
    QmgCountedPtr<QmgSurface> copy(wrapper.CopyFaceSurface(scaled));
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_NE(copy.Get(), s_plane.Get());
    EXPECT_EQ(copy->GetReferenceCount(), 1u);
  }
  EXPECT_EQ(s_plane->GetReferenceCount(), 1u);  // the source is untouched
  s_plane = nullptr;
}

TEST_F(QmLegacyPureBrep, NewPureFaceCreatesAOneFaceModel) {
  QmBrepModel* out = reinterpret_cast<QmBrepModel*>(1);
  EXPECT_EQ(QmNewPureFace().CreateFaceModel(out), 200u);
  EXPECT_EQ(out, nullptr);
  QmBrepModel* raw = nullptr;
  ASSERT_EQ(QmBrepModel::Create(NewBody(nullptr, 1), 1000058, raw), 0u);
  QmCstPtr<QmBrepModel> contextless(raw);
  EXPECT_EQ(QmNewPureFace(contextless.Get(), 0).CreateFaceModel(out), 200u);

  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  context->m_dGranularity = 0.1;
  context->m_dTolerance = 0.01;
  context->m_dSmallestFaceThickness = 0.2;
  context->m_dScale = 4.0;
  QmBrepData* body = NewBody(context.Get(), 1);
  QmFace* face = body->m_aConnexes.m_pData[0]->m_aShells.m_pData[0]->m_aFaces.m_pData[0].Get();
  face->SetGraphics(new QmGraphics);
  face->GetGraphics()->m_usLayer = 12;
  ASSERT_EQ(QmBrepModel::Create(body, 1000058, raw), 0u);
  QmCstPtr<QmBrepModel> model(raw);
  QmNewPureFace wrapper(model.Get(), 0);

  // Without loops: a body on the whole surface, which must hold one face.
  static QmgCountedPtr<QmgSurface> s_plane;
  s_plane = new QmgPlane;
  static uint32_t s_faces = 2;
  BrepDataServices().faceSurface = [](const QmFace&) { return s_plane.Get(); };
  EXPECT_EQ(wrapper.CreateFaceModel(out), 0xFFFFFFFFu);  // no builder registered
  BrepDataServices().createFromSurfaceWithTolerance = [](QmgSurface&, double tolerance, QmBrepData*& made) {
    made = NewBody(new QmTopoContext, tolerance == 0.01 ? s_faces : 0);
    return 0u;
  };
  EXPECT_EQ(wrapper.CreateFaceModel(out), 0xFFFFFFFFu);
  EXPECT_EQ(out, nullptr);
  s_faces = 1;
  ASSERT_EQ(wrapper.CreateFaceModel(out), 0u);
  QmCstPtr<QmBrepModel> faceModel(out);
  EXPECT_EQ(faceModel->GetReferenceCount(), 1u);
  EXPECT_EQ(faceModel->m_uiLegacyTypeId, 1000058u);
  ASSERT_NE(faceModel->GetGraphics(), nullptr);
  EXPECT_NE(faceModel->GetGraphics(), face->GetGraphics());
  EXPECT_EQ(faceModel->GetGraphics()->m_usLayer, 12u);
  const QmTopoContext* made = faceModel->GetBrepData()->GetTopoContext();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->m_dGranularity, 0.1);
  EXPECT_EQ(made->m_dSmallestFaceThickness, 0.2);
  EXPECT_EQ(made->m_dScale, 4.0);

  // With loops: the face's own copy.
  BrepDataServices().countLoops = [](const QmFace&) { return 1u; };
  BrepDataServices().createFromFace = [](const QmFace&, uint8_t, QmTopoContext&, uint8_t, QmBrepData*&) {
    return 31u;
  };
  EXPECT_EQ(wrapper.CreateFaceModel(out), 31u);
  EXPECT_EQ(out, nullptr);
  BrepDataServices().createFromFace = [](const QmFace&, uint8_t, QmTopoContext& c, uint8_t, QmBrepData*& made) {
    made = NewBody(&c, 1);
    return 0u;
  };
  ASSERT_EQ(wrapper.CreateFaceModel(out), 0u);
  QmCstPtr<QmBrepModel> looped(out);
  EXPECT_EQ(looped->GetBrepData()->GetTopoContext(), context.Get());
  s_plane = nullptr;
}

TEST(QmgIntervalIsValueInside, EmptyStrictAndTolerance) {
  struct Case {
    double a, b, v;
    bool strict;
    double tolerance;
    bool inside;
  };
  const Case cases[] = {
      {1, -1, 0, false, 10.0, false}, {1, -1, 1, true, 0.0, false},  {0, 1, 1, false, 0.0, true},
      {0, 1, 1, true, 0.0, false},    {0, 1, 1.05, true, 0.1, true}, {0, 1, -0.1, false, 0.1, true},
      {0, 1, -0.2, false, 0.1, false}, {0, 1, 0.5, true, 0.0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QmgInterval(c.a, c.b).IsValueInside(c.v, c.strict, c.tolerance), c.inside)
        << c.a << " " << c.b << " " << c.v << " " << c.strict;
}

}  // namespace
