// B-spline surfaces: creation and its checks, evaluation (polynomial and
// rational) against closed forms and finite differences, canonical forms,
// boxes, projection; exact conversion of the elementary kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmKGeomApproximateSurface.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"

using qmgsurftest::Arr;
using qmgsurftest::Dist;
using qmgsurftest::DistanceToSurface;
using qmgsurftest::ExpectDerivativesMatchDifferences;
using qmgsurftest::TiltedPlacement;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Bicubic surface over [0, 2] x [0, 1] with one interior u knot; control
// points z = f(i, j) on a grid.
QmgCountedPtr<QmgBSplineSurface> Bicubic(bool rational) {
  // Points are stored with v running fastest, so (i, j) sits at index 4 * i + j. Each direction
  // must satisfy sum of multiplicities = points + degree + 1: in u 4 + 1 + 4 = 9 = 5 + 3 + 1, in v
  // 4 + 4 = 8 = 4 + 3 + 1. Changing a loop bound here means changing the multiplicities below as
  // well.
  std::vector<QmgVector3d> pts;
  std::vector<double> w;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) {
      pts.emplace_back(i * 0.5, j * 0.33, std::sin(i * 1.3) * std::cos(j * 0.7));
      // Weights cycle through 1.0, 1.1 and 1.2 by (i + j) % 3. They have to differ from each
      // other: equal weights cancel in the quotient and the rational path would give the
      // polynomial result.
      w.push_back(1.0 + 0.1 * ((i + j) % 3));
    }
  QmgArray<double> weights = Arr(w);
  QmgCountedPtr<QmgBSplineSurface> s;
  // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
  // returns a value. After a failure the pointer is still returned, so callers that may meet a
  // null have to test it.
  EXPECT_EQ(QmgBSplineSurface::Create(Arr(pts), rational ? &weights : nullptr, Arr<double>({0, 1, 2}),
                                      Arr<double>({0, 1}), Arr<uint32_t>({4, 1, 4}), Arr<uint32_t>({4, 4}), 3, 3, 0,
                                      0, &s),
            0u);
  return s;
}

}  // namespace

TEST(QmgSurfaceBSpline, BilinearPatchIsExact) {
  // Degree 1 x 1: the bilinear interpolation of the four corners.
  std::vector<QmgVector3d> pts = {{0, 0, 0}, {0, 1, 1}, {2, 0, 0}, {2, 1, -1}};
  QmgCountedPtr<QmgBSplineSurface> s;
  ASSERT_EQ(QmgBSplineSurface::Create(Arr(pts), nullptr, Arr<double>({0, 1}), Arr<double>({0, 1}),
                                      Arr<uint32_t>({2, 2}), Arr<uint32_t>({2, 2}), 1, 1, 0, 0, &s),
            0u);
  EXPECT_EQ(s->GetType(), kQmgTypeBSplineSurface);
  EXPECT_TRUE(s->IsKindOf(kQmgTypeParametricSurface));
  EXPECT_FALSE(s->IsRational());
  EXPECT_EQ(s->GetDirectionProperty(0), 2u);
  EXPECT_EQ(s->GetDirectionProperty(1), 2u);
  for (double u : {0.0, 0.25, 1.0})
    for (double v : {0.0, 0.6, 1.0}) {
      QmgVector3d p;
      ASSERT_EQ(s->Evaluate(QmgVector2d(u, v), &p), 0u);
      // Written out from the corner values: x goes from 0 to 2 with u, y equals v, and z mixes +v
      // at u = 0 with -v at u = 1. At u = 0.25, v = 0.6 this gives (0.5, 0.6, 0.45 - 0.15 = 0.3).
      QmgVector3d e(2 * u, v, v * (1 - u) - u * v);
      EXPECT_LE(Dist(p, e), 1e-15);
    }
}

