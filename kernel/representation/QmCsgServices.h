#pragma once
// The operations the CSG operands call in subsystems that sit above them:
// the feature and parameter extraction. That area registers its function
// here; an entry that is not registered gives the answer noted beside it.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmCsgBooleanOperand;
class QmExtractParameters;

struct QmCsgServices {
  // QmCsgBooleanOperand::ExtractParameters: the operand's construction
  // geometry and labelled parameters. Unregistered: 22.
  uint32_t (*extractParameters)(QmCsgBooleanOperand& operand, QmExtractParameters& parameters) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmCsgServices& CsgServices();
