// The copy-and-convert of B-rep models: every sample body converts into a
// new body of the same faces whose surfaces are of the kinds allowed, the
// source is left as it was, the source faces learn which new faces came
// from them, and what cannot be done is a status.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmkgeom/QmgTypeList.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCopyAndConvertOptions.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "zrlibwrapper/QmCopyAndConvertBrepModel.h"

namespace {

struct Sample {
  const char* name;
  std::function<QmBrepData*()> make;
};

const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = {
      {"unit cube", &CreateSampleUnitCube},       {"cylinder", &CreateSampleCylinder},
      {"sphere", &CreateSampleSphere},            {"torus", &CreateSampleTorus},
      {"face with a hole", &CreateSampleFaceWithHole}, {"open shell", &CreateSampleOpenShell},
      {"trimmed patch", &CreateSampleTrimmedPatch},
  };
  return samples;
}

QmCstPtr<QmBrepModel> ModelOf(QmBrepData* body) {
  QmBrepModel* made = nullptr;
  EXPECT_EQ(QmBrepModel::Create(body, 0, made), 0u);
  return QmCstPtr<QmBrepModel>(made);
}

std::vector<QmFace*> FacesOf(const QmBrepData& body) {
  QmTArray<QmFace*> faces;
  EXPECT_EQ(body.GetFaces(faces, nullptr), 0u);
  return std::vector<QmFace*>(faces.GetData(), faces.GetData() + faces.GetCount());
}

}  // namespace

TEST(QmCopyAndConvertBrepModel, EverySampleBodyConvertsFaceForFaceAndTheSourceStays) {
  const QmgTypeList noKinds;
  for (const Sample& sample : Samples()) {
    SCOPED_TRACE(sample.name);
    QmCstPtr<QmBrepModel> source = ModelOf(sample.make());
    ASSERT_TRUE(source);
    const std::vector<QmFace*> before = FacesOf(*source->GetBrepData());
    std::vector<const QmgSurface*> surfaces;
    for (QmFace* face : before) surfaces.push_back(face->GetSurface());
    QmCopyAndConvertOptions options;
    options.surfaceKinds = &noKinds;
    options.curveKinds = &noKinds;
    options.recordSourceFaces = 1;
    QmCstPtr<QmBrepModel> target(new QmBrepModel());
    const uint32_t status = CopyAndConvertBrepModel(*source, options, *target, nullptr);
    ASSERT_EQ(status, 0u);
    ASSERT_NE(target->GetBrepData(), nullptr);
    ASSERT_NE(target->GetBrepData(), source->GetBrepData());
    const std::vector<QmFace*> after = FacesOf(*target->GetBrepData());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      ASSERT_NE(after[i]->GetSurface(), nullptr);
      // No kind may stay: every surface is a B-spline surface now.
      EXPECT_EQ(after[i]->GetSurface()->GetType(), static_cast<uint32_t>(kQmgTypeBSplineSurface)) << i;
      // The source keeps its own surfaces, and learns the new face.
      EXPECT_EQ(before[i]->GetSurface(), surfaces[i]);
      const QmgCountedPtr<QmgAdditionalData> tag = before[i]->FindAdditionalData(106);
      ASSERT_TRUE(tag);
      const auto& indices = static_cast<const QmgAdditionalDataBaseTypes&>(*tag).m_aiIntegers;
      ASSERT_EQ(indices.Count(), 1u);
      EXPECT_EQ(indices[0], static_cast<int32_t>(i));
    }
  }
}

TEST(QmCopyAndConvertBrepModel, KindsAllowedStayAsTheyAre) {
  QmCstPtr<QmBrepModel> source = ModelOf(CreateSampleCylinder());
  QmCopyAndConvertOptions options;  // no kind lists: the conversion's own rules
  QmCstPtr<QmBrepModel> target(new QmBrepModel());
  ASSERT_EQ(CopyAndConvertBrepModel(*source, options, *target, nullptr), 0u);
  const std::vector<QmFace*> before = FacesOf(*source->GetBrepData());
  const std::vector<QmFace*> after = FacesOf(*target->GetBrepData());
  ASSERT_EQ(after.size(), before.size());
  QmgTypeList planes;
  planes.Add(kQmgTypePlane);
  options.surfaceKinds = &planes;
  QmCstPtr<QmBrepModel> second(new QmBrepModel());
  ASSERT_EQ(CopyAndConvertBrepModel(*source, options, *second, nullptr), 0u);
  for (QmFace* face : FacesOf(*second->GetBrepData())) {
    const uint32_t type = face->GetSurface()->GetType();
    EXPECT_TRUE(type == kQmgTypePlane || type == kQmgTypeBSplineSurface) << type;
  }
}

