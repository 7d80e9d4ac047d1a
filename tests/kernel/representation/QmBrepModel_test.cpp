#include "representation/QmBrepModel.h"

#include <gtest/gtest.h>

#include "QmBrepModelTestSupport.h"
#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "core/QmPointerAttribute.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/Qm3DWireTessData.h"

namespace {

using breptest::BrepModelTest;
using breptest::NewBody;

QmBrepModel* NewModel(QmBrepData* body, uint32_t legacyTypeId = 0) {
  QmBrepModel* model = nullptr;
  EXPECT_EQ(QmBrepModel::Create(body, legacyTypeId, model), 0u);
  return model;
}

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
  EXPECT_EQ(empty.GetBrepKind(), 0xFFFFFFFFu);
  EXPECT_FALSE(empty.IsSurface());
  EXPECT_FALSE(empty.IsShell());
  EXPECT_FALSE(empty.IsSolid());
}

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
  const double tolerance = model->GetTolerance();
  const double two = 2.0;
  ASSERT_EQ(model->SetScale(&two), 0u);
  EXPECT_DOUBLE_EQ(model->GetScale(), 2.0);
  ASSERT_EQ(model->ComputeBoundingBox(box, 1), 0u);
  EXPECT_NEAR(box.m_max.m_dX, 8.0, 1e-6);
  EXPECT_NEAR(box.m_max.m_dY, 8.0, 1e-6);
  EXPECT_DOUBLE_EQ(model->GetTolerance(), 2.0 * tolerance);
}

TEST_F(BrepModelTest, ComputeLegacyTypeId) {
  QmBrepModel empty;
  EXPECT_EQ(empty.ComputeLegacyTypeId(), 200u);
  QmCstPtr<QmBrepModel> none(NewModel(NewBody(nullptr, 0)));
  EXPECT_EQ(none->ComputeLegacyTypeId(), 0xFFFFFFFFu);
  EXPECT_EQ(none->GetLegacyTypeId(), 0u);
  QmCstPtr<QmBrepModel> two(NewModel(NewBody(nullptr, 2)));
  EXPECT_EQ(two->ComputeLegacyTypeId(), 0u);
  EXPECT_EQ(two->GetLegacyTypeId(), 1000028u);
  QmCstPtr<QmBrepModel> one(NewModel(NewBody(nullptr, 1)));
  EXPECT_EQ(one->ComputeLegacyTypeId(), 0u);
  EXPECT_EQ(one->GetLegacyTypeId(), 1000057u);
  QmCstPtr<QmBrepModel> known(NewModel(NewBody(nullptr, 2), 1000105));
  EXPECT_EQ(known->ComputeLegacyTypeId(), 0u);
  EXPECT_EQ(known->GetLegacyTypeId(), 1000105u);
}

TEST_F(BrepModelTest, CreateNeedsABodyAndHandsOutCountZero) {
  QmBrepModel* out = reinterpret_cast<QmBrepModel*>(0x1);
  EXPECT_EQ(QmBrepModel::Create(nullptr, 0, out), 200u);
  EXPECT_EQ(out, nullptr);

  QmBrepData* body = NewBody(nullptr, 3);
  ASSERT_EQ(QmBrepModel::Create(body, 1000028, out), 0u);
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
  EXPECT_EQ(box.m_min.m_dX, 1.0);
  EXPECT_EQ(box.m_max.m_dX, -1.0);

  QmCstPtr<QmBrepModel> model(NewModel(NewBody(nullptr, 1)));
  EXPECT_EQ(model->ComputeBoundingBox(box, 1), 0xFFFFFFFFu);  // no box operation registered
  EXPECT_TRUE(box.IsEmpty());

  BrepDataServices().computeBoundingBox = [](QmBrepData&, QmgBox& b, int32_t) {
    b = QmgBox(1.0, -2.0, 3.0, 4.0, 5.0, 6.0);
    return 0u;
  };
  ASSERT_EQ(model->ComputeBoundingBox(box, 1), 0u);
  EXPECT_EQ(box, QmgBox(1.0, -2.0, 3.0, 4.0, 5.0, 6.0));
  UseScale(2.0);
  ASSERT_EQ(model->ComputeBoundingBox(box, 1), 0u);
  EXPECT_EQ(box, QmgBox(2.0, -4.0, 6.0, 8.0, 10.0, 12.0));

  BrepDataServices().computeBoundingBox = [](QmBrepData&, QmgBox&, int32_t) { return 42u; };
  EXPECT_EQ(model->ComputeBoundingBox(box, 1), 42u);
}

