#pragma once
// The curves both sides of the curve benchmark measure: a cubic B-spline
// of 10 control points over [0, 1] with 7 spans (rational with the weights
// below, or not), a planar pair of cubics that cross each other 5 times,
// the parameters and points the benchmarks walk through, and the cubic
// refined by many inserted knots that the knot removal takes out again.
#include <cmath>
#include <vector>

namespace curvebench {

constexpr int kPoles = 10;
constexpr int kDegree = 3;
constexpr int kSpans = kPoles - kDegree;

inline void Pole(int i, double p[3]) {
  p[0] = i;
  p[1] = 2.0 * std::sin(i * 0.8);
  p[2] = std::cos(i * 0.5);
}
inline double Weight(int i) { return 1.0 + 0.5 * std::sin(i + 0.3) * std::sin(i + 0.3); }
// Distinct knots k / kSpans with multiplicity 4 at the ends.
inline double Knot(int k) { return static_cast<double>(k) / kSpans; }
inline int Multiplicity(int k) { return k == 0 || k == kSpans ? kDegree + 1 : 1; }

// The planar pair: a wave and a line-like cubic through it.
inline void WavePole(int i, double p[2]) {
  p[0] = i;
  p[1] = 1.5 * std::sin(i * 1.9);
}
inline void SlopePole(int i, double p[2]) {
  p[0] = i + 0.1;
  p[1] = 0.05 * i - 0.2;
}

// The solution count given to the solves for every foot of a perpendicular:
// any count but 0 keeps every solution found (0 keeps the best one only).
constexpr unsigned kMaxFeet = 64;

inline double Parameter(int k) { return ((k * 37) % 64) / 63.0; }
// Points around the curve: off it by up to 1 in every direction.
inline void ProbePoint(int k, double p[3]) {
  const double t = Parameter(k) * (kPoles - 1);
  p[0] = t + 0.3 * std::sin(k * 1.3);
  p[1] = 2.0 * std::sin(t * 0.8) + std::cos(k * 0.7);
  p[2] = std::cos(t * 0.5) + 0.5 * std::sin(k * 0.4);
}

// The non-rational cubic with kInsertedKnots more simple knots (Boehm's
// insertion, one knot at a time, spread evenly over the parameters): its
// poles (x, y, z in turn) and its full knot vector.
constexpr int kInsertedKnots = 700;

struct RefinedCurve {
  std::vector<double> poles;
  std::vector<double> knots;
};

inline RefinedCurve Refined() {
  RefinedCurve c;
  for (int i = 0; i < kPoles; ++i) {
    double p[3];
    Pole(i, p);
    c.poles.insert(c.poles.end(), p, p + 3);
  }
  for (int k = 0; k <= kSpans; ++k)
    for (int m = 0; m < Multiplicity(k); ++m) c.knots.push_back(Knot(k));
  for (int j = 0; j < kInsertedKnots; ++j) {
    const double u = (j + 0.5) / kInsertedKnots * (1.0 - 1e-3) + 0.5e-3 + 1e-7;
    int span = kDegree;
    while (!(c.knots[span] <= u && u < c.knots[span + 1])) ++span;
    std::vector<double> next;
    const int poles = static_cast<int>(c.poles.size()) / 3;
    for (int i = 0; i <= poles; ++i) {
      double q[3];
      for (int d = 0; d < 3; ++d) {
        if (i <= span - kDegree) {
          q[d] = c.poles[3 * i + d];
        } else if (i > span) {
          q[d] = c.poles[3 * (i - 1) + d];
        } else {
          const double a = (u - c.knots[i]) / (c.knots[i + kDegree] - c.knots[i]);
          q[d] = a * c.poles[3 * i + d] + (1.0 - a) * c.poles[3 * (i - 1) + d];
        }
      }
      next.insert(next.end(), q, q + 3);
    }
    c.poles.swap(next);
    c.knots.insert(c.knots.begin() + span + 1, u);
  }
  return c;
}

}  // namespace curvebench
