#pragma once
// QmMarkupLineWelding: a line welding markup: a weld symbol on a
// reference line with an arrow side (side 1) and an other side (side 2),
// each with a weld kind, a contour mark, three dimension texts and a
// finishing code, tail texts and flags. Type id 1000622, PRC type 502.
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
  // Sets (on) or clears bit 8 to 16 of the flag word; other bits are
  // left alone, as are the other bits of the word.
  void SetFlagBit(uint32_t bit, bool on) {
    if (bit < 8 || bit > 16) return;
    if (on)
      m_uiWord |= 1u << bit;
    else
      m_uiWord &= ~(1u << bit);
  }
  // Bit 14 of the flag word: side 2 is the arrow side of the drawing.
  static constexpr uint32_t kSwapSidesBit = 14;

  uint32_t m_uiValue = 0;
  // Flag bits 8 to 16: 8 to 13 the symbol flags of the drawing, 14 the
  // swap of the sides.
  uint32_t m_uiWord = 0;
  // Side 1: weld kind and contour mark (0xFFFFFFFF: none).
  uint32_t m_auiCounts[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  QmStringWithFont m_asFirstTexts[3];
  // Side 1: finishing letter code.
  uint32_t m_uiFirstGroupCount = 0;
  QmStringWithFont m_asFirstExtraTexts[4];
  // Side 2: weld kind and contour mark (0xFFFFFFFF: none).
  uint32_t m_auiSecondValues[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  QmStringWithFont m_asSecondTexts[3];
  uint32_t m_uiSecondGroupCount = 0;
  QmStringWithFont m_asSecondExtraTexts[4];
  // The variant text of one weld kind.
  QmString m_sNote;
  // The tail texts.
  std::vector<QmStringWithFont> m_asFirstList;
  std::vector<QmStringWithFont> m_asSecondList;
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
  // Session style indexes, each optional.
  std::optional<uint16_t> m_aoStyles[4];
};
