// Curves dropped onto surfaces: curves lying on a B-spline surface, on a
// closed one across its seam, across a fold of the surface, leaving the
// domain and at a distance above it; the uv curves run in the curve's own
// parameter and map back onto it within the tolerance; the pieces, the
// step rule and the sorted parameter list; bad input.
#include "geomlib/solvers/GxSurfaceDropCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxPlane.h"
#include "GxTestTracerShapes.h"

using namespace gxtrace;

namespace {

// The model-space curve of the uv line from a to b on the surface, as a
// B-spline within 1e-7.
GxBSplineCurve* CurveOnSurface(GxContext* context, const GxSurface& s, const GxVector3d& a, const GxVector3d& b) {
  GxBSplineCurve* uv = nullptr;
  GxBSplineCurve::CreateLine(context, 2, a, b, uv);
  if (uv == nullptr) return nullptr;
  GxExtent1d interval;
  uv->GetNaturalInterval(&interval);
  double deviation = 0.0;
  GxBSplineCurve* curve = nullptr;
  s.CreateCurveFromUVCurve(context, s.GetNaturalUVDomain(), *uv, interval, 1e-7, &deviation, &curve, false);
  delete uv;
  return curve;
}

struct DropCase {
  const char* name;
  int shape;  // 0 wave, 1 cylinder, 2 roof, 3 rectangle, 4 torus of revolution, 5 plane
  GxBSplineCurve* (*curve)(GxContext*, const GxSurface&);
  // The part of the curve's interval with images (the rest lies beyond
  // the domain), and the least number of uv curves.
  double coveredFraction;
  uint32_t minimumCurves;
  // How far the curve lies off the surface.
  double offset = 0.0;
};

}  // namespace

