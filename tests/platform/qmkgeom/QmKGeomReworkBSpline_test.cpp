// The rework of B-spline definitions: equal weights dropped, ends clamped,
// knots removed within the tolerance, every point at its old parameter; and
// the defining geometry of surfaces listed and replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomDefiningGeometry.h"
#include "qmkgeom/QmKGeomReworkBSpline.h"
#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgRuledSurface.h"
#include "qmkgeom/QmgSurfOfRevolution.h"

using qmgsurftest::Dist;

namespace {

// A cubic Bezier curve (2D or 3D) with the knots inserted (full vector
// otherwise [0 x4, 1 x4]); weights all equal to w when w > 0.
QmgCountedPtr<QmgBSplineCurve> CubicWithKnots(const std::vector<double>& inserted, uint32_t dimension, double w = 0.0,
                                              double bend = 1.0) {
  // The four Bezier points give a curve whose x runs evenly from 0 to 3, while bend scales only y;
  // z is used only when dimension is 3.
  const QmgVector3d bezier[4] = {{0, 0, 0}, {1, 2 * bend, 0.5}, {2, -bend, 1}, {3, 0.5 * bend, 0}};
  const uint32_t stride = dimension;
  QmgArray<double> knots, points;
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.Append(k);
  for (const QmgVector3d& p : bezier) {
    points.Append(p.m_dX);
    points.Append(p.m_dY);
    if (dimension == 3) points.Append(p.m_dZ);
  }
  for (size_t k = 0; k < inserted.size(); ++k) {
    // The target is the multiplicity the knot should have reached by this step, counted over the
    // entries up to and including this one. For {0.3, 0.6, 0.6} the calls ask for 1, 1 and 2, so a
    // repeated value becomes a double knot.
    const uint32_t target = static_cast<uint32_t>(std::count(inserted.begin(), inserted.begin() + k + 1, inserted[k]));
    EXPECT_TRUE(QmgBSplineBasis::InsertKnot(3, &knots, &points, stride, inserted[k], target));
  }
  // Insertion grows knots and points in place, so the point count has to be read after the loop.
  // Three inserted knots turn 4 points and 8 knots into 7 points and 11 knots.
  const uint32_t n = points.Count() / stride;
  std::vector<QmgVector3d> net(n);
  for (uint32_t i = 0; i < n; ++i)
    net[i] = QmgVector3d(points[i * stride], points[i * stride + 1], dimension == 3 ? points[i * stride + 2] : 0.0);
  // The vector is filled even for w = 0, but it is handed over only for a positive w; otherwise
  // the null pointer asks for a curve without weights.
  std::vector<double> weights(n, w);
  QmgCountedPtr<QmgBSplineCurve> out;
  EXPECT_EQ(0u, QmgBSplineCurve::CreateWithFullKnots(net.data(), n, w > 0.0 ? weights.data() : nullptr, knots.Data(),
                                                     knots.Count(), 3, dimension, &out));
  return out;
}

// The largest distance between the curves at the same parameters.
double CurveGap(const QmgCurve& a, const QmgCurve& b) {
  // Both curves are sampled over the interval of a, so b must cover it too. The 1001 samples
  // include both ends; the result is the largest distance seen at samples, not a bound between
  // them. Equal parameters are compared, so a curve of the same shape that runs at another speed
  // also shows a gap.
  const QmgInterval i = a.GetInterval();
  double worst = 0.0;
  for (int k = 0; k <= 1000; ++k) {
    QmgVector3d p, q;
    const double t = i.m_dMin + (i.m_dMax - i.m_dMin) * k / 1000.0;
    EXPECT_EQ(0u, a.EvaluatePoint(t, &p, 0.0));
    EXPECT_EQ(0u, b.EvaluatePoint(t, &q, 0.0));
    worst = std::max(worst, Dist(p, q));
  }
  return worst;
}

// Compares the surfaces at equal parameters on a 41 x 41 grid, borders included, over the domain
// of a. A change of parametrization therefore counts as a gap even where the shapes coincide.
double SurfaceGap(const QmgSurface& a, const QmgSurface& b) {
  const QmgDomain d = a.GetDomain();
  double worst = 0.0;
  for (int i = 0; i <= 40; ++i)
    for (int j = 0; j <= 40; ++j) {
      const QmgVector2d uv(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * i / 40.0,
                           d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * j / 40.0);
      QmgVector3d p, q;
      EXPECT_EQ(0u, a.Evaluate(uv, &p));
      EXPECT_EQ(0u, b.Evaluate(uv, &q));
      worst = std::max(worst, Dist(p, q));
    }
  return worst;
}

// The cast is unchecked, so the caller must pass a B-spline curve. The count includes the repeated
// end knots: a cubic without interior knots has 8.
uint32_t KnotCount(const QmgCurve& c) { return static_cast<const QmgBSplineCurve&>(c).GetFullKnots().Count(); }

// A bicubic surface over [0, 1]^2 with the interior knots in both
// directions, its points on z = f(x, y) placed at the Greville abscissae
// (exact for a linear f), all weights w when w > 0.
QmgCountedPtr<QmgBSplineSurface> Bicubic(const std::vector<double>& interior, double w, double bend) {
  std::vector<double> full = {0, 0, 0, 0};
  for (double k : interior) full.push_back(k);
  for (int k = 0; k < 4; ++k) full.push_back(1.0);
  // A cubic has four fewer control points than knots. Three interior knots give 11 knots and n =
  // 7, hence a net of 49 points.
  const uint32_t n = static_cast<uint32_t>(full.size()) - 4;
  std::vector<double> greville(n);
  // With control values at these averages a spline reproduces its own parameter, so x equals the
  // first parameter and y the second. Without interior knots the four values are 0, 1/3, 2/3 and
  // 1. With bend = 0 the surface is the plane z = 0.3x + 0.2y and each interior knot is redundant.
  for (uint32_t i = 0; i < n; ++i) greville[i] = (full[i + 1] + full[i + 2] + full[i + 3]) / 3.0;
  std::vector<QmgVector3d> net;
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = 0; j < n; ++j)
      net.emplace_back(greville[i], greville[j],
                       0.3 * greville[i] + 0.2 * greville[j] + bend * std::sin(7.0 * greville[i] * greville[j]));
  std::vector<double> weights(n * n, w);
  QmgCountedPtr<QmgBSplineSurface> out;
  EXPECT_EQ(0u, QmgBSplineSurface::CreateWithFullKnots(3, 3, n, n, full.data(), full.data(), net.data(),
                                                       w > 0.0 ? weights.data() : nullptr, &out));
  return out;
}

