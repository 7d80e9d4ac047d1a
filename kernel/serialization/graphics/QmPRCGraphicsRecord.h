#pragma once
// QmPRCGraphicsRecord: the three fields of a graphics record that the PRC
// writer and reader repeat with a single bit: layer and style indexes
// (0xFFFF: none) and the behaviour bits (1: shown).
#include <cstdint>

struct QmPRCGraphicsRecord {
  uint16_t m_usLayer = 0xFFFF;
  uint16_t m_usStyle = 0xFFFF;
  uint16_t m_usBehaviour = 1;
};

