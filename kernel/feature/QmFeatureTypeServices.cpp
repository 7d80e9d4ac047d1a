/*
 * Holds the process-wide table through which feature creation is reached without linking to the
 * typed classes.
 */
#include "feature/QmFeatureTypeServices.h"

QmFeatureTypeServices& FeatureTypeServices() {
  static QmFeatureTypeServices services;
  return services;
}

QmFeature* CreateFeatureFromTypeCode(uint32_t code) {
  auto create = FeatureTypeServices().createFeatureFromTypeCode;
  return create != nullptr ? create(code) : nullptr;
}
