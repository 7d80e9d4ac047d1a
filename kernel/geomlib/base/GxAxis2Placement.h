#pragma once
// A rigid frame: origin and the unit axes X, Y and Z = X × Y. As a
// transformation it maps local (a, b, c) to origin + a X + b Y + c Z. 4x4
// matrices are four rows of four doubles.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

using GxMatrix4 = double[4][4];

struct QM_GEOMLIB_API GxAxis2Placement {
  GxVector3d m_oOrigin{0, 0, 0};
  GxVector3d m_oX{1, 0, 0};
  GxVector3d m_oY{0, 1, 0};
  GxVector3d m_oZ{0, 0, 1};

  // Normalises X and Y when they are off unit length by more than 1e-14;
  // kGxDegenerate for a null axis or axes that are not perpendicular within
  // 1e-12 (the frame is then unspecified).
  GxStatus SetOriginAndAxes(const GxVector3d& origin, const GxVector3d& x, const GxVector3d& y);
  void GetOriginAndAxes(GxVector3d* origin, GxVector3d* x, GxVector3d* y) const;
  // The frame that applies first, then second; out may be either.
  static GxStatus Compose(const GxAxis2Placement& first, const GxAxis2Placement& second, GxAxis2Placement* out);
  GxVector3d TransformPoint(const GxVector3d& p) const { return m_oOrigin + TransformVector(p); }
  GxVector3d TransformVector(const GxVector3d& v) const { return v.x * m_oX + v.y * m_oY + v.z * m_oZ; }
  GxStatus Inverse(GxAxis2Placement* out) const;
  // Origin, X and Y exactly those of the world.
  bool IsIdentity() const;
  void ToLocal2d(const GxVector3d& point, double* u, double* v) const;
  GxVector3d FromLocal2d(double u, double v) const { return m_oOrigin + u * m_oX + v * m_oY; }
  void GetMatrix(GxMatrix4 out) const;
  // The reflection in the frame's X-Y plane.
  void GetMirrorMatrix(GxMatrix4 out) const;
  // Rotates origin and axes about the unit axis through the world origin,
  // or through the point.
  GxStatus RotateAboutAxis(double angle, const GxVector3d& axis);
  GxStatus RotateAboutAxisThroughPoint(double angle, const GxVector3d& point, const GxVector3d& axis);
};

// Whether a transformation's per-axis scales (null: none) scale alike:
// absent, (1, 1, 1), or equal within (|s0| + 1) x 1e-12.
inline bool GxIsUniformScale(const double* scales) {
  if (scales == nullptr || (scales[0] == 1.0 && scales[1] == 1.0 && scales[2] == 1.0)) return true;
  const double tolerance = ((scales[0] < 0 ? -scales[0] : scales[0]) + 1.0) * 1e-12;
  const double d1 = scales[0] - scales[1], d2 = scales[0] - scales[2];
  return (d1 < 0 ? -d1 : d1) < tolerance && (d2 < 0 ? -d2 : d2) < tolerance;
}

QM_GEOMLIB_API void GxMatrix4Copy(const GxMatrix4 in, GxMatrix4 out);
// out = A B; out may be either.
QM_GEOMLIB_API void GxMatrix4Multiply(const GxMatrix4 A, const GxMatrix4 B, GxMatrix4 out);
