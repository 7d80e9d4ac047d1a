// The arithmetic shared by both sides of the normal coder and the coder's
// quantisation on the tolerance grid.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "CompressedTessMeshes.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/compressedbrep/QmVJBitBuffer.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedtess/VJNormalCoding.h"

using namespace vjtesstest;

namespace {
class VJNormalCoding : public CoderState {};
constexpr double kPi = 3.14159265358979323846;

bool Same(const PrcPt& a, const PrcPt& b, double eps) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}
}  // namespace

// The length starts its descent next to the rounded square root; it must
// stop exactly where the descent from the coder's first guess stops on the
// squared length rounded to single precision, for lengths of every
// magnitude, from meshes (differences of single-precision points, small
// grids) and from arbitrary vectors, and beyond the single-precision
// range, where the squared length is not rounded.
TEST(VJVectorLength, StopsWhereTheDescentFromTheFirstGuessStops) {
  std::mt19937_64 g(14739);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_real_distribution<float> coordinate(-1000, 1000);
  std::uniform_int_distribution<int> exponent(-62, 62);
  auto check = [](const PrcPt& v) {
    double q = v.x * v.x + v.y * v.y + v.z * v.z;
    if (q >= static_cast<double>(std::numeric_limits<float>::min()) &&
        q <= static_cast<double>(std::numeric_limits<float>::max()))
      q = static_cast<double>(static_cast<float>(q));
    ASSERT_EQ(VectorLength(v), VectorLengthByDescent(q)) << v.x << " " << v.y << " " << v.z;
  };
  for (int i = 0; i < 300000; ++i) {
    const double s = std::ldexp(1.0, exponent(g));
    check(PrcPt(unit(g) * s, unit(g) * s, unit(g) * s));
    const PrcPt a(coordinate(g), coordinate(g), coordinate(g)), b(coordinate(g), coordinate(g), coordinate(g));
    check(a - b);
  }
  for (int x = -12; x <= 12; ++x)
    for (int y = -12; y <= 12; ++y)
      for (int z = 0; z <= 12; ++z)
        for (double s : {1.0, 0.1, 1e-3, 7.0, 1e6}) check(PrcPt(x * s, y * s, z * s));
  for (double big : {1e20, 3e25, 1e100, 1e-25, 1e-150}) check(PrcPt(big, big / 3, 0));
}

// Every single-precision squared length has its length after one step of
// the descent: over a stride of the mantissas of two binades (every
// magnitude is one of them scaled by a power of 4, which scales the
// descent exactly), at both ends of the single-precision range too.
TEST(VJVectorLength, EveryMantissaStopsWhereTheFirstGuessDescentStops) {
  uint64_t checked = 0;
  for (uint32_t bits = std::bit_cast<uint32_t>(1.0f); bits < std::bit_cast<uint32_t>(4.0f); bits += 61) {
    const double f = static_cast<double>(std::bit_cast<float>(bits));
    for (int scale : {0, -63, 63}) {
      // A vector whose squared length is f scaled by 4^scale, or next to it.
      const PrcPt v(std::ldexp(std::sqrt(f), scale), 0, 0);
      const double q = static_cast<double>(static_cast<float>(v.x * v.x));
      ASSERT_EQ(VectorLength(v), VectorLengthByDescent(q)) << f << " scaled by 4^" << scale;
      ++checked;
    }
  }
  EXPECT_GT(checked, 800000u);
}

// The single-precision length: digits of the squared length below single
// precision do not count; beyond that range every digit does.
TEST(VJVectorLength, IsTheSinglePrecisionLength) {
  struct Case {
    PrcPt v;
    double length;
  };
  const Case exact[] = {
      {PrcPt(1, 1e-4, 0), 1.0},                    // 1 + 1e-8 rounds to 1
      {PrcPt(0, -2e-4, 2), 2.0},
      {PrcPt(1, std::ldexp(1.0, -12), 0), 1.0},    // 1 + 2^-24: the tie goes to 1
      {PrcPt(3, 4, 12), 13.0},
  };
  for (const Case& c : exact) EXPECT_EQ(VectorLength(c.v), c.length) << c.v.x << " " << c.v.y << " " << c.v.z;
  PrcPt u(1, 1e-4, 0);
  ASSERT_EQ(u.Normalize(), 0);
  EXPECT_EQ(u.x, 1.0) << "made unit by the single-precision length";
  const double big = VectorLength(PrcPt(1e20, 1e15, 0));
  EXPECT_NEAR(big, std::sqrt(1e40 + 1e30), 2e-16 * big);
  EXPECT_GT(big, 1e20 * (1 + 1e-11)) << "beyond the single-precision range the small term counts";
}

