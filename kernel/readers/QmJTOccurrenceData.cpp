#include "readers/QmJTOccurrenceData.h"

#include "base/QmStringView.h"
#include "core/QmGraphics.h"
#include "markup/QmMarkup.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmJTSpecifictreatment.h"
#include "representation/QmMapCadPrcEntities.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmReferenceOnTopoItem.h"

namespace {

// The data tree follows the occurrence tree, which the treatment walks no
// deeper than this.
constexpr uint32_t kMaxDepth = QmSpecifictreatement::kMaxTreeDepth;

void EnterMarkups(std::map<uint32_t, QmCstPtr<QmMarkup>>& byId, const QmArrayBase<QmCstPtr<QmMarkup>>& markups) {
  for (uint32_t i = 0; i < markups.m_uiCount; ++i) {
    QmMarkup* markup = markups.m_pData[i].Get();
    if (markup != nullptr && markup->GetGraphics() != nullptr)
      byId[markup->GetGraphics()->m_uiCADIdentifier] = QmCstPtr<QmMarkup>(markup);
  }
}

}  // namespace

QmJTOccurrenceData::QmJTOccurrenceData(QmProductOccurrence* occurrence)
    : m_pOccurrence(occurrence),
      m_oName(QmStringView(QmJTSpecifictreatment::GetJTPropName(occurrence))) {
  if (occurrence == nullptr) return;
  QmCountedPtrArray<QmMarkup> markups;
  occurrence->CollectMarkups(markups, nullptr);
  EnterMarkups(m_oMarkupsById, markups);
  QmCstPtr<QmPartDefinition>* part = occurrence->FindPartDefinition();
  if (part != nullptr && part->Get() != nullptr) {
    QmCountedPtrArray<QmMarkup> partMarkups;
    (*part)->CollectMarkups(partMarkups, nullptr);
    EnterMarkups(m_oMarkupsById, partMarkups);
  }
}

QmJTOccurrenceData::QmJTOccurrenceData(QmProductOccurrence* occurrence, QmRepresentationItem* item)
    : m_pOccurrence(occurrence), m_pItem(item), m_oName(QmStringView(QmJTSpecifictreatment::GetJTPropName(item))) {}

QmJTOccurrenceData::~QmJTOccurrenceData() = default;

QmJTOccurrenceData* QmJTOccurrenceData::FindEntities(uint32_t identifier, uint32_t typeId,
                                                     QmCountedPtrArray<QmReferenceOnTopoItem>& references) {
  return FindEntitiesBelow(identifier, typeId, references, 0);
}

QmJTOccurrenceData* QmJTOccurrenceData::FindEntitiesBelow(uint32_t identifier, uint32_t typeId,
                                                          QmCountedPtrArray<QmReferenceOnTopoItem>& references,
                                                          uint32_t depth) {
  if (depth > kMaxDepth) return nullptr;
  if (m_pOccurrence != nullptr) {
    if (m_pEntityIndex == nullptr) {
      m_pEntityIndex = std::make_unique<QmMapCadPrcEntities>();
      m_pEntityIndex->BuildForOccurrence(m_pOccurrence, m_bIndexFaces, false, m_bIndexEdges, false);
    }
    m_pEntityIndex->FindTopoItemsByNumber(identifier, typeId, references);
  }
  if (references.GetCount() != 0) return this;
  for (auto& [name, child] : m_oChildrenByName)
    if (child != nullptr)
      if (QmJTOccurrenceData* found = child->FindEntitiesBelow(identifier, typeId, references, depth + 1))
        return found;
  return nullptr;
}

QmMarkup* QmJTOccurrenceData::FindMarkup(uint32_t identifier) const { return FindMarkupBelow(identifier, 0); }

QmMarkup* QmJTOccurrenceData::FindMarkupBelow(uint32_t identifier, uint32_t depth) const {
  if (depth > kMaxDepth) return nullptr;
  const auto own = m_oMarkupsById.find(identifier);
  if (own != m_oMarkupsById.end() && own->second != nullptr) return own->second.Get();
  for (const auto& [name, child] : m_oChildrenByName)
    if (child != nullptr)
      if (QmMarkup* found = child->FindMarkupBelow(identifier, depth + 1)) return found;
  return nullptr;
}

QmJTOccurrenceData* QmJTOccurrenceData::FindByName(std::u16string_view name) { return FindByNameBelow(name, 0); }

QmJTOccurrenceData* QmJTOccurrenceData::FindByNameBelow(std::u16string_view name, uint32_t depth) {
  if (depth > kMaxDepth) return nullptr;
  if (m_oName == name) return this;
  for (auto& [key, child] : m_oChildrenByName)
    if (child != nullptr)
      if (QmJTOccurrenceData* found = child->FindByNameBelow(name, depth + 1)) return found;
  return nullptr;
}

QmJTOccurrenceData* QmJTOccurrenceData::FollowPath(const std::vector<QmString>& path) {
  QmJTOccurrenceData* current = this;
  for (const QmString& text : path) {
    if (text.IsNull()) continue;
    const auto child = current->m_oChildrenByName.find(std::u16string(QmStringView(text)));
    if (child == current->m_oChildrenByName.end() || child->second == nullptr) return nullptr;
    current = child->second.get();
  }
  return current;
}

QmJTOccurrenceData* QmJTOccurrenceData::ResolveTarget(const std::vector<QmString>& path) {
  if (QmJTOccurrenceData* followed = FollowPath(path)) return followed;
  if (!path.empty() && !QmStringView(path.back()).empty())
    if (QmJTOccurrenceData* named = FindByName(QmStringView(path.back()))) return named;
  return this;
}
