#pragma once
// QmKRiDimensionWire: the lines of a dimension drawing item: three blocks
// of points (three doubles per point: extension lines, dimension line,
// arrows) and the parameters along them. No type identity.
// QmKRiDimensionWireRadius is the form of radius dimensions.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmKRiDimensionWire : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKRiDimensionWire)

 public:
  // A block of points on the plain heap (AllocateZeroed, SafeFree).
  struct Block {
    double* m_pdPoints = nullptr;
    uint32_t m_uiPointCount = 0;
  };

  // No point, no parameter.
  QmKRiDimensionWire() = default;
  // Blocks of their own holding the same points; the parameters copied.
  QmKRiDimensionWire(const QmKRiDimensionWire& other);
  QmKRiDimensionWire& operator=(const QmKRiDimensionWire&) = delete;
  // Frees the three blocks, the last first, then the parameter array.
  ~QmKRiDimensionWire() override;

  Block m_aBlocks[3];
  QmTArray<double> m_adParameters;

 private:
  static double* CopyPoints(const Block& block);
};

class QM_KERNEL_API QmKRiDimensionWireRadius : public QmKRiDimensionWire {
  QM_WITHOUT_IDENTITY(QmKRiDimensionWireRadius)

 public:
  QmKRiDimensionWireRadius() = default;
  QmKRiDimensionWireRadius(const QmKRiDimensionWireRadius&) = default;
  ~QmKRiDimensionWireRadius() override;
};
