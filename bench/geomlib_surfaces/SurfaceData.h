#pragma once
// The surface both sides of the evaluation benchmark build: a bicubic net
// of 8 x 8 points over [0, 1]^2 with 5 x 5 spans, rational with the same
// weights, and the 64 parameter pairs the calls cycle through.
#include <cmath>

namespace surfacebench {

inline constexpr int kPoles = 8;
inline constexpr int kDegree = 3;
inline constexpr int kSpans = 5;

inline void Pole(int i, int j, double p[3]) {
  p[0] = i;
  p[1] = j;
  p[2] = std::sin(i * 0.9) * std::cos(j * 0.6);
}
inline double Weight(int i, int j) { return 1.0 + 0.5 * std::sin(i + 0.7 * j) * std::sin(i + 0.7 * j); }
inline double Knot(int k) { return k / static_cast<double>(kSpans); }
inline int Multiplicity(int k) { return k == 0 || k == kSpans ? kDegree + 1 : 1; }
inline void Parameter(int k, double* u, double* v) {
  *u = ((k * 37) % 64) / 63.0;
  *v = ((k * 11) % 64) / 63.0;
}

}  // namespace surfacebench

namespace surfacebench {

// The 64 points the projection calls cycle through: above, below and
// beside the net, some beyond its edges.
inline void Target(int k, double p[3]) {
  double u = 0, v = 0;
  Parameter(k, &u, &v);
  p[0] = -0.8 + 8.6 * u;
  p[1] = -0.6 + 8.2 * v;
  p[2] = 2.5 * std::sin(k * 1.3);
}

}  // namespace surfacebench

namespace surfacebench {

// The 16 lines the intersection calls cycle through, from p to q: slanted
// through the surface, each crossing it once.
inline void LineThrough(int k, double p[3], double q[3]) {
  double u = 0, v = 0;
  Parameter(k * 4, &u, &v);
  p[0] = 0.5 + 5.5 * u;
  p[1] = 0.5 + 5.5 * v;
  p[2] = -3.0;
  q[0] = p[0] + 0.8;
  q[1] = p[1] + 0.4;
  q[2] = 3.0;
}

}  // namespace surfacebench
