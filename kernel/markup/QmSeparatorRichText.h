#pragma once
// QmSeparatorRichText: a rich-text separator block. No type identity;
// its content comes with the markup rich text.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"

class QM_KERNEL_API QmSeparatorRichText : public QmBaseRichText {
  QM_WITHOUT_IDENTITY(QmSeparatorRichText)

 public:
  QmSeparatorRichText() = default;
  // A separator cell of the height and kind (0 a plain bar, 1 a left
  // arrow, 2 a circle outline, 3 and 4 an opening chevron, 5 a closing
  // chevron) in the packed colour: no text, width 0, or a square cell
  // (width = height) for every kind but 0.
  QmSeparatorRichText(uint32_t colour, float height, int32_t kind);
  QmSeparatorRichText(const QmSeparatorRichText&) = default;
  ~QmSeparatorRichText() override;

  bool IsSeparator() const { return true; }
  // Whether the separator draws a shape of its own (every kind but 0).
  bool HasShape() const { return m_iSeparatorKind != 0; }

  uint32_t m_uiColor = 0xFFFFFFFFu;
  float m_fWidth = 0.0f;
  float m_fHeight = 0.0f;
  int32_t m_iSeparatorKind = 0;
};
