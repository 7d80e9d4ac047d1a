// The legacy pure B-rep items and their pure-face wrappers.
#include <gtest/gtest.h>

#include <vector>

#include "QmBrepModelTestSupport.h"
#include "QmSampleBodies.h"
#include "qmkgeom/QmgAxis2Placement.h"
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

// Several tests below set entries of BrepDataServices() to null and leave them so. They depend on
// the base fixture to restore the table, so a test that does the same has to use this fixture and
// not a plain TEST.
class QmLegacyPureBrep : public breptest::BrepModelTest {};

// A one-face model (legacy trimmed surface) over the body.
QmCstPtr<QmBrepModel> FaceModel(QmBrepData* body) {
  // Create hands the model out uncounted through the reference argument; the pointer returned by
  // this helper takes the first reference. If Create fails, the check reports it and the helper
  // returns an empty pointer.
  QmBrepModel* raw = nullptr;
  EXPECT_EQ(QmBrepModel::Create(body, 1000058, raw), 0u);
  return QmCstPtr<QmBrepModel>(raw);
}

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
  // GetKindFlags reports two independent facts: planarity through the argument and the other flag
  // as its result. The start value 9 is neither 0 nor 1, so a call that writes nothing is noticed,
  // and the argument may be null.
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
  QmCstPtr<QmOldBrep> brep(new QmOldBrep(NewBody(nullptr, 3)));
  // The links run both ways: the body names the item as its owner, and each wrapper below holds
  // the item together with its own face index. A constructor change has to keep all of them in
  // step.
  EXPECT_EQ(brep->GetBrepData()->GetOwner(), brep.Get());
  ASSERT_EQ(brep->GetPureFaces().m_uiCount, 3u);
  EXPECT_EQ(brep->GetNumberOfFaces(), 3u);
  EXPECT_EQ(brep->GetNumberOfGeometricEntities(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    QmPureFace* face = brep->GetPureFaces().m_pData[i].Get();
    EXPECT_EQ(face->m_pOwner, brep.Get());
    EXPECT_EQ(face->m_uiFaceIndex, i);
  }
  // Rebuilding for one face lowers the count from 3 to 1 but keeps the allocated capacity of 3, so
  // the capacity says nothing about how many wrappers exist.
  brep->RebuildPureFaces(1);
  EXPECT_EQ(brep->GetPureFaces().m_uiCount, 1u);
  EXPECT_EQ(brep->GetPureFaces().m_uiCapacity, 3u);
}

TEST_F(QmLegacyPureBrep, GetPureFaceBuildsWrappersOnDemand) {
  QmCstPtr<QmOldBrep> brep(new QmOldBrep);
  brep->m_pBrepData = NewBody(nullptr, 2);  // set without building wrappers
  EXPECT_EQ(brep->GetPureFaces().m_uiCount, 0u);
  QmCstPtr<QmPureFace> face;
  // Asking for face 0 builds the wrappers for both faces at once, not just the one requested. The
  // raw pointer stays valid because the item's own array keeps a reference to the wrapper.
  QmPureFace* first = brep->GetPureFace(face, 0).Get();
  ASSERT_EQ(brep->GetPureFaces().m_uiCount, 2u);
  EXPECT_EQ(first, brep->GetPureFaces().m_pData[0].Get());
  ASSERT_NE(face.Get(), nullptr);
  // One reference belongs to the item's array and one to the caller's pointer.
  EXPECT_EQ(face->GetReferenceCount(), 2u);
  // The body has faces 0 and 1, so index 2 is the first one out of range and yields null.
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
  // Setting the tessellation that is already held must not change its count. The 2 checked next is
  // the local pointer plus the item; a setter that added a reference without releasing the old one
  // would give 3.
  EXPECT_EQ(brep.SetTessellation(surface.Get()), 0u);
  EXPECT_EQ(surface->GetReferenceCount(), 2u);
  EXPECT_EQ(brep.SetTessellation(wire.Get()), 200u);
  EXPECT_EQ(brep.GetTessellation(), surface.Get());
  EXPECT_EQ(brep.SetTessellation(nullptr), 0u);
  EXPECT_EQ(brep.GetTessellation(), nullptr);
  // Removing a tessellation when none is held counts as success, so callers need not check for one
  // first.
  EXPECT_EQ(brep.RemoveTessellation(false), 0u);
}

