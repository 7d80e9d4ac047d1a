// Evaluation of points and first partials of tori, spheres, cylinders,
// cones and B-spline surfaces against a straightforward evaluation written
// here (closed forms, the Cox-de Boor recursion, the maps and the placement
// applied by hand), over placements, exchanged and reparametrised
// parameters; the first partials against the general evaluation of higher
// orders; the non-finite and bad-argument results.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgReferenceParam1d.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"

using qmgsurftest::Arr;
using qmgsurftest::TiltedPlacement;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Local point and partials in own parameters: l[0] the point, l[1] d/dt,
// l[2] d/ds, l[3] d2/dsdt.
using LocalForm = std::function<void(double s, double t, QmgVector3d l[4])>;

struct Kind {
  std::string name;
  std::function<QmgCountedPtr<QmgSurface>(const QmgAxis2Placement&)> make;
  LocalForm local;          // null: the B-spline reference below
  bool hasPlacement = true;
  bool formulaContinues = true;  // evaluated outside the domain
};

// --- the B-spline reference: Cox-de Boor on the full knot vectors -------------

double Basis(const std::vector<double>& u, int i, int p, double x) {
  if (p == 0) return u[i] <= x && x < u[i + 1] ? 1.0 : 0.0;
  double a = u[i + p] - u[i], b = u[i + p + 1] - u[i + 1];
  double left = a > 0.0 ? (x - u[i]) / a * Basis(u, i, p - 1, x) : 0.0;
  double right = b > 0.0 ? (u[i + p + 1] - x) / b * Basis(u, i + 1, p - 1, x) : 0.0;
  return left + right;
}

double BasisDerivative(const std::vector<double>& u, int i, int p, double x) {
  double a = u[i + p] - u[i], b = u[i + p + 1] - u[i + 1];
  double left = a > 0.0 ? p / a * Basis(u, i, p - 1, x) : 0.0;
  double right = b > 0.0 ? p / b * Basis(u, i + 1, p - 1, x) : 0.0;
  return left - right;
}

// Own point and partials of a B-spline surface (rational by the quotient
// rule), in the l[] order of LocalForm.
void BSplineReference(const QmgBSplineSurface& b, double s, double t, QmgVector3d l[4]) {
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights, us, vs;
  uint32_t p = 0, q = 0;
  ASSERT_EQ(b.GetDefinitionArrays(&points, &weights, &us, &vs, &p, &q), 0u);
  std::vector<double> ku(us.Data(), us.Data() + us.Count()), kv(vs.Data(), vs.Data() + vs.Count());
  const int ns = static_cast<int>(ku.size() - p - 1), nt = static_cast<int>(kv.size() - q - 1);
  // Homogeneous sums: A (w P) and W for the point, d/dt, d/ds, d2/dsdt.
  QmgVector3d a[4];
  double w[4] = {0, 0, 0, 0};
  for (int i = 0; i < ns; ++i)
    for (int j = 0; j < nt; ++j) {
      const double f[4] = {Basis(ku, i, p, s) * Basis(kv, j, q, t), Basis(ku, i, p, s) * BasisDerivative(kv, j, q, t),
                           BasisDerivative(ku, i, p, s) * Basis(kv, j, q, t),
                           BasisDerivative(ku, i, p, s) * BasisDerivative(kv, j, q, t)};
      const double wij = weights.Count() > 0 ? weights[i * nt + j] : 1.0;
      for (int k = 0; k < 4; ++k) {
        a[k] = a[k] + points[i * nt + j] * (wij * f[k]);
        w[k] += wij * f[k];
      }
    }
  l[0] = a[0] * (1.0 / w[0]);
  l[1] = (a[1] - l[0] * w[1]) * (1.0 / w[0]);
  l[2] = (a[2] - l[0] * w[2]) * (1.0 / w[0]);
  l[3] = (a[3] - l[1] * w[2] - l[2] * w[1] - l[0] * w[3]) * (1.0 / w[0]);
}

