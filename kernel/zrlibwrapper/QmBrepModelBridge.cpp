#include "zrlibwrapper/QmBrepModelBridge.h"

namespace {
QmBrepModelBridgeFunction g_bridge = nullptr;
}  // namespace

void RegisterBrepModelBridge(QmBrepModelBridgeFunction function) { g_bridge = function; }

uint32_t QmBrepModelConvertByBridge(const QmBrepModel& source, const uint8_t* options, QmBrepModel& target,
                                    void* extra) {
  if (g_bridge == nullptr) return 0xFFFFFFFFu;
  return g_bridge(source, options, target, extra);
}
