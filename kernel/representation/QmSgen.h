#pragma once
// QmSgen: a swept solid with further contour lists (definitions held by
// counted references) and two flags. Type id 1000141.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmSgenDefinition.h"
#include "representation/QmSweptAreaSolid.h"

class QM_KERNEL_API QmSgen : public QmSweptAreaSolid {
  QM_IDENTITY(QmSgen)
  QM_BOOLEAN_OPERAND_CLONE(QmSgen)

 public:
  // No definition, flags 0.
  QmSgen() = default;
  QmSgen(const QmSgen&) = default;
  // Releases the definitions, then the QmSweptAreaSolid part.
  ~QmSgen() override;

  // Appends a new definition holding a copy of the contour list (the
  // contours shared, one more reference each); returns its index.
  uint32_t AddDefinition(const QmCountedPtrArray<QmRepresentationItem>& contours);

  QmCountedPtrArray<QmSgenDefinition> m_apDefinitions;
  uint8_t m_ucFirstFlag = 0;
  uint8_t m_ucSecondFlag = 0;
};
