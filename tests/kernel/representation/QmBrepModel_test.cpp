/*
 * Checks the B-rep model's answers over bodies of bare faces, sample bodies with real geometry,
 * and models with no body at all. Each test builds a body, hands it to a model through NewModel or
 * SetBrepData, and compares the plain numeric results: 0 for success, other values for the
 * refusals and failures. Tests that null or replace service entries run on the BrepModelTest
 * fixture, which puts the tables back afterwards; the one plain TEST only reads them. Bodies and
 * models are handed out with reference count 0, so the first holder decides their lifetime.
 */
#include "representation/QmBrepModel.h"

#include <gtest/gtest.h>

#include "QmBrepModelTestSupport.h"
#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "core/QmPointerAttribute.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/Qm3DWireTessData.h"

namespace {

using breptest::BrepModelTest;
using breptest::NewBody;

// The model comes back with count 0, so callers put it straight into a QmCstPtr, which takes the
// first reference. The body needs no holder of its own, because the model keeps a reference to it.
// A failed Create is recorded here but does not stop the calling test.
QmBrepModel* NewModel(QmBrepData* body, uint32_t legacyTypeId = 0) {
  QmBrepModel* model = nullptr;
  EXPECT_EQ(QmBrepModel::Create(body, legacyTypeId, model), 0u);
  return model;
}

// The id is written directly into the field of a model without a body, so the kind can come from
// nowhere else. Two ids, 1000055 and 1000057, map to the same kind 0.
TEST_F(BrepModelTest, KindFollowsTheLegacyTypeIdBeforeTheBody) {
  struct Case {
    uint32_t legacy;
    uint32_t kind;
  };
  const Case cases[] = {{1000026, 3}, {1000028, 2}, {1000055, 0}, {1000057, 0}, {1000058, 1}};
  for (const Case& c : cases) {
    QmBrepModel model;  // no body: the legacy id alone decides
    model.m_uiLegacyTypeId = c.legacy;
    EXPECT_EQ(model.GetBrepKind(), c.kind) << c.legacy;
  }
  QmBrepModel empty;
  // With neither an id nor a body the kind is 0xFFFFFFFF, which none of the three predicates
  // accepts.
  EXPECT_EQ(empty.GetBrepKind(), 0xFFFFFFFFu);
  EXPECT_FALSE(empty.IsSurface());
  EXPECT_FALSE(empty.IsShell());
  EXPECT_FALSE(empty.IsSolid());
}

// The legacy id stays 0 here, so the face count of the open shell decides: two faces make a shell,
// one face without loops a surface (kind 0), and no face leaves the kind unknown.
TEST_F(BrepModelTest, KindFromTheBody) {
  QmCstPtr<QmBrepModel> two(NewModel(NewBody(nullptr, 2)));
  EXPECT_TRUE(two->IsShell());
  QmCstPtr<QmBrepModel> none(NewModel(NewBody(nullptr, 0)));
  EXPECT_EQ(none->GetBrepKind(), 0xFFFFFFFFu);
  QmCstPtr<QmBrepModel> one(NewModel(NewBody(nullptr, 1)));
  EXPECT_EQ(one->GetBrepKind(), 0u);
  EXPECT_TRUE(one->IsSurface());
}

// The kind, the owner, the box, the scale and the tolerance of models over
// the sample bodies, through the library's own body entries.
TEST(BrepModelOnSampleBodies, KindOwnerBoxScaleAndTolerance) {
  struct Case {
    const char* name;
    // A function pointer rather than a ready body, so that each body is made inside the loop right
    // before its model takes it.
    QmBrepData* (*make)();
    uint32_t kind;
  };
  const Case cases[] = {
      {"cube", &CreateSampleUnitCube, 3},        // closed: a solid
      {"open box", &CreateSampleOpenShell, 2},   // faces, open: a shell
      {"face with a hole", &CreateSampleFaceWithHole, 1},  // one face with loops: trimmed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmBrepData* body = c.make();
    ASSERT_NE(body, nullptr);
    QmCstPtr<QmBrepModel> model(NewModel(body));
    EXPECT_EQ(model->GetBrepKind(), c.kind);
    // Creating the model also sets the body's back pointer to it.
    EXPECT_EQ(body->GetOwner(), model.Get());
  }
  EXPECT_TRUE(QmCstPtr<QmBrepModel>(NewModel(CreateSampleUnitCube()))->IsSolid());

  // The face with a hole spans [0, 4] x [0, 4] at z = 0.
  QmBrepData* plate = CreateSampleFaceWithHole();
  QmCstPtr<QmBrepModel> model(NewModel(plate));
  QmgBox box;
  ASSERT_EQ(model->ComputeBoundingBox(box, 1), 0u);
  EXPECT_NEAR(box.m_min.m_dX, 0.0, 1e-6);
  EXPECT_NEAR(box.m_max.m_dX, 4.0, 1e-6);
  EXPECT_NEAR(box.m_max.m_dY, 4.0, 1e-6);
  // Read before scaling, so the last check compares against the unscaled tolerance without
  // assuming its value.
  const double tolerance = model->GetTolerance();
  const double two = 2.0;
  ASSERT_EQ(model->SetScale(&two), 0u);
  EXPECT_DOUBLE_EQ(model->GetScale(), 2.0);
  // The box is computed again after the scale changes: the upper corner at 4 becomes 4 * 2 = 8.
  ASSERT_EQ(model->ComputeBoundingBox(box, 1), 0u);
  EXPECT_NEAR(box.m_max.m_dX, 8.0, 1e-6);
  EXPECT_NEAR(box.m_max.m_dY, 8.0, 1e-6);
  EXPECT_DOUBLE_EQ(model->GetTolerance(), 2.0 * tolerance);
}

// The return value is a status, not the id; the computed id is stored in the model and read back
// with GetLegacyTypeId.
TEST_F(BrepModelTest, ComputeLegacyTypeId) {
  QmBrepModel empty;
  EXPECT_EQ(empty.ComputeLegacyTypeId(), 200u);
  QmCstPtr<QmBrepModel> none(NewModel(NewBody(nullptr, 0)));
  EXPECT_EQ(none->ComputeLegacyTypeId(), 0xFFFFFFFFu);
  // The failed computation leaves the stored id at 0.
  EXPECT_EQ(none->GetLegacyTypeId(), 0u);
  QmCstPtr<QmBrepModel> two(NewModel(NewBody(nullptr, 2)));
  EXPECT_EQ(two->ComputeLegacyTypeId(), 0u);
  EXPECT_EQ(two->GetLegacyTypeId(), 1000028u);
  QmCstPtr<QmBrepModel> one(NewModel(NewBody(nullptr, 1)));
  EXPECT_EQ(one->ComputeLegacyTypeId(), 0u);
  EXPECT_EQ(one->GetLegacyTypeId(), 1000057u);
  // An id given at creation wins: two faces in an open shell would compute 1000028, yet 1000105
  // stays.
  QmCstPtr<QmBrepModel> known(NewModel(NewBody(nullptr, 2), 1000105));
  EXPECT_EQ(known->ComputeLegacyTypeId(), 0u);
  EXPECT_EQ(known->GetLegacyTypeId(), 1000105u);
}

TEST_F(BrepModelTest, CreateNeedsABodyAndHandsOutCountZero) {
  // Starts as a non-null dummy so that the null check below proves that Create itself clears the
  // output when it refuses.
  QmBrepModel* out = reinterpret_cast<QmBrepModel*>(0x1);
  EXPECT_EQ(QmBrepModel::Create(nullptr, 0, out), 200u);
  EXPECT_EQ(out, nullptr);

  QmBrepData* body = NewBody(nullptr, 3);
  ASSERT_EQ(QmBrepModel::Create(body, 1000028, out), 0u);
  // Checked before the smart pointer below takes the first reference.
  EXPECT_EQ(out->GetReferenceCount(), 0u);
  QmCstPtr<QmBrepModel> model(out);
  EXPECT_EQ(model->GetBrepData(), body);
  EXPECT_EQ(model->GetLegacyTypeId(), 1000028u);
  EXPECT_EQ(model->GetNumberOfGeometricEntities(), 3u);
  EXPECT_EQ(model->GetNumberOfFaces(), 3u);
}

TEST_F(BrepModelTest, BoundingBox) {
  QmBrepModel empty;
  QmgBox box;
  EXPECT_EQ(empty.ComputeBoundingBox(box, 1), 200u);
  EXPECT_TRUE(box.IsEmpty());
  // An empty box is stored inverted, with the minimum 1 above the maximum -1.
  EXPECT_EQ(box.m_min.m_dX, 1.0);
  EXPECT_EQ(box.m_max.m_dX, -1.0);

  // The cube's box, then multiplied by the body's scale.
  QmBrepData* cube = CreateSampleUnitCube();
  ASSERT_NE(cube, nullptr);
  QmCstPtr<QmBrepModel> model(NewModel(cube));
  ASSERT_EQ(model->ComputeBoundingBox(box, 1), 0u);
  EXPECT_EQ(box, QmgBox(0.0, 0.0, 0.0, 1.0, 1.0, 1.0));
  // The scale is set on the body, not through the model, which shows that the model asks the body
  // for it: the side of 1 becomes 1 * 2 = 2.
  UseScale(*cube, 2.0);
  ASSERT_EQ(model->ComputeBoundingBox(box, 1), 0u);
  EXPECT_EQ(box, QmgBox(0.0, 0.0, 0.0, 2.0, 2.0, 2.0));

  // The body's own failure passes through: bare faces have no geometry.
  QmCstPtr<QmBrepModel> bare(NewModel(NewBody(nullptr, 1)));
  // A fresh box, because the earlier one still holds the cube's values and could not show that a
  // failure leaves the result empty.
  QmgBox untouched;
  EXPECT_EQ(bare->ComputeBoundingBox(untouched, 1), 0xFFFFFFFFu);
  EXPECT_TRUE(untouched.IsEmpty());

  // A missing entry gives the same code as a failing body, unlike the 200 of a model without a
  // body.
  BrepDataServices().computeBoundingBox = nullptr;  // the fixture restores it
  EXPECT_EQ(model->ComputeBoundingBox(box, 1), 0xFFFFFFFFu);
}

TEST_F(BrepModelTest, ScaleAndToleranceWithoutAndWithBody) {
  QmBrepModel empty;
  EXPECT_EQ(empty.GetScale(), 1.0);
  EXPECT_EQ(empty.GetTolerance(), 0.0);
  const double two = 2.0;
  EXPECT_EQ(empty.SetScale(&two), 200u);

  QmBrepData* cube = CreateSampleUnitCube();
  ASSERT_NE(cube, nullptr);
  QmCstPtr<QmBrepModel> model(NewModel(cube));
  EXPECT_EQ(model->SetScale(nullptr), 200u);
  const double tolerance = model->GetTolerance();
  EXPECT_EQ(tolerance, cube->GetTolerance());
  EXPECT_GT(tolerance, 0.0);
  // The model keeps no separate scale: the value shows up on the body too, and the tolerance
  // follows it.
  EXPECT_EQ(model->SetScale(&two), 0u);
  EXPECT_EQ(model->GetScale(), 2.0);
  EXPECT_EQ(cube->GetScale(), 2.0);
  EXPECT_EQ(model->GetTolerance(), 2.0 * tolerance);

  BrepDataServices().setScale = nullptr;  // the fixture restores it
  EXPECT_EQ(model->SetScale(&two), 0xFFFFFFFFu);
  // The body's scale is still 2 at this point, so the 1.0 below is the model's fallback and not a
  // stored value.
  BrepDataServices().getScale = nullptr;
  EXPECT_EQ(model->GetScale(), 1.0);
  BrepDataServices().getTolerance = nullptr;
  EXPECT_EQ(model->GetTolerance(), 0.0);
}

TEST_F(BrepModelTest, HasNoGeometry) {
  QmBrepModel empty;
  EXPECT_TRUE(empty.HasNoGeometry());
  // A face counts as geometry even when it has neither surface nor loop.
  QmCstPtr<QmBrepModel> model(NewModel(NewBody(nullptr, 1)));
  EXPECT_FALSE(model->HasNoGeometry());

  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  // This body has a context but no connex, so it counts as empty only while the context is in
  // memory.
  QmCstPtr<QmBrepData> bare(new QmBrepData);
  bare->SetTopoContext(context.Get());
  QmBrepModel hollow;
  hollow.SetBrepData(bare.Get());
  EXPECT_TRUE(hollow.HasNoGeometry());
  context->SetInMemory(false);  // swapped out: the body is not examined
  EXPECT_FALSE(hollow.HasNoGeometry());
  // Put back before the locals are destroyed, so that the body is torn down with its context in
  // memory.
  context->SetInMemory(true);
}

TEST_F(BrepModelTest, CopiesShareTheBodyAndLeaveTheSourceUnchanged) {
  QmBrepData* body = NewBody(nullptr, 2);
  QmCstPtr<QmBrepModel> source(NewModel(body, 1000028));
  QmCstPtr<Qm3DTessData> tessellation(new Qm3DTessData);
  ASSERT_EQ(source->SetTessellation(tessellation.Get()), 0u);
  QmCoordinateSystem placement;
  source->SetCoordinateSystemPointer(&placement);
  source->SetNameW(u"plate");
  QmNewPureFace* firstWrapper = source->m_aPureFaces.m_pData[0].Get();
  // Taken after the source holds its reference, so the checks in the loop see exactly one more for
  // each copy.
  const uint32_t bodyCount = body->GetReferenceCount();

  using Make = QmRepresentationItem* (*)(const QmBrepModel&);
  // The three ways to copy must behave alike, DeepClone included. The first lambda spells out its
  // return type because it would otherwise deduce QmBrepModel*, which does not convert to the Make
  // pointer type.
  const Make makers[] = {[](const QmBrepModel& m) -> QmRepresentationItem* { return new QmBrepModel(m); },
                         [](const QmBrepModel& m) { return m.Clone(); },
                         [](const QmBrepModel& m) { return m.DeepClone(); }};
  for (Make make : makers) {
    // Each copy dies at the end of its pass, which is why the body's count is back at its starting
    // value after the loop.
    QmCstPtr<QmRepresentationItem> item(make(*source));
    ASSERT_NE(item.Get(), nullptr);
    auto* copy = static_cast<QmBrepModel*>(item.Get());
    EXPECT_EQ(copy->GetType(), source->GetType());
    EXPECT_EQ(copy->GetBrepData(), body);  // shared, not deep-copied
    EXPECT_EQ(body->GetReferenceCount(), bodyCount + 1);
    EXPECT_EQ(copy->GetTessellation(), nullptr);
    EXPECT_EQ(copy->GetLegacyTypeId(), 1000028u);
    EXPECT_EQ(copy->GetCoordinateSystem(), &placement);
    EXPECT_EQ(copy->GetNumberOfGeometricEntities(), 2u);
    // Wrappers point back at their owning model, so a copy needs its own set instead of sharing
    // the source's.
    EXPECT_NE(copy->m_aPureFaces.m_pData[0].Get(), firstWrapper);
    EXPECT_EQ(copy->m_aPureFaces.m_pData[0]->m_pOwner, copy);
  }
  EXPECT_EQ(body->GetReferenceCount(), bodyCount);
  EXPECT_EQ(source->GetTessellation(), tessellation.Get());
  EXPECT_EQ(source->m_aPureFaces.m_pData[0].Get(), firstWrapper);
  EXPECT_EQ(firstWrapper->m_pOwner, source.Get());
  // The placement is declared after the source and so destroyed before it; clearing the pointer
  // keeps the source from holding a dangling one.
  source->SetCoordinateSystemPointer(nullptr);
}

// A one-face body on the surface (the library's own creation: the face
// has the surface and no loop).
QmBrepData* OneFaceBody(QmgSurface* surface) {
  QmBrepData* body = nullptr;
  EXPECT_EQ(CreateBrepDataFromSurface(surface, nullptr, 0, body), 0u);
  return body;
}

TEST_F(BrepModelTest, PureFaceWrappersOfAOneFaceModel) {
  QmgCountedPtr<QmgSurface> infinite;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &infinite), 0u);
  QmgCountedPtr<QmgSurface> square;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &square), 0u);
  // The domain is the only difference between the two planes, and it alone turns the expected
  // wrapper from trimmed to untrimmed.
  ASSERT_EQ(square->SetDomain(QmgDomain(0.0, 0.0, 1.0, 1.0)), 0u);
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  struct Case {
    const char* name;
    QmBrepData* body;
    const char* expected;
  };
  const Case cases[] = {
      {"bounded plane without loops", OneFaceBody(square.Get()), "untrimmed"},
      {"unbounded plane", OneFaceBody(infinite.Get()), "trimmed"},
      {"plane with loops", CreateSampleFaceWithHole(), "trimmed"},
      {"cylinder", OneFaceBody(cylinder.Get()), "plain"},
      {"no surface", NewBody(nullptr, 1), "void"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.body, nullptr);
    QmCstPtr<QmBrepModel> model(NewModel(c.body));
    ASSERT_EQ(model->m_aPureFaces.m_uiCount, 1u);
    QmNewPureFace* wrapper = model->m_aPureFaces.m_pData[0].Get();
    // The label "plain" is what remains when none of the three special wrapper types matches.
    const char* kind = dynamic_cast<QmNewPureUntrimmedPlanarFace*>(wrapper) != nullptr ? "untrimmed"
                       : dynamic_cast<QmNewPureTrimmedPlanarFace*>(wrapper) != nullptr ? "trimmed"
                       : dynamic_cast<QmNewPureVoidFace*>(wrapper) != nullptr         ? "void"
                                                                                      : "plain";
    EXPECT_STREQ(kind, c.expected);
    EXPECT_EQ(wrapper->m_pOwner, model.Get());
    EXPECT_EQ(wrapper->m_iFaceIndex, 0);
  }
  // Planar kinds only for a one-face body: the cube's planar faces get the
  // plain wrapper.
  QmCstPtr<QmBrepModel> cube(NewModel(CreateSampleUnitCube()));
  ASSERT_EQ(cube->m_aPureFaces.m_uiCount, 6u);
  for (uint32_t i = 0; i < 6; ++i) {
    QmNewPureFace* wrapper = cube->m_aPureFaces.m_pData[i].Get();
    EXPECT_EQ(dynamic_cast<QmNewPureTrimmedPlanarFace*>(wrapper), nullptr);
    EXPECT_EQ(dynamic_cast<QmNewPureUntrimmedPlanarFace*>(wrapper), nullptr);
    EXPECT_EQ(wrapper->m_iFaceIndex, static_cast<int32_t>(i));
  }
}

