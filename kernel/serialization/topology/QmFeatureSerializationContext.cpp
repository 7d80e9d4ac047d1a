/*
 * Keeps the tables that let a feature or parameter met again be named by a number instead of
 * repeated. One map serves both directions, keyed by feature when writing and by index when
 * reading, so a context should serve one direction until Clear empties it. The map and the
 * parameter table hold raw pointers; separate reference lists keep read features and listed
 * parameters alive. The scope classes install a context in a stream and restore the previous one,
 * so scopes on one stream must end in reverse order.
 */
#include "serialization/topology/QmFeatureSerializationContext.h"

#include "feature/QmFeature.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureParameter.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "transformation/QmTransformation3d.h"

QmFeatureSerializationContext::QmFeatureSerializationContext() { m_oFeatureMap.InitHashTable(kFeatureMapBuckets); }

QmFeatureSerializationContext::~QmFeatureSerializationContext() { Clear(); }

void QmFeatureSerializationContext::Clear() {
  m_aLegacyItemsA.clear();
  m_aLegacyItemsB.clear();
  m_aWrittenItems.clear();
  m_aDrawingBlocks.clear();
  // The raw-pointer tables are emptied before the lists that hold the references, so no entry
  // outlives its object.
  m_oFeatureMap.RemoveAll();
  m_apParameters = QmTArray<QmFeatureParameter*>();
  m_apHeldParameters.clear();
  m_apTransformations.clear();
  m_uiNextFeatureIndex = 0;
  m_aLegacyRecords.clear();
  m_apReadFeatures.clear();
  m_apOpenFeatures.clear();
}

// Searches from the end because nested features finish innermost first. Only one entry is removed,
// so a feature opened twice stays open until its second close; an unknown feature changes nothing.
void QmFeatureSerializationContext::CloseReadFeature(QmFeature* feature) {
  for (std::size_t i = m_apOpenFeatures.size(); i-- > 0;)
    if (m_apOpenFeatures[i] == feature) {
      m_apOpenFeatures.erase(m_apOpenFeatures.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

bool QmFeatureSerializationContext::IsReadFeatureOpen(const QmFeature* feature) const {
  for (const QmFeature* open : m_apOpenFeatures)
    if (open == feature) return true;
  return false;
}

bool QmFeatureSerializationContext::IsShared() const {
  return m_pOwner != nullptr || (m_pEnclosingSet != nullptr && m_pEnclosingSet->m_pExtraData.Get() != nullptr);
}

std::vector<QmStep*> QmFeatureSerializationContext::GetSetItems() const {
  std::vector<QmStep*> items;
  if (m_pEnclosingSet == nullptr) return items;
  for (uint32_t i = 0; i < m_pEnclosingSet->m_aItems.GetCount(); ++i)
    items.push_back(m_pEnclosingSet->m_aItems.GetAt(i));
  return items;
}

std::vector<QmStep*> QmFeatureSerializationContext::GetEntityItems() const {
  std::vector<QmStep*> items;
  if (m_pOwner == nullptr) return items;
  for (const QmCstPtr<QmRepresentationItem>& item : m_pOwner->m_apItems) items.push_back(item.Get());
  return items;
}

uint32_t QmFeatureSerializationContext::FindWrittenFeature(const QmFeature* feature) const {
  void* value = nullptr;
  // Zero can mean "not written" because the first feature, index 0, is stored as 1.
  if (!m_oFeatureMap.Lookup(const_cast<QmFeature*>(feature), value)) return 0;
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
}

// Each call uses up an index, even for a feature already numbered, whose entry is then replaced;
// call FindWrittenFeature first.
uint32_t QmFeatureSerializationContext::NumberWrittenFeature(const QmFeature* feature) {
  const uint32_t index = m_uiNextFeatureIndex++;
  m_oFeatureMap.SetAt(const_cast<QmFeature*>(feature), reinterpret_cast<void*>(static_cast<uintptr_t>(index) + 1));
  return index;
}

QmFeature* QmFeatureSerializationContext::FindReadFeature(uint32_t index) const {
  void* value = nullptr;
  // Uses the same offset as NumberReadFeature: index 0 is looked up under key 1, not under a null
  // key.
  const uintptr_t key = static_cast<uintptr_t>(index) + 1;
  if (!m_oFeatureMap.Lookup(reinterpret_cast<void*>(key), value)) return nullptr;
  return static_cast<QmFeature*>(value);
}

void QmFeatureSerializationContext::NumberReadFeature(uint32_t index, QmFeature* feature) {
  const uintptr_t key = static_cast<uintptr_t>(index) + 1;
  m_oFeatureMap.SetAt(reinterpret_cast<void*>(key), feature);
  // A feature replaced under its index stays held here until Clear.
  m_apReadFeatures.emplace_back(feature);
}

// Compares by identity and gives the first match when an entity is listed twice.
int32_t QmFeatureSerializationContext::Find(const std::vector<QmCstPtr<QmStep>>& table, const QmStep* entity) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].Get() == entity) return static_cast<int32_t>(i);
  return -1;
}

// Both lists grow together; the first gives positions, the second ownership.
void QmFeatureSerializationContext::AppendParameter(QmFeatureParameter* parameter) {
  m_apParameters.Append(parameter);
  m_apHeldParameters.emplace_back(parameter);
}

int32_t QmFeatureSerializationContext::FindParameter(const QmFeatureParameter* parameter) const {
  for (uint32_t i = 0; i < m_apParameters.GetCount(); ++i)
    if (m_apParameters[i] == parameter) return static_cast<int32_t>(i);
  return -1;
}

QmFeatureSerializationContextScope::QmFeatureSerializationContextScope(QmDeserialization& reader,
                                                                       QmFeatureSerializationContext* context)
    : m_rReader(reader), m_pPrevious(reader.GetFeatureContext()) {
  // The initializer list has already saved the previous context, which this call overwrites.
  reader.SetFeatureContext(context);
}

QmFeatureSerializationContextScope::~QmFeatureSerializationContextScope() { m_rReader.SetFeatureContext(m_pPrevious); }

QmFeatureSerializationWriteScope::QmFeatureSerializationWriteScope(QmSerialization& writer,
                                                                   QmFeatureSerializationContext* context)
    : m_rWriter(writer), m_pPrevious(writer.GetFeatureContext()) {
  writer.SetFeatureContext(context);
}

QmFeatureSerializationWriteScope::~QmFeatureSerializationWriteScope() { m_rWriter.SetFeatureContext(m_pPrevious); }
