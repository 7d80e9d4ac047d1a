#pragma once
// QmCartesianTransformation3d: an orthonormal placement (origin O, unit
// axes X, Y, Z), three scale factors and a behaviour byte (the bits of
// QmMatrix.h; only 1, 2, 4, 8 and 16 occur here). Type id 1000061, PRC
// type 202. Its matrix is
//   M = [sx X | sy Y | m sz Z | O], bottom row (0, 0, 0, 1),
// with m = -1 when the mirror bit 4 is set (the mirror flips the third
// axis) and +1 otherwise.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgVector3d.h"
#include "transformation/QmTransformation3d.h"

class QM_KERNEL_API QmCartesianTransformation3d : public QmTransformation3d {
  QM_IDENTITY(QmCartesianTransformation3d)

 public:
  // The identity: identity placement, scale (1, 1, 1), behaviour 0.
  QmCartesianTransformation3d();
  // The placement and scale as given; the behaviour from the placement
  // (translate, rotate) and the scale (uniform, non-uniform, within the
  // relative tolerance), plus the mirror bit.
  QmCartesianTransformation3d(const QmgAxis2Placement& placement, const double scale[3], bool mirror);
  // The placement as given, the mirror bit, and the uniform scale s (bit 8
  // unless s is exactly 1.0).
  QmCartesianTransformation3d(const QmgAxis2Placement& placement, bool mirror, double s);
  // Placement, scale, behaviour and a copy of the cached inverse.
  QmCartesianTransformation3d(const QmCartesianTransformation3d& other);
  QmCartesianTransformation3d& operator=(const QmCartesianTransformation3d& other);
  ~QmCartesianTransformation3d() override;

  void Dump(std::ostream& out) const override;
  uint32_t Serialize(QmSerialization& writer) override;
  uint32_t Deserialize(QmDeserialization& reader) override;
  // Calls SerializeSchemaPRC with the same writer.
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t SerializeSchemaPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
  // max(sx, sy, sz) with bit 16, else sx.
  double GetMaxScale() const override;
  // v := sx vx X + sy vy Y + m sz vz Z (+ O). 0.
  int32_t TransformVector(QmgVector3d& v, bool withTranslation) const override;
  // M above. 0.
  int32_t GetMatrix(QmMatrix& out) const override;
  bool IsIdentityWithin(const double& distance, const double& angleDegrees, const double& scaleTol) const override;
  // Against a Cartesian one: same mirror flag, and origins, X axes, Y axes
  // and scales each within tol (Euclidean distance). Against a general
  // one: the general comparison of the two matrices.
  bool IsEqualWithin(const QmTransformation3d& other, double tol) const override;
  QmTransformation3d* Clone() const override;
  // Bit 4.
  bool IsMirror() const override;
  // With a Cartesian other: a Cartesian copy of this composed in place
  // with other. Otherwise, and when the product has no Cartesian form
  // (a non-uniform scale with a rotation gives non-perpendicular axes) or
  // an operand is singular, a general transformation of this x other.
  QmTransformation3d* Compose(const QmTransformation3d& other) const override;
  // A new copy, counted.
  QmCstPtr<QmCartesianTransformation3d>& GetCartesianTransformation(
      QmCstPtr<QmCartesianTransformation3d>& out) const override;

  // Behaviour 0.
  bool IsIdentity() const { return m_ucBehaviour == 0; }
  // Bit 8 or 16.
  bool HasScale() const { return (m_ucBehaviour & 24) != 0; }
  // Bit 16.
  bool IsNonUniformScale() const { return (m_ucBehaviour & 16) != 0; }
  // Sets or clears bit 4; returns the behaviour byte. A change drops the
  // cached inverse.
  uint8_t SetMirror(bool mirror);
  // Scale := (s, s, s); bit 8 unless s equals 1 (relative tolerance), bit
  // 16 cleared. The cached inverse is dropped.
  void SetUniformScale(double s);
  // Scale := s with its behaviour bits. The cached inverse is dropped.
  void SetScale(const QmgVector3d& s);
  const QmgVector3d& GetScale() const { return m_sScale; }
  const QmgAxis2Placement& GetPlacement() const { return m_sAxis2Placement; }
  uint8_t GetBehaviour() const { return m_ucBehaviour; }
  // The scale with sz negated for a mirror. 0.
  uint32_t GetSignedScale(QmgVector3d& out) const;
  // Uniform: out := sx, 0. Non-uniform: out := max(sx, sy, sz),
  // 0xFFFFFFFF.
  uint32_t GetUniformScale(double& out) const;
  // The inverse of M (computed and cached on first use). 0, or the
  // status (traced) when M is singular.
  uint32_t GetInverseMatrix(QmMatrix*& out) const;
  // v := M^-1 v, its translation added only when withTranslation. 0, or the
  // status (traced) when M is singular.
  uint32_t InverseTransformPoint(QmgVector3d& v, bool withTranslation) const;
  // this := this x other; true. Nothing changes and the result is false
  // when either is singular or when the product has no Cartesian form
  // (its axes are not perpendicular); Compose then gives the general
  // product.
  bool ComposeInPlace(const QmCartesianTransformation3d& other);
  // Exact equality of origin, X axis, Z axis, scale and behaviour byte.
  bool operator==(const QmCartesianTransformation3d& other) const;
  bool operator!=(const QmCartesianTransformation3d& other) const { return !(*this == other); }
  // Strict order: origin, X, Z, scale, behaviour; each vector by z, then
  // y, then x.
  bool operator<(const QmCartesianTransformation3d& other) const;
  // "sx, sy, sz", each as "%f".
  std::string FormatScale() const;
  // Bit 1 from the origin, bit 2 from the X and Y axes of the placement
  // (set or cleared); the other bits stay.
  void ComputePlacementBehaviour(const QmgAxis2Placement& placement);
  // Adds bit 8 or 16 for the current scale (clears none).
  void ComputeScaleBehaviour();
  // Rebuilds the cache: 0, or -1 (no cache) when M is singular.
  int32_t ComputeInverseMatrix() const;

  QmgAxis2Placement m_sAxis2Placement;
  QmgVector3d m_sScale{1.0, 1.0, 1.0};
  uint8_t m_ucBehaviour = 0;
};

// "QmCartesianTransformation3d", a line break, the placement, "\tScale: "
// and the scale.
QM_KERNEL_API std::ostream& operator<<(std::ostream& out, const QmCartesianTransformation3d& t);
