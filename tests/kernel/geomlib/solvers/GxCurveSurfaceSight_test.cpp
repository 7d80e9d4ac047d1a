// The distances between a curve and a surface measured with directions,
// through the surface's distance solve: seen along a direction (the
// distance of their projections onto a plane normal to it), smallest and
// largest, and the component across A of joining vectors in the plane of A
// and B; tables of pairs and directions against dense sampling of the same
// measures, and the requests refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GxTestSolverCurves.h"
#include "GxTestSolverSurfaces.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxSolutionArray.h"

using namespace gxsurf;

namespace {

double SeenDistance(const GxVector3d& a, const GxVector3d& b, const GxVector3d& direction) {
  const GxVector3d w = a - b;
  const double k = Dot(w, direction) / Dot(direction, direction);
  return (w - k * direction).Length();
}

// The smallest and largest distance seen along the direction over a grid
// of n + 1 curve samples by m + 1 samples each way of the surface.
void DenseSeenDistances(const GxSurface& s, const GxExtent2d& e, const GxCurve& c, const GxExtent1d& i,
                        const GxVector3d& direction, int n, int m, double* smallest, double* largest) {
  std::vector<GxVector3d> grid;
  for (int a = 0; a <= m; ++a)
    for (int b = 0; b <= m; ++b) {
      GxVector3d p;
      s.EvaluatePoint(e.UMin() + (e.UMax() - e.UMin()) * a / m, e.VMin() + (e.VMax() - e.VMin()) * b / m, &p);
      grid.push_back(p);
    }
  *smallest = HUGE_VAL;
  *largest = 0.0;
  for (int k = 0; k <= n; ++k) {
    GxVector3d p;
    c.EvaluatePoint(i.m_dMin + (i.m_dMax - i.m_dMin) * k / n, &p);
    for (const GxVector3d& q : grid) {
      const double d = SeenDistance(p, q, direction);
      *smallest = std::min(*smallest, d);
      *largest = std::max(*largest, d);
    }
  }
}

// The components across a within the plane of a and b of the joining
// vectors toward * (S - P) that lie in that plane, for each given point P
// by m + 1 lines of the surface each way, each line's crossings of the
// plane bisected: smallest signed (positive on b's side), smallest and
// largest unsigned, merged into out; false when no joining vector lies in
// the plane.
bool DenseLineCrossings(const GxSurface& s, const GxExtent2d& e, const std::vector<GxVector3d>& fixed, double toward,
                        const GxVector3d& a, const GxVector3d& b, int m, double out[3]) {
  GxVector3d normal = Cross(b, a);
  normal = (1.0 / normal.Length()) * normal;
  GxVector3d across = b - (Dot(b, a) / Dot(a, a)) * a;
  across = (1.0 / across.Length()) * across;
  bool any = false;
  for (const GxVector3d& p : fixed)
    for (int fixedU = 0; fixedU < 2; ++fixedU)
      for (int line = 0; line <= m; ++line) {
        const auto at = [&](double f, GxVector3d* q) {
          const double l = static_cast<double>(line) / m;
          const double u = e.UMin() + (e.UMax() - e.UMin()) * (fixedU ? l : f);
          const double v = e.VMin() + (e.VMax() - e.VMin()) * (fixedU ? f : l);
          s.EvaluatePoint(u, v, q);
          return toward * Dot(*q - p, normal);
        };
        GxVector3d q;
        double f0 = 0.0, g0 = at(0.0, &q);
        for (int j = 1; j <= 2 * m; ++j) {
          const double f1 = static_cast<double>(j) / (2 * m);
          const double g1 = at(f1, &q);
          if ((g0 > 0.0) != (g1 > 0.0) || g1 == 0.0) {
            double lo = f0, hi = f1, glo = g0;
            for (int r = 0; r < 60; ++r) {
              const double mid = 0.5 * (lo + hi), gm = at(mid, &q);
              if ((gm > 0.0) == (glo > 0.0)) lo = mid, glo = gm; else hi = mid;
            }
            at(0.5 * (lo + hi), &q);
            const double component = toward * Dot(q - p, across);
            out[0] = std::min(out[0], component);
            out[1] = std::min(out[1], std::fabs(component));
            out[2] = std::max(out[2], std::fabs(component));
            any = true;
          }
          f0 = f1, g0 = g1;
        }
      }
  return any;
}

// The same for the joining vectors S - C of the curve over n + 1 samples.
bool DenseInPlaneComponents(const GxSurface& s, const GxExtent2d& e, const GxCurve& c, const GxExtent1d& i,
                            const GxVector3d& a, const GxVector3d& b, int n, int m, double out[3]) {
  out[0] = HUGE_VAL, out[1] = HUGE_VAL, out[2] = -HUGE_VAL;
  std::vector<GxVector3d> fixed(n + 1);
  for (int k = 0; k <= n; ++k) c.EvaluatePoint(i.m_dMin + (i.m_dMax - i.m_dMin) * k / n, &fixed[k]);
  return DenseLineCrossings(s, e, fixed, 1.0, a, b, m, out);
}

// The (n + 1)^2 sample points of the surface over the extent.
std::vector<GxVector3d> SurfaceSamples(const GxSurface& s, const GxExtent2d& e, int n) {
  std::vector<GxVector3d> out;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      GxVector3d p;
      s.EvaluatePoint(e.UMin() + (e.UMax() - e.UMin()) * i / n, e.VMin() + (e.VMax() - e.VMin()) * j / n, &p);
      out.push_back(p);
    }
  return out;
}

