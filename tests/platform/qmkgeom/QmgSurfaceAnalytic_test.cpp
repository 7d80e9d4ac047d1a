// Elementary surfaces: creation and its checks, units of the parameters,
// evaluation against closed forms and finite differences, normals at poles
// and apexes, domains, closure and degenerate sides, projection.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgPeriodicParam1d.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "support/AddressSpaceCap.h"

using qmgsurftest::Dist;
using qmgsurftest::ExpectDerivativesMatchDifferences;
using qmgsurftest::TiltedPlacement;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QmgCountedPtr<QmgSurface> MakePlane(const QmgAxis2Placement& p = QmgAxis2Placement()) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgPlane::Create(p, &s), 0u);
  return s;
}
QmgCountedPtr<QmgSurface> MakeCylinder(double r, const QmgAxis2Placement& p = QmgAxis2Placement()) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgCylinder::Create(p, r, &s), 0u);
  return s;
}
QmgCountedPtr<QmgSurface> MakeCone(double r, double deg, const QmgAxis2Placement& p = QmgAxis2Placement()) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgCone::Create(p, r, deg, &s), 0u);
  return s;
}
QmgCountedPtr<QmgSurface> MakeSphere(double r, const QmgAxis2Placement& p = QmgAxis2Placement()) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgSphere::Create(p, r, &s), 0u);
  return s;
}
QmgCountedPtr<QmgSurface> MakeTorus(double R, double r, const QmgAxis2Placement& p = QmgAxis2Placement()) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgTorus::Create(p, R, r, &s), 0u);
  return s;
}

double Rad(double deg) { return deg * kPi / 180.0; }

}  // namespace

TEST(QmgSurfaceAnalytic, KindsAndIdentity) {
  struct Case {
    QmgCountedPtr<QmgSurface> s;
    uint32_t type;
    uint32_t prc;
  } cases[] = {{MakePlane(), kQmgTypePlane, 86},   {MakeCylinder(1), kQmgTypeCylinder, 82},
               {MakeCone(1, 30), kQmgTypeCone, 81}, {MakeSphere(1), kQmgTypeSphere, 88},
               {MakeTorus(3, 1), kQmgTypeTorus, 92}};
  for (auto& c : cases) {
    ASSERT_TRUE(c.s);
    EXPECT_EQ(c.s->GetType(), c.type);
    EXPECT_TRUE(c.s->IsKindOf(c.type));
    EXPECT_TRUE(c.s->IsKindOf(kQmgTypeParametricSurface));  // every surface
    EXPECT_FALSE(c.s->IsKindOf(kQmgTypeBSplineSurface));
    EXPECT_EQ(c.s->GetKindOfDepth(c.type), 0u);
    EXPECT_EQ(c.s->GetKindOfDepth(kQmgTypeParametricSurface), 1u);
    EXPECT_EQ(c.s->GetKindOfDepth(kQmgTypeBSplineSurface), kQmgNoKindDepth);
    EXPECT_EQ(c.s->GetPRCType(), c.prc);
    EXPECT_TRUE(c.s->IsAnalytic());
    EXPECT_EQ(c.s->GetReferenceCount(), 1u);
  }
}

TEST(QmgSurfaceAnalytic, CreationRefusesBadInput) {
  QmgAxis2Placement zeroAxis;
  zeroAxis.m_zAxis = QmgVector3d(0, 0, 0);
  QmgAxis2Placement nanOrigin;
  nanOrigin.m_origin = QmgVector3d(kNaN, 0, 0);
  QmgAxis2Placement flat;  // axes in one plane
  flat.m_zAxis = QmgVector3d(1, 1, 0);
  QmgAxis2Placement ok;
  QmgCountedPtr<QmgSurface> s;
  std::vector<std::function<uint32_t()>> bad = {
      [&] { return QmgPlane::Create(zeroAxis, &s); },
      [&] { return QmgPlane::Create(nanOrigin, &s); },
      [&] { return QmgPlane::Create(flat, &s); },
      [&] { return QmgPlane::Create(ok, nullptr); },
      [&] { return QmgCylinder::Create(ok, -1.0, &s); },
      [&] { return QmgCylinder::Create(ok, kNaN, &s); },
      [&] { return QmgCylinder::Create(zeroAxis, 1.0, &s); },
      [&] { return QmgCone::Create(ok, -1.0, 30.0, &s); },
      [&] { return QmgCone::Create(ok, 1.0, 0.0, &s); },
      [&] { return QmgCone::Create(ok, 1.0, 90.0, &s); },
      [&] { return QmgCone::Create(ok, 1.0, kNaN, &s); },
      [&] { return QmgCone::Create(ok, QmgVector3d(1, 1, 1), QmgVector3d(1, 1, 1), 1.0, 2.0, false, &s); },
      [&] { return QmgCone::Create(ok, QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), 1.0, 1.0, false, &s); },
      [&] { return QmgSphere::Create(ok, 0.0, &s); },
      [&] { return QmgSphere::Create(ok, -2.0, &s); },
      [&] { return QmgTorus::Create(ok, -3.0, 1.0, &s); },
      [&] { return QmgTorus::Create(ok, 3.0, 0.0, &s); },
      [&] { return QmgTorus::Create(ok, 3.0, kNaN, &s); },
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    s = QmgCountedPtr<QmgSurface>();
    EXPECT_EQ(bad[i](), kQmgSurfaceBadArgument) << "case " << i;
    EXPECT_FALSE(s) << "case " << i;
  }
}

