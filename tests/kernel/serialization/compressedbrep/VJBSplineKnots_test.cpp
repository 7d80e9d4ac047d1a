// Knot vectors of the B-spline surface record: knots closer than the
// relative knot tolerance merged (never beyond degree + 1), uniform ones in
// one bit, uniform ones but for their two end spans as two ratios, others
// as quantised spans; the decoded surface stays within the tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "CompressionTestFixture.h"

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "serialization/compressedbrep/QmVJCloseKnots.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJFace.h"
#include "serialization/compressedbrep/QmVJSerialization.h"

namespace {

class VJBSplineKnots : public cbreptest::CompressionTest {};

TEST_F(VJBSplineKnots, CloseKnotsMergeWithinDegreePlusOne) {
  const struct {
    const char* name;
    uint32_t degree;
    double tolerance;
    std::vector<double> knots;
    std::vector<uint32_t> multiplicities;
    std::vector<double> mergedKnots;
    std::vector<uint32_t> mergedMultiplicities;
    double usedTolerance;
  } cases[] = {
      {"none close", 3, 0.01, {0, 0.5, 1}, {4, 1, 4}, {0, 0.5, 1}, {4, 1, 4}, 0.01},
      {"a pair into its midpoint", 3, 0.01, {0, 0.4, 0.405, 1}, {4, 1, 1, 4}, {0, 0.4025, 1}, {4, 2, 4}, 0.01},
      // The scan moves on after a merge: the third knot stays.
      {"a run of three", 3, 0.01, {0, 0.4, 0.404, 0.408, 1}, {4, 1, 1, 1, 4}, {0, 0.402, 0.408, 1}, {4, 2, 1, 4},
       0.01},
      // Merging beside an end knot would exceed degree + 1: the tolerance
      // drops to 0.002, where 0.005 is no longer close.
      {"beside the end", 3, 0.01, {0, 0.005, 1}, {4, 1, 4}, {0, 0.005, 1}, {4, 1, 4}, 0.002},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double tolerance = c.tolerance;
    std::vector<double> knots = c.knots;
    std::vector<uint32_t> multiplicities = c.multiplicities;
    ASSERT_TRUE(MergeVJCloseKnots(c.degree, &tolerance, multiplicities, knots));
    EXPECT_EQ(multiplicities, c.mergedMultiplicities);
    ASSERT_EQ(knots.size(), c.mergedKnots.size());
    for (size_t k = 0; k < knots.size(); ++k) EXPECT_NEAR(knots[k], c.mergedKnots[k], 1e-15);
    EXPECT_DOUBLE_EQ(tolerance, c.usedTolerance);
  }
  // A pair that can never merge drives the tolerance below 1e-12: given up,
  // nothing changed.
  double tolerance = 0.01;
  std::vector<double> knots = {0, 1e-14, 1};
  std::vector<uint32_t> multiplicities = {4, 1, 4};
  EXPECT_FALSE(MergeVJCloseKnots(3, &tolerance, multiplicities, knots));
  EXPECT_EQ(knots.size(), 3u);
  EXPECT_DOUBLE_EQ(tolerance, 0.01);
}

// A bicubic patch over the given distinct knots (all inner knots simple),
// its net a gentle wave.
QmgCountedPtr<QmgBSplineSurface> Patch(const std::vector<double>& u, const std::vector<double>& v) {
  QmgArray<double> knots[2];
  QmgArray<uint32_t> multiplicities[2];
  const std::vector<double>* values[2] = {&u, &v};
  for (int dir = 0; dir < 2; ++dir) {
    for (size_t k = 0; k < values[dir]->size(); ++k) {
      knots[dir].Append((*values[dir])[k]);
      multiplicities[dir].Append(k == 0 || k + 1 == values[dir]->size() ? 4u : 1u);
    }
  }
  const uint32_t rows = static_cast<uint32_t>(u.size()) + 2, cols = static_cast<uint32_t>(v.size()) + 2;
  QmgArray<QmgVector3d> points;
  for (uint32_t i = 0; i < rows; ++i)
    for (uint32_t j = 0; j < cols; ++j)
      points.Append(QmgVector3d(3.0 * i, 2.0 * j, 0.8 * std::sin(0.7 * i) * std::cos(0.5 * j)));
  QmgCountedPtr<QmgBSplineSurface> surface;
  EXPECT_EQ(QmgBSplineSurface::Create(points, nullptr, knots[0], knots[1], multiplicities[0], multiplicities[1], 3, 3,
                                      0, 0, &surface),
            0u);
  return surface;
}

TEST_F(VJBSplineKnots, EachKnotVectorGetsItsKindAndDecodesWithinTheTolerance) {
  const double T = 0.01;
  const std::vector<double> even = {0, 0.25, 0.5, 0.75, 1};
  const struct {
    const char* name;
    std::vector<double> u;
    uint8_t kind;
    size_t distinct;
  } cases[] = {
      {"uniform over any range", {2, 4, 6, 8, 10}, 0, 5},
      // Six or more distinct knots, even inside, other end spans.
      {"special end spans", {0, 0.05, 0.25, 0.45, 0.65, 0.85, 1.0}, 2, 7},
      {"end spans near the inner one", {0, 0.19, 0.39, 0.59, 0.79, 0.99, 1.2}, 2, 7},
      {"uneven", {0, 0.1, 0.35, 0.4, 0.8, 1}, 1, 6},
      {"uneven, few knots", {0, 0.3, 1}, 1, 3},
      // Two knots 1e-13 apart become one double knot.
      {"a nearly double knot", {0, 0.1, 0.3, 0.3 + 1e-13, 0.6, 1}, 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetVJCoderTolerances(T);
    QmgCountedPtr<QmgBSplineSurface> surface = Patch(c.u, even);
    ASSERT_TRUE(surface);
    QmVJBSplineSurface record;
    ASSERT_TRUE(record.PrepareFromSurface(*surface));
    EXPECT_EQ(record.m_ucKnotKind[0], c.kind);
    EXPECT_EQ(record.m_ucKnotKind[1], 0u);
    EXPECT_EQ(record.m_aSameMultiplicity[0].size(), c.distinct);
    QmgCountedPtr<QmgBSplineSurface> predicted;
    ASSERT_TRUE(record.BuildDecodedSurface(&predicted));
    std::vector<uint8_t> bytes;
    {
      QmgMemoryOutputStream out(bytes);
      QmgSerialization writer(&out);
      QmVJSerialization state(&writer);
      ASSERT_EQ(record.WriteRecord(state), 1);
      writer.Flush();
    }
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmgDeserialization reader(&in, 0, false);
    QmVJDeserialization state(&reader, 8137);
    QmVJBSplineSurface back;
    ASSERT_EQ(back.ReadRecord(state), 1);
    EXPECT_EQ(back.m_ucKnotKind[0], c.kind);
    QmgCountedPtr<QmgBSplineSurface> decoded;
    ASSERT_TRUE(back.BuildDecodedSurface(&decoded));
    // The reader decodes what the writer predicted, and both lie within the
    // tolerance of the surface at the same relative parameters.
    const QmgDomain a = surface->GetDomain(), b = decoded->GetDomain(), p = predicted->GetDomain();
    double deviation = 0.0;
    for (int i = 0; i <= 20; ++i) {
      for (int j = 0; j <= 20; ++j) {
        const double s = i / 20.0, t = j / 20.0;
        auto at = [&](const QmgDomain& d) {
          return QmgVector2d(d.m_min.m_dX + s * (d.m_max.m_dX - d.m_min.m_dX),
                             d.m_min.m_dY + t * (d.m_max.m_dY - d.m_min.m_dY));
        };
        QmgVector3d x, y, z;
        ASSERT_EQ(surface->Evaluate(at(a), &x), 0u);
        ASSERT_EQ(decoded->Evaluate(at(b), &y), 0u);
        ASSERT_EQ(predicted->Evaluate(at(p), &z), 0u);
        EXPECT_LE(std::sqrt((y - z).SquaredLength()), 1e-12);
        deviation = std::fmax(deviation, std::sqrt((x - y).SquaredLength()));
      }
    }
    EXPECT_LE(deviation, T);
  }
}

// Knot vectors that cost nothing beyond their kind: uniform ones one bit,
// the special end spans two short values, fewer bits than raw spans.
TEST_F(VJBSplineKnots, QuantisedKnotsMakeTheRecordSmaller) {
  SetVJCoderTolerances(0.01);
  auto size = [](const std::vector<double>& u) {
    QmgCountedPtr<QmgBSplineSurface> surface = Patch(u, {0, 0.25, 0.5, 0.75, 1});
    QmVJBSplineSurface record;
    if (!surface || !record.PrepareFromSurface(*surface)) return size_t{0};
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream out(bytes);
    {
      QmgSerialization writer(&out);
      QmVJSerialization state(&writer);
      if (record.WriteRecord(state) != 1) return size_t{0};
      writer.Flush();
    }
    return bytes.size();
  };
  const size_t uniform = size({0, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2});
  const size_t ends = size({0, 0.05, 0.25, 0.45, 0.65, 0.85, 1.0});
  const size_t uneven = size({0, 0.1, 0.35, 0.4, 0.8, 0.9, 1});
  ASSERT_GT(uniform, 0u);
  EXPECT_LT(uniform, ends);
  EXPECT_LT(ends, uneven);
  // Five raw doubles would add 40 bytes over the uniform record.
  EXPECT_LT(uneven, uniform + 5 * 8);
}

}  // namespace
