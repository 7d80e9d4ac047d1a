/*
 * Keeps the table in a function-local static, so a registration at load time finds it already
 * constructed.
 */
#include "serialization/tessellation/QmCompressedTessellationServices.h"

QmCompressedTessellationServices& CompressedTessellationServices() {
  static QmCompressedTessellationServices services;
  return services;
}
