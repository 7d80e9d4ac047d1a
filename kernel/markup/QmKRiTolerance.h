#pragma once
// QmKRiTolerance: a tolerance drawing item with its anchor and an
// anchor flag. Type id 3, kind chain 3, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiTolerance : public QmKRiLink {
  QM_IDENTITY(QmKRiTolerance)
  QM_KRI_CLONE(QmKRiTolerance)

 public:
  QmKRiTolerance() = default;
  QmKRiTolerance(const QmKRiTolerance&) = default;
  ~QmKRiTolerance() override;

  // The anchor point and its byte flag.
  void SetAnchor(const double point[3], uint8_t flag) override {
    for (int i = 0; i < 3; ++i) m_adAnchor[i] = point[i];
    m_ucAnchorFlag = flag;
  }

  double m_adAnchor[3] = {0.0, 0.0, 0.0};
  uint8_t m_ucAnchorFlag = 0;
};