// Each case starts from a single cubic segment written in a longer way, so the rework must get
// back to the 8 knots of that segment, whatever was inserted. The source stays unchanged beside
// the result and serves as the reference for interval and points.
TEST(QmKGeomReworkBSplineCurve, TakesThePlainFormAndKeepsEveryParameter) {
  struct Case {
    const char* name;
    std::vector<double> inserted;
    double weight;
    uint32_t knotsAfter;
    bool rationalAfter;
  } cases[] = {
      {"inserted knots removed", {0.3, 0.6, 0.6}, 0.0, 8, false},
      {"equal weights dropped", {}, 2.5, 8, false},
      {"both", {0.5}, 0.7, 8, false},
  };
  for (const Case& c : cases) {
    for (uint32_t dimension : {2u, 3u}) {
      QmgCountedPtr<QmgBSplineCurve> source = CubicWithKnots(c.inserted, dimension, c.weight);
      ASSERT_TRUE(source) << c.name;
      QmgCountedPtr<QmgCurve> out;
      ASSERT_EQ(0u, QmKGeomReworkBSplineCurve(source.Get(), 1e-9, &out)) << c.name;
      // An empty result with status 0 means that there was nothing to rework, so the pointer has
      // to be checked before it is dereferenced below.
      ASSERT_TRUE(out) << c.name;
      EXPECT_EQ(KnotCount(*out), c.knotsAfter) << c.name;
      EXPECT_EQ(static_cast<QmgBSplineCurve&>(*out).IsRational(), c.rationalAfter) << c.name;
      EXPECT_EQ(out->GetDimension(), dimension) << c.name;
      EXPECT_TRUE(out->GetInterval() == source->GetInterval()) << c.name;
      EXPECT_LT(CurveGap(*source, *out), 1e-9) << c.name;
    }
  }
}