TEST(GxSurfaceDropCurve, CurvesOnSurfacesMapBackInTheirOwnParameter) {
  const DropCase cases[] = {
      {"diagonal of a bicubic wave", 0,
       [](GxContext* c, const GxSurface& s) { return CurveOnSurface(c, s, {0.1, 0.2, 0}, {0.9, 0.7, 0}); }, 1.0, 1},
      {"wave crossing its knot lines", 0,
       [](GxContext* c, const GxSurface& s) { return CurveOnSurface(c, s, {0.9, 0.1, 0}, {0.2, 0.95, 0}); }, 1.0, 1},
      {"helix across the seam of a cylinder", 1,
       [](GxContext* c, const GxSurface&) { return gxsurf::MakeHelix(c, 300.0, 420.0, 0.2, 0.7, 400); },
       1.0, 2},
      {"helix across the seam, off the cylinder by up to 2e-3", 1,
       [](GxContext* c, const GxSurface&) { return gxsurf::MakeHelix(c, 300.0, 420.0, 0.2, 0.7); },
       1.0, 2, 2e-3},
      {"polyline across the fold of a roof", 2,
       [](GxContext* c, const GxSurface&) {
         GxBSplineCurve* curve = nullptr;
         GxBSplineCurve::CreateWithMultiplicities(c, 3, 1, Points({{0.1, 0.3, 0.12}, {0.5, 0.5, 0}, {0.9, 0.7, 0.12}}),
                                                  kGxCurveFormGeneral, Array<unsigned long>({2, 1, 2}),
                                                  Array<double>({0, 0.5, 1}), 0, nullptr, nullptr, curve);
         return curve;
       },
       1.0, 2},
      {"polyline along an iso-line across the fold of a roof", 2,
       [](GxContext* c, const GxSurface&) {
         GxBSplineCurve* curve = nullptr;
         GxBSplineCurve::CreateWithMultiplicities(c, 3, 1, Points({{0.1, 0.3, 0.12}, {0.5, 0.3, 0}, {0.9, 0.3, 0.12}}),
                                                  kGxCurveFormGeneral, Array<unsigned long>({2, 1, 2}),
                                                  Array<double>({0, 0.5, 1}), 0, nullptr, nullptr, curve);
         return curve;
       },
       1.0, 1},
      {"line leaving the rectangle", 3,
       [](GxContext* c, const GxSurface&) {
         GxBSplineCurve* curve = nullptr;
         GxBSplineCurve::CreateLine(c, 3, {1.0, 0.2, 0}, {3.0, 0.6, 0}, curve);
         return curve;
       },
       0.5, 1},
      {"line running along an iso-line", 3,
       [](GxContext* c, const GxSurface&) {
         GxBSplineCurve* curve = nullptr;
         GxBSplineCurve::CreateLine(c, 3, {0.3, 0.25, 0}, {1.7, 0.25, 0}, curve);
         return curve;
       },
       1.0, 1},
      {"curve on a torus", 4,
       [](GxContext* c, const GxSurface& s) {
         const GxExtent2d d = s.GetNaturalUVDomain();
         return CurveOnSurface(c, s, {d.UMin() + 0.1 * (d.UMax() - d.UMin()), d.VMin() + 0.2 * (d.VMax() - d.VMin()), 0},
                               {d.UMin() + 0.7 * (d.UMax() - d.UMin()), d.VMin() + 0.9 * (d.VMax() - d.VMin()), 0});
       },
       1.0, 1},
      {"cubic above a plane", 5,
       [](GxContext* c, const GxSurface&) {
         GxBSplineCurve* curve = nullptr;
         GxBSplineCurve::CreateWithMultiplicities(
             c, 3, 3, Points({{0.2, 0.1, 0.3}, {0.8, 0.9, 0.3}, {1.4, 0.1, 0.3}, {1.8, 0.8, 0.3}}), kGxCurveFormGeneral,
             Array<unsigned long>({4, 4}), Array<double>({0, 1}), 0, nullptr, nullptr, curve);
         return curve;
       },
       1.0, 1, 0.3},
      // Held above a curved surface, the foot moves faster or slower than
      // the curve's tangent in the tangent plane says.
      {"cubic held above the wave", 0,
       [](GxContext* c, const GxSurface&) {
         GxBSplineCurve* curve = nullptr;
         GxBSplineCurve::CreateWithMultiplicities(
             c, 3, 3, Points({{0.3, 0.3, 0.45}, {0.45, 0.75, 0.45}, {0.6, 0.25, 0.45}, {0.7, 0.7, 0.45}}),
             kGxCurveFormGeneral, Array<unsigned long>({4, 4}), Array<double>({0, 1}), 0, nullptr, nullptr, curve);
         return curve;
       },
       1.0, 1, 0.8},
  };
  for (const DropCase& c : cases) {
    GxContext context(0, 0, 0, 0);
    GxBSplineSurface* s = c.shape == 0   ? MakeWave(&context)
                          : c.shape == 1 ? gxsurf::MakeCylinder(&context, 1.0, 1.0)
                          : c.shape == 2 ? MakeRoof(&context)
                          : c.shape == 4 ? MakeTorus(&context, 2.0, 0.5)
                          : c.shape == 5 ? new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 1.0,
                                                                  GxExtent2d(0, 0, 1, 1))
                                         : gxsurf::MakeRectangle(&context);
    ASSERT_NE(s, nullptr) << c.name;
    GxBSplineCurve* curve = c.curve(&context, *s);
    ASSERT_NE(curve, nullptr) << c.name;
    GxExtent1d interval;
    curve->GetNaturalInterval(&interval);
    const double tol = 1e-5;
    double deviation = -1.0, distance = -1.0;
    GxTA<GxCurve*> uv;
    ASSERT_EQ(s->DropCurve(&context, s->GetNaturalUVDomain(), *curve, interval, tol, &deviation, &distance, uv),
              kGxSuccess)
        << c.name;
    EXPECT_GE(uv.GetCount(), c.minimumCurves) << c.name;
    for (uint32_t k = 0; k < uv.GetCount(); ++k) {
      ASSERT_TRUE(uv[k]->IsKindOf(kGxClassBSplineCurve)) << c.name;
      EXPECT_EQ(uv[k]->GetDimension(), 2u) << c.name;
    }
    EXPECT_LT(FootDeviation(*s, *curve, uv), 10.0 * tol) << c.name;
    EXPECT_LT(ImageDeviation(*s, *curve, uv), c.offset + 10.0 * tol) << c.name;
    EXPECT_LT(deviation, c.offset + 10.0 * tol) << c.name;
    EXPECT_LT(distance, c.offset + 10.0 * tol) << c.name;
    EXPECT_NEAR(CoveredLength(uv), c.coveredFraction * (interval.m_dMax - interval.m_dMin), 1e-6) << c.name;
    // No part of the curve has two images.
    double total = 0.0;
    for (uint32_t k = 0; k < uv.GetCount(); ++k) {
      GxExtent1d r;
      uv[k]->GetNaturalInterval(&r);
      total += r.m_dMax - r.m_dMin;
    }
    EXPECT_NEAR(total, CoveredLength(uv), 1e-9) << c.name;
    DeleteAll(uv);
    delete curve;
    delete s;
  }
}

