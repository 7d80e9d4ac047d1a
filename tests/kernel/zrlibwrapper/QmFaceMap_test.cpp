// The face maps: one geometry-library B-rep per face, kept on the kernel
// face for the next request with equal options and rebuilt for others,
// moved by a scaling placement; the moves of B-reps by kernel
// transformations.
#include "zrlibwrapper/QmFaceMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/topology/GxBrep.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "qmkgeom/QmgTypeList.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "zrlibwrapper/QmGxBrepPointer.h"
#include "zrlibwrapper/TransformGxBrep.h"

namespace {

// The body's model comes back through the reference argument and is then held by the counted
// pointer. The check is an EXPECT because gtest's ASSERT macros return without a value and so
// cannot stand in a function that returns one.
QmCstPtr<QmBrepModel> ModelOf(QmBrepData* body) {
  QmBrepModel* made = nullptr;
  EXPECT_EQ(QmBrepModel::Create(body, 0, made), 0u);
  return QmCstPtr<QmBrepModel>(made);
}

// Needs a model with a body, since the body pointer is used unchecked, and answers a bare pointer,
// so the model has to outlive its use.
QmFace* FaceOf(const QmBrepModel& model, uint32_t index) {
  return model.GetBrepData()->GetFace(index, nullptr, nullptr);
}

// The B-rep the face keeps, null when none.
const GxBrep* KeptBrep(const QmFace& face) {
  // The local counted pointer ends with this function, so the B-rep answered lives on through the
  // record the face keeps: a rebuild for other options may end it. A missing record and one of
  // another class both give null, because dynamic_cast passes null through.
  const QmgCountedPtr<QmgAdditionalData> data = face.FindAdditionalData(kQmGxBrepPointerKind);
  const auto* record = dynamic_cast<const QmGxBrepPointer*>(data.Get());
  return record != nullptr ? record->m_pBrep : nullptr;
}

GxExtent3d BoxOf(const GxBrep& brep) {
  GxExtent3d box;
  EXPECT_EQ(brep.GetBoundingBox(&box), kGxSuccess);
  return box;
}

// The origin (5, 0, 0) makes the shift visible apart from the scale: with scale 10 a point at x =
// 1 goes to 10 * 1 + 5 = 15, while y and z are just multiplied by 10.
QmCstPtr<QmCoordinateSystem> ScalingPlacement(double scale, bool mirror = false) {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(5, 0, 0);
  QmCstPtr<QmCoordinateSystem> system(new QmCoordinateSystem);
  system->SetTransformation(new QmCartesianTransformation3d(placement, mirror, scale));
  return system;
}

// The face count is both the expected answer of the map and the bound of the loops over the
// model's faces.
struct Sample {
  const char* name;
  std::function<QmBrepData*()> make;
  uint32_t faces;
};

}  // namespace

TEST(QmFaceMap, HandsOutOneBrepPerFaceKeptOnTheFaceForEqualOptions) {
  const std::vector<Sample> samples = {{"cube", &CreateSampleUnitCube, 6},
                                       {"cylinder", &CreateSampleCylinder, 3},
                                       {"sphere", &CreateSampleSphere, 1},
                                       {"torus", &CreateSampleTorus, 1},
                                       {"trimmed patch", &CreateSampleTrimmedPatch, 1}};
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    QmCstPtr<QmBrepModel> model = ModelOf(sample.make());
    QmCstPtr<QmFaceMap> map(new QmFaceMap(*model, nullptr));
    ASSERT_EQ(map->GetFaceCount(), static_cast<int32_t>(sample.faces));
    EXPECT_EQ(map->GetTransformation(), nullptr);
    // The faces' records, held so that a rebuilt one could not take their
    // place.
    std::vector<QmgCountedPtr<QmgAdditionalData>> kept;
    for (uint32_t i = 0; i < sample.faces; ++i) {
      GxBrep* brep = nullptr;
      ASSERT_EQ(map->GetGxBrep(static_cast<int32_t>(i), brep), 0) << i;
      ASSERT_NE(brep, nullptr);
      EXPECT_EQ(brep->GetFaceList()->GetChildCount(), 1u) << i;
      EXPECT_EQ(brep->Validate(), kGxSuccess) << i;
      // The map's copy, not the face's own; asked again, the same copy.
      const GxBrep* own = KeptBrep(*FaceOf(*model, i));
      // The two B-reps must be distinct objects: a placement moves the one handed out, while the
      // face's own stays in the face's coordinates for later maps.
      ASSERT_NE(own, nullptr);
      EXPECT_NE(own, brep);
      GxBrep* again = nullptr;
      ASSERT_EQ(map->GetGxBrep(static_cast<int32_t>(i), again), 0);
      EXPECT_EQ(again, brep);
      kept.push_back(FaceOf(*model, i)->FindAdditionalData(kQmGxBrepPointerKind));
    }
    // A second map with equal options takes the faces' B-reps again.
    QmCstPtr<QmFaceMap> second(new QmFaceMap(*model, nullptr));
    // The records are compared by address, not the handed-out B-reps, since each map makes copies
    // of its own. An unchanged address after the request means that the face's record was taken as
    // it was.
    for (uint32_t i = 0; i < sample.faces; ++i) {
      GxBrep* brep = nullptr;
      ASSERT_EQ(second->GetGxBrep(static_cast<int32_t>(i), brep), 0);
      EXPECT_EQ(FaceOf(*model, i)->FindAdditionalData(kQmGxBrepPointerKind).Get(), kept[i].Get()) << i;
    }
  }
}

