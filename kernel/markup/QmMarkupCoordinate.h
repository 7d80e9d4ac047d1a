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

  // x and y; the point becomes two-dimensional (z is kept, not told).
  void SetPoint2d(double x, double y) {
    m_adCoordinates[0] = x;
    m_adCoordinates[1] = y;
    m_ucHasThird = 0;
  }
  void SetPoint3d(double x, double y, double z) {
    m_adCoordinates[0] = x;
    m_adCoordinates[1] = y;
    m_adCoordinates[2] = z;
    m_ucHasThird = 1;
  }
  // x and y always; z and true for a three-dimensional point.
  bool GetPoint(double& x, double& y, double& z) const {
    x = m_adCoordinates[0];
    y = m_adCoordinates[1];
    if (m_ucHasThird == 0) return false;
    z = m_adCoordinates[2];
    return true;
  }

  double m_adCoordinates[3] = {0.0, 0.0, 0.0};
  // The third coordinate is given.
  uint8_t m_ucHasThird = 0;
};
