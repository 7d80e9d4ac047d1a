// The closed-form feet on planes, cylinders, spheres and tori: wherever
// they are given, they are the general projection's answers within the
// tolerance (the same feet, the seam's twin in the same order); next to an
// axis, a pole, a torus's centre circle or a side of the domain, and on a
// self-intersecting torus, they are refused.
#include "tessellation/tessproject/QmClosedFormFoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTolerance = 1e-6;

// A placement turned off the axes, moved and scaled by two.
QmgAxis2Placement Tilted() {
  QmgAxis2Placement p;
  p.m_xAxis = QmgVector3d(0.0, 0.6, 0.8);
  p.m_yAxis = QmgVector3d(0.0, -0.8, 0.6);
  p.m_zAxis = QmgVector3d(1.0, 0.0, 0.0);
  p.m_origin = QmgVector3d(3.0, -1.0, 2.0);
  p.m_scale = QmgVector3d(2.0, 2.0, 2.0);
  p.Update();
  return p;
}

enum class Kind { kPlane, kCylinder, kSphere, kTorus };

struct SurfaceCase {
  const char* name;
  Kind kind;
  bool tilted;
  double a, b;  // radius; major and minor radius
  QmgDomain domain;  // empty: the natural one
};

QmgCountedPtr<QmgSurface> Make(const SurfaceCase& c) {
  const QmgAxis2Placement p = c.tilted ? Tilted() : QmgAxis2Placement();
  QmgCountedPtr<QmgSurface> s;
  uint32_t status = 1;
  switch (c.kind) {
    case Kind::kPlane: status = QmgPlane::Create(p, &s); break;
    case Kind::kCylinder: status = QmgCylinder::Create(p, c.a, &s); break;
    case Kind::kSphere: status = QmgSphere::Create(p, c.a, &s); break;
    case Kind::kTorus: status = QmgTorus::Create(p, c.a, c.b, &s); break;
  }
  EXPECT_EQ(status, 0u) << c.name;
  if (status == 0 && !c.domain.IsEmpty()) {
    EXPECT_EQ(s->SetDomain(c.domain), 0u) << c.name;
  }
  return s;
}

// The general projection's feet within the tolerance of the nearest.
std::vector<QmgVector2d> GeneralFeet(const QmgSurface& s, const QmgVector3d& point) {
  QmgArray<QmgSurfacePointResult> results;
  double tolerance = kTolerance;
  std::vector<QmgVector2d> out;
  if (s.ProjectPointAll(point, &tolerance, &results) == 0 && results.Count() != 0)
    for (uint32_t i = 0; i < results.Count(); ++i)
      if (!(results[i].m_dDistance > results[0].m_dDistance + kTolerance))
        out.emplace_back(results[i].m_dU, results[i].m_dV);
  results.Clear();
  return out;
}

// Points over and a little off the surface over a grid reaching past its
// domain (the unbounded directions of a plane and cylinder over [-3, 3]).
std::vector<QmgVector3d> PointsAround(const QmgSurface& s) {
  QmgDomain d = s.GetDomain();
  auto bounded = [](double& lo, double& hi) {
    if (std::fabs(lo) > 1e3) lo = -3.0;
    if (std::fabs(hi) > 1e3) hi = 3.0;
  };
  bounded(d.m_min.m_dX, d.m_max.m_dX);
  bounded(d.m_min.m_dY, d.m_max.m_dY);
  std::vector<QmgVector3d> out;
  constexpr int n = 13;
  for (int i = -1; i <= n + 1; ++i)
    for (int j = -1; j <= n + 1; ++j) {
      const QmgVector2d uv(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * (i + 0.37) / n,
                           d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * (j + 0.21) / n);
      QmgVector3d e[4];
      if (s.EvaluateDerivativesAt(uv, 1, nullptr, 0, e) != 0) continue;
      QmgVector3d normal = e[2].Cross(e[1]);
      const double length = std::sqrt(normal.SquaredLength());
      if (!(length > 0.0)) continue;
      normal = normal * (1.0 / length);
      for (const double off : {0.0, 3e-7, -0.01, 0.2})
        out.push_back(e[0] + normal * off);
    }
  return out;
}

