#include "feature/QmFeature.h"

#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmRepresentationItem.h"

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

uint32_t QmFeature::SetPrimitiveFromEntity(const QmStep* entity) {
  if (entity == nullptr) {
    m_pPrimitive = nullptr;
    return 1;
  }
  if (entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmBooleanOperand>())) {
    QmCstPtr<QmBooleanOperand> copy(static_cast<const QmBooleanOperand*>(entity)->Clone());
    if (!copy) return 0;
    m_pPrimitive = copy;
    return 1;
  }
  if (entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmRepresentationItem>())) {
    QmCstPtr<QmCsgPrimitive> primitive(new QmCsgPrimitive);
    primitive->SetItem(CloneRepresentationItem(*static_cast<const QmRepresentationItem*>(entity)));
    m_pPrimitive = primitive.Get();
    return 1;
  }
  return 0;
}