TEST_F(QmLegacyPureBrep, ScaleGoesToTheBody) {
  QmOldBrep none;
  // Without a body the getter falls back to 1.0, while the setter fails with 200 because there is
  // nowhere to keep the value.
  EXPECT_EQ(none.GetScale(), 1.0);
  const double two = 2.0;
  EXPECT_EQ(none.SetScale(&two), 200u);

  QmCstPtr<QmOldBrep> brep(new QmOldBrep(CreateSampleUnitCube()));
  EXPECT_EQ(brep->SetScale(nullptr), 200u);
  UseScale(*brep->GetBrepData(), 4.0);
  EXPECT_EQ(brep->GetScale(), 4.0);
  EXPECT_EQ(brep->SetScale(&two), 0u);
  // The scale is read through the item and then from the body itself, which shows that both give
  // the same value and that the item's setter has reached the body.
  EXPECT_EQ(brep->GetScale(), 2.0);
  EXPECT_EQ(brep->GetBrepData()->GetScale(), 2.0);
  // The body refuses a scale that is not above 0 and keeps its own.
  const double bad = -1.0;
  EXPECT_NE(brep->SetScale(&bad), 0u);
  EXPECT_EQ(brep->GetScale(), 2.0);
  BrepDataServices().setScale = nullptr;  // the fixture restores it
  EXPECT_EQ(brep->SetScale(&two), 0xFFFFFFFFu);
}

TEST_F(QmLegacyPureBrep, CopyHasItsOwnBodyAndNoTessellation) {
  QmCstPtr<QmOldBrep> source(new QmOldBrep(CreateSampleNonManifoldBody()));
  QmCstPtr<Qm3DTessData> tessellation(new Qm3DTessData);
  source->SetTessellation(tessellation.Get());
  source->SetGraphics(new QmGraphics);
  // Bit 0x8000 is set on the source so that the test can show that the copy's graphics come
  // without it, while the source keeps it.
  source->GetGraphics()->m_usBehaviour |= 0x8000;
  QmBrepData* sourceBody = source->GetBrepData();

  QmCstPtr<QmOldBrep> copy(source->Clone());
  ASSERT_NE(copy->GetBrepData(), nullptr);
  EXPECT_NE(copy->GetBrepData(), sourceBody);
  EXPECT_EQ(copy->GetBrepData()->CountFaces(), 3u);
  EXPECT_EQ(copy->GetTessellation(), nullptr);
  ASSERT_EQ(copy->GetPureFaces().m_uiCount, 3u);
  // The copy's wrappers have to name the copy as their owner. If they still pointed at the source,
  // they would reach the wrong body and could outlive the item they refer to.
  EXPECT_EQ(copy->GetPureFaces().m_pData[1]->m_pOwner, copy.Get());
  EXPECT_EQ(copy->GetGraphics()->m_usBehaviour & 0x8000, 0);
  // The source is unchanged.
  EXPECT_EQ(source->GetBrepData(), sourceBody);
  EXPECT_EQ(source->GetTessellation(), tessellation.Get());
  EXPECT_EQ(source->GetPureFaces().m_pData[0]->m_pOwner, source.Get());
  EXPECT_NE(source->GetGraphics()->m_usBehaviour & 0x8000, 0);
}

// DeepClone adds a reference to the body, which gives the count of 2, but builds wrappers of its
// own and duplicates the graphics. A change made to the body through one item is therefore seen
// through the other.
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

  // The source is a temporary that is destroyed at the end of this statement, so the clone has to
  // stand on its own when the next lines read it.
  QmCstPtr<QmOldBrep> empty(QmOldBrep().DeepClone());
  EXPECT_EQ(empty->GetBrepData(), nullptr);
  EXPECT_EQ(empty->GetPureFaces().m_uiCount, 0u);
}