// The operands of the tables: the wave and a cylinder, a cubic above the
// wave, lines through and beyond it, a ring round the cylinder.
struct Operands {
  explicit Operands(GxContext* context)
      : wave(MakeWave(context, 0.8)),
        cylinder(MakeCylinder(context, 2.0, 3.0)),
        above(Cubic(context, {{0.2, 0.5, 1.6}, {1.2, 1.5, 1.2}, {2.0, 2.0, 2.1}, {2.9, 3.0, 1.3}, {3.8, 3.5, 1.9}})),
        through(Line(context, {1, 1, -2}, {2, 2, 2})),
        beyond(Line(context, {5, 5, 0}, {6, 4.5, 1})),
        ring(Cubic(context, {{3, -1, 1}, {3.5, 0, 1.2}, {3.2, 1, 1.4}, {2.6, 2, 1.6}, {2.5, 2.5, 1.8}})) {}
  ~Operands() {
    delete ring;
    delete beyond;
    delete through;
    delete above;
    delete cylinder;
    delete wave;
  }
  bool Made() const { return wave && cylinder && above && through && beyond && ring; }
  GxBSplineSurface *wave, *cylinder;
  GxBSplineCurve *above, *through, *beyond, *ring;
};

// The curve's and the surface's points of a (t, u, v) record.
void RecordPoints(const GxSurface& surface, const GxCurve& curve, const GxSolution& s, GxVector3d* p, GxVector3d* q) {
  ASSERT_EQ(curve.EvaluatePoint(s.a.t1, p), kGxSuccess);
  ASSERT_EQ(surface.EvaluatePoint(s.a.t2, s.a.extra[0], q), kGxSuccess);
}

// A record of type 13 or 14 against the sampled smallest and largest: its
// value is the measure at its own parameters, no sample beats it, and it
// is the smallest distance known (nearest, -1 when not known).
void ExpectSeenAnswer(double measured, double value, uint32_t type, double smallest, double largest, double nearest,
                      const std::string& what) {
  EXPECT_NEAR(measured, value, 1e-12) << what;
  if (type == 13) {
    EXPECT_LE(value, smallest + 1e-9) << what;
    if (nearest >= 0.0) {
      EXPECT_NEAR(value, nearest, 1e-8) << what;
    }
  } else {
    EXPECT_GE(value, largest - 1e-9) << what;
  }
}

}  // namespace

