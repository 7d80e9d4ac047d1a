// One kernel face through the face bridge: the one-face GxBrep it becomes
// (one GxEdge per kernel edge, seam edges with two use pairs, the maps back
// reaching every kernel entity, parameter curves fitted to their uses,
// the outer loop first, cutting loops marked on surfaces closed both
// ways), the caller's substitute surface and domain, and bad faces
// answered with a status and the body left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "QmFaceGxBridgeFixtures.h"
#include "QmSampleBodies.h"
#include "geomlib/adapters/GxQmgSurfaceConversion.h"
#include "geomlib/base/GxAttribute.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "geomlib/topology/GxVertex.h"
#include "kernel/topology/TopoCoreTestSupport.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmFaceGxBridge.h"

namespace {

using namespace qmfacebridgetest;

// The face-use of the Gx face whose loops mirror the kernel loops.
GxFaceuse* FollowedFaceuse(const QmFaceGxBridge& bridge) {
  GxFaceuse* use = bridge.GetGxFace()->GetFaceuse();
  return use->GetSide() == bridge.m_uiOrientation ? use : use->GetMate();
}

// Every use's parameter curve starts and ends under its 3D curve's ends
// (the uv curves were turned where they ran against their co-edges) and
// runs over its edge's interval.
void ExpectParameterCurvesFollowTheirUses(GxFace& face) {
  GxTA<GxLoopuse*> loopuses;
  face.GetLoopuses(loopuses);
  for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
    GxTA<GxEdgeuse*> uses;
    loopuses[l]->GetEdgeuses(uses);
    for (uint32_t k = 0; k < uses.GetCount(); ++k) {
      const GxCurve* pcurve = uses[k]->GetPairCurve();
      if (pcurve == nullptr) continue;
      GxExtent1d natural;
      pcurve->GetNaturalInterval(&natural);
      const GxExtent1d& interval = uses[k]->GetEdge()->GetInterval();
      EXPECT_NEAR(natural.m_dMin, interval.m_dMin, 1e-12);
      EXPECT_NEAR(natural.m_dMax, interval.m_dMax, 1e-12);
      for (double t : {0.0, 1.0}) {
        GxVector3d uv, expected, onSurface;
        ASSERT_EQ(uses[k]->Evaluate(t, true, &uv, nullptr), kGxSuccess);
        ASSERT_EQ(uses[k]->Evaluate(t, false, &expected, nullptr), kGxSuccess);
        ASSERT_EQ(face.GetSurface()->EvaluatePoint(uv.x, uv.y, &onSurface), kGxSuccess);
        EXPECT_NEAR((onSurface - expected).Length(), 0.0, 1e-6) << "loop-use " << l << " use " << k << " t " << t;
      }
    }
  }
}

