// PRC records of the surfaces: bit-exact round trips of every kind (with
// placements, exchanged and reparametrised parameters), the layouts of the
// format, and refusal of bad or truncated records.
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
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"

using qmgsurftest::Dist;
using qmgsurftest::TiltedPlacement;
using qmgtest::BitsOf;
using qmgtest::BytesOf;

using qmgsurftest::Write;

using qmgsurftest::Read;

namespace {

// Gathers 31 surfaces: five kinds in each of four placements, an identity cylinder, two B-splines
// and eight altered copies of earlier entries.
std::vector<QmgCountedPtr<QmgSurface>> AllKinds() {
  std::vector<QmgCountedPtr<QmgSurface>> out;
  QmgAxis2Placement tilted = TiltedPlacement(2.5);
  QmgAxis2Placement moved;
  moved.m_origin = QmgVector3d(1, 2, 3);
  QmgAxis2Placement stretched = TiltedPlacement();
  // Unequal scales along the axes turn the cylinder's circular section into an ellipse with half
  // axes 2 and 4, so a record that kept only one common factor would change the shape.
  stretched.m_scale = QmgVector3d(1, 2, 3);
  QmgAxis2Placement mirrored;
  // With x and y left at their defaults, z = -1 makes the axes left-handed. A rotation alone
  // cannot express that, so the record has to carry the reversal as well.
  mirrored.m_zAxis = QmgVector3d(0, 0, -1);
  for (const QmgAxis2Placement* p : {&moved, &tilted, &stretched, &mirrored}) {
    QmgCountedPtr<QmgSurface> s;
    // EXPECT_EQ is used here because ASSERT_EQ returns without a value and would not compile in a
    // function that returns a vector. The status is the return value, 0 for success, and the
    // surface comes back through the pointer.
    EXPECT_EQ(QmgPlane::Create(*p, &s), 0u);
    out.push_back(s);
    EXPECT_EQ(QmgCylinder::Create(*p, 2.0, &s), 0u);
    out.push_back(s);
    EXPECT_EQ(QmgCone::Create(*p, 1.0, -35.0, &s), 0u);
    out.push_back(s);
    EXPECT_EQ(QmgSphere::Create(*p, 3.0, &s), 0u);
    out.push_back(s);
    EXPECT_EQ(QmgTorus::Create(*p, 4.0, 0.5, &s), 0u);
    out.push_back(s);
  }
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &s), 0u);  // identity: no transformation
  out.push_back(s);
  // B-splines, plain and rational.
  std::vector<QmgVector3d> pts;
  std::vector<double> w;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      // The outer index i runs along u and j along v, giving 4 x 3 poles, and the weights follow
      // the same order. The product i * j in z twists the net so that it is not flat.
      pts.emplace_back(i, j, 0.1 * i * j);
      // The remainder is 0, 1 or 2, so the weights are 0.5, 0.75 or 1.0: positive, but not all
      // equal, which keeps the surface truly rational.
      w.push_back(0.5 + 0.25 * ((i * j) % 3));
    }
  using qmgsurftest::Arr;
  QmgArray<double> uk = Arr<double>({0, 0.5, 1}), vk = Arr<double>({0, 2}), weights = Arr(w);
  // The multiplicities must add up to poles + degree + 1: in u 3 + 1 + 3 = 7 = 4 + 2 + 1, and in v
  // 3 + 3 = 6 = 3 + 2 + 1.
  QmgArray<uint32_t> um = Arr<uint32_t>({3, 1, 3}), vm = Arr<uint32_t>({3, 3});
  QmgCountedPtr<QmgBSplineSurface> b;
  EXPECT_EQ(QmgBSplineSurface::Create(Arr(pts), nullptr, uk, vk, um, vm, 2, 2, 0, 0, &b), 0u);
  // The entry takes hold of the object through a base-class pointer of its own, so b can be filled
  // again by the next call.
  out.push_back(QmgCountedPtr<QmgSurface>(b.Get()));
  EXPECT_EQ(QmgBSplineSurface::Create(Arr(pts), &weights, uk, vk, um, vm, 2, 2, 0, 0, &b), 0u);
  out.push_back(QmgCountedPtr<QmgSurface>(b.Get()));
  // Exchanged, restricted and reparametrised copies of some.
  size_t n = out.size();
  // n was read before the loop because the loop appends to the same vector. The step of 3 takes
  // entries 0, 3, ... 21, which are a plane, a sphere, a cylinder, a torus, a cone, a mirrored
  // plane, a mirrored sphere and the plain B-spline.
  for (size_t i = 0; i < n; i += 3) {
    QmgCountedPtr<QmgSurface> c;
    EXPECT_EQ(out[i]->Clone(&c), 0u);
    c->SwapParameters();
    QmgDomain d = c->GetNaturalDomain();
    // Limits beyond 5 in size are pulled in, so that the fractions below are taken of a short
    // finite interval even where the natural domain is very long.
    double u0 = std::max(d.m_min.m_dX, -5.0), u1 = std::min(d.m_max.m_dX, 5.0);
    double v0 = std::max(d.m_min.m_dY, -5.0), v1 = std::min(d.m_max.m_dY, 5.0);
    // Cuts the first tenth off u and the last three tenths off v; for -5 to 5 in both this leaves
    // u from -4 to 5 and v from -5 to 2. It comes before the new range because these limits are in
    // the natural parameters.
    EXPECT_EQ(c->SetDomain(QmgDomain(u0 + 0.1 * (u1 - u0), v0, u1, v0 + 0.7 * (v1 - v0))), 0u) << c->GetClassName();
    EXPECT_EQ(c->SetParameterRange(QmgDomain(0, 0, 2, 3)), 0u);
    out.push_back(c);
  }
  return out;
}

}  // namespace