TEST_F(BrepModelTest, GetPureFaceBuildsMissingWrappersAndChecksTheIndex) {
  QmBrepModel model;
  QmCstPtr<QmNewPureFace> out;
  EXPECT_EQ(model.GetPureFace(out, 0).Get(), nullptr);  // no body
  // The body arrives with count 0, and the model's reference keeps it alive.
  model.SetBrepData(NewBody(nullptr, 3));
  EXPECT_EQ(model.m_aPureFaces.m_uiCount, 0u);  // not rebuilt by SetBrepData
  // Asking for one missing wrapper builds the array for all three faces, as the capacity of 3
  // further down shows.
  ASSERT_NE(model.GetPureFace(out, 2).Get(), nullptr);
  EXPECT_EQ(out->m_iFaceIndex, 2);
  // One reference belongs to the model's array and one to the out pointer.
  EXPECT_EQ(out->GetReferenceCount(), 2u);
  EXPECT_EQ(model.GetPureFace(out, 3).Get(), nullptr);
  // A smaller rebuild keeps the storage; a larger one replaces it.
  model.RebuildPureFaces(1);
  EXPECT_EQ(model.m_aPureFaces.m_uiCount, 1u);
  EXPECT_EQ(model.m_aPureFaces.m_uiCapacity, 3u);
  // The count comes from the argument, not from the body, which has only three faces.
  model.RebuildPureFaces(5);
  EXPECT_EQ(model.m_aPureFaces.m_uiCount, 5u);
  EXPECT_EQ(model.m_aPureFaces.m_uiCapacity, 5u);
}