TEST_F(QmLegacyPureBrep, NewPureFaceKindsAndOwnerlessDefaults) {
  QmCstPtr<QmNewPureFace> keep[4] = {new QmNewPureFace, new QmNewPureVoidFace, new QmNewPureTrimmedPlanarFace,
                                     new QmNewPureUntrimmedPlanarFace};
  // The two arrays below follow the order of the wrappers in keep: plain, void, trimmed planar and
  // untrimmed planar.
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
  // An orientation of 2 means that no face was found, as the values 0 and 1 belong to real faces.
  // It is written even though the call returns null.
  EXPECT_EQ(orientation, 2u);
  EXPECT_EQ(lone.GetSurface(), nullptr);
  EXPECT_EQ(lone.GetFaceGraphics(), nullptr);
  EXPECT_EQ(lone.GetFaceGraphicsByHandle(), nullptr);
}

TEST_F(QmLegacyPureBrep, NewPureFaceReachesItsFace) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmBrepData* body = NewBody(context.Get(), 2);
  QmShell* shell = body->m_aConnexes.m_pData[0]->m_aShells.m_pData[0].Get();
  // GetFace reads the orientation from the shell's list at the face's own index. The two entries
  // differ, 1 and then 0, so a lookup at the wrong index would show.
  shell->m_aFaceOrientations.Append(1);
  shell->m_aFaceOrientations.Append(0);
  QmFace* second = shell->m_aFaces.m_pData[1].Get();
  second->SetGraphics(new QmGraphics);
  QmgCountedPtr<QmgSurface> plane(new QmgPlane);
  for (uint32_t i = 0; i < 2; ++i) shell->m_aFaces.m_pData[i]->SetSurface(plane.Get());
  QmCstPtr<QmBrepModel> model = FaceModel(body);
  UseScale(*body, 2.0);
  ASSERT_EQ(body->SetTolerance(0.5), 0u);
  QmgSurface* const s_surface = plane.Get();

  struct Case {
    int32_t index;
    QmFace* face;
    uint8_t orientation;
  };
  // The index is signed, and both the first value past the end and -1 have to give no face and
  // orientation 2. Scale, tolerance and body are still answered for them, since those do not
  // depend on the face.
  const Case cases[] = {{0, shell->m_aFaces.m_pData[0].Get(), 1}, {1, second, 0}, {2, nullptr, 2}, {-1, nullptr, 2}};
  for (const Case& c : cases) {
    QmNewPureFace wrapper(model.Get(), c.index);
    uint8_t orientation = 9;
    EXPECT_EQ(wrapper.GetFace(&orientation), c.face) << c.index;
    EXPECT_EQ(orientation, c.orientation) << c.index;
    EXPECT_EQ(wrapper.GetSurface(), c.face != nullptr ? s_surface : nullptr);
    EXPECT_EQ(wrapper.GetScale(), 2.0);
    // The tolerance is reported in scaled units: the body's 0.5 times its scale of 2.0 gives 1.0.
    EXPECT_EQ(wrapper.GetTolerance(), 1.0);
    EXPECT_EQ(wrapper.GetBrepData(), body);
  }
  EXPECT_EQ(QmNewPureFace(model.Get(), 1).GetFaceGraphics(), second->GetGraphics());
  EXPECT_EQ(QmNewPureFace(model.Get(), 1).GetFaceGraphicsByHandle(), second->GetGraphics());
  EXPECT_EQ(QmNewPureFace(model.Get(), 0).GetFaceGraphics(), nullptr);
  EXPECT_EQ(QmNewPureFace(model.Get(), 5).GetFaceGraphicsByHandle(), nullptr);
}

// Taking a raw curve into a counted pointer that ends at once frees it. The array itself is not
// cleared and holds dangling pointers afterwards; that is fine here because the next query empties
// its out arrays before filling them.
void ReleaseCurves(QmTArray<QmgCurve*>& curves) {
  for (uint32_t i = 0; i < curves.GetCount(); ++i)
    if (curves[i] != nullptr) {
      QmgCountedPtr<QmgCurve> drop(curves[i]);
    }
}

