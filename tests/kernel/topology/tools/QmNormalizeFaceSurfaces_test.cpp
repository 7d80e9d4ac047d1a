// Face surfaces brought to their normal form in place: a table of faces
// with one fault each (negative torus radii, a self-intersecting torus on
// the wrong sign, cones with a negative radius, an obtuse, zero or flat
// semi-angle, a domain across the apex, a spline row that nearly
// collapses), each repaired with the face's points where they were.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "BrepRepairTestSupport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgTorus.h"
#include "topology/tools/QmNormalizeFaceSurfaces.h"

namespace {

using repairtest::BodyOnDomain;
using repairtest::CheckBody;
using repairtest::FacesOf;

double Radians(double degrees) { return degrees * M_PI / 180.0; }

QmgCountedPtr<QmgSurface> Torus(double major, double minor) {
  QmgCountedPtr<QmgSurface> torus;
  EXPECT_EQ(0u, QmgTorus::Create(QmgAxis2Placement(), std::fabs(major), std::fabs(minor), &torus));
  auto* t = dynamic_cast<QmgTorus*>(torus.Get());
  t->m_dMajorRadius = major;
  t->m_dMinorRadius = minor;
  return torus;
}

QmgCountedPtr<QmgSurface> Cone(double radius, double semiAngleDegrees) {
  QmgCountedPtr<QmgSurface> cone;
  EXPECT_EQ(0u, QmgCone::Create(QmgAxis2Placement(), std::fabs(radius), 30.0, &cone));
  auto* c = dynamic_cast<QmgCone*>(cone.Get());
  c->m_dRadius = radius;
  // As a file may hold it: the setter refuses angles outside (0, 90).
  if (c->SetSemiAngle(Radians(semiAngleDegrees)) != 0) c->m_dSemiAngle = Radians(semiAngleDegrees);
  return cone;
}

struct FaultCase {
  const char* name;
  std::function<QmgCountedPtr<QmgSurface>()> surface;
  QmgDomain domain;
  std::function<uint32_t(QmBrepData&)> repair;
  // What the face's surface looks like after the repair.
  std::function<void(const QmgSurface&)> expect;
  double tolerance;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

void ExpectTorus(const QmgSurface& s, double major, double minor) {
  const auto* t = dynamic_cast<const QmgTorus*>(&s);
  ASSERT_NE(nullptr, t);
  EXPECT_DOUBLE_EQ(major, t->m_dMajorRadius);
  EXPECT_DOUBLE_EQ(minor, t->m_dMinorRadius);
}

void ExpectCone(const QmgSurface& s, double radius, double semiAngleDegrees) {
  const auto* c = dynamic_cast<const QmgCone*>(&s);
  ASSERT_NE(nullptr, c);
  EXPECT_DOUBLE_EQ(radius, c->GetRadius());
  EXPECT_NEAR(Radians(semiAngleDegrees), c->GetSemiAngle(), 1e-12);
}

const FaultCase kFaults[] = {
    {"TorusNegativeMinorRadius", [] { return Torus(5, -2); }, {0, 0, 360, 360},
     QmBrepDataTools::MakeTorusRadiiPositive, [](const QmgSurface& s) { ExpectTorus(s, 5, 2); }, 1e-9},
    {"TorusNegativeMajorRadius", [] { return Torus(-5, 2); }, {0, 0, 360, 360},
     QmBrepDataTools::MakeTorusRadiiPositive, [](const QmgSurface& s) { ExpectTorus(s, 5, 2); }, 1e-9},
    {"TorusNegativeMinorRadiusByOrientation", [] { return Torus(5, -2); }, {0, 0, 360, 360},
     QmBrepDataTools::FixTorusOrientation, [](const QmgSurface& s) { ExpectTorus(s, 5, 2); }, 1e-9},
    // A self-intersecting torus: the outer part takes the negative sign,
    // the inner part the positive one.
    {"SelfIntersectingTorusOuterFace", [] { return Torus(1, 2); }, {0, 10, 360, 60},
     QmBrepDataTools::FixTorusOrientation, [](const QmgSurface& s) { ExpectTorus(s, -1, 2); }, 1e-9},
    {"SelfIntersectingTorusInnerFace", [] { return Torus(1, 2); }, {0, 150, 360, 210},
     QmBrepDataTools::FixTorusOrientation, [](const QmgSurface& s) { ExpectTorus(s, 1, 2); }, 1e-9},
    {"TorusBelowTheMinimumMajorRadius", [] { return Torus(0.5, 0.25); }, {0, 0, 360, 360},
     [](QmBrepData& b) { return QmBrepDataTools::SetMinimumTorusMajorRadius(b, 0.5); },
     [](const QmgSurface& s) { ExpectTorus(s, 0.5, 0.25); }, 1e-9},
    {"ConeNegativeRadius", [] { return Cone(-1, 30); }, {0, 0, 360, 2}, QmBrepDataTools::NormalizeCones,
     [](const QmgSurface& s) { ExpectCone(s, 1, 30); }, 1e-9},
    {"ConeObtuseSemiAngle", [] { return Cone(1, 100); }, {0, 0, 360, 2}, QmBrepDataTools::NormalizeCones,
     [](const QmgSurface& s) { ExpectCone(s, 1, 80); }, 1e-9},
    {"ConeNegativeSemiAngle", [] { return Cone(1, -20); }, {0, 0, 360, 2}, QmBrepDataTools::NormalizeCones,
     [](const QmgSurface& s) { ExpectCone(s, 1, 20); }, 1e-9},
    {"ConeAlmostFlat", [] { return Cone(1, 89.999); }, {0, 0, 360, 0.01}, QmBrepDataTools::NormalizeCones,
     [](const QmgSurface& s) { EXPECT_EQ(kQmgTypeBSplineSurface, s.GetType()); }, 1e-6},
    {"ConeNearlyFlatIsStillACone", [] { return Cone(1, 89.99); }, {0, 0, 360, 0.01}, QmBrepDataTools::NormalizeCones,
     [](const QmgSurface& s) { ExpectCone(s, 1, 89.99); }, 1e-9},
    {"ConeOfZeroAngle", [] { return Cone(1, 0); }, {0, 0, 360, 2}, QmBrepDataTools::ConvertZeroAngleCones,
     [](const QmgSurface& s) { EXPECT_EQ(kQmgTypeBSplineSurface, s.GetType()); }, 1e-6},
};

class NormalizeFaceSurfaces : public testing::TestWithParam<FaultCase> {};

TEST_P(NormalizeFaceSurfaces, RepairedWithThePointsKept) {
  const FaultCase& c = GetParam();
  QmgCountedPtr<QmgSurface> surface = c.surface();
  QmCstPtr<QmBrepData> body = BodyOnDomain(*surface, c.domain);
  QmFace* face = FacesOf(*body).at(0);
  const std::vector<QmgVector3d> before = repairtest::UVCurveImages(*body);
  ASSERT_EQ(0u, c.repair(*body));
  c.expect(*face->GetSurface());
  repairtest::ExpectSamePoints(before, repairtest::UVCurveImages(*body), c.tolerance, c.name);
  EXPECT_EQ(0u, CheckBody(*body)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Faults, NormalizeFaceSurfaces, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// A cone domain across the apex is cut there on the face's side.
TEST(TrimConeDomainsAtApex, DomainEndsAtTheApexOnTheFacesSide) {
  for (const bool above : {true, false}) {
    QmgCountedPtr<QmgSurface> cone = Cone(0, 30);
    ASSERT_EQ(0u, cone->SetDomain(QmgDomain(0, -5, 360, 5)));
    QmCstPtr<QmBrepData> body = BodyOnDomain(*cone, above ? QmgDomain(0, 1, 360, 3) : QmgDomain(0, -3, 360, -1));
    QmFace* face = FacesOf(*body).at(0);
    const std::vector<QmgVector3d> before = repairtest::UVCurveImages(*body);
    ASSERT_EQ(0u, QmBrepDataTools::TrimConeDomainsAtApex(*body));
    const QmgDomain d = face->GetSurface()->GetDomain();
    EXPECT_NEAR(above ? 0.0 : -5.0, d.m_min.m_dY, 1e-12);
    EXPECT_NEAR(above ? 5.0 : 0.0, d.m_max.m_dY, 1e-12);
    repairtest::ExpectSamePoints(before, repairtest::UVCurveImages(*body), 1e-12, "trimmed cone");
  }
}

// The first row of a spline's control points spans less than twice the
// body tolerance: it becomes one exact pole; a row spanning exactly that
// is left.
TEST(CollapseBSplineBoundaryPoles, NearlyCollapsedRowBecomesAPole) {
  for (const double spread : {1.5e-6, 2e-6}) {
    QmgArray<QmgVector3d> points;
    ASSERT_TRUE(points.Reserve(16));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        points.Append(i == 0 ? QmgVector3d(0, spread * j / 3.0, 0) : QmgVector3d(i, j, 0.1 * i * j));
    QmgArray<double> knots;
    QmgArray<uint32_t> multiplicities;
    knots.Append(0.0);
    knots.Append(1.0);
    multiplicities.Append(4);
    multiplicities.Append(4);
    QmgCountedPtr<QmgBSplineSurface> spline;
    ASSERT_EQ(0u, QmgBSplineSurface::Create(points, nullptr, knots, knots, multiplicities, multiplicities, 3, 3, 0, 0,
                                            &spline));
    QmBrepData* made = nullptr;
    ASSERT_EQ(0u, QmBrepDataTools::CreateBrepDataFromSurface(*spline, 1e-9, &made, 1));
    QmCstPtr<QmBrepData> body(made);
    body->SetTolerance(1e-6);
    QmFace* face = FacesOf(*body).at(0);
    ASSERT_EQ(0u, QmBrepDataTools::CollapseBSplineBoundaryPoles(*body));
    const auto* now = dynamic_cast<const QmgBSplineSurface*>(face->GetSurface());
    ASSERT_NE(nullptr, now);
    QmgArray<QmgVector3d> after;
    ASSERT_EQ(0u, now->GetDefinition(&after, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    const bool collapsed = spread < 2e-6;
    EXPECT_EQ(collapsed, now != spline.Get()) << spread;
    for (uint32_t j = 1; j < 4; ++j) EXPECT_EQ(collapsed, after[j] == after[0]) << spread << " pole " << j;
    for (uint32_t k = 4; k < 16; ++k) EXPECT_EQ(points[k], after[k]);
  }
}

// A cone within 5 degrees of flat becomes the surface of revolution of its
// generatrix over the face; with the flag, a face whose co-edges all have
// parameter curves is left.
TEST(ReplaceFlatCones, FlatConeBecomesARevolvedGeneratrix) {
  for (const bool onlyWithoutCurves : {true, false}) {
    QmgCountedPtr<QmgSurface> cone = Cone(1, 87);
    QmCstPtr<QmBrepData> body = BodyOnDomain(*cone, QmgDomain(0, 0.1, 360, 0.2));
    QmFace* face = FacesOf(*body).at(0);
    ASSERT_EQ(0u, QmBrepDataTools::ReplaceFlatCones(*body, onlyWithoutCurves));
    if (onlyWithoutCurves) {
      EXPECT_EQ(cone.Get(), face->GetSurface());
      continue;
    }
    const QmgSurface* revolved = face->GetSurface();
    ASSERT_NE(nullptr, dynamic_cast<const QmgSurfOfRevolution*>(revolved));
    // The face's part of the cone lies on the new surface, which faces the
    // same way.
    const double precision = 5e-9;
    for (double u : {0.0, 100.0, 250.0}) {
      for (double v : {0.1, 0.15, 0.2}) {
        QmgVector3d p, n;
        ASSERT_EQ(0u, cone->Evaluate(QmgVector2d(u, v), &p));
        ASSERT_EQ(0u, cone->EvaluateNormal(QmgVector2d(u, v), &n));
        QmgSurfacePointResult found;
        ASSERT_EQ(0u, revolved->ProjectPointGlobal(p, &precision, &found));
        EXPECT_LT(found.m_dDistance, 1e-8) << u << ", " << v;
        QmgVector3d m;
        ASSERT_EQ(0u, revolved->EvaluateNormal(QmgVector2d(found.m_dU, found.m_dV), &m));
        EXPECT_GT(m.Dot(n), 0.99) << u << ", " << v;
      }
    }
  }
}

}  // namespace
