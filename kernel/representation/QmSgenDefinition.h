#pragma once
// QmSgenDefinition: one additional contour list of a QmSgen. Type id
// 1000145.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmSgenDefinition : public QmStep {
  QM_IDENTITY(QmSgenDefinition)

 public:
  // No contour.
  QmSgenDefinition() = default;
  QmSgenDefinition(const QmSgenDefinition&) = default;
  // Releases the contours.
  ~QmSgenDefinition() override;

  QmCountedPtrArray<QmRepresentationItem> m_apContours;
};
