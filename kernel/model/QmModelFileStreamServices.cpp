/*
 * Shares one table of stream callbacks, constructed on first use.
 */
#include "model/QmModelFileStreamServices.h"

QmModelFileStreamServices& ModelFileStreamServices() {
  static QmModelFileStreamServices services;
  return services;
}
