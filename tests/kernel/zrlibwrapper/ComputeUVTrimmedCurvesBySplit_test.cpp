// The UV trimming curves made by the face splitting: faces on cylinders,
// spheres, cones and tori that lost their UV curves (all or some, a band
// across its surface's seam included) get them back lying on their 3D
// edges and bounding the same area; a marked face with wrong UV curves is
// rebuilt when forced; the body's own UV-curve computation reaches it
// through the face geometry table; failures are statuses, also when the
// count of failing faces is asked for.
#include "zrlibwrapper/ComputeUVTrimmedCurvesBySplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "kernel/zrlibwrapper/QmFaceGxBridgeFixtures.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/tools/QmSplitFacesOptions.h"

namespace {

class ComputeUVTrimmedCurvesBySplitTest : public prctest::StartedKernelTest {};

constexpr double kPi = 3.14159265358979323846;

std::vector<QmFace*> Faces(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  return std::vector<QmFace*>(faces.GetData(), faces.GetData() + faces.GetCount());
}

std::string Problems(QmBrepData& body) {
  QmConsistencyReport report;
  const uint32_t status = body.CheckConsistency(0, &report);
  std::string text = "status " + std::to_string(status);
  for (uint32_t i = 0; i < report.GetCount(); ++i)
    text += "; code " + std::to_string(report[i].m_uiCode) + " face " + std::to_string(report[i].m_uiFace);
  return text;
}

// Visits the co-edges of the face outside its point loops.
template <class F>
void ForEachCoEdge(const QmFace& face, F&& visit) {
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop->IsVertexLoop()) continue;
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) visit(*loop->GetCoEdge(k));
  }
}

// Takes the UV curves off the face's co-edges (every second one when
// asked), keeping those whose edge has no 3D curve to stand for them.
void DropUVCurves(QmFace& face, bool everySecond) {
  uint32_t k = 0;
  ForEachCoEdge(face, [&](const QmCoEdge& coEdge) {
    const QmEdge* edge = coEdge.GetEdge();
    if (edge == nullptr || edge->GetCurve() == nullptr) return;
    if (!everySecond || k++ % 2 == 0) const_cast<QmCoEdge&>(coEdge).SetUVCurve(nullptr);
  });
}

// The largest distance from the points of the co-edge's UV curve on the
// face's surface (21 samples over its interval) to its edge's 3D curve;
// -1 when a step fails.
double DeviationFromEdge(const QmFace& face, const QmCoEdge& coEdge) {
  const QmgCurve* uv = coEdge.GetUVCurve();
  const QmEdge* edge = coEdge.GetEdge();
  if (uv == nullptr || edge == nullptr || edge->GetCurve() == nullptr) return -1.0;
  const QmgInterval range = uv->GetInterval();
  const QmgInterval edgeRange = edge->GetInterval();
  double largest = 0.0;
  for (int i = 0; i <= 20; ++i) {
    QmgVector3d p, q;
    if (uv->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * i / 20.0, &p) != 0) return -1.0;
    if (face.GetSurface()->Evaluate(QmgVector2d(p.m_dX, p.m_dY), &q) != 0) return -1.0;
    QmgArray<QmgCurvePointResult> found;
    if (edge->GetCurve()->ProjectPoint(&edgeRange, q, true, nullptr, nullptr, 0, &found) != 0 ||
        found.Count() == 0)
      return -1.0;
    largest = std::max(largest, found.m_pData[0].m_dValue);
  }
  return largest;
}

// Every co-edge outside point loops has a UV curve that runs along its
// edge within the edge's tolerance (at least the body's); the body is
// valid and its faces bound the area they bounded before.
void ExpectUVCurvesOnTheirEdges(QmBrepData& body, double area) {
  EXPECT_EQ(body.CheckConsistency(0, nullptr), 0u) << Problems(body);
  double total = 0.0;
  for (const QmFace* face : Faces(body)) {
    EXPECT_TRUE(face->HasAllUVCurves(true));
    ForEachCoEdge(*face, [&](const QmCoEdge& coEdge) {
      if (coEdge.GetEdge()->GetCurve() == nullptr) return;
      const double allowed = std::max({coEdge.GetEdge()->GetTolerance(), body.GetTolerance(), 1e-9});
      const double deviation = DeviationFromEdge(*face, coEdge);
      EXPECT_GE(deviation, 0.0);
      EXPECT_LE(deviation, allowed);
    });
    total += qmfacebridgetest::FaceArea(*face);
  }
  EXPECT_NEAR(total, area, 1e-7 * area);
}

double TotalArea(QmBrepData& body) {
  double total = 0.0;
  for (const QmFace* face : Faces(body)) total += qmfacebridgetest::FaceArea(*face);
  return total;
}

struct Sample {
  const char* name;
  QmBrepData* (*make)();
  double area;  // 0: the faces' own, measured before
};

