#pragma once
// Closed bodies for the plane-section tests, built with the B-rep maker: a
// block, a cylinder of radius 1 and height 2 about the z axis (a lateral
// face with a seam and two disks) and a sphere of radius 2 about the origin
// (one face without boundary on a surface of revolution, or on the
// rational biquadratic B-spline patch of that sphere). Every edge
// carries a source id (attribute 107: its number from 1 in the edge list).
#include <gtest/gtest.h>

#include <cmath>

#include "../solvers/GxTestTracerShapes.h"
#include "../topology/GxTestBreps.h"
#include "geomlib/base/GxAttribute.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/section/GetSingleLongAttribute107.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepMaker.h"
#include "geomlib/topology/GxEdge.h"

namespace gxsection {

inline void NumberEdges(GxContext* context, GxBrep* brep) {
  GxTA<GxEdge*> edges;
  brep->GetEdgeList()->GetChildrenAs(edges);
  for (uint32_t k = 0; k < edges.GetCount(); ++k) {
    GxTA<int32_t> ints;
    ints.Add(static_cast<int32_t>(k + 1));
    edges[k]->AddAttribute(GxCreateAttribute(context, kGxSourceIdAttribute, 0, 0, &ints, nullptr, nullptr));
  }
}

inline GxBrep* BuildNumberedBlock(GxContext* context, double dx, double dy, double dz) {
  gxtest::BuiltBrep built = gxtest::BuildBlock(context, dx, dy, dz);
  EXPECT_EQ(built.status, kGxSuccess);
  if (built.brep != nullptr) NumberEdges(context, built.brep);
  return built.brep;
}

// A solid's B-rep begun in the maker: its region and shells open.
inline GxBrep* BeginSolid(GxContext* context, GxBrepMaker& maker) {
  maker.Init();
  GxBrep* brep = maker.MakeBrep(context, 1e-6);
  EXPECT_NE(brep, nullptr);
  EXPECT_NE(maker.MakeRegion(1, brep->GetInfiniteRegion()), nullptr);
  GxShell* outer = nullptr;
  GxShell* inner = nullptr;
  EXPECT_EQ(maker.MakeShells(&outer, &inner), kGxSuccess);
  return brep;
}

inline void EndSolid(GxBrepMaker& maker) {
  EXPECT_EQ(maker.EndShell(), kGxSuccess);
  EXPECT_EQ(maker.EndRegion(), kGxSuccess);
  EXPECT_EQ(maker.EndBrep(), kGxSuccess);
}

inline GxBrep* BuildCylinder(GxContext* context) {
  GxBrepMaker maker;
  GxBrep* brep = BeginSolid(context, maker);
  // The lateral face: bottom circle, up the seam, top circle back, down.
  EXPECT_NE(maker.MakeFace(1), nullptr);
  auto* cylinder = new (context) GxCone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, 0, 360, 2.0, 0, 0, 0);
  EXPECT_EQ(cylinder->BuildBSplineData(), kGxSuccess);
  EXPECT_EQ(maker.SetFaceSurface(cylinder, cylinder->GetNaturalUVDomain()), kGxSuccess);
  EXPECT_NE(maker.MakeLoop(), nullptr);
  GxVertex* low = maker.MakeVertex({1, 0, 0}, 1e-6);
  GxVertex* high = maker.MakeVertex({1, 0, 2}, 1e-6);
  auto circle = [&](double z, uint32_t sense) {
    GxVertex* at = z == 0 ? low : high;
    GxEdge* edge = maker.MakeEdge(sense, nullptr, at, at);
    EXPECT_NE(edge, nullptr);
    EXPECT_EQ(maker.SetEdgeCurve(new (context) GxEllipse({0, 0, z}, {1, 0, 0}, {0, 1, 0}, {0.0, 360.0}, 1, 1, 3), 0),
              kGxSuccess);
    GxEdgeEndSpec start, end;
    start.m_oPoint = end.m_oPoint = GxVector3d{1, 0, z};
    EXPECT_EQ(maker.SetEdgeInterval(start, end), kGxSuccess);
    return edge;
  };
  GxEdge* bottom = circle(0, 1);
  GxEdge* seam = maker.MakeEdge(1, nullptr, low, high);
  GxLine* line = nullptr;
  EXPECT_EQ(GxLine::CreateFromPoints(context, 3, {1, 0, 0}, {1, 0, 2}, line), kGxSuccess);
  EXPECT_EQ(maker.SetEdgeCurve(line, 0), kGxSuccess);
  GxEdgeEndSpec start, end;
  start.m_oPoint = {1, 0, 0};
  end.m_oPoint = {1, 0, 2};
  EXPECT_EQ(maker.SetEdgeInterval(start, end), kGxSuccess);
  GxEdge* top = circle(2, 2);
  EXPECT_NE(maker.MakeEdge(2, seam, high, low), nullptr);
  EXPECT_EQ(maker.EndLoop(), kGxSuccess);
  EXPECT_EQ(maker.EndFace(), kGxSuccess);
  // The disks, each running counter-clockwise in its plane's parameters.
  auto disk = [&](double z, const GxVector3d& y, GxEdge* rim, uint32_t sense) {
    EXPECT_NE(maker.MakeFace(1), nullptr);
    const GxExtent2d box(-1, -1, 1, 1);
    auto* plane = new (context) GxPlane({0, 0, z}, {1, 0, 0}, y, 1.0, 1.0, box);
    EXPECT_EQ(plane->BuildBSplineData(), kGxSuccess);
    EXPECT_EQ(maker.SetFaceSurface(plane, box), kGxSuccess);
    EXPECT_NE(maker.MakeLoop(), nullptr);
    EXPECT_NE(maker.MakeEdge(sense, rim, nullptr, nullptr), nullptr);
    EXPECT_EQ(maker.EndLoop(), kGxSuccess);
    EXPECT_EQ(maker.EndFace(), kGxSuccess);
  };
  disk(0, {0, -1, 0}, bottom, 2);
  disk(2, {0, 1, 0}, top, 1);
  EndSolid(maker);
  NumberEdges(context, brep);
  return brep;
}

