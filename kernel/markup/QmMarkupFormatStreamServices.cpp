/*
 * Keeps the shared table in a function-local static, constructed at the first call.
 */
#include "markup/QmMarkupFormatStreamServices.h"

QmMarkupFormatStreamServices& MarkupFormatStreamServices() {
  static QmMarkupFormatStreamServices services;
  return services;
}
