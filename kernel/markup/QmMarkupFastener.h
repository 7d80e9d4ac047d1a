#pragma once
// QmMarkupFastener: a fastener markup. Type id 1000623, PRC type 502.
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

class QM_KERNEL_API QmMarkupFastener : public QmMarkup {
  QM_IDENTITY(QmMarkupFastener)

 public:
  QmMarkupFastener() = default;
  QmMarkupFastener(const QmMarkupFastener&) = default;
  ~QmMarkupFastener() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupFastener(*this); }
  // Pair 1 to 4 of the doubles (other numbers: nothing, (0, 0) read).
  void SetPair(uint32_t pair, double first, double second) {
    if (pair < 1 || pair > 4) return;
    m_adDoubles[2 * (pair - 1)] = first;
    m_adDoubles[2 * (pair - 1) + 1] = second;
  }
  void GetPair(uint32_t pair, double& first, double& second) const {
    first = second = 0.0;
    if (pair < 1 || pair > 4) return;
    first = m_adDoubles[2 * (pair - 1)];
    second = m_adDoubles[2 * (pair - 1) + 1];
  }

  double m_adDoubles[8] = {};
  QmString m_asStrings[3];
  std::vector<QmStringWithFont> m_asSecondTexts;
  int32_t m_iInteger = 0;
  QmgVector3d m_aoPoints[3];
  std::vector<QmStringWithFont> m_asFirstTexts;
  // The standard, "ISO" for a new fastener.
  QmString m_sName = QmString(u"ISO");
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
};
