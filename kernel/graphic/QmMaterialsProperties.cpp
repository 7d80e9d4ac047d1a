/*
 * Reads and adds material properties by index. An equal entry is reused rather than stored twice.
 * The bulk add feeds its candidates through the single add, and both take the session tables lock,
 * so that lock must nest on one thread.
 */
#include "graphic/QmMaterialsProperties.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmSessionTablesLock.h"
#include "qmkgeom/QmKGeomTrace.h"

QmMaterialsProperties::~QmMaterialsProperties() = default;

uint32_t QmMaterialsProperties::GetCount() const {
  const QmSessionTablesLock lock;
  return m_apProperties.GetCount();
}

QmMaterialProperties* QmMaterialsProperties::GetAt(uint32_t index) const {
  const QmSessionTablesLock lock;
  return m_apProperties.GetAt(index);
}

uint16_t QmMaterialsProperties::AddMaterialProperties(QmCstPtr<QmMaterialProperties>& candidate) {
  const QmSessionTablesLock lock;
  QmCstPtr<QmMaterialProperties> held;
  // Done before any check, so the caller's holder is null on every way out, also when a match
  // makes the candidate superfluous.
  held.Swap(candidate);
  if (!held) ThrowStrongAssertFailed();
  const uint32_t n = m_apProperties.GetCount();
  // The search ends at index 65534, since 65535 means none, and precedes the full check so that a
  // full table still finds equal entries.
  const uint32_t searched = n < 0xFFFFu ? n : 0xFFFFu;
  for (uint32_t i = 0; i < searched; ++i) {
    const QmMaterialProperties* entry = m_apProperties.GetAt(i);
    if (entry == nullptr) ThrowStrongAssertFailed();
    if (held->IsEqual(*entry)) return static_cast<uint16_t>(i);
  }
  if (n >= 0xFFFFu) {
    QmKGeomTraceError(20, u"graphic/materialsproperties", __LINE__, 0);
    return 0xFFFFu;
  }
  AddToCountedPtrArray(m_apProperties, held.Get());
  return static_cast<uint16_t>(n);
}

uint32_t QmMaterialsProperties::AddMaterialsProperties(const QmCountedPtrArray<QmMaterialProperties>& candidates,
                                                       QmTArray<unsigned int>& indices) {
  const QmSessionTablesLock lock;
  const uint32_t n = candidates.GetCount();
  if (m_apProperties.GetCount() + n > m_apProperties.GetCapacity()) SetCountedPtrArrayCapacity(m_apProperties, m_apProperties.GetCount() + n);
  indices.SetCapacity(0);
  if (n != 0) indices.SetCapacity(n);
  for (uint32_t i = 0; i < n; ++i) {
    // The add empties this local holder, not the array's entry.
    QmCstPtr<QmMaterialProperties> candidate(candidates.GetAt(i));
    indices.Append(AddMaterialProperties(candidate));
  }
  return 0;
}
