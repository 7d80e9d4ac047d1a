#pragma once
// A B-rep of one face on a cylinder of radius 1 and height 2 about the z
// axis: its loop runs along the bottom circle, up the seam at the end of
// the turn, back along the top circle and down the seam at its start, so
// that the seam edge is used twice by the one loop.
#include <gtest/gtest.h>

#include "GxTestBreps.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepMaker.h"
#include "geomlib/topology/GxEdge.h"

namespace gxtest {

struct CylinderFace {
  GxBrep* brep = nullptr;
  GxCone* cylinder = nullptr;
  GxEdge* bottom = nullptr;
  GxEdge* seam = nullptr;
  GxEdge* top = nullptr;
  GxStatus status = kGxSuccess;
};

inline CylinderFace BuildCylinderFace(GxContext* context) {
  CylinderFace built;
  GxBrepMaker maker;
  maker.Init();
  built.brep = maker.MakeBrep(context, 1e-6);
  auto check = [&](GxStatus s) {
    if (built.status == kGxSuccess && s != kGxSuccess) built.status = s;
    return built.status == kGxSuccess;
  };
  if (built.brep == nullptr || !check(maker.MakeShells(nullptr, nullptr)) || maker.MakeFace(1) == nullptr) {
    check(kGxOutOfMemory);
    return built;
  }
  built.cylinder = new (context) GxCone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, 0, 360, 2.0, 0, 0, 0);
  if (!check(built.cylinder->BuildBSplineData())) return built;
  const GxExtent2d box = built.cylinder->GetNaturalUVDomain();
  if (!check(maker.SetFaceSurface(built.cylinder, box)) || maker.MakeLoop() == nullptr) return built;
  GxVertex* low = maker.MakeVertex({1, 0, 0}, 1e-6);
  GxVertex* high = maker.MakeVertex({1, 0, 2}, 1e-6);
  const GxExtent1d turn{0.0, 360.0};
  auto circle = [&](double z, uint32_t sense) {
    GxEdge* edge = maker.MakeEdge(sense, nullptr, z == 0 ? low : high, z == 0 ? low : high);
    if (edge == nullptr) {
      check(kGxOutOfMemory);
      return edge;
    }
    GxEdgeEndSpec start, end;
    start.m_oPoint = end.m_oPoint = GxVector3d{1, 0, z};
    if (check(maker.SetEdgeCurve(new (context) GxEllipse({0, 0, z}, {1, 0, 0}, {0, 1, 0}, turn, 1, 1, 3), 0)))
      check(maker.SetEdgeInterval(start, end));
    return edge;
  };
  built.bottom = circle(0, 1);
  built.seam = maker.MakeEdge(1, nullptr, low, high);
  GxLine* line = nullptr;
  if (built.seam == nullptr || !check(GxLine::CreateFromPoints(context, 3, {1, 0, 0}, {1, 0, 2}, line)) ||
      !check(maker.SetEdgeCurve(line, 0)))
    return built;
  GxEdgeEndSpec start, end;
  start.m_oPoint = {1, 0, 0};
  end.m_oPoint = {1, 0, 2};
  if (!check(maker.SetEdgeInterval(start, end))) return built;
  built.top = circle(2, 2);
  if (maker.MakeEdge(2, built.seam, high, low) == nullptr) check(kGxBadArgument);
  check(maker.EndLoop()) && check(maker.EndFace()) && check(maker.EndShell()) && check(maker.EndBrep());
  return built;
}

// The diagonal of the unrolled cylinder from the bottom of the seam to its
// top: its uv line and the helix it traces, with the helix's interval. The
// B-rep is set to drop and keep compound entities, as the edge insertion
// across the face asks.
struct CylinderHelix {
  GxBSplineCurve* uvLine = nullptr;
  GxBSplineCurve* helix = nullptr;
  GxExtent1d interval;
};

inline void MakeHelixAcross(GxContext* context, const CylinderFace& built, CylinderHelix& made) {
  built.brep->SetDropSingleCEntity(1);
  built.brep->SetKeepCEntities(1);
  ASSERT_EQ(GxBSplineCurve::CreateLine(context, 2, {0, 0, 0}, {360, 2, 0}, made.uvLine), kGxSuccess);
  GxExtent1d line;
  made.uvLine->GetNaturalInterval(&line);
  double deviation = 0.0;
  ASSERT_EQ(built.cylinder->CreateCurveFromUVCurve(context, built.cylinder->GetNaturalUVDomain(), *made.uvLine,
                                                   line, 1e-7, &deviation, &made.helix, false),
            kGxSuccess);
  made.helix->GetNaturalInterval(&made.interval);
}

// The cylinder face built in a context of its own, deleted after the test.
class CylinderFaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = MakeContext();
    built_ = BuildCylinderFace(context_.get());
    ASSERT_EQ(built_.status, kGxSuccess);
    face_ = OnlyFace({built_.brep, kGxSuccess});
    ASSERT_NE(face_, nullptr);
  }
  void TearDown() override { delete built_.brep; }
  ContextPtr context_;
  CylinderFace built_;
  GxFace* face_ = nullptr;
};

}  // namespace gxtest
