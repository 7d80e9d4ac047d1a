/*
 * Decodes one entity per call from a code word, a count word and optional integer words, while a
 * second position runs through the floats. Both positions move only after the entity has passed
 * its checks, and a failure is kept in the status, so later calls return false at once.
 */
#include "tessellation/QmMarkupTessWalker.h"

#include "qmkgeom/QmKGeomTrace.h"

namespace {
constexpr const char16_t* kSource = u"tessellation/QmMarkupTessWalker.cpp";
constexpr int kMalformed = 20;
}  // namespace

bool QmMarkupTessWalker::Fail(int line) {
  m_iStatus = kMalformed;
  QmKGeomTraceError(kMalformed, kSource, line, 0);
  return false;
}

bool QmMarkupTessWalker::Next(QmMarkupTessEntity& entity) {
  using namespace QmMarkupTessCode;
  if (m_iStatus != 0 || m_uiCodePos >= m_uiCodeCount) return false;
  // The test above ensures that the position is below the count, so the subtraction can't wrap.
  if (m_uiCodeCount - m_uiCodePos < 2) return Fail(__LINE__);  // code word without its count

  const uint32_t code = m_pCodes[m_uiCodePos];
  const uint32_t countWord = m_pCodes[m_uiCodePos + 1];
  if ((code & kReservedMask) != 0) return Fail(__LINE__);

  QmMarkupTessEntity e;
  e.m_uiCode = code;
  e.m_uiCountWord = countWord;
  e.m_uiCodePos = m_uiCodePos;
  e.m_uiFloatPos = m_uiFloatPos;
  if ((code & kKindMask) == 0) {
    e.m_iKind = QmMarkupTessEntity::kPolyline;
    e.m_uiIntegerCount = code & kIntegerCountMask;
    e.m_uiFloatCount = countWord;
  } else if ((code & kExtraData) == 0) {
    // Bit 27 alone: a matrix; its low bits count the block, not integers.
    e.m_iKind = QmMarkupTessEntity::kMatrix;
    // A zero count word marks the end of the block, which uses no floats.
    e.m_bBegin = countWord != 0;
    e.m_uiFloatCount = e.m_bBegin ? 16u : 0u;
  } else {
    const uint32_t type = (code & kTypeMask) >> kTypeShift;
    e.m_iKind = static_cast<int>(type);
    if (type == kFaceView || type == kFrameDraw || type == kFixedSize) {
      e.m_bBegin = countWord != 0;
      e.m_uiFloatCount = e.m_bBegin ? 3u : 0u;
    } else {
      e.m_uiIntegerCount = code & kIntegerCountMask;
      e.m_uiFloatCount = countWord;
      if (type == kLineWidth) e.m_bBegin = countWord != 0;
      if (type == kLineStipple) e.m_bBegin = e.m_uiIntegerCount != 0;
    }
  }

  // Summed in 64 bits so that a huge count can't wrap past the check. A code word at 4 with 2
  // integer words puts the next one at 8.
  const uint64_t nextCode = uint64_t{m_uiCodePos} + 2 + e.m_uiIntegerCount;
  if (nextCode > m_uiCodeCount) return Fail(__LINE__);
  const uint64_t nextFloat = uint64_t{m_uiFloatPos} + e.m_uiFloatCount;
  if (nextFloat > m_uiFloatCount) return Fail(__LINE__);
  m_uiCodePos = static_cast<uint32_t>(nextCode);
  m_uiFloatPos = static_cast<uint32_t>(nextFloat);
  entity = e;
  return true;
}
