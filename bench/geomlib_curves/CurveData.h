#pragma once
// The curves both sides of the curve benchmark measure: a cubic B-spline
// of 10 control points over [0, 1] with 7 spans (rational with the weights
// below, or not), a planar pair of cubics that cross each other 7 times,
// and the parameters and points the benchmarks walk through.
#include <cmath>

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

inline double Parameter(int k) { return ((k * 37) % 64) / 63.0; }
// Points around the curve: off it by up to 1 in every direction.
inline void ProbePoint(int k, double p[3]) {
  const double t = Parameter(k) * (kPoles - 1);
  p[0] = t + 0.3 * std::sin(k * 1.3);
  p[1] = 2.0 * std::sin(t * 0.8) + std::cos(k * 0.7);
  p[2] = std::cos(t * 0.5) + 0.5 * std::sin(k * 0.4);
}

}  // namespace curvebench
