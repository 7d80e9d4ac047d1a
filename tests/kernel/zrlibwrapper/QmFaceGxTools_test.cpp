// The face bridge's way back: a face the library left whole keeps its
// identity and takes the library's geometry; a face the library cut comes
// back as valid kernel faces over kernel edges split the way the library
// split them and shared between the pieces, with the face's area; the
// outer loop of a piece is the loop along a seam.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "QmFaceGxBridgeFixtures.h"
#include "QmSampleBodies.h"
#include "base/TPrintFunctions.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/base/GxAttribute.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxCEdge.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "geomlib/topology/GxVertex.h"
#include "kernel/topology/TopoCoreTestSupport.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "zrlibwrapper/QmFaceGxBridge.h"
#include "zrlibwrapper/QmFaceGxTools.h"

namespace {

using namespace qmfacebridgetest;

struct Pieces {
  QmCountedPtrArray<QmFace> faces;
  QmTArray<uint8_t> orientations;
};

// The pieces take the face's place in its shell: the first at its index,
// the others at the end, as the face splitting tools place them.
void ReplaceInShell(QmBrepData& body, uint32_t index, const Pieces& pieces) {
  uint8_t orientation = 2;
  QmShell* shell = nullptr;
  body.GetFacePointer(index, &orientation, &shell);
  ASSERT_NE(shell, nullptr);
  shell->SetFace(index, pieces.faces.GetAt(0), pieces.orientations.m_pData[0]);
  for (uint32_t i = 1; i < pieces.faces.GetCount(); ++i)
    shell->AddFace(pieces.faces.GetAt(i), pieces.orientations.m_pData[i]);
}

// Every co-edge of the body lies on an edge of its ring's co-edges, and its
// ring holds only co-edges of the body's faces: no co-edge of the replaced
// face is left in a ring. Answers the number of co-edges on each edge.
std::map<const QmEdge*, uint32_t> ExpectRingsWithinTheBody(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  std::set<const QmCoEdge*> coEdges;
  for (uint32_t f = 0; f < faces.m_uiCount; ++f)
    for (uint32_t l = 0; l < faces.m_pData[f]->GetNumberOfLoops(); ++l)
      for (uint32_t k = 0; k < faces.m_pData[f]->GetLoop(l)->GetCoEdgeCount(); ++k)
        coEdges.insert(faces.m_pData[f]->GetLoop(l)->GetCoEdge(k));
  std::map<const QmEdge*, uint32_t> uses;
  for (const QmCoEdge* coEdge : coEdges) {
    ++uses[coEdge->GetEdge()];
    QmCountedPtrArray<QmCoEdge> ring;
    coEdge->GetNeighbours(ring);
    for (uint32_t i = 0; i < ring.GetCount(); ++i) {
      EXPECT_EQ(coEdges.count(ring.GetAt(i)), 1u) << "a co-edge outside the body in a ring";
      EXPECT_EQ(ring.GetAt(i)->GetEdge(), coEdge->GetEdge());
    }
  }
  return uses;
}

double TotalArea(const QmCountedPtrArray<QmFace>& faces) {
  double sum = 0.0;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) sum += FaceArea(*faces.GetAt(i));
  return sum;
}