// Starts each case from a record built with the base options, changes one option and looks whether
// the face still carries the same record. That separates the options that take part in the
// comparison from those that do not.
TEST(QmFaceMap, OptionsDecideWhetherTheFacesBrepIsTakenOrRebuilt) {
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleCylinder());
  // The options hold the address of this list, not its values, so it is declared outside the block
  // below and lives through all the cases.
  QmgTypeList planes;
  planes.Add(15011);
  QmCopyAndConvertOptions base;
  base.tolerance = 0.002;
  base.surfaceKinds = &planes;
  {
    // The map ends with this block, so the B-rep read next is there because the face keeps it, not
    // because a map is still alive.
    QmCstPtr<QmFaceMap> map(new QmFaceMap(*model, &base));
    GxBrep* brep = nullptr;
    ASSERT_EQ(map->GetGxBrep(0, brep), 0);
  }
  const GxBrep* first = KeptBrep(*FaceOf(*model, 0));
  ASSERT_NE(first, nullptr);
  struct Case {
    const char* name;
    // Gets the case's own empty list besides the options, so that a case can point the options at
    // a list which lives as long as its map.
    std::function<void(QmCopyAndConvertOptions&, QmgTypeList&)> change;
    bool reused;
  };
  const Case cases[] = {
      {"shrink qualifier", [](QmCopyAndConvertOptions& o, QmgTypeList&) { o.shrinkQualifier = 1; }, true},
      {"uv curves without split", [](QmCopyAndConvertOptions& o, QmgTypeList&) { o.uvCurvesWithoutSplit = 1; },
       true},
      {"conversion byte E", [](QmCopyAndConvertOptions& o, QmgTypeList&) { o.conversionByteE = 1; }, true},
      {"heal edges", [](QmCopyAndConvertOptions& o, QmgTypeList&) { o.healEdges = 1; }, true},
      {"an equal list of another caller", [](QmCopyAndConvertOptions& o, QmgTypeList& l) {
         // The same single value as in the base list but at another address: reuse here shows that
         // lists are compared by content.
         l.Add(15011);
         o.surfaceKinds = &l;
       }, true},
      {"tolerance 1e-11 apart", [](QmCopyAndConvertOptions& o, QmgTypeList&) { o.tolerance += 1e-11; }, false},
      {"other surface kinds", [](QmCopyAndConvertOptions& o, QmgTypeList& l) {
         // This list holds 15034 alone, so it is as long as the base list and differs just in its
         // value.
         l.Add(15034);
         o.surfaceKinds = &l;
       }, false},
      {"no surface list", [](QmCopyAndConvertOptions& o, QmgTypeList&) { o.surfaceKinds = nullptr; }, false},
      {"always split", [](QmCopyAndConvertOptions& o, QmgTypeList&) { o.alwaysSplit = 1; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Held, so that a record built anew cannot take the old one's place.
    const QmgCountedPtr<QmgAdditionalData> before = FaceOf(*model, 0)->FindAdditionalData(kQmGxBrepPointerKind);
    ASSERT_TRUE(before);
    QmCopyAndConvertOptions options = base;
    QmgTypeList list;
    c.change(options, list);
    QmCstPtr<QmFaceMap> map(new QmFaceMap(*model, &options));
    GxBrep* brep = nullptr;
    ASSERT_EQ(map->GetGxBrep(0, brep), 0);
    const QmgCountedPtr<QmgAdditionalData> after = FaceOf(*model, 0)->FindAdditionalData(kQmGxBrepPointerKind);
    ASSERT_TRUE(after);
    ASSERT_NE(KeptBrep(*FaceOf(*model, 0)), nullptr);
    // Both records are held at this point, so equal addresses can mean nothing but the same
    // record.
    if (c.reused)
      EXPECT_EQ(after.Get(), before.Get());
    else
      EXPECT_NE(after.Get(), before.Get());
    // Back to the base options for the next case.
    QmCstPtr<QmFaceMap> back(new QmFaceMap(*model, &base));
    // After a case that rebuilt the record, this request replaces it with one for the base
    // options. Without it the next case would differ from the kept record by two changes, and its
    // answer would not show the effect of its own option.
    ASSERT_EQ(back->GetGxBrep(0, brep), 0);
  }
}

TEST(QmFaceMap, AScalingPlacementMovesTheHandedOutBrepAndRaisesTheTolerance) {
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleUnitCube());
  // Within 1e-6 of 1: no move.
  QmCstPtr<QmCoordinateSystem> nearlyOne = ScalingPlacement(1.0 + 1e-7);
  model->SetCoordinateSystemPointer(nearlyOne.Get());
  // The placement also shifts by 5 in x, yet no transformation results: the scale alone decides
  // whether the map moves its B-reps.
  EXPECT_EQ(QmCstPtr<QmFaceMap>(new QmFaceMap(*model, nullptr))->GetTransformation(), nullptr);
  QmCstPtr<QmCoordinateSystem> ten = ScalingPlacement(10.0);
  model->SetCoordinateSystemPointer(ten.Get());
  QmCopyAndConvertOptions options;
  // Far below the 0.001 from which the conversion tolerance is worked out further down, so that
  // the raise can be seen.
  options.tolerance = 1e-5;
  QmCstPtr<QmFaceMap> map(new QmFaceMap(*model, &options));
  ASSERT_NE(map->GetTransformation(), nullptr);
  for (int32_t i = 0; i < map->GetFaceCount(); ++i) {
    GxBrep* brep = nullptr;
    ASSERT_EQ(map->GetGxBrep(i, brep), 0);
    // The face's own B-rep serves as the unmoved reference for the box of the copy handed out.
    const GxBrep* own = KeptBrep(*FaceOf(*model, static_cast<uint32_t>(i)));
    ASSERT_NE(own, nullptr);
    const GxExtent3d local = BoxOf(*own), moved = BoxOf(*brep);
    EXPECT_NEAR(moved.m_oMin.x, 10 * local.m_oMin.x + 5, 1e-7) << i;
    EXPECT_NEAR(moved.m_oMax.x, 10 * local.m_oMax.x + 5, 1e-7) << i;
    EXPECT_NEAR(moved.m_oMax.y, 10 * local.m_oMax.y, 1e-7) << i;
    EXPECT_NEAR(moved.m_oMax.z, 10 * local.m_oMax.z, 1e-7) << i;
    // Converted at 0.001 / 10, the map's own request unchanged.
    const auto* record = dynamic_cast<const QmGxBrepPointer*>(
        FaceOf(*model, static_cast<uint32_t>(i))->FindAdditionalData(kQmGxBrepPointerKind).Get());
    ASSERT_NE(record, nullptr);
    // The conversion runs in the face's coordinates, before the enlargement by 10, so 1e-4 there
    // becomes 0.001 after the move. The comparison allows for rounding in the division.
    EXPECT_DOUBLE_EQ(record->m_oOptions.tolerance, 1e-4);
  }
  EXPECT_EQ(map->GetOptions().tolerance, 1e-5);
  // The placement is declared after the model and therefore released before it; clearing the
  // pointer keeps the model from referring to it past that moment.
  model->SetCoordinateSystemPointer(nullptr);
}

