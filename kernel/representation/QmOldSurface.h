#pragma once
// The legacy surfaces: legacy pure B-reps that stand for one surface.
//   QmOldSurface (1000053)           the abstract base
//   QmOldTrimmedSurface (1000058)    a trimmed surface
//   QmOldUntrimmedSurface (1000057)  a surface on its natural domain
//   QmOldPlane                       an untrimmed plane; it answers with the
//                                    identity of QmOldUntrimmedSurface
// Copies copy the body whole (the legacy pure B-rep copy); deep clones
// share it. Every face gets the pure-face kind of its surface: planar
// faces their planar wrappers, whatever the number of faces.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmOldPureBrep.h"

class QM_KERNEL_API QmOldSurface : public QmOldPureBrep {
  QM_IDENTITY(QmOldSurface)

 public:
  // No body, no wrappers, no tessellation.
  QmOldSurface() = default;
  // The legacy pure B-rep copy: the body copied whole, wrappers rebuilt
  // with the surfaces' kinds.
  QmOldSurface(const QmOldSurface& other);
  ~QmOldSurface() override;

  QmRepresentationItem* Clone() const override = 0;

  // One wrapper per face of the body (n is not used: a surface's wrappers
  // always follow its faces); nothing without body. A face on a plane
  // gets a trimmed planar wrapper when it has loops, else an untrimmed one
  // when the surface is bounded and a trimmed one when not; a face on any
  // other surface a plain wrapper; a face without surface a void one.
  void RebuildPureFaces(uint32_t n) override;
  // The wrappers from the two kind flags a writer stored per face (the
  // flags GetKindFlags reports): both an untrimmed planar wrapper,
  // is-planar alone a trimmed planar one, the second alone a void one,
  // neither a plain one; one wrapper per is-planar flag. 0, or 200
  // (traced, nothing changed) when the second list is shorter.
  uint32_t RebuildPureFacesFromFlags(const QmTArray<uint8_t>& isPlanar, const QmTArray<uint8_t>& second);
  // The kind flags of the first wrapper (is-planar in the out byte, which
  // may be null); without wrappers is-planar 0 and true.
  bool GetFirstPureFaceFlags(uint8_t* isPlanar) const;
  // True when the item has no wrappers or its first wrapper is a void one
  // (a face without surface).
  bool IsVoid() const;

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
