#pragma once
// QmMarkupRichTextGraphics: a rich text markup drawn as graphics. Type
// id 1000625, PRC type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupRichText.h"

class QM_KERNEL_API QmMarkupRichTextGraphics : public QmMarkupRichText {
  QM_IDENTITY(QmMarkupRichTextGraphics)

 public:
  QmMarkupRichTextGraphics() = default;
  QmMarkupRichTextGraphics(const QmMarkupRichTextGraphics&) = default;
  ~QmMarkupRichTextGraphics() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupRichTextGraphics(*this); }

  // Releases the tessellation of the representation item the text is
  // drawn from.
  void ReleaseGraphicsData() override;

  // The entity the text is drawn from, may be null.
  QmCstPtr<QmStep> m_pGraphicsEntity;
};
