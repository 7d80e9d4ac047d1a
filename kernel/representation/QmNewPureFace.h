#pragma once
// Pure faces of a B-rep model: small counted handles that name one face of
// a QmBrepModel by the model and the face's index. The model (not counted)
// creates and owns them. None has a type identity.
//
//   QmNewPureFace                  a face with a surface
//   QmNewPureVoidFace              a face without surface
//   QmNewPureTrimmedPlanarFace     a trimmed planar face
//   QmNewPureUntrimmedPlanarFace   an untrimmed planar face
//
// Their operations (geometry of the face, writing by plug-in) come with
// the representation items.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmBrepModel;

class QM_KERNEL_API QmNewPureFace : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmNewPureFace)

 public:
  // No owner, face index -1.
  QmNewPureFace() = default;
  QmNewPureFace(QmBrepModel* owner, int32_t faceIndex) : m_pOwner(owner), m_iFaceIndex(faceIndex) {}
  QmNewPureFace(const QmNewPureFace&) = default;
  ~QmNewPureFace() override;

  QmBrepModel* m_pOwner = nullptr;
  int32_t m_iFaceIndex = -1;
};

class QM_KERNEL_API QmNewPureVoidFace : public QmNewPureFace {
  QM_WITHOUT_IDENTITY(QmNewPureVoidFace)

 public:
  QmNewPureVoidFace() = default;
  QmNewPureVoidFace(QmBrepModel* owner, int32_t faceIndex) : QmNewPureFace(owner, faceIndex) {}
  QmNewPureVoidFace(const QmNewPureVoidFace&) = default;
  ~QmNewPureVoidFace() override;
};

class QM_KERNEL_API QmNewPureTrimmedPlanarFace : public QmNewPureFace {
  QM_WITHOUT_IDENTITY(QmNewPureTrimmedPlanarFace)

 public:
  QmNewPureTrimmedPlanarFace() = default;
  QmNewPureTrimmedPlanarFace(QmBrepModel* owner, int32_t faceIndex) : QmNewPureFace(owner, faceIndex) {}
  QmNewPureTrimmedPlanarFace(const QmNewPureTrimmedPlanarFace&) = default;
  ~QmNewPureTrimmedPlanarFace() override;
};

class QM_KERNEL_API QmNewPureUntrimmedPlanarFace : public QmNewPureFace {
  QM_WITHOUT_IDENTITY(QmNewPureUntrimmedPlanarFace)

 public:
  QmNewPureUntrimmedPlanarFace() = default;
  QmNewPureUntrimmedPlanarFace(QmBrepModel* owner, int32_t faceIndex) : QmNewPureFace(owner, faceIndex) {}
  QmNewPureUntrimmedPlanarFace(const QmNewPureUntrimmedPlanarFace&) = default;
  ~QmNewPureUntrimmedPlanarFace() override;
};