// Angles in degrees, the surfaces' units.
const SurfaceCase kSurfaces[] = {
    {"plane", Kind::kPlane, false, 0, 0, QmgDomain()},
    {"plane trimmed", Kind::kPlane, true, 0, 0, QmgDomain(-1.0, 0.5, 2.0, 1.5)},
    {"cylinder", Kind::kCylinder, false, 1.5, 0, QmgDomain()},
    {"cylinder trimmed in v", Kind::kCylinder, true, 1.5, 0, QmgDomain(0.0, -1.0, 360.0, 2.0)},
    {"cylinder a part of a turn", Kind::kCylinder, false, 1.5, 0, QmgDomain(30.0, -1.0, 150.0, 2.0)},
    {"cylinder turned past its seam", Kind::kCylinder, false, 1.5, 0, QmgDomain(-60.0, -1.0, 300.0, 1.0)},
    {"sphere", Kind::kSphere, false, 2.0, 0, QmgDomain()},
    {"sphere band", Kind::kSphere, true, 2.0, 0, QmgDomain(0.0, -30.0, 360.0, 60.0)},
    {"torus", Kind::kTorus, false, 3.0, 1.0, QmgDomain()},
    {"torus placed", Kind::kTorus, true, 3.0, 1.0, QmgDomain()},
    {"torus neck", Kind::kTorus, true, 3.0, 1.0, QmgDomain(0.0, 30.0, 360.0, 150.0)},
    {"torus patch", Kind::kTorus, false, 2.0, 1.5, QmgDomain(60.0, -60.0, 170.0, 60.0)},
};

TEST(QmClosedFormFoot, GivesTheGeneralProjectionsFeetWhereItAnswers) {
  for (const SurfaceCase& c : kSurfaces) {
    const QmgCountedPtr<QmgSurface> s = Make(c);
    ASSERT_TRUE(s.Get() != nullptr) << c.name;
    // The constants kept for the walk over every point, and the call that
    // takes them for one point: the same answers.
    const QmClosedFormFoot kept(*s);
    EXPECT_TRUE(kept.IsFor(s.Get())) << c.name;
    int answered = 0, asked = 0;
    for (const QmgVector3d& point : PointsAround(*s)) {
      ++asked;
      std::vector<QmgVector2d> feet, keptFeet{QmgVector2d(9.0, 9.0)};
      const bool found = ClosedFormFootCandidates(*s, point, kTolerance, feet);
      ASSERT_EQ(kept.Candidates(point, kTolerance, keptFeet), found) << c.name;
      ASSERT_EQ(keptFeet.size(), feet.size()) << c.name;
      for (size_t k = 0; k < feet.size(); ++k) {
        EXPECT_EQ(keptFeet[k].m_dX, feet[k].m_dX) << c.name << " foot " << k;
        EXPECT_EQ(keptFeet[k].m_dY, feet[k].m_dY) << c.name << " foot " << k;
      }
      if (!found) {
        EXPECT_TRUE(feet.empty()) << c.name;
        continue;
      }
      ++answered;
      const std::vector<QmgVector2d> general = GeneralFeet(*s, point);
      ASSERT_EQ(feet.size(), general.size()) << c.name << " at " << point.m_dX << " " << point.m_dY << " "
                                             << point.m_dZ;
      // The same feet (on the same side of a seam), as near or nearer:
      // the general search's Newton steps stop within their tolerance of
      // the foot the formula gives exactly.
      for (size_t k = 0; k < feet.size(); ++k) {
        EXPECT_NEAR(feet[k].m_dX, general[k].m_dX, 1e-5) << c.name << " foot " << k;
        EXPECT_NEAR(feet[k].m_dY, general[k].m_dY, 1e-5) << c.name << " foot " << k;
        QmgVector3d ours, theirs;
        ASSERT_EQ(s->Evaluate(feet[k], &ours), 0u);
        ASSERT_EQ(s->Evaluate(general[k], &theirs), 0u);
        EXPECT_LT(std::sqrt((ours - theirs).SquaredLength()), 1e-7) << c.name << " foot " << k;
        EXPECT_LE(std::sqrt((ours - point).SquaredLength()), std::sqrt((theirs - point).SquaredLength()) + 1e-12)
            << c.name << " foot " << k;
      }
    }
    // The route serves most points, not a few.
    EXPECT_GT(answered, asked / 3) << c.name;
  }
}

