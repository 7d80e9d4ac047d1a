// The edges' UV polylines and curves as the quadtree run takes them: a
// co-edge's UV points lie on the edge's points however its UV curve is
// parametrised against the edge, and an edge curve that its co-edge gives
// on its surface is left to the co-edge, one that it gives only with other
// parameters kept, both meshes within the chord height.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QuadTreeTestSupport.h"
#include "QmSampleBodies.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/quadtreetessellation/EdgeTessellation.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellation.h"
#include "topology/KernelTopologyInterfaces.h"
#include "topology/QmBrepData.h"
#include "topology/QmEdge.h"
#include "topology/QmVertex.h"

namespace {

using kernel::tessellation::curve::CurvePoint;
using kernel::tessellation::quadtreetessellation::CoEdgeList;
using kernel::tessellation::quadtreetessellation::RunsWithEdge;
using kernel::tessellation::quadtreetessellation::EdgeTessellation;
using kernel::tessellation::quadtreetessellation::QuadTreeTessellation;
using kernel::tessellation::quadtreetessellation::QuadTreeTessellationParameters;
using kernel::tessellation::quadtreetessellation::UVPolyline;

constexpr double kPi = 3.14159265358979323846;

// A co-edge on a surface with a UV curve, and nothing else.
class StandInCoEdge : public Kernel::Topology::ICoEdge {
 public:
  StandInCoEdge(QmgSurface* surface, QmgCurve* uv, uint8_t uvOrientation)
      : m_surface(surface), m_uv(uv), m_uvOrientation(uvOrientation) {}
  QmgCurve* GetUVCurve() const override { return m_uv; }
  QmgSurface* GetSurface() const override { return m_surface; }
  Kernel::Topology::IEdge* GetEdge() const override { return nullptr; }
  uint8_t GetOrientation() const override { return 1; }
  uint8_t GetUVOrientation() const override { return m_uvOrientation; }

 private:
  QmgSurface* m_surface;
  QmgCurve* m_uv;
  uint8_t m_uvOrientation;
};

enum class UVForm { kSameParameters, kAgainstTheEdge, kOtherParameters };

struct UVCase {
  const char* name;
  UVForm form;
};

// The edge: the upper half of the unit circle of the plane z = 0, whose
// parameters are its x and y. Its co-edge's UV curve is the same half
// circle at the same angles, the half circle run the other way (angle
// pi - t), or its rational B-spline form, whose parameter is not the angle.
TEST(QuadTreeEdgeCurves, EveryUVPointLiesOnItsEdgePoint) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), &plane),
            0u);
  QmgCountedPtr<QmgCurve> edgeCurve;
  ASSERT_EQ(QmKGeomCreateArcCurve(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0,
                                  0.0, kPi, 3, &edgeCurve),
            0u);
  std::vector<CurvePoint> points;
  const QmgInterval range = edgeCurve->GetInterval();
  for (int k = 0; k <= 24; ++k) {
    CurvePoint p;
    // Unevenly spread, as the adaptive sampling leaves them.
    const double f = static_cast<double>(k) / 24.0;
    p.t = range.m_dMin + (f * f * (3.0 - 2.0 * f)) * (range.m_dMax - range.m_dMin);
    QmgVector3d at;
    ASSERT_EQ(edgeCurve->EvaluatePoint(p.t, &at), 0u);
    p.x = at.m_dX;
    p.y = at.m_dY;
    p.z = at.m_dZ;
    points.push_back(p);
  }

  const UVCase cases[] = {{"same parameters", UVForm::kSameParameters},
                          {"against the edge", UVForm::kAgainstTheEdge},
                          {"other parameters", UVForm::kOtherParameters}};
  for (const UVCase& c : cases) {
    SCOPED_TRACE(c.name);
    QmgCountedPtr<QmgCurve> uv;
    const bool against = c.form == UVForm::kAgainstTheEdge;
    ASSERT_EQ(QmKGeomCreateArcCurve(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(against ? -1 : 1, 0, 0),
                                                QmgVector3d(0, 1, 0)),
                                    1.0, 0.0, kPi, 2, &uv),
              0u);
    if (c.form == UVForm::kOtherParameters) {
      QmgCountedPtr<QmgBSplineCurve> spline;
      ASSERT_EQ(uv->ConvertToBSpline(nullptr, nullptr, &spline), 0u);
      uv = spline.Get();
    }
    StandInCoEdge coEdge(plane.Get(), uv.Get(), against ? 0 : 1);
    const CoEdgeList coEdges{&coEdge};
    EdgeTessellation record;
    ASSERT_EQ(EdgeTessellation::Build(points, coEdges, nullptr, record, 1e-6), 0);
    const UVPolyline* polyline = record.Find(coEdge);
    ASSERT_NE(polyline, nullptr);
    ASSERT_EQ(polyline->size(), points.size());
    double worst = 0.0;
    const size_t n = points.size();
    for (size_t k = 0; k < n; ++k) {
      QmgVector3d onPlane;
      ASSERT_EQ(plane->Evaluate((*polyline)[k], &onPlane), 0u);
      worst = std::fmax(worst, std::sqrt((onPlane - points[against ? n - 1 - k : k].Point()).SquaredLength()));
    }
    EXPECT_LE(worst, 1e-6);
  }
}

