#include "feature/QmFeature.h"

#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"

QM_CHECK_IDENTITY(QmFeature, QmBooleanOperand);

QmFeature::~QmFeature() = default;

void QmFeature::AddParameter(QmFeatureParameter* parameter) {
  if (parameter != nullptr) m_apParameters.emplace_back(parameter);
}

namespace {

uint32_t AddLinkedItemTo(std::vector<QmCstPtr<QmFeatureLinkedItem>>& list, QmFeatureLinkedItem* item) {
  if (item == nullptr) return 0;
  QmCstPtr<QmFeatureLinkedItem> hold(item);
  for (const QmCstPtr<QmFeatureLinkedItem>& present : list)
    if (item->GetTarget() != nullptr && present.Get() != nullptr && present->GetTarget() == item->GetTarget()) return 0;
  list.push_back(hold);
  return 1;
}

}  // namespace

uint32_t QmFeature::AddLinkedItem(QmFeatureLinkedItem* item) { return AddLinkedItemTo(m_apLinkedItems, item); }

uint32_t QmFeature::AddSecondaryLinkedItem(QmFeatureLinkedItem* item) {
  return AddLinkedItemTo(m_apSecondaryLinkedItems, item);
}

void QmFeature::SetPrimitive(QmBooleanOperand* primitive) { m_pPrimitive = primitive; }
