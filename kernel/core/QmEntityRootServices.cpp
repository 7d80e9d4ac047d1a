/*
 * Builds the shared service table on first call, whichever caller comes first.
 */
#include "core/QmEntityRootServices.h"

QmEntityRootServices& EntityRootServices() {
  static QmEntityRootServices services;
  return services;
}