// Nothing cut: no piece comes back, the bridged face keeps its loops,
// co-edges and edges, and its uv curves unless they were ignored, in which
// case it takes the library's.
TEST(QmFaceGxTools, AnUncutFaceKeepsItsIdentityAndTakesTheLibrarysGeometry) {
  struct Case {
    const char* name;
    std::function<QmBrepData*()> make;
  };
  const Case cases[] = {
      {"cube face", CreateSampleUnitCube},
      {"plane with a hole", CreateSampleFaceWithHole},
      {"cylinder lateral face", CreateSampleCylinder},
      {"sphere", CreateSampleSphere},
      {"torus", CreateSampleTorus},
      {"cone frustum", [] { return CreateConeFrustumBody(); }},
      {"trimmed B-spline patch", CreateSampleTrimmedPatch},
  };
  for (const Case& c : cases) {
    for (uint8_t ignoreUV : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", uv curves ignored " << int(ignoreUV));
      QmCstPtr<QmBrepData> body(c.make());
      QmFace* face = FaceAt(*body, 0);
      const double area = FaceArea(*face);
      ASSERT_GT(area, 0.0);
      FaceSnapshot before = SnapshotOf(*face);
      QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
      ASSERT_EQ(bridge.Build(face, 1, nullptr, nullptr, 0), 0u);
      // The library's uses hold parameter curves (here the kernel's own,
      // converted) that replace the kernel ones when these were ignored.
      bridge.m_ucIgnoreUV = ignoreUV;
      Pieces pieces;
      ASSERT_EQ(bridge.CreateKernelFaces(pieces.faces, pieces.orientations), 0u);
      EXPECT_EQ(pieces.faces.GetCount(), 0u);
      EXPECT_EQ(pieces.orientations.m_uiCount, 0u);
      EXPECT_EQ(FaceAt(*body, 0), face);
      FaceSnapshot after = SnapshotOf(*face);
      EXPECT_EQ(after.surface, before.surface);
      // The library's box is the face's domain: its own where it is
      // smaller than the surface's, else the surface's (stored empty).
      EXPECT_TRUE(after.domain == before.domain);
      EXPECT_EQ(after.intervals, before.intervals);
      ASSERT_EQ(after.tolerances.size(), before.tolerances.size());
      for (size_t i = 0; i < before.tolerances.size(); ++i) {
        // A uv curve taken from the library brings its edge's tolerance.
        if (ignoreUV == 0) {
          EXPECT_EQ(after.tolerances[i], before.tolerances[i]);
        } else {
          EXPECT_GE(after.tolerances[i], before.tolerances[i]);
        }
      }
      EXPECT_EQ(after.entities, before.entities);
      if (ignoreUV == 0) {
        EXPECT_EQ(after.uvCurves, before.uvCurves);
      } else {
        for (size_t i = 0; i < before.uvCurves.size(); ++i)
          if (before.uvCurves[i] != nullptr) {
            EXPECT_NE(after.uvCurves[i], before.uvCurves[i]) << "co-edge " << i;
          }
      }
      const FaceUses uses = UsesOf(*face);
      for (const QmCoEdge* coEdge : uses.coEdges) {
        EXPECT_NE(coEdge->GetUVCurve(), nullptr);
      }
      // The library holds B-spline fits of uv curves of other kinds (the
      // patch's circle).
      EXPECT_NEAR(FaceArea(*face), area, (ignoreUV != 0 ? 1e-7 : 1e-12) * area);
      EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u);
    }
  }
}

// With the uv curves ignored and none made by the library (the seam's
// curve moved away from the surface cannot be projected onto it), the
// face cannot take the library's: 200, and the co-edges keep the uv
// curves they had.
TEST(QmFaceGxTools, AnUncutFaceWithoutLibraryCurvesKeepsItsOwn) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmFace* face = FaceAt(*body, 0);
  QmEdge* seam = face->GetLoop(0)->GetCoEdge(1)->GetEdge();
  seam->SetCurve(Line(QmgVector3d(10, 10, 0), QmgVector3d(10, 10, 2), 3).Get());
  const FaceSnapshot before = SnapshotOf(*face);
  QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
  ASSERT_EQ(bridge.Build(face, 1, nullptr, nullptr, 1), 0u);
  Pieces pieces;
  EXPECT_EQ(bridge.CreateKernelFaces(pieces.faces, pieces.orientations), 200u);
  EXPECT_TRUE(SnapshotOf(*face) == before);
}

// A face whose co-edges have no uv curves takes those the library makes
// from its edge curves (here B-splines).
TEST(QmFaceGxTools, AnUncutFaceWithoutUVCurvesTakesTheLibrarys) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmFace* face = FaceAt(*body, 0);
  const double area = FaceArea(*face);
  for (QmCoEdge* coEdge : [&] {
         std::vector<QmCoEdge*> all;
         for (uint32_t k = 0; k < face->GetLoop(0)->GetCoEdgeCount(); ++k) all.push_back(face->GetLoop(0)->GetCoEdge(k));
         return all;
       }()) {
    QmEdge* edge = coEdge->GetEdge();
    if (edge->GetCurve() != nullptr && !edge->GetCurve()->IsKindOf(kQmgTypeBSplineCurve)) {
      QmgCountedPtr<QmgBSplineCurve> spline;
      const QmgInterval interval = edge->GetInterval();
      ASSERT_EQ(edge->GetCurve()->ConvertToBSpline(&interval, nullptr, &spline), 0u);
      edge->SetCurve(spline.Get());
    }
    coEdge->SetUVCurve(nullptr);
  }
  QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
  ASSERT_EQ(bridge.Build(face, 1, nullptr, nullptr, 0), 0u);
  Pieces pieces;
  ASSERT_EQ(bridge.CreateKernelFaces(pieces.faces, pieces.orientations), 0u);
  EXPECT_EQ(pieces.faces.GetCount(), 0u);
  for (const QmCoEdge* coEdge : UsesOf(*face).coEdges) ASSERT_NE(coEdge->GetUVCurve(), nullptr);
  EXPECT_NEAR(FaceArea(*face), area, 1e-9 * area);
}

