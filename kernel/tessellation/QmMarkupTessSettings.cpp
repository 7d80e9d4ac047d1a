/*
 * Seeds the placement and colour stacks, so that neither is empty before the first push.
 */
#include "tessellation/QmMarkupTessSettings.h"

QmMarkupTessGraphicState::QmMarkupTessGraphicState() {
  m_aPlacements.Append(QmMatrix());
  m_aColours.Push({255, 255, 255});
}

void QmMarkupTessGraphicState::PushMatrix(const QmMatrix& matrix) { m_aPlacements.Append(matrix); }

// The current colour member stays as it is.
void QmMarkupTessGraphicState::PushColor(const Colour& colour) { m_aColours.Push(colour); }