// With no memory left (a child process that took every block its capped
// address space allows), each creation answers a status and hands out
// nothing: the child ends with 0, or with 10 + the number of the first
// case that gave an object or no status; never by a signal.
TEST(QmgSurfaceAnalytic, CreationWithoutMemoryAnswersAStatus) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator reserves the address space itself";
#else
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    alarm(60);
    const QmgAxis2Placement ok;
    QmgCountedPtr<QmgSurface> s;
    QmgCountedPtr<QmgCurve> c;
    const std::function<uint32_t()> cases[] = {
        [&] { return QmgPlane::Create(ok, &s); },
        [&] { return QmgCylinder::Create(ok, 1.0, &s); },
        [&] { return QmgCone::Create(ok, 1.0, 30.0, &s); },
        [&] { return QmgSphere::Create(ok, 2.0, &s); },
        [&] { return QmgTorus::Create(ok, 3.0, 1.0, &s); },
        [&] { return QmgLine::Create(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), &c, nullptr, 3); },
    };
    if (!CapAddressSpace(16)) _exit(3);
    // Every block the heap still gives, the largest first, chained through
    // their first words; below 4 KB every size, so that no list of freed
    // blocks of one size keeps one.
    void* taken = nullptr;
    for (std::size_t size = std::size_t{1} << 20; size >= sizeof(void*); size = size > 4096 ? size / 2 : size - 8)
      while (void* block = std::malloc(size)) {
        *static_cast<void**>(block) = taken;
        taken = block;
      }
    int first = 0;
    for (int i = 0; i < static_cast<int>(std::size(cases)) && first == 0; ++i) {
      s = QmgCountedPtr<QmgSurface>();
      c = QmgCountedPtr<QmgCurve>();
      if (cases[i]() == 0 || s || c) first = 10 + i;
    }
    while (taken != nullptr) {
      void* next = *static_cast<void**>(taken);
      std::free(taken);
      taken = next;
    }
    _exit(first);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

TEST(QmgSurfaceAnalytic, ClosedFormsInDegrees) {
  const double R = 3.0, r = 1.25, rc = 2.0, a = 25.0;
  auto cyl = MakeCylinder(rc);
  auto cone = MakeCone(rc, a);
  auto sph = MakeSphere(r);
  auto tor = MakeTorus(R, r);
  struct Case {
    const QmgSurface* s;
    double u, v;
    QmgVector3d expected;
  };
  auto torusPoint = [&](double u, double v) {
    double rho = R + r * std::cos(Rad(v));
    return QmgVector3d(rho * std::cos(Rad(u)), rho * std::sin(Rad(u)), r * std::sin(Rad(v)));
  };
  double k = std::tan(Rad(a));
  std::vector<Case> cases = {
      {cyl.Get(), 0.0, 0.0, {rc, 0, 0}},
      {cyl.Get(), 360.0, 4.0, {rc, 0, 4}},  // seam
      {cyl.Get(), 90.0, -1.0, {0, rc, -1}},
      {cone.Get(), 180.0, 2.0, {-(rc + 2 * k), 0, 2}},
      {cone.Get(), 0.0, -rc / k, {0, 0, -rc / k}},  // apex
      {sph.Get(), 0.0, 90.0, {0, 0, r}},            // north pole
      {sph.Get(), 123.0, -90.0, {0, 0, -r}},        // south pole
      {sph.Get(), 90.0, 0.0, {0, r, 0}},
      {tor.Get(), 0.0, 0.0, {R + r, 0, 0}},
      {tor.Get(), 360.0, 360.0, {R + r, 0, 0}},  // both seams
      {tor.Get(), 30.0, 200.0, torusPoint(30.0, 200.0)},
  };
  for (const Case& c : cases) {
    QmgVector3d p;
    ASSERT_EQ(c.s->Evaluate(QmgVector2d(c.u, c.v), &p), 0u);
    EXPECT_LE(Dist(p, c.expected), 1e-14 * 8) << c.s->GetClassName() << " " << c.u << " " << c.v;
  }
  // Default domains in the creation units.
  EXPECT_EQ(cyl->GetDomain(), QmgDomain(0, -kQmgUnboundedParameter, 360, kQmgUnboundedParameter));
  EXPECT_EQ(sph->GetDomain(), QmgDomain(0, -90, 360, 90));
  EXPECT_EQ(tor->GetDomain(), QmgDomain(0, 0, 360, 360));
  EXPECT_EQ(MakePlane()->GetDomain(), QmgDomain(-kQmgUnboundedParameter, -kQmgUnboundedParameter,
                                                kQmgUnboundedParameter, kQmgUnboundedParameter));
  // The cone stores its semi-angle in radians and reports the apex.
  const QmgCone& c = static_cast<const QmgCone&>(*cone);
  EXPECT_DOUBLE_EQ(c.m_dSemiAngle, Rad(a));
  double apex;
  int dir = -1;
  ASSERT_EQ(c.GetApexParameter(&apex, &dir), 0u);
  EXPECT_EQ(dir, 1);
  EXPECT_NEAR(apex, -rc / k, 1e-13);
  double back;
  ASSERT_EQ(c.GetDefinition(nullptr, nullptr, &back, nullptr), 0u);
  EXPECT_NEAR(back, a, 1e-13);
}

