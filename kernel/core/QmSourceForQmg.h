#pragma once
// QmSourceForQmg: the graphics of the kernel entity a geometry of the
// sibling library comes from: one graphics block held by value, with the
// defaults of a new block (layer and style 65535, behaviour 1, no name).
// No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmGraphics.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmSourceForQmg : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmSourceForQmg)

 public:
  QmSourceForQmg() = default;
  // The additional data cloned and a copy of the graphics block.
  QmSourceForQmg(const QmSourceForQmg&) = default;
  // Destroys the embedded graphics block.
  ~QmSourceForQmg() override;

  QmGraphics m_oGraphics;
};
