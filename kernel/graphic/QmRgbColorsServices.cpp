/*
 * Holds the process-wide writer entry, constructed on the first call.
 */
#include "graphic/QmRgbColorsServices.h"

QmRgbColorsServices& RgbColorsServices() {
  static QmRgbColorsServices services;
  return services;
}