TEST(QmgSurfaceBSpline, DerivativesMatchFiniteDifferences) {
  for (bool rational : {false, true}) {
    auto s = Bicubic(rational);
    ASSERT_TRUE(s);
    // The values 0.999, 1.0 and 1.001 surround the interior knot. It is a simple knot of a cubic,
    // so derivatives up to the second are continuous there and the same reference holds from
    // either side; 0.0 and 2.0 cover the ends of the range.
    for (double u : {0.0, 0.3, 0.999, 1.0, 1.001, 1.7, 2.0})
      for (double v : {0.0, 0.45, 1.0}) ExpectDerivativesMatchDifferences(*s, QmgVector2d(u, v), 1e-5, "bspline");
    // Swapped and reparametrised forms follow the chain rule.
    QmgCountedPtr<QmgSurface> c;
    ASSERT_EQ(s->Clone(&c), 0u);
    c->SwapParameters();
    // The swap makes the domain [0, 1] x [0, 2]; the new range stretches v to length 4 and only
    // shifts u. First v derivatives are therefore halved, and v = 1.0 below falls on the old knot
    // u = 1.
    ASSERT_EQ(c->SetParameterRange(QmgDomain(5, -1, 6, 3)), 0u);
    for (double u : {5.1, 5.5, 5.9})
      for (double v : {-0.5, 1.0, 2.5}) ExpectDerivativesMatchDifferences(*c, QmgVector2d(u, v), 1e-5, "bspline2");
  }
}

TEST(QmgSurfaceBSpline, OneSidedDerivativesAtAKnot) {
  // C1 in u at the double knot u = 1 of a cubic: second derivatives jump.
  std::vector<QmgVector3d> pts;
  // Six rows in u match the multiplicities 4 + 2 + 4 = 10 = 6 + 3 + 1. In v the surface is linear,
  // so a jump in second derivatives can come only from u.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 2; ++j) pts.emplace_back(i, j, (i == 2 || i == 3) ? 1.0 : 0.0);
  QmgCountedPtr<QmgBSplineSurface> s;
  ASSERT_EQ(QmgBSplineSurface::Create(Arr(pts), nullptr, Arr<double>({0, 1, 2}), Arr<double>({0, 1}),
                                      Arr<uint32_t>({4, 2, 4}), Arr<uint32_t>({2, 2}), 3, 1, 0, 0, &s),
            0u);
  // Order 2 fills a 3 x 3 table, hence nine vectors. Entry 6 = 2 * 3 + 0 is the second derivative
  // in u; the pure second derivative in v would vanish for degree 1.
  QmgVector3d below[9], above[9], nearBelow[9], nearAbove[9];
  // The two calls at u = 1 differ only in the first flag, which selects the side in u: false takes
  // the span ending at the knot, true the span starting there.
  ASSERT_EQ(s->EvaluateDerivativesAt(QmgVector2d(1, 0.5), 2, nullptr, 0, below, false, true), 0u);
  ASSERT_EQ(s->EvaluateDerivativesAt(QmgVector2d(1, 0.5), 2, nullptr, 0, above, true, true), 0u);
  // A step of 1e-9 moves clearly into one span, so no side has to be chosen. Third derivatives
  // here are of the order of 10, which changes the second derivative by about 1e-8, well below the
  // 1e-6 allowed.
  ASSERT_EQ(s->EvaluateDerivativesAt(QmgVector2d(1 - 1e-9, 0.5), 2, nullptr, 0, nearBelow), 0u);
  ASSERT_EQ(s->EvaluateDerivativesAt(QmgVector2d(1 + 1e-9, 0.5), 2, nullptr, 0, nearAbove), 0u);
  EXPECT_LE(Dist(below[6], nearBelow[6]), 1e-6);
  EXPECT_LE(Dist(above[6], nearAbove[6]), 1e-6);
  // The jump is in x. Split at the knot, the x coefficients are 0, 1, 2, 2.5 and 2.5, 3, 4, 5, so
  // the second derivative goes from 6 * (1 - 4 + 2.5) = -3 to 6 * (2.5 - 6 + 4) = 3. In z it is -6
  // on both sides, so a check of z alone would see nothing.
  EXPECT_GT(Dist(below[6], above[6]), 1e-3);
}

