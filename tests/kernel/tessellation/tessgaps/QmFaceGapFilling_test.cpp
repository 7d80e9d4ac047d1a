// The per-face tessellation with gap filling on the closed faces of the
// sample bodies: every face gets its loops, every stripe point lies on the
// surface at its UV, seams carry no doubled points, and bad faces end in a
// status, never a crash. The runs that need the curve and parameter-line
// tessellations are skipped while those are not linked.
#include <gtest/gtest.h>

#include <algorithm>

#include <set>

#include "ClosedSurfaceTestSupport.h"
#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/QmFaceLoopWinding.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmParameterLineTessellation.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessgaps/QmFaceGapFilling.h"
#include "qmkgeom/QmgCurve.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace {

class QmFaceGapFilling : public closedtest::TolerancesTest {
 protected:
  void SetUp() override {
    TolerancesTest::SetUp();
    m_request->m_dChordHeight = 0.01;
    m_request->m_dAngle = 20.0;
    m_request->m_pEdgeMap = m_map.Get();
  }
  // The points of the four sides of the face's domain at the request's
  // tolerances.
  uint32_t DomainWalkPoints(QmFace& face) {
    QmgDomain d;
    face.GetUVDomain(d);
    const QmgVector2d corners[4] = {d.m_min, QmgVector2d(d.m_max.m_dX, d.m_min.m_dY), d.m_max,
                                    QmgVector2d(d.m_min.m_dX, d.m_max.m_dY)};
    uint32_t total = 0;
    for (int k = 0; k < 4; ++k) {
      QmOwnedEdgeTessPoints side;
      EXPECT_EQ(TessellateParameterLine(*face.GetSurface(), &d, corners[k], corners[(k + 1) % 4], *m_request, side), 0u);
      total += side.m_uiCount;
    }
    return total;
  }
  // Tessellates every face of the body over an edge map of its own, as the
  // driver does (a map kept across bodies would find a freed body's
  // records under a new edge at the same address); returns the statuses.
  std::vector<int32_t> Run(QmBrepData& body, std::vector<QmCstPtr<QmSolidFaceTessData>>& results) {
    m_map = new QmEdgeTessellationMap;
    m_request->m_pEdgeMap = m_map.Get();
    std::vector<int32_t> statuses;
    QmTopoContext* context = body.GetTopoContext();
    for (uint32_t f = 0; f < body.CountFaces(); ++f) {
      QmShell* shell = nullptr;
      QmFace* face = body.GetFace(f, nullptr, &shell);
      QmCstPtr<QmSolidFaceTessData> result;
      ResetTessFaceBox();
      statuses.push_back(TessellateFaceWithGapFilling(*face, *context, shell, f, *m_pool, *m_request, result, &body));
      results.push_back(result);
    }
    return statuses;
  }
  // Every entry of every loop (closed loops for a result closed along a
  // seam) lies on the face's surface at its UV.
  void ExpectOnSurface(const QmSolidFaceTessData& result, const QmgSurface& surface) {
    const auto* closed = dynamic_cast<const QmSolidFaceTessDataLClosed*>(&result);
    const auto& loops = closed != nullptr ? closed->m_aClosedLoops : result.m_aLoops;
    ASSERT_NE(loops.m_uiCount, 0u);
    for (uint32_t l = 0; l < loops.m_uiCount; ++l)
      for (uint32_t s = 0; s < loops.m_pData[l]->GetCount(); ++s)
        closedtest::ExpectEntriesOnSurface(loops.m_pData[l]->GetStripe(s), *m_pool, surface, 1e-5);
  }

  QmCstPtr<QmPoolOfPoints> m_pool{new QmPoolOfPoints};
  QmCstPtr<QmEdgeTessellationMap> m_map{new QmEdgeTessellationMap};
  QmCstPtr<QmGraphicParameters> m_request{new QmGraphicParameters};
};

TEST_F(QmFaceGapFilling, ClosedSampleFacesGetLoopsOnTheirSurface) {
  for (QmBrepData* (*make)() : {CreateSampleCylinder, CreateSampleSphere, CreateSampleTorus}) {
    QmCstPtr<QmBrepData> body(make());
    ASSERT_TRUE(body);
    std::vector<QmCstPtr<QmSolidFaceTessData>> results;
    const std::vector<int32_t> statuses = Run(*body, results);
    for (uint32_t f = 0; f < statuses.size(); ++f) {
      QmFace* face = body->GetFace(f, nullptr, nullptr);
      const QmgSurface* surface = face->GetSurface();
      const bool closed = surface->IsClosedInDirection(true) || surface->IsClosedInDirection(false);
      if (!closed) continue;  // caps go the way without gaps
      EXPECT_EQ(statuses[f], 0) << "face " << f;
      ASSERT_TRUE(results[f]) << "face " << f;
      ExpectOnSurface(*results[f], *surface);
    }
  }
}

