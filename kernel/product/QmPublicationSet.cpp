/*
 * Keeps a counted list of publications and passes unlinking and deep copying on to each of them.
 * The copy constructor shares the publications, whereas DeepClone fills a new set from each
 * publication's own DeepClone, using one registry throughout.
 */
#include "product/QmPublicationSet.h"

#include "base/QmStrongAssertFailed.h"

QM_CHECK_IDENTITY(QmPublicationSet, QmPRCBase);

QmPublicationSet::QmPublicationSet(const QmPublicationSet& other) : QmPRCBase(other) {
  m_aPublications.reserve(other.m_aPublications.size());
  for (const QmCstPtr<QmPublication>& publication : other.m_aPublications) m_aPublications.push_back(publication);
}

QmPublicationSet::~QmPublicationSet() {
  // Unlinking comes before the clear, while the set's references still keep the publications
  // alive.
  UnlinkAll();
  m_aPublications.clear();
}

QmPublication* QmPublicationSet::GetPublication(uint32_t index) const {
  if (index >= m_aPublications.size()) ThrowStrongAssertFailed();
  return m_aPublications[index].Get();
}

void QmPublicationSet::AddPublication(QmPublication* publication) {
  if (publication != nullptr) m_aPublications.emplace_back(publication);
}

void QmPublicationSet::UnlinkAll() {
  for (QmCstPtr<QmPublication>& publication : m_aPublications)
    if (publication) publication->UnlinkItems();
}

QmPublicationSet* QmPublicationSet::DeepClone(QmCloneRegistry* registry) const {
  auto* set = new QmPublicationSet;
  for (const QmCstPtr<QmPublication>& publication : m_aPublications) {
    if (!publication) continue;
    QmPublication* clone = publication->DeepClone(registry);
    // A null clone is left out, so the indexes of the new set can differ from those of this one.
    if (clone != nullptr) set->m_aPublications.emplace_back(clone);
  }
  return set;
}
