/*
 * Puts a children cache on an entity for the time of a write. Both constructors attach through
 * TryAttach, which turns a failed assertion into a missing cache, and Remove undoes the
 * attachment.
 */
#include "serialization/stream/QmStreamChildrenCache.h"

#include "base/QmStrongAssertFailed.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "serialization/native/QmEntitySnapshotChildren.h"

namespace {

// Runs the attachment; a child that cannot be snapshotted leaves the
// entity without a cache. True when the cache is on the entity.
template <class Attach>
bool TryAttach(QmPRCAllBase& entity, Attach attach) {
  try {
    attach();
    return true;
  } catch (const QmStrongAssertFailed&) {
    // The assertion may fail after something was attached, so the entity is cleared before false
    // is returned. Other exception types pass through.
    QmEntitySnapshotChildren::RemoveAdditionalDataKind11001(&entity);
    return false;
  }
}

}  // namespace

QmStreamChildrenCache::QmStreamChildrenCache(QmProductDefinition& definition, uint32_t version, bool active) {
  if (!active) return;
  // Set before the attempt, so Remove also runs for an entity whose attachment failed.
  m_pEntity = &definition;
  m_bAttached = TryAttach(definition, [&] { QmEntitySnapshotChildren::AttachProductDefinitionChildren(definition, version); });
}

QmStreamChildrenCache::QmStreamChildrenCache(QmProductOccurrence& occurrence, uint32_t version, bool active) {
  if (!active) return;
  m_pEntity = &occurrence;
  m_bAttached = TryAttach(occurrence, [&] { QmEntitySnapshotChildren::AttachOccurrenceChildren(occurrence, version); });
}

void QmStreamChildrenCache::Remove() {
  if (m_pEntity == nullptr) return;
  QmEntitySnapshotChildren::RemoveAdditionalDataKind11001(m_pEntity);
  // The null pointer makes a later call, such as the destructor's, do nothing.
  m_pEntity = nullptr;
  m_bAttached = false;
}
