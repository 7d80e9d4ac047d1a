/*
 * Holds the one services table, built on the first call.
 */
#include "tools/physicalproperties/QmPhysicalPropertiesServices.h"

QmPhysicalPropertiesServices& PhysicalPropertiesServices() {
  static QmPhysicalPropertiesServices table;
  return table;
}
