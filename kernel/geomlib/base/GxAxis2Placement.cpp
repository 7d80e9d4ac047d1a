/*
 * Builds, combines and inverts rigid frames, and writes them as 4x4 matrices. Operations that make
 * a new frame compute the origin, X and Y, then let stCompleteZ derive Z, which keeps the frame
 * right-handed. Rotations are built as frames of their own and applied through Compose. Results
 * are formed in locals before they are stored, so an output may be one of the inputs.
 */
#include "geomlib/base/GxAxis2Placement.h"

namespace {

GxStatus stNormalizeIfOff(GxVector3d& v) {
  // The test is on the squared length. A vector that passes keeps its exact bits, so axes that are
  // already unit do not drift.
  if (std::fabs(v.SquaredLength() - 1.0) > 1e-14) return v.Normalize();
  return kGxSuccess;
}

// Unit Z from X and Y.
GxStatus stCompleteZ(GxAxis2Placement& frame) {
  frame.m_oZ = Cross(frame.m_oX, frame.m_oY);
  return frame.m_oZ.Normalize();
}

}  // namespace

GxStatus GxAxis2Placement::SetOriginAndAxes(const GxVector3d& origin, const GxVector3d& x, const GxVector3d& y) {
  m_oOrigin = origin;
  m_oX = x;
  m_oY = y;
  GxStatus status = stNormalizeIfOff(m_oX);
  if (status == kGxSuccess) status = stNormalizeIfOff(m_oY);
  if (status != kGxSuccess) return status;
  // Written as a negated <= so that a NaN in either axis, which fails every comparison, also ends
  // as degenerate.
  if (!(std::fabs(Dot(m_oX, m_oY)) <= 1e-12)) return kGxDegenerate;
  return stCompleteZ(*this);
}

void GxAxis2Placement::GetOriginAndAxes(GxVector3d* origin, GxVector3d* x, GxVector3d* y) const {
  *origin = m_oOrigin;
  *x = m_oX;
  *y = m_oY;
}

GxStatus GxAxis2Placement::Compose(const GxAxis2Placement& first, const GxAxis2Placement& second,
                                   GxAxis2Placement* out) {
  GxAxis2Placement result;
  result.m_oOrigin = second.TransformPoint(first.m_oOrigin);
  result.m_oX = second.TransformVector(first.m_oX);
  result.m_oY = second.TransformVector(first.m_oY);
  const GxStatus status = stCompleteZ(result);
  *out = result;
  return status;
}

GxStatus GxAxis2Placement::Inverse(GxAxis2Placement* out) const {
  GxAxis2Placement result;
  // The inverse of a rotation is its transpose, which holds only for unit, perpendicular axes.
  // With origin (1, 2, 3), X (0, 1, 0), Y (-1, 0, 0), the inverse has origin (-2, 1, -3), X (0,
  // -1, 0), Y (1, 0, 0).
  result.m_oOrigin = {-Dot(m_oOrigin, m_oX), -Dot(m_oOrigin, m_oY), -Dot(m_oOrigin, m_oZ)};
  result.m_oX = {m_oX.x, m_oY.x, m_oZ.x};
  result.m_oY = {m_oX.y, m_oY.y, m_oZ.y};
  const GxStatus status = stCompleteZ(result);
  *out = result;
  return status;
}

bool GxAxis2Placement::IsIdentity() const {
  // The comparison is exact, without tolerance, and Z is not looked at.
  return m_oOrigin.x == 0 && m_oOrigin.y == 0 && m_oOrigin.z == 0 && m_oX.x == 1 && m_oX.y == 0 && m_oX.z == 0 &&
         m_oY.x == 0 && m_oY.y == 1 && m_oY.z == 0;
}

void GxAxis2Placement::ToLocal2d(const GxVector3d& point, double* u, double* v) const {
  // The offset along Z is dropped, so FromLocal2d gives back the foot of the point on the X-Y
  // plane.
  const GxVector3d d = point - m_oOrigin;
  *u = Dot(d, m_oX);
  *v = Dot(d, m_oY);
}

void GxAxis2Placement::GetMatrix(GxMatrix4 out) const {
  // The axes are the columns and the origin is the last column, so the matrix multiplies column
  // vectors from the left.
  const double rows[3][4] = {{m_oX.x, m_oY.x, m_oZ.x, m_oOrigin.x},
                             {m_oX.y, m_oY.y, m_oZ.y, m_oOrigin.y},
                             {m_oX.z, m_oY.z, m_oZ.z, m_oOrigin.z}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = rows[r][c];
  out[3][0] = out[3][1] = out[3][2] = 0.0;
  out[3][3] = 1.0;
}

void GxAxis2Placement::GetMirrorMatrix(GxMatrix4 out) const {
  GxMatrix4 frame;
  GetMatrix(frame);
  GxAxis2Placement inverse;
  Inverse(&inverse);
  GxMatrix4 back;
  inverse.GetMatrix(back);
  // The product goes to local coordinates, flips Z there and comes back: with the plane at z = 5,
  // a point at z = 2 has local -3, becomes 3 and lands at z = 8.
  for (int r = 0; r < 4; ++r) frame[r][2] = -frame[r][2];  // times diag(1, 1, -1, 1)
  GxMatrix4Multiply(frame, back, out);
}

GxStatus GxAxis2Placement::RotateAboutAxis(double angle, const GxVector3d& a) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double k = 1.0 - c;
  // The images of the world X and Y axes; a must be of unit length. For a = (0, 0, 1) and a
  // quarter turn they are (0, 1, 0) and (-1, 0, 0).
  GxVector3d first{a.x * a.x * k + c, a.x * a.y * k + a.z * s, a.x * a.z * k - a.y * s};
  GxVector3d second{a.x * a.y * k - a.z * s, a.y * a.y * k + c, a.y * a.z * k + a.x * s};
  if (first.Normalize() != kGxSuccess || second.Normalize() != kGxSuccess) return kGxDegenerate;
  // Second made exactly perpendicular to first.
  second = Cross(Cross(first, second), first);
  if (second.Normalize() != kGxSuccess) return kGxDegenerate;
  GxAxis2Placement rotation;
  rotation.m_oX = first;
  rotation.m_oY = second;
  if (stCompleteZ(rotation) != kGxSuccess) return kGxDegenerate;
  return Compose(*this, rotation, this);
}

GxStatus GxAxis2Placement::RotateAboutAxisThroughPoint(double angle, const GxVector3d& point, const GxVector3d& axis) {
  // Moves the point to the world origin for the turn and back afterwards, whatever the status. A
  // quarter turn about Z through (1, 0, 0) takes origin (2, 0, 0) to (1, 0, 0), (0, 1, 0) and
  // finally (1, 1, 0).
  m_oOrigin = m_oOrigin - point;
  const GxStatus status = RotateAboutAxis(angle, axis);
  m_oOrigin = m_oOrigin + point;
  return status;
}

void GxMatrix4Copy(const GxMatrix4 in, GxMatrix4 out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = in[r][c];
}

void GxMatrix4Multiply(const GxMatrix4 A, const GxMatrix4 B, GxMatrix4 out) {
  GxMatrix4 product;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += A[r][k] * B[k][c];
      product[r][c] = sum;
    }
  GxMatrix4Copy(product, out);
}