QmgCountedPtr<QmgSurface> MakeBSpline(bool rational) {
  // 6 x 5 net, degrees 3 and 2, interior knots of both kinds of spacing.
  std::vector<QmgVector3d> net;
  std::vector<double> weights;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 5; ++j) {
      net.emplace_back(i * 1.3, j * 0.9 + 0.2 * i, std::sin(i * 0.8) * std::cos(j * 0.7) * 2.0);
      weights.push_back(1.0 + 0.4 * std::sin(i * 1.1 + j * 0.6) * std::sin(i * 1.1 + j * 0.6));
    }
  QmgArray<double> weightArray = Arr(weights);
  QmgCountedPtr<QmgBSplineSurface> b;
  EXPECT_EQ(QmgBSplineSurface::Create(Arr(net), rational ? &weightArray : nullptr, Arr<double>({0.0, 0.4, 1.0, 2.5}),
                                      Arr<double>({-1.0, 0.5, 0.75, 2.0}), Arr<uint32_t>({4, 1, 1, 4}),
                                      Arr<uint32_t>({3, 1, 1, 3}), 3, 2, 0, 0, &b),
            0u);
  return QmgCountedPtr<QmgSurface>(b.Get());
}

std::vector<Kind> Kinds() {
  std::vector<Kind> kinds;
  kinds.push_back({"torus",
                   [](const QmgAxis2Placement& p) {
                     QmgCountedPtr<QmgSurface> s;
                     EXPECT_EQ(QmgTorus::Create(p, 5.0, 1.5, &s), 0u);
                     return s;
                   },
                   [](double s, double t, QmgVector3d l[4]) {
                     const double R = 5.0, r = 1.5, rho = R + r * std::cos(t), drho = -r * std::sin(t);
                     l[0] = QmgVector3d(rho * std::cos(s), rho * std::sin(s), r * std::sin(t));
                     l[1] = QmgVector3d(drho * std::cos(s), drho * std::sin(s), r * std::cos(t));
                     l[2] = QmgVector3d(-rho * std::sin(s), rho * std::cos(s), 0.0);
                     l[3] = QmgVector3d(-drho * std::sin(s), drho * std::cos(s), 0.0);
                   }});
  kinds.push_back({"sphere",
                   [](const QmgAxis2Placement& p) {
                     QmgCountedPtr<QmgSurface> s;
                     EXPECT_EQ(QmgSphere::Create(p, 2.5, &s), 0u);
                     return s;
                   },
                   [](double s, double t, QmgVector3d l[4]) {
                     const double r = 2.5;
                     l[0] = QmgVector3d(r * std::cos(t) * std::cos(s), r * std::cos(t) * std::sin(s), r * std::sin(t));
                     l[1] = QmgVector3d(-r * std::sin(t) * std::cos(s), -r * std::sin(t) * std::sin(s), r * std::cos(t));
                     l[2] = QmgVector3d(-r * std::cos(t) * std::sin(s), r * std::cos(t) * std::cos(s), 0.0);
                     l[3] = QmgVector3d(r * std::sin(t) * std::sin(s), -r * std::sin(t) * std::cos(s), 0.0);
                   }});
  kinds.push_back({"cylinder",
                   [](const QmgAxis2Placement& p) {
                     QmgCountedPtr<QmgSurface> s;
                     EXPECT_EQ(QmgCylinder::Create(p, 1.75, &s), 0u);
                     return s;
                   },
                   [](double s, double t, QmgVector3d l[4]) {
                     const double r = 1.75;
                     l[0] = QmgVector3d(r * std::cos(s), r * std::sin(s), t);
                     l[1] = QmgVector3d(0.0, 0.0, 1.0);
                     l[2] = QmgVector3d(-r * std::sin(s), r * std::cos(s), 0.0);
                     l[3] = QmgVector3d(0.0, 0.0, 0.0);
                   }});
  kinds.push_back({"cone",
                   [](const QmgAxis2Placement& p) {
                     QmgCountedPtr<QmgSurface> s;
                     EXPECT_EQ(QmgCone::Create(p, 1.2, -25.0, &s), 0u);
                     return s;
                   },
                   [](double s, double t, QmgVector3d l[4]) {
                     const double k = std::tan(-25.0 * 3.14159265358979323846 / 180.0), rho = 1.2 + t * k;
                     l[0] = QmgVector3d(rho * std::cos(s), rho * std::sin(s), t);
                     l[1] = QmgVector3d(k * std::cos(s), k * std::sin(s), 1.0);
                     l[2] = QmgVector3d(-rho * std::sin(s), rho * std::cos(s), 0.0);
                     l[3] = QmgVector3d(-k * std::sin(s), k * std::cos(s), 0.0);
                   }});
  kinds.push_back({"B-spline", [](const QmgAxis2Placement&) { return MakeBSpline(false); }, nullptr, false, false});
  kinds.push_back({"rational B-spline", [](const QmgAxis2Placement&) { return MakeBSpline(true); }, nullptr, false,
                   false});
  return kinds;
}

