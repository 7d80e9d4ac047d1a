// The analytic curves: the line's fields, reparametrisation, reversal,
// sampling and closed-form projection and intersection; the ellipse and
// the circle as rational B-splines against their closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"

TEST(GxLine, FieldsReparametrisationReversalAndSampling) {
  GxQmContext context;
  GxLine scaled({0, 0, 0}, {0, 0, 2}, 3, false);
  EXPECT_EQ(scaled.GetLength(), 2.0);
  EXPECT_EQ(scaled.GetDirection().z, 1.0);
  EXPECT_FALSE(scaled.IsBounded());
  GxLine null({0, 0, 0}, {0, 0, 0}, 3, false);
  EXPECT_EQ(null.GetLength(), 0.0);

  GxLine* line = nullptr;
  EXPECT_EQ(GxLine::CreateFromPoints(&context, 3, {1, 1, 1}, {1 + 1e-13, 1, 1}, line), kGxDegenerate);
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {1, 1, 1}, {4, 5, 1}, line), kGxSuccess);
  EXPECT_TRUE(line->IsBounded());
  EXPECT_EQ(line->GetLength(), 5.0);
  GxVector3d p;
  line->EvaluatePoint(0.5, &p);
  EXPECT_NEAR((p - GxVector3d{2.5, 3, 1}).Length(), 0.0, 1e-15);

  // The B-spline form is built only when asked, and follows the line.
  EXPECT_EQ(line->GetKnotCount(), 2);
  GxTA<double> knots;
  ASSERT_EQ(line->GetKnots(knots, nullptr), kGxSuccess);
  EXPECT_EQ(knots.GetCount(), 2u);
  ASSERT_EQ(line->Reparametrize({10, 20}), kGxSuccess);
  GxVector3d a, b;
  line->EvaluatePoint(10, &a);
  line->EvaluatePoint(20, &b);
  EXPECT_NEAR((a - GxVector3d{1, 1, 1}).Length(), 0.0, 1e-12);
  EXPECT_NEAR((b - GxVector3d{4, 5, 1}).Length(), 0.0, 1e-12);
  GxExtent1d out;
  ASSERT_EQ(line->Reverse({10, 20}, &out), kGxSuccess);
  EXPECT_EQ(out.m_dMin, 10.0);
  line->EvaluatePoint(10, &a);
  EXPECT_NEAR((a - GxVector3d{4, 5, 1}).Length(), 0.0, 1e-12);
  GxTA<double> parameters;
  GxTA<GxVector3d> points;
  ASSERT_EQ(line->Tessellate({0, 1}, 0, 0, 4, &parameters, points), kGxSuccess);
  ASSERT_EQ(parameters.GetCount(), 5u);
  EXPECT_EQ(parameters[1], 0.25);
  EXPECT_EQ(parameters[4], 1.0);
  GxLine flat({1, 2, 3}, {0.6, 0, 0.8}, 3, false);
  ASSERT_EQ(flat.ConvertTo2d(), kGxSuccess);
  flat.EvaluatePoint(1.0, &a);
  EXPECT_NEAR(a.x, 1.6, 1e-15);
  EXPECT_EQ(a.z, 0.0);
  EXPECT_EQ(flat.GetDimension(), 2u);
  delete line;
}

