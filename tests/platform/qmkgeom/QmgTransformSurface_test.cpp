// Transform surfaces (a basis surface carried by a function of space):
// partials against closed forms (a sheared elliptic cylinder) and finite
// differences, the exact B-spline form, the non-linear function kept for
// the round trip, bit-exact PRC records, and bad records and arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "QmgTestHelpers.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTransformSurface.h"

using qmgsurftest::Dist;
using qmgsurftest::ExpectDerivativesMatchDifferences;
using qmgsurftest::TiltedPlacement;
using qmgtest::BytesOf;

using qmgsurftest::Write;

using qmgsurftest::Read;

namespace {

// Carries a basis surface through a function of space and checks the resulting points, partials,
// B-spline form and PRC records. The helpers create functions as raw pointers, and the surface
// creator takes them over even when it fails, so a function must not be used or passed again after
// that call. Linear functions are evaluated and converted, while the non-linear one is just stored
// and written back. The last test also assembles records by hand to reach input that the creator
// would refuse.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

// p' = (3x, y + 0.5z, z) + T.
const QmgVector3d kShear[3] = {{3, 0, 0}, {0, 1, 0}, {0, 0.5, 1}};
const QmgVector3d kMove(1.0, -2.0, 0.5);

// The three vectors are the images of the x, y and z axes, that is, the columns of the matrix. The
// point (2, 0, 4) goes to (3*2 + 1, 0.5*4 - 2, 4 + 0.5) = (7, 0, 4.5). Each call makes a new
// function, since its receiver takes ownership.
QmgMathFunction3d* Shear() { return QmgMathFunction3d::CreateLinear(kShear, kMove); }

QmgMathFunction3d* Translation(const QmgVector3d& t) {
  const QmgVector3d id[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  return QmgMathFunction3d::CreateLinear(id, t);
}

// A non-linear function holding two linear parts.
QmgMathFunction3d* NonLinear() {
  QmgMathFunction3d* f = new QmgMathFunction3d();
  f->m_uiType = 912;
  // The children belong to this function from here on. They differ from each other, and the
  // numbers below are distinct, so that a value put in the wrong place changes the record.
  f->m_children[0] = Shear();
  f->m_children[1] = Translation(QmgVector3d(0, 0, 1));
  f->m_ad[0] = 0.25;
  f->m_ad[1] = -1.0;
  f->m_ai[0] = 7;
  f->m_ai[2] = -3;
  return f;
}

// Does not delete f after a failure, because the creator has already done so. The result is then
// empty, which callers check before using it.
QmgCountedPtr<QmgSurface> Transform(QmgSurface* basis, QmgMathFunction3d* f) {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgTransformSurface::Create(basis, f, &s), 0u);
  return s;
}

// Sixteen poles form a single cubic piece: two end knots of multiplicity 4 give 8 - 3 - 1 = 4
// poles in each direction. The parameter ranges differ, [0, 1] and [0, 2], so exchanged directions
// would be noticed.
QmgCountedPtr<QmgSurface> BicubicPatch() {
  std::vector<QmgVector3d> pts;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) pts.emplace_back(i, j, 0.3 * std::sin(i + 0.5 * j) + 0.1 * i * j);
  using qmgsurftest::Arr;
  QmgCountedPtr<QmgBSplineSurface> b;
  EXPECT_EQ(QmgBSplineSurface::Create(Arr(pts), nullptr, Arr<double>({0, 1}), Arr<double>({0, 2}),
                                      Arr<uint32_t>({4, 4}), Arr<uint32_t>({4, 4}), 3, 3, 0, 0, &b),
            0u);
  // Takes a second reference under the base type before b gives up its own.
  return QmgCountedPtr<QmgSurface>(b.Get());
}

QmgCountedPtr<QmgSurface> Cylinder(const QmgAxis2Placement& p, double r) {
  QmgCountedPtr<QmgSurface> c;
  EXPECT_EQ(QmgCylinder::Create(p, r, &c), 0u);
  return c;
}

}  // namespace

