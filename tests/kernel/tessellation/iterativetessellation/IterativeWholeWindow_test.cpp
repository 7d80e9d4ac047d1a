// Faces without loops meshed over their whole domain: a part of a turn
// stays on its part, a side that collapses to within the chord height is
// one point, and no triangle faces against the surface next to an apex.
#include <cmath>

#include <gtest/gtest.h>

#include "IterativeTessTestSupport.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSphere.h"
#include "topology/QmBrepData.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Every written point, as the body's coordinates.
template <typename F>
void ForEachPoint(const itertest::Run& r, F f) {
  for (uint32_t i = 0; i < r.faces->GetCount(); ++i) {
    const QmSolidFaceTessData* face = r.Face(i);
    for (uint32_t t = 0; face != nullptr && t < face->m_aTriangles.GetCount(); ++t)
      for (const auto& v : face->m_aTriangles[t].m_aVertices) f(r.Point(v.m_uiPoint) * (1.0 / r.scale));
  }
}

TEST(IterativeWholeWindow, FacesWithoutLoopsMeshCleanlyOverTheirDomain) {
  struct Case {
    const char* name;
    QmgCountedPtr<QmgSurface> surface;
    double minY;  // every point has y at least this (-1e300: no bound)
  };
  std::vector<Case> cases;
  {
    // Half a turn of a cylinder: the window must end at u = pi, not run on
    // for the whole period.
    QmgCountedPtr<QmgSurface> s;
    EXPECT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &s), 0u);
    EXPECT_EQ(s->SetDomain(QmgDomain(0.0, 0.0, kPi, 2.0)), 0u);
    cases.push_back({"half cylinder", s, -1e-6});
  }
  for (const double start : {0.0, 1e-6}) {
    // A cone band from its apex, and one that starts a hair above it (its
    // lower side is a circle far smaller than the chord height).
    QmgCountedPtr<QmgSurface> s;
    EXPECT_EQ(QmgCone::Create(QmgAxis2Placement(), 1.0, 45.0, &s), 0u);
    const double apex = itertest::ConeApexParameter(*s);
    ASSERT_TRUE(std::isfinite(apex));
    const QmgDomain whole = s->GetDomain();
    EXPECT_EQ(s->SetDomain(QmgDomain(whole.m_min.m_dX, apex + start, whole.m_max.m_dX, 2.0)), 0u);
    cases.push_back({start == 0.0 ? "cone from its apex" : "cone from just above its apex", s, -1e300});
  }
  {
    QmgCountedPtr<QmgSurface> s;
    EXPECT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &s), 0u);
    cases.push_back({"sphere", s, -1e300});
  }
  for (const Case& c : cases) {
    QmCstPtr<QmBrepData> body = itertest::BodyOnSurface(c.surface.Get());
    ASSERT_TRUE(body) << c.name;
    for (const auto& [divisor, angle] : {std::pair{100.0, 40.0}, std::pair{1000.0, 15.0}}) {
      const double chord = itertest::BodyDiagonal(*body) / divisor;
      const itertest::Run r = itertest::Tessellate(*body, chord, angle);
      ASSERT_EQ(r.status, 0u) << c.name;
      ASSERT_EQ(r.faceStatus.GetCount(), 1u) << c.name;
      EXPECT_EQ(r.faceStatus[0], 0u) << c.name;
      const itertest::Measures m = itertest::Measure(r);
      EXPECT_GT(m.triangles, 0u) << c.name;
      EXPECT_EQ(m.inverted, 0u) << c.name << " " << divisor;
      EXPECT_EQ(m.degenerate, 0u) << c.name << " " << divisor;
      EXPECT_LE(m.worstDistance, chord * 1.001 + 1e-6) << c.name << " " << divisor;
      double lowest = 1e300;
      ForEachPoint(r, [&](const QmgVector3d& p) { lowest = std::min(lowest, p.m_dY); });
      EXPECT_GE(lowest, c.minY) << c.name << " " << divisor;
    }
  }
}

}  // namespace
