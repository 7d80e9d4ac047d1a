/*
 * Keeps the services table in a function-local static, built on the first call.
 */
#include "serialization/QmCompressedTessellationServices.h"

QmCompressedTessellationServices& CompressedTessellationServices() {
  static QmCompressedTessellationServices services;
  return services;
}
