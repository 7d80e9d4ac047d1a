/*
 * Deep cloning starts from a default-built object and copies the two reference words, so
 * base-class state does not carry over.
 */
#include "representation/QmReferenceOnCSYSItem.h"

QM_CHECK_IDENTITY(QmReferenceOnCSYSItem, QmCoordinateSystem);

QmReferenceOnCSYSItem::~QmReferenceOnCSYSItem() = default;

QmReferenceOnCSYSItem* QmReferenceOnCSYSItem::DeepClone() const {
  auto* clone = new QmReferenceOnCSYSItem();
  if (clone == nullptr) return nullptr;
  clone->m_aullReference[0] = m_aullReference[0];
  clone->m_aullReference[1] = m_aullReference[1];
  return clone;
}