TEST_F(VJNormalCoding, AnglesSeriesAndLengths) {
  SetNormalAngleBits(10);
  EXPECT_EQ(GetNormalAngleMax(), 1023u);
  EXPECT_DOUBLE_EQ(GetNormalAngleStep(), kPi / 2 / 1023);
  EXPECT_NEAR(SeriesCos(kPi / 2), 0.0, 1e-15);
  EXPECT_NEAR(SeriesSin(kPi / 4), std::sin(kPi / 4), 1e-5);
  for (double x : {-7.0, -3.0, -1.2, -0.3, 0.0, 0.5, 1.4, 2.0, 3.1, 6.0, 12.5}) {
    EXPECT_NEAR(SeriesCos(x), std::cos(x), 1e-4) << x;
    EXPECT_NEAR(SeriesSin(x), std::sin(x), 1e-4) << x;
  }
  for (const PrcPt& v : {PrcPt(3, 4, 0), PrcPt(1e-5, 0, 0), PrcPt(1e5, 2e5, 2e5), PrcPt(0.1, 0.2, 0.2)}) {
    const double single = std::sqrt(static_cast<double>(static_cast<float>(v.Dot(v))));
    EXPECT_NEAR(VectorLength(v), single, 1e-15 * single);
  }
  // Halfway between two codes keeps the lower one.
  uint32_t t = 0, p = 0;
  QuantizeAngles(2.5 * GetNormalAngleStep(), 2.6 * GetNormalAngleStep(), t, p);
  EXPECT_EQ(t, 2u);
  EXPECT_EQ(p, 3u);
  QuantizeAngles(kPi / 2, kPi, t, p);
  EXPECT_EQ(t, 1023u);
  EXPECT_EQ(p, 1023u) << "clamped to the largest code";
  // A vector of length 1e-8 does not normalise and stays as it is.
  PrcPt tiny(1e-8, 0, 0);
  EXPECT_EQ(tiny.Normalize(), -1);
  EXPECT_EQ(tiny.x, 1e-8);
}

TEST_F(VJNormalCoding, CornerFrameAxisByTheTriangleShape) {
  struct Case {
    PrcPt p0, p1, p2;
    PrcPt e1;
  };
  const double h = std::sqrt(3.0) / 2;
  const Case cases[] = {
      {PrcPt(0, 0, 0), PrcPt(2, 0, 0), PrcPt(0, 1, 0), PrcPt(1, 0, 0)},               // right angle at P0
      {PrcPt(0, 0, 0), PrcPt(2, 0, 0), PrcPt(2, 1, 0), PrcPt(0, 1, 0)},               // right angle at P1
      {PrcPt(0, 0, 0), PrcPt(1, 0, 0), PrcPt(0.5, h, 0), PrcPt(-0.5, -h, 0)},          // equilateral
  };
  for (const Case& c : cases) {
    VJCornerFrame f;
    const PrcPt up(0, 0, 1);
    ASSERT_EQ(ComputeCornerFrame(c.p0, c.p1, c.p2, &up, f), 0);
    EXPECT_TRUE(Same(f.e1, c.e1, 1e-12)) << f.e1.x << " " << f.e1.y;
    EXPECT_TRUE(Same(f.e3, up, 1e-12));
    EXPECT_EQ(f.orientation, 0u);
    // A reference against the triangle's normal flips e3 and sets the bit.
    const PrcPt down(0, 0, -1);
    ASSERT_EQ(ComputeCornerFrame(c.p0, c.p1, c.p2, &down, f), 0);
    EXPECT_EQ(f.orientation, 1u);
    EXPECT_TRUE(Same(f.e3, down, 1e-12));
    EXPECT_NEAR(f.e1.Dot(f.e2), 0.0, 1e-12);
  }
  VJCornerFrame f;
  EXPECT_EQ(ComputeCornerFrame(PrcPt(0, 0, 0), PrcPt(0, 0, 0), PrcPt(1, 0, 0), nullptr, f), -1) << "degenerate";
}