TEST(GxCurveSurfaceSight, DistancesSeenAlongADirectionAgreeWithDenseSampling) {
  GxContext context(0, 0, 0, 0);
  const Operands o(&context);
  ASSERT_TRUE(o.Made());
  GxBSplineSurface *wave = o.wave, *cylinder = o.cylinder;
  GxBSplineCurve *above = o.above, *beyond = o.beyond, *ring = o.ring;
  struct Case {
    std::string what;
    GxBSplineSurface* surface;
    GxBSplineCurve* curve;
    GxVector3d direction;
    double nearest;  // the smallest distance seen when known, else -1
  };
  const std::vector<Case> cases = {
      // Seen from above the cubic lies over the wave: zero over a set.
      {"cubic above the wave, from above", wave, above, {0, 0, 1}, 0.0},
      {"cubic above the wave, obliquely, a long direction", wave, above, {3, 0.9, 0.6}, -1},
      // From above the wave covers [0, 4]^2; the line's nearest point to it
      // is its start (5, 5) against the corner (4, 4).
      {"line beyond the wave's corner, from above", wave, beyond, {0, 0, 2}, std::sqrt(2.0)},
      {"line beyond the wave's corner, from the side", wave, beyond, {1, 1, 0}, -1},
      {"ring round the cylinder, along its axis", cylinder, ring, {0, 0, 1}, -1},
      {"ring round the cylinder, across its axis", cylinder, ring, {1, -0.5, 0.1}, -1},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.curve, nullptr) << c.what;
    const GxExtent2d e = c.surface->GetNaturalUVDomain();
    GxExtent1d interval;
    c.curve->GetNaturalInterval(&interval);
    double smallest = 0.0, largest = 0.0;
    DenseSeenDistances(*c.surface, e, *c.curve, interval, c.direction, 120, 60, &smallest, &largest);
    const double data[3] = {c.direction.x, c.direction.y, c.direction.z};
    for (const uint32_t type : {13u, 14u}) {
      const std::string what = c.what + (type == 13 ? ", smallest" : ", largest");
      GxSolutionArray found;
      ASSERT_EQ(c.surface->SolveCurveDistance(e, *c.curve, interval, type, 1e-9, nullptr, true, found, data),
                kGxSuccess)
          << what;
      ASSERT_EQ(found.GetCount(), 1u) << what;
      const GxSolution& s = found[0];
      EXPECT_GE(s.a.t1, interval.m_dMin) << what;
      EXPECT_LE(s.a.t1, interval.m_dMax) << what;
      EXPECT_TRUE(s.a.t2 >= e.UMin() && s.a.t2 <= e.UMax() && s.a.extra[0] >= e.VMin() && s.a.extra[0] <= e.VMax())
          << what;
      // The record's value is the measure at its own parameters.
      GxVector3d p, q;
      RecordPoints(*c.surface, *c.curve, s, &p, &q);
      ExpectSeenAnswer(SeenDistance(p, q, c.direction), s.a.value, type, smallest, largest, c.nearest, what);
    }
  }
}

TEST(GxCurveSurfaceSight, DirectionsMissingNullParallelOrNotFiniteAreRefused) {
  GxContext context(0, 0, 0, 0);
  const Operands o(&context);
  ASSERT_TRUE(o.Made());
  GxBSplineSurface* wave = o.wave;
  GxBSplineCurve* line = o.beyond;
  const GxExtent2d e = wave->GetNaturalUVDomain();
  GxExtent1d interval;
  line->GetNaturalInterval(&interval);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double zero[3] = {0, 0, 0}, tiny[3] = {1e-13, 0, 0}, notFinite[3] = {1, nan, 0}, up[3] = {0, 0, 1};
  const double parallel[6] = {1, 2, 0, -2, -4, 0}, zeroSecond[6] = {1, 0, 0, 0, 0, 0},
               notFiniteSecond[6] = {1, 0, 0, 0, nan, 1};
  struct Row {
    const char* what;
    uint32_t type;
    const double* data;
    double tolerance;
    GxStatus status;
  };
  const Row rows[] = {
      {"smallest without a direction", 13, nullptr, 1e-9, kGxBadArgument},
      {"largest without a direction", 14, nullptr, 1e-9, kGxBadArgument},
      {"a zero direction", 13, zero, 1e-9, kGxDegenerate},
      {"a direction shorter than 1e-12", 14, tiny, 1e-9, kGxDegenerate},
      {"a direction not finite", 13, notFinite, 1e-9, kGxBadArgument},
      {"a tolerance not finite", 13, up, nan, kGxBadArgument},
      {"a plane without its directions", 10, nullptr, 1e-9, kGxBadArgument},
      {"a plane of parallel directions", 11, parallel, 1e-9, kGxDegenerate},
      {"a plane with a zero second direction", 12, zeroSecond, 1e-9, kGxDegenerate},
      {"a plane with a direction not finite", 10, notFiniteSecond, 1e-9, kGxBadArgument},
  };
  for (const Row& r : rows) {
    GxSolutionArray found;
    found.Add(GxCurveSurfacePoint(1, 0, 0, 0));
    EXPECT_EQ(wave->SolveCurveDistance(e, *line, interval, r.type, r.tolerance, nullptr, true, found, r.data), r.status)
        << r.what;
    EXPECT_EQ(found.GetCount(), 0u) << r.what;
  }
}

