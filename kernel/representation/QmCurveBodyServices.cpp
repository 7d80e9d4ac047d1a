/*
 * Hands out one shared table, built on the first call.
 */
#include "representation/QmCurveBodyServices.h"

QmCurveBodyServices& CurveBodyServices() {
  static QmCurveBodyServices table;
  return table;
}
