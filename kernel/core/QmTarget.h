#pragma once
// QmTarget: the common root of the curve, edge, face and vertex records of
// the compressed B-rep coder. It holds nothing and keeps the root
// identity (id 0, "Unknown").
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmTarget : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmTarget)

 public:
  QmTarget() = default;
  QmTarget(const QmTarget&) = default;
  ~QmTarget() override;
};