TEST(GxSurfaceDropCurve, ACurveAboveAPlaneDropsAtItsDistance) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = gxsurf::MakeRectangle(&context);
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateLine(&context, 3, {0.2, 0.2, 1.0}, {1.8, 0.8, 1.0}, curve);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(curve, nullptr);
  GxExtent1d interval;
  curve->GetNaturalInterval(&interval);
  double deviation = 0.0, distance = 0.0;
  GxTA<GxCurve*> uv;
  ASSERT_EQ(s->DropCurve(&context, s->GetNaturalUVDomain(), *curve, interval, 1e-6, &deviation, &distance, uv),
            kGxSuccess);
  ASSERT_GE(uv.GetCount(), 1u);
  EXPECT_NEAR(deviation, 1.0, 1e-6);
  EXPECT_NEAR(distance, 1.0, 1e-6);
  EXPECT_NEAR(CoveredLength(uv), interval.m_dMax - interval.m_dMin, 1e-9);
  // Each image point lies under its curve point (u runs along x over
  // [0, 2]).
  for (int i = 0; i <= 20; ++i) {
    const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * i / 20;
    GxVector3d w, p;
    for (uint32_t k = 0; k < uv.GetCount(); ++k) {
      GxExtent1d r;
      uv[k]->GetNaturalInterval(&r);
      if (t < r.m_dMin || t > r.m_dMax) continue;
      ASSERT_EQ(uv[k]->EvaluatePoint(t, &w), kGxSuccess);
      ASSERT_EQ(curve->EvaluatePoint(t, &p), kGxSuccess);
      EXPECT_NEAR(2.0 * w.x, p.x, 1e-6);
      EXPECT_NEAR(w.y, p.y, 1e-6);
    }
  }
  DeleteAll(uv);
  delete curve;
  delete s;
}

