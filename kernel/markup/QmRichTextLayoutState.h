#pragma once
// QmRichTextLayoutState: what the layout of one line of rich-text blocks
// gathers (ascent, descent, height, the default line spacing, the extra
// height a feature control frame asks for) and how it talks back to the
// lines block: a block asks for a break, and the blocks cut from the line
// wait in the tail for the next line. While a line fills, the width placed
// on it so far and whether it begins a paragraph let a run that would make
// it wider than the wrap width overflow onto the next line.
#include <cstdint>

#include "core/QmCstPtr.h"

class QmBaseRichText;

struct QmRichTextLayoutState {
  float m_fAscent = 0.0f;
  float m_fDescent = 0.0f;
  float m_fHeight = 0.0f;
  float m_fDefaultLineSpacing = 0.0f;
  float m_fFrameExtra = 0.0f;
  float m_fLineSpacingFactor = 2.0f;
  uint32_t m_uiValue = 0;
  QmCstPtr<QmBaseRichText> m_pTail;
  uint8_t m_ucBreakRequested = 0;
  uint8_t m_ucFirstLine = 1;
  uint8_t m_ucLastLine = 0;
  uint8_t m_ucFits = 1;
  // Set for the lines of a lines block, the only chains that break.
  uint8_t m_ucBreaksAtWrapWidth = 0;
  float m_fLineWidth = 0.0f;
  uint8_t m_ucParagraphLine = 1;
  uint8_t m_ucOverflow = 0;

  // Raises ascent, descent and height to the values given when larger.
  void Raise(float ascent, float descent, float height) {
    if (ascent > m_fAscent) m_fAscent = ascent;
    if (descent > m_fDescent) m_fDescent = descent;
    if (height > m_fHeight) m_fHeight = height;
  }
};