TEST(GxCurveSurfaceSight, ComponentsAcrossADirectionWithinAPlaneAgreeWithDenseSampling) {
  GxContext context(0, 0, 0, 0);
  const Operands o(&context);
  ASSERT_TRUE(o.Made());
  GxBSplineSurface *wave = o.wave, *cylinder = o.cylinder;
  GxBSplineCurve *above = o.above, *through = o.through, *beyond = o.beyond, *ring = o.ring;
  struct Case {
    std::string what;
    GxBSplineSurface* surface;
    GxBSplineCurve* curve;
    GxVector3d a, b;
  };
  const std::vector<Case> cases = {
      // The vertical gaps between points of the same y.
      {"cubic above the wave, vertical gaps", wave, above, {1, 0, 0}, {0, 0, 1}},
      {"cubic above the wave, a tilted plane, long directions", wave, above, {2, 0.5, 0}, {0.3, -0.2, 3}},
      {"line through the wave", wave, through, {1, 1, 0}, {0, 0, -1}},
      {"ring round the cylinder", cylinder, ring, {0, 0, 1}, {1, 0, 0}},
      {"ring round the cylinder, a slanted plane", cylinder, ring, {0.2, 1, 0.3}, {1, 0, 0.4}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.curve, nullptr) << c.what;
    const GxExtent2d e = c.surface->GetNaturalUVDomain();
    GxExtent1d interval;
    c.curve->GetNaturalInterval(&interval);
    double dense[3];
    ASSERT_TRUE(DenseInPlaneComponents(*c.surface, e, *c.curve, interval, c.a, c.b, 80, 40, dense)) << c.what;
    GxVector3d normal = Cross(c.b, c.a), across = c.b - (Dot(c.b, c.a) / Dot(c.a, c.a)) * c.a;
    normal = (1.0 / normal.Length()) * normal;
    across = (1.0 / across.Length()) * across;
    const double data[6] = {c.a.x, c.a.y, c.a.z, c.b.x, c.b.y, c.b.z};
    for (const uint32_t type : {10u, 11u, 12u}) {
      const std::string what = c.what + ", type " + std::to_string(type);
      GxSolutionArray found;
      ASSERT_EQ(c.surface->SolveCurveDistance(e, *c.curve, interval, type, 1e-9, nullptr, false, found, data),
                kGxSuccess)
          << what;
      ASSERT_EQ(found.GetCount(), 1u) << what;
      const GxSolution& s = found[0];
      GxVector3d p, q;
      RecordPoints(*c.surface, *c.curve, s, &p, &q);
      // The pair's joining vector lies in the plane, the value is its
      // component across A, and no sampled pair beats it.
      EXPECT_NEAR(Dot(q - p, normal), 0.0, 1e-9) << what;
      const double component = Dot(q - p, across);
      EXPECT_NEAR(type == 10 ? component : std::fabs(component), s.a.value, 1e-12) << what;
      if (type == 12) {
        EXPECT_GE(s.a.value, dense[2] - 1e-9) << what;
      } else {
        EXPECT_LE(s.a.value, dense[type - 10] + 1e-9) << what;
      }
    }
  }
  // No joining vector lies in the plane x = constant: nothing qualifies.
  GxSolutionArray none;
  const double side[6] = {0, 1, 0, 0, 0, 1};
  GxExtent1d interval;
  beyond->GetNaturalInterval(&interval);
  EXPECT_EQ(wave->SolveCurveDistance(wave->GetNaturalUVDomain(), *beyond, interval, 11, 1e-9, nullptr, true, none, side),
            kGxSuccess);
  EXPECT_EQ(none.GetCount(), 0u);
}