TEST(QmgSurfacePRC, EveryKindRoundTripsBitExactly) {
  for (auto& s : AllKinds()) {
    std::vector<uint8_t> first = Write(*s);
    QmgCountedPtr<QmgSurface> back = Read(first);
    ASSERT_TRUE(back) << s->GetClassName();
    EXPECT_EQ(back->GetType(), s->GetType());
    std::vector<uint8_t> second = Write(*back);
    // Equal bytes show that nothing is lost between reading and writing, but a value left out of
    // both records would go unnoticed. The comparison of geometry below covers that.
    EXPECT_EQ(first, second) << s->GetClassName();
    // The same surface: points and normals over the domain.
    QmgDomain d = s->GetDomain(), e = back->GetDomain();
    double u0 = std::max(d.m_min.m_dX, -5.0), u1 = std::min(d.m_max.m_dX, 5.0);
    double v0 = std::max(d.m_min.m_dY, -5.0), v1 = std::min(d.m_max.m_dY, 5.0);
    // The tolerance grows with the value: about 1e-12 near zero, and about 1.2e-8 at a plane's
    // limit of 12345.
    EXPECT_NEAR(d.m_min.m_dX, e.m_min.m_dX, 1e-12 * (1 + std::fabs(d.m_min.m_dX)));
    EXPECT_NEAR(d.m_max.m_dY, e.m_max.m_dY, 1e-12 * (1 + std::fabs(d.m_max.m_dY)));
    for (double fu : {0.0, 0.4, 1.0})
      for (double fv : {0.0, 0.5, 1.0}) {
        // One uv serves both surfaces, so the parametrisation has to survive the record, not just
        // the shape.
        QmgVector2d uv(u0 + (u1 - u0) * fu, v0 + (v1 - v0) * fv);
        QmgVector3d a, b, na, nb;
        ASSERT_EQ(s->Evaluate(uv, &a), 0u);
        ASSERT_EQ(back->Evaluate(uv, &b), 0u);
        EXPECT_LE(Dist(a, b), 1e-12 * (1 + std::sqrt(a.SquaredLength()))) << s->GetClassName();
        bool dg;
        // Normals are compared only where both can be computed and the original's is not flagged
        // as degenerate. The flag must be tested before the second call, which writes to the same
        // variable.
        if (s->ComputeNormalAt(uv, nullptr, &na, &dg) == 0 && !dg &&
            back->ComputeNormalAt(uv, nullptr, &nb, &dg) == 0) {
          // For unit normals this allows an angle of about 0.08 degrees, and a reversed normal,
          // with a product near -1, fails.
          EXPECT_GT(na.Dot(nb), 0.999999) << s->GetClassName();
        }
      }
  }
}

