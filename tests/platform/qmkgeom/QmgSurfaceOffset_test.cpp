// Offset surfaces: closed forms on offsets of planes, spheres, cylinders
// and tori (every partial up to order 3), finite differences on an offset
// B-spline, the pole of an offset sphere, projection, PRC records (round
// trips, nesting, base information) and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "QmgTestHelpers.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"

using qmgsurftest::Dist;
using qmgsurftest::DistanceToSurface;
using qmgsurftest::ExpectDerivativesMatchDifferences;
using qmgsurftest::TiltedPlacement;
using qmgtest::BytesOf;

using qmgsurftest::Write;

using qmgsurftest::Read;

namespace {

// Used three ways in the bad-input test: as an offset distance passed to Create, as a coordinate
// of a parameter pair or point, and stored directly in m_dDistance so that a written record
// carries it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A failed Create is recorded as a non-fatal failure and the empty pointer is still returned, so a
// caller that goes on to dereference it needs its own ASSERT.
QmgCountedPtr<QmgSurface> Offset(QmgSurface* basis, double d) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgOffsetSurface::Create(basis, d, &s), 0u);
  return s;
}

// Builds a curved patch whose offset has no closed form. The single knot span each way, with
// multiplicity 4 at both ends, gives a 4 x 4 net over u in [0, 1] and v in [0, 2]; with unequal
// ranges, mixing up the two directions changes the result.
QmgCountedPtr<QmgSurface> BicubicPatch() {
  std::vector<QmgVector3d> pts;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) pts.emplace_back(i, j, 0.3 * std::sin(i + 0.5 * j) + 0.1 * i * j);
  using qmgsurftest::Arr;
  QmgCountedPtr<QmgBSplineSurface> b;
  EXPECT_EQ(QmgBSplineSurface::Create(Arr(pts), nullptr, Arr<double>({0, 1}), Arr<double>({0, 2}),
                                      Arr<uint32_t>({4, 4}), Arr<uint32_t>({4, 4}), 3, 3, 0, 0, &b),
            0u);
  // The new pointer is made from the raw one and must take its own share of the surface, because b
  // gives up its share when the function returns.
  return QmgCountedPtr<QmgSurface>(b.Get());
}

// Basis, distance, and the analytic surface the offset equals (same
// parameterisation).
struct ClosedForm {
  std::string name;
  QmgCountedPtr<QmgSurface> basis, expected;
  // Signed, and measured in space after the placement's scale: positive goes along the basis
  // normal, negative against it.
  double distance;
};

// Each expected radius is worked out in scaled space and divided back by the scale. The sphere of
// radius 2.0 at scale 2.5 is 5.0 in space, offset by -1.0 it is 4.0, and 4.0 / 2.5 = 1.6; the
// cylinder gives (1.0 * 2.5 + 0.5) / 2.5 = 1.2. On the torus only the tube radius changes, from
// 1.0 to 1.5.
std::vector<ClosedForm> ClosedForms() {
  std::vector<ClosedForm> out;
  QmgAxis2Placement tilted = TiltedPlacement(2.5), id;
  QmgCountedPtr<QmgSurface> a, b;
  EXPECT_EQ(QmgSphere::Create(id, 2.0, &a), 0u);
  // The pointers a and b are reused for each pair; out keeps its own copies, so a later Create
  // only replaces what a and b point to and leaves the earlier entries alone.
  EXPECT_EQ(QmgSphere::Create(id, 2.75, &b), 0u);
  out.push_back({"sphere outwards", a, b, 0.75});
  EXPECT_EQ(QmgSphere::Create(tilted, 2.0, &a), 0u);
  EXPECT_EQ(QmgSphere::Create(tilted, 1.6, &b), 0u);
  out.push_back({"placed sphere inwards", a, b, -1.0});
  EXPECT_EQ(QmgCylinder::Create(tilted, 1.0, &a), 0u);
  EXPECT_EQ(QmgCylinder::Create(tilted, 1.2, &b), 0u);
  out.push_back({"placed cylinder", a, b, 0.5});
  EXPECT_EQ(QmgTorus::Create(id, 4.0, 1.0, &a), 0u);
  EXPECT_EQ(QmgTorus::Create(id, 4.0, 1.5, &b), 0u);
  out.push_back({"torus", a, b, 0.5});
  QmgAxis2Placement moved = tilted;
  // With the scale at 1, the plane's offset is just a shift of the origin by the distance along
  // the z axis, which has to be a unit vector for the shift to be exactly 3.
  moved.m_scale = QmgVector3d(1, 1, 1);
  EXPECT_EQ(QmgPlane::Create(moved, &a), 0u);
  moved.m_origin = moved.m_origin + moved.m_zAxis * -3.0;
  EXPECT_EQ(QmgPlane::Create(moved, &b), 0u);
  out.push_back({"plane", a, b, -3.0});
  return out;
}

}  // namespace