TEST(QmgSurfaceAnalytic, DerivativesMatchFiniteDifferences) {
  QmgAxis2Placement p = TiltedPlacement(1.7);
  std::vector<QmgCountedPtr<QmgSurface>> surfaces = {MakePlane(p), MakeCylinder(2.0, p), MakeCone(1.0, -20.0, p),
                                                     MakeSphere(1.5, p), MakeTorus(3.0, 1.0, p), MakeTorus(1.0, 2.0, p)};
  // A swapped copy and a reparametrised copy of each.
  std::vector<QmgCountedPtr<QmgSurface>> all;
  for (auto& s : surfaces) {
    all.push_back(s);
    QmgCountedPtr<QmgSurface> swapped, ranged;
    ASSERT_EQ(s->Clone(&swapped), 0u);
    swapped->SwapParameters();
    all.push_back(swapped);
    ASSERT_EQ(s->Clone(&ranged), 0u);
    QmgDomain d = ranged->GetDomain();
    if (std::fabs(d.m_max.m_dY) < kQmgUnboundedParameter) {
      ASSERT_EQ(ranged->SetParameterRange(QmgDomain(-1.0, 2.0, 3.0, 7.0)), 0u);
    } else {
      ASSERT_EQ(ranged->SetDomain(QmgDomain(d.m_min.m_dX, -5.0, d.m_max.m_dX, 5.0)), 0u);
      ASSERT_EQ(ranged->SetParameterRange(QmgDomain(10.0, 0.0, -1.0 + 12.0, 1.0)), 0u);
    }
    all.push_back(ranged);
  }
  for (auto& s : all) {
    QmgDomain d = s->GetDomain();
    double u0 = std::max(d.m_min.m_dX, -3.0), u1 = std::min(d.m_max.m_dX, 3.0);
    double v0 = std::max(d.m_min.m_dY, -3.0), v1 = std::min(d.m_max.m_dY, 3.0);
    for (double fu : {0.0, 0.3, 0.77, 1.0})
      for (double fv : {0.1, 0.5, 0.9}) {
        QmgVector2d uv(u0 + (u1 - u0) * fu, v0 + (v1 - v0) * fv);
        ExpectDerivativesMatchDifferences(*s, uv, 1e-6, s->GetClassName());
      }
    // Order 4 equals order 2 on the common partials.
    QmgVector3d d2[9], d4[25];
    QmgVector2d uv(u0 + 0.4 * (u1 - u0), v0 + 0.6 * (v1 - v0));
    ASSERT_EQ(s->EvaluateDerivativesAt(uv, 2, nullptr, 0, d2), 0u);
    ASSERT_EQ(s->EvaluateDerivativesAt(uv, 4, nullptr, 0, d4), 0u);
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 2; ++j) EXPECT_LE(Dist(d2[i * 3 + j], d4[i * 5 + j]), 1e-12);
  }
}

TEST(QmgSurfaceAnalytic, EvaluationRefusesBadArguments) {
  auto s = MakeSphere(1.0);
  QmgVector3d out[30];
  EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(kNaN, 0), 1, nullptr, 0, out), kQmgSurfaceBadArgument);
  EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(0, 0), 5, nullptr, 0, out), kQmgSurfaceBadArgument);
  EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(0, 0), 1, nullptr, 0, nullptr), kQmgSurfaceBadArgument);
  EXPECT_EQ(s->ComputeNormalAt(QmgVector2d(0, 0), nullptr, nullptr, nullptr), kQmgSurfaceBadArgument);
}

TEST(QmgSurfaceAnalytic, NormalsRegularAndDegenerate) {
  auto sph = MakeSphere(2.0, TiltedPlacement());
  const QmgAxis2Placement& p = sph->GetPlacement();
  // At every point the sphere's normal is radial (outward), also at poles.
  for (double v : {-90.0, -45.0, 0.0, 60.0, 90.0})
    for (double u : {0.0, 100.0, 360.0}) {
      QmgVector3d pt, n;
      bool degenerate = false;
      ASSERT_EQ(sph->Evaluate(QmgVector2d(u, v), &pt), 0u);
      ASSERT_EQ(sph->ComputeNormalAt(QmgVector2d(u, v), nullptr, &n, &degenerate), 0u);
      QmgVector3d radial = (pt - p.m_origin) * 0.5;
      EXPECT_LE(Dist(n, radial), 1e-9) << u << " " << v;
      EXPECT_EQ(degenerate, std::fabs(v) == 90.0) << u << " " << v;
    }
  // Exchanging u and v flips the normal (the reversed orientation mark).
  QmgCountedPtr<QmgSurface> rev;
  ASSERT_EQ(sph->Clone(&rev), 0u);
  EXPECT_FALSE(rev->HasReversedOrientation());
  rev->Reverse();
  EXPECT_TRUE(rev->HasReversedOrientation());
  QmgVector3d n1, n2, p1, p2;
  ASSERT_EQ(sph->EvaluateNormal(QmgVector2d(30, 20), &n1), 0u);
  ASSERT_EQ(rev->EvaluateNormal(QmgVector2d(20, 30), &n2), 0u);
  ASSERT_EQ(sph->Evaluate(QmgVector2d(30, 20), &p1), 0u);
  ASSERT_EQ(rev->Evaluate(QmgVector2d(20, 30), &p2), 0u);
  EXPECT_LE(Dist(p1, p2), 1e-15);
  EXPECT_LE(Dist(n1, n2 * -1.0), 1e-15);
  // Cone apex: the limit normal of the cone along the generator.
  auto cone = MakeCone(1.0, 45.0);
  QmgVector3d n;
  bool degenerate = false;
  ASSERT_EQ(cone->ComputeNormalAt(QmgVector2d(0.0, -1.0), nullptr, &n, &degenerate), 0u);
  EXPECT_TRUE(degenerate);
  QmgVector3d regular;
  ASSERT_EQ(cone->EvaluateNormal(QmgVector2d(0.0, 0.5), &regular), 0u);
  EXPECT_LE(Dist(n, regular), 1e-9);
  // Plane normal is its z axis.
  QmgVector3d pn;
  ASSERT_EQ(MakePlane(TiltedPlacement())->EvaluateNormal(QmgVector2d(3, 4), &pn), 0u);
  EXPECT_LE(Dist(pn, TiltedPlacement().m_zAxis), 1e-15);
}