TEST(GxLine, ClosedFormProjectionAndLineLineIntersection) {
  GxQmContext context;
  GxLine* line = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {0, 0, 0}, {1, 0, 0}, line), kGxSuccess);
  GxSolutionArray s;
  ASSERT_EQ(line->SolvePointDistanceSpecialCase({0, 1}, 3, {2, 1, 0}, nullptr, 0.0, nullptr, 0, s), kGxSuccess);
  ASSERT_EQ(s.GetCount(), 1u);
  EXPECT_EQ(s[0].a.t1, 1.0);
  EXPECT_NEAR(s[0].a.value, std::sqrt(2.0), 1e-15);
  ASSERT_EQ(line->SolvePointDistanceSpecialCase({0, 1}, 0, {2, 1, 0}, nullptr, 0.1, nullptr, 0, s), kGxSuccess);
  EXPECT_EQ(s.GetCount(), 0u);
  EXPECT_EQ(line->SolvePointDistanceSpecialCase({0, 1}, 2, {2, 1, 0}, nullptr, 0.1, nullptr, 0, s), kGxBadArgument);

  struct Case {
    GxVector3d p0, p1;
    uint32_t count;
    uint32_t kind;
  };
  const Case cases[] = {
      {{0.5, -1, 0}, {0.5, 1, 0}, 1, kGxSolutionPoint},       // crossing
      {{0.5, 1, 0}, {1.5, 1, 0}, 0, 0},                      // parallel apart
      {{0.25, 0, 0}, {3, 0, 0}, 1, kGxSolutionRange},         // collinear overlap
      {{1, 0, 0}, {2, 0, 0}, 1, kGxSolutionPoint},            // collinear, touching at an end
      {{0.5, 0.5, -1}, {0.5, 0.5, 1}, 0, 0},                  // skew
  };
  for (const Case& c : cases) {
    GxLine* other = nullptr;
    ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, c.p0, c.p1, other), kGxSuccess);
    GxSolutionArray found;
    ASSERT_EQ(line->IntersectCurve({0, 1}, *other, {0, 1}, 1e-9, found), kGxSuccess);
    ASSERT_EQ(found.GetCount(), c.count);
    if (c.count == 1) {
      EXPECT_EQ(found[0].kind, c.kind);
    }
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      GxVector3d x, y;
      line->EvaluatePoint(found[i].a.t1, &x);
      other->EvaluatePoint(found[i].a.t2, &y);
      EXPECT_LE((x - y).Length(), 1e-9);
    }
    delete other;
  }
  ASSERT_EQ(line->IntersectCurve({0, 1}, *line, {0, 1}, 1e-9, s), kGxSuccess);
  EXPECT_EQ(s.GetCount(), 0u);
  delete line;
}

TEST(GxEllipse, RationalFormsAgreeWithTheClosedForms) {
  struct Case {
    double start, end, rx, ry;
  };
  const Case cases[] = {{0, 90, 2, 2},   {0, 45, 1, 1},     {30, 165, 3, 1.5}, {10, 215, 1, 1},
                        {0, 300, 2, 0.5}, {0, 360, 1.5, 1.5}, {90, 91, 4, 4}};
  for (const Case& c : cases) {
    GxEllipse ellipse({1, -2, 0.5}, {1, 1, 0}, {-1, 1, 0}, {c.start, c.end}, c.rx, c.ry, 3);
    GxExtent1d natural;
    ellipse.GetNaturalInterval(&natural);
    EXPECT_EQ(natural.m_dMin, 0.0);
    EXPECT_EQ(natural.m_dMax, 1.0);
    EXPECT_TRUE(ellipse.IsRational());
    const GxAxis2Placement& frame = ellipse.GetFrame();
    for (double t = 0.0; t <= 1.0; t += 1.0 / 64) {
      GxVector3d d[2];
      ASSERT_EQ(ellipse.Evaluate(t, 1, true, d), kGxSuccess);
      const GxVector3d r = d[0] - frame.m_oOrigin;
      const double x = Dot(r, frame.m_oX) / c.rx, y = Dot(r, frame.m_oY) / c.ry;
      EXPECT_NEAR(x * x + y * y, 1.0, 1e-13);
      EXPECT_NEAR(Dot(r, frame.m_oZ), 0.0, 1e-13);
      // The B-spline point at an angle's parameter is the closed form's.
      // The eccentric angle by atan2 (acos loses digits near 0 and 180).
      double angle = std::atan2(y, x) * 180.0 / 3.14159265358979323846;
      while (angle < c.start - 1e-9) angle += 360.0;
      double reported = 0.0;
      ASSERT_EQ(ellipse.ComputeParameterOfPoint(d[0], &reported), kGxSuccess);
      EXPECT_NEAR(std::cos(reported * 3.14159265358979323846 / 180.0), x, 1e-9);
      double back = 0.0;
      ASSERT_EQ(ellipse.ParameterOfAngle(angle, &back), kGxSuccess);
      // (The end of a full turn is its start too.)
      if (!(t == 1.0 && c.end - c.start == 360.0)) {
        EXPECT_NEAR(back, t, 1e-10) << c.start << " " << c.end;
      }
      GxVector3d exact[2];
      ASSERT_EQ(ellipse.EvaluateExact(angle, 1, true, exact), kGxSuccess);
      EXPECT_NEAR((exact[0] - d[0]).Length(), 0.0, 1e-12);
      // The tangents agree in direction.
      EXPECT_NEAR(Cross(exact[1], d[1]).Length() / (exact[1].Length() * d[1].Length()), 0.0, 1e-10);
      EXPECT_GT(Dot(exact[1], d[1]), 0.0);
    }
    GxVector3d ends[2], exactEnds[2];
    ellipse.EvaluatePoint(0.0, &ends[0]);
    ellipse.EvaluatePoint(1.0, &ends[1]);
    ellipse.EvaluateExact(c.start, 0, true, &exactEnds[0]);
    ellipse.EvaluateExact(c.end, 0, true, &exactEnds[1]);
    EXPECT_NEAR((ends[0] - exactEnds[0]).Length(), 0.0, 1e-13);
    EXPECT_NEAR((ends[1] - exactEnds[1]).Length(), 0.0, 1e-13);
  }
}

