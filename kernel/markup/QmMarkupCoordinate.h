#pragma once
// QmMarkupCoordinate: a coordinate markup. Type id 1000626, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupText.h"

class QM_KERNEL_API QmMarkupCoordinate : public QmMarkupText {
  QM_IDENTITY(QmMarkupCoordinate)

 public:
  QmMarkupCoordinate() = default;
  QmMarkupCoordinate(const QmMarkupCoordinate&) = default;
  ~QmMarkupCoordinate() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupCoordinate(*this); }

  double m_adCoordinates[3] = {0.0, 0.0, 0.0};
  // The third coordinate is given.
  uint8_t m_ucHasThird = 0;
};
