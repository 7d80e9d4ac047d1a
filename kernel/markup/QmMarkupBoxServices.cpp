/*
 * Creates the table on the first call and hands the same object to every caller, so an entry
 * registered through the reference is seen by all.
 */
#include "markup/QmMarkupBoxServices.h"

QmMarkupBoxServices& MarkupBoxServices() {
  static QmMarkupBoxServices services;
  return services;
}
