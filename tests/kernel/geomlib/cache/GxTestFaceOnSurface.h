/*
 * Drives one GxBrepMaker from MakeBrep down to EndBrep to give the cache tests a single-face body.
 * The setters name no target, so the calls must keep their nesting: shell, face, surface, then
 * each loop with its edges, then the End calls from the inside out. A failed check is recorded but
 * does not stop the build, and the caller deletes the returned B-rep.
 */
#pragma once
// A B-rep of one face on a surface, built through the construction
// operators from the face's parameter curves.
#include <gtest/gtest.h>

#include <vector>

#include "../topology/GxTestBreps.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepMaker.h"
#include "geomlib/topology/GxFace.h"

namespace gxtest {

// One face on the surface whose loops are closed chains of parameter
// curves (the outer loop first), a vertex at the start of each curve.
inline GxBrep* BuildFaceOnSurface(GxContext* context, GxBSplineSurface* surface,
                                  const std::vector<std::vector<GxBSplineCurve*>>& loops, GxFace** face) {
  const GxExtent2d domain = surface->GetNaturalUVDomain();
  GxBrepMaker maker;
  maker.Init();
  GxBrep* brep = maker.MakeBrep(context, 1e-6);
  EXPECT_NE(brep, nullptr);
  EXPECT_EQ(maker.MakeShells(nullptr, nullptr), kGxSuccess);
  EXPECT_NE(maker.MakeFace(1), nullptr);
  EXPECT_EQ(maker.SetFaceSurface(surface, domain), kGxSuccess);
  for (const std::vector<GxBSplineCurve*>& loop : loops) {
    EXPECT_NE(maker.MakeLoop(), nullptr);
    std::vector<GxVector3d> corners(loop.size());
    std::vector<GxVertex*> vertices(loop.size());
    // The 3D corner is the surface point at the curve's start parameter. All vertices of a loop
    // must exist before its edges, because the last edge ends at the first vertex.
    for (size_t k = 0; k < loop.size(); ++k) {
      GxExtent1d interval;
      loop[k]->GetNaturalInterval(&interval);
      GxVector3d uv;
      EXPECT_EQ(loop[k]->EvaluatePoint(interval.m_dMin, &uv), kGxSuccess);
      EXPECT_EQ(surface->EvaluatePoint(uv.x, uv.y, &corners[k]), kGxSuccess);
      vertices[k] = maker.MakeVertex(corners[k], 1e-6);
    }
    for (size_t k = 0; k < loop.size(); ++k) {
      GxExtent1d interval;
      loop[k]->GetNaturalInterval(&interval);
      GxBSplineCurve* space = nullptr;
      double deviation = 0.0;
      EXPECT_EQ(surface->CreateCurveFromUVCurve(context, domain, *loop[k], interval, 1e-8, &deviation, &space, false),
                kGxSuccess);
      // The modulo closes the chain: with four curves, edge 3 runs from vertex 3 to vertex 0, and
      // a single closed curve gets vertex 0 at both ends. Each curve must therefore finish where
      // the next one starts.
      EXPECT_NE(maker.MakeEdge(1, nullptr, vertices[k], vertices[(k + 1) % loop.size()]), nullptr);
      EXPECT_EQ(maker.SetEdgeCurve(space, 0), kGxSuccess);
      GxEdgeEndSpec start, end;
      start.m_oPoint = corners[k];
      end.m_oPoint = corners[(k + 1) % loop.size()];
      EXPECT_EQ(maker.SetEdgeInterval(start, end), kGxSuccess);
      EXPECT_EQ(maker.SetEdgeusePCurve(loop[k]), kGxSuccess);
    }
    EXPECT_EQ(maker.EndLoop(), kGxSuccess);
  }
  EXPECT_EQ(maker.EndFace(), kGxSuccess);
  EXPECT_EQ(maker.EndShell(), kGxSuccess);
  EXPECT_EQ(maker.EndBrep(), kGxSuccess);
  *face = gxtest::OnlyFace(gxtest::BuiltBrep{brep});
  return brep;
}

}  // namespace gxtest