// The shear of the cylinder of radius 2 (u in degrees, v along the axis):
// S = (6 cos a + 1, 2 sin a + 0.5 v - 2, v + 0.5), a = u pi / 180. Every
// partial up to order 4 against the closed form.
TEST(QmgTransformSurface, PartialsMatchTheClosedForm) {
  QmgCountedPtr<QmgSurface> cylinder = Cylinder(QmgAxis2Placement(), 2.0);
  QmgCountedPtr<QmgSurface> s = Transform(cylinder.Get(), Shear());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetType(), kQmgTypeTransformSurface);
  EXPECT_TRUE(s->IsKindOf(kQmgTypeParametricSurface));
  EXPECT_EQ(s->GetPRCType(), 93u);
  // Periodicity comes from the basis: a shear moves the points, but u and u + 360 still meet.
  EXPECT_TRUE(s->IsPeriodicInDirection(true));
  EXPECT_FALSE(s->IsPeriodicInDirection(false));
  const double k = kPi / 180.0;
  for (double u : {0.0, 37.0, 181.5, 359.0})
    for (double v : {-3.0, 0.0, 2.25}) {
      // Partials up to order n in both directions need (n + 1)^2 slots, here 5 * 5, with partial
      // (i, j) at i * 5 + j.
      QmgVector3d e[25];
      ASSERT_EQ(s->EvaluateDerivativesAt(QmgVector2d(u, v), 4, nullptr, 0, e), 0u);
      double a = u * k;
      for (uint32_t i = 0; i <= 4; ++i)
        for (uint32_t j = 0; j <= 4; ++j) {
          // Stays zero for mixed partials and for order 2 and up in v, since the surface is a
          // function of u plus a linear function of v.
          QmgVector3d want;
          if (i == 0 && j == 0) {
            want = QmgVector3d(6 * std::cos(a) + 1, 2 * std::sin(a) + 0.5 * v - 2, v + 0.5);
          } else if (j == 0) {
            // Each derivative in u brings a factor k and turns the angle by a quarter. At u = 0
            // and i = 1 the result is (0, 2k, 0), about 0.0349 in y.
            double f = std::pow(k, double(i)), shift = i * kPi / 2;
            want = QmgVector3d(6 * std::cos(a + shift) * f, 2 * std::sin(a + shift) * f, 0);
          } else if (i == 0 && j == 1) {
            // The cylinder moves along z with v, so this is the third column of the shear.
            want = QmgVector3d(0, 0.5, 1);
          }
          // The added 1 leaves an absolute allowance of 1e-12 where the expected partial is zero.
          EXPECT_LE(Dist(e[i * 5 + j], want), 1e-12 * (1 + std::sqrt(want.SquaredLength())))
              << "partial (" << i << "," << j << ") at (" << u << ", " << v << ")";
        }
    }
}

