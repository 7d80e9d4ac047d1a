// Offset curves evaluate their basis once per evaluation, whatever the
// order, so chains of offsets cost work linear in their depth; orders the
// innermost basis cannot give answer 22.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QmgCurveTestHelpers.h"

using qmgcurvetest::Dist;

namespace {

// A circle of radius 3 in the xy plane that counts its evaluations.
class CountingCircle : public QmgCurve {
 public:
  explicit CountingCircle(uint32_t* counter) : QmgCurve(3), m_pCounter(counter) { InitMap(QmgInterval(0.0, 2.0), 0.0); }
  CountingCircle(const CountingCircle& other) : QmgCurve(other), m_pCounter(other.m_pCounter) {}
  QmgCurve* Clone() const override { return new CountingCircle(*this); }
  bool SerializePRC(QmgSerialization&) const override { return false; }
  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool) const override {
    ++*m_pCounter;
    for (uint32_t k = 0; k <= order; ++k) {
      const double a = s + k * 1.5707963267948966;
      out[k] = QmgVector3d(3.0 * std::cos(a), 3.0 * std::sin(a), 0.0);
    }
    return 0;
  }
  QmgInterval GetOwnRange() const override { return QmgInterval(-1e9, 1e9); }

 private:
  uint32_t* m_pCounter;
};

// depth offsets of 0.1 each over the counting circle.
QmgCountedPtr<QmgCurve> Chain(uint32_t* counter, int depth) {
  QmgCountedPtr<QmgCurve> c(new CountingCircle(counter));
  for (int i = 0; i < depth; ++i) {
    QmgCountedPtr<QmgCurve> next;
    EXPECT_EQ(QmgOffsetCurve::Create(c.Get(), QmgVector3d(0, 0, 1), 0.1, &next), 0u);
    c = next;
  }
  return c;
}

}  // namespace

TEST(QmgOffsetCurve, ChainsEvaluateTheirBasisOncePerEvaluation) {
  struct Case {
    int depth;
    uint32_t order;
    uint32_t status;
  };
  // The innermost basis is asked for order + depth; 9 is the highest.
  const std::vector<Case> cases = {{1, 2, 0},  {3, 2, 0},   {6, 2, 0},   {7, 2, 0},   {8, 1, 0}, {9, 0, 0},
                                   {8, 2, 22}, {10, 0, 22}, {16, 2, 22}, {64, 2, 22}, {1, 8, 0}, {1, 9, 22}};
  for (const Case& c : cases) {
    uint32_t count = 0;
    QmgCountedPtr<QmgCurve> chain = Chain(&count, c.depth);
    ASSERT_TRUE(chain);
    count = 0;
    QmgVector3d d[kQmgCurveMaxDerivativeOrder + 1];
    EXPECT_EQ(chain->EvaluateDerivativesAt(0.7, c.order, 0.0, false, d), c.status) << c.depth << " " << c.order;
    EXPECT_LE(count, 1u) << c.depth << " " << c.order;
    if (c.status != 0) continue;
    // The offsets of a circle are circles: radius 3 + 0.1 depth (the
    // offset direction B' x N points outwards).
    const double r = 3.0 + 0.1 * c.depth;
    for (uint32_t k = 0; k <= c.order; ++k) EXPECT_NEAR(Dist(d[k], QmgVector3d()), r, 1e-12) << c.depth << " " << k;
  }
  // A box costs the same basis evaluations whatever the depth of the
  // chain, and holds the circle of the chain's radius.
  uint32_t counts[2] = {0, 0};
  const int depths[2] = {1, 6};
  for (int i = 0; i < 2; ++i) {
    uint32_t n = 0;
    QmgCountedPtr<QmgCurve> chain = Chain(&n, depths[i]);
    n = 0;
    QmgBox box;
    ASSERT_EQ(chain->ComputeBox(nullptr, &box), 0u) << depths[i];
    counts[i] = n;
    const double r = 3.0 + 0.1 * depths[i];
    const QmgInterval iv = chain->GetInterval();
    for (int k = 0; k <= 16; ++k) {
      const double a = iv.m_dMin + iv.Length() * k / 16.0;
      EXPECT_GE(r * std::cos(a), box.m_min.m_dX - 1e-9);
      EXPECT_LE(r * std::cos(a), box.m_max.m_dX + 1e-9);
      EXPECT_GE(r * std::sin(a), box.m_min.m_dY - 1e-9);
      EXPECT_LE(r * std::sin(a), box.m_max.m_dY + 1e-9);
    }
  }
  EXPECT_GT(counts[0], 0u);
  EXPECT_EQ(counts[1], counts[0]);
  // A box of a deep chain fails quickly: no evaluation reaches the basis.
  uint32_t count = 0;
  QmgCountedPtr<QmgCurve> deep = Chain(&count, 40);
  count = 0;
  QmgBox box;
  EXPECT_NE(deep->ComputeBox(nullptr, &box), 0u);
  EXPECT_EQ(count, 0u);
}
