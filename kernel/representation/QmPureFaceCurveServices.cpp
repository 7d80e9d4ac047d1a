/*
 * Builds one table on first call and returns it by reference.
 */
#include "representation/QmPureFaceCurveServices.h"

QmPureFaceCurveServices& PureFaceCurveServices() {
  static QmPureFaceCurveServices services;
  return services;
}