// The start point of every curve.
std::vector<QmgVector3d> StartPoints(const QmTArray<QmgCurve*>& curves) {
  std::vector<QmgVector3d> points;
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    QmgVector3d p;
    EXPECT_NE(curves[i], nullptr);
    if (curves[i] != nullptr) {
      EXPECT_EQ(curves[i]->EvaluatePoint(curves[i]->GetInterval().m_dMin, &p), 0u);
    }
    // A point is added even for a null curve, so the indices stay in line with the curve array and
    // a comparison does not shift.
    points.push_back(p);
  }
  return points;
}

void ExpectScaled(const std::vector<QmgVector3d>& plain, const std::vector<QmgVector3d>& scaled, double factor) {
  // The size check guards the indexing below. A failed ASSERT leaves this helper but not the test
  // that called it, so the caller goes on to its next step.
  ASSERT_EQ(plain.size(), scaled.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_NEAR(scaled[i].m_dX, factor * plain[i].m_dX, 1e-12) << i;
    EXPECT_NEAR(scaled[i].m_dY, factor * plain[i].m_dY, 1e-12) << i;
    EXPECT_NEAR(scaled[i].m_dZ, factor * plain[i].m_dZ, 1e-12) << i;
  }
}

TEST_F(QmLegacyPureBrep, NewPureFaceCurvesByLoop) {
  QmTArray<uint32_t> sizes;
  QmTArray<QmgCurve*> curves, uvCurves;
  QmTArray<uint8_t> flags, uvFlags;
  // Statuses without owner, body or face.
  QmNewPureFace lone;
  // The statuses tell the cases apart: 200 without an owner, 0xFFFFFFFF for an owner that has no
  // body, and 200 again further down for a face index out of range.
  EXPECT_EQ(lone.GetEdgeCurves(sizes, curves, flags, true), 200u);
  EXPECT_EQ(lone.GetUVCurves(sizes, curves, flags), 200u);
  EXPECT_EQ(lone.GetCoEdgeCurves(sizes, curves, uvCurves, flags, uvFlags, false), 200u);
  QmCstPtr<QmBrepModel> bodiless(new QmBrepModel);
  EXPECT_EQ(QmNewPureFace(bodiless.Get(), 0).GetEdgeCurves(sizes, curves, flags, false), 0xFFFFFFFFu);
  EXPECT_EQ(QmNewPureFace(bodiless.Get(), 0).GetUVCurves(sizes, curves, flags), 0xFFFFFFFFu);

  // The face with a hole: two loops of four lines.
  QmBrepData* body = CreateSampleFaceWithHole();
  ASSERT_NE(body, nullptr);
  QmCstPtr<QmBrepModel> model = FaceModel(body);
  EXPECT_EQ(QmNewPureFace(model.Get(), 3).GetEdgeCurves(sizes, curves, flags, false), 200u);
  QmNewPureFace wrapper(model.Get(), 0);
  sizes.Append(99);  // out arrays start empty
  ASSERT_EQ(wrapper.GetEdgeCurves(sizes, curves, flags, true), 0u);
  // The curves come in one flat array, and sizes holds the number per loop: 4 and 4 for the
  // outline and the hole, which add up to the 8 curves checked below.
  ASSERT_EQ(sizes.GetCount(), 2u);
  EXPECT_EQ(sizes[0], 4u);
  EXPECT_EQ(sizes[1], 4u);
  ASSERT_EQ(curves.GetCount(), 8u);
  EXPECT_EQ(flags.GetCount(), 8u);
  // The points are evaluated before the curves are released, so these reference values outlive
  // them. The scale has not been changed yet, so they serve as the unscaled positions.
  const std::vector<QmgVector3d> plain = StartPoints(curves);
  ReleaseCurves(curves);
  ASSERT_EQ(wrapper.GetCoEdgeCurves(sizes, curves, uvCurves, flags, uvFlags, true), 0u);
  const std::vector<QmgVector3d> plainUV = StartPoints(uvCurves);
  ReleaseCurves(curves);
  ReleaseCurves(uvCurves);

  // Scaled by the model's scale when asked; parameter-space curves never.
  UseScale(*body, 3.0);
  ASSERT_EQ(wrapper.GetEdgeCurves(sizes, curves, flags, true), 0u);
  ExpectScaled(plain, StartPoints(curves), 3.0);
  ReleaseCurves(curves);
  ASSERT_EQ(wrapper.GetEdgeCurves(sizes, curves, flags, false), 0u);
  ExpectScaled(plain, StartPoints(curves), 1.0);
  ReleaseCurves(curves);
  ASSERT_EQ(wrapper.GetCoEdgeCurves(sizes, curves, uvCurves, flags, uvFlags, true), 0u);
  ASSERT_EQ(uvCurves.GetCount(), 8u);
  ExpectScaled(plain, StartPoints(curves), 3.0);
  // The same call that scales the space curves by 3 has to leave the parameter curves at factor 1:
  // the model's scale applies to positions in space and not to surface parameters.
  ExpectScaled(plainUV, StartPoints(uvCurves), 1.0);
  ReleaseCurves(curves);
  ReleaseCurves(uvCurves);
  ASSERT_EQ(wrapper.GetUVCurves(sizes, curves, flags), 0u);
  ExpectScaled(plainUV, StartPoints(curves), 1.0);
  ReleaseCurves(curves);

  // Without the face queries: not available, nothing handed out.
  BrepDataServices().faceEdgeCurves = nullptr;  // the fixture restores them
  BrepDataServices().faceCoEdgeCurves = nullptr;
  EXPECT_EQ(wrapper.GetEdgeCurves(sizes, curves, flags, true), 0xFFFFFFFFu);
  EXPECT_EQ(wrapper.GetCoEdgeCurves(sizes, curves, uvCurves, flags, uvFlags, true), 0xFFFFFFFFu);
  // The arrays still held the released curves of the previous query. An empty array after the
  // failure shows that they are cleared before the missing entry is noticed, so no stale pointer
  // is left for the caller.
  EXPECT_EQ(curves.GetCount(), 0u);
  EXPECT_EQ(sizes.GetCount(), 0u);
}