TEST(QmKGeomReworkBSpline, ClampsOpenEnds) {
  const QmgVector3d net[5] = {{0, 0, 0}, {1, 1, 0}, {2, -1, 1}, {3, 0, 0}, {4, 2, 1}};
  // With degree 3 and five points the curve lives on [knots[3], knots[5]] = [3, 5]; the knots
  // outside only shape the basis. Clamping must bring the first four knots to 3 and the last four
  // to 5.
  const double knots[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  QmgCountedPtr<QmgBSplineCurve> source;
  ASSERT_EQ(0u, QmgBSplineCurve::CreateWithFullKnots(net, 5, nullptr, knots, 9, 3, 3, &source));
  QmgCountedPtr<QmgCurve> out;
  // Tolerance 0 leaves no room for approximation, so the result comes from clamping, which changes
  // the control points but not the curve; the gap below allows for rounding only.
  ASSERT_EQ(0u, QmKGeomReworkBSplineCurve(source.Get(), 0.0, &out));
  ASSERT_TRUE(out);
  const QmgArray<double>& k = static_cast<QmgBSplineCurve&>(*out).GetFullKnots();
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(k[i], 3.0);
    EXPECT_EQ(k[k.Count() - 1 - i], 5.0);
  }
  EXPECT_LT(CurveGap(*source, *out), 1e-12);

  // A surface open at both ends of s (degree 2 over [1/3, 1/2]), as some
  // writers store them.
  const double s[6] = {0, 0, 1.0 / 3.0, 0.5, 1, 1};
  // The other direction is linear and already clamped, so only the first direction needs work.
  const double t[4] = {0, 0, 1, 1};
  const QmgVector3d grid[6] = {{0, 0, 0}, {0, 1, 0.5}, {1, 0, 1}, {1, 1, 0}, {2, 0, 0.5}, {2, 1, 1}};
  QmgCountedPtr<QmgBSplineSurface> open;
  ASSERT_EQ(0u, QmgBSplineSurface::CreateWithFullKnots(2, 1, 3, 2, s, t, grid, nullptr, &open));
  QmgCountedPtr<QmgSurface> clamped;
  ASSERT_EQ(0u, QmKGeomReworkBSplineSurface(open.Get(), 0.0, &clamped));
  ASSERT_TRUE(clamped);
  // Index 0 holds the knots of the first direction. Its degree is 2, so three equal knots are
  // expected at each end, and they must equal the old domain ends exactly, not just closely.
  const QmgArray<double>& ks = static_cast<QmgBSplineSurface&>(*clamped).m_knots[0];
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ks[i], 1.0 / 3.0);
    EXPECT_EQ(ks[ks.Count() - 1 - i], 0.5);
  }
  EXPECT_LT(SurfaceGap(*open, *clamped), 1e-12);
}

TEST(QmKGeomReworkBSplineCurve, RemovesOnlyWithinTheTolerance) {
  // A bent cubic whose inserted knots were moved: no knot goes exactly.
  QmgCountedPtr<QmgBSplineCurve> source = CubicWithKnots({0.2, 0.4, 0.6, 0.8}, 3);
  ASSERT_TRUE(source);
  auto* spline = source.Get();
  // Points are stored flat with three numbers each, so index 3 * 3 + 2 is the z of point 3.
  // Writing to the array directly keeps the knots as they are.
  spline->m_points[3 * 3 + 2] += 0.01;  // the fourth point lifted by 0.01
  // Lifting one point by 0.01 moves the curve by at most 0.01, so the undisturbed cubic lies
  // within 0.05 and a result is required there. For the smaller tolerances an empty result is
  // accepted, but a result that is given must have fewer knots and keep within its tolerance.
  for (double tolerance : {1e-6, 3e-3, 0.05}) {
    QmgCountedPtr<QmgCurve> out;
    ASSERT_EQ(0u, QmKGeomReworkBSplineCurve(spline, tolerance, &out));
    if (tolerance == 0.05) {
      EXPECT_TRUE(out) << "the widest tolerance removes knots";
    }
    if (!out) continue;
    EXPECT_LT(KnotCount(*out), KnotCount(*spline)) << tolerance;
    EXPECT_LE(CurveGap(*spline, *out), tolerance) << tolerance;
  }
  QmgCountedPtr<QmgCurve> none;
  ASSERT_EQ(0u, QmKGeomReworkBSplineCurve(spline, 1e-9, &none));
  EXPECT_FALSE(none);
}