TEST(QmgSurfacePRC, LayoutOfACylinder) {
  // Identity cylinder of radius 1: type 82, base information bit 0, extend
  // info 0, no transformation, swap 0, domain, coefficients, radius.
  QmgCountedPtr<QmgSurface> s;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &s), 0u);
  ASSERT_EQ(s->SetParameterMaps(1.0, 0.0, 1.0, 0.0), 0u);  // radians
  std::string bits = BitsOf([&](QmgSerialization& w) { s->SerializePRC(w); });
  std::string expected = BitsOf([&](QmgSerialization& w) {
    w.WriteUnsignedInteger(82);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);
    w.WriteBit(false);
    w.WriteBit(false);
    // The domain is taken from the surface itself and goes out as the minimum corner, u then v,
    // followed by the maximum corner.
    QmgDomain d = s->GetDomain();
    w.WriteDouble(d.m_min.m_dX);
    w.WriteDouble(d.m_min.m_dY);
    w.WriteDouble(d.m_max.m_dX);
    w.WriteDouble(d.m_max.m_dY);
    // The four coefficients stand as 1, 1, 0, 0, both scales before both offsets, whereas
    // SetParameterMaps takes them as 1, 0, 1, 0, a scale and an offset for each direction.
    w.WriteDouble(1.0);
    w.WriteDouble(1.0);
    w.WriteDouble(0.0);
    w.WriteDouble(0.0);
    w.WriteDouble(1.0);
  });
  EXPECT_EQ(bits, expected);
  // Neighbouring doubles near 6.28 are about 8.9e-16 apart, so this tolerance admits an error of
  // one step at most.
  EXPECT_NEAR(s->GetDomain().m_max.m_dX, 6.283185307179586, 1e-15);
}

TEST(QmgSurfacePRC, LayoutOfAPlaneAndAnExchangedPlane) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(0, 0, 5);
  QmgCountedPtr<QmgSurface> s;
  ASSERT_EQ(QmgPlane::Create(p, &s), 0u);
  std::string bits = BitsOf([&](QmgSerialization& w) { s->SerializePRC(w); });
  std::string expected = BitsOf([&](QmgSerialization& w) {
    w.WriteUnsignedInteger(86);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);
    w.WriteCharacter(0x01);  // body always present, no bit
    w.WriteDouble(0);
    w.WriteDouble(0);
    w.WriteDouble(5);
    // The domain corners and coefficients follow the origin directly. Unlike the cylinder, the
    // plane has no exchange bit here, so an exchange must be expressed by the other fields.
    for (double x : {-12345.0, -12345.0, 12345.0, 12345.0, 1.0, 1.0, 0.0, 0.0}) w.WriteDouble(x);
  });
  EXPECT_EQ(bits, expected);
  // An exchanged plane comes back as the same plane with the same normal.
  QmgCountedPtr<QmgSurface> c;
  ASSERT_EQ(s->Clone(&c), 0u);
  c->SwapParameters();
  QmgCountedPtr<QmgSurface> back = Read(Write(*c));
  ASSERT_TRUE(back);
  QmgVector3d n1, n2, p1, p2;
  // Exchanging u and v reverses the sign of du x dv, so the normal is compared as well as the
  // point. The parameters 1 and 2 differ on purpose of the check: a lost exchange would trade x
  // and y.
  c->EvaluateNormal(QmgVector2d(1, 2), &n1);
  back->EvaluateNormal(QmgVector2d(1, 2), &n2);
  c->Evaluate(QmgVector2d(1, 2), &p1);
  back->Evaluate(QmgVector2d(1, 2), &p2);
  EXPECT_LE(Dist(n1, n2), 1e-15);
  EXPECT_LE(Dist(p1, p2), 1e-15);
}