TEST_F(QmFaceGapFilling, TheCylinderSeamIsSharedWithoutDoubledPoints) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  std::vector<QmCstPtr<QmSolidFaceTessData>> results;
  Run(*body, results);
  // The lateral face: its two seam co-edges share one edge and its circles
  // end where they start, so the face uses each of its 3D points once: no
  // two distinct pool points of its stripes coincide. (The caps take the
  // circles' points from the edge map; the closed bodies' test of the
  // driver checks that.)
  uint32_t lateral = 0;
  while (lateral < body->CountFaces() && !body->GetFace(lateral, nullptr, nullptr)->GetSurface()->IsClosedInDirection(true))
    ++lateral;
  ASSERT_LT(lateral, results.size());
  ASSERT_TRUE(results[lateral]);
  std::set<uint32_t> used;
  const auto* closed = dynamic_cast<const QmSolidFaceTessDataLClosed*>(results[lateral].Get());
  using Loops = QmArrayBase<QmCstPtr<QmArrayOfStripes>>;
  const Loops* sets[2] = {&results[lateral]->m_aLoops, closed != nullptr ? &closed->m_aClosedLoops : nullptr};
  for (const Loops* loops : sets) {
    if (loops == nullptr) continue;
    for (uint32_t l = 0; l < loops->m_uiCount; ++l)
      for (uint32_t k = 0; k < loops->m_pData[l]->GetCount(); ++k) {
        const QmStripe& stripe = loops->m_pData[l]->GetStripe(k);
        for (uint32_t e = 0; e < StripeEntryCount(stripe); ++e) used.insert(StripeIndexAt(stripe, e));
      }
  }
  ASSERT_FALSE(used.empty());
  std::set<std::tuple<float, float, float>> seen;
  const QmTArray<float>& c = *m_pool->GetCoordinates();
  uint32_t doubled = 0;
  for (const uint32_t i : used) {
    ASSERT_LT(i + 2, c.GetCount());
    if (!seen.insert({c[i], c[i + 1], c[i + 2]}).second) ++doubled;
  }
  EXPECT_EQ(doubled, 0u);
}

TEST_F(QmFaceGapFilling, BadFacesEndInAStatusNeverACrash) {
  // Whatever is linked, every face of every sample body returns (0 or a
  // failure), and a face without surface fails.
  for (QmBrepData* (*make)() : {CreateSampleUnitCube, CreateSampleCylinder, CreateSampleSphere, CreateSampleTorus,
                                CreateSampleFaceWithHole, CreateSampleNonManifoldBody, CreateSampleOpenShell}) {
    QmCstPtr<QmBrepData> body(make());
    ASSERT_TRUE(body);
    std::vector<QmCstPtr<QmSolidFaceTessData>> results;
    const std::vector<int32_t> statuses = Run(*body, results);
    EXPECT_EQ(statuses.size(), body->CountFaces());
  }
  QmCstPtr<QmFace> bare(new QmFace);
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  QmCstPtr<QmSolidFaceTessData> result;
  EXPECT_EQ(TessellateFaceWithGapFilling(*bare, *context, nullptr, 0, *m_pool, *m_request, result, nullptr), -1);
}
void StoreEdges(QmFace& face, QmEdgeTessellationMap& map, double shift) {
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) closedtest::StoreEdgeTessellations(*face.GetLoop(l), map, shift);
}

TEST_F(QmFaceGapFilling, TheLateralCylinderFaceClosesItsLoopFromSharedEdges) {
  m_request->m_uiFlags |= 0x8;
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  for (uint32_t f = 0; f < body->CountFaces(); ++f) {
    QmShell* shell = nullptr;
    QmFace* face = body->GetFace(f, nullptr, &shell);
    if (!face->GetSurface()->IsClosedInDirection(true)) continue;
    StoreEdges(*face, *m_map, 0.0);
    QmCstPtr<QmSolidFaceTessData> result;
    ASSERT_EQ(TessellateFaceWithGapFilling(*face, *body->GetTopoContext(), shell, f, *m_pool, *m_request, result,
                                           body.Get()),
              0);
    ASSERT_TRUE(result);
    // The loop runs along the seam edges: no region cut, one loop of one
    // stripe per co-edge, closed on its first point, the outer loop known.
    EXPECT_EQ(dynamic_cast<QmSolidFaceTessDataLClosed*>(result.Get()), nullptr);
    ASSERT_EQ(result->m_aLoops.m_uiCount, 1u);
    const QmArrayOfStripes& loop = *result->m_aLoops.m_pData[0];
    EXPECT_EQ(loop.GetCount(), face->GetLoop(0)->GetCoEdgeCount());
    const QmStripe& last = loop.GetStripe(loop.GetCount() - 1);
    EXPECT_EQ(StripeIndexAt(last, StripeEntryCount(last) - 1), StripeIndexAt(loop.GetStripe(0), 0));
    ExpectOnSurface(*result, *face->GetSurface());
    EXPECT_EQ(result->m_usOuterLoop, 0);
  }
}