TEST(QmgSurfaceBSpline, CreationRefusesBadDefinitions) {
  const double kInf = std::numeric_limits<double>::infinity();
  std::vector<QmgVector3d> grid(16, QmgVector3d(0, 0, 0));
  // Only the u definition, the points and the weights vary between cases; v stays a valid cubic
  // with 4 points. With 16 points, u therefore has to describe exactly 4 rows. For example,
  // multiplicities {4, 1, 4} at degree 3 ask for 5 rows, or 20 points, and {3, 3} at degree 2 ask
  // for 3 rows, or 12.
  struct Case {
    const char* what;
    std::vector<QmgVector3d> points;
    std::vector<double> weights;  // empty: not rational
    std::vector<double> uKnots;
    std::vector<uint32_t> uMults;
    uint32_t uDegree;
  };
  // One bad entry among 16 is enough, and it is placed away from index 0 so that a check of the
  // first point alone would miss it.
  std::vector<QmgVector3d> nanGrid = grid, infGrid = grid;
  nanGrid[3] = QmgVector3d(kNaN, 0, 0);
  infGrid[7] = QmgVector3d(0, kInf, 0);
  std::vector<double> zeroW(16, 1.0), negW(16, 1.0), shortW(15, 1.0);
  zeroW[5] = 0.0;
  negW[5] = -1.0;
  const std::vector<Case> cases = {
      {"decreasing knots", grid, {}, {1, 0}, {4, 4}, 3},
      {"zero multiplicity", grid, {}, {0, 1}, {4, 0}, 3},
      {"multiplicity above degree + 1", grid, {}, {0, 1}, {5, 5}, 3},
      {"knots for more points than given", grid, {}, {0, 0.5, 1}, {4, 1, 4}, 3},
      {"knots for fewer points than given", grid, {}, {0, 1}, {3, 3}, 2},
      {"degree 0", grid, {}, {0, 1}, {4, 4}, 0},
      {"degree above the maximum", grid, {}, {0, 1}, {4, 4}, 26},
      {"knot and multiplicity counts differ", grid, {}, {0, 1}, {4}, 3},
      {"no points", {}, {}, {0, 1}, {4, 4}, 3},
      {"NaN point", nanGrid, {}, {0, 1}, {4, 4}, 3},
      {"infinite point", infGrid, {}, {0, 1}, {4, 4}, 3},
      {"zero weight", grid, zeroW, {0, 1}, {4, 4}, 3},
      {"negative weight", grid, negW, {0, 1}, {4, 4}, 3},
      {"weights not matching the points", grid, shortW, {0, 1}, {4, 4}, 3},
      {"NaN knot", grid, {}, {0, kNaN}, {4, 4}, 3},
  };
  for (const Case& c : cases) {
    QmgCountedPtr<QmgBSplineSurface> s;
    QmgArray<double> w = Arr(c.weights);
    // An empty weight list is turned into a null pointer, which means polynomial; passing the
    // empty array instead would test a weight count mismatch in every unweighted case.
    EXPECT_EQ(QmgBSplineSurface::Create(Arr(c.points), c.weights.empty() ? nullptr : &w, Arr(c.uKnots),
                                        Arr<double>({0, 1}), Arr(c.uMults), Arr<uint32_t>({4, 4}), c.uDegree, 3, 0, 0,
                                        &s),
              kQmgSurfaceBadArgument)
        << c.what;
    // A refused creation must also leave the output pointer null, so that a caller cannot pick up
    // a half-built surface.
    EXPECT_FALSE(s) << c.what;
  }
  // Evaluation far outside the knot range is refused.
  auto b = Bicubic(false);
  QmgVector3d p;
  EXPECT_EQ(b->Evaluate(QmgVector2d(3.0, 0.5), &p), kQmgSurfaceBadArgument);
}

