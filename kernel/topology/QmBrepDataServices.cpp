/*
 * Builds the shared table on the first call, whichever caller comes first.
 */
#include "topology/QmBrepDataServices.h"

QmBrepDataServices& BrepDataServices() {
  static QmBrepDataServices table;
  return table;
}
