/*
 * Holds the values, texts and points of a spot welding markup as public members; a new one has
 * zero numbers and no text properties.
 */
#pragma once
// QmMarkupSpotWelding: a spot welding markup. Type id 1000621, PRC type
// 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"
#include "base/QmStringWithFont.h"
#include "base/QmString.h"
#include <vector>
#include "core/QmCstPtr.h"
#include "markup/QmMarkupTextProperties.h"
#include "qmkgeom/QmgVector3d.h"

class QM_KERNEL_API QmMarkupSpotWelding : public QmMarkup {
  QM_IDENTITY(QmMarkupSpotWelding)

 public:
  QmMarkupSpotWelding() = default;
  // Memberwise: the copy has a text vector of its own but shares the text properties object, so a
  // change made through m_pTextProperties shows in both.
  QmMarkupSpotWelding(const QmMarkupSpotWelding&) = default;
  ~QmMarkupSpotWelding() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupSpotWelding(*this); }
  uint32_t m_auiValues[3] = {0, 0, 0};
  uint8_t m_ucFlag = 0;
  double m_dDouble = 0.0;
  QmString m_asStrings[3];
  std::vector<QmStringWithFont> m_asTexts;
  QmgVector3d m_aoPoints[3];
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
};