// Two outcomes are kept apart: status 0 with an empty result for valid input that needs no change,
// and status 200 for arguments that cannot be used.
TEST(QmKGeomReworkBSplineCurve, LeavesWhatIsPlainAndRefusesBadInput) {
  QmgCountedPtr<QmgBSplineCurve> plain = CubicWithKnots({}, 3);
  QmgCountedPtr<QmgCurve> line, out;
  ASSERT_EQ(0u, QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 2, 3), 3, &line));
  EXPECT_EQ(0u, QmKGeomReworkBSplineCurve(plain.Get(), 1e-3, &out));
  EXPECT_FALSE(out);
  // A curve of another kind is not an error; it is answered like a B-spline that is already plain.
  EXPECT_EQ(0u, QmKGeomReworkBSplineCurve(line.Get(), 1e-3, &out));
  EXPECT_FALSE(out);
  EXPECT_EQ(200u, QmKGeomReworkBSplineCurve(nullptr, 1e-3, &out));
  EXPECT_EQ(200u, QmKGeomReworkBSplineCurve(plain.Get(), -1.0, &out));
  // NaN compares false with every number, so a test for a negative tolerance alone would let it
  // through; it needs its own refusal.
  EXPECT_EQ(200u, QmKGeomReworkBSplineCurve(plain.Get(), std::nan(""), &out));
  EXPECT_EQ(200u, QmKGeomReworkBSplineCurve(plain.Get(), 1e-3, nullptr));
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(0u, QmgPlane::Create(QmgAxis2Placement(), &plane));
  EXPECT_EQ(200u, QmKGeomReworkUVCurve(plain.Get(), nullptr, 1e-3, &out));
  EXPECT_EQ(200u, QmKGeomReworkUVCurve(plain.Get(), plane.Get(), 1e-3, &out));  // a 3D curve
  QmgCountedPtr<QmgSurface> surfaceOut;
  EXPECT_EQ(0u, QmKGeomReworkBSplineSurface(plane.Get(), 1e-3, &surfaceOut));
  EXPECT_FALSE(surfaceOut);
  // The same plane gave status 0 with a usable tolerance, so the tolerance is judged even when the
  // surface leaves nothing to rework.
  EXPECT_EQ(200u, QmKGeomReworkBSplineSurface(plane.Get(), std::nan(""), &surfaceOut));
}

TEST(QmKGeomReworkBSplineSurface, TakesThePlainFormWithTheSameParameters) {
  struct Case {
    const char* name;
    double weight;
    bool swapped;
    bool mapped;
  } cases[] = {{"plain", 0.0, false, false},
               {"equal weights", 3.0, false, false},
               {"u and v exchanged", 0.0, true, false},
               {"parameter maps", 2.0, false, true},
               {"both", 0.0, true, true}};
  for (const Case& c : cases) {
    // With bend = 0 the interior knots carry no shape, so the 7 x 7 net must shrink to the 4 x 4
    // points of one bicubic patch, the 16 expected below.
    QmgCountedPtr<QmgBSplineSurface> source = Bicubic({0.25, 0.5, 0.75}, c.weight, 0.0);
    ASSERT_TRUE(source) << c.name;
    // The exchange is made before the maps are set, so in the last case the maps apply to the
    // already exchanged parameters. The rework must carry both over: the orientation flag, the
    // domain and every sampled point are compared with the source.
    if (c.swapped) source->SwapParameters();
    if (c.mapped) {
      ASSERT_EQ(0u, source->SetParameterMaps(0.5, 0.25, -2.0, 3.0)) << c.name;
    }
    QmgCountedPtr<QmgSurface> out;
    ASSERT_EQ(0u, QmKGeomReworkBSplineSurface(source.Get(), 1e-9, &out)) << c.name;
    ASSERT_TRUE(out) << c.name;
    const auto& spline = static_cast<const QmgBSplineSurface&>(*out);
    EXPECT_FALSE(spline.IsRational()) << c.name;
    EXPECT_EQ(spline.GetControlPointCount(), 16u) << c.name;
    EXPECT_EQ(out->HasReversedOrientation(), c.swapped) << c.name;
    const QmgDomain a = source->GetDomain(), b = out->GetDomain();
    EXPECT_TRUE(a.m_min == b.m_min && a.m_max == b.m_max) << c.name;
    EXPECT_LT(SurfaceGap(*source, *out), 1e-9) << c.name;
  }
}