TEST_F(QmLegacyPureBrep, NewPureFaceCopiesItsSurface) {
  EXPECT_EQ(QmNewPureFace().CopyFaceSurface(true), nullptr);
  QmCstPtr<QmBrepModel> bare = FaceModel(NewBody(nullptr, 1));
  EXPECT_EQ(QmNewPureFace(bare.Get(), 0).CopyFaceSurface(false), nullptr);  // no surface
  QmBrepData* body = CreateSampleFaceWithHole();
  ASSERT_NE(body, nullptr);
  QmCstPtr<QmBrepModel> model = FaceModel(body);
  QmNewPureFace wrapper(model.Get(), 0);
  QmgSurface* surface = body->GetFace(0, nullptr, nullptr)->GetSurface();
  ASSERT_NE(surface, nullptr);
  // The count is noted before copying, since its value depends on how the sample was built.
  // Comparing it at the end shows that neither copy kept a reference to the source surface.
  const uint32_t references = surface->GetReferenceCount();
  UseScale(*body, 2.0);
  for (const bool scaled : {false, true}) {
    QmgCountedPtr<QmgSurface> copy(wrapper.CopyFaceSurface(scaled));
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_NE(copy.Get(), surface);
    // The copy is handed out uncounted, so this pointer is its sole owner and frees it at the end
    // of each round.
    EXPECT_EQ(copy->GetReferenceCount(), 1u);
  }
  EXPECT_EQ(surface->GetReferenceCount(), references);  // the source is untouched
}

