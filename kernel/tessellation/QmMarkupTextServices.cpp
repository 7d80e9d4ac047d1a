/*
 * Hands out one shared table, built on first use with null entries.
 */
#include "tessellation/QmMarkupTextServices.h"

QmMarkupTextServices& MarkupTextServices() {
  static QmMarkupTextServices services;
  return services;
}
