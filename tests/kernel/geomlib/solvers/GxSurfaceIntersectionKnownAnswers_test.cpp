// Surface pairs and a line whose intersections are known in closed form:
// each output curve lies on both surfaces along its whole length (dense
// samples), every point of the known answer lies on an output curve (none
// missed), and a branch that closes comes out closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GxTestSolverCurves.h"
#include "GxTestTracerShapes.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxTsectPnt.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

using namespace gxsurf;

namespace {

constexpr double kPi = 3.14159265358979323846;

GxBSplineSurface* Quad(GxContext* context, const GxVector3d& a, const GxVector3d& b, const GxVector3d& c,
                       const GxVector3d& d) {
  return MakeQuad(context, a, b, c, d);
}

// The cylinder of radius 1 about the x axis (axis 0) or the z axis
// (axis 2), from -2 to 2 along it.
GxBSplineSurface* Cylinder(GxContext* context, int axis) { return MakeCircularRuled(context, 1.0, 1.0, 4.0, -2.0, axis == 0); }

double Nearest(const GxSurface& s, const GxVector3d& p) {
  GxSolutionArray found;
  if (s.SolvePointDistance(s.GetUVDomain(), 3, p, 1e-12, nullptr, false, found) != kGxSuccess ||
      found.GetCount() == 0)
    return std::numeric_limits<double>::infinity();
  return found[0].a.value;
}

std::vector<GxVector3d> Samples(const GxCurve& c, int n) {
  GxExtent1d i;
  c.GetInterval(&i);
  std::vector<GxVector3d> out;
  for (int k = 0; k <= n; ++k) {
    GxVector3d p;
    c.EvaluatePoint(i.m_dMin + (i.m_dMax - i.m_dMin) * k / n, &p);
    out.push_back(p);
  }
  return out;
}

double FromPolyline(const GxVector3d& p, const std::vector<GxVector3d>& line) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const GxVector3d ab = line[i + 1] - line[i];
    const double ll = Dot(ab, ab);
    const double s = ll > 0 ? std::clamp(Dot(p - line[i], ab) / ll, 0.0, 1.0) : 0.0;
    best = std::min(best, (p - (line[i] + s * ab)).Length());
  }
  if (line.size() == 1) best = (p - line[0]).Length();
  return best;
}

// How far the sampled curves stray from the two surfaces (off), and how
// far the farthest point of the answer lies from them (missed); the
// curves' samples in lines.
struct Measured {
  double off = 0.0, missed = 0.0;
  std::vector<std::vector<GxVector3d>> lines;
};
Measured Measure(const GxSurface& a, const GxSurface& b, const GxTA<GxCurve*>& curves,
                 const std::vector<GxVector3d>& answer) {
  Measured m;
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    m.lines.push_back(Samples(*curves[i], 400));
    for (size_t k = 0; k < m.lines.back().size(); ++k)
      m.off = std::max({m.off, Nearest(a, m.lines.back()[k]), Nearest(b, m.lines.back()[k])});
  }
  for (const GxVector3d& p : answer) {
    double best = std::numeric_limits<double>::infinity();
    for (const auto& line : m.lines) best = std::min(best, FromPolyline(p, line));
    m.missed = std::max(m.missed, best);
  }
  return m;
}

// Whether every sample of curve i lies near another curve's samples: a
// branch given twice, in part or whole.
bool LiesOnOthers(const std::vector<std::vector<GxVector3d>>& lines, size_t i) {
  if (lines.size() < 2) return false;
  for (const GxVector3d& p : lines[i]) {
    double best = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j < lines.size(); ++j)
      if (j != i) best = std::min(best, FromPolyline(p, lines[j]));
    // Within the chords' sag of 400 samples over the parts' sizes.
    if (!(best < 1e-5)) return false;
  }
  return true;
}

struct Case {
  std::string what;
  const GxSurface* a;
  const GxSurface* b;
  // Points of the known answer, spread densely over it.
  std::vector<GxVector3d> answer;
  uint32_t count;  // curves: the branches as the seams and crossings split them
  bool closed;     // every branch closes
};