TEST_F(QmLegacyPureBrep, NewPureFaceCreatesAOneFaceModel) {
  QmBrepModel* out = reinterpret_cast<QmBrepModel*>(1);
  EXPECT_EQ(QmNewPureFace().CreateFaceModel(out), 200u);
  EXPECT_EQ(out, nullptr);
  // A body built without a topology context is refused with 200, just like a wrapper without an
  // owner: the new model takes its values from that context.
  QmCstPtr<QmBrepModel> contextless = FaceModel(NewBody(nullptr, 1));
  EXPECT_EQ(QmNewPureFace(contextless.Get(), 0).CreateFaceModel(out), 200u);

  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  // Each value differs from the others, so a mix-up between two fields while they are carried over
  // to the new body would be caught.
  context->m_dGranularity = 0.1;
  context->m_dTolerance = 0.01;
  context->m_dSmallestFaceThickness = 0.2;
  context->m_dScale = 4.0;
  QmBrepData* body = NewBody(context.Get(), 1);
  QmFace* face = body->m_aConnexes.m_pData[0]->m_aShells.m_pData[0]->m_aFaces.m_pData[0].Get();
  face->SetGraphics(new QmGraphics);
  face->GetGraphics()->m_usLayer = 12;
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  face->SetSurface(plane.Get());
  QmCstPtr<QmBrepModel> model = FaceModel(body);
  QmNewPureFace wrapper(model.Get(), 0);

  // Without loops: a body on the whole surface, of one face, with the
  // face's graphics and the context's values.
  ASSERT_EQ(wrapper.CreateFaceModel(out), 0u);
  QmCstPtr<QmBrepModel> faceModel(out);
  EXPECT_EQ(faceModel->GetReferenceCount(), 1u);
  EXPECT_EQ(faceModel->m_uiLegacyTypeId, 1000058u);
  EXPECT_EQ(faceModel->GetBrepData()->CountFaces(), 1u);
  // The new face refers to the same surface object as the source face, so the surface is shared
  // and not duplicated, unlike the graphics checked below.
  EXPECT_EQ(faceModel->GetBrepData()->GetFace(0, nullptr, nullptr)->GetSurface(), plane.Get());
  EXPECT_EQ(faceModel->GetBrepData()->GetTolerance(), 0.01);
  ASSERT_NE(faceModel->GetGraphics(), nullptr);
  EXPECT_NE(faceModel->GetGraphics(), face->GetGraphics());
  EXPECT_EQ(faceModel->GetGraphics()->m_usLayer, 12u);
  const QmTopoContext* made = faceModel->GetBrepData()->GetTopoContext();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->m_dGranularity, 0.1);
  EXPECT_EQ(made->m_dSmallestFaceThickness, 0.2);
  EXPECT_EQ(made->m_dScale, 4.0);
  // The model made before is already held by faceModel, so clearing out in the failing call loses
  // nothing.
  BrepDataServices().createFromSurfaceWithTolerance = nullptr;  // the fixture restores it
  EXPECT_EQ(wrapper.CreateFaceModel(out), 0xFFFFFFFFu);
  EXPECT_EQ(out, nullptr);

  // With loops: the face's own copy, in the face's context.
  QmBrepData* plate = CreateSampleFaceWithHole();
  ASSERT_NE(plate, nullptr);
  QmCstPtr<QmBrepModel> plateModel = FaceModel(plate);
  QmNewPureFace plateFace(plateModel.Get(), 0);
  ASSERT_EQ(plateFace.CreateFaceModel(out), 0u);
  QmCstPtr<QmBrepModel> looped(out);
  // The looped result has a body of its own but lives in the source's context. It was made while
  // createFromSurfaceWithTolerance was still null, which shows that this path does not need that
  // entry; it uses createFromFace, cleared below.
  EXPECT_EQ(looped->GetBrepData()->GetTopoContext(), plate->GetTopoContext());
  EXPECT_NE(looped->GetBrepData(), plate);
  ASSERT_EQ(looped->GetBrepData()->CountFaces(), 1u);
  EXPECT_EQ(looped->GetBrepData()->GetFace(0, nullptr, nullptr)->GetNumberOfLoops(), 2u);
  BrepDataServices().createFromFace = nullptr;
  EXPECT_EQ(plateFace.CreateFaceModel(out), 0xFFFFFFFFu);
  EXPECT_EQ(out, nullptr);
}

TEST(QmgIntervalIsValueInside, EmptyStrictAndTolerance) {
  struct Case {
    double a, b, v;
    bool strict;
    double tolerance;
    bool inside;
  };
  // An interval whose lower bound is above the upper one is empty, and even a tolerance of 10 puts
  // nothing inside. Otherwise the tolerance widens both ends before the strict test: 1.05 lies
  // strictly below 1 + 0.1, while without strict the end itself counts, as -0.1 does for 0 - 0.1.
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
