// The tight domain of a face on a surface of revolution far from its axis:
// the angles its edges cover, widened to one unit of the angle when
// narrower, across the seam when the face straddles it, and no domain for
// a profile near its axis or a face not on such a surface.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmComputeDomainOnSurfaceOfRevolution.h"

namespace {

// A circle of radius rho about (distance, 0, 0) in the xz plane turned
// about z, and a face on it bounded by the profile circles at two kernel
// angles.
struct RevolutionFace {
  RevolutionFace(double distance, double rho, double from, double to, bool swap = false) {
    QmgAxis2Placement p;
    p.m_origin = QmgVector3d(distance, 0.0, 0.0);
    p.m_xAxis = QmgVector3d(1.0, 0.0, 0.0);
    p.m_yAxis = QmgVector3d(0.0, 0.0, 1.0);
    p.m_zAxis = QmgVector3d(0.0, -1.0, 0.0);
    QmgCountedPtr<QmgCurve> profile;
    EXPECT_EQ(QmgCircle::Create(p, rho, 0.0, 2.0 * std::numbers::pi, 3, &profile), 0u);
    QmgCountedPtr<QmgSurface> s;
    EXPECT_EQ(QmgSurfOfRevolution::Create(profile.Get(), QmgVector3d(0.0, 0.0, 0.0), QmgVector3d(0.0, 0.0, 1.0), &s),
              0u);
    if (swap) s->SwapParameters();
    surface = s;
    face = new QmFace(s.Get(), 1, 0, QmgDomain(), 0.0);
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    for (double angle : {from, to}) {
      QmgCountedPtr<QmgCurve> meridian;
      EXPECT_EQ(s->GetIsoCurve(angle, 1e-9, !swap, &meridian), 0u);
      QmCstPtr<QmEdge> edge(new QmEdge(nullptr, nullptr, meridian.Get(), QmgInterval(), 0.0));
      loop->AddCoEdge(new QmCoEdge(1, nullptr, nullptr, 1, edge.Get()));
    }
    face->AddLoop(loop);
  }
  QmCstPtr<QmgSurface> surface;
  QmCstPtr<QmFace> face;
  QmCstPtr<QmTopoContext> context{new QmTopoContext()};
};

}  // namespace

namespace {

constexpr double kPi = std::numbers::pi;

// The angles about z of the corners of the box of the two meridians (the
// profile circles at the two angles), taken in the period about the
// face's middle angle.
void CornerAngles(double distance, double rho, double from, double to, double* lo, double* hi) {
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (double a : {from, to})
    for (double r : {distance - rho, distance + rho}) {
      x0 = std::fmin(x0, r * std::cos(a)), x1 = std::fmax(x1, r * std::cos(a));
      y0 = std::fmin(y0, r * std::sin(a)), y1 = std::fmax(y1, r * std::sin(a));
    }
  const double middle = 0.5 * (from + to);
  *lo = 1e300, *hi = -1e300;
  for (double x : {x0, x1})
    for (double y : {y0, y1}) {
      double t = std::atan2(y, x);
      t -= 2 * kPi * std::floor((t - (middle - kPi)) / (2 * kPi));
      *lo = std::fmin(*lo, t), *hi = std::fmax(*hi, t);
    }
}

}  // namespace

TEST(QmComputeDomainOnSurfaceOfRevolution, FacesGetTheAnglesOfTheirEdgeBoxWidenedToOneUnit) {
  struct Row {
    const char* name;
    double from, to;  // the face's angles
    bool swap;
  };
  const Row rows[] = {
      {"a wide face", 0.3, 1.9, false},
      {"a wide face, parameters exchanged", 0.3, 1.9, true},
      {"a narrow face", 0.5, 0.75, false},
      {"a narrow face across the seam", -0.2, 0.2, false},
      {"a wide face across the seam", -0.8, 0.8, false},
      {"a wide face across the seam, parameters exchanged", -0.8, 0.8, true},
  };
  const double distance = 100.0, rho = 0.05;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The angles as kernel parameters in [0, 2 pi).
    const double from = r.from < 0.0 ? r.from + 2 * kPi : r.from;
    RevolutionFace f(distance, rho, from, r.to, r.swap);
    QmgDomain out;
    ASSERT_EQ(QmTrimmingTools::ComputeDomainOnSurfaceOfRevolution(*f.context, *f.face, out), 7u);
    double lo = 0.0, hi = 0.0;
    CornerAngles(distance, rho, r.from, r.to, &lo, &hi);
    const double r0 = r.swap ? out.m_min.m_dY : out.m_min.m_dX, r1 = r.swap ? out.m_max.m_dY : out.m_max.m_dX;
    // The kernel's curve boxes hold the curves with a little room: the
    // angles agree to 1e-5.
    if (hi - lo >= 1.0) {
      EXPECT_NEAR(r0, lo, 1e-5);
      EXPECT_NEAR(r1, hi, 1e-5);
    } else {
      EXPECT_NEAR(r1 - r0, 1.0, 1e-12);
      EXPECT_NEAR(0.5 * (r0 + r1), 0.5 * (lo + hi), 1e-5);
    }
    // The face's own angles inside, the profile's whole range across.
    EXPECT_LE(r0, r.from);
    EXPECT_GE(r1, r.to);
    const QmgDomain s = f.surface->GetDomain();
    EXPECT_EQ(r.swap ? out.m_min.m_dX : out.m_min.m_dY, r.swap ? s.m_min.m_dX : s.m_min.m_dY);
    EXPECT_EQ(r.swap ? out.m_max.m_dX : out.m_max.m_dY, r.swap ? s.m_max.m_dX : s.m_max.m_dY);
  }
}

TEST(QmComputeDomainOnSurfaceOfRevolution, ProfilesNearTheirAxisAndOtherFacesGetNoDomain) {
  // The profile circle's box has the diagonal 2 sqrt(2) rho: 499 of it
  // from the axis is too near, 501 far enough.
  const double rho = 0.05, size = 2.0 * std::sqrt(2.0) * rho;
  const QmgDomain untouched(3.0, 4.0, 5.0, 6.0);
  for (const double times : {499.0, 501.0}) {
    RevolutionFace f(times * size, rho, 0.3, 0.9);
    QmgDomain out = untouched;
    EXPECT_EQ(QmTrimmingTools::ComputeDomainOnSurfaceOfRevolution(*f.context, *f.face, out), times > 500 ? 7u : 0u);
    if (times < 500) {
      EXPECT_EQ(out.m_min.m_dX, untouched.m_min.m_dX);
      EXPECT_EQ(out.m_max.m_dY, untouched.m_max.m_dY);
    }
  }
  // A co-edge with neither an edge curve nor a uv curve.
  RevolutionFace f(100.0, rho, 0.3, 0.9);
  QmCstPtr<QmEdge> bare(new QmEdge(nullptr, nullptr, nullptr, QmgInterval(), 0.0));
  f.face->GetLoop(0)->AddCoEdge(new QmCoEdge(1, nullptr, nullptr, 1, bare.Get()));
  QmgDomain out;
  EXPECT_EQ(QmTrimmingTools::ComputeDomainOnSurfaceOfRevolution(*f.context, *f.face, out), 200u);
  // Not a surface of revolution.
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  QmCstPtr<QmFace> other(new QmFace(cylinder.Get(), 1, 0, QmgDomain(), 0.0));
  EXPECT_EQ(QmTrimmingTools::ComputeDomainOnSurfaceOfRevolution(*f.context, *other, out), 200u);
}
