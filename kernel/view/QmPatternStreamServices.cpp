/*
 * Holds the single table of pattern stream functions, created at first use.
 */
#include "view/QmPatternStreamServices.h"

QmPatternStreamServices& PatternStreamServices() {
  static QmPatternStreamServices services;
  return services;
}