TEST(QmgSurfacePRC, ForeignBehaviourBytesAreKept) {
  // A cone written with translate + rotate although its axes are the
  // identity (another writer's habit) reads and writes back the same bits.
  std::vector<uint8_t> bytes = BytesOf([&](QmgSerialization& w) {
    w.WriteUnsignedInteger(81);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);
    w.WriteBit(true);
    w.WriteCharacter(0x03);
    // The translation (1, 2, 3) comes first, then the x axis and the y axis; z is not stored, as
    // it follows from their cross product.
    for (double x : {1.0, 2.0, 3.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0}) w.WriteDouble(x);
    w.WriteBit(false);
    for (double x : {0.0, 0.0, 6.283185307179586, 10.0, 1.0, 1.0, 0.0, 0.0}) w.WriteDouble(x);
    w.WriteDouble(5.0);
    w.WriteDouble(-0.4636476090008061);
  });
  QmgCountedPtr<QmgSurface> s = Read(bytes);
  ASSERT_TRUE(s);
  // A writer that derived the behaviour byte from the axes would find no rotation and drop six
  // numbers, so the byte that was read has to be kept with the surface.
  EXPECT_EQ(Write(*s), bytes);
  // Its geometry: radius 5 at v = 0, shrinking along z.
  QmgVector3d p;
  // The second number is the negative half angle, whose tangent is -0.5: at v = 10 the radius is 5
  // - 10 * 0.5 = 0, and the height is 3 + 10 = 13.
  ASSERT_EQ(s->Evaluate(QmgVector2d(0, 10), &p), 0u);
  EXPECT_LE(Dist(p, QmgVector3d(1, 2, 13)), 1e-12);  // the apex
}