// The library cuts the face at its seams (mode 0) or also half-way round
// each closed direction (mode 1) into pieces of equal area: the pieces are
// kernel faces as consistent as the body was, with a uv curve on every
// co-edge (those on the library's new edges too), sharing the kernel edges
// split the same way, each with its share of the face's area.
TEST(QmFaceGxTools, ACutFaceComesBackAsValidFacesOverSharedSplitEdges) {
  constexpr double kPi = 3.14159265358979323846;
  struct Case {
    const char* name;
    std::function<QmBrepData*()> make;
    uint32_t mode;
    uint32_t pieces;
    // Co-edges per edge in the body after the cut: 2 everywhere in a
    // closed body; 1 on the boundary of an open one.
    bool closed;
    // The face's area where its uv region wraps round the surface (Green's
    // theorem in the parameter plane does not give it), else 0.
    double area = 0.0;
    // Known fault of the library's cut of the sphere over its adapter
    // surface: the half-way edge gets no parameter curves, so its co-edges
    // come back without uv curves and only the pieces' total is checked.
    bool knownFault = false;
  };
  const Case cases[] = {
      {"cylinder lateral face", CreateSampleCylinder, 1, 2, true},
      {"cone frustum", [] { return CreateConeFrustumBody(); }, 1, 2, false},
      {"sphere", CreateSampleSphere, 1, 2, true, 0.0, true},
      {"cylinder band", [] { return CreateBandBody(false); }, 0, 1, false, 2 * kPi},
      {"cylinder band, half-way", [] { return CreateBandBody(false); }, 1, 2, false, 2 * kPi},
      {"torus band", [] { return CreateBandBody(true); }, 0, 1, false, 6 * kPi * kPi},
  };
  for (const Case& c : cases) {
    for (uint8_t shellByte : {1, 0}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", orientation in the shell " << int(shellByte));
      QmCstPtr<QmBrepData> body(c.make());
      uint8_t orientation = 2;
      QmShell* shell = nullptr;
      QmFace* face = body->GetFacePointer(0, &orientation, &shell);
      ASSERT_NE(face, nullptr);
      if (shellByte != orientation) {
        // The same face stored reversed: its loops and co-edges run the
        // other way.
        shell->SetFace(0, face, shellByte);
      }
      const double area = c.area != 0.0 ? c.area : FaceArea(*face);
      const uint32_t consistency = body->CheckConsistency(0, nullptr);
      const uint32_t faceCount = [&] {
        QmTArray<QmFace*> all;
        body->GetFaces(all, nullptr);
        return all.m_uiCount;
      }();
      QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
      ASSERT_EQ(bridge.Build(face, shellByte, nullptr, nullptr, 0), 0u);
      GxTA<GxFace*> made;
      ASSERT_EQ(GxFace::SplitAtSeams(GxBridgeContext(), body->GetTopoContext()->GetTolerance(), bridge.GetGxFace(),
                                     &made, c.mode),
                kGxSuccess);
      ASSERT_EQ(bridge.GetGxBrep()->Validate(), kGxSuccess);
      Pieces pieces;
      ASSERT_EQ(bridge.CreateKernelFaces(pieces.faces, pieces.orientations), 0u);
      ASSERT_EQ(pieces.faces.GetCount(), c.pieces);
      for (uint32_t i = 0; i < pieces.faces.GetCount(); ++i) {
        EXPECT_EQ(pieces.orientations.m_pData[i], shellByte) << "piece " << i;
        EXPECT_EQ(pieces.faces.GetAt(i)->GetSurface(), face->GetSurface());
        if (c.knownFault) continue;
        for (const QmCoEdge* coEdge : UsesOf(*pieces.faces.GetAt(i)).coEdges)
          EXPECT_NE(coEdge->GetUVCurve(), nullptr) << "piece " << i;
        EXPECT_NEAR(FaceArea(*pieces.faces.GetAt(i)), area / c.pieces, 1e-9 * area) << "piece " << i;
      }
      EXPECT_NEAR(TotalArea(pieces.faces), area, 1e-9 * area);
      ReplaceInShell(*body, 0, pieces);
      bridge.Reset();
      QmTArray<QmFace*> all;
      body->GetFaces(all, nullptr);
      EXPECT_EQ(all.m_uiCount, faceCount + c.pieces - 1);
      const std::map<const QmEdge*, uint32_t> uses = ExpectRingsWithinTheBody(*body);
      for (const auto& [edge, count] : uses) {
        if (c.closed) {
          EXPECT_EQ(count, 2u);
        }
        EXPECT_NE(edge->GetStartVertex(), nullptr);
        EXPECT_NE(edge->GetEndVertex(), nullptr);
      }
      EXPECT_EQ(body->CheckConsistency(0, nullptr), consistency);
    }
  }
}

