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
  // The symbol of a kind and sub-kind (values 0 and 1): its text, empty
  // for a pair the table does not list, and its code, 0xFFFFFFFF for none.
  static const char16_t* GetSymbolText(uint32_t kind, int32_t subKind);
  static uint32_t GetSymbolCode(uint32_t kind, int32_t subKind);
  const char16_t* GetSymbolText() const { return GetSymbolText(m_auiValues[0], static_cast<int32_t>(m_auiValues[1])); }
  uint32_t GetSymbolCode() const { return GetSymbolCode(m_auiValues[0], static_cast<int32_t>(m_auiValues[1])); }

  // The kind, the sub-kind and three further values: all bits set (none)
  // for a new locator.
  uint32_t m_auiValues[5] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  int32_t m_iInteger = 0;
  QmStringWithFont m_asTexts[2];
  std::vector<QmStringWithFont> m_asList;
  QmgVector3d m_aoPoints[4];
  int32_t m_iSecondInteger = 0;
  double m_dDouble = 0.0;
  uint8_t m_ucCharacter = 0;
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
};