TEST_F(VJNormalCoding, NormalsRebuildWithinTheAngleStep) {
  SetNormalAngleBits(10);
  VJCornerFrame f;
  ASSERT_EQ(ComputeCornerFrame(PrcPt(0, 0, 0), PrcPt(1, 0, 0), PrcPt(0.2, 0.9, 0), nullptr, f), 0);
  // Along e3: codes (0, 1023) and e3 itself back.
  double theta = 0, phi = 0;
  uint32_t signs = 0, ct = 0, cp = 0;
  NormalToAngles(f.e3, f, theta, phi, signs);
  QuantizeAngles(theta, phi, ct, cp);
  EXPECT_EQ(ct, 0u);
  EXPECT_EQ(cp, 1023u);
  // Unit vectors are unit by the single-precision length.
  EXPECT_TRUE(Same(NormalFromAngles(f, ct, cp, signs), f.e3, 1e-7));
  // Normals of the upper half space in every quadrant.
  for (double a = 0.05; a < 2 * kPi; a += 0.4)
    for (double b = 0.0; b < kPi / 2; b += 0.3) {
      PrcPt n = f.e1 * (std::cos(a) * std::cos(b)) + f.e2 * (std::sin(a) * std::cos(b)) + f.e3 * std::sin(b);
      NormalToAngles(n, f, theta, phi, signs);
      QuantizeAngles(theta, phi, ct, cp);
      double angle = 0;
      ASSERT_EQ(AngleBetween(n, NormalFromAngles(f, ct, cp, signs), angle), 0);
      EXPECT_LE(angle, GetNormalMatchAngle()) << a << " " << b;
    }
}

TEST_F(VJNormalCoding, QuantisationOnTheToleranceGrid) {
  SetVJBaseTolerance(0.5);
  struct Case {
    double value;
    int32_t width, integer, status;
  };
  const Case cases[] = {
      {0.0, 2, 0, 0},   {0.5, 2, 1, 0},   {-0.5, 2, -1, 0}, {0.75, 3, 2, 0},  // a tie goes to the larger
      {1.4, 4, 3, 0},   {-2.0, 4, -4, 0}, {536870912.0, 32, 1073741824, -1},  // width 32 refused
      {536870912.5 * 2.1, 31, -1, -1},                                         // beyond 2^30 steps
  };
  for (const Case& c : cases) {
    int32_t w = 0, q = 0;
    EXPECT_EQ(QuantizeVJValue(c.value, &w, &q), c.status) << c.value;
    EXPECT_EQ(w, c.width) << c.value;
    EXPECT_EQ(q, c.integer) << c.value;
  }
  EXPECT_EQ(SnapToVJGrid(0.74, 0.5), 0.5);
  EXPECT_EQ(SnapToVJGrid(-0.75, 0.5), -1.0);
  EXPECT_EQ(SnapToVJGrid(1e300, 1e-300), 1e300) << "beyond the grid's range";
  EXPECT_EQ(GetVJUnsignedWidth(0), 1);
  EXPECT_EQ(GetVJUnsignedWidth(1), 1);
  EXPECT_EQ(GetVJUnsignedWidth(2), 2);
  EXPECT_EQ(GetVJUnsignedWidth(5), 4);
  // -1 in width 2 is the bits 1, 1; the lengthed 5 is 00100 then 0101.
  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream out(bytes);
    QmSerialization w(&out);
    w.SetVersion(kStreamVersion);
    WriteVJSignedValue(w, -1, 2);
    WriteVJLengthedValue(w, 5);
    WriteVJSignedValue(w, 0, 1);
    w.Flush();
  }
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0b11001000u);
  EXPECT_EQ(bytes[1] & 0b11111000u, 0b10100000u);
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization r(&in, 0, false);
  int32_t v = 0;
  uint32_t u = 0;
  ASSERT_TRUE(ReadVJSignedValue(r, 2, &v));
  EXPECT_EQ(v, -1);
  ASSERT_TRUE(ReadVJSizedUnsigned(r, &u));
  EXPECT_EQ(u, 5u);
  EXPECT_FALSE(ReadVJSignedValue(r, 33, &v));
}