// A bilinear patch over a 3 x 2 net whose last u row is its first (closed
// along u by its points, not by a periodic map) or lies beyond it.
QmgCountedPtr<QmgSurface> MakeTent(bool closed) {
  const double uKnots[] = {0.0, 0.0, 0.5, 1.0, 1.0}, vKnots[] = {0.0, 0.0, 1.0, 1.0};
  const QmgVector3d net[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}, {closed ? 0.0 : 2.0, 0, 0},
                             {closed ? 0.0 : 2.0, 1, 0}};
  QmgCountedPtr<QmgBSplineSurface> b;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(1, 1, 3, 2, uKnots, vKnots, net, nullptr, &b), 0u);
  return QmgCountedPtr<QmgSurface>(b.Get());
}

// Closure in each direction: by a periodic map spanning its period, or by
// the sides' points within a tolerance scaled by the surface's size; a
// domain that is unbounded there, or empty, has no sides to compare.
TEST(QmgSurfaceAnalytic, ClosureByPeriodOrBySides) {
  auto bounded = MakePlane();
  ASSERT_EQ(bounded->SetDomain(QmgDomain(0, 0, 1, 1)), 0u);
  auto band = MakeCylinder(2.0);
  ASSERT_EQ(band->SetDomain(QmgDomain(0, -1, 360, 1)), 0u);
  auto arc = MakeCylinder(2.0);
  ASSERT_EQ(arc->SetDomain(QmgDomain(0, -1, 180, 1)), 0u);
  const struct {
    const char* name;
    QmgCountedPtr<QmgSurface> surface;
    bool closedU, closedV;
  } cases[] = {
      {"an unbounded plane", MakePlane(), false, false},
      {"a bounded plane", bounded, false, false},
      {"an unbounded cylinder", MakeCylinder(2.0), true, false},
      {"a cylinder band round its period", band, true, false},
      {"half a cylinder band", arc, false, false},
      {"a patch whose u sides meet", MakeTent(true), true, false},
      {"a patch whose u sides lie apart", MakeTent(false), false, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.surface) << c.name;
    EXPECT_EQ(c.surface->IsClosedInDirection(true), c.closedU) << c.name;
    EXPECT_EQ(c.surface->IsClosedInDirection(false), c.closedV) << c.name;
    // With the size left to the test: the same answers, and a size kept
    // only as the surface gives it.
    for (const bool u : {true, false}) {
      double size = 0.0;
      EXPECT_EQ(c.surface->IsClosedInDirectionOfSize(u, &size), u ? c.closedU : c.closedV) << c.name;
      EXPECT_TRUE(size == 0.0 || size == c.surface->GetCharacteristicSize()) << c.name << " " << size;
    }
  }
  // A size given is the one the sides are compared within: the tent's u
  // sides lie 2 apart, closed for a size of 1e10 (a tolerance of 10).
  double size = 1e10;
  EXPECT_TRUE(MakeTent(false)->IsClosedInDirectionOfSize(true, &size));
  EXPECT_EQ(size, 1e10);
}

