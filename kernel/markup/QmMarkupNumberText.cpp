#include "markup/QmMarkupNumberText.h"

#include <cstdio>
#include <cstring>

int DecimalCountOfPrecision(double precision) {
  // Wide enough for the largest double in "%lf".
  char text[400];
  std::snprintf(text, sizeof text, "%lf", precision);
  const char* one = std::strchr(text, '1');
  if (one == nullptr) return 0;
  const int count = static_cast<int>(one - text) - 1;
  return count < 0 ? 0 : count;
}

std::string FormatMarkupNumber(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 20) decimals = 20;
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}
