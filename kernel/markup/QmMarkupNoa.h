#pragma once
// QmMarkupNoa: a note attached to the whole part. Type id 1000640, PRC
// type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupRichText.h"

class QM_KERNEL_API QmMarkupNoa : public QmMarkupRichText {
  QM_IDENTITY(QmMarkupNoa)

 public:
  QmMarkupNoa() = default;
  QmMarkupNoa(const QmMarkupNoa&) = default;
  ~QmMarkupNoa() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupNoa(*this); }

  // The entity the note goes with, may be null.
  QmCstPtr<QmStep> m_pEntity;
  uint16_t m_usNoteValue = 0;
  QmStringWithFont m_sFirstText;
  QmStringWithFont m_sSecondText;
};