TEST(QmFaceMap, FacesOutOfRangeAndMapsWithoutModelAnswerMinusOne) {
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleUnitCube());
  QmCstPtr<QmFaceMap> map(new QmFaceMap(*model, nullptr));
  // The cube's faces have the indices 0 to 5, so 6 is the first one past the end.
  for (int32_t index : {-1, 6, 1000}) {
    // A start value other than null, never dereferenced, shows that the failing call itself sets
    // the result to null.
    GxBrep* brep = reinterpret_cast<GxBrep*>(1);
    EXPECT_EQ(map->GetGxBrep(index, brep), -1) << index;
    EXPECT_EQ(brep, nullptr);
  }
  QmCstPtr<QmFaceMap> empty(new QmFaceMap());
  GxBrep* brep = nullptr;
  EXPECT_EQ(empty->GetGxBrep(0, brep), -1);
  // A model without body.
  QmCstPtr<QmBrepModel> bare(new QmBrepModel());
  QmCstPtr<QmFaceMap> none(new QmFaceMap(*bare, nullptr));
  EXPECT_EQ(none->GetGxBrep(0, brep), -1);
}

TEST(QmFaceMap, TheFacesBrepTravelsWithAClonedRecordAsACopy) {
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleCylinder());
  QmCstPtr<QmFaceMap> map(new QmFaceMap(*model, nullptr));
  GxBrep* brep = nullptr;
  // The request comes first because it is what puts the record on the face; before it there would
  // be nothing to clone.
  ASSERT_EQ(map->GetGxBrep(1, brep), 0);
  const QmgCountedPtr<QmgAdditionalData> data = FaceOf(*model, 1)->FindAdditionalData(kQmGxBrepPointerKind);
  ASSERT_TRUE(data);
  QmgCountedPtr<QmgAdditionalData> clone(data->Clone());
  const auto* source = dynamic_cast<const QmGxBrepPointer*>(data.Get());
  const auto* copy = dynamic_cast<const QmGxBrepPointer*>(clone.Get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetKind(), kQmGxBrepPointerKind);
  EXPECT_TRUE(copy->IsCloned());
  EXPECT_FALSE(copy->IsWrittenWithOwner());
  // The clone shares the list of surface kinds with its source, whereas the B-rep is a separate
  // object with a face of its own.
  EXPECT_EQ(copy->m_pKinds.Get(), source->m_pKinds.Get());
  ASSERT_NE(copy->m_pBrep, nullptr);
  EXPECT_NE(copy->m_pBrep, source->m_pBrep);
  EXPECT_EQ(copy->m_pBrep->GetFaceList()->GetChildCount(), 1u);
}

