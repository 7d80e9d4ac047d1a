/*
 * Keeps the callback table in a function-local static, built on the first call.
 */
#include "representation/QmTopologyPathServices.h"

QmTopologyPathServices& TopologyPathServices() {
  static QmTopologyPathServices table;
  return table;
}
