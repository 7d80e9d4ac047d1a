#pragma once
// QmSeparatorRichText: a separator in the flow of a text or between the
// cells of a feature control frame. Kind 0 (a plain bar; the separator
// after the lead text of a frame) has no width; every other kind (1 a left
// arrow, 2 a circle outline, 3 and 4 an opening chevron, 5 a closing
// chevron) draws a shape of its own in a square cell as wide as its
// height. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"

class QM_KERNEL_API QmSeparatorRichText : public QmBaseRichText {
  QM_WITHOUT_IDENTITY(QmSeparatorRichText)

 public:
  QmSeparatorRichText() = default;
  // A separator of the height and kind in the packed colour.
  QmSeparatorRichText(uint32_t colour, float height, int32_t kind);
  ~QmSeparatorRichText() override;

  bool IsSeparator() const override { return true; }
  bool IsFrameSeparator() const override { return m_iSeparatorKind != 0; }
  // Whether the separator draws a shape of its own (every kind but 0).
  bool HasShape() const { return m_iSeparatorKind != 0; }
  float GetOwnWidth() const override { return m_fWidth; }

  float m_fHeight = 0.0f;
  int32_t m_iSeparatorKind = 0;

 protected:
  float LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) override;
};
