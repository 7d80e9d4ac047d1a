/*
 * Holds one function-local static table, built on the first call and shared by later ones.
 */
#include "markup/QmMarkupTessellationServices.h"

QmMarkupTessellationServices& MarkupTessellationServices() {
  static QmMarkupTessellationServices services;
  return services;
}