TEST_F(BrepModelTest, ScaleAndToleranceWithoutAndWithBody) {
  QmBrepModel empty;
  EXPECT_EQ(empty.GetScale(), 1.0);
  EXPECT_EQ(empty.GetTolerance(), 0.0);
  const double two = 2.0;
  EXPECT_EQ(empty.SetScale(&two), 200u);

  QmCstPtr<QmBrepModel> model(NewModel(NewBody(nullptr, 1)));
  EXPECT_EQ(model->SetScale(nullptr), 200u);
  EXPECT_EQ(model->SetScale(&two), 0xFFFFFFFFu);
  BrepDataServices().setScale = [](QmBody&, double s) {
    breptest::g_scale = s;
    return 0u;
  };
  UseScale(1.0);
  EXPECT_EQ(model->SetScale(&two), 0u);
  EXPECT_EQ(model->GetScale(), 2.0);
  BrepDataServices().getTolerance = [](const QmBody&) { return 0.25; };
  EXPECT_EQ(model->GetTolerance(), 0.5);
}

TEST_F(BrepModelTest, HasNoGeometry) {
  QmBrepModel empty;
  EXPECT_TRUE(empty.HasNoGeometry());
  QmCstPtr<QmBrepModel> model(NewModel(NewBody(nullptr, 1)));
  EXPECT_FALSE(model->HasNoGeometry());

  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmCstPtr<QmBrepData> bare(new QmBrepData);
  bare->SetTopoContext(context.Get());
  QmBrepModel hollow;
  hollow.SetBrepData(bare.Get());
  EXPECT_TRUE(hollow.HasNoGeometry());
  context->SetInMemory(false);  // swapped out: the body is not examined
  EXPECT_FALSE(hollow.HasNoGeometry());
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
  const uint32_t bodyCount = body->GetReferenceCount();

  using Make = QmRepresentationItem* (*)(const QmBrepModel&);
  const Make makers[] = {[](const QmBrepModel& m) -> QmRepresentationItem* { return new QmBrepModel(m); },
                         [](const QmBrepModel& m) { return m.Clone(); },
                         [](const QmBrepModel& m) { return m.DeepClone(); }};
  for (Make make : makers) {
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
    EXPECT_NE(copy->m_aPureFaces.m_pData[0].Get(), firstWrapper);
    EXPECT_EQ(copy->m_aPureFaces.m_pData[0]->m_pOwner, copy);
  }
  EXPECT_EQ(body->GetReferenceCount(), bodyCount);
  EXPECT_EQ(source->GetTessellation(), tessellation.Get());
  EXPECT_EQ(source->m_aPureFaces.m_pData[0].Get(), firstWrapper);
  EXPECT_EQ(firstWrapper->m_pOwner, source.Get());
  source->SetCoordinateSystemPointer(nullptr);
}

TEST_F(BrepModelTest, PureFaceWrappersOfAOneFaceModel) {
  struct Case {
    int32_t surfaceKind;
    bool bounded;
    uint32_t loops;
    const char* expected;
  };
  const Case cases[] = {
      {15011, true, 0, "untrimmed"}, {15011, false, 0, "trimmed"}, {15011, true, 2, "trimmed"},
      {0, true, 0, "void"},          {15002, true, 0, "plain"},
  };
  static Case current;
  BrepDataServices().faceSurfaceKind = [](const QmFace&, bool& bounded) {
    bounded = current.bounded;
    return current.surfaceKind;
  };
  BrepDataServices().countLoops = [](const QmFace&) { return current.loops; };
  for (const Case& c : cases) {
    current = c;
    QmCstPtr<QmBrepModel> model(NewModel(NewBody(nullptr, 1)));
    ASSERT_EQ(model->m_aPureFaces.m_uiCount, 1u);
    QmNewPureFace* wrapper = model->m_aPureFaces.m_pData[0].Get();
    const char* kind = dynamic_cast<QmNewPureUntrimmedPlanarFace*>(wrapper) != nullptr ? "untrimmed"
                       : dynamic_cast<QmNewPureTrimmedPlanarFace*>(wrapper) != nullptr ? "trimmed"
                       : dynamic_cast<QmNewPureVoidFace*>(wrapper) != nullptr         ? "void"
                                                                                      : "plain";
    EXPECT_STREQ(kind, c.expected) << c.surfaceKind << " " << c.bounded << " " << c.loops;
    EXPECT_EQ(wrapper->m_pOwner, model.Get());
    EXPECT_EQ(wrapper->m_iFaceIndex, 0);
  }
  // Planar kinds only for a one-face body.
  current = cases[0];
  QmCstPtr<QmBrepModel> two(NewModel(NewBody(nullptr, 2)));
  for (uint32_t i = 0; i < 2; ++i) {
    QmNewPureFace* wrapper = two->m_aPureFaces.m_pData[i].Get();
    EXPECT_EQ(dynamic_cast<QmNewPureTrimmedPlanarFace*>(wrapper), nullptr);
    EXPECT_EQ(dynamic_cast<QmNewPureUntrimmedPlanarFace*>(wrapper), nullptr);
    EXPECT_EQ(wrapper->m_iFaceIndex, static_cast<int32_t>(i));
  }
}

