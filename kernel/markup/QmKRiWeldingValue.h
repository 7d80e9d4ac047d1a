#pragma once
// QmKRiWeldingValue: the values of a welding symbol: its kind and options,
// five texts with their fonts (fixed places) and a further text. No type
// identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmStringWithFont.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmKRiWeldingValue : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKRiWeldingValue)

 public:
  // Zeros, five null texts, then the empty text "" (not a null one).
  QmKRiWeldingValue();
  // The texts shared, the values copied.
  QmKRiWeldingValue(const QmKRiWeldingValue&) = default;
  // Releases the texts, the last first.
  ~QmKRiWeldingValue() override;

  uint64_t m_uiKind = 0;
  uint8_t m_ucOption = 0;
  uint32_t m_uiValue = 0;
  QmStringWithFont m_asTexts[5];
  // The variant text of the welding markup (selects the form of kind 15).
  QmString m_sText;

  // Stores text index (0 to 4): a text empty or of spaces only as empty;
  // false for an index of 5 or more.
  bool SetText(uint32_t index, const QmStringWithFont& text);
  // The finishing letter of a finishing code ("C", "F", "G", "H", "M",
  // "R", "U", "P"); empty for other codes.
  static QmString FinishingLetter(uint32_t code);

  uint32_t m_uiVariant = 0;
  // Set on both values when both sides have the same kind 12 or 20.
  uint8_t m_ucBothAlike = 0;
  // 1 to 5 draw a mark; any other value but 0 counts as a contour.
  uint32_t m_uiContour = 0;
  // The laid-out texts (widths kept by the welding item).
  float m_afTextWidths[5] = {0, 0, 0, 0, 0};
};