TEST(QmgSurfaceBSpline, DefinitionRoundTrip) {
  auto s = Bicubic(true);
  QmgArray<QmgVector3d> pts;
  QmgArray<double> w, uk, vk;
  QmgArray<uint32_t> um, vm;
  uint32_t du = 0, dv = 0;
  ASSERT_EQ(s->GetDefinition(&pts, &w, &uk, &vk, &um, &vm, &du, &dv), 0u);
  EXPECT_EQ(du, 3u);
  // Knots come back as distinct values with separate multiplicities: 3 entries, not the 9 of the
  // expanded knot vector. The middle multiplicity of 1 is the simple interior knot.
  EXPECT_EQ(uk.Count(), 3u);
  EXPECT_EQ(um[1], 1u);
  QmgCountedPtr<QmgBSplineSurface> t;
  // The arrays go straight back into Create, so the getter's point order, weights and knots must
  // follow the same conventions as the creation arguments. Neither the order nor the scale may be
  // changed on one side only.
  ASSERT_EQ(QmgBSplineSurface::Create(pts, &w, uk, vk, um, vm, du, dv, 0, 0, &t), 0u);
  for (double u : {0.1, 1.3})
    for (double v : {0.2, 0.9}) {
      QmgVector3d a, b;
      s->Evaluate(QmgVector2d(u, v), &a);
      t->Evaluate(QmgVector2d(u, v), &b);
      EXPECT_LE(Dist(a, b), 1e-15);
    }
}

TEST(QmgSurfaceBSpline, CanonicalFormKeepsTheGeometry) {
  auto s = Bicubic(true);
  QmgCountedPtr<QmgSurface> c;
  ASSERT_EQ(s->Clone(&c), 0u);
  c->SwapParameters();
  // The trim cuts inside the spans on each side, yet v from 0.5 to 1.5 still contains the old knot
  // at 1. The canonical form thus has to cut the ends and keep an interior knot.
  ASSERT_EQ(c->SetDomain(QmgDomain(0.2, 0.5, 0.9, 1.5)), 0u);  // v is the old u
  ASSERT_EQ(c->SetParameterMaps(-2.0, 1.0, 3.0, 0.5), 0u);
  QmgCountedPtr<QmgBSplineSurface> k;
  // The cast is valid because c is a clone of a B-spline surface, held through the base type.
  // MakeCanonical writes a new surface and c stays usable for the comparison.
  ASSERT_EQ(static_cast<QmgBSplineSurface&>(*c).MakeCanonical(&k), 0u);
  // With no maps and no reversal flag left, the swap, the trim and the changed parameters have to
  // be carried by the knots and the control points themselves.
  EXPECT_FALSE(k->HasParameterMaps());
  EXPECT_FALSE(k->HasReversedOrientation());
  QmgDomain dc = c->GetDomain(), dk = k->GetDomain();
  EXPECT_NEAR(dc.m_min.m_dX, dk.m_min.m_dX, 1e-14);
  EXPECT_NEAR(dc.m_max.m_dY, dk.m_max.m_dY, 1e-14);
  for (double fu : {0.0, 0.3, 1.0})
    for (double fv : {0.0, 0.6, 1.0}) {
      // Both surfaces are evaluated at the same uv, so the parametrisation must survive as well as
      // the shape. Fractions 0 and 1 reach the trimmed borders.
      QmgVector2d uv(dc.m_min.m_dX + (dc.m_max.m_dX - dc.m_min.m_dX) * fu,
                     dc.m_min.m_dY + (dc.m_max.m_dY - dc.m_min.m_dY) * fv);
      QmgVector3d a, b, na, nb;
      ASSERT_EQ(c->Evaluate(uv, &a), 0u);
      ASSERT_EQ(k->Evaluate(uv, &b), 0u);
      EXPECT_LE(Dist(a, b), 1e-13);
      c->EvaluateNormal(uv, &na);
      k->EvaluateNormal(uv, &nb);
      // Normals have unit length, so a lost orientation change would show as a distance of about
      // 2, while the point comparison would still pass.
      EXPECT_LE(Dist(na, nb), 1e-9);
    }
}

