#pragma once
// QmMarkupRoughness: a surface roughness markup. Type id 1000616, PRC
// type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"
#include "base/QmStringWithFont.h"
#include "core/QmCstPtr.h"
#include "markup/QmMarkupTextProperties.h"
#include "qmkgeom/QmgVector3d.h"
#include "markup/QmRoughnessValues.h"

class QM_KERNEL_API QmMarkupRoughness : public QmMarkup {
  QM_IDENTITY(QmMarkupRoughness)

 public:
  QmMarkupRoughness() = default;
  QmMarkupRoughness(const QmMarkupRoughness&) = default;
  ~QmMarkupRoughness() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupRoughness(*this); }
  // The first to tenth texts.
  QmStringWithFont m_asTexts[10];
  uint8_t m_ucRoughnessFlag = 0;
  QmCstPtr<QmRoughnessValues> m_pValues;
  // The first to fourth codes.
  uint32_t m_auiCodes[4] = {0, 0, 0, 0};
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
  QmgVector3d m_oVector;
  uint8_t m_ucTrailingFlag = 0;
};
