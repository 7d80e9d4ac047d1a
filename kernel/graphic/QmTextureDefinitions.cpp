/*
 * Keeps the session's table of textures, storing equal content once and keeping the identities per
 * file structure beside it. Two arrays run in parallel: the identities at an index belong to the
 * texture at that index, so both must grow and be cleared together. Public access takes the
 * session tables lock, and the batch call takes it again through the single one, so the lock must
 * allow nesting.
 */
#include "graphic/QmTextureDefinitions.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmSessionTablesLock.h"
#include "qmkgeom/QmKGeomTrace.h"

QmTextureDefinitions::~QmTextureDefinitions() = default;

uint32_t QmTextureDefinitions::GetCount() const {
  const QmSessionTablesLock lock;
  return m_apTextures.GetCount();
}

QmTextureDefinition* QmTextureDefinitions::GetAt(uint32_t index) const {
  const QmSessionTablesLock lock;
  return m_apTextures.GetAt(index);
}

// The reference points into the vector, so it holds only until the table next grows or is cleared.
const QmFileStructureIdentities& QmTextureDefinitions::GetIdentities(uint32_t index) const {
  const QmSessionTablesLock lock;
  if (index >= m_aIdentities.size()) ThrowStrongAssertFailed();
  return m_aIdentities[index];
}

// Takes no lock, so the caller must hold it. The identities are first brought to the texture
// count, so the new empty entry gets the same index as the new texture: with 3 textures both land
// at index 3.
uint32_t QmTextureDefinitions::Append(QmTextureDefinition* definition) {
  m_aIdentities.resize(m_apTextures.GetCount());
  AppendFileStructureIdentities(m_aIdentities, QmFileStructureIdentities());
  return m_apTextures.Append(definition);
}

uint32_t QmTextureDefinitions::AddTextureDefinition(const QmCstPtr<QmTextureDefinition>& candidate,
                                                    const uint32_t fileStructureId[4]) {
  const QmSessionTablesLock lock;
  if (!candidate) {
    QmKGeomTraceError(200, u"graphic/texturedefinition", __LINE__, 0);
    return 0xFFFFFFFFu;
  }
  const uint32_t n = m_apTextures.GetCount();
  if (m_aIdentities.size() != n) m_aIdentities.resize(n);
  const uint32_t found = FindEqualEntryRecordingIdentity(
      m_aIdentities, n, fileStructureId,
      [&](uint32_t i) {
        const QmTextureDefinition* stored = m_apTextures.GetAt(i);
        if (stored == nullptr) ThrowStrongAssertFailed();
        // Identity is ignored here because it is recorded separately for the entry that matches.
        return candidate->IsEqual(*stored, true);
      },
      [&](QmPRCBaseWithFileStructure& record) { candidate->ExtractIdentity(fileStructureId, nullptr, record); });
  if (found < n) return found;
  // Without a file structure id the candidate itself is stored and keeps its own identity. With
  // one, a copy of the content is stored and the identity goes into the record at the same index.
  if (!IsFileStructureIdSet(fileStructureId)) return Append(candidate.Get());
  QmTextureDefinition* made = nullptr;
  QmPRCBaseWithFileStructure record;
  candidate->ExtractIdentity(fileStructureId, &made, record);
  QmCstPtr<QmTextureDefinition> content(made);
  const uint32_t index = Append(content.Get());
  m_aIdentities[index].Insert(record);
  return index;
}

uint32_t QmTextureDefinitions::AddTextureDefinitions(const QmCountedPtrArray<QmTextureDefinition>& candidates,
                                                     QmTArray<unsigned int>& indices,
                                                     const uint32_t fileStructureId[4]) {
  const QmSessionTablesLock lock;
  const uint32_t n = candidates.GetCount();
  if (m_apTextures.GetCount() + n > m_apTextures.GetCapacity()) SetCountedPtrArrayCapacity(m_apTextures, m_apTextures.GetCount() + n);
  m_aIdentities.reserve(m_apTextures.GetCount() + n);
  indices.SetCapacity(0);
  if (n != 0) indices.SetCapacity(n);
  // The indices follow the order of the candidates; a null candidate gives 0xFFFFFFFF in its
  // place.
  for (uint32_t i = 0; i < n; ++i)
    indices.Append(AddTextureDefinition(QmCstPtr<QmTextureDefinition>(candidates.GetAt(i)), fileStructureId));
  return 0;
}

QmCstPtr<QmTextureDefinition> QmTextureDefinitions::GetTextureDefinition(uint32_t index,
                                                                         const uint32_t fileStructureId[4]) const {
  const QmSessionTablesLock lock;
  const QmTextureDefinition* stored = m_apTextures.GetAt(index);
  if (stored == nullptr) ThrowStrongAssertFailed();
  // The caller gets a copy, so changing it leaves the table alone. If a record exists for the file
  // structure, its identity replaces the one copied from the entry.
  QmCstPtr<QmTextureDefinition> copy(new QmTextureDefinition(*stored));
  if (index < m_aIdentities.size())
    if (const QmPRCBaseWithFileStructure* record = m_aIdentities[index].Find(fileStructureId))
      AssignIdentity(*copy, *record);
  return copy;
}

void QmTextureDefinitions::Clear() {
  const QmSessionTablesLock lock;
  m_apTextures.Clear();
  // Swapping with an empty vector also gives up the storage, which clear() would keep.
  std::vector<QmFileStructureIdentities>().swap(m_aIdentities);
}