TEST_F(QmFaceGapFilling, BrokenLoopsAndEdgesOffTheSurfaceStayBounded) {
  m_request->m_uiFlags |= 0x8;
  struct Case {
    const char* name;
    double shift;         // edge points moved off the surface along the axis
    bool dropCoEdge;      // an open loop
    bool swapCoEdges;     // a loop out of order (crossing itself)
  };
  const Case cases[] = {
      {"edges outside the domain", 50.0, false, false},
      {"open loop", 0.0, true, false},
      {"self-crossing loop", 0.0, false, true},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmBrepData> body(CreateSampleCylinder());
    QmCstPtr<QmEdgeTessellationMap> map(new QmEdgeTessellationMap);
    m_request->m_pEdgeMap = map.Get();
    for (uint32_t f = 0; f < body->CountFaces(); ++f) {
      QmShell* shell = nullptr;
      QmFace* face = body->GetFace(f, nullptr, &shell);
      if (!face->GetSurface()->IsClosedInDirection(true)) continue;
      QmLoop& loop = *face->GetLoop(0);
      StoreEdges(*face, *map, c.shift);
      if (c.dropCoEdge) loop.RemoveChild(loop.GetCoEdge(1));
      if (c.swapCoEdges) {
        QmCstPtr<QmCoEdge> a(loop.GetCoEdge(0)), b(loop.GetCoEdge(2));
        loop.SetCoEdge(0, b.Get());
        loop.SetCoEdge(2, a.Get());
      }
      const uint32_t before = m_pool->GetNumberOfPoints();
      QmCstPtr<QmSolidFaceTessData> result;
      const int32_t status =
          TessellateFaceWithGapFilling(*face, *body->GetTopoContext(), shell, f, *m_pool, *m_request, result, nullptr);
      EXPECT_TRUE(status == 0 || status == -1) << c.name << " " << status;
      // Every point comes from an edge point, a seam pair or a walk along
      // the sides of the face's domain.
      EXPECT_LE(m_pool->GetNumberOfPoints() - before, 4u * 17u + 8u + DomainWalkPoints(*face)) << c.name;
    }
    m_request->m_pEdgeMap = m_map.Get();
  }
}
TEST_F(QmFaceGapFilling, AWholeSphereBoundedByOnePoleGetsOneLoopAtEachPole) {
  // A sphere face whose only loop is one vertex: at a pole the face is
  // covered by two degenerate loops, the bottom and top lines of the
  // domain each collapsed to its pole, and nothing else; the face's
  // triangulation goes round the seam between them. Elsewhere the vertex
  // loop is gap-filled like any loop.
  QmgCountedPtr<QmgSurface> sphere = closedtest::Sphere();
  const QmgDomain domain = sphere->GetDomain();
  struct Case {
    QmgVector3d vertex;
    bool poleLoops;
  };
  const Case cases[] = {{QmgVector3d(0, 0, -2), true}, {QmgVector3d(2, 0, 0), false}};
  for (const Case& c : cases) {
    QmCstPtr<QmFace> face(new QmFace(sphere.Get(), 1, -1, domain, 1e-6));
    QmCstPtr<QmVertex> vertex(new QmUniqueVertex(c.vertex, 0.0));
    QmLoop* loop = nullptr;
    ASSERT_EQ(QmLoop::CreateVertexLoop(vertex.Get(), loop), 0u);
    face->AddLoop(QmCstPtr<QmLoop>(loop));
    QmCstPtr<QmTopoContext> context(new QmTopoContext);
    QmCstPtr<QmSolidFaceTessData> result;
    const int32_t status = TessellateFaceWithGapFilling(*face, *context, nullptr, 0, *m_pool, *m_request, result, nullptr);
    if (!c.poleLoops) {
      // Not at a pole: the loop goes through the ordinary gap filling.
      EXPECT_TRUE(status == 0 || status == -1);
      continue;
    }
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->m_aLoops.m_uiCount, 2u);
    EXPECT_TRUE(FaceGoesRoundSeam(*result, *sphere, 0, true, 1e-6));
    EXPECT_FALSE(FaceGoesRoundSeam(*result, *sphere, 1, false, 1e-6));
    for (uint32_t l = 0; l < 2; ++l) {
      const QmArrayOfStripes& pole = *result->m_aLoops.m_pData[l];
      ASSERT_EQ(pole.GetCount(), 1u);
      const QmStripe& s = pole.GetStripe(0);
      ASSERT_EQ(StripeEntryCount(s), 2u);
      EXPECT_EQ(StripeIndexAt(s, 0), StripeIndexAt(s, 1));
      EXPECT_EQ(StripeUVAt(s, 0).m_dY, StripeUVAt(s, 1).m_dY);
      EXPECT_NE(StripeUVAt(s, 0).m_dX, StripeUVAt(s, 1).m_dX);
      closedtest::ExpectEntriesOnSurface(s, *m_pool, *sphere, 1e-5);
    }
  }
}
}  // namespace
