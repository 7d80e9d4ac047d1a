#pragma once
// QmTextureTransformation: the transformation of texture coordinates, a
// 4 x 4 matrix (translation in elements 12 to 14) with the flags of a
// flipped S or T direction and of a 2D matrix. Type id 1001613, PRC type
// 713.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "transformation/QmMatrix.h"

class QM_KERNEL_API QmTextureTransformation : public QmMemoryManageableObject {
  QM_IDENTITY(QmTextureTransformation)

 public:
  // The identity, no flag.
  QmTextureTransformation() = default;
  // SetParameters on the identity.
  QmTextureTransformation(double offsetU, double offsetV, double centreU, double centreV, double angle,
                          double scaleU, double scaleV, bool flipS, bool flipT);
  QmTextureTransformation(const QmTextureTransformation&) = default;
  QmTextureTransformation& operator=(const QmTextureTransformation&) = default;
  ~QmTextureTransformation() override;

  // The matrix T(-c) x S x R x T(c) x T(o): the offset, the centre, the
  // rotation by angle radians about Z, the scales (negative along a
  // flipped direction), back from the centre; a 2D matrix with the flags.
  void SetParameters(double offsetU, double offsetV, double centreU, double centreV, double angle, double scaleU,
                     double scaleV, bool flipS, bool flipT);
  void SetMatrix(const QmMatrix& matrix, bool flipS, bool flipT, bool is2D);
  const QmMatrix& GetMatrix() const { return m_sMatrix; }
  bool Is2D() const { return m_bIs2D != 0; }
  bool IsFlipS() const { return m_bFlipS != 0; }
  bool IsFlipT() const { return m_bFlipT != 0; }
  // The same flags and every element within tolerance.
  bool IsEqual(const QmTextureTransformation& other, double tolerance) const;

  // Elements 12 and 13; the lengths of (m0, m1) and (m4, m5); the angle of
  // (m0, m1) from (1, 0) in [0, pi] (0 when (m0, m1) is shorter than
  // 1e-12).
  double GetTranslationU() const { return m_sMatrix[12]; }
  double GetTranslationV() const { return m_sMatrix[13]; }
  double GetRotationAngle() const;
  double GetScaleU() const;
  double GetScaleV() const;

  QmMatrix m_sMatrix;
  uint8_t m_bFlipS = 0;
  uint8_t m_bFlipT = 0;
  uint8_t m_bIs2D = 0;
};
