#pragma once
// QmMarkupGdt: a geometric tolerance (feature control frame) markup.
// Type id 1000615, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"
#include "base/QmString.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "markup/QmMarkupTextProperties.h"
#include "markup/QmTolerance.h"

class QM_KERNEL_API QmMarkupGdt : public QmMarkup {
  QM_IDENTITY(QmMarkupGdt)

 public:
  QmMarkupGdt() = default;
  // The QmMarkup copy; texts copied, text properties shared; each
  // tolerance cloned, and the links of the clones' datums and indicators
  // moved from the source's linked items to the copy's at the same index.
  QmMarkupGdt(const QmMarkupGdt& other);
  QmMarkupGdt& operator=(const QmMarkupGdt&) = delete;
  ~QmMarkupGdt() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupGdt(*this); }
  // Type 9; subtype 1 (feature control frame) once one of the tolerances
  // is a frame, else 0.
  uint32_t GetPRCTypeAndSubType(uint32_t& type, uint32_t& subtype) const override;
  // The first to fourth texts.
  QmString m_asTexts[4];
  // Feature control frames and tolerance sizes; an entry may be null.
  QmCountedPtrArray<QmTolerance> m_apTolerances;
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
  double m_dFirstReal = 0.0;
  double m_dSecondReal = 0.0;
};
