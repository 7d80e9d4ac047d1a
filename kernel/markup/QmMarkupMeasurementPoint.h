/*
 * Declares a markup that adds a string, four points, a list of texts, a number and text properties
 * to what QmMarkup holds.
 */
#pragma once
// QmMarkupMeasurementPoint: a measurement point markup. Type id
// 1000620, PRC type 502.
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

class QM_KERNEL_API QmMarkupMeasurementPoint : public QmMarkup {
  QM_IDENTITY(QmMarkupMeasurementPoint)

 public:
  QmMarkupMeasurementPoint() = default;
  // Member by member: the copy gets its own list of texts, but m_pTextProperties points to the
  // same object as in the source, so a change made through one clone shows in the other.
  QmMarkupMeasurementPoint(const QmMarkupMeasurementPoint&) = default;
  ~QmMarkupMeasurementPoint() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupMeasurementPoint(*this); }
  QmString m_sString;
  QmgVector3d m_aoPoints[4];
  std::vector<QmStringWithFont> m_asTexts;
  uint32_t m_uiValue = 0;
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
};
