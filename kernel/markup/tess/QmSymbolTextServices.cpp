/*
 * Keeps the one shared table in a function-local static, built on first call.
 */
#include "markup/tess/QmSymbolTextServices.h"

QmSymbolTextServices& SymbolTextServices() {
  static QmSymbolTextServices services;
  return services;
}
