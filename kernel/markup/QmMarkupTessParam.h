#pragma once
// QmMarkupTessParam: the parameters of the tessellation of markups; its
// values come with the markup tessellation. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmMarkupTessParam : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmMarkupTessParam)

 public:
  QmMarkupTessParam() = default;
  QmMarkupTessParam(const QmMarkupTessParam&) = default;
  ~QmMarkupTessParam() override;
};
