#pragma once
// QmMarkupLineWelding: a line welding markup. Type id 1000622, PRC type
// 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"
#include "base/QmStringWithFont.h"
#include "base/QmString.h"
#include <vector>
#include <optional>
#include "core/QmCstPtr.h"
#include "markup/QmMarkupTextProperties.h"

class QM_KERNEL_API QmMarkupLineWelding : public QmMarkup {
  QM_IDENTITY(QmMarkupLineWelding)

 public:
  QmMarkupLineWelding() = default;
  QmMarkupLineWelding(const QmMarkupLineWelding&) = default;
  ~QmMarkupLineWelding() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupLineWelding(*this); }
  uint32_t m_uiValue = 0;
  // Flag bits.
  uint32_t m_uiWord = 0;
  uint32_t m_auiCounts[2] = {0, 0};
  QmStringWithFont m_asFirstTexts[3];
  uint32_t m_uiFirstGroupCount = 0;
  QmStringWithFont m_asFirstExtraTexts[4];
  uint32_t m_auiSecondValues[2] = {0, 0};
  QmStringWithFont m_asSecondTexts[3];
  uint32_t m_uiSecondGroupCount = 0;
  QmStringWithFont m_asSecondExtraTexts[4];
  QmString m_sNote;
  std::vector<QmStringWithFont> m_asFirstList;
  std::vector<QmStringWithFont> m_asSecondList;
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
  // Session style indexes, each optional.
  std::optional<uint16_t> m_aoStyles[4];
};