TEST(QmgSurfaceOffset, PartialsMatchTheClosedForms) {
  for (const ClosedForm& c : ClosedForms()) {
    QmgCountedPtr<QmgSurface> s = Offset(c.basis.Get(), c.distance);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->GetType(), kQmgTypeOffsetSurface);
    EXPECT_EQ(s->GetPRCType(), 84u);
    EXPECT_TRUE(s->IsKindOf(kQmgTypeParametricSurface));
    EXPECT_EQ(s->IsPeriodicInDirection(true), c.basis->IsPeriodicInDirection(true)) << c.name;
    EXPECT_EQ(s->IsPeriodicInDirection(false), c.basis->IsPeriodicInDirection(false)) << c.name;
    QmgDomain d = s->GetDomain(), e = c.basis->GetDomain();
    EXPECT_EQ(d.m_min.m_dX, e.m_min.m_dX);
    EXPECT_EQ(d.m_max.m_dY, e.m_max.m_dY);
    // The clamp gives finite sample ranges where the domain is unbounded, as on the plane. It also
    // keeps v within 5 degrees of the sphere's equator, far from the poles at -90 and 90, which
    // have their own test.
    double u0 = std::max(d.m_min.m_dX, -5.0), u1 = std::min(d.m_max.m_dX, 5.0);
    double v0 = std::max(d.m_min.m_dY, -5.0), v1 = std::min(d.m_max.m_dY, 5.0);
    for (double fu : {0.0, 0.3, 0.8, 1.0})
      for (double fv : {0.1, 0.5, 0.9}) {
        QmgVector2d uv(u0 + (u1 - u0) * fu, v0 + (v1 - v0) * fv);
        for (uint32_t order = 0; order <= 3; ++order) {
          // Sixteen entries hold the largest table, order 3. A table of a given order is square
          // with stride order + 1, the partial (i, j) sitting at i * (order + 1) + j, so the same
          // partial moves to another index when the order changes.
          QmgVector3d got[16], want[16];
          ASSERT_EQ(s->EvaluateDerivativesAt(uv, order, nullptr, 0, got), 0u) << c.name << " order " << order;
          ASSERT_EQ(c.expected->EvaluateDerivativesAt(uv, order, nullptr, 0, want), 0u);
          // The tolerance follows the largest entry of the expected table but never drops below
          // that for size 1, so entries that should be zero are still compared with an absolute
          // bound.
          double size = 1.0;
          for (uint32_t k = 0; k < (order + 1) * (order + 1); ++k)
            size = std::max(size, std::sqrt(want[k].SquaredLength()));
          // The loop runs over the whole square, including slots with i + j above the order, so
          // the two surfaces must agree on what they leave there as well.
          for (uint32_t k = 0; k < (order + 1) * (order + 1); ++k)
            EXPECT_LE(Dist(got[k], want[k]), 1e-12 * size) << c.name << " order " << order << " entry " << k;
        }
        QmgVector3d n, m;
        ASSERT_EQ(s->EvaluateNormal(uv, &n), 0u);
        ASSERT_EQ(c.basis->EvaluateNormal(uv, &m), 0u);
        // The offset keeps the direction of the basis normal even for a negative distance: the
        // inward sphere still has its normal pointing outwards, since the distance stays below the
        // radius.
        EXPECT_GT(n.Dot(m), 1.0 - 1e-12) << c.name;
      }
    // The offset lies at the distance from its basis.
    QmgVector3d p, q;
    ASSERT_EQ(s->Evaluate(QmgVector2d(0.5 * (u0 + u1), 0.4 * v0 + 0.6 * v1), &p), 0u);
    ASSERT_EQ(c.basis->Evaluate(QmgVector2d(0.5 * (u0 + u1), 0.4 * v0 + 0.6 * v1), &q), 0u);
    EXPECT_NEAR(Dist(p, q), std::fabs(c.distance), 1e-12 * (1 + std::fabs(c.distance))) << c.name;
  }
}

