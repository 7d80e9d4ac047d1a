#pragma once
// QmTessExtractionRequest: what the host asks ExtractRepresentationItems
// of a stored solid tessellation for. A number of all bits set means none.
// index: a face (an entity in entity mode); loop and wire: one wire of that
// face as a curve; indexList: several faces (entities) instead of one.
// Either poly-B-rep flag makes poly-B-rep models, else planar one-triangle
// B-rep models; rawCopy: a whole face goes into a raw tessellation.
#include <cstdint>

#include "base/QmTArray.h"

struct QmTessExtractionRequest {
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  uint32_t m_uiIndex = kNone;
  uint32_t m_uiLoop = kNone;
  uint32_t m_uiWire = kNone;
  const QmTArray<unsigned int>* m_pIndexList = nullptr;
  uint8_t m_bPolyBrep1 = 0;
  uint8_t m_bPolyBrep2 = 0;
  uint8_t m_bRawCopy = 0;
};
