// Fitting of curves within a tolerance: every kind of the library, with
// the rational and high-degree exact forms refused, at tolerances from
// 1e-3 to 1e-6; bad requests give a status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "QmgCurveTestHelpers.h"
#include "qmkgeom/QmKGeomCurveCreation.h"

using namespace qmgcurvetest;

namespace {

// Refuses what the fit replaces: rational weights and degrees above 3.
QmgApproximation CubicNonRational() {
  QmgApproximation a;
  a.m_bNoRational = 1;
  a.m_uiMaxDegree = 3;
  return a;
}

// The largest distance between the fit and the source at dense
// parameters (the fit keeps the parameterisation) and, at fewer of them,
// from the fit's points to the source by global projection.
double MeasuredDeviation(const QmgCurve& source, const QmgCurve& fit, const QmgInterval& iv) {
  double worst = 0.0;
  const uint32_t n = 1500;
  for (uint32_t i = 0; i <= n; ++i) {
    const double t = iv.m_dMin + (iv.m_dMax - iv.m_dMin) * (i + 0.37 * (i < n)) / n;
    QmgVector3d a, b;
    EXPECT_EQ(source.EvaluatePoint(t, &a), 0u);
    EXPECT_EQ(fit.EvaluatePoint(t, &b), 0u);
    worst = std::max(worst, Dist(a, b));
    if (i % 30 == 7) {
      QmgArray<QmgCurvePointResult> r;
      EXPECT_EQ(source.ProjectPoint(&iv, b, true, nullptr, nullptr, 0, &r), 0u);
      if (r.Count() > 0) worst = std::max(worst, r[0].m_dValue);
    }
  }
  return worst;
}

// A degree 7 B-spline (refused when the maximum degree is 3).
QmgCountedPtr<QmgCurve> Septic(bool degenerate) {
  QmgVector3d pts[8];
  for (int i = 0; i < 8; ++i)
    pts[i] = degenerate ? QmgVector3d(1, 2, 3) : QmgVector3d(i, std::sin(1.3 * i), 0.2 * i * i - i);
  const double knots[2] = {0.0, 2.0};
  const uint32_t mults[2] = {8, 8};
  QmgCountedPtr<QmgBSplineCurve> b;
  EXPECT_EQ(QmgBSplineCurve::Create(pts, 8, nullptr, knots, mults, 2, 7, 3, 0, &b), 0u);
  return QmgCountedPtr<QmgCurve>(b.Get());
}

// A composite whose parts join (a segment, a tangent arc with another
// speed, a second segment at a corner).
QmgCountedPtr<QmgCurve> JoinedComposite() {
  QmgCountedPtr<QmgCurve> seg, arc, back;
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(5, 0, 0), 3, &seg), 0u);
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(5, 2, 0);
  EXPECT_EQ(QmKGeomCreateArcCurve(p, 2.0, -kPi / 2, kPi / 2, 3, &arc), 0u);
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(5, 4, 0), QmgVector3d(3, 6, 1), 3, &back), 0u);
  QmgCurve* parts[3] = {seg.Get(), arc.Get(), back.Get()};
  bool senses[3] = {true, true, true};
  QmgCountedPtr<QmgCompositeCurve> comp;
  EXPECT_EQ(QmgCompositeCurve::Create(parts, senses, 3, &comp), 0u);
  return QmgCountedPtr<QmgCurve>(comp.Get());
}

}  // namespace