TEST(GxEllipse, AnglesParametersAndCopies) {
  GxQmContext context;
  GxCircle quarter({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 90}, 2.0, 3);
  GxExtent1d angles;
  quarter.GetInterval(&angles);
  EXPECT_EQ(angles.m_dMax, 90.0);
  GxVector3d exact, spline;
  ASSERT_EQ(quarter.EvaluateExact(45, 0, true, &exact), kGxSuccess);
  ASSERT_EQ(quarter.EvaluatePoint(0.5, &spline), kGxSuccess);
  EXPECT_NEAR((exact - spline).Length(), 0.0, 1e-15);
  ASSERT_EQ(quarter.EvaluateExact(120, 0, true, &exact), kGxSuccess);
  EXPECT_NEAR((exact - GxVector3d{0, 2, 0}).Length(), 0.0, 1e-15);
  GxVector3d two[3];
  EXPECT_EQ(quarter.EvaluateExact(45, 2, true, two), kGxBadArgument);
  GxCircle full({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  double angle = 0;
  ASSERT_EQ(full.ComputeParameterOfPoint({0, -1, 0}, &angle), kGxSuccess);
  EXPECT_NEAR(angle, 270.0, 1e-12);
  EXPECT_EQ(full.ComputeParameterOfPoint({0, -1.0001, 0}, &angle), kGxBadArgument);
  EXPECT_TRUE(full.IsSmoothlyClosed({0, 1}));
  EXPECT_TRUE(full.IsKindOf(kGxClassEllipse));
  EXPECT_TRUE(full.IsKindOf(kGxClassBSplineCurve));
  EXPECT_TRUE(full.IsAnalytic());
  GxCurve* copy = nullptr;
  ASSERT_EQ(quarter.Copy(&context, &copy), kGxSuccess);
  EXPECT_EQ(copy->GetTypeId(), kGxClassCircle);
  copy->EvaluatePoint(0.5, &exact);
  EXPECT_NEAR((exact - spline).Length(), 0.0, 1e-15);
  delete copy;
  ASSERT_EQ(quarter.SetInterval({0, 180}), kGxSuccess);
  quarter.EvaluatePoint(1.0, &exact);
  EXPECT_NEAR((exact - GxVector3d{-2, 0, 0}).Length(), 0.0, 1e-15);
}

TEST(GxEllipse, ArcFactoriesInBothRepresentations) {
  GxQmContext context;
  const double frame[9] = {1, 1, 0, 0, 2, 0, -3, 0, 0};
  for (uint32_t kind : {0u, 1u}) {
    for (uint32_t dimension : {2u, 3u}) {
      GxBSplineCurve* arc = nullptr;
      ASSERT_EQ(GxBSplineCurve::CreateCircularArc(&context, dimension, frame, 2.0, 20.0, 110.0, kind, arc), kGxSuccess);
      EXPECT_EQ(arc->GetCurveForm(), kGxCurveFormCircularArc);
      EXPECT_EQ(arc->GetDimension(), dimension);
      EXPECT_TRUE(arc->IsRational());
      GxExtent1d range;
      arc->GetNaturalInterval(&range);
      for (int i = 0; i <= 32; ++i) {
        GxVector3d p;
        ASSERT_EQ(arc->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * i / 32, &p), kGxSuccess);
        EXPECT_NEAR((p - GxVector3d{1, 1, 0}).Length(), 2.0, 1e-12) << kind;
      }
      GxVector3d start, end;
      arc->GetEndPoints(&start, &end, nullptr, nullptr);
      // The first axis is (0, 1), the second (-1, 0): 20 degrees from the
      // first. (The quintic piece meets its end angles to about 1e-10.)
      const double a = 20.0 * 3.14159265358979323846 / 180.0;
      EXPECT_NEAR((start - GxVector3d{1 - 2 * std::sin(a), 1 + 2 * std::cos(a), 0}).Length(), 0.0,
                  kind == 0 ? 1e-12 : 1e-10);
      delete arc;
    }
  }
  GxBSplineCurve* ellipse = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateEllipticArc(&context, 3, frame, 3.0, 1.0, 0.0, 270.0, 0, ellipse), kGxSuccess);
  EXPECT_EQ(ellipse->GetCurveForm(), kGxCurveFormEllipticArc);
  delete ellipse;
}

