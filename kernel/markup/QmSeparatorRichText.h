#pragma once
// QmSeparatorRichText: a separator in the flow of a text. Kind 0 (the
// separator after the lead text of a frame) has no width; any other kind
// separates the cells of a frame and is as wide as its size. No type
// identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"

class QM_KERNEL_API QmSeparatorRichText : public QmBaseRichText {
  QM_WITHOUT_IDENTITY(QmSeparatorRichText)

 public:
  QmSeparatorRichText() = default;
  QmSeparatorRichText(uint32_t colour, float size, uint32_t kind);
  ~QmSeparatorRichText() override;

  bool IsSeparator() const override { return true; }
  bool IsFrameSeparator() const override { return m_uiKind != 0; }
  float GetOwnWidth() const override { return m_fWidth; }

  uint32_t m_uiKind = 0;

 protected:
  float LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) override;
};
