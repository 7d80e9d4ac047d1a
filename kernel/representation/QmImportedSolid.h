#pragma once
// QmImportedSolid: a solid imported from another entity (counted
// reference); its linked object travels in its linked pointer attribute
// (additional data of kind 10151), copied with the rest of the
// additional data. Type id 1000124.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgPrimitive.h"

class QM_KERNEL_API QmImportedSolid : public QmCsgPrimitive {
  QM_IDENTITY(QmImportedSolid)
  QM_BOOLEAN_OPERAND_CLONE(QmImportedSolid)

 public:
  // No object.
  QmImportedSolid() = default;
  // The QmCsgPrimitive copy (with a clone of the additional data); the
  // object shared; the copy's linked pointer attribute then holds the
  // source's linked object (only when the source has such an attribute).
  QmImportedSolid(const QmImportedSolid& other);
  // Releases the object.
  ~QmImportedSolid() override;

  QmCstPtr<QmStep> m_pObject;
};
