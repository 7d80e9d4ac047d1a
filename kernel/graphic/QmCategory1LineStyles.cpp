/*
 * Keeps one entry per distinct style content and hands out 16-bit indices into the table. Two
 * arrays run in parallel: the styles, and for each style a list of identities per file structure.
 * AddLineStyle fills both, GetLineStyle joins them again into one style, and Clear empties both.
 * The style array is public and can change on its own, so AddLineStyle first brings the lists to
 * the same length. Each method holds the session tables lock while it works.
 */
#include "graphic/QmCategory1LineStyles.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmSessionTablesLock.h"

QmCategory1LineStyles::~QmCategory1LineStyles() = default;

uint32_t QmCategory1LineStyles::GetCount() const {
  const QmSessionTablesLock lock;
  return m_apStyles.GetCount();
}

QmCategory1LineStyle* QmCategory1LineStyles::GetStyle(uint32_t index) const {
  const QmSessionTablesLock lock;
  return index < m_apStyles.GetCount() ? m_apStyles.GetAt(index) : nullptr;
}

uint16_t QmCategory1LineStyles::AddLineStyle(const QmCategory1LineStyle& style, const uint32_t fileStructureId[4]) {
  const QmSessionTablesLock lock;
  const uint32_t n = m_apStyles.GetCount();
  // The lists follow the styles, also when the style array was changed
  // directly (new styles get empty lists).
  if (m_aIdentities.size() != n) m_aIdentities.resize(n);
  const bool withFile = IsFileStructureIdSet(fileStructureId);
  // The bound keeps every index found below 0xFFFF, so the cast to 16 bits loses nothing.
  for (uint32_t i = 0; i < n && i < kQmNoLineStyle; ++i) {
    const QmCategory1LineStyle* stored = m_apStyles.GetAt(i);
    if (stored == nullptr) ThrowStrongAssertFailed();
    if (!style.IsSameContent(*stored)) continue;
    if (withFile) {
      QmPRCBaseWithFileStructure record;
      ExtractPRCBaseIdentity(style, fileStructureId, record);
      m_aIdentities[i].Insert(record);
    }
    return static_cast<uint16_t>(i);
  }
  // With 65,534 styles the new one gets index 65,534, the last usable; with 65,535 the next index
  // would equal the "none" value.
  if (n >= kQmNoLineStyle) return kQmNoLineStyle;
  QmCstPtr<QmCategory1LineStyle> copy(new QmCategory1LineStyle());
  QmPRCBaseWithFileStructure record;
  // With a file structure the identity goes into the record only, so the shared entry does not
  // carry one user's name.
  if (withFile)
    style.ExtractIdentity(fileStructureId, *copy, record);
  else
    *copy = style;
  AppendFileStructureIdentities(m_aIdentities, QmFileStructureIdentities());
  m_apStyles.Append(copy.Get());
  if (withFile) m_aIdentities.back().Insert(record);
  return static_cast<uint16_t>(n);
}

void QmCategory1LineStyles::GetLineStyle(QmCategory1LineStyle& out, uint32_t index,
                                         const uint32_t fileStructureId[4]) const {
  const QmSessionTablesLock lock;
  const QmCategory1LineStyle* stored = m_apStyles.GetAt(index);
  if (stored == nullptr) ThrowStrongAssertFailed();
  out = *stored;
  // A style appended directly to the array may have no list yet; it is returned with the identity
  // it holds itself.
  if (index >= m_aIdentities.size()) return;
  if (const QmPRCBaseWithFileStructure* record = m_aIdentities[index].Find(fileStructureId))
    AssignIdentity(out, *record);
}

const QmFileStructureIdentities& QmCategory1LineStyles::GetIdentities(uint32_t index) const {
  const QmSessionTablesLock lock;
  if (index >= m_aIdentities.size()) ThrowStrongAssertFailed();
  return m_aIdentities[index];
}

void QmCategory1LineStyles::Clear() {
  const QmSessionTablesLock lock;
  m_apStyles.Clear();
  // Swapping with an empty vector also gives up the capacity.
  std::vector<QmFileStructureIdentities>().swap(m_aIdentities);
}