TEST(QmgSurfaceAnalytic, DomainsAndParameterRanges) {
  // A cylinder of radius 2 rebuilt by the face coder: u over the
  // circumference in length units.
  auto cyl = MakeCylinder(2.0);
  ASSERT_EQ(cyl->SetDomain(QmgDomain(0, -12345, 360, 12345)), 0u);
  ASSERT_EQ(cyl->SetParameterRange(QmgDomain(0, -12345, 2 * kPi * 2.0, 12345)), 0u);
  EXPECT_EQ(cyl->GetDomain(), QmgDomain(0, -12345, 4 * kPi, 12345));
  QmgVector3d p;
  ASSERT_EQ(cyl->Evaluate(QmgVector2d(kPi, 1.0), &p), 0u);  // a quarter of the way round
  EXPECT_LE(Dist(p, QmgVector3d(0, 2, 1)), 1e-14);
  QmgVector3d d[4];
  ASSERT_EQ(cyl->EvaluateDerivativesAt(QmgVector2d(1.0, 0.0), 1, nullptr, 0, d), 0u);
  EXPECT_NEAR(std::sqrt(d[2].SquaredLength()), 1.0, 1e-14);  // arc length speed
  EXPECT_NEAR(cyl->GetPeriod(true), 4 * kPi, 1e-14);
  EXPECT_TRUE(cyl->GetUParameterization()->IsKindOf(kQmgTypePeriodicParam1d));
  EXPECT_TRUE(cyl->GetVParameterization()->IsKindOf(kQmgTypeParam1d));
  EXPECT_FALSE(cyl->GetVParameterization()->IsKindOf(kQmgTypePeriodicParam1d));
  EXPECT_TRUE(cyl->IsClosedInDirection(true));
  EXPECT_FALSE(cyl->IsClosedInDirection(false));
  EXPECT_TRUE(cyl->IsUnbounded());

  // Sphere: domain in degrees, then lengths.
  auto sph = MakeSphere(3.0);
  ASSERT_EQ(sph->SetDomain(QmgDomain(0, -90, 360, 90)), 0u);
  ASSERT_EQ(sph->SetParameterRange(QmgDomain(0, -kPi * 3 / 2, 2 * kPi * 3, kPi * 3 / 2)), 0u);
  ASSERT_EQ(sph->Evaluate(QmgVector2d(0.0, kPi * 3 / 2), &p), 0u);
  EXPECT_LE(Dist(p, QmgVector3d(0, 0, 3)), 1e-14);

  // Torus: v moved onto the outer equator by a whole-period shift.
  auto tor = MakeTorus(5.0, 1.0);
  ASSERT_EQ(tor->SetDomain(QmgDomain(0, 180, 360, 540)), 0u);
  ASSERT_EQ(tor->Evaluate(QmgVector2d(0, 360), &p), 0u);
  EXPECT_LE(Dist(p, QmgVector3d(6, 0, 0)), 1e-14);

  // Unbounded directions take any finite range, also beyond the value that
  // marks them unbounded: a face 13,600 units from its plane's origin, a
  // cylinder face far along its axis.
  auto plane = MakePlane(TiltedPlacement());
  ASSERT_EQ(plane->SetDomain(QmgDomain(30.0, -13612.0, 56.0, -13599.0)), 0u);
  EXPECT_EQ(plane->GetDomain(), QmgDomain(30.0, -13612.0, 56.0, -13599.0));
  auto far = MakeCylinder(2.0);
  ASSERT_EQ(far->SetDomain(QmgDomain(0, 20000, 360, 20010)), 0u);
  ASSERT_EQ(far->Evaluate(QmgVector2d(90, 20005), &p), 0u);
  EXPECT_LE(Dist(p, QmgVector3d(0, 2, 20005)), 1e-9);

  // Refused domains; the domain is unchanged after a refusal.
  QmgDomain before = sph->GetDomain();
  EXPECT_EQ(sph->SetDomain(QmgDomain(0, 0, kNaN, 1)), kQmgSurfaceBadArgument);
  EXPECT_EQ(sph->SetDomain(QmgDomain(5, 0, 1, 1)), kQmgSurfaceBadArgument);                  // empty
  EXPECT_EQ(sph->SetDomain(QmgDomain(0, -20, 7 * kPi, 1)), kQmgSurfaceBadArgument);          // over a period
  EXPECT_EQ(sph->SetDomain(QmgDomain(0, -3 * kPi, 1, 1)), kQmgSurfaceBadArgument);           // beyond a pole
  EXPECT_EQ(sph->SetParameterRange(QmgDomain(0, 0, 0, 1)), kQmgSurfaceBadArgument);
  EXPECT_EQ(sph->GetDomain(), before);
  EXPECT_EQ(sph->SetParameterMaps(0.0, 0.0, 1.0, 0.0), kQmgSurfaceBadArgument);

  // Extension: a cylinder's axis direction continues, a sphere's does not.
  auto c2 = MakeCylinder(1.0);
  ASSERT_EQ(c2->SetDomain(QmgDomain(0, 0, 90, 1)), 0u);
  EXPECT_EQ(c2->Extend(QmgDomain(0, -20000, 90, 20000)), 0u);
  auto s2 = MakeSphere(1.0);
  EXPECT_EQ(s2->Extend(QmgDomain(0, -100, 90, 90)), kQmgSurfaceBadArgument);

  // Maps edited by the caller take effect at once.
  auto c3 = MakeCylinder(1.0);
  c3->GetUParameterization()->SetOffset(kPi / 2);
  ASSERT_EQ(c3->Evaluate(QmgVector2d(0, 0), &p), 0u);
  EXPECT_LE(Dist(p, QmgVector3d(0, 1, 0)), 1e-15);
}

TEST(QmgSurfaceAnalytic, DegenerateSidesAndSingularPoints) {
  auto sph = MakeSphere(1.0);
  QmgDegenerateSides sides;
  ASSERT_EQ(sph->GetDegenerateSides(nullptr, &sides), 0u);
  EXPECT_FALSE(sides.m_bSide[0]);
  EXPECT_FALSE(sides.m_bSide[1]);
  EXPECT_TRUE(sides.m_bSide[2]);
  EXPECT_TRUE(sides.m_bSide[3]);
  EXPECT_LE(Dist(sides.m_point[3], QmgVector3d(0, 0, 1)), 1e-15);
  EXPECT_TRUE(sph->IsSingularAt(QmgVector2d(10, 90), 0.0));
  EXPECT_FALSE(sph->IsSingularAt(QmgVector2d(10, 45), 0.0));
  int collapsing = -1;
  bool degenerate = false;
  ASSERT_EQ(sph->IsDegenerateAt(QmgVector2d(10, -90), nullptr, &collapsing, &degenerate), 0u);
  EXPECT_TRUE(degenerate);
  EXPECT_EQ(collapsing, 0);  // the u iso line collapses
  // A cone cut at its apex has one degenerate side.
  auto cone = MakeCone(1.0, 45.0);
  ASSERT_EQ(cone->SetDomain(QmgDomain(0, -1.0, 360, 2.0)), 0u);
  ASSERT_EQ(cone->GetDegenerateSides(nullptr, &sides), 0u);
  EXPECT_TRUE(sides.m_bSide[2]);
  EXPECT_FALSE(sides.m_bSide[3]);
  // A full torus is closed both ways; a partial one is not.
  auto tor = MakeTorus(3, 1);
  EXPECT_TRUE(tor->IsClosedInDirection(true));
  EXPECT_TRUE(tor->IsClosedInDirection(false));
  ASSERT_EQ(tor->SetDomain(QmgDomain(45, 0, 270, 360)), 0u);
  EXPECT_FALSE(tor->IsClosedInDirection(true));
  EXPECT_TRUE(tor->IsPeriodicInDirection(true));
}