// Ways the parameters and the placement of a new surface are changed.
struct Change {
  std::string name;
  bool placed;  // a rotated, moved placement with a different scale per axis
  std::function<void(QmgSurface&)> apply;
};

std::vector<Change> Changes() {
  return {
      {"as created", false, [](QmgSurface&) {}},
      {"placed", true, [](QmgSurface&) {}},
      {"exchanged", true, [](QmgSurface& s) { s.SwapParameters(); }},
      {"reparametrised",
       true,
       [](QmgSurface& s) {
         QmgDomain d = s.GetDomain();
         ASSERT_EQ(s.SetParameterRange(QmgDomain(-1.0, 2.0, 3.0 + 0.1 * (d.m_max.m_dX - d.m_min.m_dX), 7.0)), 0u);
       }},
      {"exchanged and reparametrised",
       false,
       [](QmgSurface& s) {
         s.SwapParameters();
         ASSERT_EQ(s.SetParameterRange(QmgDomain(10.0, -4.0, 10.5, -1.0)), 0u);
       }},
      {"reversed maps",
       true,
       [](QmgSurface& s) {
         double su, sv, ou, ov;
         s.GetParameterScales(&su, &sv);
         s.GetParameterOffsets(&ou, &ov);
         ASSERT_EQ(s.SetParameterMaps(-0.5 * su, ou + 1.0, -2.0 * sv, ov - 0.25), 0u);
         s.SwapParameters();
       }},
  };
}

QmgAxis2Placement SkewScaledPlacement() {
  QmgAxis2Placement p = TiltedPlacement();
  p.m_scale = QmgVector3d(2.0, 0.5, 3.0);
  return p;
}

QmgVector3d PlaceVector(const QmgAxis2Placement& p, const QmgVector3d& l) {
  return p.m_xAxis * (p.m_scale.m_dX * l.m_dX) + p.m_yAxis * (p.m_scale.m_dY * l.m_dY) +
         p.m_zAxis * (p.m_scale.m_dZ * l.m_dZ);
}

// The reference at (u, v): maps (own = scale * t + offset, read from the
// surface), exchange, local form, chain rule, placement. out as
// EvaluateDerivativesAt of order 1: point, d/dv, d/du, d2/dudv.
void Reference(const Kind& kind, const QmgSurface& surface, const QmgVector2d& uv, QmgVector3d out[4]) {
  double su, sv, ou, ov;
  surface.GetParameterScales(&su, &sv);
  surface.GetParameterOffsets(&ou, &ov);
  const double a = su * uv.m_dX + ou, b = sv * uv.m_dY + ov;
  const bool swapped = surface.m_bSwapped;
  QmgVector3d l[4];
  if (kind.local)
    kind.local(swapped ? b : a, swapped ? a : b, l);
  else
    BSplineReference(static_cast<const QmgBSplineSurface&>(surface), swapped ? b : a, swapped ? a : b, l);
  const QmgAxis2Placement& p = surface.GetPlacement();
  out[0] = p.m_origin + PlaceVector(p, l[0]);
  out[1] = PlaceVector(p, swapped ? l[2] : l[1]) * sv;
  out[2] = PlaceVector(p, swapped ? l[1] : l[2]) * su;
  out[3] = PlaceVector(p, l[3]) * (su * sv);
}

double Size(const QmgVector3d& v) { return std::sqrt(v.SquaredLength()); }

void ExpectClose(const QmgVector3d& got, const QmgVector3d& want, const std::string& what) {
  EXPECT_LE(Size(got - want), 1e-12 * std::max(1.0, Size(want)))
      << what << ": (" << got.m_dX << ", " << got.m_dY << ", " << got.m_dZ << ") against (" << want.m_dX << ", "
      << want.m_dY << ", " << want.m_dZ << ")";
}