TEST(GxSurfaceDropCurve, BadRequestsGiveAStatusAndNoCurves) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeWave(&context);
  GxBSplineSurface* loose = MakeWave(nullptr);
  GxBSplineCurve* curve = CurveOnSurface(&context, *s, {0.1, 0.2, 0}, {0.9, 0.7, 0});
  ASSERT_NE(s, nullptr);
  ASSERT_NE(loose, nullptr);
  ASSERT_NE(curve, nullptr);
  const double nan = std::nan("");
  struct Row {
    const char* name;
    GxSurface* surface;
    GxExtent2d domain;
    GxExtent1d interval;
    double tolerance;
    GxStatus expected;
  };
  const GxExtent2d d = s->GetNaturalUVDomain();
  const Row rows[] = {
      {"tolerance zero", s, d, {0, 1}, 0.0, kGxBadArgument},
      {"tolerance not a number", s, d, {0, 1}, nan, kGxBadArgument},
      {"empty interval", s, d, {1, 0}, 1e-5, kGxBadArgument},
      {"interval not a number", s, d, {nan, 1}, 1e-5, kGxBadArgument},
      {"interval without end", s, d, {0, INFINITY}, 1e-5, kGxBadArgument},
      {"interval beyond any use", s, d, {-1e300, 1e300}, 1e-5, kGxBadArgument},
      {"unbounded domain", s, GxExtent2d(-1e300, -1e300, 1e300, 1e300), {0, 1}, 1e-5, kGxBadArgument},
      {"empty domain", s, GxExtent2d(), {0, 1}, 1e-5, kGxBadArgument},
      {"flat domain", s, GxExtent2d(0, 0.5, 1, 0.5), {0, 1}, 1e-5, kGxBadArgument},
      {"surface without a cache", loose, d, {0, 1}, 1e-5, kGxOutOfMemory},
  };
  for (const Row& row : rows) {
    GxTA<GxCurve*> uv;
    uv.Add(nullptr);
    double deviation = 7.0, distance = 7.0;
    EXPECT_EQ(row.surface->DropCurve(&context, row.domain, *curve, row.interval, row.tolerance, &deviation, &distance,
                                     uv),
              row.expected)
        << row.name;
    EXPECT_EQ(uv.GetCount(), 0u) << row.name;
    EXPECT_EQ(deviation, 0.0) << row.name;
    EXPECT_EQ(distance, 0.0) << row.name;
  }
  delete curve;
  delete loose;
  delete s;
}

TEST(GxSurfaceDropCurve, TheIntervalIsCutWhereTheCurveCrossesTheDomainOrAFold) {
  struct Row {
    const char* name;
    bool roof;
    std::vector<GxVector3d> points;  // a polyline of degree 1 over [0, 1]
    std::vector<double> splits;
  };
  const Row rows[] = {
      {"inside, crossing nothing", false, {{0.2, 0.2, 0}, {1.8, 0.8, 0}}, {0, 1}},
      {"leaving the rectangle", false, {{1.0, 0.2, 0}, {3.0, 0.6, 0}}, {0, 0.5, 1}},
      {"leaving and coming back", false, {{1.0, 0.5, 0}, {3.0, 0.5, 0}, {1.0, 0.9, 0}}, {0, 0.25, 0.5, 0.75, 1}},
      {"ending on the side", false, {{1.0, 0.5, 0}, {2.0, 0.5, 0}}, {0, 1}},
      {"across the fold", true, {{0.1, 0.3, 0.12}, {0.5, 0.5, 0}, {0.9, 0.7, 0.12}}, {0, 0.5, 1}},
  };
  for (const Row& row : rows) {
    GxContext context(0, 0, 0, 0);
    GxBSplineSurface* s = row.roof ? MakeRoof(&context) : gxsurf::MakeRectangle(&context);
    ASSERT_NE(s, nullptr) << row.name;
    std::vector<unsigned long> m(row.points.size(), 1);
    m.front() = m.back() = 2;
    std::vector<double> knots;
    for (size_t i = 0; i < row.points.size(); ++i) knots.push_back(double(i) / (row.points.size() - 1));
    GxBSplineCurve* curve = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 1, Points(row.points), kGxCurveFormGeneral,
                                                       Array(m), Array(knots), 0, nullptr, nullptr, curve),
              kGxSuccess)
        << row.name;
    GxSurfaceDropCurve tracer(s, s->GetNaturalUVDomain(), curve, {0.0, 1.0});
    const double tol = 1e-6;
    GxTA<GxCurve*> uv;
    ASSERT_EQ(tracer.Trace(&context, &tol, nullptr, nullptr, &uv, nullptr), kGxSuccess) << row.name;
    const GxTA<double>& splits = tracer.GetSplits();
    ASSERT_EQ(splits.GetCount(), row.splits.size()) << row.name;
    for (uint32_t i = 0; i < splits.GetCount(); ++i) EXPECT_NEAR(splits[i], row.splits[i], 1e-7) << row.name;
    EXPECT_LT(ImageDeviation(*s, *curve, uv), 1e-5) << row.name;
    DeleteAll(uv);
    delete curve;
    delete s;
  }
}

