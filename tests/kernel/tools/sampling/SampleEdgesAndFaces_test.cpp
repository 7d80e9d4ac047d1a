// The sampling of B-rep models: the settings record and its frame, the
// samples along co-edges (start left out, end included, unit tangents),
// the face grids in their UV domains with the inside bits of trimmed
// faces, the slots of the body-wide records, and the copy and move rules
// the host relies on.
#include "tools/sampling/SampleEdgesAndFaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "QmSampleBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {

using namespace zrvq::tools::sampling;

class Sampling : public prctest::StartedKernelTest {};

QmCstPtr<QmBrepModel> ModelOf(QmBrepData* body) {
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  model->SetBrepData(body);
  return model;
}

// A record whose frame is set (face sampling refuses a scale of 0).
ExtractParameters Framed(double scale = 1.0) {
  ExtractParameters p;
  p.m_dScale = scale;
  return p;
}

double Distance(const double* a, const QmgVector3d& b) {
  return std::sqrt((a[0] - b.m_dX) * (a[0] - b.m_dX) + (a[1] - b.m_dY) * (a[1] - b.m_dY) +
                   (a[2] - b.m_dZ) * (a[2] - b.m_dZ));
}

}  // namespace

TEST(ExtractParameters, DefaultsOptionsAndIdentity) {
  ExtractParameters p;
  EXPECT_EQ(p.GetSamplesU(), 10u);
  EXPECT_EQ(p.GetSamplesV(), 10u);
  EXPECT_EQ(p.GetSamplesPerCoEdge(), 10u);
  EXPECT_EQ(p.GetOptions(), 0u);
  EXPECT_FALSE(p.GetNormalize());
  EXPECT_EQ(p.GetScale(), 0.0);
  double offset[3] = {7, 7, 7};
  EXPECT_EQ(p.GetOffset(offset), offset);
  for (double o : offset) EXPECT_EQ(o, 0.0);
  p.SetSamplesU(4);
  p.SetSamplesV(3);
  EXPECT_EQ(p.GetSampleCount(), 12u);
  p.SetOptions(1);
  p.AddOptions(2);
  EXPECT_EQ(p.GetOptions(), 3u);
  EXPECT_EQ(p.GetType(), 1001902u);
  EXPECT_TRUE(p.IsKindOf(1001902));
  EXPECT_FALSE(p.IsKindOf(1001901));
  EXPECT_EQ(p.GetKindOfDepth(1001902), 0u);
  EXPECT_EQ(p.GetKindOfDepth(1001901), 0xFFFFFFFFu);
  EXPECT_STREQ(p.GetClassName(), "ExtractParameters");
  // No frame: a point is not normalised.
  double point[3] = {1, 2, 3};
  EXPECT_FALSE(p.NormalizePoint(point));
  EXPECT_EQ(point[0], 1.0);
}

TEST_F(Sampling, TheFrameIsTheBodysBox) {
  struct Case {
    const char* name;
    double box[6];
    double scale;
  };
  const Case cases[] = {
      // z is as long as x, not longer: x's extent stays the scale.
      {"10 x 4 x 10", {0, 0, 0, 10, 4, 10}, 10.0},
      {"longest along y", {-1, -3, 0, 1, 3, 1}, 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleUnitCube());
    ASSERT_EQ(model->GetBrepData()->SetBoundingBox(0x20, c.box), 0u);
    ExtractParameters p;
    ASSERT_EQ(p.ComputeFrame(model.Get()), 0u);
    EXPECT_NEAR(p.GetScale(), c.scale, 1e-6);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.m_sOffset[k], -(c.box[k] + c.box[k + 3]) / 2, 1e-6);
    // The box's centre goes to the origin, its longest side to a unit.
    double centre[3] = {(c.box[0] + c.box[3]) / 2, (c.box[1] + c.box[4]) / 2, (c.box[2] + c.box[5]) / 2};
    ASSERT_TRUE(p.NormalizePoint(centre));
    for (double v : centre) EXPECT_NEAR(v, 0.0, 1e-6);
  }
}

TEST_F(Sampling, BuiltFromAModelTheBodyIsPreparedAndFramed) {
  // The sample cylinder's faces have all their UV curves, each within one
  // period: the preparation keeps them.
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleCylinder());
  ExtractParameters p(model.Get());
  EXPECT_EQ(p.m_iStatus, 0);
  EXPECT_EQ(model->GetBrepData()->CountFaces(), 3u);
  EXPECT_NEAR(p.GetScale(), 2.0, 1e-6);
  EXPECT_NEAR(p.m_sOffset[2], -1.0, 1e-6);
  // A model without body is a status.
  QmCstPtr<QmBrepModel> empty(new QmBrepModel);
  EXPECT_EQ(ExtractParameters(empty.Get()).m_iStatus, 20);
}