// The library cut an edge of the face into three: the kernel edge is split
// at the ends of the first two pieces, in the order of their intervals,
// into three consecutive kernel edges; for an edge without 3D curve through
// the co-edge's uv curve, also where it runs against the co-edge.
TEST(QmFaceGxTools, AnEdgeCutInThreeIsSplitTwiceInOrder) {
  for (bool withCurve : {true, false}) {
    SCOPED_TRACE(withCurve ? "edge with 3D curve" : "edge without 3D curve");
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    QmFace* face = FaceAt(*body, 0);
    // A co-edge whose uv curve runs against its edge.
    QmCoEdge* coEdge = nullptr;
    for (uint32_t k = 0; k < face->GetLoop(0)->GetCoEdgeCount() && coEdge == nullptr; ++k)
      if (face->GetLoop(0)->GetCoEdge(k)->GetOrientation() != face->GetLoop(0)->GetCoEdge(k)->GetUVOrientation())
        coEdge = face->GetLoop(0)->GetCoEdge(k);
    ASSERT_NE(coEdge, nullptr);
    QmEdge* kernel = coEdge->GetEdge();
    if (!withCurve) kernel->SetCurve(nullptr);
    QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
    ASSERT_EQ(bridge.Build(face, 1, nullptr, nullptr, 0), 0u);
    GxBrep* brep = bridge.GetGxBrep();
    GxEdge* gx = nullptr;
    for (const auto& [edge, mapped] : bridge.m_oEdgeMap)
      if (mapped == kernel) gx = edge;
    ASSERT_NE(gx, nullptr);
    const GxExtent1d interval = gx->GetInterval();
    // Cut the later part first, so that the pieces' list order is not
    // their order along the edge.
    brep->SetDropSingleCEntity(1);
    brep->SetKeepCEntities(1);
    const double t1 = interval.m_dMin + 0.7 * (interval.m_dMax - interval.m_dMin);
    const double t2 = interval.m_dMin + 0.2 * (interval.m_dMax - interval.m_dMin);
    std::vector<GxVector3d> cuts;
    for (double t : {t1, t2}) {
      GxEdge* first = nullptr;
      GxEdge* second = nullptr;
      GxVertex* vertex = nullptr;
      ASSERT_EQ(brep->SplitEdge(gx, t, &first, &second, &vertex, 0), kGxSuccess);
      cuts.push_back(vertex->GetPoint());
    }
    brep->SetKeepCEntities(0);
    Pieces pieces;
    ASSERT_EQ(bridge.CreateKernelFaces(pieces.faces, pieces.orientations), 0u);
    ASSERT_EQ(pieces.faces.GetCount(), 1u);
    // The three pieces map to three kernel edges, joined end to start
    // along the edge at the library's cut points.
    std::vector<QmEdge*> parts = {kernel};
    while (parts.size() < 3) {
      const QmEdge* last = parts.back();
      QmEdge* next = nullptr;
      for (const auto& [edge, mapped] : bridge.m_oEdgeMap)
        if (mapped != last && mapped->GetStartVertex() == last->GetEndVertex() &&
            std::find(parts.begin(), parts.end(), mapped) == parts.end())
          next = mapped;
      ASSERT_NE(next, nullptr) << "part " << parts.size();
      parts.push_back(next);
    }
    QmgVector3d p;
    parts[1]->GetStartVertex()->GetPoint(p);
    EXPECT_NEAR(std::hypot(p.m_dX - cuts[1].x, p.m_dY - cuts[1].y, p.m_dZ - cuts[1].z), 0.0, 1e-9);
    parts[2]->GetStartVertex()->GetPoint(p);
    EXPECT_NEAR(std::hypot(p.m_dX - cuts[0].x, p.m_dY - cuts[0].y, p.m_dZ - cuts[0].z), 0.0, 1e-9);
    EXPECT_EQ(pieces.faces.GetAt(0)->GetLoop(0)->GetCoEdgeCount(), 6u);
    const double area = FaceArea(*face);
    EXPECT_NEAR(FaceArea(*pieces.faces.GetAt(0)), area, 1e-9 * area);
    ReplaceInShell(*body, 0, pieces);
    bridge.Reset();
    const std::map<const QmEdge*, uint32_t> uses = ExpectRingsWithinTheBody(*body);
    for (const auto& [edge, count] : uses) EXPECT_EQ(count, 2u);
    EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u);
  }
}