// A one-face B-rep mirroring the face: one GxEdge per kernel edge with a
// use pair per co-edge, the maps reaching every kernel co-edge, edge and
// vertex, tolerances at least the context's.
TEST(QmFaceGxBridge, SampleFacesBecomeOneFaceBrepsWithTheirMaps) {
  struct Case {
    const char* name;
    std::function<QmBrepData*()> make;
    uint32_t face;
    // With its first edge's 3D curve taken away: the library makes one
    // from the uv curve.
    bool dropFirstEdgeCurve = false;
  };
  const Case cases[] = {
      {"cube face", CreateSampleUnitCube, 0},
      {"cube face, edge without 3D curve", CreateSampleUnitCube, 2, true},
      {"plane with a hole", CreateSampleFaceWithHole, 0},
      {"cylinder lateral face", CreateSampleCylinder, 0},
      {"sphere", CreateSampleSphere, 0},
      {"torus", CreateSampleTorus, 0},
      {"cone frustum", [] { return CreateConeFrustumBody(); }, 0},
      {"trimmed B-spline patch", CreateSampleTrimmedPatch, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    ASSERT_TRUE(body);
    QmFace* face = FaceAt(*body, c.face);
    ASSERT_NE(face, nullptr);
    if (c.dropFirstEdgeCurve) face->GetLoop(0)->GetCoEdge(0)->GetEdge()->SetCurve(nullptr);
    QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
    ASSERT_EQ(bridge.Build(face, 1, nullptr, nullptr, 0), 0u);
    GxBrep* brep = bridge.GetGxBrep();
    ASSERT_NE(brep, nullptr);
    EXPECT_EQ(brep->Validate(), kGxSuccess);
    EXPECT_EQ(bridge.GetFace(), face);
    ASSERT_NE(bridge.GetGxFace(), nullptr);
    EXPECT_EQ(bridge.m_uiOrientation, 1u);
    EXPECT_EQ(bridge.m_pGxSurface, bridge.GetGxFace()->GetSurface());
    GxTA<GxFace*> faces;
    brep->GetFaceList()->GetChildrenAs(faces);
    EXPECT_EQ(faces.GetCount(), 1u);

    const FaceUses uses = UsesOf(*face);
    GxTA<GxEdge*> edges;
    brep->GetEdgeList()->GetChildrenAs(edges);
    EXPECT_EQ(edges.GetCount(), uses.edges.size());
    EXPECT_EQ(bridge.m_oEdgeMap.size(), uses.edges.size());
    EXPECT_EQ(bridge.m_oFirstCoEdgeMap.size(), uses.edges.size());
    EXPECT_EQ(bridge.m_oEdgeuseMap.size(), uses.coEdges.size());
    EXPECT_TRUE(bridge.m_oCurveMap.empty());
    const double floor = body->GetTopoContext()->GetTolerance();
    for (GxEdge* edge : std::vector<GxEdge*>(edges.GetData(), edges.GetData() + edges.GetCount())) {
      ASSERT_EQ(bridge.m_oEdgeMap.count(edge), 1u);
      QmEdge* kernel = bridge.m_oEdgeMap.at(edge);
      GxTA<GxEdgeuse*> edgeUses;
      edge->GetEdgeuses(edgeUses);
      EXPECT_EQ(edgeUses.GetCount(), 2 * uses.useCount.at(kernel));
      EXPECT_GE(edge->GetTolerance(), floor);
      EXPECT_NE(edge->GetCurve(), nullptr);
      EXPECT_EQ(bridge.m_oFirstCoEdgeMap.at(kernel)->GetEdge(), kernel);
    }
    for (const auto& [use, coEdge] : bridge.m_oEdgeuseMap) {
      EXPECT_EQ(uses.coEdges.count(coEdge), 1u);
      EXPECT_EQ(bridge.m_oEdgeMap.at(use->GetEdge()), coEdge->GetEdge());
      EXPECT_EQ(use->GetFaceuse(), FollowedFaceuse(bridge));
    }
    std::set<const QmVertex*> vertices;
    for (const auto& [gx, kernel] : bridge.m_oVertexMap) {
      vertices.insert(kernel);
      EXPECT_GE(gx->GetTolerance(), floor);
    }
    EXPECT_EQ(vertices, uses.vertices);
    EXPECT_GE(bridge.GetGxFace()->GetTolerance(), floor);
    ExpectParameterCurvesFollowTheirUses(*bridge.GetGxFace());
    GxTA<GxLoopuse*> loopuses;
    bridge.GetGxFace()->GetLoopuses(loopuses);
    for (uint32_t l = 0; l < loopuses.GetCount(); ++l)
      EXPECT_FALSE(loopuses[l]->GetLoop()->IsCuttingLoop()) << "no loop winds round these surfaces";

    bridge.Reset();
    EXPECT_EQ(bridge.GetGxBrep(), nullptr);
    EXPECT_EQ(bridge.GetFace(), nullptr);
    EXPECT_TRUE(bridge.m_oEdgeMap.empty() && bridge.m_oEdgeuseMap.empty() && bridge.m_oVertexMap.empty());
  }
}

// The loops of a band round a torus wind round its first direction and
// are marked so; round a cylinder, closed one way only, they are not.
TEST(QmFaceGxBridge, LoopsWindingRoundASurfaceClosedBothWaysAreCuttingLoops) {
  struct Case {
    const char* name;
    bool torus;
    int32_t mark;  // -1: no mark
  };
  for (const Case& c : {Case{"torus band", true, 1}, Case{"cylinder band", false, -1}}) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(CreateBandBody(c.torus));
    ASSERT_TRUE(body);
    QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
    {
      const topotest::CaughtDebugStatistics caught;
      ASSERT_EQ(bridge.Build(FaceAt(*body, 0), 1, nullptr, nullptr, 0), 0u);
      EXPECT_EQ(topotest::g_printed.find("SET_CUTTING_LOOP_KERNEL") != std::string::npos, c.mark > 0);
    }
    EXPECT_EQ(bridge.GetGxBrep()->Validate(), kGxSuccess);
    GxTA<GxLoopuse*> loopuses;
    bridge.GetGxFace()->GetLoopuses(loopuses);
    ASSERT_EQ(loopuses.GetCount(), 2u);
    for (uint32_t l = 0; l < 2; ++l) {
      const GxAttribute* mark = loopuses[l]->GetLoop()->FindAttribute(kGxCuttingLoopAttribute);
      if (c.mark < 0) {
        EXPECT_EQ(mark, nullptr);
      } else {
        ASSERT_NE(mark, nullptr);
        ASSERT_EQ(mark->GetIntCount(), 1u);
        EXPECT_EQ(mark->GetInts()[0], c.mark);
      }
    }
  }
}