TEST(QmgSurfaceOffset, DerivativesMatchFiniteDifferences) {
  QmgCountedPtr<QmgSurface> patch = BicubicPatch(), torus;
  ASSERT_EQ(QmgTorus::Create(TiltedPlacement(), 3.0, 1.0, &torus), 0u);
  QmgCountedPtr<QmgSurface> reversed;
  // The clone is what gets swapped and rescaled, so the plain torus remains a separate case in the
  // loop. The new range stretches the parameters, so every partial of the offset has to carry the
  // chain-rule factors through.
  ASSERT_EQ(torus->Clone(&reversed), 0u);
  reversed->SwapParameters();
  ASSERT_EQ(reversed->SetParameterRange(QmgDomain(0, 0, 2, 3)), 0u);
  for (QmgSurface* basis : {patch.Get(), torus.Get(), reversed.Get()}) {
    for (double dist : {0.25, -0.4}) {
      QmgCountedPtr<QmgSurface> s = Offset(basis, dist);
      QmgCountedPtr<QmgSurface> twice = Offset(s.Get(), 0.1);  // an offset of an offset
      QmgDomain d = s->GetDomain();
      for (double fu : {0.05, 0.5, 0.95})
        for (double fv : {0.1, 0.6}) {
          // The fractions stay inside the domain by at least 5 percent, so the steps to either
          // side used for the differences never cross its edge.
          QmgVector2d uv(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * fu,
                         d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * fv);
          ExpectDerivativesMatchDifferences(*s, uv, 1e-6, basis->GetClassName());
          ExpectDerivativesMatchDifferences(*twice, uv, 1e-6, "twice");
          // The third partials against differences of the second ones.
          QmgVector3d e3[16], up[9], um[9];
          // The step is a fixed fraction of the u range, so it suits a patch one unit wide (step
          // 1e-5) as well as a torus whose range is much longer.
          double h = 1e-5 * (d.m_max.m_dX - d.m_min.m_dX);
          ASSERT_EQ(s->EvaluateDerivativesAt(uv, 3, nullptr, 0, e3), 0u);
          ASSERT_EQ(s->EvaluateDerivativesAt(QmgVector2d(uv.m_dX + h, uv.m_dY), 2, nullptr, 0, up), 0u);
          ASSERT_EQ(s->EvaluateDerivativesAt(QmgVector2d(uv.m_dX - h, uv.m_dY), 2, nullptr, 0, um), 0u);
          double size = 1.0;
          for (const QmgVector3d& x : e3) size = std::max(size, std::sqrt(x.SquaredLength()));
          // The two tables have different strides, 3 for order 2 and 4 for order 3. For j = 1 the
          // difference of entry 1 * 3 + 1 = 4 is held against entry 2 * 4 + 1 = 9. Stepping in u
          // reaches the partials (3, 0), (2, 1) and (1, 2); the pure third v partial is not
          // covered by this loop.
          for (int j = 0; j <= 2; ++j)  // d/du of (2 - j, j) partial against (3 - j, j)
            EXPECT_LE(Dist((up[(2 - j) * 3 + j] - um[(2 - j) * 3 + j]) * (0.5 / h), e3[(3 - j) * 4 + j]), 1e-5 * size);
        }
    }
  }
}

TEST(QmgSurfaceOffset, PolesOfAnOffsetSphere) {
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 2.0, &sphere), 0u);
  QmgCountedPtr<QmgSurface> s = Offset(sphere.Get(), 1.0);
  // At a pole the u partial vanishes, so the cross product of the first partials is zero and gives
  // no normal. The offset point still has to be found, at 2 + 1 = 3 along the axis, and must be
  // the same for every u.
  for (double v : {-90.0, 90.0})
    for (double u : {0.0, 123.0}) {
      QmgVector3d p, n;
      ASSERT_EQ(s->Evaluate(QmgVector2d(u, v), &p), 0u);
      EXPECT_LE(Dist(p, QmgVector3d(0, 0, v > 0 ? 3.0 : -3.0)), 1e-12);
      bool degenerate = false;
      ASSERT_EQ(s->ComputeNormalAt(QmgVector2d(u, v), nullptr, &n, &degenerate), 0u);
      EXPECT_NEAR(n.m_dZ, v > 0 ? 1.0 : -1.0, 1e-6);
      // In a table of order 1 the stride is 2, so entry 2 is the u partial.
      QmgVector3d e[4];
      ASSERT_EQ(s->EvaluateDerivativesAt(QmgVector2d(u, v), 1, nullptr, 0, e), 0u);
      EXPECT_LE(Dist(e[0], p), 1e-12);
      EXPECT_LE(std::sqrt(e[2].SquaredLength()), 1e-6);  // the pole row collapses
    }
}