TEST(TransformGxBrep, MirrorsInPlaceButRefusesAMirroredCopy) {
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleUnitCube());
  QmCstPtr<QmFaceMap> map(new QmFaceMap(*model, nullptr));
  GxBrep* brep = nullptr;
  ASSERT_EQ(map->GetGxBrep(0, brep), 0);
  const GxExtent3d before = BoxOf(*brep);
  QmgAxis2Placement identity;
  // With the identity placement the mirror negates z and leaves x and y: a z range from 0 to 1
  // becomes -1 to 0. That is why the checks below pair the new minimum with the old maximum.
  const QmCartesianTransformation3d mirror(identity, true, 1.0);
  GxBrep* copy = reinterpret_cast<GxBrep*>(1);
  EXPECT_EQ(TransformGxBrepCopy(brep, mirror, nullptr, copy), -1);
  EXPECT_EQ(copy, nullptr);
  // Changes the B-rep the map handed out, so from here on its box is the mirrored one, and the
  // copy test below measures against that instead of the first box.
  ASSERT_EQ(TransformGxBrep(brep, mirror), 0);
  const GxExtent3d mirrored = BoxOf(*brep);
  EXPECT_NEAR(mirrored.m_oMin.z, -before.m_oMax.z, 1e-12);
  EXPECT_NEAR(mirrored.m_oMax.z, -before.m_oMin.z, 1e-12);
  EXPECT_NEAR(mirrored.m_oMax.x, before.m_oMax.x, 1e-12);
  // A plain scaled move makes a moved copy and leaves the source.
  const QmCartesianTransformation3d twice(identity, false, 2.0);
  ASSERT_EQ(TransformGxBrepCopy(brep, twice, nullptr, copy), 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(BoxOf(*copy).m_oMax.x, 2 * mirrored.m_oMax.x, 1e-12);
  EXPECT_NEAR(BoxOf(*brep).m_oMax.x, mirrored.m_oMax.x, 1e-12);
  // The copy belongs to the caller, unlike the B-reps handed out by the map, which are not deleted
  // here.
  delete copy;
  EXPECT_EQ(TransformGxBrepCopy(nullptr, twice, nullptr, copy), -1);
  EXPECT_EQ(TransformGxBrep(nullptr, twice), -1);
}