TEST(QmgCurveFit, EveryKindFitsWithinTheTolerance) {
  std::vector<NamedCurve> curves = AllKinds();
  curves.push_back({"degree 7 bspline", Septic(false)});
  curves.push_back({"joined composite", JoinedComposite()});
  const QmgApproximation request = CubicNonRational();
  for (const NamedCurve& nc : curves) {
    if (nc.name == "composite") continue;  // has a gap: see the refusal test
    const QmgInterval iv = nc.curve->GetInterval();
    for (double tolerance : {1e-3, 1e-4, 1e-5, 1e-6}) {
      SCOPED_TRACE(nc.name + " at " + std::to_string(tolerance));
      QmgCountedPtr<QmgCurve> out;
      double error = -1.0;
      ASSERT_EQ(nc.curve->Approximate(nullptr, &request, tolerance, &out, &error), 0u);
      ASSERT_TRUE(out);
      ASSERT_EQ(out->GetType(), kQmgTypeBSplineCurve);
      const auto& b = static_cast<const QmgBSplineCurve&>(*out);
      EXPECT_FALSE(b.IsRational());
      EXPECT_LE(b.GetDegree(), 3u);
      EXPECT_EQ(b.GetDimension(), nc.curve->GetDimension());
      EXPECT_GE(error, 0.0);
      EXPECT_LE(error, tolerance);
      EXPECT_LE(MeasuredDeviation(*nc.curve, *out, iv), tolerance);
      // The ends are the source's at the same parameters: a fit holds
      // them exactly as its first and last control points.
      QmgVector3d s0, s1, f0, f1;
      ASSERT_EQ(nc.curve->GetEndPoints(&s0, &s1), 0u);
      ASSERT_EQ(out->GetEndPoints(&f0, &f1), 0u);
      const double size = 1.0 + nc.curve->GetCharacteristicSize();
      EXPECT_LE(Dist(s0, f0), 1e-14 * size);
      EXPECT_LE(Dist(s1, f1), 1e-14 * size);
      if (error > 0.0) {
        QmgArray<QmgVector3d> poles;
        ASSERT_EQ(b.GetControlPoints(&poles), 0u);
        EXPECT_EQ(Dist(poles[0], s0), 0.0);
        EXPECT_EQ(Dist(poles[poles.Count() - 1], s1), 0.0);
      }
      EXPECT_EQ(out->GetInterval().m_dMin, iv.m_dMin);
      EXPECT_EQ(out->GetInterval().m_dMax, iv.m_dMax);
      // Bounded work: the knots stay far below the span limit.
      EXPECT_LT(b.GetControlPointCount(), 2000u);
    }
  }
}

TEST(QmgCurveFit, FitIsSmoothAwayFromSourceCorners) {
  // A helix fitted by a cubic: the second derivative is continuous at
  // every interior knot.
  QmgCountedPtr<QmgCurve> helix;
  ASSERT_EQ(QmgHelixCurve::Create(QmgVector3d(1, 0, 0), QmgVector3d(0, 0, 2), QmgVector3d(3, 0, 1), 2.0, 0.3, true,
                                  QmgInterval(0.0, 4 * kPi), &helix),
            0u);
  QmgCountedPtr<QmgCurve> out;
  const QmgApproximation request = CubicNonRational();
  ASSERT_EQ(helix->Approximate(nullptr, &request, 1e-5, &out, nullptr), 0u);
  const auto& b = static_cast<const QmgBSplineCurve&>(*out);
  QmgArray<double> knots;
  ASSERT_EQ(b.GetKnotValues(&knots), 0u);
  ASSERT_GT(knots.Count(), 2u);
  for (uint32_t i = 1; i + 1 < knots.Count(); ++i) {
    QmgVector3d below[3], above[3];
    ASSERT_EQ(out->EvaluateDerivativesAt(knots[i], 2, 0.0, false, below, false), 0u);
    ASSERT_EQ(out->EvaluateDerivativesAt(knots[i], 2, 0.0, false, above, true), 0u);
    EXPECT_LE(Dist(below[1], above[1]), 1e-9 * (1.0 + std::sqrt(below[1].SquaredLength())));
    EXPECT_LE(Dist(below[2], above[2]), 1e-7 * (1.0 + std::sqrt(below[2].SquaredLength())));
  }
  // The joined composite keeps its corner (C0 there) and is still within
  // the tolerance.
  QmgCountedPtr<QmgCurve> comp = JoinedComposite();
  ASSERT_EQ(comp->Approximate(nullptr, &request, 1e-6, &out, nullptr), 0u);
  EXPECT_LE(MeasuredDeviation(*comp, *out, comp->GetInterval()), 1e-6);
}

