/*
 * Prints a double with a fixed number of decimals, held between 0 and 20.
 */
#include "markup/QmMarkupNumberText.h"

#include <cstdio>

std::string FormatMarkupNumber(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 20) decimals = 20;
  // The largest double has 309 digits before the point; with sign, point, 20 decimals and the
  // final zero that makes 332 characters.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}
