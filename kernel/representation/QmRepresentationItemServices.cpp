/*
 * Holds the one process-wide service table, created on first use.
 */
#include "representation/QmRepresentationItemServices.h"

QmRepresentationItemServices& RepresentationItemServices() {
  static QmRepresentationItemServices table;
  return table;
}
