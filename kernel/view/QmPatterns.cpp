/*
 * Stores the session's fill patterns so that equal content shares one entry, with a parallel list
 * of identities per file structure. AddPattern searches first, recording the candidate's identity
 * on a match, and appends only on a miss. GetPattern hands out a clone with the recorded identity
 * put back. Append takes no lock itself and relies on AddPattern holding it.
 */
#include "view/QmPatterns.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmSessionTablesLock.h"
#include "qmkgeom/QmKGeomTrace.h"

QmPatterns::~QmPatterns() = default;

uint32_t QmPatterns::GetCount() const {
  const QmSessionTablesLock lock;
  return m_apPatterns.GetCount();
}

const QmFileStructureIdentities& QmPatterns::GetIdentities(uint32_t index) const {
  const QmSessionTablesLock lock;
  if (index >= m_aIdentities.size()) ThrowStrongAssertFailed();
  return m_aIdentities[index];
}

uint32_t QmPatterns::Append(QmPattern* pattern) {
  // Brings both arrays to the same length first, so the new identity list gets the same index as
  // the new pattern.
  m_aIdentities.resize(m_apPatterns.GetCount());
  AppendFileStructureIdentities(m_aIdentities, QmFileStructureIdentities());
  return m_apPatterns.Append(pattern);
}

uint32_t QmPatterns::AddPattern(const QmCstPtr<QmPattern>& candidate, const uint32_t fileStructureId[4]) {
  const QmSessionTablesLock lock;
  if (!candidate) {
    QmKGeomTraceError(200, u"wire/patterns/patterns", __LINE__, 0);
    return 0xFFFFFFFFu;
  }
  const uint32_t n = m_apPatterns.GetCount();
  // The lists follow the entries, also when the entry array was changed
  // directly (new entries get empty lists).
  if (m_aIdentities.size() != n) m_aIdentities.resize(n);
  const uint32_t found = FindEqualEntryRecordingIdentity(
      m_aIdentities, n, fileStructureId,
      [&](uint32_t i) {
        const QmPattern* stored = m_apPatterns.GetAt(i);
        if (stored == nullptr) ThrowStrongAssertFailed();
        return candidate->IsEqual(*stored);
      },
      [&](QmPRCBaseWithFileStructure& record) { candidate->ExtractIdentity(fileStructureId, nullptr, record); });
  if (found < n) return found;
  // Here the table and the caller share one object, so a later change to the candidate also
  // changes the entry.
  if (!IsFileStructureIdSet(fileStructureId)) return Append(candidate.Get());
  QmPattern* made = nullptr;
  QmPRCBaseWithFileStructure record;
  const int32_t status = candidate->ExtractIdentity(fileStructureId, &made, record);
  // The new pattern has count 0; holding it at once releases it on the failure return below.
  QmCstPtr<QmPattern> content(made);
  // A status of 0 is not enough: extraction can succeed and still leave a null copy when memory
  // runs out.
  if (status != 0 || !content) {
    QmKGeomTraceError(200, u"wire/patterns/patterns", __LINE__, 0);
    return 0xFFFFFFFFu;
  }
  const uint32_t index = Append(content.Get());
  m_aIdentities[index].Insert(record);
  return index;
}

void QmPatterns::GetPattern(QmCstPtr<QmPattern>& out, uint32_t index, const uint32_t fileStructureId[4]) const {
  const QmSessionTablesLock lock;
  const QmPattern* stored = m_apPatterns.GetAt(index);
  if (stored == nullptr) ThrowStrongAssertFailed();
  // Working on a clone keeps the identity assigned below out of the stored entry. A kind without
  // Clone leaves out null.
  out = stored->Clone();
  if (!out) return;
  // The lists can be shorter than the entries when the entry array was changed directly.
  if (index < m_aIdentities.size())
    if (const QmPRCBaseWithFileStructure* record = m_aIdentities[index].Find(fileStructureId))
      AssignIdentity(*out, *record);
}

void QmPatterns::Clear() {
  const QmSessionTablesLock lock;
  m_apPatterns.Clear();
  // The swap frees the vector's memory, which clear() would keep.
  std::vector<QmFileStructureIdentities>().swap(m_aIdentities);
}