TEST(QmgSurfaceAnalytic, TorusSideTests) {
  QmgCountedPtr<QmgSurface> lemon = MakeTorus(1.0, 2.0);
  const QmgTorus& t = static_cast<const QmgTorus&>(*lemon);
  EXPECT_TRUE(t.IsSelfIntersecting());
  EXPECT_TRUE(t.GetPointSide(QmgVector2d(0, 0)));     // outer
  EXPECT_FALSE(t.GetPointSide(QmgVector2d(0, 180)));  // inner, through the axis
  EXPECT_FALSE(static_cast<const QmgTorus&>(*MakeTorus(3, 1)).IsSelfIntersecting());
}

TEST(QmgSurfaceAnalytic, ProjectionClosedForms) {
  QmgAxis2Placement p = TiltedPlacement(2.0);
  auto plane = MakePlane(p);
  auto cyl = MakeCylinder(1.5, p);
  auto cone = MakeCone(1.0, 30.0, p);
  auto sph = MakeSphere(2.0, p);
  auto tor = MakeTorus(3.0, 1.0, p);
  struct Case {
    const QmgSurface* s;
    QmgVector2d uv;
    double offset;  // along the normal
  };
  std::vector<Case> cases = {
      {plane.Get(), {3, -4}, 0.0},   {plane.Get(), {3, -4}, 5.0},   {cyl.Get(), {40, 2}, 0.0},
      {cyl.Get(), {300, -1}, 0.7},   {cyl.Get(), {300, -1}, -1.0},  {cone.Get(), {200, 1}, 0.3},
      {cone.Get(), {10, 3}, -0.5},   {sph.Get(), {123, 45}, 1.0},   {sph.Get(), {123, -30}, -1.5},
      {tor.Get(), {77, 200}, 0.0},   {tor.Get(), {77, 20}, 0.6},    {tor.Get(), {300, 100}, -0.4},
  };
  for (const Case& c : cases) {
    QmgVector3d pt, n;
    ASSERT_EQ(c.s->Evaluate(c.uv, &pt), 0u);
    ASSERT_EQ(c.s->EvaluateNormal(c.uv, &n), 0u);
    QmgVector3d q = pt + n * c.offset;
    QmgArray<QmgSurfacePointResult> all;
    ASSERT_EQ(c.s->ProjectPoint(q, true, nullptr, nullptr, 0, &all), 0u);
    ASSERT_GE(all.Count(), 1u) << c.s->GetClassName();
    EXPECT_NEAR(all[0].m_dDistance, std::fabs(c.offset), 1e-12) << c.s->GetClassName() << " " << c.offset;
    EXPECT_LE(Dist(all[0].m_point, pt), 1e-11) << c.s->GetClassName();
  }
}

TEST(QmgSurfaceAnalytic, ProjectionAtAxisPolesAndSeams) {
  auto cyl = MakeCylinder(2.0);
  // On the axis every angle is nearest: one record at the domain start and
  // its seam twin at the domain end.
  QmgArray<QmgSurfacePointResult> all;
  ASSERT_EQ(cyl->ProjectPointAll(QmgVector3d(0, 0, 3), nullptr, &all), 0u);
  ASSERT_EQ(all.Count(), 2u);
  EXPECT_NEAR(all[0].m_dDistance, 2.0, 1e-14);
  EXPECT_NEAR(all[0].m_dV, 3.0, 1e-14);
  EXPECT_TRUE((all[0].m_dU == 0.0 && all[1].m_dU == 360.0) || (all[0].m_dU == 360.0 && all[1].m_dU == 0.0));
  // A point off the seam: one solution.
  ASSERT_EQ(cyl->ProjectPointAll(QmgVector3d(0, 5, 0), nullptr, &all), 0u);
  ASSERT_EQ(all.Count(), 1u);
  EXPECT_NEAR(all[0].m_dU, 90.0, 1e-12);
  // Sphere poles: the pole row, with its seam twin.
  auto sph = MakeSphere(1.0);
  ASSERT_EQ(sph->ProjectPointAll(QmgVector3d(0, 0, 5), nullptr, &all), 0u);
  ASSERT_GE(all.Count(), 1u);
  EXPECT_NEAR(all[0].m_dV, 90.0, 1e-12);
  EXPECT_NEAR(all[0].m_dDistance, 4.0, 1e-14);
  // The centre: every point is nearest; one record (and its twin).
  ASSERT_EQ(sph->ProjectPoint(QmgVector3d(0, 0, 0), true, nullptr, nullptr, 0, &all), 0u);
  ASSERT_GE(all.Count(), 1u);
  EXPECT_NEAR(all[0].m_dDistance, 1.0, 1e-14);
  // Torus: a point on the axis sees the whole inner equator.
  auto tor = MakeTorus(3.0, 1.0);
  ASSERT_EQ(tor->ProjectPoint(QmgVector3d(0, 0, 0), true, nullptr, nullptr, 0, &all), 0u);
  ASSERT_GE(all.Count(), 1u);
  EXPECT_NEAR(all[0].m_dDistance, 2.0, 1e-14);
  // The bound drops far solutions.
  double bound = 1.0;
  ASSERT_EQ(tor->ProjectPoint(QmgVector3d(10, 0, 0), false, &bound, nullptr, 0, &all), 0u);
  EXPECT_EQ(all.Count(), 0u);
  // NaN is refused.
  EXPECT_EQ(tor->ProjectPointAll(QmgVector3d(kNaN, 0, 0), nullptr, &all), kQmgSurfaceBadArgument);
}

