/*
 * Moves a draft through its elements, checking the whole list for null entries first so none is
 * moved alone.
 */
#include "representation/QmDraft.h"

QM_CHECK_IDENTITY(QmDraft, QmCsgPrimitive);

QmDraft::~QmDraft() = default;

void QmDraft::TransformByPlacement(const QmTransformation3d& t) {
  const uint32_t count = m_apElements.GetCount();
  for (uint32_t i = 0; i < count; ++i) RequiredCsgMember(m_apElements.GetAt(i));
  for (uint32_t i = 0; i < count; ++i) m_apElements.GetAt(i)->TransformByPlacement(t);
}
