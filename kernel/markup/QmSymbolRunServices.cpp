/*
 * Keeps one shared table, created with a null entry on first use.
 */
#include "markup/QmSymbolRunServices.h"

QmSymbolRunServices& SymbolRunServices() {
  static QmSymbolRunServices services;
  return services;
}