TEST_F(BrepModelTest, GetPureFaceBuildsMissingWrappersAndChecksTheIndex) {
  QmBrepModel model;
  QmCstPtr<QmNewPureFace> out;
  EXPECT_EQ(model.GetPureFace(out, 0).Get(), nullptr);  // no body
  model.SetBrepData(NewBody(nullptr, 3));
  EXPECT_EQ(model.m_aPureFaces.m_uiCount, 0u);  // not rebuilt by SetBrepData
  ASSERT_NE(model.GetPureFace(out, 2).Get(), nullptr);
  EXPECT_EQ(out->m_iFaceIndex, 2);
  EXPECT_EQ(out->GetReferenceCount(), 2u);
  EXPECT_EQ(model.GetPureFace(out, 3).Get(), nullptr);
  // A smaller rebuild keeps the storage; a larger one replaces it.
  model.RebuildPureFaces(1);
  EXPECT_EQ(model.m_aPureFaces.m_uiCount, 1u);
  EXPECT_EQ(model.m_aPureFaces.m_uiCapacity, 3u);
  model.RebuildPureFaces(5);
  EXPECT_EQ(model.m_aPureFaces.m_uiCount, 5u);
  EXPECT_EQ(model.m_aPureFaces.m_uiCapacity, 5u);
}

TEST_F(BrepModelTest, SetAndRemoveTessellation) {
  QmBrepModel model;
  QmCstPtr<Qm3DWireTessData> wire(new Qm3DWireTessData);
  EXPECT_EQ(model.SetTessellation(wire.Get()), 200u);
  EXPECT_EQ(model.GetTessellation(), nullptr);
  QmCstPtr<Qm3DTessData> tessellation(new Qm3DTessData);
  ASSERT_EQ(model.SetTessellation(tessellation.Get()), 0u);
  EXPECT_EQ(tessellation->GetReferenceCount(), 2u);
  EXPECT_EQ(model.SetTessellation(nullptr), 200u);  // no stored tessellation: kept
  EXPECT_EQ(model.GetTessellation(), tessellation.Get());
  EXPECT_EQ(model.RemoveTessellation(false), 200u);
  EXPECT_EQ(model.RemoveTessellation(true), 0u);
  EXPECT_EQ(model.GetTessellation(), nullptr);
  EXPECT_EQ(model.RemoveTessellation(false), 0u);  // nothing to remove
}

TEST_F(BrepModelTest, CollectGeometryAndGetBrepModels) {
  QmBrepModel empty;
  QmTArray<QmBody*> bodies;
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

  QmCstPtr<QmBrepModel> model(NewModel(NewBody(nullptr, 1)));
  EXPECT_FALSE(model->HasAnyUVCurve());  // nothing registered
  EXPECT_EQ(model->CheckConsistency(1), 0xFFFFFFFFu);
  BrepDataServices().checkConsistency = [](QmBrepData&, uint32_t options, void* report) {
    EXPECT_EQ(report, nullptr);
    return options;
  };
  EXPECT_EQ(model->CheckConsistency(3), 12u);

  static bool skipped = true;
  BrepDataServices().hasAllUVCurves = [](const QmBrepData&, bool skip) {
    skipped = skip;
    return true;
  };
  EXPECT_TRUE(model->HasAllUVCurves());
  EXPECT_FALSE(skipped);

  // A bounded trimmed face: one face with loops, and some curve.
  BrepDataServices().countLoops = [](const QmFace&) { return 1u; };
  EXPECT_FALSE(model->IsBoundedTrimmedFace());
  BrepDataServices().hasAnyUVCurve = [](const QmBrepData&) { return true; };
  EXPECT_TRUE(model->IsBoundedTrimmedFace());
  QmCstPtr<QmBrepModel> shell(NewModel(NewBody(nullptr, 2)));
  EXPECT_FALSE(shell->IsBoundedTrimmedFace());
}

}  // namespace
