#pragma once
// QmToleranceSize: a size tolerance of a markup. Type id 1000658.
// Its content comes with the markup model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmTolerance.h"
#include "core/QmCountedPtrLists.h"
#include "markup/QmToleranceSizeValue.h"

class QM_KERNEL_API QmToleranceSize : public QmTolerance {
  QM_IDENTITY(QmToleranceSize)

 public:
  QmToleranceSize() = default;
  // Each value copied (the copy owns its values).
  QmToleranceSize(const QmToleranceSize& other);
  QmToleranceSize& operator=(const QmToleranceSize&) = delete;
  ~QmToleranceSize() override;

  QmTolerance* Clone() const override { return new QmToleranceSize(*this); }
  // The values in order.
  QmCountedPtrArray<QmToleranceSizeValue> m_apValues;
};