TEST_F(Sampling, CoEdgesAreSampledFromAfterTheirStartToTheirEnd) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const QmCoEdge& coEdge = *cube->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0);
  QmCstPtr<QmgCurve> curve;
  QmgInterval interval;
  ASSERT_EQ(coEdge.Get3DCurveAndInterval(curve, interval), 0u);
  for (bool normalize : {false, true}) {
    SCOPED_TRACE(normalize);
    ExtractParameters p = Framed(2.0);
    p.m_sOffset[0] = 1.0;
    p.SetNormalize(normalize);
    SampledEdge samples;
    ASSERT_EQ(SampleCoEdge(coEdge, p, samples), 0u);
    ASSERT_EQ(samples.m_adPoints.size(), 30u);
    ASSERT_EQ(samples.m_adTangents.size(), 30u);
    for (int i = 1; i <= 10; ++i) {
      const double t = interval.m_dMin + i / 10.0 * (interval.m_dMax - interval.m_dMin);
      QmgVector3d expected;
      ASSERT_EQ(curve->EvaluatePoint(t, &expected), 0u);
      if (normalize) expected = QmgVector3d((expected.m_dX + 1.0) / 2, expected.m_dY / 2, expected.m_dZ / 2);
      EXPECT_LT(Distance(&samples.m_adPoints[3 * (i - 1)], expected), 1e-12) << i;
      const double* d = &samples.m_adTangents[3 * (i - 1)];
      EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0, 1e-12);
    }
  }
  // No samples asked: none, and no failure.
  ExtractParameters none;
  none.SetSamplesPerCoEdge(0);
  SampledEdge empty;
  EXPECT_EQ(SampleCoEdge(coEdge, none, empty), 0u);
  EXPECT_TRUE(empty.m_adPoints.empty());
}

TEST_F(Sampling, FaceGridsRunOverTheDomainWithTheirInsideBits) {
  // The square [0, 4]^2 with the hole [1, 3]^2.
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  const QmFace& face = *body->GetFace(0, nullptr, nullptr);
  QmgDomain domain;
  face.GetUVDomain(domain);
  ExtractParameters p = Framed();
  p.SetSamplesU(8);
  p.SetSamplesV(8);
  SampledFace samples;
  ASSERT_EQ(SampleFace(face, p, samples), 0u);
  ASSERT_EQ(samples.m_adPoints.size(), 3u * 64);
  ASSERT_EQ(samples.m_adNormals.size(), 3u * 64);
  ASSERT_EQ(samples.m_abInside.GetCount(), 64u);
  const double du = (domain.m_max.m_dX - domain.m_min.m_dX) / 8, dv = (domain.m_max.m_dY - domain.m_min.m_dY) / 8;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      const QmgVector2d uv(domain.m_min.m_dX + i * du, domain.m_min.m_dY + j * dv);
      QmgVector3d expected;
      ASSERT_EQ(face.GetSurface()->Evaluate(uv, &expected), 0u);
      EXPECT_LT(Distance(&samples.m_adPoints[3 * (i * 8 + j)], expected), 1e-12) << i << " " << j;
    }
  // Points off the loops: on the face, or in the hole.
  struct Probe {
    int i, j;
    bool inside;
  };
  for (const Probe& probe : {Probe{1, 1, true}, Probe{4, 4, false}, Probe{3, 5, false}, Probe{7, 7, true},
                             Probe{1, 7, true}}) {
    const double u = domain.m_min.m_dX + probe.i * du, v = domain.m_min.m_dY + probe.j * dv;
    // The domain is the outer square's: a probe off the loops stays so.
    ASSERT_TRUE(std::fabs(u - 1) > 0.1 && std::fabs(u - 3) > 0.1 && std::fabs(v - 1) > 0.1 && std::fabs(v - 3) > 0.1);
    EXPECT_EQ(samples.m_abInside.Get(probe.i * 8 + probe.j), probe.inside) << probe.i << " " << probe.j;
  }
  // Appended after what the record holds.
  ASSERT_EQ(SampleFace(face, p, samples), 0u);
  EXPECT_EQ(samples.m_abInside.GetCount(), 128u);
  // Without a frame the face is refused.
  SampledFace refused;
  EXPECT_EQ(SampleFace(face, ExtractParameters(), refused), 20u);
  EXPECT_TRUE(refused.m_adPoints.empty());
}

