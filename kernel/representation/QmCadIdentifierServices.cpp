/*
 * Holds the one shared table, built on first call.
 */
#include "representation/QmCadIdentifierServices.h"

QmCadIdentifierServices& CadIdentifierServices() {
  static QmCadIdentifierServices table;
  return table;
}
