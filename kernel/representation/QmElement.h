#pragma once
// QmElement: an element of a finishing primitive (chamfer, fillet,
// hollow, thickness): the entities it applies to, held by counted
// references. Type id 1000149.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmElement : public QmStep {
  QM_IDENTITY(QmElement)

 public:
  // No entity.
  QmElement() = default;
  QmElement(const QmElement&) = default;
  // Releases the entities.
  ~QmElement() override;

  QmCountedPtrArray<QmStep> m_apEntities;
};
