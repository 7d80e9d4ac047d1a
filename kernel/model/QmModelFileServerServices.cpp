/*
 * Holds the server's writer callbacks in one function-local static, built on first call.
 */
#include "model/QmModelFileServerServices.h"

QmModelFileServerServices& ModelFileServerServices() {
  static QmModelFileServerServices services;
  return services;
}