TEST(GxSurfaceDropCurve, TheStepNeverCrossesABreakOrThePieceEnd) {
  // Breaks at 0, 0.25, 0.5, 1 of a cubic through points of the wave; the
  // piece [0, 0.8].
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeWave(&context);
  ASSERT_NE(s, nullptr);
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(&context, 3, 3,
                                           Points({{0.1, 0.1, 0}, {0.2, 0.3, 0}, {0.4, 0.4, 0}, {0.5, 0.5, 0},
                                                   {0.6, 0.5, 0}, {0.9, 0.8, 0}}),
                                           kGxCurveFormGeneral, Array<unsigned long>({4, 1, 1, 4}),
                                           Array<double>({0, 0.25, 0.5, 1}), 0, nullptr, nullptr, curve);
  ASSERT_NE(curve, nullptr);
  GxSurfaceDropCurve tracer(s, s->GetNaturalUVDomain(), curve, {0.0, 0.8});
  GxTA<GxCurve*> uv;
  ASSERT_EQ(tracer.Trace(&context, nullptr, nullptr, nullptr, &uv, nullptr), kGxSuccess);
  DeleteAll(uv);
  struct Row {
    double t, requested, expected;
  };
  // The piece of the last start point is [0, 0.8] (no other split).
  const Row rows[] = {
      {0.1, 0.05, 0.05},                 // well inside a break interval
      {0.1, 0.5, 0.15},                  // cut at the break 0.25
      {0.25, 0.1, 0.1},                  // on a break, moving on
      {0.5 - 1e-7, 0.3, 0.5 - 0.25},     // on the break 0.5: the next interval up to the piece end... see below
      {0.7, 0.5, 0.1},                   // cut at the piece end
      {0.8 - 1e-7, 0.5, 0.0},            // at the piece end
      {0.3, kGxTraceFinalStep, 0.5},     // the final step: the rest of the piece
      {0.3, 0.0, 0.2},                   // nothing asked: up to the next break
  };
  GxTracePnt p{};
  for (const Row& row : rows) {
    p.m_dParam = row.t;
    double out = -1.0;
    ASSERT_EQ(tracer.ComputeStep(p, row.requested, &out), kGxSuccess);
    if (row.t == 0.5 - 1e-7) {
      // Within 1e-6 of the break 0.5, which limits the step: the following
      // break interval, up to the piece end 0.8.
      EXPECT_NEAR(out, 0.3, 1e-12);
    } else {
      EXPECT_NEAR(out, row.expected, 1e-12) << row.t << " " << row.requested;
    }
  }
  delete curve;
  delete s;
}

TEST(GxSurfaceDropCurve, SortedParametersStayDistinct) {
  struct Row {
    const char* name;
    std::vector<double> list;
    double x;
    std::vector<double> expected;
  };
  const Row rows[] = {
      {"within 1e-12 of an entry", {0, 1 + 5e-13}, 1.0, {0, 1 + 5e-13}},
      {"between two entries", {0, 1}, 0.5, {0, 0.5, 1}},
      {"into an empty list", {}, 0.5, {0.5}},
      {"before every entry", {0.2, 0.4}, -3.0, {-3.0, 0.2, 0.4}},
      {"after every entry", {0.2, 0.4}, 7.0, {0.2, 0.4, 7.0}},
  };
  for (const Row& row : rows) {
    GxTA<double> list = Array(row.list);
    GxInsertSortedParameter(list, row.x);
    ASSERT_EQ(list.GetCount(), row.expected.size()) << row.name;
    for (uint32_t i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list[i], row.expected[i]) << row.name;
  }
}

