#pragma once
// QmMarkupTessWalker: steps through the code stream of a markup
// tessellation entity by entity, checking each against the code and float
// arrays. Blocks (matrix, face view, frame draw, fixed size) are stepped
// into: their begin and their end are entities of their own, the entities
// between them follow as usual.
//
// A stream that cannot be walked (a code word without its float-count
// word, integer words past the last code, floats past the last coordinate,
// a code word with a reserved bit set) ends the walk with status 20;
// nothing past the stream's ends is ever read.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "tessellation/QmMarkupTessCodes.h"

struct QmMarkupTessEntity {
  enum Kind : int {
    kPolyline = -1,
    kMatrix = -2,
    // Typed entities carry their type number (QmMarkupTessCode::Type);
    // types without a meaning are walked over as any other.
  };
  int m_iKind = kPolyline;
  uint32_t m_uiCode = 0;
  // The float-count word as stored.
  uint32_t m_uiCountWord = 0;
  // Position of the code word; the integer words start at m_uiCodePos + 2.
  uint32_t m_uiCodePos = 0;
  // Number of integer words skipped with the entity (0 for blocks and
  // matrices, whose low bits count the block's span).
  uint32_t m_uiIntegerCount = 0;
  // First float of the entity and number of floats it uses: 16 for a
  // matrix begin, 3 for a block begin, 0 for ends, the count word
  // otherwise.
  uint32_t m_uiFloatPos = 0;
  uint32_t m_uiFloatCount = 0;
  // Set on the begin of a matrix, face-view, frame-draw or fixed-size
  // block, of a line width and of a line stipple.
  bool m_bBegin = false;

  uint32_t IntegerPos() const { return m_uiCodePos + 2; }
  bool IsType(QmMarkupTessCode::Type type) const { return m_iKind == static_cast<int>(type); }
};

class QM_KERNEL_API QmMarkupTessWalker {
 public:
  QmMarkupTessWalker(const uint32_t* codes, uint32_t codeCount, uint32_t floatCount)
      : m_pCodes(codes), m_uiCodeCount(codes ? codeCount : 0), m_uiFloatCount(floatCount) {}

  // Reads the next entity: true with the entity, false at the end of the
  // stream or when the stream cannot be walked (GetStatus then gives 20).
  bool Next(QmMarkupTessEntity& entity);
  // 0, or 20 once a malformed entity was met.
  int GetStatus() const { return m_iStatus; }
  // The position of the next code word and of the next float.
  uint32_t GetCodePos() const { return m_uiCodePos; }
  uint32_t GetFloatPos() const { return m_uiFloatPos; }

 private:
  bool Fail(int line);

  const uint32_t* m_pCodes = nullptr;
  uint32_t m_uiCodeCount = 0;
  uint32_t m_uiFloatCount = 0;
  uint32_t m_uiCodePos = 0;
  uint32_t m_uiFloatPos = 0;
  int m_iStatus = 0;
};