TEST(QmgSurfaceBSpline, BoxAndProjection) {
  auto s = Bicubic(true);
  QmgBox box, part;
  ASSERT_EQ(s->ComputeBox(nullptr, &box), 0u);
  QmgDomain sub(1.2, 0.1, 1.8, 0.4);
  ASSERT_EQ(s->ComputeBox(&sub, &part), 0u);
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      QmgVector3d p;
      s->Evaluate(QmgVector2d(1.2 + 0.06 * i, 0.1 + 0.03 * j), &p);
      // No tolerance is given: the box of a part has to enclose the surface, so a box fitted to
      // samples could fail here.
      EXPECT_TRUE(p.m_dX >= part.m_min.m_dX && p.m_dX <= part.m_max.m_dX && p.m_dZ >= part.m_min.m_dZ &&
                  p.m_dZ <= part.m_max.m_dZ);
    }
  EXPECT_LE(part.m_max.m_dX - part.m_min.m_dX, box.m_max.m_dX - box.m_min.m_dX);
  // Points on, near and far from the surface.
  for (double u : {0.0, 0.37, 1.0, 1.61, 2.0})
    for (double v : {0.0, 0.5, 1.0}) {
      QmgVector3d p, n;
      ASSERT_EQ(s->Evaluate(QmgVector2d(u, v), &p), 0u);
      ASSERT_EQ(s->EvaluateNormal(QmgVector2d(u, v), &n), 0u);
      QmgArray<QmgSurfacePointResult> all;
      ASSERT_EQ(s->ProjectPoint(p, true, nullptr, nullptr, 0, &all), 0u);
      ASSERT_GE(all.Count(), 1u);
      // The first result is taken as the nearest one, here and in the checks below.
      EXPECT_LE(all[0].m_dDistance, 1e-10);
      // Near, along the normal (interior points only: at a side the normal
      // foot may leave the domain).
      if (u > 0.0 && u < 2.0 && v > 0.0 && v < 1.0) {
        // The unit normal makes the offset length equal the distance. At 0.01 the foot is expected
        // to remain the starting point, so u is checked too.
        QmgVector3d q = p + n * 0.01;
        ASSERT_EQ(s->ProjectPoint(q, true, nullptr, nullptr, 0, &all), 0u);
        ASSERT_GE(all.Count(), 1u);
        EXPECT_NEAR(all[0].m_dDistance, 0.01, 1e-9);
        EXPECT_NEAR(all[0].m_dU, u, 1e-6);
      }
    }
  // Far away: the nearest point is a corner region; the result is a local
  // minimum no farther than every sample.
  QmgVector3d far(10, 10, 10);
  QmgArray<QmgSurfacePointResult> all;
  ASSERT_EQ(s->ProjectPoint(far, true, nullptr, nullptr, 0, &all), 0u);
  ASSERT_GE(all.Count(), 1u);
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) {
      QmgVector3d p;
      s->Evaluate(QmgVector2d(0.1 * i, 0.05 * j), &p);
      // The 21 x 21 samples span the whole domain, borders included, so a projection stuck in a
      // poorer local minimum is caught.
      EXPECT_LE(all[0].m_dDistance, Dist(p, far) + 1e-12);
    }
}

