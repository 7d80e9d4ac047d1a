#pragma once
// QmKRi: the root of the markup drawing items that readers deliver (notes,
// dimensions, tolerances, frames, welding ...). The family has its own
// small type ids (0 to 17); QmKRi itself is id 0. Every item carries a
// name.
#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

// In the body of a drawing item class with a copy of its own: its Clone, a
// new object of the class made by its copy constructor (null when the pool
// has no memory). A class without it is cloned as its nearest base that
// has one.
#define QM_KRI_CLONE(Class) \
  QmKRi* Clone() const override { return new Class(*this); }

class QM_KERNEL_API QmKRi : public QmMemoryManageableObject {
  QM_IDENTITY(QmKRi)

 public:
  // A null name.
  QmKRi() = default;
  // The name shared.
  QmKRi(const QmKRi&) = default;
  // Releases the name.
  ~QmKRi() override;

  // A new item (count 0) built by the copy constructor of the nearest
  // class that has a copy of its own; null when the pool has no memory.
  virtual QmKRi* Clone() const;

  QmString m_sName;
};
