/*
 * Forwards the conversion of a B-rep model to a function registered at run time.
 */
#include "zrlibwrapper/QmBrepModelBridge.h"

QmBrepModelBridgeServices& BrepModelBridgeServices() {
  // A function-local static is constructed on first use, so registration works during static
  // initialization too.
  static QmBrepModelBridgeServices table;
  return table;
}

void RegisterBrepModelBridge(QmBrepModelBridgeFunction function) { BrepModelBridgeServices().convert = function; }

uint32_t QmBrepModelConvertByBridge(const QmBrepModel& source, const uint8_t* options, QmBrepModel& target,
                                    void* extra) {
  QmBrepModelBridgeFunction convert = BrepModelBridgeServices().convert;
  if (convert == nullptr) return 0xFFFFFFFFu;
  return convert(source, options, target, extra);
}