// The answer's shape: the exact count of curves, none lying on another.
void ExpectBranches(const Case& c, const std::string& what, uint32_t count, const Measured& m) {
  EXPECT_EQ(count, c.count) << what;
  for (size_t i = 0; i < m.lines.size(); ++i) EXPECT_FALSE(LiesOnOthers(m.lines, i)) << what << ", curve " << i;
}

// Points c + r (cos t e1 + sin t e2) for n values of t around the circle.
std::vector<GxVector3d> Circle(const GxVector3d& c, double r, const GxVector3d& e1, const GxVector3d& e2, int n = 90) {
  std::vector<GxVector3d> out;
  for (int k = 0; k < n; ++k) {
    const double t = 2.0 * kPi * k / n;
    out.push_back(c + r * std::cos(t) * e1 + r * std::sin(t) * e2);
  }
  return out;
}

// Where the plane z = a + b x + c y cuts the torus of radii 2 and 1 about
// the z axis: on each of n half-planes about the axis, the roots in the
// distance r from the axis of (r - 2)^2 + (a + r m)^2 = 1.
std::vector<GxVector3d> TorusPlaneCut(double a, double b, double c, int n = 180) {
  std::vector<GxVector3d> out;
  for (int k = 0; k < n; ++k) {
    const double t = 2.0 * kPi * k / n;
    const double m = b * std::cos(t) + c * std::sin(t);
    const double qa = 1.0 + m * m, qb = 2.0 * a * m - 4.0, qc = 3.0 + a * a;
    const double disc = qb * qb - 4.0 * qa * qc;
    if (disc < 0.0) continue;
    for (double sign : {-1.0, 1.0}) {
      const double r = (-qb + sign * std::sqrt(disc)) / (2.0 * qa);
      out.push_back({r * std::cos(t), r * std::sin(t), a + r * m});
    }
  }
  return out;
}

// The plane z = a + b x + c y over the square of half side h about the axis.
GxBSplineSurface* TiltedPlane(GxContext* context, double a, double b, double c, double h) {
  const auto at = [&](double x, double y) { return GxVector3d{x, y, a + b * x + c * y}; };
  return Quad(context, at(-h, -h), at(h, -h), at(-h, h), at(h, h));
}

