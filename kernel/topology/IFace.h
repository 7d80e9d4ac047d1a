#pragma once
// Kernel::Topology::IFace: the read interface of a face that the tools of
// the kernel use without knowing the face class.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"

class QmgSurface;
class QmLoop;

namespace Kernel::Topology {

class QM_KERNEL_API IFace {
 public:
  virtual ~IFace() = default;
  virtual QmgSurface* GetSurface() const = 0;
  virtual const QmArrayBase<QmCstPtr<QmLoop>>& GetLoops() const = 0;
  // The outer loop index as an unsigned 16-bit value (0xFFFF: none).
  virtual uint16_t GetOuterLoopIndex() const = 0;
};

}  // namespace Kernel::Topology
