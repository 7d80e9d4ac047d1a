/*
 * Copies and walks chains of datums linked through m_pNestedDatum. Both loops keep a set of the
 * datums already met, so a chain that leads back into itself ends there instead of running
 * forever.
 */
#include "markup/QmDrwDatum.h"

#include <unordered_set>

QM_CHECK_IDENTITY(QmDrwDatum, QmMemoryManageableObject);

QmDrwDatum::QmDrwDatum(const QmDrwDatum& other)
    : QmMemoryManageableObject(other), m_sLabel(other.m_sLabel), m_uiCode(other.m_uiCode), m_pLink(other.m_pLink) {
  // Seeded with the source: for A to B and back to A, the copy is A' to B', and B' gets no nested
  // datum.
  std::unordered_set<const QmDrwDatum*> met{&other};
  QmDrwDatum* last = this;
  for (const QmDrwDatum* d = other.m_pNestedDatum.Get(); d != nullptr && met.insert(d).second;
       d = d->m_pNestedDatum.Get()) {
    // The copy constructor would duplicate the rest of the chain again at each step, so the datum
    // is default-constructed and filled field by field.
    auto* copy = new QmDrwDatum;
    static_cast<QmMemoryManageableObject&>(*copy) = *d;
    copy->m_sLabel = d->m_sLabel;
    copy->m_uiCode = d->m_uiCode;
    copy->m_pLink = d->m_pLink;
    last->m_pNestedDatum = copy;
    last = copy;
  }
}

QmDrwDatum::~QmDrwDatum() = default;

void QmDrwDatum::ForEachInChain(QmDrwDatum* first, const std::function<void(QmDrwDatum&)>& visit) {
  std::unordered_set<const QmDrwDatum*> met;
  for (QmDrwDatum* d = first; d != nullptr && met.insert(d).second; d = d->m_pNestedDatum.Get()) visit(*d);
}
