/*
 * Holds the one table of entries, built on the first call, so registration does not depend on
 * static initialisation order.
 */
#include "view/QmDrawingTessellationServices.h"

QmDrawingTessellationServices& DrawingTessellationServices() {
  static QmDrawingTessellationServices services;
  return services;
}