TEST(QmgCurveFit, TheExactFormIsKeptWhenTheRequestAcceptsIt) {
  QmgCountedPtr<QmgCurve> circle;
  ASSERT_EQ(QmKGeomCreateCircleCurve(Tilted(), 2.5, &circle, 0.0, 360.0, 3), 0u);
  QmgCountedPtr<QmgCurve> out;
  double error = -1.0;
  ASSERT_EQ(circle->Approximate(nullptr, nullptr, 1e-4, &out, &error), 0u);
  EXPECT_TRUE(static_cast<const QmgBSplineCurve&>(*out).IsRational());
  EXPECT_EQ(error, 0.0);
  QmgApproximation septic;
  septic.m_uiMaxDegree = 7;
  QmgCountedPtr<QmgCurve> b = Septic(false);
  ASSERT_EQ(b->Approximate(nullptr, &septic, 1e-4, &out, &error), 0u);
  EXPECT_EQ(static_cast<const QmgBSplineCurve&>(*out).GetDegree(), 7u);
  EXPECT_EQ(error, 0.0);
  // The limit of degree 1 gives a polygon within the tolerance.
  QmgApproximation linear = CubicNonRational();
  linear.m_uiMaxDegree = 1;
  ASSERT_EQ(circle->Approximate(nullptr, &linear, 1e-3, &out, &error), 0u);
  EXPECT_EQ(static_cast<const QmgBSplineCurve&>(*out).GetDegree(), 1u);
  EXPECT_LE(MeasuredDeviation(*circle, *out, circle->GetInterval()), 1e-3);
  // A sub-interval.
  const QmgInterval part(0.5, 2.0);
  ASSERT_EQ(circle->Approximate(&part, &linear, 1e-4, &out, &error), 0u);
  EXPECT_EQ(out->GetInterval().m_dMin, 0.5);
  EXPECT_EQ(out->GetInterval().m_dMax, 2.0);
  EXPECT_LE(MeasuredDeviation(*circle, *out, part), 1e-4);
}

TEST(QmgCurveFit, BadRequestsGiveAStatus) {
  QmgCountedPtr<QmgCurve> circle;
  ASSERT_EQ(QmKGeomCreateCircleCurve(Tilted(), 2.5, &circle, 0.0, 360.0, 3), 0u);
  const QmgApproximation request = CubicNonRational();
  struct Case {
    const char* name;
    QmgCountedPtr<QmgCurve> curve;
    double tolerance;
    uint32_t status;
  };
  const std::vector<NamedCurve> kinds = AllKinds();
  QmgCountedPtr<QmgCurve> gapped;
  for (const NamedCurve& nc : kinds)
    if (nc.name == "composite") gapped = nc.curve;
  const Case cases[] = {
      {"NaN tolerance", circle, std::nan(""), kQmgCurveBadArgument},
      {"infinite tolerance", circle, INFINITY, kQmgCurveBadArgument},
      {"negative tolerance", circle, -1e-4, kQmgCurveBadArgument},
      {"zero tolerance", circle, 0.0, kQmgCurveNotAvailable},
      {"degenerate curve", Septic(true), 1e-4, kQmgCurveBadArgument},
      {"curve with a gap", gapped, 1e-4, kQmgCurveNoSolution},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.curve) << c.name;
    QmgCountedPtr<QmgCurve> out(circle.Get());
    double error = -1.0;
    EXPECT_EQ(c.curve->Approximate(nullptr, &request, c.tolerance, &out, &error), c.status) << c.name;
    EXPECT_FALSE(out) << c.name;
  }
  EXPECT_EQ(circle->Approximate(nullptr, &request, 1e-4, nullptr, nullptr), kQmgCurveBadArgument);
}