TEST(QmCopyAndConvertBrepModel, WhatCannotBeDoneIsAStatus) {
  // A model without body: nothing is made.
  QmCstPtr<QmBrepModel> empty(new QmBrepModel());
  QmCstPtr<QmBrepModel> target(new QmBrepModel());
  const QmCopyAndConvertOptions defaults;
  EXPECT_EQ(CopyAndConvertBrepModel(*empty, defaults, *target, nullptr), 200u);
  EXPECT_EQ(target->GetBrepData(), nullptr);
  // A pass that is not built, asked for: a failure, the body installed for
  // a caller that keeps partial results.
  QmCstPtr<QmBrepModel> cube = ModelOf(CreateSampleUnitCube());
  QmCopyAndConvertOptions contextPass;
  contextPass.processContextSurfaces = 1;
  QmCstPtr<QmBrepModel> partial(new QmBrepModel());
  EXPECT_EQ(CopyAndConvertBrepModel(*cube, contextPass, *partial, nullptr), 18u);
  EXPECT_NE(partial->GetBrepData(), nullptr);
  // A target scale without unit factor is no scale; with one the body is
  // scaled by their ratio.
  double sourceBox[6];
  ASSERT_EQ(cube->GetBrepData()->ComputeBoundingBox(sourceBox, false, nullptr), 0u);
  for (const auto& [scale, unit, expected] : {std::tuple{5.0, 0.0, 1.0}, std::tuple{5.0, 2.0, 2.5}}) {
    SCOPED_TRACE(unit);
    QmCopyAndConvertOptions scaled;
    scaled.targetScale = scale;
    scaled.unitFactor = unit;
    QmCstPtr<QmBrepModel> made(new QmBrepModel());
    ASSERT_EQ(CopyAndConvertBrepModel(*cube, scaled, *made, nullptr), 0u);
    double box[6];
    ASSERT_EQ(made->GetBrepData()->ComputeBoundingBox(box, false, nullptr), 0u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(box[k + 3] - box[k], expected * (sourceBox[k + 3] - sourceBox[k]), 1e-6);
  }
}

TEST(QmCopyAndConvertBrepModel, SourceFaceIndicesNeedMatchingConnexesAndTags) {
  QmCstPtr<QmBrepModel> cube = ModelOf(CreateSampleUnitCube());
  QmCstPtr<QmBrepModel> cylinder = ModelOf(CreateSampleCylinder());
  // A converted body with fewer faces than its source, and faces without
  // tags.
  EXPECT_EQ(RecordSourceFaceIndices(*cube->GetBrepData(), *cylinder->GetBrepData()), 0xFFFFFFFFu);
  QmCstPtr<QmBrepModel> other = ModelOf(CreateSampleUnitCube());
  EXPECT_EQ(RecordSourceFaceIndices(*cube->GetBrepData(), *other->GetBrepData()), 200u);
}

TEST(QmCopyAndConvertBrepModel, AskedToSplitTheCopyIsSplitByTheRegisteredSplitter) {
  // The sample bodies' faces lie within one period each: the split keeps
  // them, and the copy is consistent.
  for (const Sample& sample : Samples()) {
    SCOPED_TRACE(sample.name);
    QmCstPtr<QmBrepModel> source = ModelOf(sample.make());
    QmCopyAndConvertOptions options;
    options.alwaysSplit = 1;
    QmCstPtr<QmBrepModel> target(new QmBrepModel());
    ASSERT_EQ(CopyAndConvertBrepModel(*source, options, *target, nullptr), 0u);
    EXPECT_EQ(FacesOf(*target->GetBrepData()).size(), FacesOf(*source->GetBrepData()).size());
    EXPECT_EQ(target->GetBrepData()->CheckConsistency(0, nullptr), 0u);
  }
}
