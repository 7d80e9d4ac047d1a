#include "markup/QmGDTRichText.h"

QmGDTRichText::QmGDTRichText(uint32_t colour, uint32_t frameLineColour) : QmBaseRichText(colour, 0.0f) {
  m_pFrame = new QmKRiTolerance;
  m_pFrame->SetRichTextMode(1);
  m_pFrame->m_ucRichTextFrame = 1;
  if (frameLineColour != kQmNoColour) m_pFrame->m_uiFrameLineColour = frameLineColour;
}

QmGDTRichText::~QmGDTRichText() = default;

float QmGDTRichText::GetOwnWidth() const { return static_cast<float>(m_pFrame->m_dFrameWidth); }

void QmGDTRichText::SetHorizontalScale(float scale) {
  QmBaseRichText::SetHorizontalScale(scale);
  m_pFrame->m_fFrameHorizontalScale = scale;
}

int32_t QmGDTRichText::AppendFrameText(QmBaseRichText* chain) { return m_pFrame->AddRowText(chain, m_ucFrameFlag); }

bool QmGDTRichText::SetFrameCell(int32_t index, QmBaseRichText* chain) {
  if (index < 0) return false;
  return m_pFrame->SetCellText(index, chain);
}

void QmGDTRichText::NextFrameRow() { m_pFrame->NextRow(); }

// The frame's layout (that of the tolerance item) has left its height H,
// text offset t, bottom extra e, line-spacing factor and width W: the
// block rises H - t above the base line and reaches t below it, and on
// any line but the last the bottom extra is added and handed to the line.
float QmGDTRichText::LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) {
  (void)parameters;
  const QmKRiTolerance& frame = *m_pFrame;
  const float h = frame.GetFrameHeight();
  const float t = frame.m_fFrameTextOffset;
  const float e = frame.m_fFrameBottomExtra;
  float descent = t;
  float height = static_cast<float>(frame.m_dFrameTotalHeight);
  if (state.m_ucLastLine == 0) {
    state.m_fFrameExtra = e;
    state.m_fLineSpacingFactor = frame.m_fFrameLineSpacingFactor;
    descent += e;
    height += e;
  }
  state.Raise(h - t, descent, height);
  return static_cast<float>(frame.m_dFrameWidth);
}