// The sine term bends this surface, so its interior knots are not redundant as in the flat cases.
// Removal is demanded only at 1e-2; at the tighter tolerances the result may be empty, and any
// result is held to its tolerance.
TEST(QmKGeomReworkBSplineSurface, RemovesOnlyWithinTheTolerance) {
  QmgCountedPtr<QmgBSplineSurface> source = Bicubic({0.2, 0.4, 0.6, 0.8}, 0.0, 0.05);
  ASSERT_TRUE(source);
  for (double tolerance : {1e-9, 1e-4, 1e-2}) {
    QmgCountedPtr<QmgSurface> out;
    ASSERT_EQ(0u, QmKGeomReworkBSplineSurface(source.Get(), tolerance, &out));
    if (tolerance == 1e-2) {
      EXPECT_TRUE(out) << "the widest tolerance removes knots";
    }
    if (!out) continue;
    EXPECT_LT(static_cast<QmgBSplineSurface&>(*out).GetControlPointCount(), source->GetControlPointCount());
    EXPECT_LE(SurfaceGap(*source, *out), tolerance) << tolerance;
  }
  QmgCountedPtr<QmgSurface> plain;
  // The temporary surface lives until the whole statement ends, so the raw pointer is valid during
  // the call. Its net is bent, yet without interior knots there is nothing to remove, even at 0.1.
  ASSERT_EQ(0u, QmKGeomReworkBSplineSurface(Bicubic({}, 0.0, 0.05).Get(), 0.1, &plain));
  EXPECT_FALSE(plain);
}

TEST(QmKGeomReworkUVCurve, MeasuresTheToleranceOnTheSurface) {
  // A surface a thousand times larger than its parameters: a parameter
  // curve may move by a thousandth of the 3D tolerance only.
  QmgCountedPtr<QmgBSplineSurface> surface = Bicubic({}, 0.0, 0.0);
  QmgAxis2Placement scale;
  scale.m_scale = QmgVector3d(1000.0, 1000.0, 1000.0);
  ASSERT_EQ(0u, surface->Transform(scale));
  QmgCountedPtr<QmgBSplineCurve> uv = CubicWithKnots({0.2, 0.4, 0.6, 0.8}, 2, 0.0, 0.1);
  // This brings the x of the control points from 0..3 to 0..0.9, inside the [0, 1] domain of the
  // surface.
  for (uint32_t i = 0; i < uv->m_points.Count(); ++i) uv->m_points[i] *= 0.3;
  // Points take two numbers each here, so this is the second coordinate of point 3. The shift has
  // to follow the scaling, which would otherwise reduce it to 3e-6.
  uv->m_points[3 * 2 + 1] += 1e-5;
  for (double tolerance : {1e-3, 0.05, 1.0}) {
    QmgCountedPtr<QmgCurve> out;
    ASSERT_EQ(0u, QmKGeomReworkUVCurve(uv.Get(), surface.Get(), tolerance, &out));
    if (tolerance == 1.0) {
      EXPECT_TRUE(out) << "the widest tolerance removes knots";
    }
    if (!out) continue;
    const QmgInterval i = uv->GetInterval();
    double worst = 0.0;
    // The curves are compared after both are carried onto the surface, since the tolerance is a
    // distance in space; a comparison in parameters would look a thousand times smaller.
    for (int k = 0; k <= 500; ++k) {
      const double t = i.m_dMin + (i.m_dMax - i.m_dMin) * k / 500.0;
      QmgVector3d a, b, pa, pb;
      ASSERT_EQ(0u, uv->EvaluatePoint(t, &a, 0.0));
      ASSERT_EQ(0u, out->EvaluatePoint(t, &b, 0.0));
      ASSERT_EQ(0u, surface->Evaluate(QmgVector2d(a.m_dX, a.m_dY), &pa));
      ASSERT_EQ(0u, surface->Evaluate(QmgVector2d(b.m_dX, b.m_dY), &pb));
      worst = std::max(worst, Dist(pa, pb));
    }
    EXPECT_LE(worst, tolerance) << tolerance;
  }
  QmgCountedPtr<QmgCurve> tight;
  // The loop skips an empty result, so it would not notice whether knots were kept at 1e-3. This
  // call insists that they are.
  ASSERT_EQ(0u, QmKGeomReworkUVCurve(uv.Get(), surface.Get(), 1e-3, &tight));
  EXPECT_FALSE(tight);  // 1e-5 in parameters is 1e-2 on the surface
}