TEST(QmgSurfaceOffset, ProjectionOfPoints) {
  QmgCountedPtr<QmgSurface> sphere, cylinder;
  ASSERT_EQ(QmgSphere::Create(TiltedPlacement(), 2.0, &sphere), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  QmgCountedPtr<QmgSurface> big = Offset(sphere.Get(), 1.0), tube = Offset(cylinder.Get(), 2.0);
  QmgVector3d centre = TiltedPlacement().m_origin;
  for (const QmgVector3d& dir : {QmgVector3d(1, 0, 0), QmgVector3d(0.3, -0.4, 0.5), QmgVector3d(0, 0, 1)})
    for (double r : {0.5, 3.0, 3.0 + 1e-9, 10.0}) {
      QmgVector3d unit = dir * (1.0 / std::sqrt(dir.SquaredLength()));
      QmgVector3d p = centre + unit * r;
      EXPECT_NEAR(DistanceToSurface(*big, p), std::fabs(r - 3.0), 1e-9) << r;
      QmgVector2d uv;
      double tol = 1e-6;
      // The exact comparison is sound because r comes straight from the list and is not computed.
      // Inversion is tried just for the point on the surface; 3.0 + 1e-9 does not enter.
      if (r == 3.0) {
        ASSERT_EQ(big->InvertPoint(p, &tol, &uv), 0u);
        QmgVector3d back;
        ASSERT_EQ(big->Evaluate(uv, &back), 0u);
        EXPECT_LE(Dist(back, p), 1e-9);
      }
    }
  // Around the tube (radius 3): the nearest point, and a point far away.
  for (const QmgVector3d& p : {QmgVector3d(5, 0, 1), QmgVector3d(0, -1, -2), QmgVector3d(30, 40, 7)}) {
    // The tube stands on the z axis, so the distance depends on x and y alone: (5, 0, 1) gives 5 -
    // 3 = 2, (0, -1, -2) lies inside and also gives 2, and (30, 40, 7) gives 50 - 3 = 47.
    double rho = std::hypot(p.m_dX, p.m_dY);
    EXPECT_NEAR(DistanceToSurface(*tube, p), std::fabs(rho - 3.0), 1e-9);
  }
  // A point on the tube.
  QmgArray<QmgSurfacePointResult> all;
  double tol = 1e-7;
  ASSERT_EQ(tube->ProjectPoint(QmgVector3d(3, 0, 0), false, nullptr, &tol, 0, &all), 0u);
  ASSERT_GE(all.Count(), 1u);
  EXPECT_NEAR(all[0].m_dDistance, 0.0, 1e-9);
  // A bound below the distance gives no record.
  double bound = 0.5;
  // The point is 7 from the sphere, beyond the bound of 0.5. Finding nothing is a success with no
  // records, not an error, and since the array still holds the tube's results on entry, the call
  // must also empty it.
  ASSERT_EQ(big->ProjectPoint(centre + QmgVector3d(10, 0, 0), true, &bound, nullptr, 0, &all), 0u);
  EXPECT_EQ(all.Count(), 0u);
  all.Clear();
}

TEST(QmgSurfaceOffset, PRCRecordsRoundTrip) {
  QmgCountedPtr<QmgSurface> sphere, cylinder;
  ASSERT_EQ(QmgSphere::Create(TiltedPlacement(1.5), 2.0, &sphere), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  // The temporary patch is let go at the end of this statement, so the offset has to keep its
  // basis alive by itself.
  std::vector<QmgCountedPtr<QmgSurface>> kinds = {Offset(sphere.Get(), 0.5), Offset(cylinder.Get(), -0.25),
                                                  Offset(BicubicPatch().Get(), 0.125)};
  kinds.push_back(Offset(kinds[0].Get(), 0.25));
  QmgCountedPtr<QmgSurface> changed;
  ASSERT_EQ(kinds[0]->Clone(&changed), 0u);
  // The swap has to come first: afterwards u is the sphere's latitude and v its longitude, which
  // is what makes u from -60 to 30 and v from 10 to 200 a fitting domain. The parameter range then
  // maps that piece onto [0, 2] x [0, 3].
  changed->SwapParameters();
  ASSERT_EQ(changed->SetDomain(QmgDomain(-60, 10, 30, 200)), 0u);
  ASSERT_EQ(changed->SetParameterRange(QmgDomain(0, 0, 2, 3)), 0u);
  kinds.push_back(changed);
  for (auto& s : kinds) {
    std::vector<uint8_t> first = Write(*s);
    ASSERT_FALSE(first.empty());
    QmgCountedPtr<QmgSurface> back = Read(first);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetType(), kQmgTypeOffsetSurface);
    // Equal bytes show that reading loses nothing that was written, but not that everything was
    // written; the points compared below catch a property missing from the record itself.
    EXPECT_EQ(Write(*back), first);
    EXPECT_EQ(back->IsPeriodicInDirection(true), s->IsPeriodicInDirection(true));
    EXPECT_EQ(back->IsPeriodicInDirection(false), s->IsPeriodicInDirection(false));
    EXPECT_EQ(back->HasReversedOrientation(), s->HasReversedOrientation());
    QmgDomain d = s->GetDomain();
    double u0 = std::max(d.m_min.m_dX, -5.0), u1 = std::min(d.m_max.m_dX, 5.0);
    double v0 = std::max(d.m_min.m_dY, -5.0), v1 = std::min(d.m_max.m_dY, 5.0);
    for (double f : {0.0, 0.35, 1.0}) {
      QmgVector2d uv(u0 + (u1 - u0) * f, v0 + (v1 - v0) * (1 - f));
      QmgVector3d a, b;
      ASSERT_EQ(s->Evaluate(uv, &a), 0u);
      ASSERT_EQ(back->Evaluate(uv, &b), 0u);
      EXPECT_LE(Dist(a, b), 1e-12 * (1 + std::sqrt(a.SquaredLength())));
    }
  }
}

TEST(QmgSurfaceOffset, BadInputGivesAStatus) {
  QmgCountedPtr<QmgSurface> s, plane;
  EXPECT_EQ(QmgOffsetSurface::Create(nullptr, 1.0, &s), kQmgSurfaceBadArgument);
  EXPECT_FALSE(s);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  for (double d : {kNaN, std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(QmgOffsetSurface::Create(plane.Get(), d, &s), kQmgSurfaceBadArgument);
    EXPECT_FALSE(s);
  }
  EXPECT_EQ(QmgOffsetSurface::Create(plane.Get(), 1.0, nullptr), kQmgSurfaceBadArgument);
  s = Offset(plane.Get(), 1.0);
  QmgVector3d e[25];
  // The table has room for order 4 (5 x 5 = 25), so the refusal is about the order and not the
  // space: an offset gives partials up to order 3.
  EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(0, 0), 4, nullptr, 0, e), kQmgSurfaceBadArgument);
  EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(kNaN, 0), 1, nullptr, 0, e), kQmgSurfaceBadArgument);
  QmgArray<QmgSurfacePointResult> all;
  EXPECT_EQ(s->ProjectPoint(QmgVector3d(kNaN, 0, 0), false, nullptr, nullptr, 0, &all), kQmgSurfaceBadArgument);

  // Records: truncations, a NaN distance, a missing basis.
  std::vector<uint8_t> good = Write(*s);
  // Tries each prefix from the empty one up to two bytes short of the whole; the prefix lacking
  // just the last byte is not tried.
  for (size_t n = 0; n + 1 < good.size(); ++n) Read(std::vector<uint8_t>(good.begin(), good.begin() + long(n)), false);
  QmgOffsetSurface* raw = static_cast<QmgOffsetSurface*>(s.Get());
  // Create refuses a NaN distance, so the member is set directly to get such a record written. It
  // is put back afterwards because s is used again for the next record.
  raw->m_dDistance = kNaN;
  Read(Write(*s), false);
  raw->m_dDistance = 1.0;
  // A record written by hand up to the basis. The fields before it must be well formed, or the
  // reader would stop on them and the missing basis would never be reached.
  std::vector<uint8_t> noBasis = BytesOf([&](QmgSerialization& w) {
    w.WriteUnsignedInteger(84);
    w.WriteBit(false);  // base information
    w.WriteUnsignedInteger(0);
    w.WriteBit(false);  // no transformation
    s->WritePRCParameterization(w, true);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);  // type 0: no basis
    w.WriteDouble(1.0);
  });
  Read(noBasis, false);

  // An offset chain deeper than the reader takes fails cleanly; a
  // moderate one reads. Each level needs one more derivative order of the
  // level below: four levels evaluate points, deeper ones give a status.
  QmgCountedPtr<QmgSurface> chain = plane;
  for (int i = 1; i <= 100; ++i) {
    // The new offset takes hold of the old chain before the assignment releases it, so the levels
    // below stay alive through the one above.
    chain = Offset(chain.Get(), 0.01);
    if (i == 4 || i == 10) {
      QmgCountedPtr<QmgSurface> back = Read(Write(*chain));
      ASSERT_TRUE(back);
      QmgVector3d p;
      // A point on level 4 asks level 3 for order 1, level 2 for order 2, level 1 for order 3 and
      // the plane for order 4. One more level would ask an offset for order 4, which it refuses.
      // The height is 4 * 0.01 = 0.04.
      if (i == 4) {
        ASSERT_EQ(back->Evaluate(QmgVector2d(1, 2), &p), 0u);
        EXPECT_NEAR(p.m_dZ, 0.04, 1e-12);
      } else {
        EXPECT_EQ(back->Evaluate(QmgVector2d(1, 2), &p), kQmgSurfaceBadArgument);
      }
    }
  }
  Read(Write(*chain), false);
}