TEST(QmgTransformSurface, DerivativesMatchFiniteDifferences) {
  QmgCountedPtr<QmgSurface> patch = BicubicPatch(), sphere;
  ASSERT_EQ(QmgSphere::Create(TiltedPlacement(1.5), 2.0, &sphere), 0u);
  std::vector<std::pair<std::string, QmgCountedPtr<QmgSurface>>> cases = {
      {"patch", Transform(patch.Get(), Shear())},
      {"placed sphere", Transform(sphere.Get(), Shear())},
      {"transform of a transform", QmgCountedPtr<QmgSurface>()}};
  // Filled in afterwards, because its basis is the first entry, which does not exist until the
  // list has been built.
  cases[2].second = Transform(cases[0].second.Get(), Translation(QmgVector3d(0, 1, 2)));
  // The transform surface's own placement and maps apply on top.
  QmgCountedPtr<QmgSurface> changed;
  // Changes are made to a clone, since the unplaced original is needed for the point check at the
  // end of the test.
  ASSERT_EQ(cases[1].second->Clone(&changed), 0u);
  ASSERT_EQ(changed->SetPlacement(TiltedPlacement(0.5)), 0u);
  changed->SwapParameters();
  ASSERT_EQ(changed->SetParameterRange(QmgDomain(0, 0, 2, 3)), 0u);
  cases.push_back({"placed, swapped, rescaled", changed});
  for (auto& [name, s] : cases) {
    ASSERT_TRUE(s) << name;
    QmgDomain d = s->GetDomain();
    for (double f : {0.2, 0.5, 0.8}) {
      // The fractions run against each other, (0.2, 0.8), (0.5, 0.5), (0.8, 0.2), so the points
      // are not all on the diagonal of the domain.
      QmgVector2d uv(d.m_min.m_dX + f * (d.m_max.m_dX - d.m_min.m_dX),
                     d.m_min.m_dY + (1 - f) * (d.m_max.m_dY - d.m_min.m_dY));
      ExpectDerivativesMatchDifferences(*s, uv, 1e-6, name);
    }
  }
  // A point of the placed transform is the placement of the function of
  // the basis point.
  QmgVector3d p, b;
  QmgCountedPtr<QmgSurface> plain = cases[1].second;
  ASSERT_EQ(plain->Evaluate(QmgVector2d(40, 10), &p), 0u);
  ASSERT_EQ(sphere->Evaluate(QmgVector2d(40, 10), &b), 0u);
  // The basis point already includes the sphere's own placement and scale, so the function applies
  // to placed coordinates.
  QmgVector3d want = kShear[0] * b.m_dX + kShear[1] * b.m_dY + kShear[2] * b.m_dZ + kMove;
  EXPECT_LE(Dist(p, want), 1e-12 * (1 + std::sqrt(want.SquaredLength())));
}

TEST(QmgTransformSurface, LinearFunctionsConvertExactly) {
  // A B-spline basis: the same parameters.
  QmgCountedPtr<QmgSurface> patch = BicubicPatch();
  QmgCountedPtr<QmgSurface> s = Transform(patch.Get(), Shear());
  // This placement acts after the function, so the converted poles must contain both.
  ASSERT_EQ(s->SetPlacement(TiltedPlacement(2.0)), 0u);
  QmgCountedPtr<QmgBSplineSurface> n;
  ASSERT_EQ(s->ConvertToNurbs(nullptr, nullptr, &n), 0u);
  ASSERT_TRUE(n);
  for (double u : {0.0, 0.3, 1.0})
    for (double v : {0.0, 1.1, 2.0}) {
      QmgVector3d a, b;
      ASSERT_EQ(s->Evaluate(QmgVector2d(u, v), &a), 0u);
      ASSERT_EQ(n->Evaluate(QmgVector2d(u, v), &b), 0u);
      EXPECT_LE(Dist(a, b), 1e-12 * (1 + std::sqrt(a.SquaredLength())));
    }
  // A cylinder over a bounded part: the rational net lies on the sheared
  // cylinder ((x - 1) / 6)^2 + ((y + 2 - 0.5 (z - 0.5)) / 2)^2 = 1.
  QmgCountedPtr<QmgSurface> cylinder = Cylinder(QmgAxis2Placement(), 2.0);
  s = Transform(cylinder.Get(), Shear());
  // The cylinder has no end along its axis, so the conversion needs limits: 10 to 300 degrees
  // around it and -1 to 2 along it.
  QmgDomain part(10, -1, 300, 2);
  ASSERT_EQ(s->ConvertToNurbs(&part, nullptr, &n), 0u);
  ASSERT_TRUE(n);
  QmgDomain nd = n->GetDomain();
  EXPECT_NEAR(nd.m_min.m_dX, 10, 1e-9);
  EXPECT_NEAR(nd.m_max.m_dY, 2, 1e-9);
  for (int i = 0; i <= 6; ++i)
    for (int j = 0; j <= 3; ++j) {
      QmgVector3d q;
      double u = nd.m_min.m_dX + (nd.m_max.m_dX - nd.m_min.m_dX) * i / 6;
      double v = nd.m_min.m_dY + (nd.m_max.m_dY - nd.m_min.m_dY) * j / 3;
      ASSERT_EQ(n->Evaluate(QmgVector2d(u, v), &q), 0u);
      // Undoes the shear: v is z - 0.5, which leaves the cosine in x and the sine in y. The point
      // (7, -2, 0.5) gives c = 1 and sn = 0. The check needs no parameters, since those of a
      // rational arc are not angles.
      double c = (q.m_dX - 1) / 6, sn = (q.m_dY + 2 - 0.5 * (q.m_dZ - 0.5)) / 2;
      EXPECT_NEAR(c * c + sn * sn, 1.0, 1e-12);
    }
  // Unbounded domain, non-linear function: no exact form.
  EXPECT_EQ(s->ConvertToNurbs(nullptr, nullptr, &n), kQmgSurfaceBadArgument);
  // The pointer still held the previous result, so this shows that a failed conversion clears it.
  EXPECT_FALSE(n);
  // The patch is bounded, which leaves the function as the sole obstacle and explains the
  // different status.
  QmgCountedPtr<QmgSurface> bent = Transform(patch.Get(), NonLinear());
  EXPECT_EQ(bent->ConvertToNurbs(nullptr, nullptr, &n), kQmgSurfaceNotAvailable);
  EXPECT_FALSE(n);
}