// Parameters over the domain, away from its sides and from the B-spline
// knots (where the recursion's half-open spans decide), and for the
// analytic kinds beyond the domain too.
std::vector<QmgVector2d> Samples(const QmgSurface& s, bool beyond) {
  QmgDomain d = s.GetDomain();
  std::vector<double> fractions = {0.031, 0.17, 0.29, 0.43, 0.58, 0.71, 0.86, 0.973};
  if (beyond) fractions.insert(fractions.end(), {-0.35, 1.42});
  std::vector<QmgVector2d> uv;
  for (double fu : fractions)
    for (double fv : fractions)
      uv.emplace_back(d.m_min.m_dX + fu * (d.m_max.m_dX - d.m_min.m_dX), d.m_min.m_dY + fv * (d.m_max.m_dY - d.m_min.m_dY));
  return uv;
}

QmgCountedPtr<QmgSurface> Prepared(const Kind& kind, const Change& change) {
  QmgCountedPtr<QmgSurface> s = kind.make(change.placed && kind.hasPlacement ? SkewScaledPlacement()
                                                                             : QmgAxis2Placement());
  if (!s) return s;
  // Unbounded directions (the axis of cylinders and cones, the plane's):
  // a bounded stretch.
  QmgDomain d = s->GetDomain();
  if (d.m_max.m_dX >= kQmgUnboundedParameter) {
    d.m_min.m_dX = -2.0;
    d.m_max.m_dX = 3.0;
  }
  if (d.m_max.m_dY >= kQmgUnboundedParameter) {
    d.m_min.m_dY = -3.0;
    d.m_max.m_dY = 4.0;
  }
  EXPECT_EQ(s->SetDomain(d), 0u);
  change.apply(*s);
  return s;
}

TEST(QmgSurfaceEvaluation, PointsAndFirstPartialsMatchAStraightforwardEvaluation) {
  for (const Kind& kind : Kinds())
    for (const Change& change : Changes()) {
      QmgCountedPtr<QmgSurface> s = Prepared(kind, change);
      ASSERT_TRUE(s) << kind.name;
      for (const QmgVector2d& uv : Samples(*s, kind.formulaContinues)) {
        const std::string what = kind.name + ", " + change.name + " at (" + std::to_string(uv.m_dX) + ", " +
                                 std::to_string(uv.m_dY) + ")";
        QmgVector3d want[4], point, d1[4];
        Reference(kind, *s, uv, want);
        ASSERT_EQ(s->EvaluateDerivativesAt(uv, 0, nullptr, 0, &point), 0u) << what;
        ExpectClose(point, want[0], what + ", order 0");
        ASSERT_EQ(s->EvaluateDerivativesAt(uv, 1, nullptr, 0, d1), 0u) << what;
        const char* names[4] = {"point", "d/dv", "d/du", "d2/dudv"};
        for (int k = 0; k < 4; ++k) ExpectClose(d1[k], want[k], what + ", order 1, " + names[k]);
      }
    }
}

// The orders the general evaluation gives (2 and up) hold the first
// partials too: both ways agree, for the kinds above and for one that has
// no path of its own (the plane).
TEST(QmgSurfaceEvaluation, FirstPartialsAgreeWithHigherOrders) {
  std::vector<Kind> kinds = Kinds();
  kinds.push_back({"plane",
                   [](const QmgAxis2Placement& p) {
                     QmgCountedPtr<QmgSurface> s;
                     EXPECT_EQ(QmgPlane::Create(p, &s), 0u);
                     return s;
                   },
                   nullptr});
  for (const Kind& kind : kinds)
    for (const Change& change : Changes()) {
      QmgCountedPtr<QmgSurface> s = Prepared(kind, change);
      ASSERT_TRUE(s) << kind.name;
      for (const QmgVector2d& uv : Samples(*s, false)) {
        const std::string what = kind.name + ", " + change.name;
        QmgVector3d d1[4], d2[9], d3[16];
        ASSERT_EQ(s->EvaluateDerivativesAt(uv, 1, nullptr, 0, d1), 0u) << what;
        ASSERT_EQ(s->EvaluateDerivativesAt(uv, 2, nullptr, 0, d2), 0u) << what;
        ASSERT_EQ(s->EvaluateDerivativesAt(uv, 3, nullptr, 0, d3), 0u) << what;
        for (int i = 0; i < 2; ++i)
          for (int j = 0; j < 2; ++j) {
            ExpectClose(d1[i * 2 + j], d2[i * 3 + j], what + ", against order 2");
            ExpectClose(d1[i * 2 + j], d3[i * 4 + j], what + ", against order 3");
          }
      }
    }
}

