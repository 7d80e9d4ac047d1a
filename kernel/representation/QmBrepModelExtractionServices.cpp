/*
 * Supplies the one function-local static table that registrants and callers share.
 */
#include "representation/QmBrepModelExtractionServices.h"

QmBrepModelExtractionServices& BrepModelExtractionServices() {
  static QmBrepModelExtractionServices table;
  return table;
}
