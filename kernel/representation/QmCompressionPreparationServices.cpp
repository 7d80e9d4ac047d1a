/*
 * Holds the one shared table, built on first call.
 */
#include "representation/QmCompressionPreparationServices.h"

QmCompressionPreparationServices& CompressionPreparationServices() {
  static QmCompressionPreparationServices table;
  return table;
}