// The sample patch trimmed by a circle, its edge's curve the circle's
// image on the patch. Where that image runs at the co-edge's parameters
// the prepared body's edge has no curve of its own; where it runs at
// others (the image of the circle's rational form) it keeps one. Either
// way the patch is meshed within the chord height.
TEST(QuadTreeEdgeCurves, AnEdgeCurveItsCoEdgeGivesIsLeftToIt) {
  for (const bool otherParameters : {false, true}) {
    SCOPED_TRACE(otherParameters ? "other parameters" : "the co-edge's parameters");
    QmCstPtr<QmBrepData> patch(CreateSampleTrimmedPatch());
    ASSERT_TRUE(patch);
    QmTArray<QmEdge*> edges;
    ASSERT_EQ(patch->GetEdgesConst(edges, nullptr), 0u);
    ASSERT_EQ(edges.GetCount(), 1u);
    if (otherParameters) {
      const auto* image = static_cast<const QmgCurveOnSurface*>(edges[0]->GetCurve());
      ASSERT_EQ(image->GetType(), kQmgTypeCurveOnSurface);
      QmgCountedPtr<QmgBSplineCurve> spline;
      ASSERT_EQ(image->GetUVCurve()->ConvertToBSpline(nullptr, nullptr, &spline), 0u);
      QmgCountedPtr<QmgCurve> moved;
      ASSERT_EQ(QmgCurveOnSurface::Create(image->GetSurface(), spline.Get(), &moved), 0u);
      edges[0]->SetCurve(moved.Get());
    }
    const double chord = 0.002;
    QuadTreeTessellation run(QuadTreeTessellationParameters::FromRequest(chord, 20.0));
    QmCstPtr<QmBrepData> prepared;
    ASSERT_EQ(run.PrepareBrepData(*patch, prepared), 0u);
    ASSERT_TRUE(prepared);
    QmTArray<QmEdge*> preparedEdges;
    ASSERT_EQ(prepared->GetEdgesConst(preparedEdges, nullptr), 0u);
    ASSERT_EQ(preparedEdges.GetCount(), 1u);
    EXPECT_EQ(preparedEdges[0]->GetCurve() != nullptr, otherParameters);
    // The caller's edge keeps its curve.
    EXPECT_NE(edges[0]->GetCurve(), nullptr);

    QmCstPtr<Qm3DTessData> tess;
    ASSERT_EQ(run.Tessellate(*patch, tess), 0);
    ASSERT_TRUE(tess);
    EXPECT_EQ(run.FailedFaces(), 0u);
    EXPECT_GT(tess->GetNumberOfTriangles(), 0u);
    EXPECT_LE(quadtest::MeasureDeviation(*tess, *patch, 1.0), chord * 1.001);
  }
}

