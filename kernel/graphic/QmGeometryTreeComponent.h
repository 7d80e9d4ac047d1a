#pragma once
// QmGeometryTreeComponent: a node of the graphics geometry tree; its
// content comes with the graphics subsystem. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmGeometryTreeComponent : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmGeometryTreeComponent)

 public:
  QmGeometryTreeComponent() = default;
  QmGeometryTreeComponent(const QmGeometryTreeComponent&) = default;
  ~QmGeometryTreeComponent() override;
};