// A map over a reference map (own = reference(scale t + offset)) goes
// through the maps' own functions: the point and first partials still
// agree with the general evaluation and with the chain rule.
TEST(QmgSurfaceEvaluation, MapsOverAReferenceMap) {
  QmgCountedPtr<QmgSurface> s;
  ASSERT_EQ(QmgTorus::Create(SkewScaledPlacement(), 4.0, 1.0, &s), 0u);
  const double scale = s->m_map[0]->GetScale();
  // t -> 2 t + 1 -> (pi / 180) (2 t + 1) + 0.25: degrees of the old map
  // again, through a reference.
  s->m_map[0] = new QmgReferenceParam1d(QmgInterval(0.0, 179.5), 2.0, 1.0,
                                        new QmgParam1d(QmgInterval(1.0, 360.0), scale, 0.25));
  QmgCountedPtr<QmgSurface> plain;
  ASSERT_EQ(QmgTorus::Create(SkewScaledPlacement(), 4.0, 1.0, &plain), 0u);
  for (double u : {0.5, 33.0, 101.25, 170.0})
    for (double v : {-20.0, 45.0, 300.0}) {
      QmgVector3d d1[4], d2[9], want[4];
      ASSERT_EQ(s->EvaluateDerivativesAt(QmgVector2d(u, v), 1, nullptr, 0, d1), 0u);
      ASSERT_EQ(s->EvaluateDerivativesAt(QmgVector2d(u, v), 2, nullptr, 0, d2), 0u);
      // The same angle on the plain torus: u' = 2 u + 1 + 0.25 / scale.
      ASSERT_EQ(plain->EvaluateDerivativesAt(QmgVector2d(2.0 * u + 1.0 + 0.25 / scale, v), 1, nullptr, 0, want), 0u);
      ExpectClose(d1[0], want[0], "point");
      ExpectClose(d1[1], want[1], "d/dv");
      ExpectClose(d1[2], want[2] * 2.0, "d/du");
      ExpectClose(d1[3], want[3] * 2.0, "d2/dudv");
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) ExpectClose(d1[i * 2 + j], d2[i * 3 + j], "against order 2");
    }
}

// Angles far from the domain (many turns, in degrees) keep the accuracy
// of cos and sin, on both sides of the magnitude where the evaluation
// hands the angle to the C library.
TEST(QmgSurfaceEvaluation, ManyTurnsKeepTheAccuracyOfCosAndSin) {
  QmgCountedPtr<QmgSurface> s;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &s), 0u);
  double su, ou;
  s->GetParameterScales(&su, nullptr);
  s->GetParameterOffsets(&ou, nullptr);
  for (double u : {-90.0, 45.0, 90.0, 180.0, 270.0, 359.999999, 1e-9, 5e4 + 0.3, -2.5e6 - 0.7, 5.7e6 + 0.1,
                   5.8e6 - 0.2, 1e8 + 0.5, -3e9}) {
    const double angle = su * u + ou;
    QmgVector3d d[4];
    ASSERT_EQ(s->EvaluateDerivativesAt(QmgVector2d(u, 0.5), 1, nullptr, 0, d), 0u) << u;
    EXPECT_NEAR(d[0].m_dX, std::cos(angle), 4e-16) << u;
    EXPECT_NEAR(d[0].m_dY, std::sin(angle), 4e-16) << u;
    EXPECT_NEAR(d[2].m_dX, -std::sin(angle) * su, 4e-16 * su) << u;
    EXPECT_NEAR(d[2].m_dY, std::cos(angle) * su, 4e-16 * su) << u;
  }
}