TEST_F(BrepModelTest, SetAndRemoveTessellation) {
  QmBrepModel model;
  QmCstPtr<Qm3DWireTessData> wire(new Qm3DWireTessData);
  // A wire tessellation is refused and leaves the model without one.
  EXPECT_EQ(model.SetTessellation(wire.Get()), 200u);
  EXPECT_EQ(model.GetTessellation(), nullptr);
  QmCstPtr<Qm3DTessData> tessellation(new Qm3DTessData);
  ASSERT_EQ(model.SetTessellation(tessellation.Get()), 0u);
  EXPECT_EQ(tessellation->GetReferenceCount(), 2u);
  EXPECT_EQ(model.SetTessellation(nullptr), 200u);  // no stored tessellation: kept
  EXPECT_EQ(model.GetTessellation(), tessellation.Get());
  // Without the flag the removal is refused while this tessellation is held; passing true drops it
  // anyway.
  EXPECT_EQ(model.RemoveTessellation(false), 200u);
  EXPECT_EQ(model.RemoveTessellation(true), 0u);
  EXPECT_EQ(model.GetTessellation(), nullptr);
  EXPECT_EQ(model.RemoveTessellation(false), 0u);  // nothing to remove
}

TEST_F(BrepModelTest, CollectGeometryAndGetBrepModels) {
  QmBrepModel empty;
  QmTArray<QmBody*> bodies;
  // Having no body is a success here that appends nothing, not the 200 other calls give.
  EXPECT_EQ(empty.CollectGeometry(bodies), 0u);
  EXPECT_EQ(bodies.GetCount(), 0u);
  QmCstPtr<QmBrepModel> model(NewModel(NewBody(nullptr, 1)));
  EXPECT_EQ(model->CollectGeometry(bodies), 0u);
  ASSERT_EQ(bodies.GetCount(), 1u);
  EXPECT_EQ(bodies[0], model->GetBrepData());
}