// A solid of one face without boundary on the surface.
inline GxBrep* BuildClosedFace(GxContext* context, GxSurface* surface) {
  GxBrepMaker maker;
  GxBrep* brep = BeginSolid(context, maker);
  EXPECT_NE(maker.MakeFace(1), nullptr);
  EXPECT_EQ(maker.SetFaceSurface(surface, surface->GetNaturalUVDomain()), kGxSuccess);
  EXPECT_EQ(maker.EndFace(), kGxSuccess);
  EndSolid(maker);
  return brep;
}

inline GxBrep* BuildSphere(GxContext* context) {
  // The half circle from the south pole to the north pole, turned about z.
  const double arcFrame[9] = {0, 0, 0, 0, 0, -1, 1, 0, 0};
  GxBSplineCurve* half = nullptr;
  EXPECT_EQ(GxBSplineCurve::CreateCircularArc(context, 3, arcFrame, 2.0, 0.0, 180.0, 0, half), kGxSuccess);
  GxExtent1d interval;
  half->GetNaturalInterval(&interval);
  auto* sphere = new (context)
      GxSurfOfRevolution(half, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, GxExtent2d(0, interval.m_dMin, 360, interval.m_dMax), 0);
  EXPECT_EQ(sphere->BuildBSplineData(), kGxSuccess);
  return BuildClosedFace(context, sphere);
}

inline GxBrep* BuildSplineSphere(GxContext* context) {
  GxBSplineSurface* sphere = gxtrace::MakeSphere(context, {0, 0, 0}, 2.0);
  EXPECT_NE(sphere, nullptr);
  return BuildClosedFace(context, sphere);
}

}  // namespace gxsection