namespace {

// Samples the converted form and measures the distance to the source.
double MaxDistanceOfConversion(const QmgSurface& source, const QmgDomain* domain) {
  QmgCountedPtr<QmgBSplineSurface> n;
  EXPECT_EQ(source.ConvertToNurbs(domain, nullptr, &n), 0u) << source.GetClassName();
  // A huge distance makes the caller's limit fail, and the null surface is never used.
  if (!n) return 1e300;
  QmgDomain d = n->GetDomain();
  QmgDomain want = domain != nullptr ? *domain : source.GetDomain();
  EXPECT_NEAR(d.m_min.m_dX, want.m_min.m_dX, 1e-12);
  EXPECT_NEAR(d.m_max.m_dY, want.m_max.m_dY, 1e-12);
  double worst = 0.0;
  for (int i = 0; i <= 24; ++i)
    for (int j = 0; j <= 24; ++j) {
      QmgVector3d p;
      EXPECT_EQ(n->Evaluate(QmgVector2d(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * i / 24,
                                        d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * j / 24),
                            &p),
                0u);
      // The distance is to the source as a point set, not to its point at the same uv. A rational
      // arc does not run at constant angular speed, so inside the domain the two parametrisations
      // may differ.
      worst = std::max(worst, DistanceToSurface(source, p));
    }
  // The corners coincide (the domain is kept).
  for (int c = 0; c < 4; ++c) {
    // Bit 0 of c picks the u end and bit 1 the v end, so c = 1 is (max u, min v). At corners the
    // same uv must give the same point, which also detects swapped or reversed directions.
    QmgVector2d uv(c & 1 ? d.m_max.m_dX : d.m_min.m_dX, c & 2 ? d.m_max.m_dY : d.m_min.m_dY);
    QmgVector3d a, b;
    source.Evaluate(uv, &a);
    n->Evaluate(uv, &b);
    worst = std::max(worst, Dist(a, b));
  }
  return worst;
}

}  // namespace

TEST(QmgSurfaceBSpline, ExactConversionOfElementaryKinds) {
  QmgAxis2Placement p = TiltedPlacement(1.5);
  QmgCountedPtr<QmgSurface> plane, cyl, cone, sph, hemi, tor, lemon, swapped;
  ASSERT_EQ(QmgPlane::Create(p, &plane), 0u);
  ASSERT_EQ(plane->SetDomain(QmgDomain(-1, -2, 3, 1)), 0u);
  ASSERT_EQ(QmgCylinder::Create(p, 2.0, &cyl), 0u);
  ASSERT_EQ(cyl->SetDomain(QmgDomain(0, -1, 360, 2)), 0u);  // seam included
  ASSERT_EQ(QmgCone::Create(p, 1.0, 30.0, &cone), 0u);
  // Angles are in degrees and v runs along the axis. The radius is 1 + v * tan 30, which reaches
  // zero at v = -1 / tan 30 = -sqrt(3), so one border of the patch shrinks to a point.
  ASSERT_EQ(cone->SetDomain(QmgDomain(20, -std::sqrt(3.0), 300, 1.0)), 0u);  // apex included
  ASSERT_EQ(QmgSphere::Create(p, 3.0, &sph), 0u);  // both poles
  ASSERT_EQ(QmgSphere::Create(p, 3.0, &hemi), 0u);
  ASSERT_EQ(hemi->SetDomain(QmgDomain(45, 0, 170, 90)), 0u);
  ASSERT_EQ(QmgTorus::Create(p, 4.0, 1.0, &tor), 0u);
  // The minor radius 2 exceeds the major radius 1, so this torus crosses its own axis and
  // intersects itself.
  ASSERT_EQ(QmgTorus::Create(p, 1.0, 2.0, &lemon), 0u);
  ASSERT_EQ(tor->Clone(&swapped), 0u);
  swapped->SwapParameters();
  ASSERT_EQ(swapped->SetParameterRange(QmgDomain(0, 0, 1, 2)), 0u);
  for (QmgSurface* s : {plane.Get(), cyl.Get(), cone.Get(), sph.Get(), hemi.Get(), tor.Get(), lemon.Get(), swapped.Get()})
    EXPECT_LE(MaxDistanceOfConversion(*s, nullptr), 1e-12) << s->GetClassName();
  QmgDomain sub(30, 100, 200, 300);
  EXPECT_LE(MaxDistanceOfConversion(*tor, &sub), 1e-12);
  // Orientation is kept.
  QmgCountedPtr<QmgBSplineSurface> n;
  ASSERT_EQ(swapped->ConvertToNurbs(nullptr, nullptr, &n), 0u);
  QmgVector3d n1, n2;
  swapped->EvaluateNormal(QmgVector2d(0.3, 0.7), &n1);
  n->EvaluateNormal(QmgVector2d(0.3, 0.7), &n2);
  // A dot product limit instead of equality, since equal uv may mean slightly different points on
  // the two forms. A flipped normal would give a value near -1.
  EXPECT_GT(n1.Dot(n2), 0.9);
  // Requests.
  QmgApproximation noRational;
  noRational.m_bNoRational = 1;
  // A sphere has no exact polynomial form, so forbidding weights leaves nothing to return; a plane
  // needs none and still converts.
  EXPECT_EQ(sph->ConvertToNurbs(nullptr, &noRational, &n), kQmgSurfaceNotAvailable);
  EXPECT_EQ(plane->ConvertToNurbs(nullptr, &noRational, &n), 0u);
  QmgCountedPtr<QmgSurface> a;
  // Starts at -1 so that the later check for 0.0 proves the error was written.
  double error = -1;
  ASSERT_EQ(sph->Approximate(nullptr, nullptr, &a, &error), 0u);
  EXPECT_EQ(a->GetType(), kQmgTypeBSplineSurface);
  EXPECT_EQ(error, 0.0);
  // Unbounded: refused.
  QmgCountedPtr<QmgSurface> inf;
  ASSERT_EQ(QmgCylinder::Create(p, 1.0, &inf), 0u);
  EXPECT_EQ(inf->ConvertToNurbs(nullptr, nullptr, &n), kQmgSurfaceBadArgument);
}

