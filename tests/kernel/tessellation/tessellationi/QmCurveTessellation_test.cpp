#include "tessellation/tessellationi/QmCurveTessellation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "TessellatorTestSupport.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmLoopCrossingBreaks.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {
using tesstest::ScopedPoints;

QmgCountedPtr<QmgCurve> Circle(double radius, double startDegrees = 0.0, double endDegrees = 360.0) {
  QmgCountedPtr<QmgCurve> c;
  QmgAxis2Placement placement;
  EXPECT_EQ(QmKGeomCreateCircleCurve(placement, radius, &c, startDegrees, endDegrees), 0u);
  return c;
}

QmgCountedPtr<QmgCurve> Line() {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(3, 4, 0), 3, &c), 0u);
  return c;
}

// A cubic B-spline with a knot of multiplicity 3 at t = 1 where the curve
// turns by 30 degrees (two straight-ish cubic pieces meeting at a corner).
QmgCountedPtr<QmgCurve> KinkedBSpline() {
  const double c = std::cos(30.0 * 3.14159265358979323846 / 180.0);
  const double s = std::sin(30.0 * 3.14159265358979323846 / 180.0);
  const QmgVector3d points[7] = {{0, 0, 0},         {1, 0.2, 0},       {2, 0.2, 0},
                                 {3, 0, 0},         {3 + c, s + 0.1, 0}, {3 + 2 * c, 2 * s + 0.1, 0},
                                 {3 + 3 * c, 3 * s, 0}};
  const double knots[3] = {0.0, 1.0, 2.0};
  const uint32_t multiplicities[3] = {4, 3, 4};
  QmgCountedPtr<QmgBSplineCurve> out;
  EXPECT_EQ(QmgBSplineCurve::Create(points, 7, nullptr, knots, multiplicities, 3, 3, 3, 0, &out), 0u);
  return QmgCountedPtr<QmgCurve>(out.Get());
}

bool HasPointAtParameter(const QmEdgeTessPointArray& a, double t) {
  for (uint32_t i = 0; i < a.m_uiCount; ++i)
    if (std::fabs(a.m_pData[i].m_dParameter - t) < 1e-12) return true;
  return false;
}

using CurveTessellation = tesstest::TessSettingsFixture;

