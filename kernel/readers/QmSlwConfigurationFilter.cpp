// Slw treatment: the configurations a read selects stay; the others are
// emptied.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "view/QmView.h"

namespace {

const QmProductInformationSlwcorvel* SlwRecordOf(QmProductOccurrence* occurrence) {
  return dynamic_cast<const QmProductInformationSlwcorvel*>(FindPrototypeProductInformation(occurrence));
}

bool HasConfigurationId(QmProductOccurrence* occurrence, int32_t id) {
  const QmProductInformationSlwcorvel* slw = SlwRecordOf(occurrence);
  return slw != nullptr && slw->m_oAdditional.m_iConfigurationIndex == id;
}

void Empty(QmProductOccurrence& configuration) {
  configuration.RemoveAllChildren();
  configuration.SetPrototype(nullptr);
  configuration.SetPartDefinition(nullptr);
  configuration.SetExternalData(nullptr);
  for (uint32_t i = 0; i < configuration.m_aViews.GetCount(); ++i) {
    if (QmView* view = configuration.m_aViews.GetAt(i))
      view->GetOrCreateGraphics()->m_usBehaviour |= kQmGraphicsRemoved;
  }
}

}  // namespace

void QmSlwSpecifictreatment::FilterConfigurations(QmModelFile* modelFile,
                                                  QmArrayBase<QmReadConfigurationRecord>* records) {
  // Each record's value is a configuration id, all ones the default one.
  std::vector<QmString> selected;
  for (uint32_t i = 0; records != nullptr && i < records->m_uiCount; ++i) {
    const std::string digits = std::to_string(static_cast<int32_t>(records->m_pData[i].m_uiValue));
    selected.emplace_back(std::u16string(digits.begin(), digits.end()).c_str());
  }
  FilterSelectedConfigurations(modelFile, selected);
}

void QmSlwSpecifictreatment::FilterSelectedConfigurations(QmModelFile* modelFile,
                                                          const std::vector<QmString>& selected) {
  if (modelFile == nullptr) return;
  std::vector<int32_t> ids;
  for (const QmString& text : selected) ids.push_back(LeadingNumberOf(text));
  const QmCountedPtrArray<QmProductOccurrence> roots = modelFile->GetRootOccurrences();
  for (uint32_t r = 0; r < roots.GetCount(); ++r) {
    QmProductOccurrence* root = roots.GetAt(r);
    if (root == nullptr) continue;
    const QmCountedPtrArray<QmProductOccurrence> sons = root->GetEffectiveSons();
    bool all = true;
    for (int32_t id : ids) {
      if (id == -1) continue;
      bool found = false;
      for (uint32_t i = 0; i < sons.GetCount() && !found; ++i)
        found = sons.GetAt(i) != nullptr && sons.GetAt(i)->IsConfiguration() && HasConfigurationId(sons.GetAt(i), id);
      if (!found) {
        all = false;
        break;
      }
    }
    for (uint32_t i = 0; i < sons.GetCount(); ++i) {
      QmProductOccurrence* son = sons.GetAt(i);
      bool isDefault = false;
      if (son == nullptr || !son->IsConfiguration(&isDefault)) continue;
      bool keep = isDefault && (ids.empty() || !all);
      for (int32_t id : ids)
        keep = keep || (SlwRecordOf(son) != nullptr && (id == -1 ? isDefault : HasConfigurationId(son, id)));
      if (!keep) Empty(*son);
    }
  }
}