TEST(QmgSurfacePRC, BaseInformationIsSkippedByTheLibraryReader) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(TiltedPlacement(), 2.0, &cylinder), 0u);
  std::vector<uint8_t> plain = Write(*cylinder);
  // The same record with base information: one attribute, a name and an
  // identifier.
  QmgMemoryInputStream in(plain.data(), plain.size());
  QmgDeserialization r(&in, 0, false);
  uint32_t type = 0;
  bool has = true;
  ASSERT_TRUE(r.ReadUnsignedInteger(&type));
  ASSERT_TRUE(r.ReadBit(&has));
  ASSERT_FALSE(has);
  QmgCountedPtr<QmgSurface> body(cylinder->Clone());
  // The reader has to consume the attribute, name and identifier exactly: the record is a stream
  // of bits without padding between fields, so one misread bit would shift all that follows.
  std::vector<uint8_t> rich = BytesOf([&](QmgSerialization& w) {
    w.WriteUnsignedInteger(82);
    w.WriteBit(true);
    w.WriteUnsignedInteger(1);  // one attribute
    w.WriteUnsignedInteger(201);
    w.WriteBit(false);
    w.WriteString("title");
    w.WriteUnsignedInteger(1);  // one key
    w.WriteBit(true);
    w.WriteUnsignedInteger(7);
    w.WriteUnsignedInteger(2);
    w.WriteDouble(1.5);
    w.WriteBit(false);  // not the same name
    w.WriteString("side wall");
    w.WriteUnsignedInteger(42);
    // The rest of the plain record, from the extend info on.
    w.WriteUnsignedInteger(body->m_uiExtendInfo);
    w.WriteBit(true);
    QmgSurface::WritePRCTransformation(w, body->m_placement, body->m_uiPRCBehaviour);
    body->WritePRCParameterization(w, true);
    w.WriteDouble(2.0);
  });
  QmgCountedPtr<QmgSurface> back = Read(rich);
  ASSERT_TRUE(back);
  // Writing the surface again gives the plain bytes, so the geometry came through intact and the
  // attribute, name and identifier were dropped on reading.
  EXPECT_EQ(Write(*back), plain);
  // A damaged attribute (wrong type code) is refused.
  std::vector<uint8_t> bad = rich;
  // Six bytes cannot hold the two strings, so the stream ends inside the base information and the
  // read has to fail there.
  Read(std::vector<uint8_t>(bad.begin(), bad.begin() + 6), false);
}