namespace {

// The uv point of the dropped curves at t (within the slack of an end,
// at that end); false where none covers t.
bool ImageAt(const GxTA<GxCurve*>& uv, double t, double slack, GxVector3d* w) {
  for (uint32_t k = 0; k < uv.GetCount(); ++k) {
    GxExtent1d r;
    uv[k]->GetNaturalInterval(&r);
    if (t >= r.m_dMin - slack && t <= r.m_dMax + slack)
      return uv[k]->EvaluatePoint(std::clamp(t, r.m_dMin, r.m_dMax), w) == kGxSuccess;
  }
  return false;
}

}  // namespace

// A plane drops a B-spline piece in closed form (the image keeps the
// curve's degree and weights) when the image stays inside the domain; the
// same plane as a bilinear B-spline surface is marched. Both images agree
// within the tolerance wherever the curve has one, and so do their
// coverage and deviations.
TEST(GxSurfaceDropCurve, APlaneDropsPiecesInClosedFormAsTheTracerWould) {
  struct Case {
    const char* name;
    GxBSplineCurve* (*curve)(GxContext*);
    double covered;  // fraction of the interval over the domain
    double height;   // largest distance from the plane
    bool closed = true;  // false: the image leaves the domain, so marched
  };
  const Case cases[] = {
      {"line in the plane",
       [](GxContext* c) {
         GxBSplineCurve* curve = nullptr;
         GxBSplineCurve::CreateLine(c, 3, {0.1, 0.1, 0}, {1.9, 0.8, 0}, curve);
         return curve;
       },
       1.0, 0.0},
      {"line rising off the plane",
       [](GxContext* c) {
         GxBSplineCurve* curve = nullptr;
         GxBSplineCurve::CreateLine(c, 3, {0.2, 0.9, 0.1}, {1.7, 0.3, 0.5}, curve);
         return curve;
       },
       1.0, 0.5},
      {"line leaving the domain",
       [](GxContext* c) {
         GxBSplineCurve* curve = nullptr;
         GxBSplineCurve::CreateLine(c, 3, {1.0, 0.2, 0.2}, {3.0, 0.6, 0.2}, curve);
         return curve;
       },
       0.5, 0.2, false},
      {"circular arc tilted over the plane",
       [](GxContext* c) {
         // Centre (1, 0.5, 0.4), axes x and (0, cos 30, sin 30).
         const double frame[9] = {1.0, 0.5, 0.4, 1, 0, 0, 0, std::cos(M_PI / 6), std::sin(M_PI / 6)};
         GxBSplineCurve* curve = nullptr;
         GxBSplineCurve::CreateCircularArc(c, 3, frame, 0.4, 20.0, 250.0, 0, curve);
         return curve;
       },
       1.0, 0.4 + 0.4 * 0.5},
      {"cubic above the plane",
       [](GxContext* c) {
         GxBSplineCurve* curve = nullptr;
         GxBSplineCurve::CreateWithMultiplicities(
             c, 3, 3, Points({{0.2, 0.1, 0.3}, {0.8, 0.9, 0.35}, {1.4, 0.1, 0.3}, {1.8, 0.8, 0.3}}),
             kGxCurveFormGeneral, Array<unsigned long>({4, 4}), Array<double>({0, 1}), 0, nullptr, nullptr, curve);
         return curve;
       },
       1.0, 0.3 + 0.05 * 4.0 / 9.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxContext context(0, 0, 0, 0);
    // The same plane twice: x = 2u, y = v over [0, 1]^2.
    GxPlane* plane = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 1.0, GxExtent2d(0, 0, 1, 1));
    GxBSplineSurface* net = gxsurf::MakeRectangle(&context);
    GxBSplineCurve* curve = c.curve(&context);
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(net, nullptr);
    GxExtent1d interval;
    curve->GetNaturalInterval(&interval);
    const double tol = 1e-5;
    double dev[2] = {-1, -1}, dist[2] = {-1, -1};
    GxTA<GxCurve*> uv[2];
    ASSERT_EQ(plane->DropCurve(&context, plane->GetNaturalUVDomain(), *curve, interval, tol, &dev[0], &dist[0], uv[0]),
              kGxSuccess);
    ASSERT_EQ(net->DropCurve(&context, net->GetNaturalUVDomain(), *curve, interval, tol, &dev[1], &dist[1], uv[1]),
              kGxSuccess);
    ASSERT_EQ(uv[0].GetCount(), 1u);
    // The closed form keeps the curve's own degree; the march gives cubics.
    if (c.closed) {
      EXPECT_EQ(uv[0][0]->GetDegree(), curve->GetDegree());
      EXPECT_EQ(uv[0][0]->IsRational(), curve->IsRational());
    } else {
      EXPECT_EQ(uv[0][0]->GetDegree(), 3);
    }
    const double length = interval.m_dMax - interval.m_dMin;
    EXPECT_NEAR(CoveredLength(uv[0]), c.covered * length, 1e-6);
    EXPECT_NEAR(CoveredLength(uv[1]), c.covered * length, 1e-6);
    // The piece's height; the curves on the surface of both answers lie as
    // far from the curve.
    EXPECT_NEAR(dist[0], c.height, 1e-9);
    EXPECT_NEAR(dev[0], dev[1], 10 * tol);
    for (int i = 0; i <= 64; ++i) {
      const double t = interval.m_dMin + length * i / 64;
      GxVector3d a, b, p;
      const bool hasA = ImageAt(uv[0], t, 1e-6, &a), hasB = ImageAt(uv[1], t, 1e-6, &b);
      ASSERT_EQ(hasA, hasB) << "t " << t;
      if (!hasA) continue;
      EXPECT_LT((a - b).Length(), tol) << "t " << t;
      // Each image point is the foot of its curve point.
      ASSERT_EQ(curve->EvaluatePoint(t, &p), kGxSuccess);
      EXPECT_NEAR(2.0 * a.x, p.x, 1e-12);
      EXPECT_NEAR(a.y, p.y, 1e-12);
    }
    DeleteAll(uv[0]);
    DeleteAll(uv[1]);
    delete curve;
    delete net;
    delete plane;
  }
}

