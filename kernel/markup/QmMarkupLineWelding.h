#pragma once
// QmMarkupLineWelding: a line welding markup. Type id 1000622, PRC type
// 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"

class QM_KERNEL_API QmMarkupLineWelding : public QmMarkup {
  QM_IDENTITY(QmMarkupLineWelding)

 public:
  QmMarkupLineWelding() = default;
  QmMarkupLineWelding(const QmMarkupLineWelding&) = default;
  ~QmMarkupLineWelding() override;
};
