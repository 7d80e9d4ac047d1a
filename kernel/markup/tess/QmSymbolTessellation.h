#pragma once
// The drawing of a symbol glyph: QmSymbolTessellation (an outline and a
// polyline) and QmCustomSymbolTessellation (the same with texts). No type
// identity; their content comes with the markup tessellation.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmSymbolTessellation : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmSymbolTessellation)

 public:
  QmSymbolTessellation() = default;
  QmSymbolTessellation(const QmSymbolTessellation&) = default;
  ~QmSymbolTessellation() override;
};

// A symbol with texts.
class QM_KERNEL_API QmCustomSymbolTessellation : public QmSymbolTessellation {
  QM_WITHOUT_IDENTITY(QmCustomSymbolTessellation)

 public:
  QmCustomSymbolTessellation() = default;
  QmCustomSymbolTessellation(const QmCustomSymbolTessellation&) = default;
  ~QmCustomSymbolTessellation() override;
};
