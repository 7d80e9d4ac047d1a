// The copy-and-convert of B-rep models: every sample body converts into a
// new body of the same faces whose surfaces are of the kinds allowed, the
// source is left as it was, the source faces learn which new faces came
// from them, and what cannot be done is a status.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "kernel/tessellation/ClosedCylinderSamples.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmkgeom/QmgTypeList.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCopyAndConvertOptions.h"
#include "topology/QmBrepData.h"
#include "topology/QmConvertToNurbs.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"
#include "zrlibwrapper/QmBrepModelBridge.h"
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

// With the edge bit too, every new edge names its source edge by its
// number in order of first use over faces, loops and co-edges (the order
// the model-adapting visitor numbers the source edges in): the edge there
// runs between the same points.
TEST(QmCopyAndConvertBrepModel, EdgesNameTheirSourceEdgesInOrderOfFirstUse) {
  const QmgTypeList noKinds;
  const auto firstUse = [](const QmBrepData& body) {
    std::vector<QmEdge*> edges;
    for (QmFace* face : FacesOf(body))
      for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
        const QmLoop* loop = face->GetLoops().m_pData[l].Get();
        for (uint32_t c = 0; loop != nullptr && c < loop->GetCoEdgeCount(); ++c) {
          QmEdge* edge = loop->GetCoEdge(c) != nullptr ? loop->GetCoEdge(c)->GetEdge() : nullptr;
          if (edge != nullptr && std::find(edges.begin(), edges.end(), edge) == edges.end()) edges.push_back(edge);
        }
      }
    return edges;
  };
  const auto pointOf = [](const QmVertex* vertex) {
    QmgVector3d p;
    return vertex != nullptr ? vertex->GetPoint(p) : p;
  };
  for (const Sample& sample : Samples()) {
    SCOPED_TRACE(sample.name);
    QmCstPtr<QmBrepModel> source = ModelOf(sample.make());
    ASSERT_TRUE(source);
    const std::vector<QmEdge*> sourceEdges = firstUse(*source->GetBrepData());
    QmCopyAndConvertOptions options;
    options.surfaceKinds = &noKinds;
    options.curveKinds = &noKinds;
    options.recordSourceFaces = 3;
    QmCstPtr<QmBrepModel> target(new QmBrepModel());
    ASSERT_EQ(CopyAndConvertBrepModel(*source, options, *target, nullptr), 0u);
    const std::vector<QmEdge*> converted = firstUse(*target->GetBrepData());
    ASSERT_EQ(converted.size(), sourceEdges.size());
    std::vector<bool> named(sourceEdges.size(), false);
    for (QmEdge* edge : converted) {
      const QmgCountedPtr<QmgAdditionalData> tag = edge->FindAdditionalData(106);
      ASSERT_TRUE(tag);
      const auto& indices = static_cast<const QmgAdditionalDataBaseTypes&>(*tag).m_aiIntegers;
      ASSERT_EQ(indices.Count(), 1u);
      ASSERT_GE(indices[0], 0);
      ASSERT_LT(static_cast<size_t>(indices[0]), sourceEdges.size());
      EXPECT_FALSE(named[indices[0]]) << "source edge " << indices[0] << " named twice";
      named[indices[0]] = true;
      const QmEdge* from = sourceEdges[indices[0]];
      EXPECT_LT((pointOf(edge->GetStartVertex()) - pointOf(from->GetStartVertex())).SquaredLength(), 1e-18);
      EXPECT_LT((pointOf(edge->GetEndVertex()) - pointOf(from->GetEndVertex())).SquaredLength(), 1e-18);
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

// A closed cylinder whose lateral face's two circles start off the seam
// (at 90, 180 or 270 degrees) runs on past the end of the surface's domain. Converted and shrunk as the quadtree tessellation
// asks, the new surface and the new face's domain hold the whole loops:
// every UV curve of the lateral face lies inside both. Such a face was
// once converted over its box cut at the domain's end (three quarters of
// the turn for a start at 90), so its UV curves could not be had (11).
TEST(QmCopyAndConvertBrepModel, ALoopRunningAcrossTheSeamStaysOnTheConvertedSurface) {
  const QmgTypeList noKinds;
  for (const double start : {90.0, 180.0, 270.0}) {
      SCOPED_TRACE(start);
      QmCstPtr<QmBrepModel> source = ModelOf(MakeClosedCylinder({"band", start, false, false}));
      ASSERT_TRUE(source);
      QmCopyAndConvertOptions options;
      options.shrinkGeometry = 1;
      options.shrinkQualifier = 1;
      options.computeMissingUVCurves = 1;
      options.surfaceKinds = &noKinds;
      options.curveKinds = &noKinds;
      QmCstPtr<QmBrepModel> target(new QmBrepModel());
      ASSERT_EQ(CopyAndConvertBrepModel(*source, options, *target, nullptr), 0u);
      ASSERT_NE(target->GetBrepData(), nullptr);
      const std::vector<QmFace*> faces = FacesOf(*target->GetBrepData());
      ASSERT_EQ(faces.size(), 3u);
      QmFace& lateral = *faces[0];
      ASSERT_NE(lateral.GetSurface(), nullptr);
      QmgDomain face;
      const QmgDomain domain = lateral.GetUVDomain(face);
      const QmgDomain surface = lateral.GetSurface()->GetDomain();
      const double slack = 1e-6;
      for (uint32_t l = 0; l < lateral.GetNumberOfLoops(); ++l)
        for (uint32_t c = 0; c < lateral.GetLoop(l)->GetCoEdgeCount(); ++c) {
          const QmgCurve* uv = lateral.GetLoop(l)->GetCoEdge(c)->GetUVCurve();
          ASSERT_NE(uv, nullptr);
          const QmgInterval range = uv->GetInterval();
          for (int k = 0; k <= 8; ++k) {
            QmgVector3d p;
            ASSERT_EQ(uv->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * k / 8.0, &p), 0u);
            for (const QmgDomain* box : {&domain, &surface}) {
              EXPECT_GE(p.m_dX, box->m_min.m_dX - slack);
              EXPECT_LE(p.m_dX, box->m_max.m_dX + slack);
              EXPECT_GE(p.m_dY, box->m_min.m_dY - slack);
              EXPECT_LE(p.m_dY, box->m_max.m_dY + slack);
            }
          }
        }
    }
}

// The library registers the driver as the B-rep model's conversion: a
// model's own copy-and-convert gives a new model of NURBS faces, one for
// each face of the source.
TEST(QmCopyAndConvertBrepModel, IsTheModelsConversion) {
  EXPECT_EQ(BrepModelBridgeServices().convert, &CopyAndConvertBrepModelEntry);
  QmCstPtr<QmBrepModel> source = ModelOf(CreateSampleCylinder());
  ASSERT_TRUE(source);
  const QmgTypeList noKinds;
  QmCopyAndConvertOptions options;
  options.surfaceKinds = &noKinds;
  options.curveKinds = &noKinds;
  QmBrepModel* made = nullptr;
  ASSERT_EQ(source->CopyAndConvert(reinterpret_cast<const uint8_t*>(&options), made, nullptr), 0u);
  QmCstPtr<QmBrepModel> converted(made);
  ASSERT_TRUE(converted);
  ASSERT_NE(converted->GetBrepData(), nullptr);
  const std::vector<QmFace*> faces = FacesOf(*converted->GetBrepData());
  EXPECT_EQ(faces.size(), FacesOf(*source->GetBrepData()).size());
  for (const QmFace* face : faces)
    EXPECT_EQ(face->GetSurface()->GetType(), static_cast<uint32_t>(kQmgTypeBSplineSurface));
}

TEST(QmCopyAndConvertBrepModel, AskedToSplitTheCopyIsSplitAtItsSeams) {
  // The sample bodies' faces lie within one period each: the split keeps
  // them (the face with a hole too: no UV curves are asked for, so its
  // loops are not cut), and the copy is consistent.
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

namespace {

void DropUVCurves(QmBrepData& body) {
  for (QmFace* face : FacesOf(body))
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l)
      for (uint32_t c = 0; c < face->GetLoop(l)->GetCoEdgeCount(); ++c)
        face->GetLoop(l)->GetCoEdge(c)->SetUVCurve(nullptr);
}

}  // namespace

// The copy is split as its own options say: the faces are cut along their
// loops only when UV curves are asked for (the split gives the pieces
// theirs), also where no seam split is due; without them a split keeps
// the face with a hole whole.
TEST(QmCopyAndConvertBrepModel, TheCopysFacesAreCutAlongTheirLoopsWhenUVCurvesAreAskedFor) {
  struct Case {
    const char* name;
    uint8_t alwaysSplit, computeMissingUVCurves;
    bool dropUVCurves;
    size_t faces;
  };
  const Case cases[] = {
      {"split, no UV curves asked for", 1, 0, false, 1},
      {"split, UV curves asked for", 1, 1, false, 2},
      {"UV curves asked for and all there: no split", 0, 1, false, 1},
      {"UV curves asked for and missing", 0, 1, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> source = ModelOf(CreateSampleFaceWithHole());
    if (c.dropUVCurves) DropUVCurves(*source->GetBrepData());
    QmCopyAndConvertOptions options;
    options.alwaysSplit = c.alwaysSplit;
    options.computeMissingUVCurves = c.computeMissingUVCurves;
    QmCstPtr<QmBrepModel> target(new QmBrepModel());
    ASSERT_EQ(CopyAndConvertBrepModel(*source, options, *target, nullptr), 0u);
    QmBrepData& body = *target->GetBrepData();
    EXPECT_EQ(body.CheckConsistency(0, nullptr), 0u);
    const std::vector<QmFace*> faces = FacesOf(body);
    EXPECT_EQ(faces.size(), c.faces);
    for (const QmFace* face : faces) {
      EXPECT_EQ(face->GetNumberOfLoops(), c.faces == 1 ? 2u : 1u);
      if (c.computeMissingUVCurves != 0) {
        EXPECT_TRUE(face->HasAllUVCurves(false));
      }
    }
  }
}

// A face the split cannot convert (its outer-loop index names no loop) is
// a status and a report record; keeping partial results, the split goes on
// to the other faces, and each failing face has its record.
TEST(QmCopyAndConvertBrepModel, FacesWhoseSplitFailsAreReported) {
  for (const uint8_t keep : {0, 1}) {
    SCOPED_TRACE(keep);
    QmCstPtr<QmBrepModel> source = ModelOf(CreateSampleCylinder());
    const std::vector<QmFace*> faces = FacesOf(*source->GetBrepData());
    ASSERT_EQ(faces.size(), 3u);
    faces[0]->SetOuterLoopIndex(7);
    faces[2]->SetOuterLoopIndex(7);
    QmCopyAndConvertOptions options;
    options.alwaysSplit = 1;
    options.keepPartialResult = keep;
    QmCstPtr<QmBrepModel> target(new QmBrepModel());
    QmTArray<QmNurbProblem> reports;
    EXPECT_EQ(CopyAndConvertBrepModel(*source, options, *target, &reports), 14u);
    ASSERT_EQ(reports.GetCount(), keep != 0 ? 2u : 1u);
    for (uint32_t i = 0; i < reports.GetCount(); ++i) {
      EXPECT_EQ(reports[i].m_uiFace, i == 0 ? 0u : 2u);
      EXPECT_EQ(reports[i].m_uiEntityType, 1000009u);
      EXPECT_EQ(reports[i].m_uiCode, 14u);
    }
  }
}