TEST(QmgSurfaceAnalytic, ProjectionOnPartialDomains) {
  // A quarter cylinder: a point beyond its side projects on the side.
  auto cyl = MakeCylinder(1.0);
  ASSERT_EQ(cyl->SetDomain(QmgDomain(0, 0, 90, 1)), 0u);
  QmgArray<QmgSurfacePointResult> all;
  ASSERT_EQ(cyl->ProjectPoint(QmgVector3d(-2, -0.5, 0.5), true, nullptr, nullptr, 0, &all), 0u);
  ASSERT_GE(all.Count(), 1u);
  QmgVector3d best;
  double bestD = 1e300;
  for (double u : {0.0, 90.0}) {
    QmgVector3d p;
    cyl->Evaluate(QmgVector2d(u, 0.5), &p);
    double d = Dist(p, QmgVector3d(-2, -0.5, 0.5));
    if (d < bestD) {
      bestD = d;
      best = p;
    }
  }
  EXPECT_NEAR(all[0].m_dDistance, bestD, 1e-9);
  // Local projection from a start converges inside the domain.
  uint8_t found = 0;
  QmgSurfacePointResult r;
  ASSERT_EQ(cyl->ProjectPointLocal(nullptr, QmgVector3d(2, 2, 0.3), QmgVector2d(10, 0.9), nullptr, 0, 0, &found, &r),
            0u);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(r.m_dU, 45.0, 1e-9);
  EXPECT_NEAR(r.m_dV, 0.3, 1e-12);
  // Inversion of a point of the surface, and of one off it.
  QmgVector2d uv;
  QmgVector3d on;
  cyl->Evaluate(QmgVector2d(30, 0.25), &on);
  ASSERT_EQ(cyl->InvertPoint(on, nullptr, &uv), 0u);
  EXPECT_NEAR(uv.m_dX, 30.0, 1e-10);
  EXPECT_EQ(cyl->InvertPoint(QmgVector3d(5, 5, 5), nullptr, &uv), kQmgSurfaceNoSolution);
}

TEST(QmgSurfaceAnalytic, PlacementTransformAndClone) {
  auto tor = MakeTorus(3.0, 1.0);
  QmgVector3d before;
  ASSERT_EQ(tor->Evaluate(QmgVector2d(10, 20), &before), 0u);
  QmgAxis2Placement t = TiltedPlacement(2.0);
  QmgCountedPtr<QmgSurface> copy;
  ASSERT_EQ(tor->Clone(&copy), 0u);
  ASSERT_EQ(copy->Transform(t), 0u);
  QmgVector3d after;
  ASSERT_EQ(copy->Evaluate(QmgVector2d(10, 20), &after), 0u);
  QmgVector3d expected = t.m_origin + t.m_xAxis * (2 * before.m_dX) + t.m_yAxis * (2 * before.m_dY) +
                         t.m_zAxis * (2 * before.m_dZ);
  EXPECT_LE(Dist(after, expected), 1e-13);
  // The original is untouched.
  QmgVector3d again;
  tor->Evaluate(QmgVector2d(10, 20), &again);
  EXPECT_EQ(again, before);
  // Placement get and set; bad placements refused.
  QmgAxis2Placement got;
  ASSERT_EQ(copy->GetPlacement(&got), 0u);
  EXPECT_EQ(copy->SetPlacement(got), 0u);
  QmgAxis2Placement bad;
  bad.m_xAxis = QmgVector3d(0, 0, 0);
  EXPECT_EQ(copy->SetPlacement(bad), kQmgSurfaceBadArgument);
  EXPECT_EQ(copy->Transform(bad), kQmgSurfaceBadArgument);
}

