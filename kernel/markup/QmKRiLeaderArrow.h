#pragma once
// QmKRiLeaderArrow: a leader with its arrow. It answers with QmKRiLink's
// identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiLeaderArrow : public QmKRiLink {
 public:
  QmKRiLeaderArrow() = default;
  QmKRiLeaderArrow(const QmKRiLeaderArrow&) = default;
  ~QmKRiLeaderArrow() override;
};