TEST_F(VJNormalCoding, BitBufferKeepsItsBitsThroughTheStream) {
  for (uint32_t count : {0u, 1u, 31u, 32u, 33u, 100u}) {
    QmVJBitBuffer b;
    for (uint32_t i = 0; i < count; ++i) b.AppendBit((i * 7 + 3) % 5 < 2 ? 1 : 0);
    b.Flush();
    EXPECT_EQ(b.GetBitCount(), count);
    std::vector<uint8_t> bytes;
    {
      QmgMemoryOutputStream out(bytes);
      QmSerialization w(&out);
      w.SetVersion(kStreamVersion);
      b.WriteToStream(w);
      w.Flush();
    }
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmDeserialization r(&in, 0, false);
    QmVJBitBuffer back;
    ASSERT_TRUE(back.ReadFromStream(r));
    ASSERT_EQ(back.GetBitCount(), count);
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(back.ReadBit(), (i * 7 + 3) % 5 < 2 ? 1 : 0);
    EXPECT_EQ(back.ReadBit(), -1);
    // Cut short, the buffer does not read.
    if (bytes.size() > 1) {
      QmgMemoryInputStream cut(bytes.data(), bytes.size() / 2);
      QmDeserialization rc(&cut, 0, false);
      QmVJBitBuffer none;
      if (count > 8) { EXPECT_FALSE(none.ReadFromStream(rc)); }
    }
  }
}

// Vectors next to unit length (the coder normalises unit vectors again and
// again) have the length VectorLength gives, asked once or many times, and
// normalise by it.
TEST(VJVectorLength, NearUnitVectorsNormaliseByTheCoderLength) {
  std::mt19937_64 g(5021);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int i = 0; i < 20000; ++i) {
    PrcPt v(unit(g), unit(g), unit(g));
    if (v.Normalize() != 0) continue;
    for (int again = 0; again < 2; ++again) {
      const double l = VectorLength(v);
      ASSERT_EQ(v.Length(), l);
      PrcPt n = v;
      ASSERT_EQ(n.Normalize(), 0);
      ASSERT_EQ(n.x, v.x / l);
      ASSERT_EQ(n.y, v.y / l);
      ASSERT_EQ(n.z, v.z / l);
    }
  }
  // Along an axis, a few units in the last place either side of 1.
  for (int k = -20; k <= 20; ++k) {
    const PrcPt v(std::bit_cast<double>(std::bit_cast<uint64_t>(1.0) + k), 0, 0);
    EXPECT_EQ(v.Length(), VectorLength(v)) << k;
  }
}

// The corner frame starts from the corner farthest from a right angle, as
// the three angles tell it; ties and near ties (equal, right and flat
// angles) keep the choice the angles make.
TEST(VJCornerFrame, StartsAtTheCornerTheAnglesChoose) {
  auto angle = [](double d) { return d > 0.999999999999 ? 0.0 : d < -0.999999999999 ? kPi : std::acos(d); };
  auto unitOf = [](PrcPt v) {
    v.Normalize();
    return v;
  };
  std::mt19937_64 g(88);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::vector<std::array<PrcPt, 3>> triangles = {
      {PrcPt(0, 0, 0), PrcPt(1, 0, 0), PrcPt(0.5, std::sqrt(3.0) / 2, 0)},  // equilateral
      {PrcPt(0, 0, 0), PrcPt(1, 0, 0), PrcPt(0, 1, 0)},                     // right, two equal
      {PrcPt(0, 0, 0), PrcPt(2, 0, 0), PrcPt(1, 1e-7, 0)},                  // nearly flat
      {PrcPt(0, 0, 0), PrcPt(1, 0, 0), PrcPt(0.5, 0.5, 0)},                 // right at the apex
      {PrcPt(0, 0, 0), PrcPt(3, 0, 0), PrcPt(0, 4, 0)},
  };
  for (int i = 0; i < 3000; ++i) {
    const PrcPt a(unit(g), unit(g), unit(g)), b(unit(g), unit(g), unit(g));
    triangles.push_back({a, b, PrcPt(unit(g), unit(g), unit(g))});
    // Isosceles: the apex on the bisecting plane of a and b.
    const PrcPt mid = (a + b) * 0.5, side = b - a, w(unit(g), unit(g), unit(g));
    triangles.push_back({a, b, mid + w.Cross(side) * 0.7});
  }
  for (const auto& t : triangles) {
    const PrcPt d1 = unitOf(t[1] - t[0]), d2 = unitOf(t[2] - t[0]), d3 = unitOf(t[2] - t[1]);
    const PrcPt u1 = unitOf(d1), u2 = unitOf(d2), u3 = unitOf(d3);
    const double k0 = std::fabs(angle(u1.Dot(u2)) - kPi / 2);
    const double k1 = std::fabs(angle(u3.Dot(-u1)) - kPi / 2);
    const double k2 = std::fabs(angle((-u2).Dot(-u3)) - kPi / 2);
    const PrcPt expected = k1 > k0 && k2 > k0 ? d1 : k2 > k1 ? d3 : -d2;
    VJCornerFrame frame;
    ASSERT_EQ(ComputeCornerFrame(t[0], t[1], t[2], nullptr, frame), 0);
    if (VectorLength(d1.Cross(d2)) < 1e-6) continue;  // the frame falls back on a direction of its own
    EXPECT_EQ(frame.e1.x, expected.x);
    EXPECT_EQ(frame.e1.y, expected.y);
    EXPECT_EQ(frame.e1.z, expected.z);
  }
}