TEST(QmgSurfaceBSpline, ApproximateSurfaceGivesExactFormsAndFitsTheOthers) {
  QmgCountedPtr<QmgSurface> torus, bounded, offset;
  ASSERT_EQ(QmgTorus::Create(TiltedPlacement(), 3.0, 1.0, &torus), 0u);
  ASSERT_EQ(QmgCylinder::Create(TiltedPlacement(), 1.0, &bounded), 0u);
  ASSERT_EQ(bounded->SetDomain(QmgDomain(0, -1, 270, 2)), 0u);
  for (QmgSurface* s : {torus.Get(), bounded.Get()}) {
    QmgCountedPtr<QmgSurface> b;
    ASSERT_EQ(QmKGeomApproximateSurface(s, 0, 1e-6, &b), 0u) << s->GetClassName();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetType(), kQmgTypeBSplineSurface);
    EXPECT_LE(MaxDistanceOfConversion(*s, nullptr), 1e-12) << s->GetClassName();
  }
  // An offset of a free-form patch has no exact form: a fit within the
  // tolerance.
  QmgCountedPtr<QmgSurface> patch(Bicubic(false).Get());
  // The offset direction is the normal divided by its length, and the square root in that length
  // generally takes the result out of the rational functions.
  ASSERT_EQ(QmgOffsetSurface::Create(patch.Get(), 0.1, &offset), 0u);
  QmgCountedPtr<QmgSurface> none;
  ASSERT_EQ(QmKGeomApproximateSurface(offset.Get(), 0, 1e-6, &none), 0u);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetType(), kQmgTypeBSplineSurface);
  for (double u : {0.1, 0.9, 1.5})
    for (double v : {0.2, 0.7}) {
      QmgVector3d a, b;
      ASSERT_EQ(offset->Evaluate(QmgVector2d(u, v), &a), 0u);
      ASSERT_EQ(none->Evaluate(QmgVector2d(u, v), &b), 0u);
      // Compared at equal uv, so the fit must follow the parametrisation of the offset, not just
      // its shape, within the requested 1e-6.
      EXPECT_LE(Dist(a, b), 1e-6);
    }
  // Bad arguments.
  EXPECT_EQ(QmKGeomApproximateSurface(nullptr, 0, 1e-6, &none), kQmgSurfaceBadArgument);
  EXPECT_EQ(QmKGeomApproximateSurface(torus.Get(), 0, -1.0, &none), kQmgSurfaceBadArgument);
  EXPECT_EQ(QmKGeomApproximateSurface(torus.Get(), 0, 1e-6, nullptr), kQmgSurfaceBadArgument);
}