TEST(QmKGeomDefiningGeometry, ListsAndReplacesKeepingTheParameters) {
  QmgCountedPtr<QmgCurve> line, other;
  ASSERT_EQ(0u, QmKGeomCreateLineCurve(QmgVector3d(1, 0, 0), QmgVector3d(2, 0, 3), 3, &line));
  ASSERT_EQ(0u, QmKGeomCreateLineCurve(QmgVector3d(0, 1, 0), QmgVector3d(1, 1, 1), 3, &other));
  QmgCountedPtr<QmgSurface> revolution, ruled, plane, offset;
  ASSERT_EQ(0u, QmKGeomCreateRevolutionSurface(line.Get(), QmgVector3d(), QmgVector3d(0, 0, 1), 0.0, &revolution));
  ASSERT_EQ(0u, QmgRuledSurface::Create(line.Get(), other.Get(), &ruled));
  ASSERT_EQ(0u, QmgPlane::Create(QmgAxis2Placement(), &plane));
  // The offset surface is expected to list one surface and no curves although its base has a
  // generatrix: only the direct definition is listed, not what lies beneath it.
  ASSERT_EQ(0u, QmgOffsetSurface::Create(revolution.Get(), 0.5, &offset));
  struct Case {
    const QmgSurface* surface;
    uint32_t curves, surfaces;
  } cases[] = {{revolution.Get(), 1, 0}, {ruled.Get(), 2, 0}, {plane.Get(), 0, 0}, {offset.Get(), 0, 1}};
  for (const Case& c : cases) {
    QmgArray<QmgCurve*> curves;
    QmgArray<QmgSurface*> surfaces;
    ASSERT_EQ(0u, QmKGeomGetDefiningGeometry(c.surface, &curves, &surfaces)) << c.surface->GetClassName();
    EXPECT_EQ(curves.Count(), c.curves) << c.surface->GetClassName();
    EXPECT_EQ(surfaces.Count(), c.surfaces) << c.surface->GetClassName();
  }
  // The generatrix replaced by its first half: a point keeps its
  // parameters, under parameter maps too, and the domain follows.
  ASSERT_EQ(0u, revolution->SetParameterMaps(2.0, 0.0, -0.5, 1.0));
  QmgCountedPtr<QmgSurface> copy;
  // The clone is taken after the maps are set, so it carries them, and the revolution stays as it
  // is to be the reference for the points.
  ASSERT_EQ(0u, revolution->Clone(&copy));
  QmgCountedPtr<QmgCurve> half;
  // The line is cloned before it is shortened, because it also defines the revolution and the
  // ruled surface, and the reference has to keep its full length.
  ASSERT_EQ(0u, line->Clone(&half));
  const QmgInterval whole = line->GetInterval();
  ASSERT_EQ(0u, half->SetInterval(QmgInterval(whole.m_dMin, 0.5 * (whole.m_dMin + whole.m_dMax))));
  QmgCurve* list[1] = {half.Get()};
  // A revolution is defined by one curve, so a list of none is refused. The same copy is then used
  // for the valid call.
  EXPECT_EQ(200u, QmKGeomReplaceDefiningGeometry(copy.Get(), list, 0, nullptr, 0));
  ASSERT_EQ(0u, QmKGeomReplaceDefiningGeometry(copy.Get(), list, 1, nullptr, 0));
  const QmgDomain d = copy->GetDomain();
  const QmgDomain before = revolution->GetDomain();
  // The second parameter runs along the generatrix. Source and copy have the same maps, so half
  // the generatrix gives half the mapped length as well.
  EXPECT_NEAR(d.m_max.m_dY - d.m_min.m_dY, 0.5 * (before.m_max.m_dY - before.m_min.m_dY), 1e-12);
  // The 25 samples come from the domain of the copy, the smaller of the two, so the revolution can
  // be evaluated at each of them too.
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const QmgVector2d uv(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * i / 4.0,
                           d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * j / 4.0);
      QmgVector3d p, q;
      ASSERT_EQ(0u, revolution->Evaluate(uv, &p));
      ASSERT_EQ(0u, copy->Evaluate(uv, &q));
      EXPECT_LT(Dist(p, q), 1e-12);
    }
}

}  // namespace