// The closed form answers only a piece whose image lies inside the extent,
// and only on the plane; otherwise the tracer marches.
TEST(GxSurfaceDropCurve, APieceIsBuiltInClosedFormOnlyWhereTheSurfaceHasOne) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 1.0, GxExtent2d(0, 0, 1, 1));
  GxBSplineSurface* net = gxsurf::MakeRectangle(&context);
  GxBSplineCurve* line = nullptr;
  GxBSplineCurve::CreateLine(&context, 3, {1.0, 0.2, 0.2}, {3.0, 0.6, 0.2}, line);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(net, nullptr);
  GxTA<GxCurve*> uv;
  double deviation = -1.0, second = -1.0;
  const GxExtent2d domain(0, 0, 1, 1);
  // Its first half lies over the domain.
  ASSERT_EQ(plane->DropCurvePiece(&context, domain, *line, GxExtent1d{0.0, 0.5}, 1e-6, &deviation, &second, uv),
            kGxSuccess);
  ASSERT_EQ(uv.GetCount(), 1u);
  EXPECT_NEAR(deviation, 0.2, 1e-12);
  EXPECT_EQ(second, 0.0);
  GxExtent1d r;
  uv[0]->GetNaturalInterval(&r);
  EXPECT_EQ(r.m_dMin, 0.0);
  EXPECT_EQ(r.m_dMax, 0.5);
  GxVector3d w;
  ASSERT_EQ(uv[0]->EvaluatePoint(0.5, &w), kGxSuccess);
  EXPECT_NEAR(w.x, 1.0, 1e-12);
  EXPECT_NEAR(w.y, 0.4, 1e-12);
  DeleteAll(uv);
  // Beyond the domain, on a surface without a closed form, or with a bad
  // request: refused with nothing made.
  struct Refusal {
    const char* name;
    const GxSurface* surface;
    GxExtent1d interval;
    double tolerance;
  };
  const Refusal refusals[] = {
      {"image beyond the extent", plane, {0.0, 1.0}, 1e-6},
      {"surface without a closed form", net, {0.0, 0.5}, 1e-6},
      {"empty interval", plane, {0.5, 0.5}, 1e-6},
      {"no tolerance", plane, {0.0, 0.5}, 0.0},
  };
  for (const Refusal& f : refusals) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.surface->DropCurvePiece(&context, domain, *line, f.interval, f.tolerance, &deviation, &second, uv),
              kGxBadArgument);
    EXPECT_EQ(uv.GetCount(), 0u);
  }
  delete line;
  delete net;
  delete plane;
}

