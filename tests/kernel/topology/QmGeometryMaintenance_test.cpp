// Geometry maintenance of whole bodies on the sample bodies: edge curves
// from UV curves, outer loops, redundant curves dropped, shared geometry
// copied, geometry stripped and listed, the queries, and the calls that
// need a later subsystem answering a clean status.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "QmSampleBodies.h"
#include "kernel/topology/TopoTestEnvironment.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace {

double Dist(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

std::vector<QmCoEdge*> AllCoEdges(QmBrepData& body) {
  std::vector<QmCoEdge*> out;
  for (uint32_t f = 0; f < body.CountFaces(); ++f) {
    QmTArray<QmCoEdge*> pointers;
    body.GetFacePointer(f, nullptr, nullptr)->GetCoEdgePointers(pointers);
    for (uint32_t i = 0; i < pointers.GetCount(); ++i) out.push_back(pointers[i]);
  }
  return out;
}

TEST(QmGeometryMaintenance, EdgeCurvesFromUVCurves) {
  for (QmBrepData* (*make)() : {&CreateSampleUnitCube, &CreateSampleCylinder, &CreateSampleSphere}) {
    QmCstPtr<QmBrepData> body(make());
    ASSERT_TRUE(body);
    for (QmCoEdge* c : AllCoEdges(*body)) c->GetEdge()->SetCurve(nullptr);
    EXPECT_FALSE(body->HasAnyEdgeCurve());
    // The sphere's pole edges have neither curve and need none: the build
    // succeeds with and without the flag.
    EXPECT_EQ(0u, body->ComputeEdgeCurvesFromUVCurves(0));
    EXPECT_EQ(0u, body->ComputeEdgeCurvesFromUVCurves(1));
    for (QmCoEdge* c : AllCoEdges(*body)) {
      QmEdge* edge = c->GetEdge();
      if (c->GetLoop()->IsVertexLoop()) continue;
      ASSERT_NE(nullptr, edge->GetCurve());
      const QmgInterval iv = edge->GetInterval();
      QmgVector3d a, b, va, vb;
      ASSERT_EQ(0u, edge->GetCurve()->EvaluatePoint(iv.m_dMin, &a));
      ASSERT_EQ(0u, edge->GetCurve()->EvaluatePoint(iv.m_dMax, &b));
      edge->GetStartVertex()->GetPoint(va);
      edge->GetEndVertex()->GetPoint(vb);
      EXPECT_LT(Dist(a, va), 1e-6);
      EXPECT_LT(Dist(b, vb), 1e-6);
    }
  }
  // Planar faces give their edges exact lines.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  for (QmCoEdge* c : AllCoEdges(*cube)) c->GetEdge()->SetCurve(nullptr);
  ASSERT_EQ(0u, cube->ComputeEdgeCurvesFromUVCurves(0));
  for (QmCoEdge* c : AllCoEdges(*cube)) EXPECT_EQ(static_cast<uint32_t>(kQmgTypeLine), c->GetEdge()->GetCurve()->GetType());
  // A missing UV curve where a curve is needed.
  for (QmCoEdge* c : AllCoEdges(*cube)) c->GetEdge()->SetCurve(nullptr);
  AllCoEdges(*cube)[2]->SetUVCurve(nullptr);
  EXPECT_EQ(200u, cube->ComputeEdgeCurvesFromUVCurves(0));
}

TEST(QmGeometryMaintenance, CleanCurves) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  // One edge without 3D curve: the UV curves stay.
  AllCoEdges(*body)[0]->GetEdge()->SetCurve(nullptr);
  EXPECT_EQ(0xFFFFFFFFu, body->CleanUVCurves());
  EXPECT_TRUE(body->HasAllUVCurves(false));
  // Every UV curve present: the 3D curves go.
  EXPECT_EQ(0u, body->Clean3DCurves());
  EXPECT_FALSE(body->HasAnyEdgeCurve());
  EXPECT_TRUE(body->HasUVCurves());
  // Now UV curves alone: built back, then the UV curves go.
  ASSERT_EQ(0u, body->ComputeEdgeCurvesFromUVCurves(0));
  EXPECT_EQ(0u, body->CleanUVCurves());
  EXPECT_FALSE(body->HasUVCurves());
  EXPECT_TRUE(body->HasAllEdgeCurves());
  EXPECT_EQ(0xFFFFFFFFu, body->Clean3DCurves());
}