// A compound of new edges only belongs to no kernel edge: on a surface
// not periodic both ways that is a failure.
TEST(QmFaceGxTools, ACompoundOfNewEdgesOnACylinderIsAFailure) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
  ASSERT_EQ(bridge.Build(FaceAt(*body, 0), 1, nullptr, nullptr, 0), 0u);
  GxBrep* brep = bridge.GetGxBrep();
  brep->SetDropSingleCEntity(1);
  brep->SetKeepCEntities(1);
  GxEdge* gx = bridge.m_oEdgeMap.begin()->first;
  const GxExtent1d interval = gx->GetInterval();
  GxEdge* first = nullptr;
  GxEdge* second = nullptr;
  GxVertex* vertex = nullptr;
  ASSERT_EQ(brep->SplitEdge(gx, 0.5 * (interval.m_dMin + interval.m_dMax), &first, &second, &vertex, 0), kGxSuccess);
  bridge.m_oEdgeMap.clear();
  QmFaceGxTools tools(bridge);
  GxTA<GxCEdge*> cedges;
  brep->GetCEdgeList()->GetChildrenAs(cedges);
  ASSERT_EQ(cedges.GetCount(), 1u);
  EXPECT_EQ(tools.SplitEdgesAlongCompoundEdge(cedges[0]), 0xFFFFFFFFu);
}

int g_warnings = 0;
int CountWarning(const char16_t*, const char16_t* format, ...) {
  if (std::u16string(format) == u"Multiple loops with seam edges\n") ++g_warnings;
  return 0;
}

// Counts the warnings while it lives.
struct WarningCounter {
  TPrintContextFunction m_saved = g_PrintFunctions.m_warning;
  WarningCounter() { g_PrintFunctions.m_warning = &CountWarning; }
  WarningCounter(const WarningCounter&) = delete;
  WarningCounter& operator=(const WarningCounter&) = delete;
  ~WarningCounter() { g_PrintFunctions.m_warning = m_saved; }
};

// The outer loop of a piece is the first loop past the current outer one
// that runs along a seam; each further such loop is warned about.
TEST(QmFaceGxTools, TheLoopAlongASeamBecomesTheOuterLoop) {
  struct Case {
    std::vector<uint32_t> seamLoops;
    uint32_t loops;
    int16_t outer;
    int warnings;
  };
  const Case cases[] = {
      {{1, 2}, 3, 1, 1},
      {{0, 1}, 3, 1, 0},
      {{2}, 3, 2, 0},
      {{}, 3, 0, 0},
      {{0}, 1, 0, 0},
      {{1, 2, 3}, 4, 1, 2},
  };
  const WarningCounter counter;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.loops << " loops, first seam loop "
                                      << (c.seamLoops.empty() ? -1 : int(c.seamLoops[0])));
    QmCstPtr<QmBrepData> body(CreatePlaneWithHoles(c.loops - 1));
    ASSERT_TRUE(body);
    QmFace* face = FaceAt(*body, 0);
    QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
    ASSERT_EQ(bridge.Build(face, 1, nullptr, nullptr, 0), 0u);
    for (const auto& [gx, kernel] : bridge.m_oEdgeMap) {
      for (uint32_t l : c.seamLoops) {
        if (bridge.m_oFirstCoEdgeMap.at(kernel)->GetLoop() == face->GetLoop(l))
          gx->GetCurve()->AddAttribute(new (GxBridgeContext())
                                           GxLongAttribute(kGxSeamCurveAttribute, 1, kGxAttributeClone, 0));
      }
    }
    QmCountedPtrArray<QmFace> faces;
    faces.Append(face);
    face->SetOuterLoopIndex(c.loops == 1 ? -1 : 0);
    g_warnings = 0;
    QmFaceGxTools tools(bridge);
    const topotest::CaughtDebugStatistics caught;
    EXPECT_EQ(tools.SetOuterLoopIndexes(faces), 0u);
    EXPECT_EQ(face->GetOuterLoopIndexSigned(), c.outer);
    EXPECT_EQ(g_warnings, c.warnings);
    EXPECT_EQ(topotest::g_printed.find("multiple loops with seam edges") != std::string::npos, c.warnings > 0);
  }
}

}  // namespace