TEST_F(Sampling, BodyRecordsHoldTwoSlotsPerEdgeAndOneEntryPerFace) {
  // The open box: 12 edges, the four top ones used by one co-edge each.
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleOpenShell());
  ExtractParameters p = Framed();
  p.SetSamplesPerCoEdge(4);
  SampledEdges edges;
  ASSERT_EQ(SampleEdges(*model, p, edges), 0u);
  ASSERT_EQ(edges.m_aadPoints.size(), 24u);
  ASSERT_EQ(edges.m_aadTangents.size(), 24u);
  uint32_t empty = 0;
  for (const std::vector<double>& slot : edges.m_aadPoints) {
    if (slot.empty()) ++empty;
    else EXPECT_EQ(slot.size(), 12u);
  }
  EXPECT_EQ(empty, 4u);

  p.SetSamplesU(2);
  p.SetSamplesV(3);
  SampledFaces faces;
  ASSERT_EQ(SampleFaces(*model, p, faces), 0u);
  ASSERT_EQ(faces.m_aadPoints.size(), 5u);
  for (uint32_t f = 0; f < 5; ++f) {
    EXPECT_EQ(faces.m_aadPoints[f].size(), 18u);
    EXPECT_EQ(faces.m_aadNormals[f].size(), 18u);
    EXPECT_EQ(faces.m_aabInside[f].GetCount(), 6u);
  }

  // A body without faces or edges: the face record is left, the edge
  // record emptied.
  QmBrepData* raw = nullptr;
  ASSERT_EQ(QmBrepData::Create(nullptr, 0, raw), 0u);
  QmCstPtr<QmBrepModel> hollow = ModelOf(raw);
  EXPECT_EQ(SampleFaces(*hollow, p, faces), 0u);
  EXPECT_EQ(faces.m_aadPoints.size(), 5u);
  EXPECT_EQ(SampleEdges(*hollow, p, edges), 0u);
  EXPECT_TRUE(edges.m_aadPoints.empty());
  // No body at all.
  QmCstPtr<QmBrepModel> none(new QmBrepModel);
  EXPECT_EQ(SampleEdges(*none, p, edges), 20u);
  EXPECT_EQ(SampleFaces(*none, p, faces), 20u);
}

TEST(SampleRecords, CopiesAndMovesAsTheHostExpects) {
  EdgeInformation info(3);
  info.m_auiValues = {1, 2, 3, 4, 5};
  info.m_sSamples.m_adPoints = {1, 2, 3};
  EXPECT_EQ(EdgeInformation().m_uiKind, 255u);
  // A copy leaves the values behind; a copy assignment keeps the target's.
  EdgeInformation copy(info);
  EXPECT_EQ(copy.m_uiKind, 3u);
  EXPECT_TRUE(copy.m_auiValues.empty());
  EXPECT_EQ(copy.m_sSamples.m_adPoints.size(), 3u);
  EdgeInformation target;
  target.m_auiValues = {9};
  target = info;
  EXPECT_EQ(target.m_auiValues, std::vector<uint32_t>{9});
  // A move carries them.
  EdgeInformation moved(std::move(info));
  EXPECT_EQ(moved.m_auiValues.size(), 5u);
  // A co-edge's samples stay with the source of a move.
  SampledEdge edge;
  edge.m_adPoints = {1, 2, 3};
  SampledEdge taken(std::move(edge));
  EXPECT_EQ(edge.m_adPoints.size(), 3u);
  EXPECT_EQ(taken.m_adPoints.size(), 3u);
  // A face's samples move out on construction, are copied on assignment.
  SampledFace face;
  face.m_adPoints = {1, 2, 3};
  face.m_abInside.Append(true);
  SampledFace assigned;
  assigned = std::move(face);
  EXPECT_EQ(face.m_adPoints.size(), 3u);
  SampledFace constructed(std::move(face));
  EXPECT_TRUE(face.m_adPoints.empty());
  EXPECT_TRUE(constructed.m_abInside.Get(0));
  // The body records move their arrays out.
  SampledFaces all;
  all.m_aadPoints.resize(2);
  SampledFaces other(std::move(all));
  EXPECT_TRUE(all.m_aadPoints.empty());
  EXPECT_EQ(other.m_aadPoints.size(), 2u);
}
