#pragma once
// Test surfaces with their own storage and a long-double tensor-product
// reference for their points and partial derivatives.
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "GwTestCurves.h"

namespace gwtest {

// Rows run with u (degree p), columns with v (degree q); Bind() points the
// records at the storage again after a copy.
struct TestSurface {
  std::vector<GwPoint> points;  // row by row
  std::vector<GwPoint*> rows;
  std::vector<double> knotsU;
  std::vector<double> knotsV;
  GwPointMatrix net{};
  GwKnotVector knotVectorU{};
  GwKnotVector knotVectorV{};
  GwSurface surface{};
  uint32_t p = 0;
  uint32_t q = 0;
  uint32_t columns = 0;

  void Bind() {
    const uint32_t rowCount = static_cast<uint32_t>(points.size() / columns);
    rows.resize(rowCount);
    for (uint32_t i = 0; i < rowCount; ++i) rows[i] = points.data() + std::size_t{i} * columns;
    net = {rowCount - 1, columns - 1, rows.data()};
    knotVectorU = {static_cast<uint32_t>(knotsU.size() - 1), knotsU.data()};
    knotVectorV = {static_cast<uint32_t>(knotsV.size() - 1), knotsV.data()};
    surface = {&net, static_cast<uint16_t>(p), static_cast<uint16_t>(q), &knotVectorU, &knotVectorV};
  }
  const GwPoint& At(uint32_t i, uint32_t j) const { return points[std::size_t{i} * columns + j]; }
};

// Knots from the curve generator (repeated interior knots up to the
// degree), random points and weights.
inline TestSurface MakeSurface(uint32_t p, uint32_t q, bool rational, bool clamped, std::mt19937& random) {
  std::uniform_int_distribution<uint32_t> extra(0, 3);
  // Unclamped vectors may come out with an empty range: draw again.
  const auto draw = [&](uint32_t degree) {
    TestCurve c = MakeCurve({degree, extra(random), false, false, clamped}, random);
    for (int attempt = 0; attempt < 100 && !(RangeStart(c) < RangeEnd(c)); ++attempt)
      c = MakeCurve({degree, extra(random), false, false, clamped}, random);
    return c;
  };
  TestCurve along = draw(p);
  TestCurve across = draw(q);
  std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
  std::uniform_real_distribution<double> weight(0.4, 2.5);
  TestSurface s;
  s.p = p;
  s.q = q;
  s.knotsU = along.knots;
  s.knotsV = across.knots;
  s.columns = static_cast<uint32_t>(across.points.size());
  for (std::size_t i = 0; i < along.points.size() * across.points.size(); ++i) {
    GwPoint P{coordinate(random), coordinate(random), coordinate(random), kGwNonRationalW};
    if (rational) {
      P.w = weight(random);
      P.x *= P.w, P.y *= P.w, P.z *= P.w;
    }
    s.points.push_back(P);
  }
  s.Bind();
  return s;
}

// Every knot of the range and points inside its spans.
inline std::vector<double> SurfaceParameters(const std::vector<double>& knots, uint32_t p) {
  std::vector<double> u;
  const std::size_t m = knots.size() - 1;
  for (std::size_t i = p; i <= m - p; ++i) {
    u.push_back(knots[i]);
    if (i < m - p && knots[i] < knots[i + 1])
      for (double f : {0.21, 0.64}) u.push_back(knots[i] + f * (knots[i + 1] - knots[i]));
  }
  return u;
}

// result[k][l]: the Cartesian partial of order k in u and l in v.
inline std::vector<std::vector<std::array<Real, 3>>> SurfaceReference(const TestSurface& s, Real u, Real v, int sideU,
                                                                      int sideV, uint32_t order) {
  const uint32_t rowCount = static_cast<uint32_t>(s.points.size() / s.columns);
  // A[k][l]: homogeneous partials.
  std::vector<std::vector<Homogeneous>> A(order + 1, std::vector<Homogeneous>(order + 1));
  std::vector<std::vector<Homogeneous>> rowDerivatives(rowCount);
  for (uint32_t i = 0; i < rowCount; ++i) {
    std::vector<Homogeneous> row;
    for (uint32_t j = 0; j < s.columns; ++j) row.push_back(ToHomogeneous(s.At(i, j)));
    rowDerivatives[i] = HomogeneousReference(s.knotsV, s.q, row, v, sideV, order);
  }
  for (uint32_t l = 0; l <= order; ++l) {
    std::vector<Homogeneous> column;
    for (uint32_t i = 0; i < rowCount; ++i) column.push_back(rowDerivatives[i][l]);
    const std::vector<Homogeneous> du = HomogeneousReference(s.knotsU, s.p, column, u, sideU, order);
    for (uint32_t k = 0; k <= order; ++k) A[k][l] = du[k];
  }
  std::vector<std::vector<std::array<Real, 3>>> S(order + 1, std::vector<std::array<Real, 3>>(order + 1));
  const auto binomial = [](uint32_t n, uint32_t r) {
    Real b = 1;
    for (uint32_t i = 1; i <= r; ++i) b = b * (n - r + i) / i;
    return b;
  };
  for (uint32_t k = 0; k <= order; ++k)
    for (uint32_t l = 0; l <= order; ++l)
      for (int e = 0; e < 3; ++e) {
        Real value = A[k][l].v[e];
        for (uint32_t j = 1; j <= l; ++j) value -= binomial(l, j) * A[0][j].v[3] * S[k][l - j][e];
        for (uint32_t i = 1; i <= k; ++i) {
          value -= binomial(k, i) * A[i][0].v[3] * S[k - i][l][e];
          Real inner = 0;
          for (uint32_t j = 1; j <= l; ++j) inner += binomial(l, j) * A[i][j].v[3] * S[k - i][l - j][e];
          value -= binomial(k, i) * inner;
        }
        S[k][l][e] = value / A[0][0].v[3];
      }
  return S;
}

}  // namespace gwtest