TEST(GxCurveSurfaceSight, DistancesOfTwoSurfacesSeenAlongADirectionAgreeWithDenseSampling) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* high = MakeWave(&context, -0.5, 2.5);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 3.0);
  ASSERT_TRUE(wave && high && cylinder);
  struct Case {
    std::string what;
    GxBSplineSurface *a, *b;
    GxVector3d direction;
    double nearest;  // the smallest distance seen when known, else -1
  };
  const std::vector<Case> cases = {
      {"two waves from above", wave, high, {0, 0, 1}, 0.0},
      {"two waves from the side", wave, high, {1, 0, 0}, -1},
      {"two waves obliquely, a long direction", wave, high, {2, 1, 0.5}, -1},
      {"a cylinder and the wave from the side", cylinder, wave, {0, 1, 0.2}, -1},
  };
  constexpr int m = 40;
  for (const Case& c : cases) {
    const GxExtent2d ea = c.a->GetNaturalUVDomain(), eb = c.b->GetNaturalUVDomain();
    const std::vector<GxVector3d> pa = SurfaceSamples(*c.a, ea, m), pb = SurfaceSamples(*c.b, eb, m);
    double smallest = HUGE_VAL, largest = 0.0;
    for (const GxVector3d& p : pa)
      for (const GxVector3d& q : pb) {
        const double d = SeenDistance(p, q, c.direction);
        smallest = std::min(smallest, d);
        largest = std::max(largest, d);
      }
    const double data[3] = {c.direction.x, c.direction.y, c.direction.z};
    for (const uint32_t type : {13u, 14u}) {
      const std::string what = c.what + (type == 13 ? ", smallest" : ", largest");
      GxSolutionArray found;
      ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, type, 1e-9, nullptr, true, found, data), kGxSuccess) << what;
      ASSERT_EQ(found.GetCount(), 1u) << what;
      const GxSolution& s = found[0];
      GxVector3d p, q;
      ASSERT_EQ(c.a->EvaluatePoint(s.a.t1, s.a.t2, &p), kGxSuccess);
      ASSERT_EQ(c.b->EvaluatePoint(s.a.extra[0], s.a.extra[1], &q), kGxSuccess);
      ExpectSeenAnswer(SeenDistance(p, q, c.direction), s.a.value, type, smallest, largest, c.nearest, what);
    }
  }
  // The direction missing, null or not finite.
  const double zero[3] = {0, 0, 0}, notFinite[3] = {0, std::numeric_limits<double>::infinity(), 1};
  const struct {
    const double* data;
    GxStatus status;
  } rows[] = {{nullptr, kGxBadArgument}, {zero, kGxDegenerate}, {notFinite, kGxBadArgument}};
  for (const auto& r : rows) {
    GxSolutionArray found;
    EXPECT_EQ(wave->SolveSurfaceDistance(wave->GetNaturalUVDomain(), *high, high->GetNaturalUVDomain(), 13, 1e-9,
                                         nullptr, true, found, r.data),
              r.status);
    EXPECT_EQ(found.GetCount(), 0u);
  }
  delete cylinder;
  delete high;
  delete wave;
}