// The kernel sets a cone's semi-angle directly as well as through
// SetSemiAngle: evaluation follows the angle in both cases, copies too.
TEST(QmgSurfaceEvaluation, ConeFollowsItsSemiAngle) {
  QmgCountedPtr<QmgSurface> s;
  ASSERT_EQ(QmgCone::Create(QmgAxis2Placement(), 2.0, 30.0, &s), 0u);
  QmgCone& cone = static_cast<QmgCone&>(*s);
  auto expectAngle = [](const QmgSurface& c, double angle, const char* what) {
    QmgVector3d d[4];
    ASSERT_EQ(c.EvaluateDerivativesAt(QmgVector2d(0.0, 1.5), 1, nullptr, 0, d), 0u) << what;
    EXPECT_NEAR(d[0].m_dX, 2.0 + 1.5 * std::tan(angle), 1e-14) << what;
    EXPECT_NEAR(d[1].m_dX, std::tan(angle), 1e-14) << what;
  };
  expectAngle(cone, 30.0 * 3.14159265358979323846 / 180.0, "as created");
  cone.m_dSemiAngle = 0.2;
  expectAngle(cone, 0.2, "set directly");
  QmgCountedPtr<QmgSurface> copy;
  ASSERT_EQ(cone.Clone(&copy), 0u);
  expectAngle(*copy, 0.2, "copy after a direct set");
  ASSERT_EQ(cone.SetSemiAngle(-0.4), 0u);
  expectAngle(cone, -0.4, "set by SetSemiAngle");
  cone.m_dSemiAngle = 0.7;
  expectAngle(cone, 0.7, "set directly again");
}

// Every kind's clone, as created, placed, exchanged or reparametrised, has
// maps of its own, of the original's kinds and values: reparametrising
// the clone leaves the original as it was, and the clone outlives its
// original (maps shared with it, or freed with it, show under the address
// sanitizer).
TEST(QmgSurfaceEvaluation, ClonesHaveMapsOfTheirOwn) {
  std::vector<Kind> kinds = Kinds();
  kinds.push_back({"plane",
                   [](const QmgAxis2Placement& p) {
                     QmgCountedPtr<QmgSurface> s;
                     EXPECT_EQ(QmgPlane::Create(p, &s), 0u);
                     return s;
                   },
                   nullptr});
  for (const Kind& kind : kinds)
    for (const Change& change : Changes()) {
      const std::string what = kind.name + ", " + change.name;
      QmgCountedPtr<QmgSurface> original = Prepared(kind, change);
      ASSERT_TRUE(original) << what;
      QmgCountedPtr<QmgSurface> copy;
      ASSERT_EQ(original->Clone(&copy), 0u) << what;
      for (int k = 0; k < 2; ++k) {
        const QmgParam1d* a = original->GetParameterization(k);
        const QmgParam1d* b = copy->GetParameterization(k);
        ASSERT_TRUE(a != nullptr && b != nullptr) << what;
        EXPECT_NE(a, b) << what;
        EXPECT_EQ(a->GetType(), b->GetType()) << what;
        EXPECT_EQ(a->GetScale(), b->GetScale()) << what;
        EXPECT_EQ(a->GetOffset(), b->GetOffset()) << what;
        EXPECT_EQ(a->GetInterval().m_dMin, b->GetInterval().m_dMin) << what;
        EXPECT_EQ(a->GetInterval().m_dMax, b->GetInterval().m_dMax) << what;
      }
      EXPECT_NE(copy->GetParameterization(0), copy->GetParameterization(1)) << what;
      const QmgDomain d = original->GetDomain();
      const QmgVector2d uv(d.m_min.m_dX + 0.3 * (d.m_max.m_dX - d.m_min.m_dX),
                           d.m_min.m_dY + 0.6 * (d.m_max.m_dY - d.m_min.m_dY));
      QmgVector3d before[4], again[4], cloned[4];
      ASSERT_EQ(original->EvaluateDerivativesAt(uv, 1, nullptr, 0, before), 0u) << what;
      ASSERT_EQ(copy->SetParameterRange(QmgDomain(10.0, 20.0, 11.0, 22.0)), 0u) << what;
      ASSERT_EQ(original->EvaluateDerivativesAt(uv, 1, nullptr, 0, again), 0u) << what;
      for (int k = 0; k < 4; ++k) EXPECT_EQ(again[k], before[k]) << what << ", entry " << k;
      original.Reset();
      const QmgVector2d moved(10.0 + 0.3, 20.0 + 0.6 * 2.0);
      ASSERT_EQ(copy->EvaluateDerivativesAt(moved, 0, nullptr, 0, cloned), 0u) << what;
      ExpectClose(cloned[0], before[0], what + ", the clone's point");
    }
}

