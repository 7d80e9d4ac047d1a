#pragma once
// QmDirection: a direction item (type id 1000064, PRC 234): a curve item
// that remembers a direction vector (not normalised) and an optional origin
// (an owned buffer of three doubles; null: the coordinate origin) and
// holds the straight line through them as its curve.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCurve.h"

class QM_KERNEL_API QmDirection : public QmCurve {
  QM_IDENTITY(QmDirection)

 public:
  QmDirection() = default;
  // The direction copied, the origin buffer (malloc'ed, or null) taken
  // over; without a curve, the line through the origin along the
  // direction (none when it cannot be made).
  QmDirection(const double direction[3], double* origin, QmgCurve* curve);
  // The curve copy, the direction copied, a new origin buffer.
  QmDirection(const QmDirection& other);
  // Frees the origin buffer.
  ~QmDirection() override;

  QmDirection* Clone() const override;
  QmDirection* DeepClone() const override { return Clone(); }
  // The old origin freed, the new one taken over, the direction copied;
  // then the line through them becomes the curve. The line's status when
  // it cannot be made (the curve unchanged), else 0.
  virtual uint32_t SetDirection(const double direction[3], double* origin);

  double m_adDirection[3] = {0.0, 0.0, 0.0};
  double* m_pOrigin = nullptr;
};