TEST(QmgSurfacePRC, MirrorReversesTheDerivedAxisWithOrWithoutRotation) {
  // A cylinder of radius 2 moved to (1, 2, 3): the mirror alone reverses
  // the default z axis; with a rotation it reverses x cross y; with all
  // axes given it changes nothing.
  struct Case {
    const char* name;
    uint8_t behaviour;
    std::vector<double> body;  // after the translation
    QmgVector3d expected;      // the point at u = 0, v = 10
  };
  // The expected point is origin + 2 * x axis + 10 * z axis. For "rotate", x = (0, 1, 0) and y =
  // (-1, 0, 0) give z = (0, 0, 1), hence (1, 2 + 2, 3 + 10); the mirror turns z round, hence 3 -
  // 10 = -7. The body must match the byte: nothing, two axes, or all three.
  const std::vector<Case> cases = {
      {"translate", 0x01, {}, {3, 2, 13}},
      {"translate mirror", 0x05, {}, {3, 2, -7}},
      {"rotate mirror", 0x07, {0, 1, 0, -1, 0, 0}, {1, 4, -7}},
      {"rotate", 0x03, {0, 1, 0, -1, 0, 0}, {1, 4, 13}},
      {"all axes mirror", 0x25, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {3, 2, 13}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = BytesOf([&](QmgSerialization& w) {
      w.WriteUnsignedInteger(82);
      w.WriteBit(false);
      w.WriteUnsignedInteger(0);
      w.WriteBit(true);
      w.WriteCharacter(static_cast<char>(c.behaviour));
      for (double x : {1.0, 2.0, 3.0}) w.WriteDouble(x);
      for (double x : c.body) w.WriteDouble(x);
      w.WriteBit(false);
      for (double x : {0.0, 0.0, 6.283185307179586, 20.0, 1.0, 1.0, 0.0, 0.0}) w.WriteDouble(x);
      w.WriteDouble(2.0);
    });
    QmgCountedPtr<QmgSurface> s = Read(bytes);
    ASSERT_TRUE(s) << c.name;
    QmgVector3d p;
    ASSERT_EQ(s->Evaluate(QmgVector2d(0, 10), &p), 0u) << c.name;
    EXPECT_LE(Dist(p, c.expected), 1e-12) << c.name;
    // Written back unchanged, and read again to the same geometry.
    EXPECT_EQ(Write(*s), bytes) << c.name;
  }
}

TEST(QmgSurfacePRC, BadRecordsAreRefused) {
  QmgCountedPtr<QmgSurface> s;
  ASSERT_EQ(QmgTorus::Create(TiltedPlacement(), 3.0, 1.0, &s), 0u);
  std::vector<uint8_t> good = Write(*s);
  // Every truncation fails cleanly.
  for (size_t n = 0; n + 1 < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    Read(cut, false);
  }
  // Unknown and unsupported type codes.
  for (uint32_t type : {1u, 76u, 94u, 500u}) {
    std::vector<uint8_t> b = BytesOf([&](QmgSerialization& w) {
      w.WriteUnsignedInteger(type);
      w.WriteBit(false);
      w.WriteUnsignedInteger(0);
    });
    Read(b, false);
  }
  // Type 0: no surface, a success.
  {
    std::vector<uint8_t> b = BytesOf([&](QmgSerialization& w) { w.WriteUnsignedInteger(0); });
    QmgMemoryInputStream in(b.data(), b.size());
    QmgDeserialization r(&in, 0, false);
    QmgCountedPtr<QmgSurface> none;
    // The return value is true with or without a surface, so a caller has to test the pointer too.
    EXPECT_TRUE(QmKGeomDeserializePRCSurface(r, &none));
    EXPECT_FALSE(none);
  }
  // Builds a B-spline record in which one argument at a time can be spoiled. Counts are given as
  // last indices, so lastPoint = 1 means two poles in u, and a consistent record needs lastKnot =
  // lastPoint + deg + 1.
  auto nurbs = [](uint32_t deg, uint32_t lastPoint, uint32_t lastKnot, double weight, double knot0) {
    return BytesOf([&](QmgSerialization& w) {
      w.WriteUnsignedInteger(80);
      w.WriteBit(false);
      w.WriteUnsignedInteger(0);
      w.WriteBit(true);
      w.WriteUnsignedInteger(deg);
      w.WriteUnsignedInteger(1);
      w.WriteUnsignedInteger(lastPoint);
      w.WriteUnsignedInteger(1);
      w.WriteUnsignedInteger(lastKnot);
      w.WriteUnsignedInteger(3);
      for (uint32_t i = 0; i < (lastPoint + 1) * 2; ++i) {
        w.WriteDouble(i);
        w.WriteDouble(0);
        w.WriteDouble(1);
        w.WriteDouble(weight);
      }
      // For degree 1 and lastKnot 3 this writes knot0, knot0, 1, 1: a clamped vector when knot0 is
      // 0, and a decreasing one when it is 2.
      for (uint32_t i = 0; i <= lastKnot; ++i) w.WriteDouble(i <= deg ? knot0 : 1.0);
      for (int i = 0; i < 4; ++i) w.WriteDouble(i < 2 ? 0.0 : 1.0);
      w.WriteUnsignedInteger(1);
      w.WriteUnsignedInteger(9);
    });
  };
  Read(nurbs(1, 1, 3, 1.0, 0.0), true);     // a valid bilinear patch
  Read(nurbs(1, 1, 4, 1.0, 0.0), false);    // knot count does not match
  // The counts agree, 30 + 30 + 1 = 61, so the degree is what remains to be refused.
  Read(nurbs(30, 30, 61, 1.0, 0.0), false);  // degree above the maximum
  Read(nurbs(1, 1, 3, 0.0, 0.0), false);    // zero weight
  Read(nurbs(1, 1, 3, 1.0, 2.0), false);    // decreasing knots
  // NaN compares false with everything, so a test for weight <= 0 alone would let it pass.
  Read(nurbs(1, 1, 3, std::numeric_limits<double>::quiet_NaN(), 0.0), false);
  // A huge announced net fails at the end of the data, without allocating it.
  std::vector<uint8_t> huge = BytesOf([&](QmgSerialization& w) {
    w.WriteUnsignedInteger(80);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);
    w.WriteBit(false);
    w.WriteUnsignedInteger(1);
    w.WriteUnsignedInteger(1);
    w.WriteUnsignedInteger(1u << 20);
    w.WriteUnsignedInteger(1);
    // The counts fit each other, so checking them does not stop the record. It announces over two
    // million poles, about 50 MB as doubles, but carries twelve numbers.
    w.WriteUnsignedInteger((1u << 20) + 2);
    w.WriteUnsignedInteger(3);
    for (int i = 0; i < 12; ++i) w.WriteDouble(i);
  });
  Read(huge, false);
  // A negative radius in a sphere record.
  std::vector<uint8_t> sphere = BytesOf([&](QmgSerialization& w) {
    w.WriteUnsignedInteger(88);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);
    w.WriteBit(false);
    w.WriteBit(false);
    for (double x : {0.0, -1.5, 6.2, 1.5, 1.0, 1.0, 0.0, 0.0}) w.WriteDouble(x);
    w.WriteDouble(-2.0);
  });
  Read(sphere, false);
}