TEST(QmgSurfaceEvaluation, NonFiniteResultsAndBadArgumentsAreRefused) {
  for (const Kind& kind : Kinds()) {
    QmgCountedPtr<QmgSurface> s = kind.make(QmgAxis2Placement());
    ASSERT_TRUE(s) << kind.name;
    QmgVector2d uv(s->GetDomain().m_min.m_dX, s->GetDomain().m_min.m_dY);
    QmgVector3d d[4];
    for (uint32_t order : {0u, 1u}) {
      EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(kNaN, uv.m_dY), order, nullptr, 0, d), 200u) << kind.name;
      EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(uv.m_dX, INFINITY), order, nullptr, 0, d), 200u) << kind.name;
      EXPECT_EQ(s->EvaluateDerivativesAt(uv, order, nullptr, 0, nullptr), 200u) << kind.name;
    }
  }
  // Values that overflow: a huge radius through a scaling placement.
  QmgAxis2Placement big;
  big.m_scale = QmgVector3d(1e300, 1e300, 1e300);
  QmgCountedPtr<QmgSurface> s;
  ASSERT_EQ(QmgCylinder::Create(big, 1e10, &s), 0u);
  QmgVector3d d[4];
  EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(30.0, 1.0), 0, nullptr, 0, d), 200u);
  EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(30.0, 1.0), 1, nullptr, 0, d), 200u);
  // Moderate sizes, a huge position along the axis: the point overflows
  // through the axis' scale.
  QmgAxis2Placement stretched;
  stretched.m_scale = QmgVector3d(1.0, 1.0, 1e10);
  ASSERT_EQ(QmgCylinder::Create(stretched, 2.0, &s), 0u);
  for (uint32_t order : {0u, 1u}) {
    EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(0.5, 1e300), order, nullptr, 0, d), 200u) << order;
    EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(0.5, 1e290), order, nullptr, 0, d), 0u) << order;
  }
  // Only the partials overflow: the maps' factor of the axis direction.
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1e300, &s), 0u);
  ASSERT_EQ(s->SetParameterMaps(1e300, 0.0, 0.01, 0.0), 0u);
  EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(1e-300, 1.0), 0, nullptr, 0, d), 0u);
  EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(1e-300, 1.0), 1, nullptr, 0, d), 200u);
}

// A parameter that is not a number or infinite, in either direction, with
// the other in the domain, under every change of the parameters (an
// exchange sends u to the length along a cylinder's or a cone's axis, a
// reversed map turns +inf into -inf): refused at both orders. A huge
// finite parameter is refused or evaluated to finite values, never
// answered 0 with values that are not finite.
TEST(QmgSurfaceEvaluation, NonFiniteParametersAreRefusedWhateverTheMaps) {
  const double refused[] = {kNaN, INFINITY, -INFINITY};
  const double huge[] = {1e308, -1e308};
  for (const Kind& kind : Kinds())
    for (const Change& change : Changes()) {
      QmgCountedPtr<QmgSurface> s = Prepared(kind, change);
      ASSERT_TRUE(s) << kind.name << ", " << change.name;
      const QmgDomain d = s->GetDomain();
      const QmgVector2d in(0.5 * (d.m_min.m_dX + d.m_max.m_dX), 0.5 * (d.m_min.m_dY + d.m_max.m_dY));
      for (uint32_t order : {0u, 1u})
        for (int direction = 0; direction < 2; ++direction) {
          const auto at = [&](double x) { return direction == 0 ? QmgVector2d(x, in.m_dY) : QmgVector2d(in.m_dX, x); };
          const std::string what = kind.name + ", " + change.name + ", order " + std::to_string(order) +
                                   (direction == 0 ? ", u " : ", v ");
          QmgVector3d out[4];
          for (double x : refused)
            EXPECT_EQ(s->EvaluateDerivativesAt(at(x), order, nullptr, 0, out), 200u) << what << x;
          for (double x : huge) {
            if (s->EvaluateDerivativesAt(at(x), order, nullptr, 0, out) != 0) continue;
            for (uint32_t k = 0; k < (order == 0 ? 1u : 4u); ++k)
              EXPECT_TRUE(std::isfinite(out[k].m_dX) && std::isfinite(out[k].m_dY) && std::isfinite(out[k].m_dZ))
                  << what << x << ", entry " << k;
          }
        }
    }
}