namespace {

// Flat bicubic Bezier patch over [0, 1]^2 on the grid (i / 3, j / 3, 0) with
// some control points moved, so that the patch folds over itself.
QmgCountedPtr<QmgBSplineSurface> FlatBezierPatch(const std::vector<std::pair<int, QmgVector3d>>& moved) {
  // With no point moved the patch is the identity, S(u, v) = (u, v, 0), because evenly spaced
  // coefficients reproduce a linear function. Index 4 * i + j makes 15 the corner (1, 1) and 12 to
  // 15 the side u = 1.
  std::vector<QmgVector3d> pts;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) pts.emplace_back(i / 3.0, j / 3.0, 0.0);
  for (const auto& [index, at] : moved) pts[static_cast<size_t>(index)] = at;
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::Create(Arr(pts), nullptr, Arr<double>({0, 1}), Arr<double>({0, 1}),
                                      Arr<uint32_t>({4, 4}), Arr<uint32_t>({4, 4}), 3, 3, 0, 0, &s),
            0u);
  return s;
}

}  // namespace

TEST(QmgSurfaceBSpline, EveryPointOfAFoldedPatchProjectsOntoIt) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, QmgVector3d>> moved;
  };
  // Pulling the corner to 0.45 gives x = y = t - 0.55 * t^6 on the diagonal u = v = t. The value
  // 0.45 is reached at t = 1 and again near t = 0.455, so one point has several parameters. In the
  // last case the whole side u = 1 is a single point and the v derivative vanishes there.
  const Case cases[] = {
      {"corner (1, 1) pulled inside", {{15, QmgVector3d(0.45, 0.45, 0.0)}}},
      {"corner (1, 1) pulled far inside", {{15, QmgVector3d(0.2, 0.3, 0.0)}}},
      {"side u = 1 collapsed and folded",
       {{12, QmgVector3d(0.6, 0.5, 0.0)}, {13, QmgVector3d(0.6, 0.5, 0.0)}, {14, QmgVector3d(0.6, 0.5, 0.0)},
        {15, QmgVector3d(0.6, 0.5, 0.0)}}},
  };
  for (const Case& c : cases) {
    auto s = FlatBezierPatch(c.moved);
    ASSERT_TRUE(s);
    int failed = 0;
    double worst = 0.0;
    for (int i = 0; i <= 40; ++i)
      for (int j = 0; j <= 40; ++j) {
        QmgVector3d p;
        ASSERT_EQ(s->Evaluate(QmgVector2d(i / 40.0, j / 40.0), &p), 0u);
        QmgArray<QmgSurfacePointResult> all;
        // The point was evaluated on the patch, so its true distance is zero wherever the fold
        // lies. A search that stops at another stationary foot returns a positive distance and is
        // counted.
        ASSERT_EQ(s->ProjectPoint(p, true, nullptr, nullptr, 0, &all), 0u);
        ASSERT_GE(all.Count(), 1u);
        if (all[0].m_dDistance > 1e-9) ++failed;
        worst = std::max(worst, all[0].m_dDistance);
      }
    // Failures are counted over the 41 x 41 points and reported once per case, with the largest
    // distance to show how far off the search ended.
    EXPECT_EQ(failed, 0) << c.name << ": largest distance " << worst;
  }
}