// The decoder makes a triangle's first side unit once, from the other way
// round (the gate it places the triangle's third vertex on), and builds the
// corner frame from the sides: the frame must be ComputeCornerFrame's, bit
// for bit, in both orientations, for triangles of every shape and size.
TEST(VJCornerFrame, FromSidesKnownTheOtherWayRoundIsTheTrianglesFrame) {
  std::mt19937_64 g(3301);
  std::uniform_real_distribution<float> coordinate(-100, 100);
  std::uniform_int_distribution<int> exponent(-30, 30);
  auto same = [](const PrcPt& a, const PrcPt& b) {
    return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
           std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y) &&
           std::bit_cast<uint64_t>(a.z) == std::bit_cast<uint64_t>(b.z);
  };
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    const double s = std::ldexp(1.0, exponent(g));
    PrcPt p[3];
    for (PrcPt& q : p) q = PrcPt(coordinate(g) * s, coordinate(g) * s, coordinate(g) * s);
    if (i % 5 == 0) p[2] = (p[0] + p[1]) * 0.5;             // flat: the frame's fall-back direction
    if (i % 7 == 0) p[2] = p[0] + (p[1] - p[0]) * 1e-9;     // nearly on a corner
    PrcPt back = p[0] - p[1];  // the gate's direction, from its higher vertex
    const bool unit = back.Normalize() == 0;
    PrcPt d2 = p[2] - p[0], d3 = p[2] - p[1];
    const bool sides = unit && d2.Normalize() == 0 && d3.Normalize() == 0;
    for (uint32_t orientation = 0; orientation < 2; ++orientation) {
      VJCornerFrame expected, made;
      expected.orientation = made.orientation = orientation;
      const int32_t status = ComputeCornerFrame(p[0], p[1], p[2], nullptr, expected);
      if (!sides) {
        EXPECT_NE(status, 0) << i;
        continue;
      }
      ASSERT_EQ(ComputeCornerFrameFromSides(-back, d2, d3, nullptr, made), status) << i;
      if (status != 0) continue;
      ASSERT_TRUE(same(made.e1, expected.e1) && same(made.e2, expected.e2) && same(made.e3, expected.e3)) << i;
      ++compared;
    }
  }
  EXPECT_GT(compared, 30000);
}

// The angle table gives the normal NormalFromAngles gives, bit for bit, for
// every code pair and sign of several widths, and codes past the table's
// maximum (a stream may carry them) as NormalFromAngles makes them.
TEST_F(VJNormalCoding, AngleTableRebuildsTheNormalsBitForBit) {
  VJCornerFrame f;
  ASSERT_EQ(ComputeCornerFrame(PrcPt(0.3, -1, 2), PrcPt(1.7, 0.1, 2.5), PrcPt(0.2, 0.9, -0.4), nullptr, f), 0);
  auto same = [](const PrcPt& a, const PrcPt& b) {
    return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
           std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y) &&
           std::bit_cast<uint64_t>(a.z) == std::bit_cast<uint64_t>(b.z);
  };
  for (uint32_t width : {1u, 4u, 7u, 15u}) {
    SetNormalAngleBits(width);
    const uint32_t max = GetNormalAngleMax();
    const VJAngleTable table(max);
    const uint32_t stride = max > 200 ? max / 97 : 1;
    for (uint32_t t = 0; t <= max + 2; t += (t + stride > max && t < max) ? max - t : stride)
      for (uint32_t p = 0; p <= max + 2; p += (p + stride > max && p < max) ? max - p : stride)
        for (uint32_t signs = 0; signs < 4; ++signs)
          ASSERT_TRUE(same(table.Normal(f, t, p, signs), NormalFromAngles(f, t, p, signs)))
              << width << " " << t << " " << p << " " << signs;
  }
}