TEST(GxEllipse, ThePointsOfACircleClosestToAPointByAngle) {
  const double r = 2.0;
  GxCircle full({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 360}, r, 3);
  GxCircle arc({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {150, 360}, r, 3);
  GxCircle low({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 200}, r, 3);
  // In the frame, angle a points along cos a (0, 1, 0) + sin a (-1, 0, 0).
  const auto towards = [](double degrees, double height) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    return GxVector3d{1 - 5 * std::sin(a), 2 + 5 * std::cos(a), 3 + height};
  };
  struct Case {
    const GxCircle* circle;
    GxVector3d point;
    uint32_t count;
    double first, second;
  };
  const Case cases[] = {
      {&full, {1, 2, 7}, 0, 0, 0},                     // on the axis
      {&full, towards(30, 4), 1, 30, 0},               // above the plane
      {&full, towards(300, -1), 1, 300, 0},
      {&full, towards(0, 0), 2, 0, 360},               // the seam of a full circle
      {&full, towards(359.99, 0), 1, 359.99, 0},
      {&arc, towards(1e-9, 0), 1, 360, 0},             // an arc reaching the seam from below
      {&low, towards(0, 0), 1, 0, 0},                  // an arc starting at the seam
  };
  for (const Case& c : cases) {
    uint32_t count = 9;
    double angles[2] = {-1, -1};
    ASSERT_EQ(c.circle->ProjectPointOnCircle(c.point, 1e-6, &count, angles), kGxSuccess);
    ASSERT_EQ(count, c.count) << c.first;
    if (count >= 1) {
      EXPECT_NEAR(angles[0], c.first, 1e-9);
    }
    if (count == 2) {
      EXPECT_EQ(angles[1], c.second);
    }
  }
}