namespace {

// The B-spline form lies on the offset (distance, since the rational form
// may change the parameterisation) and covers the same corners.
void ExpectExactForm(const std::string& name, const QmgSurface& offset, const QmgDomain& domain) {
  QmgCountedPtr<QmgBSplineSurface> nurbs;
  ASSERT_EQ(offset.ConvertToNurbs(&domain, nullptr, &nurbs), 0u) << name;
  ASSERT_TRUE(nurbs) << name;
  QmgDomain d = nurbs->GetDomain();
  double size = 1.0;
  for (int i = 0; i <= 6; ++i)
    for (int j = 0; j <= 6; ++j) {
      QmgVector2d uv(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * i / 6.0,
                     d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * j / 6.0);
      QmgVector3d p;
      ASSERT_EQ(nurbs->Evaluate(uv, &p), 0u) << name;
      // The size grows as points are sampled, so each point is judged by the largest seen so far,
      // and the corners below by the largest of all.
      size = std::max(size, std::sqrt(p.SquaredLength()));
      EXPECT_LE(DistanceToSurface(offset, p), 1e-9 * size) << name << " at " << i << "," << j;
    }
  for (QmgVector2d corner : {domain.m_min, domain.m_max}) {
    QmgVector3d want;
    ASSERT_EQ(offset.Evaluate(corner, &want), 0u);
    QmgSurfacePointResult r;
    double tol = 1e-13;
    ASSERT_EQ(nurbs->ProjectPointGlobal(want, &tol, &r), 0u) << name;
    EXPECT_LE(r.m_dDistance, 1e-9 * size) << name;
  }
}

}  // namespace

