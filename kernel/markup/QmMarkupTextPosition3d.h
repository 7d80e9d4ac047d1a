#pragma once
// QmMarkupTextPosition3d: a text position in space: its origin, the
// direction of the text and the normal of its plane. It answers with
// QmMarkupTextPosition's identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupTextPosition.h"
#include "qmkgeom/QmgVector3d.h"

class QM_KERNEL_API QmMarkupTextPosition3d : public QmMarkupTextPosition {
 public:
  // Origin (0, 0, 0), direction (1, 0, 0), normal (0, 0, 1).
  QmMarkupTextPosition3d() = default;
  QmMarkupTextPosition3d(const QmMarkupTextPosition3d&) = default;
  ~QmMarkupTextPosition3d() override;

  QmMarkupTextPosition* Duplicate() const override { return new QmMarkupTextPosition3d(*this); }

  QmgVector3d m_oOrigin{0.0, 0.0, 0.0};
  QmgVector3d m_oDirection{1.0, 0.0, 0.0};
  QmgVector3d m_oNormal{0.0, 0.0, 1.0};
};
