#pragma once
// QmCoordinateSystem: a representation item that holds one shared
// transformation (counted; null means the identity) and may itself be
// placed in another coordinate system: its placement is its parent, and the
// chain of parents ends at a coordinate system without placement. Type id
// 1000062, PRC type 240.
//
// The global transformation of a coordinate system applies its own
// transformation first, then those of its parents.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItem.h"
#include "transformation/QmTransformation3d.h"

class QmMatrix;

class QM_KERNEL_API QmCoordinateSystem : public QmRepresentationItem {
  QM_IDENTITY(QmCoordinateSystem)

 public:
  // No transformation, no placement.
  QmCoordinateSystem() = default;
  // The representation item copy, sharing the transformation (one more
  // reference).
  QmCoordinateSystem(const QmCoordinateSystem& other) = default;
  QmCoordinateSystem& operator=(const QmCoordinateSystem&) = delete;
  ~QmCoordinateSystem() override;

  // The transformation becomes S x t (t applies in this system's own frame,
  // before S); nothing for a Cartesian identity. S is changed in place only
  // when both are Cartesian, this system holds the only reference to S and
  // the product keeps a Cartesian form; otherwise a new transformation
  // replaces it (a general one when the product of Cartesian ones has no
  // Cartesian form). 0, or 200 (traced, nothing changed) when t is
  // singular or no memory can be had.
  uint32_t ApplyTransformation(const QmTransformation3d& t) override;
  // A new coordinate system (count 0) copying the representation item base
  // and sharing the transformation; null when no memory can be had.
  QmCoordinateSystem* Clone() const override;
  // The same as Clone: deep copies share the transformation too.
  QmCoordinateSystem* DeepClone() const override;
  // The counted transformation pointer.
  virtual QmCstPtr<QmTransformation3d>& GetTransformation() { return m_pTransformation; }
  const QmCstPtr<QmTransformation3d>& GetTransformation() const { return m_pTransformation; }
  // Counted assignment (null: the identity).
  void SetTransformation(QmTransformation3d* t) { m_pTransformation = t; }

  // A new transformation (count 0: the caller takes the first reference)
  // for the whole chain of parents, or null when no memory can be had or
  // the chain loops back on itself.
  QmTransformation3d* GetGlobalTransformation() const;
  // The matrix of the global transformation; a missing one is a broken
  // invariant (ThrowStrongAssertFailed). Its GetMatrix status.
  int32_t GetGlobalMatrix(QmMatrix& out) const;
  // The same object, or global transformations equal within tol. Only the
  // transformations take part (not the graphics blocks). Two nulls are
  // equal; a null and a coordinate system are not.
  static bool IsEqual(const QmCoordinateSystem* a, const QmCoordinateSystem* b, double tol);

  QmCstPtr<QmTransformation3d> m_pTransformation;
};
