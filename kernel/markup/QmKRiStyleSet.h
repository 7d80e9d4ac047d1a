#pragma once
// QmKRiStyleSet: the styles of the entities of a drawing block, as the
// drawing conversion applies them: one colour, stipple and width for the
// whole drawing when its entities agree, else one record per block and
// entity in the order the drawing's wires name them.
#include <cstdint>

#include "base/QmTArray.h"

struct QmKRiStyleRecord {
  uint8_t m_ucRed = 0;
  uint8_t m_ucGreen = 0;
  uint8_t m_ucBlue = 0;
  // 0xFFFF: solid.
  uint16_t m_usStipple = 0xFFFF;
  // Bit 0: visible.
  uint8_t m_ucFlags = 1;
  float m_fWidth = 0.1f;
};

struct QmKRiStyleSet {
  bool m_bHasColour = false;
  uint8_t m_aucColour[3] = {0, 0, 0};
  QmTArray<QmKRiStyleRecord> m_aRecords;
  uint16_t m_usStipple = 0xFFFF;
  float m_fWidth = 0.1f;
};
