#include "tessellation/QmBrepTessellators.h"

namespace {
QmTessellatorSettings& MutableSettings() {
  static QmTessellatorSettings settings;
  return settings;
}
}  // namespace

QmBrepTessellators& BrepTessellators() {
  static QmBrepTessellators table;
  return table;
}

const QmTessellatorSettings& TessellatorSettings() { return MutableSettings(); }

void SetTessOptionBytes(uint8_t first, uint8_t second) {
  MutableSettings().m_aucOptionBytes[0] = first;
  MutableSettings().m_aucOptionBytes[1] = second;
}

void SetTessGranularity(double granularity) { MutableSettings().m_dGranularity = granularity; }

void SetTessSmallestFaceThickness(double thickness) { MutableSettings().m_dSmallestFaceThickness = thickness; }
