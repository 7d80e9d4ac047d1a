/*
 * Holds the process-wide tool table, built on the first call.
 */
#include "topology/tools/QmBrepToolsServices.h"

QmBrepToolsServices& BrepToolsServices() {
  static QmBrepToolsServices table;
  return table;
}
