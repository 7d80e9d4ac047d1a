#pragma once
// QmFeature: a node of a feature tree (a modelling feature of the source
// system with its parameters and child features, each child held by a
// counted reference). Type id 1000251, kind chain 1000251, 1000101,
// 1000041. The typed feature operations come with the features
// subsystem; the members below are what the feature's stream records
// carry: operand flags, names, parameters (the slots of its sub-features),
// the geometric primitive, the id of its type definition, two lists of
// links to geometry and the feature type code.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "representation/QmBooleanOperand.h"

class QM_KERNEL_API QmFeature : public QmBooleanOperand {
  QM_IDENTITY(QmFeature)

 public:
  // No child.
  QmFeature() = default;
  // The QmStep copy; the same children, one more reference each.
  QmFeature(const QmFeature&) = default;
  // Releases the children; then the QmStep part.
  ~QmFeature() override;

  // Appends a parameter (held); a null one is ignored.
  void AddParameter(QmFeatureParameter* parameter);
  // Appends a linked item (held) unless the list holds an item for the
  // same entity already (the second is dropped, answer 0); null ignored.
  // 1 when appended.
  uint32_t AddLinkedItem(QmFeatureLinkedItem* item);
  uint32_t AddSecondaryLinkedItem(QmFeatureLinkedItem* item);
  // The primitive becomes the given operand (held; null: none).
  void SetPrimitive(QmBooleanOperand* primitive);
  // The primitive from any entity: null removes it; a boolean operand
  // becomes it through its clone, a representation item through a CSG
  // primitive holding the item's clone; other entities change nothing.
  // 1 when the primitive was set or removed, 0 otherwise.
  uint32_t SetPrimitiveFromEntity(const QmStep* entity);
  QmBooleanOperand* GetPrimitive() const { return m_pPrimitive.Get(); }

  QmCountedPtrArray<QmFeature> m_apChildren;
  uint8_t m_ucOperandFlags = 1;
  std::vector<QmString> m_aNames;
  std::vector<QmCstPtr<QmFeatureParameter>> m_apParameters;
  QmCstPtr<QmBooleanOperand> m_pPrimitive;
  // The type definition, kept by its 32-bit id until the registry of
  // feature type definitions exists.
  bool m_bHasTypeDefinition = false;
  int32_t m_iTypeDefinitionId = 0;
  std::vector<QmCstPtr<QmFeatureLinkedItem>> m_apLinkedItems;
  std::vector<QmCstPtr<QmFeatureLinkedItem>> m_apSecondaryLinkedItems;
  uint32_t m_uiFeatureTypeCode = 0;
};