const Sample kSamples[] = {
    {"cylinder", &CreateSampleCylinder, 0.0},
    {"torus", &CreateSampleTorus, 0.0},
    {"cone frustum", &qmfacebridgetest::CreateConeFrustumBody, 0.0},
    // Bands bounded by two circles: nothing bounds them along the seam
    // they cross (nor can their area be measured along their loops).
    {"cylinder band", [] { return qmfacebridgetest::CreateBandBody(false); }, 2 * kPi},
    {"torus band", [] { return qmfacebridgetest::CreateBandBody(true); }, 6 * kPi * kPi},
};

}  // namespace

TEST_F(ComputeUVTrimmedCurvesBySplitTest, MissingUVCurvesComeBackOnTheirEdges) {
  for (const Sample& s : kSamples) {
    for (const bool everySecond : {false, true}) {
      SCOPED_TRACE(std::string(s.name) + (everySecond ? ", every second UV curve gone" : ", all UV curves gone"));
      QmCstPtr<QmBrepData> body(s.make());
      ASSERT_TRUE(body);
      const double area = s.area != 0.0 ? s.area : TotalArea(*body);
      ASSERT_GT(area, 0.0);
      for (QmFace* face : Faces(*body)) DropUVCurves(*face, everySecond);
      ASSERT_FALSE(body->HasAllUVCurves(true));
      uint32_t failures = 7;
      ASSERT_EQ(ComputeUVTrimmedCurvesBySplit(body.Get(), 0, &failures, true, false), 0u);
      EXPECT_EQ(failures, 0u);
      ExpectUVCurvesOnTheirEdges(*body, area);
    }
  }
}

TEST_F(ComputeUVTrimmedCurvesBySplitTest, TheBodysOwnComputationCallsIt) {
  // Through the face geometry table, without a count.
  QmCstPtr<QmBrepData> body(CreateSampleTorus());
  const double area = TotalArea(*body);
  for (QmFace* face : Faces(*body)) DropUVCurves(*face, false);
  ASSERT_EQ(body->ComputeUVTrimmedCurves(0, nullptr, true, false), 0u);
  ExpectUVCurvesOnTheirEdges(*body, area);
}

TEST_F(ComputeUVTrimmedCurvesBySplitTest, AMarkedFaceWithItsUVCurvesIsSplitOnlyWhenForced) {
  // The band has all its UV curves: force offers it, marked, to the split,
  // which cuts it at the seam it crosses into a new face.
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force);
    QmCstPtr<QmBrepData> body(qmfacebridgetest::CreateBandBody(false));
    // Held, so that a replaced face's address is not taken again.
    const QmCstPtr<QmFace> band(Faces(*body)[0]);
    band->AddAdditionalData(new QmgAdditionalData(kQmSplitFaceMarkerKind, 1, 1));
    uint32_t failures = 7;
    ASSERT_EQ(ComputeUVTrimmedCurvesBySplit(body.Get(), 0, &failures, true, force), 0u);
    EXPECT_EQ(failures, 0u);
    const std::vector<QmFace*> after = Faces(*body);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0] != band.Get(), force);
    // The uncut band's area cannot be measured along its loops.
    if (force) ExpectUVCurvesOnTheirEdges(*body, 2 * kPi);
  }
}

TEST_F(ComputeUVTrimmedCurvesBySplitTest, FailuresAreStatusesWithOrWithoutTheCount) {
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    uint32_t status, failingFaces;
  };
  const Case cases[] = {
      {"no body", [] { return static_cast<QmBrepData*>(nullptr); }, 200, 0},
      {"no topology context", [] { return new QmBrepData; }, 200, 0},
      // A face that no attempt can convert: its outer-loop index names no
      // loop.
      {"a face that cannot be split",
       [] {
         QmBrepData* body = CreateSampleCylinder();
         QmFace* face = body->GetFace(0, nullptr, nullptr);
         DropUVCurves(*face, false);
         face->SetOuterLoopIndex(7);
         return body;
       },
       14, 1},
      // An edge with neither a 3D curve nor UV curves: the preparation
      // refuses the body before any face is split, so no face is counted.
      {"a body that cannot be prepared",
       [] {
         QmBrepData* body = CreateSampleCylinder();
         QmFace* face = body->GetFace(0, nullptr, nullptr);
         QmEdge* seam = face->GetLoop(0)->GetCoEdge(1)->GetEdge();
         seam->SetCurve(nullptr);
         ForEachCoEdge(*face, [&](const QmCoEdge& c) {
           if (c.GetEdge() == seam) const_cast<QmCoEdge&>(c).SetUVCurve(nullptr);
         });
         return body;
       },
       8, 0},
      // The sphere's seam runs through its poles, where the library cannot
      // project it: the split goes through, but the seam keeps no UV
      // curve, which is no success.
      {"an edge the library cannot project",
       [] {
         QmBrepData* body = CreateSampleSphere();
         DropUVCurves(*body->GetFace(0, nullptr, nullptr), false);
         return body;
       },
       0xFFFFFFFFu, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool counted : {false, true}) {
      SCOPED_TRACE(counted);
      QmCstPtr<QmBrepData> body(c.make());
      uint32_t failures = 7;
      EXPECT_EQ(ComputeUVTrimmedCurvesBySplit(body.Get(), 0, counted ? &failures : nullptr, true, false), c.status);
      EXPECT_EQ(failures, counted ? c.failingFaces : 7u);
    }
  }
}
