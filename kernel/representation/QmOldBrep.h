#pragma once
// QmOldBrep: the concrete legacy pure B-rep (type id 1000032).
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmOldPureBrep.h"

class QM_KERNEL_API QmOldBrep : public QmOldPureBrep {
  QM_IDENTITY(QmOldBrep)

 public:
  QmOldBrep() = default;
  explicit QmOldBrep(QmBrepData* body) : QmOldPureBrep(body) {}
  // The legacy pure B-rep copy: the body copied whole, wrappers rebuilt.
  QmOldBrep(const QmOldBrep& other) : QmOldPureBrep(other) {}
  ~QmOldBrep() override;

  QmOldBrep* Clone() const override { return new QmOldBrep(*this); }
  // A new item that shares the body (see DeepCloneInto).
  QmOldBrep* DeepClone() const override;
  // Graphics, attributes and placement of the source; the body shared (one
  // more reference) and the wrappers rebuilt when there is one. 0.
  static uint32_t DeepCloneInto(QmOldBrep& destination, const QmOldBrep& source);
};
