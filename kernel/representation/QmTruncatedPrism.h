#pragma once
// QmTruncatedPrism: an extrusion cut by two planes (counted references),
// with a vector, a 64-bit value and two flags. Type id 1000120.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmPlane.h"
#include "representation/QmSolidOfLinearExtrusion.h"

class QM_KERNEL_API QmTruncatedPrism : public QmSolidOfLinearExtrusion {
  QM_IDENTITY(QmTruncatedPrism)
  QM_BOOLEAN_OPERAND_CLONE(QmTruncatedPrism)

 public:
  // Vector (0, 0, 0), no plane, value 0, both flags 1.
  QmTruncatedPrism() = default;
  QmTruncatedPrism(const QmTruncatedPrism&) = default;
  // Releases the planes, the second first.
  ~QmTruncatedPrism() override;

  QmgVector3d m_oVector;
  QmCstPtr<QmPlane> m_pFirstPlane;
  QmCstPtr<QmPlane> m_pSecondPlane;
  uint64_t m_uiValue = 0;
  uint8_t m_ucFirstFlag = 1;
  uint8_t m_ucSecondFlag = 1;
};