// The outer loop is converted first, the loop at position 0 taking its
// turn; no outer loop counts as loop 0.
TEST(QmFaceGxBridge, TheOuterLoopIsConvertedFirst) {
  for (const auto& [outer, order] : {std::pair<int16_t, std::vector<uint32_t>>{0, {0, 1}},
                                     {1, {1, 0}},
                                     {-1, {0, 1}},
                                     {2, {2, 1, 0}},
                                     {1, {1, 0, 2}}}) {
    SCOPED_TRACE(::testing::Message() << "outer loop " << outer << " of " << order.size());
    QmCstPtr<QmBrepData> body(CreatePlaneWithHoles(static_cast<uint32_t>(order.size()) - 1));
    QmFace* face = FaceAt(*body, 0);
    face->SetOuterLoopIndex(outer);
    QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
    ASSERT_EQ(bridge.Build(face, 1, nullptr, nullptr, 0), 0u);
    GxTA<GxLoopuse*> loopuses;
    FollowedFaceuse(bridge)->GetChildrenAs(loopuses);
    ASSERT_EQ(loopuses.GetCount(), order.size());
    for (uint32_t l = 0; l < order.size(); ++l) {
      GxTA<GxEdgeuse*> uses;
      loopuses[l]->GetEdgeuses(uses);
      ASSERT_GT(uses.GetCount(), 0u);
      for (uint32_t k = 0; k < uses.GetCount(); ++k)
        EXPECT_EQ(bridge.m_oEdgeuseMap.at(uses[k])->GetLoop(), face->GetLoop(order[l]));
    }
  }
}

// Orientation 1 keeps the face's sense, any other but 2 reverses it; a
// reversed loop is walked from its last co-edge.
TEST(QmFaceGxBridge, OrientationCodesPlaceTheFaceAndItsUses) {
  for (const auto& [code, placement] : {std::pair<uint32_t, uint32_t>{1, 1}, {0, 2}, {3, 2}}) {
    SCOPED_TRACE(::testing::Message() << "code " << code);
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    QmFace* face = FaceAt(*body, 0);
    QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
    ASSERT_EQ(bridge.Build(face, code, nullptr, nullptr, 0), 0u);
    EXPECT_EQ(bridge.m_uiOrientation, placement);
    EXPECT_EQ(bridge.GetGxBrep()->Validate(), kGxSuccess);
    ExpectParameterCurvesFollowTheirUses(*bridge.GetGxFace());
  }
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmLoop* loop = FaceAt(*body, 0)->GetLoop(0);
  loop->SetOrientation(0);
  QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
  ASSERT_EQ(bridge.Build(FaceAt(*body, 0), 1, nullptr, nullptr, 0), 0u);
  EXPECT_EQ(bridge.GetGxBrep()->Validate(), kGxSuccess);
  GxTA<GxLoopuse*> loopuses;
  FollowedFaceuse(bridge)->GetChildrenAs(loopuses);
  ASSERT_EQ(loopuses.GetCount(), 1u);
  GxTA<GxEdgeuse*> uses;
  loopuses[0]->GetEdgeuses(uses);
  ASSERT_EQ(uses.GetCount(), 4u);
  // The cycle holds the co-edges last to first, each run against its
  // kernel sense.
  std::set<const QmCoEdge*> seen;
  for (uint32_t k = 0; k < 4; ++k) {
    const QmCoEdge* coEdge = bridge.m_oEdgeuseMap.at(uses[k]);
    seen.insert(coEdge);
    EXPECT_EQ(uses[k]->GetSense(), coEdge->GetOrientation() == 1 ? 2u : 1u);
    EXPECT_EQ(bridge.m_oEdgeuseMap.at(uses[k]->GetNextInLoop()), coEdge->GetPreviousInLoop());
  }
  EXPECT_EQ(seen.size(), 4u);
  ExpectParameterCurvesFollowTheirUses(*bridge.GetGxFace());
}

