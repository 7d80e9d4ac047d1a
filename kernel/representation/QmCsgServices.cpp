/*
 * Hands out one shared table, built on the first call.
 */
#include "representation/QmCsgServices.h"

QmCsgServices& CsgServices() {
  static QmCsgServices table;
  return table;
}