TEST(QmGeometryMaintenance, SharedGeometryIsCopied) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmFace* first = body->GetFacePointer(0, nullptr, nullptr);
  QmFace* second = body->GetFacePointer(1, nullptr, nullptr);
  second->SetSurface(first->GetSurface());
  QmEdge* e0 = AllCoEdges(*body)[0]->GetEdge();
  QmEdge* e1 = AllCoEdges(*body)[1]->GetEdge();
  ASSERT_NE(e0, e1);
  e1->SetCurve(e0->GetCurve());
  QmTArray<QmgSurface*> surfaces;
  ASSERT_EQ(0u, body->GetSurfaces(surfaces));
  EXPECT_EQ(5u, surfaces.GetCount());

  EXPECT_EQ(0u, body->DuplicateSharedGeometry(false, false));
  EXPECT_EQ(first->GetSurface(), second->GetSurface());
  ASSERT_EQ(0u, body->DuplicateSharedGeometry(true, true));
  EXPECT_NE(first->GetSurface(), second->GetSurface());
  EXPECT_EQ(first->GetSurface(), surfaces[0]);
  EXPECT_NE(e0->GetCurve(), e1->GetCurve());
  ASSERT_EQ(0u, body->GetSurfaces(surfaces));
  EXPECT_EQ(6u, surfaces.GetCount());
}

TEST(QmGeometryMaintenance, ListingAndStrippingGeometry) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmTArray<QmgCurve*> curves;
  ASSERT_EQ(0u, body->GetEdgeCurves(curves));
  // 24 UV curves and 12 edge curves.
  EXPECT_EQ(36u, curves.GetCount());
  QmTArray<QmgCountedObject*> collection;
  ASSERT_EQ(0u, body->CollectGeometry(collection));
  EXPECT_EQ(42u, collection.GetCount());

  ASSERT_EQ(0u, body->RemoveGeometry());
  EXPECT_FALSE(body->HasAnyEdgeCurve());
  EXPECT_FALSE(body->HasUVCurves());
  EXPECT_FALSE(body->HasAllEdgeCurves());
  QmTArray<QmgSurface*> surfaces;
  ASSERT_EQ(0u, body->GetSurfaces(surfaces));
  EXPECT_EQ(0u, surfaces.GetCount());

  // A body without faces.
  QmBrepData* empty = nullptr;
  ASSERT_EQ(0u, QmBrepData::Create(nullptr, 0, empty));
  QmCstPtr<QmBrepData> held(empty);
  EXPECT_TRUE(held->HasAllEdgeCurves());
  EXPECT_TRUE(held->HasAllUVCurves(false));
  EXPECT_FALSE(held->HasAnyEdgeCurve());
  EXPECT_FALSE(held->HasUVCurves());
  EXPECT_FALSE(held->HasNonNurbsGeometry());
}