TEST(QmClosedFormFoot, GivesBothSidesOfAClosedSeam) {
  const QmgCountedPtr<QmgSurface> s = Make(kSurfaces[2]);
  std::vector<QmgVector2d> feet;
  ASSERT_TRUE(ClosedFormFootCandidates(*s, QmgVector3d(1.5, 0.0, 0.25), kTolerance, feet));
  ASSERT_EQ(feet.size(), 2u);
  EXPECT_DOUBLE_EQ(feet[0].m_dX, 0.0);
  EXPECT_DOUBLE_EQ(feet[1].m_dX, 360.0);
  EXPECT_DOUBLE_EQ(feet[0].m_dY, 0.25);
  EXPECT_DOUBLE_EQ(feet[1].m_dY, 0.25);
}

TEST(QmClosedFormFoot, RefusesWhereTheFormulaDoesNotSettleTheFoot) {
  {
    // The far point of the last case: its foot on the tilted plane.
    const QmgCountedPtr<QmgSurface> plane = Make(kSurfaces[1]);
    QmgVector3d at;
    ASSERT_EQ(plane->Evaluate(QmgVector2d(1.0, 1.499), &at), 0u);
    EXPECT_NEAR(std::sqrt((at + QmgVector3d(50.0, 0.0, 0.0) - QmgVector3d(53.0, -2.1984, 5.3988)).SquaredLength()),
                0.0, 1e-9);
  }
  const struct {
    const char* name;
    SurfaceCase surface;
    QmgVector3d point;
  } cases[] = {
      {"on a cylinder's axis", kSurfaces[2], QmgVector3d(0.0, 0.0, 0.5)},
      {"next to a cylinder's axis", kSurfaces[2], QmgVector3d(1e-9, 0.0, 0.5)},
      {"at a sphere's centre", kSurfaces[6], QmgVector3d(0.0, 0.0, 0.0)},
      {"over a sphere's pole", kSurfaces[6], QmgVector3d(0.0, 0.0, 2.0)},
      {"on a torus's axis", kSurfaces[8], QmgVector3d(0.0, 0.0, 0.3)},
      {"on a torus's centre circle", kSurfaces[8], QmgVector3d(0.0, 3.0, 0.0)},
      {"on a self-intersecting torus", {"lemon", Kind::kTorus, false, 1.0, 1.5, QmgDomain()}, QmgVector3d(2.5, 0, 0)},
      {"a foot beyond a trimmed side", kSurfaces[3], QmgVector3d(1.5, 0.0, 2.5)},
      {"a foot next to a trimmed side", kSurfaces[3], QmgVector3d(1.5, 0.0, 2.0 - 1e-7)},
      {"a foot off a part of a turn", kSurfaces[4], QmgVector3d(-1.5, 0.0, 0.0)},
      {"a foot next to a part of a turn's end", kSurfaces[4],
       QmgVector3d(1.5 * std::cos(kPi / 6.0 + 1e-8), 1.5 * std::sin(kPi / 6.0 + 1e-8), 0.0)},
      // The plane's normal is the placement's x axis, at (1, 0, 0) the
      // point over (1, 1.499) 50 off it.
      {"a point far off next to a side", kSurfaces[1], QmgVector3d(53.0, -2.1984, 5.3988)},
  };
  for (const auto& c : cases) {
    const QmgCountedPtr<QmgSurface> s = Make(c.surface);
    ASSERT_TRUE(s.Get() != nullptr) << c.name;
    std::vector<QmgVector2d> feet{QmgVector2d(9.0, 9.0)};
    EXPECT_FALSE(ClosedFormFootCandidates(*s, c.point, kTolerance, feet)) << c.name;
    EXPECT_TRUE(feet.empty()) << c.name;
    feet.assign(1, QmgVector2d(9.0, 9.0));
    EXPECT_FALSE(QmClosedFormFoot(*s).Candidates(c.point, kTolerance, feet)) << c.name;
    EXPECT_TRUE(feet.empty()) << c.name;
  }
}

