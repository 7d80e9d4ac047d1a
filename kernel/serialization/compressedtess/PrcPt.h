#pragma once
// PrcPt: the point, vector and normal record of the compressed
// tessellation coder, with the vector operations both coding sides use.
// PrcTessPt adds the point's normal index and a flag.
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API PrcPt {
 public:
  PrcPt() = default;
  PrcPt(double x, double y, double z) : x(x), y(y), z(z) {}
  PrcPt(const PrcPt&) = default;
  PrcPt& operator=(const PrcPt&) = default;
  virtual ~PrcPt() = default;

  PrcPt operator+(const PrcPt& b) const { return {x + b.x, y + b.y, z + b.z}; }
  PrcPt operator-(const PrcPt& b) const { return {x - b.x, y - b.y, z - b.z}; }
  PrcPt operator-() const { return {-x, -y, -z}; }
  PrcPt operator*(double s) const { return {x * s, y * s, z * s}; }
  PrcPt operator/(double s) const { return {x / s, y / s, z / s}; }
  double Dot(const PrcPt& b) const { return x * b.x + y * b.y + z * b.z; }
  PrcPt Cross(const PrcPt& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
  // The length of VectorLength (-1 when it does not settle).
  double Length() const;
  // Divides by the length; -1 (vector unchanged) when the length is below
  // the single-precision epsilon.
  int32_t Normalize();

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

class QM_KERNEL_API PrcTessPt : public PrcPt {
 public:
  PrcTessPt() = default;
  PrcTessPt(double x, double y, double z) : PrcPt(x, y, z) {}
  uint32_t m_uiNormalIndex = 0;
  uint32_t m_uiFlag = 0;
};

// 1.1920928955078125e-7: below this a length counts as degenerate.
inline constexpr double kVJFloatEpsilon = 1.1920928955078125e-7;

// Builds a frame from a direction: u normalised, n = u x (0, 1, 0) (or
// u x (1, 0, 0) when that is degenerate) normalised, e2 = n x u
// normalised. 0, or -1 when a step is degenerate.
QM_KERNEL_API int32_t BuildFrameFromDirection(PrcPt& u, PrcPt& e2, PrcPt& n);