TEST(QmgSurfaceAnalytic, BoxesBoundTheSurface) {
  QmgAxis2Placement p = TiltedPlacement(1.3);
  std::vector<QmgCountedPtr<QmgSurface>> surfaces = {MakeSphere(2.0, p), MakeTorus(3, 1, p)};
  auto cyl = MakeCylinder(1.0, p);
  ASSERT_EQ(cyl->SetDomain(QmgDomain(10, -1, 200, 2)), 0u);
  surfaces.push_back(cyl);
  auto cone = MakeCone(1.0, 20.0, p);
  ASSERT_EQ(cone->SetDomain(QmgDomain(0, 0, 300, 2)), 0u);
  surfaces.push_back(cone);
  auto plane = MakePlane(p);
  ASSERT_EQ(plane->SetDomain(QmgDomain(-1, -2, 3, 4)), 0u);
  surfaces.push_back(plane);
  for (auto& s : surfaces) {
    QmgBox box;
    ASSERT_EQ(s->ComputeBox(nullptr, &box), 0u) << s->GetClassName();
    QmgDomain d = s->GetDomain();
    QmgBox sampled;
    for (int i = 0; i <= 40; ++i)
      for (int j = 0; j <= 40; ++j) {
        QmgVector3d q;
        s->Evaluate(QmgVector2d(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * i / 40,
                                d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * j / 40),
                    &q);
        sampled.Extend(q);
        EXPECT_TRUE(q.m_dX >= box.m_min.m_dX - 1e-12 && q.m_dX <= box.m_max.m_dX + 1e-12 &&
                    q.m_dY >= box.m_min.m_dY - 1e-12 && q.m_dY <= box.m_max.m_dY + 1e-12 &&
                    q.m_dZ >= box.m_min.m_dZ - 1e-12 && q.m_dZ <= box.m_max.m_dZ + 1e-12)
            << s->GetClassName();
      }
    // Not absurdly large.
    EXPECT_LE(Dist(box.m_max, box.m_min), 2.0 * Dist(sampled.m_max, sampled.m_min)) << s->GetClassName();
  }
  QmgBox box;
  EXPECT_EQ(MakePlane()->ComputeBox(nullptr, &box), kQmgSurfaceBadArgument);  // unbounded
  EXPECT_EQ(MakeCylinder(1)->ComputeBox(nullptr, &box), kQmgSurfaceBadArgument);  // unbounded
}

TEST(QmgSurfaceAnalytic, ParameterReversalPerDirectionAndExchange) {
  auto cyl = MakeCylinder(2.0);
  EXPECT_FALSE(cyl->IsParameterReversed(0));
  EXPECT_FALSE(cyl->IsParameterReversed(1));
  EXPECT_FALSE(cyl->IsUVSwapped());
  // v runs against the height: reversed in v only.
  QmgVector3d before, after;
  ASSERT_EQ(cyl->Evaluate(QmgVector2d(30, 1.5), &before), 0u);
  cyl->GetVParameterization()->SetScale(-1.0);
  EXPECT_FALSE(cyl->IsParameterReversed(0));
  EXPECT_TRUE(cyl->IsParameterReversed(1));
  ASSERT_EQ(cyl->Evaluate(QmgVector2d(30, -1.5), &after), 0u);
  EXPECT_LE(Dist(before, after), 1e-12);
  // The exchange is its own flag; the reversed map goes with v to u.
  cyl->SwapParameters();
  EXPECT_TRUE(cyl->IsUVSwapped());
  EXPECT_TRUE(cyl->HasReversedOrientation());
  EXPECT_TRUE(cyl->IsParameterReversed(0));
  EXPECT_FALSE(cyl->IsParameterReversed(1));
  EXPECT_FALSE(cyl->IsParameterReversed(2));
  EXPECT_FALSE(cyl->IsParameterReversed(-1));
}

TEST(QmgSurfaceAnalytic, ProjectionGivesOneRecordPerPoint) {
  // The axis of an ellipsoid beyond its poles (searched, not closed form):
  // every start ends on the pole, which is one point (with at most its seam
  // twin).
  QmgAxis2Placement stretched;
  stretched.m_scale = QmgVector3d(1, 1, 2);
  auto ellipsoid = MakeSphere(1.0, stretched);
  struct Case {
    const char* name;
    QmgSurface* s;
    QmgVector3d point;
    double distance;
  };
  const Case cases[] = {{"north pole", ellipsoid.Get(), {0, 0, 3}, 1.0},
                        {"south pole", ellipsoid.Get(), {0, 0, -2.5}, 0.5}};
  for (const Case& c : cases) {
    QmgArray<QmgSurfacePointResult> all;
    ASSERT_EQ(c.s->ProjectPoint(c.point, true, nullptr, nullptr, 0, &all), 0u) << c.name;
    ASSERT_GE(all.Count(), 1u) << c.name;
    EXPECT_LE(all.Count(), 2u) << c.name;
    EXPECT_NEAR(all[0].m_dDistance, c.distance, 1e-9) << c.name;
    for (uint32_t i = 1; i < all.Count(); ++i) {
      // Only a seam twin shares the point.
      EXPECT_LE(Dist(all[i].m_point, all[0].m_point), 1e-9) << c.name;
      EXPECT_NE(all[i].m_dU, all[0].m_dU) << c.name;
    }
  }
}

TEST(QmgSurfaceAnalytic, ConvertMarksOnlyAChangeOfKind) {
  auto torus = MakeTorus(3.0, 1.0);
  QmgCountedPtr<QmgSurface> nurbs;
  bool changed = false;
  ASSERT_EQ(torus->Convert(nullptr, &nurbs, &changed, nullptr, nullptr), 0u);
  EXPECT_TRUE(changed);
  ASSERT_TRUE(nurbs);
  QmgCountedPtr<QmgSurface> again;
  changed = true;
  ASSERT_EQ(nurbs->Convert(nullptr, &again, &changed, nullptr, nullptr), 0u);
  EXPECT_FALSE(changed);
  EXPECT_EQ(again->GetType(), nurbs->GetType());
}