TEST_F(BrepModelTest, ParsedDataAttributeOnTheBody) {
  QmBrepModel empty;
  EXPECT_FALSE(empty.HasPointerAttributeKind2013());
  QmCstPtr<QmBrepModel> model(NewModel(NewBody(nullptr, 1)));
  EXPECT_FALSE(model->HasPointerAttributeKind2013());
  QmCstPtr<QmBrepData> data(new QmBrepData);
  // Both attributes carry the same data and sit on the body, so only their kind can change the
  // answer.
  model->GetBrepData()->AddAdditionalData(new QmPointerAttribute(kQmKindLink, data.Get(), 1, 0));
  EXPECT_FALSE(model->HasPointerAttributeKind2013());
  model->GetBrepData()->AddAdditionalData(new QmPointerAttribute(kQmKindParsedData, data.Get(), 1, 0));
  EXPECT_TRUE(model->HasPointerAttributeKind2013());
}

TEST_F(BrepModelTest, TessellationStylesNeedAComputedTessellation) {
  QmBrepModel model;
  EXPECT_EQ(model.ComputeTessellationStyles(nullptr, 0), 200u);
  QmCstPtr<Qm3DTessData> tessellation(new Qm3DTessData);
  model.SetTessellation(tessellation.Get());
  const QmRepresentationItemServices saved = RepresentationItemServices();
  RepresentationItemServices().applyTessellationStyles = nullptr;
  EXPECT_EQ(model.ComputeTessellationStyles(nullptr, 0), 22u);
  RepresentationItemServices().applyTessellationStyles = [](QmRepresentationItem&, QmBaseTessData& t,
                                                            const QmCascadedAttributes*, uint32_t flags) {
    return static_cast<Qm3DTessData&>(t).m_uiValue + flags;
  };
  tessellation->m_uiValue = 40;
  EXPECT_EQ(model.ComputeTessellationStyles(nullptr, 2), 42u);
  RepresentationItemServices() = saved;
}

