#include "graphic/QmMaterials.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmSessionTablesLock.h"
#include "graphic/QmTextureApplication.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace {

// An entry added for a file structure is a nameless content copy that
// carries the identities of its users in its records; compared as it is, it
// never matches a named candidate, and every read of the same file would
// add the material again. The candidate is that entry in the file structure
// when it carries the identity recorded there or, when the file structure
// has no record yet, one recorded for another file structure.
bool HasRecordedIdentity(const QmFileStructureIdentities& records, const QmPRCBase& candidate,
                         const uint32_t fileStructureId[4]) {
  if (const QmPRCBaseWithFileStructure* own = records.Find(fileStructureId))
    return candidate == static_cast<const QmPRCBase&>(*own);
  for (uint32_t k = 0; k < records.GetCount(); ++k)
    if (candidate == static_cast<const QmPRCBase&>(records.Get(k))) return true;
  return false;
}

}  // namespace

QmMaterials::~QmMaterials() = default;

uint32_t QmMaterials::GetCount() const {
  const QmSessionTablesLock lock;
  return m_apMaterials.GetCount();
}

QmMaterial* QmMaterials::GetAt(uint32_t index) const {
  const QmSessionTablesLock lock;
  return m_apMaterials.GetAt(index);
}

const QmFileStructureIdentities& QmMaterials::GetIdentities(uint32_t index) const {
  const QmSessionTablesLock lock;
  if (index >= m_aIdentities.size()) ThrowStrongAssertFailed();
  return m_aIdentities[index];
}

uint32_t QmMaterials::Append(QmMaterial* material) {
  m_aIdentities.resize(m_apMaterials.GetCount());
  AppendFileStructureIdentities(m_aIdentities, QmFileStructureIdentities());
  return m_apMaterials.Append(material);
}

uint32_t QmMaterials::AddMaterial(const QmCstPtr<QmMaterial>& candidate, bool, const uint32_t fileStructureId[4]) {
  const QmSessionTablesLock lock;
  if (!candidate) {
    QmKGeomTraceError(200, u"graphic/materials", __LINE__, 0);
    return 0xFFFFFFFFu;
  }
  const uint32_t n = m_apMaterials.GetCount();
  if (m_aIdentities.size() != n) m_aIdentities.resize(n);
  const uint32_t found = FindEqualEntryRecordingIdentity(
      m_aIdentities, n, fileStructureId,
      [&](uint32_t i) {
        const QmMaterial* stored = m_apMaterials.GetAt(i);
        if (stored == nullptr) ThrowStrongAssertFailed();
        if (candidate->IsEqual(*stored, false)) return true;
        return IsFileStructureIdSet(fileStructureId) && candidate->IsEqual(*stored, true) &&
               HasRecordedIdentity(m_aIdentities[i], *candidate, fileStructureId);
      },
      [&](QmPRCBaseWithFileStructure& record) { candidate->ExtractIdentity(fileStructureId, nullptr, record); });
  if (found < n) return found;
  if (!IsFileStructureIdSet(fileStructureId)) return Append(candidate.Get());
  QmMaterial* made = nullptr;
  QmPRCBaseWithFileStructure record;
  candidate->ExtractIdentity(fileStructureId, &made, record);
  QmCstPtr<QmMaterial> content(made);
  // A kind without a content copy of its own is kept as it is.
  const uint32_t index =
      Append((candidate->HasPhysicallyBasedAttributes() || !content) ? candidate.Get() : content.Get());
  m_aIdentities[index].Insert(record);
  return index;
}

uint32_t QmMaterials::AddMaterials(const QmCountedPtrArray<QmMaterial>& candidates, QmTArray<unsigned int>& indices,
                                   bool unused, const uint32_t fileStructureId[4]) {
  const QmSessionTablesLock lock;
  const uint32_t n = candidates.GetCount();
  indices.SetCapacity(0);
  if (n != 0) indices.SetCapacity(n);
  m_aIdentities.reserve(m_apMaterials.GetCount() + n);
  for (uint32_t i = 0; i < n; ++i)
    indices.Append(AddMaterial(QmCstPtr<QmMaterial>(candidates.GetAt(i)), unused, fileStructureId));
  return 0;
}

void QmMaterials::GetMaterial(QmCstPtr<QmMaterial>& out, uint32_t index, const uint32_t fileStructureId[4]) const {
  const QmSessionTablesLock lock;
  const QmMaterial* stored = m_apMaterials.GetAt(index);
  if (stored == nullptr) ThrowStrongAssertFailed();
  QmCstPtr<QmMaterial> copy(stored->Clone());
  if (!copy) ThrowStrongAssertFailed();
  if (index < m_aIdentities.size())
    if (const QmPRCBaseWithFileStructure* record = m_aIdentities[index].Find(fileStructureId))
      AssignIdentity(*copy, *record);
  out = copy;
}

uint32_t QmMaterials::AddTextureApplicationChain(const QmCstPtr<QmMaterial>& first, uint32_t nextIndex) {
  const QmSessionTablesLock lock;
  if (!first) return 0xFFFFFFFFu;
  QmCountedPtrArray<QmTextureApplication> copies;
  QmCstPtr<QmMaterial> current = first;
  // A chain longer than the table comes back on itself.
  const uint32_t limit = m_apMaterials.GetCount() + 1;
  while (current && current->IsTextureApplication() && copies.GetCount() < limit) {
    const auto* application = dynamic_cast<const QmTextureApplication*>(current.Get());
    if (application == nullptr) break;
    copies.Append(new QmTextureApplication(*application));
    const int32_t next = application->GetNextTextureIndex();
    if (next < 1 || static_cast<uint32_t>(next) >= m_apMaterials.GetCount()) break;
    current = m_apMaterials.GetAt(static_cast<uint32_t>(next));
  }
  uint32_t running = nextIndex;
  for (uint32_t i = copies.GetCount(); i-- > 0;) {
    QmTextureApplication* copy = copies.GetAt(i);
    copy->SetNextTextureIndex(static_cast<int32_t>(running));
    running = AddMaterial(QmCstPtr<QmMaterial>(copy));
  }
  return running;
}

void QmMaterials::Clear() {
  const QmSessionTablesLock lock;
  m_apMaterials.Clear();
  std::vector<QmFileStructureIdentities>().swap(m_aIdentities);
}