TEST(GxCurveSurfaceSight, ComponentsOfTwoSurfacesAcrossADirectionWithinAPlaneAgreeWithDenseSampling) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* high = MakeWave(&context, -0.5, 2.5);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 3.0);
  ASSERT_TRUE(wave && high && cylinder);
  struct Case {
    std::string what;
    GxBSplineSurface *a, *b;
    GxVector3d a1, b1;
  };
  const std::vector<Case> cases = {
      {"two waves, vertical gaps", wave, high, {1, 0, 0}, {0, 0, 1}},
      {"two waves, a tilted plane, long directions", wave, high, {2, 0.5, 0}, {0.3, -0.2, 3}},
      {"a cylinder and the wave, a slanted plane", cylinder, wave, {0.2, 1, 0.3}, {1, 0, 0.4}},
  };
  constexpr int n = 16, m = 24;
  for (const Case& c : cases) {
    const GxExtent2d ea = c.a->GetNaturalUVDomain(), eb = c.b->GetNaturalUVDomain();
    // Crossings along the second's lines from the first's samples, and
    // along the first's lines toward the second's samples.
    double dense[3] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    const bool along2 = DenseLineCrossings(*c.b, eb, SurfaceSamples(*c.a, ea, n), 1.0, c.a1, c.b1, m, dense);
    const bool along1 = DenseLineCrossings(*c.a, ea, SurfaceSamples(*c.b, eb, n), -1.0, c.a1, c.b1, m, dense);
    ASSERT_TRUE(along1 || along2) << c.what;
    GxVector3d normal = Cross(c.b1, c.a1), across = c.b1 - (Dot(c.b1, c.a1) / Dot(c.a1, c.a1)) * c.a1;
    normal = (1.0 / normal.Length()) * normal;
    across = (1.0 / across.Length()) * across;
    const double data[6] = {c.a1.x, c.a1.y, c.a1.z, c.b1.x, c.b1.y, c.b1.z};
    for (const uint32_t type : {10u, 11u, 12u}) {
      const std::string what = c.what + ", type " + std::to_string(type);
      GxSolutionArray found;
      ASSERT_EQ(c.a->SolveSurfaceDistance(ea, *c.b, eb, type, 1e-9, nullptr, false, found, data), kGxSuccess) << what;
      ASSERT_EQ(found.GetCount(), 1u) << what;
      const GxSolution& s = found[0];
      GxVector3d p, q;
      ASSERT_EQ(c.a->EvaluatePoint(s.a.t1, s.a.t2, &p), kGxSuccess);
      ASSERT_EQ(c.b->EvaluatePoint(s.a.extra[0], s.a.extra[1], &q), kGxSuccess);
      EXPECT_NEAR(Dot(q - p, normal), 0.0, 1e-9) << what;
      const double component = Dot(q - p, across);
      EXPECT_NEAR(type == 10 ? component : std::fabs(component), s.a.value, 1e-12) << what;
      if (type == 12) {
        EXPECT_GE(s.a.value, dense[2] - 1e-9) << what;
      } else {
        EXPECT_LE(s.a.value, dense[type - 10] + 1e-9) << what;
      }
    }
  }
  // Directions missing, null, parallel or not finite.
  const double zero[6] = {0, 0, 0, 0, 0, 1}, parallel[6] = {1, 0, 0, 2, 0, 0},
               notFinite[6] = {1, 0, 0, 0, std::numeric_limits<double>::quiet_NaN(), 1};
  const struct {
    const double* data;
    GxStatus status;
  } rows[] = {{nullptr, kGxBadArgument}, {zero, kGxDegenerate}, {parallel, kGxDegenerate}, {notFinite, kGxBadArgument}};
  for (const auto& r : rows)
    for (const uint32_t type : {10u, 11u, 12u}) {
      GxSolutionArray found;
      found.Add(GxSolution{});
      EXPECT_EQ(wave->SolveSurfaceDistance(wave->GetNaturalUVDomain(), *high, high->GetNaturalUVDomain(), type, 1e-9,
                                           nullptr, true, found, r.data),
                r.status);
      EXPECT_EQ(found.GetCount(), 0u);
    }
  delete cylinder;
  delete high;
  delete wave;
}
