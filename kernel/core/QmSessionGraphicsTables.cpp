/*
 * Hands every caller the same static pair of table pointers, both null at first.
 */
#include "core/QmSessionGraphicsTables.h"

QmSessionGraphicsTables& SessionGraphicsTables() {
  static QmSessionGraphicsTables tables;
  return tables;
}