TEST(GxEllipse, TheNearestPointOfAWholeArcComesFromItsPolarConversion) {
  const double r = 2.0;
  GxCircle full({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 360}, r, 3);
  GxCircle arc({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 210}, r, 3);
  // An arc whose form does not start on the frame's x axis has no polar
  // conversion.
  GxCircle turned({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {150, 360}, r, 3);
  const auto towards = [](double degrees, double height) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    return GxVector3d{1 - 5 * std::sin(a), 2 + 5 * std::cos(a), 3 + height};
  };
  // The distance from a point 5 from the centre in the plane at angle a to
  // the circle's point at angle b.
  const auto apart = [](double a, double b) {
    return std::sqrt(29.0 - 20.0 * std::cos((a - b) * 3.14159265358979323846 / 180.0));
  };
  const GxVector3d up{-1, 0, 0}, down{1, 0, 0};
  struct Case {
    const char* name;
    const GxCircle* circle;
    GxVector3d point;
    uint32_t type;
    const GxVector3d* hint;
    double tolerance;
    const double* value;
    uint32_t maxSolutions;
    std::vector<double> angles;  // of the solutions, in order
    double distance;
  };
  const double far = 2.5, near = 2.95;
  const std::vector<Case> cases = {
      {"above the plane", &full, towards(30, 4), 3, nullptr, 0.0, nullptr, 1, {30}, 5.0},
      // Off the arc [0, 210]: 240 degrees lies 30 after its end round the
      // circle and 120 before its start; 300 lies 60 before the start.
      {"off the arc, nearer its end", &arc, towards(240, 0), 3, nullptr, 0.0, nullptr, 1, {210}, apart(240, 210)},
      {"off the arc, nearer its start", &arc, towards(300, 0), 3, nullptr, 0.0, nullptr, 1, {0}, apart(300, 0)},
      {"on the axis: both ends", &arc, {1, 2, 7}, 3, nullptr, 0.0, nullptr, 1, {0, 210}, std::sqrt(20.0)},
      {"on the axis, the best only", &arc, {1, 2, 7}, 3, nullptr, 0.0, nullptr, 0, {0}, std::sqrt(20.0)},
      {"the seam of a full circle", &full, towards(0, 0), 3, nullptr, 1e-6, nullptr, 1, {0, 360}, 3.0},
      {"the seam from above", &full, towards(0, 0), 3, &up, 1e-6, nullptr, 1, {0}, 3.0},
      {"the seam from below", &full, towards(0, 0), 3, &down, 1e-6, nullptr, 1, {360}, 3.0},
      {"on the curve only", &full, towards(30, 0), 0, nullptr, 0.1, nullptr, 1, {}, 0.0},
      {"beyond the value", &full, towards(30, 0), 3, nullptr, 0.01, &far, 1, {}, 0.0},
      {"within the value and tolerance", &full, towards(30, 0), 3, nullptr, 0.1, &near, 1, {30}, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxSolutionArray s;
    ASSERT_EQ(c.circle->SolvePointDistanceSpecialCase(GxExtent1d{}, c.type, c.point, c.hint, c.tolerance, c.value,
                                                      c.maxSolutions, s),
              kGxSuccess);
    ASSERT_EQ(s.GetCount(), c.angles.size());
    for (uint32_t i = 0; i < s.GetCount(); ++i) {
      GxVector3d on, exact;
      ASSERT_EQ(c.circle->EvaluatePoint(s[i].a.t1, &on), kGxSuccess);
      ASSERT_EQ(c.circle->EvaluateExact(c.angles[i], 0, true, &exact), kGxSuccess);
      EXPECT_LT((on - exact).Length(), 1e-12) << i;
      EXPECT_NEAR(s[i].a.value, c.distance, 1e-12) << i;
    }
  }
  // Not answered here: another problem, an ellipse, an arc without polar
  // conversion, an interval reaching beyond the form.
  GxEllipse ellipse({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 2.0, 1.0, 3);
  GxExtent1d natural;
  full.GetNaturalInterval(&natural);
  GxSolutionArray s;
  EXPECT_EQ(full.SolvePointDistanceSpecialCase({}, 4, towards(30, 0), nullptr, 0.0, nullptr, 1, s), kGxBadArgument);
  EXPECT_EQ(ellipse.SolvePointDistanceSpecialCase({}, 3, {3, 1, 0}, nullptr, 0.0, nullptr, 1, s), kGxBadArgument);
  EXPECT_EQ(turned.SolvePointDistanceSpecialCase({}, 3, towards(200, 0), nullptr, 0.0, nullptr, 1, s), kGxBadArgument);
  EXPECT_EQ(full.SolvePointDistanceSpecialCase({natural.m_dMin, 1.5 * natural.m_dMax}, 3, towards(30, 0), nullptr,
                                               0.0, nullptr, 1, s),
            kGxBadArgument);
}

TEST(GxEllipse, TheNearestPointOfAPartOfAnArcIsThePartsNearestPoint) {
  // Parts of a full circle and of an arc, as fractions of the form's
  // parameter interval, against points all round and off the plane: the
  // answer is the nearest of dense samples of the part (a part's ends taken
  // by the parameter, not by the whole arc's angles).
  GxCircle full({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 360}, 2.0, 3);
  GxCircle arc({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 210}, 2.0, 3);
  const auto towards = [](double degrees, double height) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    return GxVector3d{1 - 5 * std::sin(a), 2 + 5 * std::cos(a), 3 + height};
  };
  const GxCircle* circles[] = {&full, &arc};
  const double parts[][2] = {{0.1, 0.3}, {0.0, 0.25}, {0.6, 1.0}, {0.05, 0.95}, {0.4, 0.4}};
  for (const GxCircle* circle : circles) {
    GxExtent1d natural;
    circle->GetNaturalInterval(&natural);
    for (const auto& part : parts) {
      const double lo = natural.m_dMin + part[0] * (natural.m_dMax - natural.m_dMin);
      const double hi = natural.m_dMin + part[1] * (natural.m_dMax - natural.m_dMin);
      for (double degrees = 0.0; degrees < 360.0; degrees += 15.0) {
        for (double height : {0.0, 3.0}) {
          SCOPED_TRACE(testing::Message() << (circle == &full ? "full" : "arc") << " [" << part[0] << ", "
                                          << part[1] << "] at " << degrees << " height " << height);
          const GxVector3d q = towards(degrees, height);
          double best = 1e300;
          for (int k = 0; k <= 20000; ++k) {
            GxVector3d c;
            ASSERT_EQ(circle->EvaluatePoint(lo + (hi - lo) * k / 20000.0, &c), kGxSuccess);
            best = std::min(best, (c - q).Length());
          }
          GxSolutionArray s;
          ASSERT_EQ(circle->SolvePointDistanceSpecialCase({lo, hi}, 3, q, nullptr, 0.0, nullptr, 1, s), kGxSuccess);
          ASSERT_EQ(s.GetCount(), 1u);
          EXPECT_GE(s[0].a.t1, lo);
          EXPECT_LE(s[0].a.t1, hi);
          GxVector3d on;
          ASSERT_EQ(circle->EvaluatePoint(s[0].a.t1, &on), kGxSuccess);
          EXPECT_NEAR((on - q).Length(), s[0].a.value, 1e-12);
          EXPECT_LE(s[0].a.value, best + 1e-12);
          EXPECT_GT(s[0].a.value, best - 1e-6);
        }
      }
    }
  }
  // A point on the axis: both ends of the part, at the same distance.
  GxExtent1d natural;
  full.GetNaturalInterval(&natural);
  const GxExtent1d part{natural.m_dMin + 0.1 * natural.m_dMax, 0.3 * natural.m_dMax};
  GxSolutionArray s;
  ASSERT_EQ(full.SolvePointDistanceSpecialCase(part, 3, {1, 2, 7}, nullptr, 0.0, nullptr, 1, s), kGxSuccess);
  ASSERT_EQ(s.GetCount(), 2u);
  EXPECT_NEAR(s[0].a.t1, part.m_dMin, 1e-12);
  EXPECT_NEAR(s[1].a.t1, part.m_dMax, 1e-12);
  EXPECT_NEAR(s[0].a.value, std::sqrt(20.0), 1e-12);
  EXPECT_NEAR(s[1].a.value, std::sqrt(20.0), 1e-12);
}

TEST(GxEllipse, PointProblemsOverAnAngleIntervalAnswerInAngles) {
  // In the xy plane about the origin: angle a points along (cos a, sin a).
  const auto at = [](double degrees, double distance) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    return GxVector3d{distance * std::cos(a), distance * std::sin(a), 0.0};
  };
  struct Case {
    double rx, ry, start, end;
    uint32_t type;
    GxVector3d point;
    double angle;
    double value;
  } cases[] = {
      {2, 2, 0, 360, 3, at(60, 3), 60, 1.0},                          // an inner angle
      {2, 2, 30, 300, 3, at(10, 3), 30, -1},                          // in the gap, nearer the start
      {2, 2, 30, 300, 3, at(340, 3), 300, -1},                        // nearer the end
      {2, 2, 30, 300, 4, at(200, 3), 30, -1},                         // the farthest, 170 degrees round
      {2, 1, 0, 90, 3, GxVector3d{3, 0, 0}, 0, 1.0},                  // an ellipse, at its start
      {2, 1, 10, 90, 3, GxVector3d{0, 3, 0}, 90, 2.0},                // and at its end
  };
  for (const Case& c : cases) {
    GxEllipse ellipse({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, c.rx, c.ry, 3);
    GxSolutionArray solutions;
    ASSERT_EQ(ellipse.SolvePointDistanceAnalytic({c.start, c.end}, c.type, c.point, 1e-9, nullptr, 1, solutions),
              kGxSuccess);
    GxExtent1d kept;
    ellipse.GetInterval(&kept);
    EXPECT_EQ(kept.m_dMin, c.start);
    EXPECT_EQ(kept.m_dMax, c.end);
    // The best comes first; every parameter is an angle of the interval.
    ASSERT_GE(solutions.GetCount(), 1u);
    EXPECT_NEAR(solutions[0].a.t1, c.angle, 1e-7) << c.start << " " << c.point.x;
    if (c.value >= 0) {
      EXPECT_NEAR(solutions[0].a.value, c.value, 1e-9);
    }
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      EXPECT_GE(solutions[i].a.t1, c.start - 1e-9);
      EXPECT_LE(solutions[i].a.t1, c.end + 1e-9);
    }
  }
}

