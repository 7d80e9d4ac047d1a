/*
 * Passes a placement to the items of one draft element, as its two flags allow.
 */
#include "representation/QmDraftElement.h"

#include "representation/QmCsgBooleanOperand.h"

QM_CHECK_IDENTITY(QmDraftElement, QmStep);

QmDraftElement::~QmDraftElement() = default;

void QmDraftElement::TransformByPlacement(const QmTransformation3d& t) {
  // A cleared flag makes the count 0, which skips the null check too.
  const uint32_t count = m_ucPlaceItems != 0 ? m_apItems.GetCount() : 0u;
  for (uint32_t i = 0; i < count; ++i) RequiredCsgMember(m_apItems.GetAt(i));
  for (uint32_t i = 0; i < count; ++i) PlaceRepresentationItem(*m_apItems.GetAt(i), t);
  if (m_ucPlaceItem != 0 && m_pItem) PlaceRepresentationItem(*m_pItem.Get(), t);
}