// An edge of a 3D curve and nothing else.
class StandInEdge : public Kernel::Topology::IEdge {
 public:
  explicit StandInEdge(QmgCurve* curve) : m_curve(curve) {}
  uint32_t GetCoEdges(QmBrepData*, QmTArray<Kernel::Topology::ICoEdge*>&) const override { return 0; }
  QmgCurve* GetCurve() const override { return m_curve; }
  QmgInterval GetInterval() const override { return m_curve->GetInterval(); }
  QmCstPtr<QmVertex>& GetStartVertexRef() override { return m_start; }
  QmCstPtr<QmVertex>& GetEndVertexRef() override { return m_end; }

 private:
  QmgCurve* m_curve;
  QmCstPtr<QmVertex> m_start, m_end;
};

// The upper half of the unit circle again, with two co-edges as two faces
// would have them, one running with the edge and one against it, sampled
// on the edge's curve or on the co-edge against it. Its segments cut into
// pieces: the new points lie on the circle between their neighbours, every
// co-edge's UV point lies on its edge point, and the points there before
// keep their 3D points and UVs exactly. A cut it cannot make (a segment
// past the end, too few or too many pieces, a polyline one point longer
// than the edge, as a start joined at a pole leaves it) is refused and
// leaves the record as it was.
TEST(QuadTreeEdgeCurves, CutSegmentsPutTheirPointsIntoEveryCoEdge) {
  using Split = EdgeTessellation::SegmentSplit;
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), &plane),
            0u);
  QmgCountedPtr<QmgCurve> edgeCurve, withUV, againstUV;
  ASSERT_EQ(QmKGeomCreateArcCurve(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0,
                                  0.0, kPi, 3, &edgeCurve),
            0u);
  ASSERT_EQ(QmKGeomCreateArcCurve(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0,
                                  0.0, kPi, 2, &withUV),
            0u);
  ASSERT_EQ(QmKGeomCreateArcCurve(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(-1, 0, 0), QmgVector3d(0, 1, 0)),
                                  1.0, 0.0, kPi, 2, &againstUV),
            0u);
  StandInEdge edge(edgeCurve.Get());
  StandInCoEdge with(plane.Get(), withUV.Get(), 1);
  StandInCoEdge against(plane.Get(), againstUV.Get(), 0);
  const CoEdgeList coEdges{&with, &against};
  // 13 samples, unevenly spread, on the edge's curve or on the co-edge
  // against it (its angle s is pi less the edge's).
  const auto samples = [&](bool onCoEdge) {
    std::vector<CurvePoint> points;
    for (int k = 0; k <= 12; ++k) {
      const double f = static_cast<double>(k) / 12.0;
      CurvePoint p;
      p.t = kPi * f * f * (3.0 - 2.0 * f);
      const double angle = onCoEdge ? kPi - p.t : p.t;
      p.x = std::cos(angle);
      p.y = std::sin(angle);
      points.push_back(p);
    }
    return points;
  };
  const auto build = [&](bool onCoEdge, EdgeTessellation& record) {
    return EdgeTessellation::Build(samples(onCoEdge), coEdges, onCoEdge ? &against : nullptr, record, 1e-6);
  };

  struct Case {
    const char* name;
    bool onCoEdge;
    std::vector<Split> splits;
  };
  const Case cases[] = {
      {"the first segment in two", false, {{0, 2}}},
      {"the last segment in sixteen", false, {{11, 16}}},
      {"neighbouring segments, one named twice", false, {{5, 3}, {6, 2}, {5, 2}}},
      {"sampled on the co-edge against the edge", true, {{0, 2}, {7, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EdgeTessellation record;
    ASSERT_EQ(build(c.onCoEdge, record), 0);
    const EdgeTessellation before = record;
    const size_t n = before.points.size();
    ASSERT_EQ(record.SplitSegments(edge, c.splits), 0);
    std::vector<int> pieces(n - 1, 1);
    for (const Split& split : c.splits) pieces[split.first] = std::max(pieces[split.first], split.pieces);
    size_t m = n;
    for (const int k : pieces) m += static_cast<size_t>(k - 1);
    ASSERT_EQ(record.points.size(), m);
    // The points of before in order, each segment's new ones between.
    size_t at = 0;
    double angle = -1.0;
    for (size_t k = 0; k < n; ++k) {
      EXPECT_EQ(record.points[at], before.points[k]) << k;
      at += k + 1 < n ? static_cast<size_t>(pieces[k]) : 1;
    }
    for (const QmgVector3d& p : record.points) {
      EXPECT_NEAR(std::sqrt(p.SquaredLength()), 1.0, 1e-9);
      const double next = std::atan2(p.m_dY, p.m_dX);
      EXPECT_GT(next, angle);
      angle = next;
    }
    for (const Kernel::Topology::ICoEdge* coEdge : coEdges) {
      const UVPolyline* uv = record.Find(*coEdge);
      const UVPolyline* old = before.Find(*coEdge);
      ASSERT_NE(uv, nullptr);
      ASSERT_NE(old, nullptr);
      ASSERT_EQ(uv->size(), m);
      const bool runsAgainst = !RunsWithEdge(*coEdge);
      double worst = 0.0;
      for (size_t i = 0; i < m; ++i) {
        QmgVector3d onPlane;
        ASSERT_EQ(plane->Evaluate((*uv)[i], &onPlane), 0u);
        worst = std::fmax(worst, std::sqrt((onPlane - record.points[runsAgainst ? m - 1 - i : i]).SquaredLength()));
      }
      EXPECT_LE(worst, 1e-6);
      at = 0;
      for (size_t k = 0; k < n; ++k) {
        const size_t i = runsAgainst ? m - 1 - at : at, j = runsAgainst ? n - 1 - k : k;
        EXPECT_EQ((*uv)[i].m_dX, (*old)[j].m_dX) << k;
        EXPECT_EQ((*uv)[i].m_dY, (*old)[j].m_dY) << k;
        at += k + 1 < n ? static_cast<size_t>(pieces[k]) : 1;
      }
    }
  }

  struct Refusal {
    const char* name;
    Split split;
    bool longerPolyline;
  };
  const Refusal refusals[] = {
      {"a segment past the end", {12, 2}, false},
      {"one piece", {3, 1}, false},
      {"too many pieces", {3, EdgeTessellation::kMaxSegmentPieces + 1}, false},
      {"a polyline longer than the edge", {3, 2}, true},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    EdgeTessellation record;
    ASSERT_EQ(build(false, record), 0);
    if (r.longerPolyline) record.uvPolylines[&with].insert(record.uvPolylines[&with].begin(), QmgVector2d(1.0, 0.0));
    const EdgeTessellation before = record;
    EXPECT_EQ(record.SplitSegments(edge, {r.split}), 20);
    EXPECT_EQ(record.points, before.points);
    EXPECT_EQ(record.uvPolylines.at(&with).size(), before.uvPolylines.at(&with).size());
    EXPECT_EQ(record.uvPolylines.at(&against).size(), before.uvPolylines.at(&against).size());
  }
  // A record not made by Build has nothing to cut from.
  EdgeTessellation bare;
  bare.points = {QmgVector3d(1, 0, 0), QmgVector3d(-1, 0, 0)};
  EXPECT_EQ(bare.SplitSegments(edge, {{0, 2}}), 20);
  EXPECT_EQ(bare.points.size(), 2u);
}

}  // namespace
