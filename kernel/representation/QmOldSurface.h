#pragma once
// The legacy surfaces: legacy pure B-reps that stand for one surface.
//   QmOldSurface (1000053)           the abstract base
//   QmOldTrimmedSurface (1000058)    a trimmed surface
//   QmOldUntrimmedSurface (1000057)  a surface on its natural domain
//   QmOldPlane                       an untrimmed plane; it answers with the
//                                    identity of QmOldUntrimmedSurface
// Copies copy the body whole (the legacy pure B-rep copy); deep clones
// share it. The choice of the pure-face kinds per face comes with the
// legacy items' operations.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmOldPureBrep.h"

class QM_KERNEL_API QmOldSurface : public QmOldPureBrep {
  QM_IDENTITY(QmOldSurface)

 public:
  // No body, no wrappers, no tessellation.
  QmOldSurface() = default;
  // The legacy pure B-rep copy: the body copied whole, wrappers rebuilt.
  QmOldSurface(const QmOldSurface& other) : QmOldPureBrep(other) {}
  ~QmOldSurface() override;

  QmRepresentationItem* Clone() const override = 0;

 protected:
  // The deep-clone step of a legacy pure B-rep: graphics, attributes and
  // placement of the source; the body shared (one more reference) and the
  // wrappers rebuilt when there is one. 0.
  static uint32_t DeepCloneInto(QmOldSurface& destination, const QmOldSurface& source);
};

class QM_KERNEL_API QmOldTrimmedSurface : public QmOldSurface {
  QM_IDENTITY(QmOldTrimmedSurface)

 public:
  QmOldTrimmedSurface() = default;
  QmOldTrimmedSurface(const QmOldTrimmedSurface& other) : QmOldSurface(other) {}
  ~QmOldTrimmedSurface() override;

  QmOldTrimmedSurface* Clone() const override { return new QmOldTrimmedSurface(*this); }
  // A new item without body, then the deep-clone step.
  QmOldTrimmedSurface* DeepClone() const override;
};

class QM_KERNEL_API QmOldUntrimmedSurface : public QmOldSurface {
  QM_IDENTITY(QmOldUntrimmedSurface)

 public:
  QmOldUntrimmedSurface() = default;
  QmOldUntrimmedSurface(const QmOldUntrimmedSurface& other) : QmOldSurface(other) {}
  ~QmOldUntrimmedSurface() override;

  // Also the clone of a QmOldPlane, which does not override it.
  QmOldUntrimmedSurface* Clone() const override { return new QmOldUntrimmedSurface(*this); }
  // A new item without body, then the deep-clone step.
  QmOldUntrimmedSurface* DeepClone() const override;
};

class QM_KERNEL_API QmOldPlane : public QmOldUntrimmedSurface {
 public:
  // The legacy pure B-rep with no body.
  QmOldPlane() = default;
  QmOldPlane(const QmOldPlane& other) : QmOldUntrimmedSurface(other) {}
  ~QmOldPlane() override;
};