namespace {

// A drop tracer whose ordinary steps never exceed a fixed length, so that
// its march runs into the iteration bound and the final step has to carry
// the rest of the piece.
class ShortStepDrop : public GxSurfaceDropCurve {
 public:
  ShortStepDrop(const GxSurface* s, const GxCurve* c, const GxExtent1d& interval, double step)
      : GxSurfaceDropCurve(s, s->GetNaturalUVDomain(), c, interval), m_dStep(step) {}
  GxStatus ComputeStep(const GxTracePnt& last, double requested, double* step) override {
    return GxSurfaceDropCurve::ComputeStep(last, requested == kGxTraceFinalStep ? requested : m_dStep, step);
  }

 private:
  double m_dStep;
};

}  // namespace

TEST(GxSurfaceDropCurve, AMarchAtItsBoundKeepsOnlyATestedFinalStep) {
  // The cubic held above the wave; its piece is [0, 1].
  struct Row {
    const char* name;
    double step;
    GxStatus expected;
  };
  const Row rows[] = {
      // After the bound nine tenths of the piece remain: one step cannot
      // carry them within the tolerance.
      {"most of the piece left for the final step", 1e-4, kGxNotAvailable},
      // A short rest passes the tests and ends the curve.
      {"a short rest left for the final step", 1.0 / (kGxTraceMaxIterations + 0.5), kGxSuccess},
  };
  for (const Row& row : rows) {
    GxContext context(0, 0, 0, 0);
    GxBSplineSurface* s = MakeWave(&context);
    ASSERT_NE(s, nullptr);
    GxBSplineCurve* curve = nullptr;
    GxBSplineCurve::CreateWithMultiplicities(
        &context, 3, 3, Points({{0.3, 0.3, 0.45}, {0.45, 0.75, 0.45}, {0.6, 0.25, 0.45}, {0.7, 0.7, 0.45}}),
        kGxCurveFormGeneral, Array<unsigned long>({4, 4}), Array<double>({0, 1}), 0, nullptr, nullptr, curve);
    ASSERT_NE(curve, nullptr);
    const double tol = 1e-5;
    GxTA<GxCurve*> uv;
    GxTA<double> values;
    GxStatus status = kGxSuccess;
    {
      ShortStepDrop tracer(s, curve, {0.0, 1.0}, row.step);
      status = tracer.Trace(&context, &tol, nullptr, nullptr, &uv, &values);
    }
    EXPECT_EQ(status, row.expected) << row.name;
    if (status == kGxSuccess) {
      EXPECT_NEAR(CoveredLength(uv), 1.0, 1e-6) << row.name;
      EXPECT_LT(FootDeviation(*s, *curve, uv), 10.0 * tol) << row.name;
    } else {
      EXPECT_EQ(uv.GetCount(), 0u) << row.name;
    }
    DeleteAll(uv);
    delete curve;
    delete s;
  }
}