TEST(QmgTransformSurface, NonLinearFunctionsAreKeptButNotEvaluated) {
  QmgCountedPtr<QmgSurface> patch = BicubicPatch();
  QmgCountedPtr<QmgSurface> s = Transform(patch.Get(), NonLinear());
  QmgVector3d p;
  EXPECT_EQ(s->Evaluate(QmgVector2d(0.5, 0.5), &p), kQmgSurfaceNotAvailable);
  QmgBox box;
  EXPECT_NE(s->ComputeBox(nullptr, &box), 0u);
  // Writing must succeed even though evaluation does not; this is what keeps such a function
  // through a round trip.
  std::vector<uint8_t> first = Write(*s);
  QmgCountedPtr<QmgSurface> back = Read(first);
  ASSERT_TRUE(back);
  EXPECT_EQ(Write(*back), first);
  // Still owned by the surface that was read, so it is valid while back lives and must not be
  // deleted here.
  const QmgMathFunction3d* f = static_cast<QmgTransformSurface*>(back.Get())->GetFunction();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_uiType, 912u);
  EXPECT_EQ(f->m_ai[2], -3);
  EXPECT_EQ(f->m_ad[0], 0.25);
}

TEST(QmgTransformSurface, PRCRecordsRoundTrip) {
  QmgCountedPtr<QmgSurface> sphere, plane;
  ASSERT_EQ(QmgSphere::Create(TiltedPlacement(1.5), 2.0, &sphere), 0u);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  QmgCountedPtr<QmgSurface> cylinder = Cylinder(TiltedPlacement(), 1.0);
  std::vector<QmgCountedPtr<QmgSurface>> kinds = {Transform(sphere.Get(), Shear()),
                                                  Transform(cylinder.Get(), Translation(QmgVector3d(1, 2, 3))),
                                                  Transform(BicubicPatch().Get(), Shear()),
                                                  Transform(plane.Get(), Shear())};
  // Adds a transform whose basis is itself a transform, so reading has to recurse.
  kinds.push_back(Transform(kinds[0].Get(), Translation(QmgVector3d(0, 0, 1))));
  QmgCountedPtr<QmgSurface> changed;
  ASSERT_EQ(kinds[0]->Clone(&changed), 0u);
  // The changes go to a clone, which leaves the first entry and the nested one built on it as they
  // were. The domain and range are set after the swap, so their first pair belongs to the
  // exchanged first parameter.
  ASSERT_EQ(changed->SetPlacement(TiltedPlacement(3.0)), 0u);
  changed->SwapParameters();
  ASSERT_EQ(changed->SetDomain(QmgDomain(-60, 10, 30, 200)), 0u);
  ASSERT_EQ(changed->SetParameterRange(QmgDomain(0, 0, 2, 3)), 0u);
  kinds.push_back(changed);
  for (auto& s : kinds) {
    ASSERT_TRUE(s);
    std::vector<uint8_t> first = Write(*s);
    ASSERT_FALSE(first.empty());
    QmgCountedPtr<QmgSurface> back = Read(first);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetType(), kQmgTypeTransformSurface);
    EXPECT_EQ(Write(*back), first);
    QmgCountedPtr<QmgSurface> copy;
    ASSERT_EQ(back->Clone(&copy), 0u);
    // Cloning what was read must not lose a field either, and equal bytes show that.
    EXPECT_EQ(Write(*copy), first);
    EXPECT_EQ(back->IsPeriodicInDirection(true), s->IsPeriodicInDirection(true));
    EXPECT_EQ(back->IsPeriodicInDirection(false), s->IsPeriodicInDirection(false));
    EXPECT_EQ(back->HasReversedOrientation(), s->HasReversedOrientation());
    QmgDomain d = s->GetDomain();
    // Planes and cylinders reach out to the unbounded marker, so the samples are cut to within 5
    // of zero. Shorter ranges stay whole, such as [0, 1] by [0, 2] for the patch.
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

TEST(QmgTransformSurface, BadInputGivesAStatus) {
  QmgCountedPtr<QmgSurface> s, plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  // Arguments (the function is deleted on failure: the leak checker
  // watches).
  EXPECT_EQ(QmgTransformSurface::Create(nullptr, Shear(), &s), kQmgSurfaceBadArgument);
  EXPECT_FALSE(s);
  EXPECT_EQ(QmgTransformSurface::Create(plane.Get(), nullptr, &s), kQmgSurfaceBadArgument);
  EXPECT_EQ(QmgTransformSurface::Create(plane.Get(), Shear(), nullptr), kQmgSurfaceBadArgument);
  QmgMathFunction3d* bad = Shear();
  // The function is spoilt after creation, so the surface creator has to look at the coefficients
  // itself. It also deletes the function, which is why the variable is then simply given a new
  // one.
  bad->m_ad[4] = kNaN;
  EXPECT_EQ(QmgTransformSurface::Create(plane.Get(), bad, &s), kQmgSurfaceBadArgument);
  bad = NonLinear();
  // Must be deleted by hand: once the slot is null, the parent can no longer reach this child to
  // free it.
  delete bad->m_children[1];
  bad->m_children[1] = nullptr;
  EXPECT_EQ(QmgTransformSurface::Create(plane.Get(), bad, &s), kQmgSurfaceBadArgument);
  EXPECT_FALSE(s);
  s = Transform(plane.Get(), Shear());
  QmgVector3d e[25];
  EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(kNaN, 0), 1, nullptr, 0, e), kQmgSurfaceBadArgument);
  // Order 4 is accepted in the closed-form test and 5 is refused. It would need 36 slots, more
  // than the array has.
  EXPECT_EQ(s->EvaluateDerivativesAt(QmgVector2d(0, 0), 5, nullptr, 0, e), kQmgSurfaceBadArgument);

  // Records: every truncation, a NaN coefficient, a stored reference, a
  // missing basis, an unknown function type.
  std::vector<uint8_t> good = Write(*s);
  // Written as n + 1 < size so that an empty record gives no rounds instead of wrapping around
  // below zero. Each prefix is copied, which puts the end of the data exactly at the cut.
  for (size_t n = 0; n + 1 < good.size(); ++n) Read(std::vector<uint8_t>(good.begin(), good.begin() + long(n)), false);
  QmgTransformSurface* raw = static_cast<QmgTransformSurface*>(s.Get());
  // Writes into the stored function directly, past the check made at creation. Writing still
  // succeeds, so it is the reader that must refuse the value.
  raw->m_function->m_ad[10] = kNaN;
  Read(Write(*s), false);
  // Made finite again, because the records below write this same function.
  raw->m_function->m_ad[10] = 0.0;
  // Writes the common head of a record, with the parameterization taken from s, and leaves the
  // rest to the caller. It holds s by reference and raw points into it, so s must stay in place
  // until the last of these records has been built.
  auto record = [&](const std::function<void(QmgSerialization&)>& fields) {
    return BytesOf([&](QmgSerialization& w) {
      w.WriteUnsignedInteger(93);
      w.WriteBit(false);  // base information
      w.WriteUnsignedInteger(0);
      w.WriteBit(false);  // no transformation
      s->WritePRCParameterization(w, true);
      fields(w);
    });
  };
  // A well-formed record built by hand must be read. Without this control, the refusals below
  // could come from a mistake in the common head.
  Read(record([&](QmgSerialization& w) {
         w.WriteBit(false);
         EXPECT_TRUE(plane->SerializePRC(w));
         raw->m_function->Write(w);
       }),
       true);
  Read(record([&](QmgSerialization& w) {
         w.WriteBit(true);  // a stored surface
         w.WriteUnsignedInteger(1);
         raw->m_function->Write(w);
       }),
       false);
  Read(record([&](QmgSerialization& w) {
         w.WriteBit(false);
         w.WriteUnsignedInteger(0);  // no basis
         raw->m_function->Write(w);
       }),
       false);
  // The twelve numbers after the type keep the record from ending right there, so the refusal is
  // due to the type and not to missing data.
  for (uint32_t type : {0u, 901u, 910u, 913u}) {
    Read(record([&](QmgSerialization& w) {
           w.WriteBit(false);
           EXPECT_TRUE(plane->SerializePRC(w));
           w.WriteUnsignedInteger(type);
           for (int i = 0; i < 12; ++i) w.WriteDouble(0.0);
         }),
         false);
  }

  // Functions nested deeper than the reader takes are refused when
  // created, so nothing is written that cannot be read back; the reader
  // refuses them in a file.
  QmgMathFunction3d* deep = Shear();
  // Each round makes the function so far the first child of a new one, so the nesting grows by one
  // level, to 40 levels above the shear.
  for (int i = 0; i < 40; ++i) {
    QmgMathFunction3d* f = new QmgMathFunction3d();
    f->m_uiType = 912;
    f->m_children[0] = deep;
    f->m_children[1] = Translation(QmgVector3d(0, 0, 1));
    deep = f;
  }
  // Has to come before the creator is tried with the same function, since that call fails and
  // deletes it.
  Read(record([&](QmgSerialization& w) {
         w.WriteBit(false);
         EXPECT_TRUE(plane->SerializePRC(w));
         deep->Write(w);
       }),
       false);
  EXPECT_EQ(QmgTransformSurface::Create(plane.Get(), deep, &s), kQmgSurfaceBadArgument);

  // A chain of transforms deeper than the reader takes fails cleanly; a
  // moderate one reads and evaluates.
  QmgCountedPtr<QmgSurface> chain = plane;
  // Each new surface keeps the previous one as its basis, so reassigning the variable does not
  // lose the chain. The limit here is the depth of surfaces, not of functions: creating and
  // writing 100 levels succeeds.
  for (int i = 1; i <= 100; ++i) {
    chain = Transform(chain.Get(), Translation(QmgVector3d(0, 0, 0.01)));
    if (i == 10) {
      QmgCountedPtr<QmgSurface> back = Read(Write(*chain));
      ASSERT_TRUE(back);
      QmgVector3d p;
      ASSERT_EQ(back->Evaluate(QmgVector2d(1, 2), &p), 0u);
      // Ten shifts of 0.01 add up along z, while x stays at the plane's own parameter.
      EXPECT_NEAR(p.m_dZ, 0.1, 1e-12);
      EXPECT_NEAR(p.m_dX, 1.0, 1e-12);
    }
  }
  Read(Write(*chain), false);
}