// The caller's substitute surface and domain replace the face's; with the
// uv curves ignored the uses get none from the kernel.
TEST(QmFaceGxBridge, ASubstituteSurfaceAndDomainAreUsedAndKept) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmFace* face = FaceAt(*body, 0);
  QmgCountedPtr<QmgSurface> copy;
  ASSERT_EQ(face->GetSurface()->Clone(&copy), 0u);
  QmgDomain faceDomain;
  face->GetUVDomain(faceDomain);
  const QmgDomain domain(faceDomain.m_min.m_dX, 0.5, faceDomain.m_max.m_dX, 1.5);
  QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
  ASSERT_EQ(bridge.Build(face, 1, copy.Get(), &domain, 1), 0u);
  EXPECT_EQ(bridge.m_pSurfaceOverride.Get(), copy.Get());
  EXPECT_EQ(bridge.m_ucIgnoreUV, 1u);
  QmgCountedPtr<QmgSurface> wrapped;
  ASSERT_EQ(UnwrapGxQmgSurface(bridge.GetGxFace()->GetSurface(), &wrapped), 0u);
  EXPECT_EQ(wrapped.Get(), copy.Get());
  const GxExtent2d& box = bridge.GetGxFace()->GetParameterBox();
  EXPECT_DOUBLE_EQ(box.VMin(), 0.5);
  EXPECT_DOUBLE_EQ(box.VMax(), 1.5);
  for (const auto& [use, coEdge] : bridge.m_oEdgeuseMap) EXPECT_EQ(use->GetParameterCurve(), nullptr);
  // The face itself is not touched.
  EXPECT_NE(face->GetSurface(), copy.Get());
  // A reset lets the substitute go.
  bridge.Reset();
  EXPECT_FALSE(bridge.m_pSurfaceOverride);
}

// A face the bridge cannot convert gives a status; the body stays as it
// was (the bridge changes nothing in it) and the B-rep made so far goes
// with the next reset.
TEST(QmFaceGxBridge, BadFacesGiveAStatusAndLeaveTheBodyAsItWas) {
  struct Case {
    const char* name;
    std::function<QmBrepData*()> make;
    std::function<void(QmFace&)> spoil;
    uint32_t orientation;
    uint8_t ignoreUV;
    uint32_t status;
  };
  const uint32_t kFailure = 0xFFFFFFFFu;
  const Case cases[] = {
      {"face orientation 2", CreateSampleUnitCube, [](QmFace&) {}, 2, 0, kFailure},
      {"loop orientation 2", CreateSampleUnitCube, [](QmFace& f) { f.GetLoop(0)->SetOrientation(2); }, 1, 0,
       kFailure},
      {"co-edge orientation 2", CreateSampleUnitCube,
       [](QmFace& f) { f.GetLoop(0)->GetCoEdge(2)->SetOrientation(2); }, 1, 0, kFailure},
      {"outer loop past the loops", CreateSampleFaceWithHole, [](QmFace& f) { f.SetOuterLoopIndex(5); }, 1, 0,
       kFailure},
      {"no surface", CreateSampleUnitCube, [](QmFace& f) { f.SetSurface(nullptr); }, 1, 0, 200},
      {"edge without 3D curve, uv ignored", CreateSampleUnitCube,
       [](QmFace& f) { f.GetLoop(0)->GetCoEdge(1)->GetEdge()->SetCurve(nullptr); }, 1, 1, kFailure},
      {"edge without any curve", CreateSampleUnitCube,
       [](QmFace& f) {
         f.GetLoop(0)->GetCoEdge(1)->GetEdge()->SetCurve(nullptr);
         f.GetLoop(0)->GetCoEdge(1)->SetUVCurve(nullptr);
       },
       1, 0, kFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    QmFace* face = FaceAt(*body, 0);
    c.spoil(*face);
    const FaceSnapshot before = SnapshotOf(*face);
    QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
    EXPECT_EQ(bridge.Build(face, c.orientation, nullptr, nullptr, c.ignoreUV), c.status);
    EXPECT_EQ(bridge.GetFace(), nullptr);
    EXPECT_EQ(bridge.GetGxFace(), nullptr);
    EXPECT_TRUE(SnapshotOf(*face) == before);
    bridge.Reset();
    EXPECT_EQ(bridge.GetGxBrep(), nullptr);
  }
  // Nothing to convert with, or nothing to convert.
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmFaceGxBridge noContext(nullptr, body.Get());
  EXPECT_EQ(noContext.Build(FaceAt(*body, 0), 1, nullptr, nullptr, 0), 200u);
  QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
  EXPECT_EQ(bridge.Build(nullptr, 1, nullptr, nullptr, 0), 200u);
  QmCountedPtrArray<QmFace> faces;
  QmTArray<uint8_t> orientations;
  EXPECT_EQ(bridge.CreateKernelFaces(faces, orientations), 0u) << "no B-rep: nothing to bring back";
  EXPECT_EQ(faces.GetCount(), 0u);
}

}  // namespace
