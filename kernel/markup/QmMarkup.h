#pragma once
// QmMarkup: a markup of the model (product manufacturing information:
// dimensions, tolerances, notes, tables, welding ...). Type id 1000601,
// PRC type 502. Its semantic data and drawing come with the markup
// subsystem.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class ZRVQVisitor;

class QM_KERNEL_API QmMarkup : public QmStep {
  QM_IDENTITY(QmMarkup)

 public:
  // Tessellation index -1, behaviour 0.
  QmMarkup() = default;
  QmMarkup(const QmMarkup&) = default;
  ~QmMarkup() override;

  // Enter and (when it gave 0) leave of the visitor, for every kind of
  // markup; the first non-zero result is returned.
  virtual uint32_t Accept(ZRVQVisitor& visitor);

  int32_t m_iTessellationIndex = -1;
  uint16_t m_usBehaviour = 0;
};
