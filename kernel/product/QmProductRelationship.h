#pragma once
// QmProductRelationship: the use of one product definition inside another
// (type id 1000046): the related definition (counted) and the placement
// of the use.
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QmProductDefinition;
class QmCoordinateSystem;

class QM_KERNEL_API QmProductRelationship : public QmStep {
  QM_IDENTITY(QmProductRelationship)

 public:
  QmProductRelationship();
  QmProductRelationship(const QmProductRelationship&) = delete;
  QmProductRelationship& operator=(const QmProductRelationship&) = delete;
  // Releases the related definition.
  ~QmProductRelationship() override;

  QmProductDefinition* GetRelatedDefinition() const { return m_pRelatedDefinition.Get(); }
  void SetRelatedDefinition(QmProductDefinition* definition);

  QmCstPtr<QmProductDefinition> m_pRelatedDefinition;
  QmCoordinateSystem* m_pPlacement = nullptr;  // a shared placement, not counted
};
