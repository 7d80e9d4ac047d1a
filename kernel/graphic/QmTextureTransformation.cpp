/*
 * Builds, stores and compares a texture coordinate matrix and reads scale and rotation back from
 * it. SetParameters composes the matrix from separate values, while SetMatrix takes a finished one
 * with its flags unchecked. The getters work from the matrix elements alone and ignore the flags,
 * so a flip shows up in the angle and not in the scales.
 */
#include "graphic/QmTextureTransformation.h"

#include <cmath>

QM_CHECK_IDENTITY(QmTextureTransformation, QmMemoryManageableObject);

QmTextureTransformation::QmTextureTransformation(double offsetU, double offsetV, double centreU, double centreV,
                                                 double angle, double scaleU, double scaleV, bool flipS,
                                                 bool flipT) {
  SetParameters(offsetU, offsetV, centreU, centreV, angle, scaleU, scaleV, flipS, flipT);
}

QmTextureTransformation::~QmTextureTransformation() = default;

void QmTextureTransformation::SetParameters(double offsetU, double offsetV, double centreU, double centreV,
                                            double angle, double scaleU, double scaleV, bool flipS, bool flipT) {
  // The flag alone decides the sign: scaleU -2 without flipS gives 2, with it -2.
  const double sx = flipS ? -std::fabs(scaleU) : std::fabs(scaleU);
  const double sy = flipT ? -std::fabs(scaleV) : std::fabs(scaleV);
  QmMatrix offset, centre, back, rotation, scale;
  offset.SetTranslation(offsetU, offsetV, 0.0);
  centre.SetTranslation(centreU, centreV, 0.0);
  back.SetTranslation(-centreU, -centreV, 0.0);
  rotation.SetRotationFromEulerAngles(0.0, 0.0, angle, false);
  scale[0] = sx;
  scale[5] = sy;
  m_sMatrix = back * scale * rotation * centre * offset;
  m_bFlipS = flipS ? 1 : 0;
  m_bFlipT = flipT ? 1 : 0;
  m_bIs2D = 1;
}

void QmTextureTransformation::SetMatrix(const QmMatrix& matrix, bool flipS, bool flipT, bool is2D) {
  for (int k = 0; k < 16; ++k) m_sMatrix[k] = matrix[k];
  m_bFlipS = flipS ? 1 : 0;
  m_bFlipT = flipT ? 1 : 0;
  m_bIs2D = is2D ? 1 : 0;
}

bool QmTextureTransformation::IsEqual(const QmTextureTransformation& other, double tolerance) const {
  if (m_bFlipS != other.m_bFlipS || m_bFlipT != other.m_bFlipT || m_bIs2D != other.m_bIs2D) return false;
  // The negated test makes a NaN element unequal; a tolerance of 0 rejects even identical
  // matrices.
  for (int k = 0; k < 16; ++k)
    if (!(std::fabs(m_sMatrix[k] - other.m_sMatrix[k]) < tolerance)) return false;
  return true;
}

double QmTextureTransformation::GetRotationAngle() const {
  const double length = std::sqrt(m_sMatrix[0] * m_sMatrix[0] + m_sMatrix[1] * m_sMatrix[1]);
  if (!(length >= 1e-12)) return 0.0;
  double c = m_sMatrix[0] / length;
  // Rounding can push the cosine just past 1, where acos would return NaN.
  if (c > 1.0) c = 1.0;
  if (c < -1.0) c = -1.0;
  // The cosine drops the direction of rotation, and a flipped S with angle 0 reads as pi.
  return std::acos(c);
}

double QmTextureTransformation::GetScaleU() const {
  return std::sqrt(m_sMatrix[0] * m_sMatrix[0] + m_sMatrix[1] * m_sMatrix[1]);
}

double QmTextureTransformation::GetScaleV() const {
  return std::sqrt(m_sMatrix[4] * m_sMatrix[4] + m_sMatrix[5] * m_sMatrix[5]);
}