// Constants kept for one surface serve it only as it was when they were
// taken: another surface, or the same one trimmed, moved or with its
// parameters exchanged since, is not theirs; taken again, they answer as
// the call does on the surface as it is.
TEST(QmClosedFormFoot, KeptConstantsServeOnlyTheSurfaceTheyWereTakenFrom) {
  // A tenth off the middle of the tilted cylinder (axis along x through
  // (3, -1, 2), radius 3): its foot at v = 0.5.
  const QmgVector3d point(4.0, -1.0 + 2.9 * 0.6, 2.0 + 2.9 * 0.8);
  const struct {
    const char* name;
    uint32_t (*edit)(QmgSurface&);
  } edits[] = {
      {"trimmed", [](QmgSurface& s) { return s.SetDomain(QmgDomain(0.0, -1.0, 90.0, 0.2)); }},
      {"moved", [](QmgSurface& s) {
         QmgAxis2Placement p = s.GetPlacement();
         p.m_origin = p.m_origin + QmgVector3d(0.5, 0.0, 0.0);  // along the axis: the foot at v = 0.25
         return s.SetPlacement(p);
       }},
      {"parameters exchanged", [](QmgSurface& s) {
         s.SwapParameters();
         return 0u;
       }},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    const QmgCountedPtr<QmgSurface> s = Make(kSurfaces[3]);
    const QmgCountedPtr<QmgSurface> other = Make(kSurfaces[3]);
    QmClosedFormFoot kept(*s);
    EXPECT_TRUE(kept.IsFor(s.Get()));
    EXPECT_FALSE(kept.IsFor(other.Get()));
    EXPECT_FALSE(kept.IsFor(nullptr));
    std::vector<QmgVector2d> before;
    ASSERT_TRUE(kept.Candidates(point, kTolerance, before));
    ASSERT_EQ(e.edit(*s), 0u);
    EXPECT_FALSE(kept.IsFor(s.Get()));
    kept.Reset(s.Get());
    EXPECT_TRUE(kept.IsFor(s.Get()));
    std::vector<QmgVector2d> now, expected;
    const bool found = ClosedFormFootCandidates(*s, point, kTolerance, expected);
    EXPECT_EQ(kept.Candidates(point, kTolerance, now), found);
    ASSERT_EQ(now.size(), expected.size());
    for (size_t k = 0; k < now.size(); ++k) {
      EXPECT_EQ(now[k].m_dX, expected[k].m_dX);
      EXPECT_EQ(now[k].m_dY, expected[k].m_dY);
    }
    // The edit changed the answer (the trimmed side refuses the foot): kept
    // constants of the surface before it would have given the old one.
    EXPECT_TRUE(!found || now.size() != before.size() || now[0].m_dX != before[0].m_dX ||
                now[0].m_dY != before[0].m_dY);
    EXPECT_EQ(found, std::string(e.name) != "trimmed");
  }
  QmClosedFormFoot none;
  EXPECT_FALSE(none.IsFor(nullptr));
  std::vector<QmgVector2d> feet{QmgVector2d(9.0, 9.0)};
  EXPECT_FALSE(none.Candidates(point, kTolerance, feet));
  EXPECT_TRUE(feet.empty());
}

}  // namespace
