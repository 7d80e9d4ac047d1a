#pragma once
// QmPartDefinition: the geometry of a part (type id 1000902, PRC 311): its
// representation items, markups and views (counted) and its bounding box,
// empty when new.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgBox.h"

class QM_KERNEL_API QmPartDefinition : public QmStep {
  QM_IDENTITY(QmPartDefinition)

 public:
  QmPartDefinition() = default;
  QmPartDefinition(const QmPartDefinition&) = delete;
  QmPartDefinition& operator=(const QmPartDefinition&) = delete;
  ~QmPartDefinition() override;

  QmCountedPtrArray<QmStep> m_aRepresentationItems;
  QmCountedPtrArray<QmStep> m_aMarkups;
  QmCountedPtrArray<QmStep> m_aViews;
  QmgBoundingBox m_oBoundingBox;
  QmCountedPtrArray<QmStep> m_aAnnotations;
  QmCountedPtrArray<QmStep> m_aDrawings;
  uint64_t m_ullValue = 0;
};