TEST(QmGeometryMaintenance, OuterLoopsAndLaterSubsystems) {
  // Every outer loop known: nothing to tessellate.
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  EXPECT_EQ(0u, body->TessellateWithContextTolerances());
  // A face of one loop gets index 0; one of two loops needs the standard
  // tessellator's loop step: without it the outer loop stays unknown, with
  // it the outer loop is found.
  QmFace* face = body->GetFacePointer(0, nullptr, nullptr);
  face->SetOuterLoopIndex(-1);
  {
    topotest::ScopedRestore<QmFaceGeometryServices> restore(FaceGeometryServices());
    FaceGeometryServices().tessellateFaceLoops = nullptr;
    EXPECT_EQ(0xFFFFFFFFu, body->TessellateWithContextTolerances());
    EXPECT_EQ(-1, face->GetOuterLoopIndexSigned());
  }
  ASSERT_NE(FaceGeometryServices().tessellateFaceLoops, nullptr);
  EXPECT_EQ(0u, body->TessellateWithContextTolerances());
  EXPECT_EQ(0, face->GetOuterLoopIndexSigned());
  // The hole listed first: the outer loop is still the one around it.
  std::swap(face->m_aLoops.m_pData[0], face->m_aLoops.m_pData[1]);
  face->SetOuterLoopIndex(-1);
  EXPECT_EQ(0u, body->TessellateWithContextTolerances());
  EXPECT_EQ(1, face->GetOuterLoopIndexSigned());
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  cube->GetFacePointer(3, nullptr, nullptr)->SetOuterLoopIndex(-1);
  EXPECT_EQ(0u, cube->TessellateWithContextTolerances());
  EXPECT_EQ(0, cube->GetFacePointer(3, nullptr, nullptr)->GetOuterLoopIndexSigned());

  // The bridge computes missing UV curves: all present is 0 without it,
  // forcing asks for it.
  uint32_t output = 0;
  // The context tools' and the bridge's entries answer "not available"
  // while unregistered.
  {
    topotest::ScopedRestore<QmFaceGeometryServices> restore(FaceGeometryServices());
    FaceGeometryServices().computeBodyUVTrimmedCurves = nullptr;
    EXPECT_EQ(0u, cube->ComputeUVTrimmedCurves(0, &output, false, false));
    EXPECT_EQ(kQmFaceGeometryNotAvailable, cube->ComputeUVTrimmedCurves(0, &output, false, true));
    FaceGeometryServices().shrinkContextGeometry = nullptr;
    FaceGeometryServices().rescaleContextUVParametrisation = nullptr;
    FaceGeometryServices().applyContextFaceDomainTool = nullptr;
    EXPECT_EQ(kQmFaceGeometryNotAvailable, cube->ShrinkGeometry(0, 0));
    EXPECT_EQ(kQmFaceGeometryNotAvailable, cube->RescaleUVParametrisation(0, 0));
    EXPECT_EQ(kQmFaceGeometryNotAvailable, cube->ApplyFaceDomainTool(nullptr));
  }

  // A context shared by two bodies refuses the bridge.
  QmBrepData* second = nullptr;
  ASSERT_EQ(0u, QmBrepData::Create(cube->GetTopoContext(), cube->GetContextBehaviour(), second));
  QmCstPtr<QmBrepData> held(second);
  EXPECT_EQ(0xFFFFFFFFu, cube->ComputeUVTrimmedCurves(0, &output, false, true));
}

// The chord tolerances the loop step was asked with; the step never finds
// an outer loop, so every pass runs.
std::vector<double> g_aChords;
uint32_t FailingLoopStep(QmFace&, QmBrepData&, uint32_t, uint32_t, double chord, QmGraphicParameters&) {
  g_aChords.push_back(chord);
  return 1;
}

// The outer-loop passes run at 100 t, 10 t and t, a chord too large for a
// double is skipped, and a body tolerance that is no distance is refused
// before any pass.
TEST(QmGeometryMaintenance, OuterLoopPassesAreBoundedByTheTolerance) {
  struct Case {
    const char* name;
    double tolerance;
    uint32_t status;
    std::vector<double> chords;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"usual", 0.001, 0xFFFFFFFFu, {0.1, 0.01, 0.001}},
      {"none", 0.0, 0xFFFFFFFFu, {0.0}},
      {"huge", 1e307, 0xFFFFFFFFu, {1e308, 1e307}},
      {"largest", std::numeric_limits<double>::max(), 0xFFFFFFFFu, {std::numeric_limits<double>::max()}},
      {"infinite", inf, 0xFFFFFFFFu, {}},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 0xFFFFFFFFu, {}},
      {"negative", -1.0, 0xFFFFFFFFu, {}},
  };
  topotest::ScopedRestore<QmFaceGeometryServices> restore(FaceGeometryServices());
  FaceGeometryServices().tessellateFaceLoops = &FailingLoopStep;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
    body->GetFacePointer(0, nullptr, nullptr)->SetOuterLoopIndex(-1);
    body->GetTopoContext()->m_dTolerance = c.tolerance;
    g_aChords.clear();
    EXPECT_EQ(c.status, body->TessellateWithContextTolerances());
    ASSERT_EQ(c.chords.size(), g_aChords.size());
    for (size_t i = 0; i < c.chords.size(); ++i) EXPECT_DOUBLE_EQ(c.chords[i], g_aChords[i]) << i;
  }
  g_aChords.clear();
}

TEST(QmGeometryMaintenance, ClampUVCurves) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmTopoContext* context = body->GetTopoContext();
  EXPECT_EQ(0u, body->ClampUVCurves());
  context->SetNoClamp(true);
  EXPECT_EQ(0u, body->ClampUVCurves());
  EXPECT_FALSE(context->IsNoClamp());
}

}  // namespace