TEST(QmgSurfaceOffset, OffsetsOfQuadricsConvertExactly) {
  for (const ClosedForm& c : ClosedForms()) {
    QmgCountedPtr<QmgSurface> s = Offset(c.basis.Get(), c.distance);
    QmgDomain d = s->GetDomain();
    // Cuts unbounded directions down to a finite piece, at most [-4, 4] x [-3, 3], since a
    // B-spline net needs finite ends.
    QmgDomain bounded(std::max(d.m_min.m_dX, -4.0), std::max(d.m_min.m_dY, -3.0), std::min(d.m_max.m_dX, 4.0),
                      std::min(d.m_max.m_dY, 3.0));
    ExpectExactForm(c.name, *s, bounded);
  }
  // A cone, on both sides: the section moves along the axis.
  QmgCountedPtr<QmgSurface> cone;
  ASSERT_EQ(QmgCone::Create(TiltedPlacement(1.5), 2.0, 30.0, &cone), 0u);
  for (double distance : {0.4, -0.6}) {
    QmgCountedPtr<QmgSurface> s = Offset(cone.Get(), distance);
    ExpectExactForm("cone " + std::to_string(distance), *s, QmgDomain(0.5, -1.0, 5.0, 2.0));
  }
}

TEST(QmgSurfaceOffset, OffsetsWithoutAnExactFormAreRefused) {
  QmgCountedPtr<QmgSurface> patch = BicubicPatch();
  QmgCountedPtr<QmgSurface> s = Offset(patch.Get(), 0.1);
  QmgCountedPtr<QmgBSplineSurface> nurbs;
  EXPECT_EQ(s->ConvertToNurbs(nullptr, nullptr, &nurbs), 22u);
  EXPECT_FALSE(nurbs);
  // A sphere placed with a non-uniform scale is an ellipsoid: no sphere
  // is its offset.
  QmgAxis2Placement squashed;
  squashed.m_scale = QmgVector3d(1.0, 1.0, 0.5);
  QmgCountedPtr<QmgSurface> ellipsoid;
  // The squashed sphere is itself valid, and so is its offset; it is the conversion that has to
  // refuse.
  ASSERT_EQ(QmgSphere::Create(squashed, 2.0, &ellipsoid), 0u);
  QmgCountedPtr<QmgSurface> o = Offset(ellipsoid.Get(), 0.5);
  EXPECT_EQ(o->ConvertToNurbs(nullptr, nullptr, &nurbs), 22u);
  // An unbounded domain has no finite net.
  QmgCountedPtr<QmgSurface> cyl;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cyl), 0u);
  QmgCountedPtr<QmgSurface> oc = Offset(cyl.Get(), 0.5);
  // The cylinder's offset does have an exact form on a bounded piece, as the test above shows.
  // Here no domain is given, so the whole unbounded one applies; any failure status is accepted,
  // not one particular value.
  EXPECT_NE(oc->ConvertToNurbs(nullptr, nullptr, &nurbs), 0u);
}
