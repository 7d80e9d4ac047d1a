#pragma once
// The NURBS bridge's conversion of a B-rep model: QmBrepModelConvertByBridge
// fills the target model from the source's body through the geometry
// library. The bridge registers its function here; until it does, the
// conversion answers 0xFFFFFFFF (not available) and leaves the target empty.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepModel;

using QmBrepModelBridgeFunction = uint32_t (*)(const QmBrepModel& source, const uint8_t* options,
                                               QmBrepModel& target, void* extra);

struct QmBrepModelBridgeServices {
  QmBrepModelBridgeFunction convert = nullptr;
};

// The process-wide table (null until the bridge registers).
QM_KERNEL_API QmBrepModelBridgeServices& BrepModelBridgeServices();
// Registers (or, with null, removes) the bridge's conversion.
QM_KERNEL_API void RegisterBrepModelBridge(QmBrepModelBridgeFunction function);
// Runs the registered conversion; 0xFFFFFFFF when none is registered.
QM_KERNEL_API uint32_t QmBrepModelConvertByBridge(const QmBrepModel& source, const uint8_t* options,
                                                  QmBrepModel& target, void* extra);
