#include "tessellation/QmBrepTessellators.h"

namespace {
// Per thread, so that two tessellations on two threads do not read each
// other's tolerances.
QmTessellatorSettings& MutableSettings() {
  static thread_local QmTessellatorSettings settings;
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

// The granularity is capped at 0.001 and the smallest face thickness at 0.1:
// coarser values would merge points the tessellator must keep apart.
void SetTessGranularity(double granularity) {
  MutableSettings().m_dGranularity = granularity < 0.001 ? granularity : 0.001;
}

void SetTessSmallestFaceThickness(double thickness) {
  MutableSettings().m_dSmallestFaceThickness = thickness < 0.1 ? thickness : 0.1;
}
