/*
 * Computes component by component on caller-owned arrays of three doubles, without checking
 * pointers. Each loop reads component e of its inputs before writing component e of the output, so
 * the output may be the same array as an input, but not one shifted by an element.
 */
#pragma once
// Arithmetic on plain triples of doubles, for the C-level routines that
// keep points as double[3].
#include <cmath>

inline void GxLinearCombination3(double a, const double* U, double b, const double* V, double* out) {
  for (int e = 0; e < 3; ++e) out[e] = a * U[e] + b * V[e];
}
// V += a U.
inline void GxAddScaledVector3(double a, const double* U, double* V) {
  for (int e = 0; e < 3; ++e) V[e] += a * U[e];
}
inline void GxSubtract3(const double* A, const double* B, double* out) {
  for (int e = 0; e < 3; ++e) out[e] = A[e] - B[e];
}
// B - A.
inline void GxVectorFromTo(const double* A, const double* B, double* out) { GxSubtract3(B, A, out); }
inline void GxAdd3(const double* A, const double* B, double* out) {
  for (int e = 0; e < 3; ++e) out[e] = A[e] + B[e];
}
inline void GxScale3(const double* U, double s, double* out) {
  for (int e = 0; e < 3; ++e) out[e] = s * U[e];
}
inline double GxDot3(const double* U, const double* V) { return U[0] * V[0] + U[1] * V[1] + U[2] * V[2]; }
inline double GxLength3(const double* U) { return std::sqrt(GxDot3(U, U)); }
// The difference goes to a local array, so both points stay unchanged.
inline double GxDistance3(const double* A, const double* B) {
  double d[3];
  GxSubtract3(A, B, d);
  return GxLength3(d);
}
// P + t D.
inline void GxPointAlong(const double* P, double t, const double* D, double* out) {
  for (int e = 0; e < 3; ++e) out[e] = P[e] + t * D[e];
}
inline void GxCopyVector3(const double* U, double* out) {
  for (int e = 0; e < 3; ++e) out[e] = U[e];
}
// Writes happen in the order x, y, z, so a target inside U would change a component that is still
// to be read.
inline void GxGetVectorComponents(const double* U, double* x, double* y, double* z) { *x = U[0], *y = U[1], *z = U[2]; }
