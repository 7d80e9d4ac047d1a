/*
 * Flattens the graph of product occurrences under a model file's roots into records that refer to
 * each other by index. Build starts one recursive walk per root, and BuildRecord appends a record
 * once its prototype and sons are done. Two maps remember the index and largest scale of each
 * occurrence and part already met, so shared ones are recorded once. A set of occurrences in
 * progress stops cycles. These three are emptied at the end, leaving just the records and scales.
 */
#include "serialization/native/QmOccurrenceRecordTable.h"

#include <algorithm>
#include <vector>

#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmImportedSolid.h"
#include "serialization/prc/QmProductDefinitionOrder.h"
#include "transformation/QmTransformation3d.h"

uint32_t QmOccurrenceRecordTable::Build(const QmModelFile& modelFile, bool withScales) {
  m_aRecords.clear();
  m_aScales.clear();
  m_oOccurrences.clear();
  m_oParts.clear();
  m_oInProgress.clear();
  const QmCountedPtrArray<QmProductOccurrence>& roots = modelFile.GetRootOccurrences();
  m_aRecords.reserve(roots.GetCount());
  const double one = 1.0;
  for (const bool withPrototype : {false, true}) {
    for (uint32_t i = 0; i < roots.GetCount(); ++i) {
      QmProductOccurrence* root = roots.GetAt(i);
      if (root == nullptr || (root->GetPrototype() != nullptr) != withPrototype) continue;
      // A root already reached through another one returns its existing index, so it still gets
      // the root flag without a second record.
      const uint32_t index = BuildRecord(*root, withScales ? &one : nullptr);
      if (index != QmOccurrenceRecord::kNone) m_aRecords[index].m_ucRoot = 1;
    }
  }
  if (withScales) {
    m_aScales.resize(m_aRecords.size(), 0.0);
    for (std::size_t i = 0; i < m_aRecords.size(); ++i) {
      const auto found = m_oOccurrences.find(m_aRecords[i].m_pOccurrence.Get());
      if (found != m_oOccurrences.end()) m_aScales[i] = found->second.m_dScale;
    }
  }
  // The values kept while building are dropped.
  m_oOccurrences.clear();
  m_oParts.clear();
  m_oInProgress.clear();
  return 0;
}

uint32_t QmOccurrenceRecordTable::BuildRecord(QmProductOccurrence& occurrence, const double* scaleIn) {
  double scale = 0.0;
  if (scaleIn != nullptr) {
    const QmTransformation3d* location = occurrence.GetLocation();
    // With scales, a root whose location has largest factor 2 gets 1 * 2 = 2, and its son with
    // factor 3 gets 2 * 3 = 6; a later use of that son at 4 leaves 6.
    scale = *scaleIn * (location != nullptr ? location->GetMaxScale() : 1.0);
  }
  QmPartDefinition* part = occurrence.GetPartDefinition();
  const auto known = m_oOccurrences.find(&occurrence);
  if (known != m_oOccurrences.end()) {
    known->second.m_dScale = std::max(known->second.m_dScale, scale);
    if (part != nullptr) {
      const auto p = m_oParts.find(part);
      if (p != m_oParts.end()) p->second.m_dScale = std::max(p->second.m_dScale, scale);
    }
    return known->second.m_uiIndex;
  }
  if (!m_oInProgress.insert(&occurrence).second) return QmOccurrenceRecord::kNone;
  // The record stays local until the recursion ends, because nested calls grow m_aRecords and
  // would invalidate a reference into it. For a root with two plain sons, the sons take 0 and 1
  // and the root 2.
  QmOccurrenceRecord record;
  record.m_pOccurrence = &occurrence;
  const double* next = scaleIn != nullptr ? &scale : nullptr;
  if (QmProductOccurrence* prototype = occurrence.GetPrototype()) record.m_uiPrototype = BuildRecord(*prototype, next);
  const QmCountedPtrArray<QmProductOccurrence>& sons = occurrence.GetChildren();
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (QmProductOccurrence* son = sons.GetAt(i)) {
      const uint32_t index = BuildRecord(*son, next);
      if (index != QmOccurrenceRecord::kNone) record.m_aSons.push_back(index);
    }
  // A part met for the first time brings the occurrences its imported
  // solids refer to.
  if (part != nullptr && m_oParts.count(part) == 0) {
    std::vector<QmImportedSolid*> solids;
    QmProductDefinitionOrder::CollectImportedSolids(part->m_aRepresentationItems, solids);
    // The returned index is dropped: referred occurrences get records but no link from this one.
    for (QmImportedSolid* solid : solids)
      if (auto* referred = dynamic_cast<QmProductOccurrence*>(solid->m_pObject.Get())) BuildRecord(*referred, next);
  }
  const uint32_t index = static_cast<uint32_t>(m_aRecords.size());
  if (part != nullptr) {
    // Looked up again because the recursion above may have recorded the same part; the first-user
    // flag then belongs to that earlier record.
    const auto p = m_oParts.find(part);
    if (p != m_oParts.end()) {
      record.m_uiPart = p->second.m_uiIndex;
      p->second.m_dScale = std::max(p->second.m_dScale, scale);
    } else {
      record.m_ucFirstUser = 1;
      record.m_uiPart = index;
      m_oParts.emplace(part, Kept{index, scale});
    }
  }
  m_aRecords.push_back(record);
  m_oOccurrences.emplace(&occurrence, Kept{index, scale});
  m_oInProgress.erase(&occurrence);
  return index;
}