TEST_F(CurveTessellation, ChordHeightAndAngleHoldBetweenConsecutivePoints) {
  struct Case {
    const char* what;
    QmgCountedPtr<QmgCurve> curve;
    double chord;
    double angle;
  };
  const Case cases[] = {
      {"full circle radius 10", Circle(10.0), 0.1, 40.0},
      {"semicircle radius 10", Circle(10.0, 0.0, 180.0), 0.1, 40.0},
      {"small circle, angle bound", Circle(0.01), 1.0, 10.0},
      {"big arc, chord bound", Circle(1000.0, 10.0, 100.0), 0.01, 90.0},
      {"kinked cubic", KinkedBSpline(), 0.001, 15.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedPoints p;
    const QmgInterval i = c.curve->GetInterval();
    ASSERT_EQ(TessellateCurveWithTolerances(c.curve.Get(), &i, c.chord, c.angle, p), 0u);
    ASSERT_GE(p.m_uiCount, 2u);
    EXPECT_LT(p.m_uiCount, 2001u);
    EXPECT_LE(tesstest::WorstChordError(*c.curve, p), c.chord * (1.0 + 1e-9));
    EXPECT_LE(tesstest::WorstHalfTurn(*c.curve, p), c.angle / 2.0 + 1e-6);
    // The ends are the curve's ends and the parameters increase.
    EXPECT_EQ(p.m_pData[0].m_dParameter, i.m_dMin);
    EXPECT_EQ(p.m_pData[p.m_uiCount - 1].m_dParameter, i.m_dMax);
    for (uint32_t k = 1; k < p.m_uiCount; ++k)
      EXPECT_GT(p.m_pData[k].m_dParameter, p.m_pData[k - 1].m_dParameter);
    for (uint32_t k = 0; k < p.m_uiCount; ++k) EXPECT_EQ(p.m_pData[k].m_uiPoolIndex, kQmNoPoolIndex);
  }
}

// A cubic of as many pieces as its poles less three that swings within a
// few of them (a terrain's edge): x and t run alike, the heights of its
// poles change every piece, by three waves a, 0.4 a and c high.
QmgCountedPtr<QmgCurve> TerrainEdge(int poles, double a, double c) {
  std::vector<QmgVector3d> points;
  for (int i = 0; i < poles; ++i) {
    double x = 0.0;
    for (int k = i + 1; k <= i + 3; ++k) x += std::clamp(k - 3, 0, poles - 3);
    points.emplace_back(x / 3.0, 0.0, a * std::sin(i * 0.37) + 0.4 * a * std::sin(i * 1.3) + c * std::sin(i * 2.9));
  }
  std::vector<double> knots;
  std::vector<uint32_t> multiplicities;
  for (int k = 0; k <= poles - 3; ++k) {
    knots.push_back(k);
    multiplicities.push_back(k == 0 || k == poles - 3 ? 4u : 1u);
  }
  QmgCountedPtr<QmgBSplineCurve> out;
  EXPECT_EQ(QmgBSplineCurve::Create(points.data(), static_cast<uint32_t>(poles), nullptr, knots.data(),
                                    multiplicities.data(), static_cast<uint32_t>(knots.size()), 3, 3, 0, &out),
            0u);
  return QmgCountedPtr<QmgCurve>(out.Get());
}

// The farthest the curve strays from the polyline, at 64 points of every
// interval.
double FarthestFromChords(const QmgCurve& curve, const QmEdgeTessPointArray& points) {
  double worst = 0.0;
  for (uint32_t i = 0; i + 1 < points.m_uiCount; ++i) {
    const QmEdgeTessPoint& a = points.m_pData[i];
    const QmEdgeTessPoint& b = points.m_pData[i + 1];
    const QmgVector3d ab = b.m_oPoint - a.m_oPoint;
    for (int k = 1; k < 64; ++k) {
      QmgVector3d m;
      if (curve.EvaluatePoint(a.m_dParameter + (b.m_dParameter - a.m_dParameter) * k / 64.0, &m) != 0) return 1e300;
      const QmgVector3d am = m - a.m_oPoint;
      const double l2 = ab.SquaredLength();
      const double s = l2 > 0.0 ? std::fmin(1.0, std::fmax(0.0, am.Dot(ab) / l2)) : 0.0;
      worst = std::fmax(worst, std::sqrt((am - ab * s).SquaredLength()));
    }
  }
  return worst;
}

// An interval over several pieces can keep its middle within the height
// and stray past it between (twice the height at 2 here): the polyline
// keeps the height all along.
TEST_F(CurveTessellation, AnIntervalOverManyPiecesKeepsTheChordBetweenItsPoints) {
  QmgCountedPtr<QmgCurve> curve = TerrainEdge(203, 10.0, 0.0);
  const QmgInterval i = curve->GetInterval();
  for (const double chord : {0.05, 0.2, 0.8, 2.0}) {
    SCOPED_TRACE(chord);
    ScopedPoints p;
    ASSERT_EQ(TessellateCurveWithTolerances(curve.Get(), &i, chord, 90.0, p), 0u);
    // Its eighths are measured, not every point between: a little over
    // where a bulge lies between them.
    EXPECT_LE(FarthestFromChords(*curve, p), chord * 1.01);
  }
}

// One cubic piece whose sag from its chord peaks at two thirds of it, 4/9
// high, where its middle lies 3/8 off.
QmgCountedPtr<QmgCurve> LopsidedCubic() {
  const QmgVector3d points[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {3, 0, 0}};
  const double knots[2] = {0.0, 1.0};
  const uint32_t multiplicities[2] = {4, 4};
  QmgCountedPtr<QmgBSplineCurve> out;
  EXPECT_EQ(QmgBSplineCurve::Create(points, 4, nullptr, knots, multiplicities, 2, 3, 3, 0, &out), 0u);
  return QmgCountedPtr<QmgCurve>(out.Get());
}

// The sag of a B-spline's interval can peak away from its middle and from
// its eighths, the knots and the middles of its pieces (a terrain's edge
// kept them within 0.0277 of a chord at 0.028 and strayed 0.0302 from it;
// these curves strayed up to 2.3 times the height), or, in one piece, at
// two thirds of it: the polyline keeps the height all along, at every
// height of a range.
TEST_F(CurveTessellation, ABSplineKeepsTheChordHeightWhereItsSagPeaksBetweenSamples) {
  struct Case {
    const char* name;
    QmgCountedPtr<QmgCurve> curve;
    double angle;
    std::vector<double> chords;
  };
  // Heights up to 2.5, and up to 0.8 where, past it, intervals span more
  // than eight pieces (only their eighths and peaks are measured there).
  std::vector<double> range, fine;
  for (double chord = 0.005; chord < 2.5; chord *= 1.13) range.push_back(chord);
  for (double chord : range)
    if (chord < 0.8) fine.push_back(chord);
  const Case cases[] = {
      {"20 poles, waves 3 and 2", TerrainEdge(20, 3.0, 2.0), 90.0, range},
      {"83 poles, waves 1 and 2", TerrainEdge(83, 1.0, 2.0), 90.0, fine},
      {"83 poles, waves 3 and 0.5", TerrainEdge(83, 3.0, 0.5), 90.0, range},
      {"one lopsided piece", LopsidedCubic(), 120.0, {0.4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QmgInterval i = c.curve->GetInterval();
    for (const double chord : c.chords) {
      SCOPED_TRACE(chord);
      ScopedPoints p;
      ASSERT_EQ(TessellateCurveWithTolerances(c.curve.Get(), &i, chord, c.angle, p), 0u);
      EXPECT_LE(FarthestFromChords(*c.curve, p), chord * 1.001);
    }
  }
}

// A wavy clamped B-spline of the degree over knots 0 .. poles - degree,
// with weights between 0.4 and 1.6 when rational, its parameter moved onto
// the range when one is given.
QmgCountedPtr<QmgCurve> WavyBSpline(int poles, int degree, bool rational, const QmgInterval* range = nullptr) {
  std::vector<QmgVector3d> points;
  std::vector<double> weights;
  for (int i = 0; i < poles; ++i) {
    points.emplace_back(i, 0.3 * std::cos(i * 0.9), 2.0 * std::sin(i * 0.37) + 0.8 * std::sin(i * 1.3));
    weights.push_back(1.0 + 0.6 * std::sin(i * 0.7));
  }
  std::vector<double> knots;
  std::vector<uint32_t> multiplicities;
  for (int k = 0; k <= poles - degree; ++k) {
    knots.push_back(k);
    multiplicities.push_back(k == 0 || k == poles - degree ? static_cast<uint32_t>(degree + 1) : 1u);
  }
  QmgCountedPtr<QmgBSplineCurve> out;
  EXPECT_EQ(QmgBSplineCurve::Create(points.data(), static_cast<uint32_t>(poles), rational ? weights.data() : nullptr,
                                    knots.data(), multiplicities.data(), static_cast<uint32_t>(knots.size()),
                                    static_cast<uint32_t>(degree), 3, 0, &out),
            0u);
  if (range != nullptr) {
    EXPECT_EQ(out->SetParameterRange(*range), 0u);
  }
  return QmgCountedPtr<QmgCurve>(out.Get());
}

// An interval over several pieces whose control points there (its ends'
// knots inserted) keep within the height is not sampled: the curve keeps
// the height between its points as well for rational curves, for degrees
// 2 to 12 and for a parameter that is not the knots' own, at every height
// of a range.
TEST_F(CurveTessellation, ABSplineShownWithinTheChordByItsControlPointsKeepsIt) {
  const QmgInterval moved(-40.0, 7.0);
  struct Case {
    const char* name;
    QmgCountedPtr<QmgCurve> curve;
  };
  const Case cases[] = {
      {"cubic", WavyBSpline(60, 3, false)},
      {"cubic on another range", WavyBSpline(60, 3, false, &moved)},
      {"rational quadratic", WavyBSpline(60, 2, true)},
      {"rational quartic on another range", WavyBSpline(60, 4, true, &moved)},
      // Pieces the midpoint test does not hold: measured within one piece too.
      {"rational cubic", WavyBSpline(60, 3, true)},
      {"quintic", WavyBSpline(60, 5, false)},
      // Intervals within fewer pieces than the degree: their ends' knots
      // inserted into the pieces' points, the ones past the first
      // insertion's span standing on the knot inserted before.
      {"one piece of degree 12", WavyBSpline(13, 12, false)},
      {"one rational piece of degree 12 on another range", WavyBSpline(13, 12, true, &moved)},
      {"degree 7 over a few pieces", WavyBSpline(16, 7, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QmgInterval i = c.curve->GetInterval();
    for (double chord = 0.004; chord < 1.5; chord *= 1.37) {
      SCOPED_TRACE(chord);
      ScopedPoints p;
      ASSERT_EQ(TessellateCurveWithTolerances(c.curve.Get(), &i, chord, 90.0, p), 0u);
      EXPECT_LE(FarthestFromChords(*c.curve, p), chord * 1.01);
    }
  }
}

TEST_F(CurveTessellation, StraightLineKeepsItsTwoEnds) {
  QmgCountedPtr<QmgCurve> line = Line();
  ScopedPoints p;
  ASSERT_EQ(TessellateCurveWithTolerances(line.Get(), nullptr, 1e-6, 1.0, p), 0u);
  ASSERT_EQ(p.m_uiCount, 2u);
  EXPECT_LT((p.m_pData[1].m_oPoint - QmgVector3d(3, 4, 0)).SquaredLength(), 1e-24);
  EXPECT_EQ(p.m_pData[0].m_oUV, QmgVector2d(kQmNoUV, kQmNoUV));
}

// An edge's breaks, as the face pass gives them where loops cross: each
// parameter becomes the curve's point there, also on a straight line (its
// two ends were the whole polyline), and a dropped stretch keeps no point,
// nor loses an end.
TEST_F(CurveTessellation, BreaksAddTheirPointsAndDroppedStretchesLoseTheirs) {
  struct Case {
    const char* name;
    QmgCountedPtr<QmgCurve> curve;
    std::vector<double> add;                          // shares of the interval
    std::vector<std::pair<double, double>> dropped;   // shares of the interval
  };
  const Case cases[] = {
      {"line, one point", Line(), {0.25}, {}},
      {"line, two points", Line(), {0.7, 0.1}, {}},
      {"circle, a point and a stretch", Circle(1.0), {0.3}, {{0.5, 0.8}}},
      {"circle, a stretch to its end", Circle(1.0), {}, {{0.6, 1.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QmgInterval i = c.curve->GetInterval();
    const double length = i.m_dMax - i.m_dMin;
    QmEdgeCurveBreaks breaks;
    for (const double share : c.add) breaks.m_aParameters.push_back(i.m_dMin + share * length);
    for (const auto& [from, to] : c.dropped)
      breaks.m_aDropped.emplace_back(i.m_dMin + from * length, i.m_dMin + to * length);
    QmSharedParameterCurves shared;
    shared.m_pBreaks = &breaks;
    QmGraphicParameters request;
    request.m_dChordHeight = 0.01;
    request.m_dAngle = 20.0;
    ScopedPoints p;
    ASSERT_EQ(TessellateCurveWithRequest(*c.curve, &i, request, p, nullptr, 0, false, &shared), 0u);
    ASSERT_GE(p.m_uiCount, 2u);
    EXPECT_DOUBLE_EQ(p.m_pData[0].m_dParameter, i.m_dMin);
    EXPECT_DOUBLE_EQ(p.m_pData[p.m_uiCount - 1].m_dParameter, i.m_dMax);
    for (const double t : breaks.m_aParameters) EXPECT_TRUE(HasPointAtParameter(p, t)) << t;
    for (uint32_t k = 0; k < p.m_uiCount; ++k) {
      const QmEdgeTessPoint& q = p.m_pData[k];
      if (k > 0) {
        EXPECT_GT(q.m_dParameter, p.m_pData[k - 1].m_dParameter);
      }
      QmgVector3d on;
      ASSERT_EQ(c.curve->Evaluate(q.m_dParameter, 0.0, 0, &on), 0u);
      EXPECT_LT((q.m_oPoint - on).SquaredLength(), 1e-20);
      for (const auto& [from, to] : breaks.m_aDropped) EXPECT_FALSE(from < q.m_dParameter && q.m_dParameter < to);
    }
  }
}

TEST_F(CurveTessellation, ClosedCurveIsCutIntoFourBeforeRefining) {
  QmgCountedPtr<QmgCurve> circle = Circle(1.0);
  const QmgInterval i = circle->GetInterval();
  ScopedPoints p;
  // A chord height larger than the circle: only the first cut remains.
  ASSERT_EQ(TessellateCurveWithTolerances(circle.Get(), &i, 100.0, 180.0, p), 0u);
  for (int k = 1; k < 4; ++k) EXPECT_TRUE(HasPointAtParameter(p, i.m_dMin + k * (i.m_dMax - i.m_dMin) / 4.0));
  // An open arc is not cut first.
  QmgCountedPtr<QmgCurve> arc = Circle(1.0, 0.0, 90.0);
  ASSERT_EQ(TessellateCurveWithTolerances(arc.Get(), nullptr, 100.0, 100.0, p), 0u);
  EXPECT_EQ(p.m_uiCount, 2u);
}

// A circle or an arc and the equal segments its polyline should have.
struct CircleSegments {
  const char* what;
  double radius, startDegrees, endDegrees, chord, angle;
  uint32_t segments;
};

// Each row's polyline, halved or in even steps: its segments, equal in
// parameter.
void ExpectEqualSegments(const std::vector<CircleSegments>& cases, bool evenSteps) {
  for (const CircleSegments& c : cases) {
    SCOPED_TRACE(c.what);
    QmgCountedPtr<QmgCurve> curve = Circle(c.radius, c.startDegrees, c.endDegrees);
    const QmgInterval i = curve->GetInterval();
    ScopedPoints p;
    if (evenSteps) {
      ASSERT_EQ(TessellateCurve(nullptr, nullptr, false, false, *curve, i.m_dMin, i.m_dMax, false, c.chord, c.angle,
                                p, nullptr, 0, true),
                0u);
    } else {
      ASSERT_EQ(TessellateCurveWithTolerances(curve.Get(), &i, c.chord, c.angle, p), 0u);
    }
    ASSERT_EQ(p.m_uiCount, c.segments + 1);
    const double step = (i.m_dMax - i.m_dMin) / c.segments;
    for (uint32_t k = 0; k < p.m_uiCount; ++k)
      EXPECT_NEAR(p.m_pData[k].m_dParameter, i.m_dMin + k * step, 1e-9 * (i.m_dMax - i.m_dMin)) << "point " << k;
  }
}

// The segment counts of circles and arcs, worked out by hand. A closed
// circle is cut into 4, and each cut is checked against the chord back to
// the start, which turns by a right angle or more, so the four pieces are
// all halved in the first pass; from there every piece of an arc
// subtending theta is halved together until its sag r (1 - cos(theta / 2))
// is at most the chord height and theta at most the angle. A full circle
// thus gets 8 x 2^k equal segments and an open arc 2^k; the refinement
// stops once 1000 intervals or more exist (or as many as two turns take at
// an angle below 0.72 degree), so never more than 1024 at coarser angles. An
// angle of a right angle or more bounds no turn that keeps its direction
// (180 degrees is not read as 0).
TEST_F(CurveTessellation, CirclesGetEightTimesAPowerOfTwoSegmentsAndArcsAPowerOfTwo) {
  const std::vector<CircleSegments> cases = {
      // cos(pi / n) >= 0.99 needs n >= 22.2
      {"unit circle, chord 0.01", 1.0, 0.0, 360.0, 0.01, 40.0, 32},
      // cos(pi / n) >= 0.999 needs n >= 70.2
      {"unit circle, chord 0.001", 1.0, 0.0, 360.0, 0.001, 40.0, 128},
      // cos(pi / n) >= 0.995 needs n >= 31.4
      {"circle of radius 2, chord 0.01", 2.0, 0.0, 360.0, 0.01, 40.0, 32},
      // cos(pi / n) >= 0.9995 needs n >= 99.3
      {"circle of radius 2, chord 0.001", 2.0, 0.0, 360.0, 0.001, 40.0, 128},
      {"unit circle, chord 0.01, angle 90", 1.0, 0.0, 360.0, 0.01, 90.0, 32},
      {"unit circle, chord 0.01, angle 180", 1.0, 0.0, 360.0, 0.01, 180.0, 32},
      {"a height and angle the first cut meets", 1.0, 0.0, 360.0, 100.0, 100.0, 8},
      {"angle 50 degrees: 7.2 needed", 1.0, 0.0, 360.0, 100.0, 50.0, 8},
      {"angle 30 degrees: 12 needed", 1.0, 0.0, 360.0, 100.0, 30.0, 16},
      {"angle 20 degrees: 18 needed", 1.0, 0.0, 360.0, 100.0, 20.0, 32},
      // 4 x 2^8 once 512 intervals (below 1000) are halved: 22214 needed
      {"a height no count below the bound meets", 1000.0, 0.0, 360.0, 1e-5, 40.0, 1024},
      // An angle below 0.72 degree needs more than 1000 segments, which
      // lift the bound: 1200 and 3600 needed
      {"angle 0.3 degree", 1.0, 0.0, 360.0, 100.0, 0.3, 2048},
      {"angle 0.1 degree", 1.0, 0.0, 360.0, 100.0, 0.1, 4096},
      // cos(pi / (2 n)) >= 0.99 needs n >= 11.1
      {"semicircle, chord 0.01", 1.0, 0.0, 180.0, 0.01, 40.0, 16},
      {"semicircle, chord 0.01, angle 180", 1.0, 0.0, 180.0, 0.01, 180.0, 16},
      // cos(pi / (4 n)) >= 0.99 needs n >= 5.6
      {"quarter arc, chord 0.01, angle 180", 1.0, 0.0, 90.0, 0.01, 180.0, 8},
      {"quarter arc, angle 20 degrees: 4.5 needed", 1.0, 0.0, 90.0, 100.0, 20.0, 8},
  };
  ExpectEqualSegments(cases, false);
}

// With even steps asked for, a circle or an arc gets the fewest equal
// segments whose sag r (1 - cos(theta / 2)) is at most the chord height and
// whose angle theta is at most the angle (from 3), not the next 4 x 2^k or
// 2^k; a polyline that halving could not refine to the tolerances keeps
// its bound.
TEST_F(CurveTessellation, EvenStepsAreTheFewestEqualSegmentsTheTolerancesAllow) {
  const std::vector<CircleSegments> cases = {
      // cos(pi / n) >= 0.99 needs n >= 22.2 (halving: 32)
      {"unit circle, chord 0.01", 1.0, 0.0, 360.0, 0.01, 40.0, 23},
      // cos(pi / n) >= 0.999 needs n >= 70.2 (halving: 128)
      {"unit circle, chord 0.001", 1.0, 0.0, 360.0, 0.001, 40.0, 71},
      // cos(pi / n) >= 0.9995 needs n >= 99.3 (halving: 128)
      {"circle of radius 2, chord 0.001", 2.0, 0.0, 360.0, 0.001, 40.0, 100},
      // 360 / 25 = 14.4 (halving: 16)
      {"angle 25 degrees", 1.0, 0.0, 360.0, 100.0, 25.0, 15},
      // 360 / 35 = 10.3 (halving: 16)
      {"angle 35 degrees", 1.0, 0.0, 360.0, 100.0, 35.0, 11},
      // 360 / 100 = 3.6 (halving: 8)
      {"a height and angle the first cut meets", 1.0, 0.0, 360.0, 100.0, 100.0, 4},
      {"a height no count below the bound meets", 1000.0, 0.0, 360.0, 1e-5, 40.0, 1024},
      // 360 / 0.3 = 1200 and 360 / 0.1 = 3600, the turns measured on the
      // halved polyline rounding just past them (halving: 2048 and 4096)
      {"angle 0.3 degree", 1.0, 0.0, 360.0, 100.0, 0.3, 1201},
      {"angle 0.1 degree", 1.0, 0.0, 360.0, 100.0, 0.1, 3601},
      // cos(pi / (2 n)) >= 0.99 needs n >= 11.1 (halving: 16)
      {"semicircle, chord 0.01", 1.0, 0.0, 180.0, 0.01, 40.0, 12},
      // cos(pi / (4 n)) >= 0.99 needs n >= 5.6 (halving: 8)
      {"quarter arc, chord 0.01", 1.0, 0.0, 90.0, 0.01, 180.0, 6},
      // 90 / 20 = 4.5 (halving: 8)
      {"quarter arc, angle 20 degrees", 1.0, 0.0, 90.0, 100.0, 20.0, 5},
  };
  ExpectEqualSegments(cases, true);
  // A polyline halving left uneven (the corner of a B-spline, pieces of
  // different bends) is kept as it is.
  QmgCountedPtr<QmgCurve> kinked = KinkedBSpline();
  const QmgInterval i = kinked->GetInterval();
  ScopedPoints halved, even;
  ASSERT_EQ(TessellateCurve(nullptr, nullptr, false, false, *kinked, i.m_dMin, i.m_dMax, false, 0.001, 10.0, halved,
                            nullptr, 0, false),
            0u);
  ASSERT_EQ(TessellateCurve(nullptr, nullptr, false, false, *kinked, i.m_dMin, i.m_dMax, false, 0.001, 10.0, even,
                            nullptr, 0, true),
            0u);
  ASSERT_EQ(even.m_uiCount, halved.m_uiCount);
  for (uint32_t k = 0; k < even.m_uiCount; ++k) EXPECT_EQ(even.m_pData[k].m_dParameter, halved.m_pData[k].m_dParameter);
}

// A circle's even steps are counted without its halving; an ellipse of
// equal radii is the same curve halved and evened out like any other: both
// polylines have the same parameters, at every height, angle and share,
// on a whole circle and on a part of one, and at a granularity above the
// steps' sag.
TEST_F(CurveTessellation, CircleEvenStepsAreThoseOfTheEllipseOfEqualRadii) {
  struct Case {
    const char* what;
    double radius, from, to, chord, angle, share, granularity;
  };
  constexpr double kTurn = 2.0 * 3.14159265358979323846;
  const std::vector<Case> cases = {
      {"whole circle, chord 0.001", 1.0, 0.0, kTurn, 0.001, 20.0, 1.0, 1e-6},
      {"whole circle, chord 0.01, angle 40", 2.0, 0.0, kTurn, 0.01, 40.0, 1.0, 1e-6},
      {"whole circle, half the height", 0.8, 0.0, kTurn, 0.0009, 20.0, 0.5, 1e-6},
      {"whole circle, the angle asks most", 5.0, 0.0, kTurn, 1.0, 12.0, 1.0, 1e-6},
      {"whole circle, a height the first cut meets", 1.0, 0.0, kTurn, 100.0, 100.0, 1.0, 1e-6},
      {"whole circle, angle 180", 1.0, 0.0, kTurn, 0.01, 180.0, 1.0, 1e-6},
      {"whole circle, fine angle", 1.0, 0.0, kTurn, 100.0, 0.5, 1.0, 1e-6},
      {"whole circle, a height no count below the bound meets", 1000.0, 0.0, kTurn, 1e-5, 40.0, 1.0, 1e-6},
      {"whole circle below the granularity", 1e-4, 0.0, kTurn, 1e-7, 20.0, 1.0, 1e-3},
      {"part of a closed circle", 0.8, 1.82347658193698, 4.45970872524261, 0.00088, 20.0, 1.0, 1e-6},
      {"part of a closed circle, half the height", 3.0, -1.0, 0.5, 0.0005, 20.0, 0.5, 1e-6},
      {"part of a closed circle, steps below the granularity", 1.0, 0.0, 1.0, 1e-4, 20.0, 1.0, 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTessGranularity(c.granularity);
    const QmgAxis2Placement placement;
    QmgCountedPtr<QmgCurve> circle, ellipse;
    ASSERT_EQ(QmKGeomCreateCircle(placement, c.radius, 0.0, kTurn, 3, &circle), 0u);
    ASSERT_EQ(QmKGeomCreateEllipseCurve(placement, c.radius, c.radius, 3, &ellipse), 0u);
    ScopedPoints ours, halved;
    ASSERT_EQ(TessellateCurve(nullptr, nullptr, false, false, *circle, c.from, c.to, false, c.chord, c.angle, ours,
                              nullptr, 0, c.share),
              0u);
    ASSERT_EQ(TessellateCurve(nullptr, nullptr, false, false, *ellipse, c.from, c.to, false, c.chord, c.angle,
                              halved, nullptr, 0, c.share),
              0u);
    ASSERT_EQ(ours.m_uiCount, halved.m_uiCount);
    for (uint32_t k = 0; k < ours.m_uiCount; ++k) {
      EXPECT_EQ(ours.m_pData[k].m_dParameter, halved.m_pData[k].m_dParameter) << "point " << k;
      const QmgVector3d apart = ours.m_pData[k].m_oPoint - halved.m_pData[k].m_oPoint;
      EXPECT_LE(std::sqrt(apart.SquaredLength()), 1e-12 * c.radius) << "point " << k;
    }
  }
}

TEST_F(CurveTessellation, CornerKnotBecomesAPointOnlyWhenItTurnsMoreThanTheAngle) {
  QmgCountedPtr<QmgCurve> kinked = KinkedBSpline();
  ScopedPoints p;
  ASSERT_EQ(TessellateCurveWithTolerances(kinked.Get(), nullptr, 100.0, 20.0, p), 0u);
  EXPECT_TRUE(HasPointAtParameter(p, 1.0));
  // Starting beyond the corner knot: the walk stops at once.
  const QmgInterval late(1.5, 2.0);
  ASSERT_EQ(TessellateCurveWithTolerances(kinked.Get(), &late, 100.0, 20.0, p), 0u);
  EXPECT_FALSE(HasPointAtParameter(p, 1.0));
}

TEST_F(CurveTessellation, BadTolerancesGiveAStatusOrABoundedPolyline) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double chord;
    double angle;
    uint32_t status;
  };
  const Case cases[] = {
      {"NaN chord height", nan, 40.0, 200u}, {"NaN angle", 0.1, nan, 200u},
      {"zero chord height", 0.0, 40.0, 0u},  {"negative chord height", -1.0, 40.0, 0u},
      {"zero angle", 0.1, 0.0, 0u},          {"negative angle", 0.1, -40.0, 0u},
      {"huge chord height", 1e300, 40.0, 0u}, {"infinite chord height", inf, 40.0, 0u},
      {"huge angle", 0.1, 1e300, 0u},
  };
  QmgCountedPtr<QmgCurve> circle = Circle(10.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedPoints p;
    EXPECT_EQ(TessellateCurveWithTolerances(circle.Get(), nullptr, c.chord, c.angle, p), c.status);
    EXPECT_LT(p.m_uiCount, 2001u);
  }
}

TEST_F(CurveTessellation, BadCurvesAndIntervalsGiveAStatus) {
  ScopedPoints p;
  EXPECT_EQ(TessellateCurveWithTolerances(nullptr, nullptr, 0.1, 40.0, p), 0xFFFFFFFFu);
  QmgCountedPtr<QmgCurve> axis;
  ASSERT_EQ(QmKGeomCreateAxisLine(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), &axis), 0u);
  EXPECT_EQ(TessellateCurveWithTolerances(axis.Get(), nullptr, 0.1, 40.0, p), 200u);
  QmgCountedPtr<QmgCurve> circle = Circle(1.0);
  const QmgInterval nanInterval(0.0, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(TessellateCurveWithTolerances(circle.Get(), &nanInterval, 0.1, 40.0, p), 200u);
  // A zero-length interval: both ends, nothing else.
  const QmgInterval point(1.0, 1.0);
  EXPECT_EQ(TessellateCurveWithTolerances(circle.Get(), &point, 0.1, 40.0, p), 0u);
  EXPECT_LE(p.m_uiCount, 2u);
}

TEST_F(CurveTessellation, FlatnessTests) {
  const QmgVector3d o(0, 0, 0);
  // Turning: a right angle fails cos²(20°), a straight run passes, a step
  // shorter than the granularity always passes.
  EXPECT_FALSE(IsTurningWithinAngle(o, QmgVector3d(1, 0, 0), QmgVector3d(1, 1, 0), 0.88, 1e-12));
  EXPECT_TRUE(IsTurningWithinAngle(o, QmgVector3d(1, 0, 0), QmgVector3d(2, 0, 0), 0.88, 1e-12));
  EXPECT_TRUE(IsTurningWithinAngle(o, QmgVector3d(1e-7, 0, 0), QmgVector3d(1e-7, 1, 0), 0.88, 1e-12));
  EXPECT_FALSE(IsTurningWithinAngle(o, QmgVector3d(1, 0, 0), QmgVector3d(0, 0, 0), 0.0, 1e-12));
  // Chord height: a sag of 0.1 passes h = 0.1 and fails h = 0.09.
  EXPECT_TRUE(IsWithinChordHeight(o, QmgVector3d(1, 0.1, 0), QmgVector3d(2, 0, 0), 0.0101, 1e-12));
  EXPECT_FALSE(IsWithinChordHeight(o, QmgVector3d(1, 0.1, 0), QmgVector3d(2, 0, 0), 0.0081, 1e-12));
}

TEST_F(CurveTessellation, EdgesOfTheSampleBodiesHoldTheRequest) {
  for (const tesstest::NamedBody& b : tesstest::SampleBodies()) {
    SCOPED_TRACE(b.m_sName);
    ASSERT_NE(b.m_pBody.Get(), nullptr);
    QmTArray<QmFace*> faces;
    b.m_pBody->GetFaces(faces, nullptr);
    for (uint32_t f = 0; f < faces.GetCount(); ++f) {
      for (uint32_t l = 0; l < faces[f]->GetNumberOfLoops(); ++l) {
        QmLoop* loop = faces[f]->GetLoop(l);
        for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
          QmEdge* edge = loop->GetCoEdge(c)->GetEdge();
          if (edge == nullptr || edge->GetCurve() == nullptr) continue;
          const QmgInterval i = edge->GetInterval();
          ScopedPoints p;
          ASSERT_EQ(TessellateCurveWithTolerances(edge->GetCurve(), &i, 0.01, 20.0, p), 0u);
          EXPECT_LE(tesstest::WorstChordError(*edge->GetCurve(), p), 0.01 * (1.0 + 1e-9));
          EXPECT_LE(tesstest::WorstHalfTurn(*edge->GetCurve(), p), 10.0 + 1e-6);
        }
      }
    }
  }
}

}  // namespace

namespace {

// Two threads cutting curves at the same time with their own granularity
// get what each gets alone: the work arrays and tolerances are per thread.
TEST(CurveTessellationThreads, ConcurrentCallsMatchSequentialOnes) {
  auto run = [](double granularity, double chord, std::vector<double>& out) {
    SetTessGranularity(granularity);
    QmgCountedPtr<QmgCurve> circle;
    QmKGeomCreateCircleCurve(QmgAxis2Placement(), 5.0, &circle);
    tesstest::ScopedPoints p;
    for (int repeat = 0; repeat < 50; ++repeat) {
      TessellateCurveWithTolerances(circle.Get(), nullptr, chord, 15.0, p);
      out.clear();
      for (uint32_t i = 0; i < p.m_uiCount; ++i) out.push_back(p.m_pData[i].m_dParameter);
    }
  };
  std::vector<double> aloneA;
  std::vector<double> aloneB;
  std::thread([&] { run(1e-6, 1e-3, aloneA); }).join();
  std::thread([&] { run(1e-3, 0.2, aloneB); }).join();
  std::vector<double> togetherA;
  std::vector<double> togetherB;
  std::thread a([&] { run(1e-6, 1e-3, togetherA); });
  std::thread b([&] { run(1e-3, 0.2, togetherB); });
  a.join();
  b.join();
  EXPECT_EQ(togetherA, aloneA);
  EXPECT_EQ(togetherB, aloneB);
  EXPECT_NE(aloneA.size(), aloneB.size());
}

}  // namespace


namespace {

using UVCurveTessellation = tesstest::TessSettingsFixture;

// A UV line on a cylinder of radius 2: its image is a helix piece or a
// circle; the polyline's points lie on the cylinder at their UV and the
// chord height holds against the image at every interval's midpoint,
// halved or in even steps.
TEST_F(UVCurveTessellation, UVCurvesAreCutOnTheirSurface) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 2.0, &cylinder), 0u);
  const QmgDomain own = cylinder->GetDomain();
  const QmgDomain domain(own.m_min.m_dX, 0.0, own.m_max.m_dX, 4.0);
  struct Case {
    const char* what;
    QmgVector3d from;
    QmgVector3d to;
    bool wrap;
    uint32_t segments;  // of a halved whole circle; 0: not checked
  };
  const double width = own.m_max.m_dX - own.m_min.m_dX;
  const Case cases[] = {
      {"circle at v = 1", {own.m_min.m_dX, 1, 0}, {own.m_max.m_dX, 1, 0}, false, 128},
      {"helix piece", {own.m_min.m_dX, 0, 0}, {own.m_min.m_dX + width / 2, 3, 0}, false, 0},
      {"past the seam, wrapped", {own.m_max.m_dX - 1, 1, 0}, {own.m_max.m_dX + 1, 1, 0}, true, 0},
  };
  QmGraphicParameters request;
  request.m_dChordHeight = 0.002;
  request.m_dAngle = 15.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmgCountedPtr<QmgCurve> uv;
    ASSERT_EQ(QmKGeomCreateLineCurve(c.from, c.to, 2, &uv), 0u);
    for (const bool evenSteps : {false, true}) {
      SCOPED_TRACE(evenSteps ? "even steps" : "halved");
      tesstest::ScopedPoints p;
      ASSERT_EQ(TessellateUVCurve(cylinder.Get(), domain, true, false, *uv, request, c.wrap, p, evenSteps), 0u);
      // The circle: cos(pi / n) >= 0.999 needs n >= 70.2 (71); halving
      // gives 128.
      if (c.segments != 0) {
        EXPECT_EQ(p.m_uiCount, (evenSteps ? 71u : c.segments) + 1);
      }
      ASSERT_GE(p.m_uiCount, 2u);
      EXPECT_LT(p.m_uiCount, 2001u);
      for (uint32_t i = 0; i < p.m_uiCount; ++i) {
        const QmEdgeTessPoint& e = p.m_pData[i];
        EXPECT_GE(e.m_oUV.m_dX, domain.m_min.m_dX);
        EXPECT_LE(e.m_oUV.m_dX, domain.m_max.m_dX);
        QmgVector3d on;
        ASSERT_EQ(cylinder->Evaluate(e.m_oUV, &on), 0u);
        EXPECT_LT(std::sqrt((on - e.m_oPoint).SquaredLength()), 1e-12);
      }
      for (uint32_t i = 0; i + 1 < p.m_uiCount; ++i) {
        const QmEdgeTessPoint& a = p.m_pData[i];
        const QmEdgeTessPoint& b = p.m_pData[i + 1];
        QmgVector2d mid;
        QmgVector3d m;
        ASSERT_EQ(EvaluateCurvePoint(cylinder.Get(), *uv, &domain, c.wrap, true, false,
                                     0.5 * (a.m_dParameter + b.m_dParameter), mid, m, nullptr, nullptr, 0),
                  0u);
        const QmgVector3d ab = b.m_oPoint - a.m_oPoint;
        const QmgVector3d am = m - a.m_oPoint;
        const double t = std::fmin(1.0, std::fmax(0.0, am.Dot(ab) / ab.SquaredLength()));
        EXPECT_LE(std::sqrt((am - ab * t).SquaredLength()), request.m_dChordHeight * (1.0 + 1e-9));
      }
    }
  }
  // Without a surface: -1.
  QmgCountedPtr<QmgCurve> uv;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 2, &uv), 0u);
  tesstest::ScopedPoints p;
  EXPECT_EQ(TessellateUVCurve(nullptr, domain, true, false, *uv, request, false, p), 0xFFFFFFFFu);
}

}  // namespace
