/*
 * Answers drafting-standard questions through a table of function pointers that starts empty and
 * is filled through the reference MarkupStandardServices returns. The integer and double lookups
 * give the caller's fallback when the entry is missing or reports false.
 */
#include "markup/QmMarkupStandardServices.h"

QmMarkupStandardServices& MarkupStandardServices() {
  static QmMarkupStandardServices services;
  return services;
}

int32_t GetMarkupStandardInt(const QmMarkupTessParam& parameters, const char* name, int32_t fallback) {
  int32_t value = fallback;
  const auto get = MarkupStandardServices().standardInt;
  if (get != nullptr && get(parameters, name, value)) return value;
  // Not value, which an entry may have written to before answering false.
  return fallback;
}

bool HasMarkupStandardDouble(const QmMarkupTessParam& parameters, const char* name, double& out) {
  // The entry gets out itself; without an entry out is left untouched.
  const auto get = MarkupStandardServices().standardDouble;
  return get != nullptr && get(parameters, name, out);
}

double GetMarkupStandardDouble(const QmMarkupTessParam& parameters, const char* name, double fallback) {
  double value = fallback;
  return HasMarkupStandardDouble(parameters, name, value) ? value : fallback;
}

float GetMarkupArrowSize(const QmMarkupTessParam& parameters, float fallback) {
  const auto get = MarkupStandardServices().arrowSize;
  return get != nullptr ? get(parameters) : fallback;
}

uint8_t GetMarkupDisplayFlags(const QmMarkupTessParam& parameters) {
  const auto get = MarkupStandardServices().displayFlags;
  return get != nullptr ? get(parameters) : 0;
}
