/*
 * Builds the one shared table on the first call, so code registering during static initialization
 * finds it constructed.
 */
#include "serialization/QmPRCItemLinkServices.h"

QmPRCItemLinkServices& PRCItemLinkServices() {
  static QmPRCItemLinkServices services;
  return services;
}