TEST_F(BrepModelTest, BodyQueriesAndConsistencyCheck) {
  QmBrepModel empty;
  EXPECT_FALSE(empty.HasAny3DEdgeCurve());
  EXPECT_FALSE(empty.HasAllUVCurves());
  EXPECT_FALSE(empty.IsBoundedTrimmedFace());
  EXPECT_EQ(empty.CheckConsistency(1), 200u);

  // Bare faces: no curve at all.
  QmCstPtr<QmBrepModel> bare(NewModel(NewBody(nullptr, 1)));
  EXPECT_FALSE(bare->HasAnyUVCurve());
  EXPECT_FALSE(bare->HasAny3DEdgeCurve());
  EXPECT_FALSE(bare->IsBoundedTrimmedFace());  // no loop: not even trimmed

  // The sample bodies are consistent.
  QmCstPtr<QmBrepModel> cube(NewModel(CreateSampleUnitCube()));
  EXPECT_EQ(cube->CheckConsistency(1), 0u);
  EXPECT_TRUE(cube->HasAllUVCurves());
  EXPECT_TRUE(cube->HasAnyUVCurve());
  EXPECT_FALSE(cube->IsBoundedTrimmedFace());  // a solid
  // The sphere's pole loops have no UV curve: "all" counts them (the
  // model does not skip point loops), "any" does not need them.
  QmCstPtr<QmBrepModel> sphere(NewModel(CreateSampleSphere()));
  EXPECT_FALSE(sphere->HasAllUVCurves());
  EXPECT_TRUE(sphere->HasAnyUVCurve());

  // A bounded trimmed face: one face with loops, and some curve.
  QmCstPtr<QmBrepModel> plate(NewModel(CreateSampleFaceWithHole()));
  EXPECT_TRUE(plate->IsBoundedTrimmedFace());
  // Either kind of curve is enough, so the entries are removed one after the other: the answer
  // turns false only when both are gone.
  BrepDataServices().hasAnyUVCurve = nullptr;  // the fixture restores both
  EXPECT_TRUE(plate->IsBoundedTrimmedFace());  // the 3D edge curves suffice
  BrepDataServices().hasAny3DEdgeCurve = nullptr;
  EXPECT_FALSE(plate->IsBoundedTrimmedFace());

  // The options reach the body's check two bits up: option 1 is the
  // check's repair flag, which marks the context modified.
  QmTopoContext* context = cube->GetBrepData()->GetTopoContext();
  ASSERT_NE(context, nullptr);
  // The earlier check with option 1 on this same cube already marked the context, so the mark is
  // cleared first. Option 0 has to run before option 1, since nothing clears it in between.
  // Shifted by two bits, 0 stays 0 and 1 becomes 4.
  context->SetModified(false);
  EXPECT_EQ(cube->CheckConsistency(0), 0u);
  EXPECT_FALSE(context->IsModified());
  EXPECT_EQ(cube->CheckConsistency(1), 0u);
  EXPECT_TRUE(context->IsModified());
  BrepDataServices().checkConsistency = nullptr;  // the fixture restores it
  EXPECT_EQ(cube->CheckConsistency(1), 0xFFFFFFFFu);
}

}  // namespace
