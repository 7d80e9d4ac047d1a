#pragma once
// The 3D vector of the NURBS library, for points and vectors alike. A
// vector is null when its squared length is below 1e-24.
#include <cmath>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"

struct QM_GEOMLIB_API GxVector3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  GxVector3d& operator+=(const GxVector3d& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  double SquaredLength() const { return x * x + y * y + z * z; }
  double Length() const { return std::sqrt(SquaredLength()); }
  // Unit length within 1e-12 on the squared length.
  bool IsUnit() const { return std::fabs(SquaredLength() - 1.0) <= 1e-12; }
  // kGxDegenerate for a null vector (left as it is); a vector within 1e-12
  // of unit length squared is left as it is.
  GxStatus Normalize();
  // The angle in radians to the other vector, both taken as unit vectors;
  // kGxDegenerate (angle not written) when either is shorter than 1e-12.
  GxStatus AngleBetween(const GxVector3d& other, double* angle) const;
};

inline GxVector3d operator+(const GxVector3d& a, const GxVector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline GxVector3d operator-(const GxVector3d& a, const GxVector3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline GxVector3d operator*(double s, const GxVector3d& a) { return {s * a.x, s * a.y, s * a.z}; }
inline double Dot(const GxVector3d& a, const GxVector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline GxVector3d Cross(const GxVector3d& a, const GxVector3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double TripleProduct(const GxVector3d& a, const GxVector3d& b, const GxVector3d& c) {
  return Dot(a, Cross(b, c));
}

// The derivative of a x b from those of a and b.
inline GxVector3d GxCrossProductDerivative(const GxVector3d& a, const GxVector3d& b, const GxVector3d& da,
                                           const GxVector3d& db) {
  return Cross(a, db) + Cross(da, b);
}

// The derivative of v / |v| from the derivative dv of v (v not null).
inline GxVector3d GxUnitVectorDerivative(const GxVector3d& v, const GxVector3d& dv) {
  const double L2 = Dot(v, v);
  const double L = std::sqrt(L2);
  return (1.0 / L2) * (L * dv - (Dot(dv, v) / L) * v);
}
