#pragma once
// QmMarkupLocator: a locator markup. Type id 1000619, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"
#include "base/QmStringWithFont.h"
#include <vector>
#include "core/QmCstPtr.h"
#include "markup/QmMarkupTextProperties.h"
#include "qmkgeom/QmgVector3d.h"

class QM_KERNEL_API QmMarkupLocator : public QmMarkup {
  QM_IDENTITY(QmMarkupLocator)

 public:
  QmMarkupLocator() = default;
  QmMarkupLocator(const QmMarkupLocator&) = default;
  ~QmMarkupLocator() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupLocator(*this); }
  uint32_t m_auiValues[5] = {0, 0, 0, 0, 0};
  int32_t m_iInteger = 0;
  QmStringWithFont m_asTexts[2];
  std::vector<QmStringWithFont> m_asList;
  QmgVector3d m_aoPoints[4];
  int32_t m_iSecondInteger = 0;
  double m_dDouble = 0.0;
  uint8_t m_ucCharacter = 0;
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
};
