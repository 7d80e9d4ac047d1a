#include "feature/QmFeature.h"

#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "representation/QmCadIdentifierServices.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmRepresentationItem.h"

QM_CHECK_IDENTITY(QmFeature, QmBooleanOperand);

namespace {
// The product structure walks feature trees through the node's own
// children (a node that is not a feature has none).
const bool g_registered = [] {
  CadIdentifierServices().featureChildren = [](QmStep& node, QmTArray<QmStep*>& out) {
    if (!node.IsKindOf(qm::ident::TypeOf<qm::ident::QmFeature>())) return;
    const QmFeature& feature = static_cast<const QmFeature&>(node);
    for (uint32_t i = 0; i < feature.m_apChildren.GetCount(); ++i) out.Append(feature.m_apChildren.GetAt(i));
  };
  return true;
}();
}  // namespace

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