std::vector<GxVector3d> Join(std::vector<GxVector3d> a, const std::vector<GxVector3d>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(GxSurfaceIntersectionKnownAnswers, CurvesLieOnBothSurfacesAndMissNoPartOfTheAnswer) {
  GxContext context(0, 0, 0, 0);
  std::unique_ptr<GxBSplineSurface> sphere(gxtrace::MakeSphere(&context, {0, 0, 0}, 1.0));
  std::unique_ptr<GxSurfOfRevolution> torus(gxtrace::MakeTorus(&context, 2.0, 1.0));
  std::unique_ptr<GxBSplineSurface> level(Quad(&context, {-4, -4, 0.5}, {4, -4, 0.5}, {-4, 4, 0.5}, {4, 4, 0.5}));
  std::unique_ptr<GxBSplineSurface> cut(Quad(&context, {-3, -3, 0.3}, {3, -3, 0.3}, {-3, 3, 0.3}, {3, 3, 0.3}));
  // The plane through the torus's centre touching it above and below:
  // z = x tan 30 degrees; it cuts the torus in two Villarceau circles of
  // radius 2 about (0, +-1, 0).
  const double slope = std::tan(kPi / 6.0);
  std::unique_ptr<GxBSplineSurface> bitangent(
      Quad(&context, {-4, -4, -4 * slope}, {4, -4, 4 * slope}, {-4, 4, -4 * slope}, {4, 4, 4 * slope}));
  std::unique_ptr<GxBSplineSurface> upright(Cylinder(&context, 2)), across(Cylinder(&context, 0));
  // A plane slanted across the torus, off its centre: two closed curves,
  // which the torus's seams cut into four.
  const double ta = 0.2, tb = 0.15, tc = 0.1;
  std::unique_ptr<GxBSplineSurface> tilted(TiltedPlane(&context, ta, tb, tc, 3.5));
  ASSERT_TRUE(sphere && torus && level && cut && bitangent && upright && across && tilted);
  const double c30 = std::cos(kPi / 6.0), s30 = std::sin(kPi / 6.0);
  const double rho = std::sqrt(1.0 - 0.25);
  std::vector<GxVector3d> ellipses;
  for (int k = 0; k < 120; ++k) {
    const double t = 2.0 * kPi * k / 120;
    ellipses.push_back({std::cos(t), std::sin(t), std::cos(t)});
    ellipses.push_back({std::cos(t), std::sin(t), -std::cos(t)});
  }
  const Case cases[] = {
      {"a plane through a sphere: one circle", sphere.get(), cut.get(),
       Circle({0, 0, 0.3}, std::sqrt(1.0 - 0.09), {1, 0, 0}, {0, 1, 0}), 1, true},
      {"a plane across a torus: two circles", torus.get(), level.get(),
       Join(Circle({0, 0, 0.5}, 2.0 + rho, {1, 0, 0}, {0, 1, 0}), Circle({0, 0, 0.5}, 2.0 - rho, {1, 0, 0}, {0, 1, 0})),
       2, true},
      {"the bitangent plane of a torus: two Villarceau circles", torus.get(), bitangent.get(),
       Join(Circle({0, 1, 0}, 2.0, {c30, 0, s30}, {0, 1, 0}), Circle({0, -1, 0}, 2.0, {c30, 0, s30}, {0, 1, 0})), 6,
       true},
      {"two equal cylinders crossing at right angles: two ellipses", upright.get(), across.get(), ellipses, 6, true},
      {"a slanted plane across a torus: two curves", torus.get(), tilted.get(), TorusPlaneCut(ta, tb, tc), 4, true},
  };
  for (const Case& c : cases) {
    const uint32_t flags[2] = {1, 1};
    const double tolerance = 1e-6;
    GxTA<GxCurve*> curves;
    ASSERT_EQ(c.a->IntersectSurface(&context, c.a->GetUVDomain(), *c.b, c.b->GetUVDomain(), flags, &tolerance, nullptr,
                                    &curves, nullptr, nullptr, nullptr, nullptr),
              kGxSuccess)
        << c.what;
    const Measured m = Measure(*c.a, *c.b, curves, c.answer);
    ExpectBranches(c, c.what, curves.GetCount(), m);
    const auto& lines = m.lines;
    EXPECT_LT(m.off, 2.0 * tolerance) << c.what;
    EXPECT_LT(m.missed, 1e-4) << c.what;
    if (c.closed) {
      // The branches close: the ends of the curves pair up.
      for (uint32_t i = 0; i < lines.size(); ++i) {
        double best = std::numeric_limits<double>::infinity();
        for (uint32_t j = 0; j < lines.size(); ++j)
          best = std::min({best, (lines[i].back() - lines[j].front()).Length(),
                           j != i ? (lines[i].back() - lines[j].back()).Length() : best});
        EXPECT_LT(best, 1e-5) << c.what << ", curve " << i;
      }
    }
    DeleteAll(curves);
  }
}

// The same pairs at tolerances tight against their size: the march takes
// many short steps, every curve comes out (none dropped for the number of
// steps) and lies within the asked tolerance of both surfaces.
TEST(GxSurfaceIntersectionKnownAnswers, TightTolerancesKeepEveryCurve) {
  GxContext context(0, 0, 0, 0);
  std::unique_ptr<GxBSplineSurface> sphere(gxtrace::MakeSphere(&context, {0, 0, 0}, 1.0));
  std::unique_ptr<GxBSplineSurface> other(gxtrace::MakeSphere(&context, {1, 0, 0}, 1.0));
  std::unique_ptr<GxSurfOfRevolution> torus(gxtrace::MakeTorus(&context, 2.0, 1.0));
  std::unique_ptr<GxBSplineSurface> level(Quad(&context, {-4, -4, 0.5}, {4, -4, 0.5}, {-4, 4, 0.5}, {4, 4, 0.5}));
  std::unique_ptr<GxBSplineSurface> cut(Quad(&context, {-3, -3, 0.3}, {3, -3, 0.3}, {-3, 3, 0.3}, {3, 3, 0.3}));
  const double slope = std::tan(kPi / 6.0);
  std::unique_ptr<GxBSplineSurface> bitangent(
      Quad(&context, {-4, -4, -4 * slope}, {4, -4, 4 * slope}, {-4, 4, -4 * slope}, {4, 4, 4 * slope}));
  std::unique_ptr<GxBSplineSurface> upright(Cylinder(&context, 2)), across(Cylinder(&context, 0));
  const double ta = 0.2, tb = 0.15, tc = 0.1;
  std::unique_ptr<GxBSplineSurface> tilted(TiltedPlane(&context, ta, tb, tc, 3.5));
  ASSERT_TRUE(sphere && other && torus && level && cut && bitangent && upright && across && tilted);
  const double c30 = std::cos(kPi / 6.0), s30 = std::sin(kPi / 6.0);
  const double rho = std::sqrt(1.0 - 0.25);
  std::vector<GxVector3d> ellipses;
  for (int k = 0; k < 120; ++k) {
    const double t = 2.0 * kPi * k / 120;
    ellipses.push_back({std::cos(t), std::sin(t), std::cos(t)});
    ellipses.push_back({std::cos(t), std::sin(t), -std::cos(t)});
  }
  const Case cases[] = {
      {"a plane through a sphere", sphere.get(), cut.get(),
       Circle({0, 0, 0.3}, std::sqrt(1.0 - 0.09), {1, 0, 0}, {0, 1, 0}), 1, true},
      {"a plane across a torus", torus.get(), level.get(),
       Join(Circle({0, 0, 0.5}, 2.0 + rho, {1, 0, 0}, {0, 1, 0}), Circle({0, 0, 0.5}, 2.0 - rho, {1, 0, 0}, {0, 1, 0})),
       2, true},
      {"the bitangent plane of a torus", torus.get(), bitangent.get(),
       Join(Circle({0, 1, 0}, 2.0, {c30, 0, s30}, {0, 1, 0}), Circle({0, -1, 0}, 2.0, {c30, 0, s30}, {0, 1, 0})), 6,
       true},
      {"two spheres", sphere.get(), other.get(), Circle({0.5, 0, 0}, std::sqrt(0.75), {0, 1, 0}, {0, 0, 1}), 2, true},
      {"two crossing cylinders", upright.get(), across.get(), ellipses, 6, true},
      {"a slanted plane across a torus", torus.get(), tilted.get(), TorusPlaneCut(ta, tb, tc), 4, true},
  };
  for (const double tolerance : {3e-9, 1e-9}) {
    for (const Case& c : cases) {
      char at[32];
      std::snprintf(at, sizeof at, " at %g", tolerance);
      const std::string what = c.what + at;
      const uint32_t flags[2] = {1, 1};
      GxTA<GxCurve*> curves;
      ASSERT_EQ(c.a->IntersectSurface(&context, c.a->GetUVDomain(), *c.b, c.b->GetUVDomain(), flags, &tolerance,
                                      nullptr, &curves, nullptr, nullptr, nullptr, nullptr),
                kGxSuccess)
          << what;
      const Measured m = Measure(*c.a, *c.b, curves, c.answer);
      ExpectBranches(c, what, curves.GetCount(), m);
      EXPECT_LT(m.off, 2.0 * tolerance) << what;
      EXPECT_LT(m.missed, 1e-4) << what;
      DeleteAll(curves);
    }
  }
}

// Surfaces that touch: along a circle, and everywhere (the same surface
// twice). The contact is found and no curve leaves either
// surface; the same surface twice gives a status, never a hang.
TEST(GxSurfaceIntersectionKnownAnswers, TouchingAndCoincidentSurfacesGiveTheContact) {
  GxContext context(0, 0, 0, 0);
  std::unique_ptr<GxBSplineSurface> sphere(gxtrace::MakeSphere(&context, {0, 0, 0}, 1.0));
  std::unique_ptr<GxBSplineSurface> twin(gxtrace::MakeSphere(&context, {0, 0, 0}, 1.0));
  std::unique_ptr<GxBSplineSurface> upright(Cylinder(&context, 2));
  ASSERT_TRUE(sphere && twin && upright);
  struct Contact {
    std::string what;
    const GxSurface* a;
    const GxSurface* b;
    std::vector<GxVector3d> answer;
  };
  const Contact cases[] = {
      {"a sphere in a cylinder of its radius: the equator", sphere.get(), upright.get(),
       Circle({0, 0, 0}, 1.0, {1, 0, 0}, {0, 1, 0})},
      {"a sphere and its copy: the whole sphere", sphere.get(), twin.get(), {}},
  };
  for (const Contact& c : cases) {
    const uint32_t flags[2] = {1, 1};
    const double tolerance = 1e-6;
    GxTA<GxCurve*> curves;
    GxTA<GxTsectCurveType> kinds;
    const GxStatus status = c.a->IntersectSurface(&context, c.a->GetUVDomain(), *c.b, c.b->GetUVDomain(), flags,
                                                  &tolerance, nullptr, &curves, nullptr, nullptr, &kinds, nullptr);
    if (c.answer.empty()) {
      // Either the overlap or a status; never curves off the surfaces.
      if (status != kGxSuccess) {
        EXPECT_EQ(curves.GetCount(), 0u) << c.what;
      }
    } else {
      ASSERT_EQ(status, kGxSuccess) << c.what;
    }
    const Measured m = Measure(*c.a, *c.b, curves, c.answer);
    EXPECT_LT(m.off, 1e-5) << c.what;
    EXPECT_LT(m.missed, 1e-4) << c.what;
    DeleteAll(curves);
  }
}

// A line through a sphere meets it twice, at the known lengths along it;
// a line that grazes it touches once; one beside it misses.
TEST(GxSurfaceIntersectionKnownAnswers, LinesMeetASphereWhereTheyPierceOrGrazeIt) {
  GxContext context(0, 0, 0, 0);
  std::unique_ptr<GxBSplineSurface> sphere(gxtrace::MakeSphere(&context, {0, 0, 0}, 1.0));
  ASSERT_TRUE(sphere);
  struct Row {
    const char* what;
    GxVector3d from, to;
    uint32_t meetings;
  };
  const Row rows[] = {
      {"through the centre", {-2, 0, 0}, {2, 0, 0}, 2},
      {"off the centre, slanted", {-2, -0.3, 0.4}, {2, 0.5, -0.2}, 2},
      {"through both poles", {0, 0, -3}, {0, 0, 3}, 2},
      {"grazing", {-2, 1, 0}, {2, 1, 0}, 1},
      {"beside", {-2, 1.5, 0}, {2, 1.5, 0}, 0},
  };
  for (const Row& r : rows) {
    std::unique_ptr<GxBSplineCurve> line(Line(&context, r.from, r.to));
    ASSERT_TRUE(line) << r.what;
    GxExtent1d interval;
    line->GetInterval(&interval);
    GxSolutionArray found;
    ASSERT_EQ(sphere->IntersectCurve(sphere->GetUVDomain(), *line, interval, 1e-9, found), kGxSuccess) << r.what;
    // |from + s (to - from)| = 1: the roots in s.
    const GxVector3d d = r.to - r.from;
    const double a = Dot(d, d), b = 2.0 * Dot(r.from, d), cc = Dot(r.from, r.from) - 1.0;
    const double disc = b * b - 4.0 * a * cc;
    std::vector<GxVector3d> expected;
    if (disc > 1e-12) {
      for (double sign : {-1.0, 1.0}) expected.push_back(r.from + ((-b + sign * std::sqrt(disc)) / (2.0 * a)) * d);
    } else if (disc > -1e-12) {
      expected.push_back(r.from + (-b / (2.0 * a)) * d);
    }
    ASSERT_EQ(expected.size(), r.meetings) << r.what;
    ASSERT_EQ(found.GetCount(), r.meetings) << r.what;
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      GxVector3d p;
      line->EvaluatePoint(found[i].a.t1, &p);
      double best = std::numeric_limits<double>::infinity();
      for (const GxVector3d& q : expected) best = std::min(best, (p - q).Length());
      EXPECT_LT(best, r.meetings == 1 ? 1e-4 : 1e-8) << r.what << ", meeting " << i;
      EXPECT_LT(Nearest(*sphere, p), 1e-8) << r.what;
    }
  }
}

}  // namespace
