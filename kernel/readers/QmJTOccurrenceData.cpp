#include "readers/QmJTOccurrenceData.h"

#include "base/QmStringView.h"
#include "core/QmGraphics.h"
#include "markup/QmMarkup.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmJTSpecifictreatment.h"
#include "representation/QmRepresentationItem.h"

namespace {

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

QmJTOccurrenceData* QmJTOccurrenceData::FollowPath(const std::vector<QmString>& path, size_t first) {
  QmJTOccurrenceData* current = this;
  for (size_t i = first; i < path.size(); ++i) {
    const QmString& text = path[i];
    if (text.IsNull()) continue;
    const auto child = current->m_oChildrenByName.find(std::u16string(QmStringView(text)));
    if (child == current->m_oChildrenByName.end() || child->second == nullptr) return nullptr;
    current = child->second.get();
  }
  return current;
}
