#pragma once
// QmHalfSpaceSolid: the half space bounded by a base surface (counted
// reference). Type id 1000122.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmHalfSpaceSolid : public QmCsgPrimitive {
  QM_IDENTITY(QmHalfSpaceSolid)
  QM_BOOLEAN_OPERAND_CLONE(QmHalfSpaceSolid)

 public:
  // No surface.
  QmHalfSpaceSolid() = default;
  QmHalfSpaceSolid(const QmHalfSpaceSolid&) = default;
  // Releases the surface.
  ~QmHalfSpaceSolid() override;

  // Whether the half space is agreed: always here.
  virtual bool IsAgreed() const { return true; }
  // Nothing here.
  virtual void SetAgreed(bool agreed);

  QmCstPtr<QmRepresentationItem> m_pBaseSurface;
};