// Coordinates each finite but whose sum overflows (an origin near the
// largest double on every axis): the values are evaluated, not refused,
// at both orders; the point is the origin (the surface's own coordinates
// vanish beside it), the partials are those at the origin of space.
TEST(QmgSurfaceEvaluation, FiniteValuesWhoseSumOverflowsAreEvaluated) {
  QmgAxis2Placement far;
  far.m_origin = QmgVector3d(1.5e308, 1.5e308, 1.5e308);
  for (const Kind& kind : Kinds()) {
    if (!kind.hasPlacement || !kind.local) continue;
    QmgCountedPtr<QmgSurface> placed = kind.make(far), near = kind.make(QmgAxis2Placement());
    ASSERT_TRUE(placed && near) << kind.name;
    for (const QmgVector2d& uv : Samples(*near, false)) {
      QmgVector3d got[4], want[4];
      ASSERT_EQ(near->EvaluateDerivativesAt(uv, 1, nullptr, 0, want), 0u) << kind.name;
      ASSERT_EQ(placed->EvaluateDerivativesAt(uv, 0, nullptr, 0, got), 0u) << kind.name << " order 0";
      EXPECT_EQ(got[0], far.m_origin) << kind.name << ", the point alone";
      ASSERT_EQ(placed->EvaluateDerivativesAt(uv, 1, nullptr, 0, got), 0u) << kind.name << " order 1";
      EXPECT_EQ(got[0], far.m_origin) << kind.name << ", the point";
      for (int k = 1; k < 4; ++k) EXPECT_EQ(got[k], want[k]) << kind.name << ", entry " << k;
    }
  }
}

// The torus, the sphere and the cone placed by a huge scale: points and
// partials overflow at both orders, and the refusal is traced.
TEST(QmgSurfaceEvaluation, OverflowingRevolvedKindsAreRefusedAndTraced) {
  QmgAxis2Placement big;
  big.m_scale = QmgVector3d(1e300, 1e300, 1e300);
  struct Case {
    const char* name;
    std::function<uint32_t(QmgCountedPtr<QmgSurface>*)> make;
  };
  const Case cases[] = {
      {"torus", [&](QmgCountedPtr<QmgSurface>* s) { return QmgTorus::Create(big, 1e10, 1e9, s); }},
      {"sphere", [&](QmgCountedPtr<QmgSurface>* s) { return QmgSphere::Create(big, 1e10, s); }},
      {"cone", [&](QmgCountedPtr<QmgSurface>* s) { return QmgCone::Create(big, 1e10, 30.0, s); }},
  };
  for (const Case& c : cases) {
    QmgCountedPtr<QmgSurface> s;
    ASSERT_EQ(c.make(&s), 0u) << c.name;
    for (uint32_t order : {0u, 1u}) {
      QmKGeomClearTrace();
      QmgVector3d d[4];
      EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(30.0, 20.0), order, nullptr, 0, d), 200u)
          << c.name << " order " << order;
      QmKGeomTraceEntry last;
      ASSERT_TRUE(QmKGeomLastTrace(&last)) << c.name << " order " << order;
      EXPECT_EQ(last.status, 200u) << c.name << " order " << order;
    }
  }
}

// A radius times a scale beyond the largest double, where the values
// themselves stay finite: the y axis scaled by 1e300 at angle 0 (no y
// term in the point; d/du along y about 1.7e307).
TEST(QmgSurfaceEvaluation, CylinderWithAnOverflowingRadiusTimesScaleIsStillEvaluated) {
  QmgAxis2Placement p;
  p.m_scale = QmgVector3d(1.0, 1e300, 1.0);
  QmgCountedPtr<QmgSurface> s;
  ASSERT_EQ(QmgCylinder::Create(p, 1e9, &s), 0u);
  double su, sv;
  s->GetParameterScales(&su, &sv);
  const QmgVector2d uv(0.0, 2.0);
  QmgVector3d point, d[4];
  ASSERT_EQ(s->EvaluateDerivativesAt(uv, 0, nullptr, 0, &point), 0u);
  ExpectClose(point, QmgVector3d(1e9, 0.0, 2.0 * sv), "order 0");
  ASSERT_EQ(s->EvaluateDerivativesAt(uv, 1, nullptr, 0, d), 0u);
  ExpectClose(d[0], QmgVector3d(1e9, 0.0, 2.0 * sv), "point");
  ExpectClose(d[1], QmgVector3d(0.0, 0.0, sv), "d/dv");
  ExpectClose(d[2], QmgVector3d(0.0, 1e300 * (1e9 * su), 0.0), "d/du");
  ExpectClose(d[3], QmgVector3d(), "d2/dudv");
}

}  // namespace