TEST(GxEllipse, CirclesMeetCirclesAndLinesInClosedForm) {
  GxQmContext context;
  const double tolerance = 1e-9;
  const auto meetings = [&](const GxCurve& a, const GxCurve& b, uint32_t* general) {
    GxSolutionArray solutions;
    GxExtent1d ia, ib;
    a.GetNaturalInterval(&ia);
    b.GetNaturalInterval(&ib);
    EXPECT_EQ(a.IntersectCurveSpecialCase(ia, b, ib, tolerance, general, solutions), kGxSuccess);
    std::vector<GxVector3d> points;
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      GxVector3d p, q;
      a.EvaluatePoint(solutions[i].a.t1, &p);
      b.EvaluatePoint(solutions[i].a.t2, &q);
      EXPECT_LE((p - q).Length(), tolerance);
      EXPECT_EQ(solutions[i].kind2, 2u);
      points.push_back(p);
    }
    return points;
  };
  const auto has = [](const std::vector<GxVector3d>& points, const GxVector3d& p) {
    for (const GxVector3d& q : points)
      if ((p - q).Length() < 1e-9) return true;
    return false;
  };
  GxCircle unit({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  uint32_t general = 7;
  // Coplanar, crossing in two points.
  GxCircle beside({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 360}, 1.0, 3);
  std::vector<GxVector3d> found = meetings(unit, beside, &general);
  EXPECT_EQ(general, 0u);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_TRUE(has(found, {0.5, std::sqrt(0.75), 0}));
  EXPECT_TRUE(has(found, {0.5, -std::sqrt(0.75), 0}));
  // Coplanar and apart: answered, nothing found.
  GxCircle far({5, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  EXPECT_TRUE(meetings(unit, far, &general).empty());
  EXPECT_EQ(general, 0u);
  // The same circle, and a parallel plane 1 apart: the general method.
  GxCircle same({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  EXPECT_TRUE(meetings(unit, same, &general).empty());
  EXPECT_EQ(general, 1u);
  GxCircle above({0.5, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  EXPECT_TRUE(meetings(unit, above, &general).empty());
  EXPECT_EQ(general, 1u);
  // Perpendicular planes: the circle about (1, 0, 1) in the xz plane
  // touches the unit circle at (1, 0, 0) only.
  GxCircle upright({1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 360}, 1.0, 3);
  found = meetings(unit, upright, &general);
  EXPECT_EQ(general, 0u);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(has(found, {1, 0, 0}));
  // An ellipse is not read as a circle.
  GxEllipse oval({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 360}, 1.0, 0.5, 3);
  EXPECT_TRUE(meetings(unit, oval, &general).empty());
  EXPECT_EQ(general, 1u);

  // Lines, through the line's own special case (parameters swapped back).
  struct LineCase {
    GxVector3d a, b;
    std::vector<GxVector3d> expected;
  };
  const std::vector<LineCase> lines{
      {{0, 0, -1}, {2, 0, 1}, {{1, 0, 0}}},           // 45 degrees through a point of the circle
      {{-0.5, 0, -1}, {1.5, 0, 1}, {}},               // through the disk inside
      {{-2, 0, 0}, {2, 0, 0}, {{-1, 0, 0}, {1, 0, 0}}},  // in the plane, across
  };
  for (const LineCase& c : lines) {
    GxLine* line = nullptr;
    ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, c.a, c.b, line), kGxSuccess);
    found = meetings(*line, unit, &general);
    EXPECT_EQ(general, 0u);
    ASSERT_EQ(found.size(), c.expected.size());
    for (const GxVector3d& p : c.expected) EXPECT_TRUE(has(found, p));
    delete line;
  }
  // A curve that is not a line is not read as the segment of its ends: the
  // half circle from (1, 1) to (1, -1) through the origin meets the unit
  // circle at (0.5, ±0.87), not where that segment would.
  GxCircle half({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 180}, 1.0, 3);
  GxExtent1d halfRange, unitRange;
  half.GetNaturalInterval(&halfRange);
  unit.GetNaturalInterval(&unitRange);
  GxSolutionArray solutions;
  EXPECT_EQ(unit.IntersectCurveSpecialCaseSwapped(unitRange, half, halfRange, tolerance, &general, solutions),
            kGxSuccess);
  EXPECT_EQ(general, 1u);
  ASSERT_EQ(half.IntersectCurve(halfRange, unit, unitRange, tolerance, solutions), kGxSuccess);
  EXPECT_EQ(solutions.GetCount(), 2u);
}
