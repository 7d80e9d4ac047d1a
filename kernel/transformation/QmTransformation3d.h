#pragma once
// QmTransformation3d: the abstract base of the two kinds of transformation
// that coordinate systems hold: Cartesian (an orthonormal placement with
// scale factors and a mirror flag) and general (a 4 x 4 matrix). Type id
// 1000577. A counted object of the sibling library's pool; transformations
// are shared between coordinate systems by counting.
//
// The one field of the base is the cached inverse of the transformation's
// matrix: an owned QmMatrix, null until a Cartesian member needs it. Copies
// copy it; destruction deletes it. The cache is a plain field written on
// first use (no lock: one thread uses an object graph at a time).
#include <cstdint>
#include <iosfwd>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"

class QmMatrix;
class QmCartesianTransformation3d;
class QmSerialization;
class QmDeserialization;
class QmModelFileWriterData;

class QM_KERNEL_API QmTransformation3d : public QmMemoryManageableObject {
  QM_IDENTITY(QmTransformation3d)

 public:
  QmTransformation3d() = default;
  // Copies the cached inverse (a new matrix).
  QmTransformation3d(const QmTransformation3d& other);
  // Replaces the cache with a copy of the source's (nothing for itself).
  QmTransformation3d& operator=(const QmTransformation3d& other);
  ~QmTransformation3d() override;

  // The writer plug-in's entry for the transformation (-1 when none).
  virtual int32_t WriteByPlugin(QmModelFileWriterData* writerData);
  // Writes a line break; the kinds add their fields.
  virtual void Dump(std::ostream& out) const;
  // Native write: nothing here (0). Native read: 1 here.
  virtual uint32_t Serialize(QmSerialization& writer);
  virtual uint32_t Deserialize(QmDeserialization& reader);
  // PRC pre-pass: SerializeSchemaPRC with the same writer. PRC write and
  // schema: nothing here (0); PRC read: 1 here.
  virtual uint32_t PrepareSerializationPRC(QmSerialization& writer);
  virtual uint32_t SerializePRC(QmSerialization& writer);
  virtual uint32_t SerializeSchemaPRC(QmSerialization& writer);
  virtual uint32_t DeserializePRC(QmDeserialization& reader);
  // The largest scale factor; 0.0 here.
  virtual double GetMaxScale() const;
  // v := M v, the translation added only when withTranslation. 0, or -1
  // here.
  virtual int32_t TransformVector(QmgVector3d& v, bool withTranslation) const;
  // Fills out with the transformation's matrix. 0, or -1 here.
  virtual int32_t GetMatrix(QmMatrix& out) const;
  // Whether the transformation moves points by no more than distance,
  // turns the axes by no more than angleDegrees and scales by no more than
  // scaleTol. false here.
  virtual bool IsIdentityWithin(const double& distance, const double& angleDegrees, const double& scaleTol) const;
  // IsEqualWithin with the double epsilon.
  virtual bool IsEqual(const QmTransformation3d& other) const;
  // false here.
  virtual bool IsEqualWithin(const QmTransformation3d& other, double tol) const;
  // A new copy that the caller takes over (count 0), or null (here, and
  // when no memory can be had).
  virtual QmTransformation3d* Clone() const;
  // The determinant of the matrix is negative.
  virtual bool IsMirror() const;
  // A new transformation for this x other (other applies first), that the
  // caller takes over; null when no memory can be had. Here: a general one.
  virtual QmTransformation3d* Compose(const QmTransformation3d& other) const;
  // A Cartesian transformation of the same effect, handed out counted, or
  // null when there is none.
  virtual QmCstPtr<QmCartesianTransformation3d>& GetCartesianTransformation(
      QmCstPtr<QmCartesianTransformation3d>& out) const = 0;

  // The cached inverse, or null.
  QmMatrix* GetCachedInverse() const { return m_pInverseMatrix; }

 protected:
  // Deletes the cache.
  void ClearInverseCache() const;

  mutable QmMatrix* m_pInverseMatrix = nullptr;
};

// Calls the transformation's Dump.
QM_KERNEL_API std::ostream& operator<<(std::ostream& out, const QmTransformation3d& t);
