/*
 * Keeps the one service table, built on the first call.
 */
#include "topology/QmClientBrepDataServices.h"

QmClientBrepDataServices& ClientBrepDataServices() {
  static QmClientBrepDataServices services;
  return services;
}
