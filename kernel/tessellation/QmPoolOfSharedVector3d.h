#pragma once
// QmPoolOfSharedVector3d: the 3D shared-vector pool as a class of its own,
// over a coordinate array it reads and changes but does not own (for
// instance the coordinates of a tessellation being built). No type
// identity.
#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmPoolOfSharedVector.h"

class QM_KERNEL_API QmPoolOfSharedVector3d : public QmPoolOfSharedVector<3, QmgVector3d> {
 public:
  using QmIdentityTag = ::qm::ident::QmPoolOfSharedVector3d;
  static_assert(::qm::ident::AnswersAsRoot<QmIdentityTag>(), "the shared-vector pools have no identity");

  // No array: a pool of 0 points until one is given.
  QmPoolOfSharedVector3d() = default;
  explicit QmPoolOfSharedVector3d(QmTArray<float>* coordinates)
      : QmPoolOfSharedVector<3, QmgVector3d>(coordinates) {}
  QmPoolOfSharedVector3d(const QmPoolOfSharedVector3d&) = default;
  QmPoolOfSharedVector3d& operator=(const QmPoolOfSharedVector3d&) = default;
  ~QmPoolOfSharedVector3d() override;
};
