#pragma once
// Pure faces of a legacy pure B-rep: small counted handles that name one
// face of a QmOldPureBrep by the item (not counted) and the face's index.
// None has a type identity.
//
//   QmPureFace                  a face with a surface
//   QmPureVoidFace              a face without surface
//   QmPureTrimmedPlanarFace     a trimmed planar face
//   QmPureUntrimmedPlanarFace   an untrimmed planar face
//
// GetKindFlags gives the two flags that writers store per face: is-planar
// (out, may be null) and the result (void or untrimmed).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmOldPureBrep;

class QM_KERNEL_API QmPureFace : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmPureFace)

 public:
  QmPureFace() = default;
  QmPureFace(QmOldPureBrep* owner, uint32_t faceIndex) : m_pOwner(owner), m_uiFaceIndex(faceIndex) {}
  QmPureFace(const QmPureFace&) = default;
  ~QmPureFace() override;

  // Plain face: not planar, false.
  virtual bool GetKindFlags(uint8_t* isPlanar) const;

  QmOldPureBrep* m_pOwner = nullptr;
  uint32_t m_uiFaceIndex = 0;
};

class QM_KERNEL_API QmPureVoidFace : public QmPureFace {
  QM_WITHOUT_IDENTITY(QmPureVoidFace)

 public:
  QmPureVoidFace() = default;
  QmPureVoidFace(QmOldPureBrep* owner, uint32_t faceIndex) : QmPureFace(owner, faceIndex) {}
  ~QmPureVoidFace() override;
  // Not planar, true.
  bool GetKindFlags(uint8_t* isPlanar) const override;
};

class QM_KERNEL_API QmPureTrimmedPlanarFace : public QmPureFace {
  QM_WITHOUT_IDENTITY(QmPureTrimmedPlanarFace)

 public:
  QmPureTrimmedPlanarFace() = default;
  QmPureTrimmedPlanarFace(QmOldPureBrep* owner, uint32_t faceIndex) : QmPureFace(owner, faceIndex) {}
  ~QmPureTrimmedPlanarFace() override;
  // Planar, false.
  bool GetKindFlags(uint8_t* isPlanar) const override;
};

class QM_KERNEL_API QmPureUntrimmedPlanarFace : public QmPureFace {
  QM_WITHOUT_IDENTITY(QmPureUntrimmedPlanarFace)

 public:
  QmPureUntrimmedPlanarFace() = default;
  QmPureUntrimmedPlanarFace(QmOldPureBrep* owner, uint32_t faceIndex) : QmPureFace(owner, faceIndex) {}
  ~QmPureUntrimmedPlanarFace() override;
  // Planar, true.
  bool GetKindFlags(uint8_t* isPlanar) const override;
};
