#pragma once
// QmGeneralTransformation3d: a transformation held as a 4 x 4 matrix, which
// may be non-orthogonal or homogeneous. Type id 1000575, PRC type 207.
#include <cstdint>
#include <iosfwd>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformation3d.h"

class QM_KERNEL_API QmGeneralTransformation3d : public QmTransformation3d {
  QM_IDENTITY(QmGeneralTransformation3d)

 public:
  // The identity matrix.
  QmGeneralTransformation3d() = default;
  explicit QmGeneralTransformation3d(const QmMatrix& matrix) : m_sMatrix(matrix) {}
  // Matrix and cached inverse.
  QmGeneralTransformation3d(const QmGeneralTransformation3d& other) = default;
  // The matrix becomes the source's (through its GetMatrix); assigning
  // itself changes nothing.
  QmGeneralTransformation3d& operator=(const QmTransformation3d& any);
  QmGeneralTransformation3d& operator=(const QmGeneralTransformation3d& other);
  ~QmGeneralTransformation3d() override;

  void Dump(std::ostream& out) const override;
  uint32_t Serialize(QmSerialization& writer) override;
  uint32_t Deserialize(QmDeserialization& reader) override;
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t SerializeSchemaPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
  // The cube root of the volume scale of the matrix (1 when 0).
  double GetMaxScale() const override;
  int32_t TransformVector(QmgVector3d& v, bool withTranslation) const override;
  // A copy of the matrix. 0.
  int32_t GetMatrix(QmMatrix& out) const override;
  // Exactly the identity; otherwise a volume scale within scaleTol of 1
  // and every coefficient within distance of the identity's (the angle is
  // not used).
  bool IsIdentityWithin(const double& distance, const double& angleDegrees, const double& scaleTol) const override;
  // Every coefficient within tol of other's matrix.
  bool IsEqualWithin(const QmTransformation3d& other, double tol) const override;
  QmTransformation3d* Clone() const override;
  // CreateCartesianTransformation (null for a non-orthogonal matrix).
  QmCstPtr<QmCartesianTransformation3d>& GetCartesianTransformation(
      QmCstPtr<QmCartesianTransformation3d>& out) const override;

  // The matrix's behaviour bits (3D).
  uint8_t ComputeBehaviour() const;
  // A new Cartesian transformation of the same effect, with count 0, or
  // null for a non-orthogonal matrix or one with a null axis.
  QmCartesianTransformation3d* CreateCartesianTransformation() const;

  QmMatrix m_sMatrix;
};

// "QmGeneralTransformation3d", a line break, the matrix and a line break.
QM_KERNEL_API std::ostream& operator<<(std::ostream& out, const QmGeneralTransformation3d& t);
