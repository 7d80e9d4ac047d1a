#pragma once
// QmKRiView: a view of markup drawing items, placed by an axis placement.
// It answers with QmKRiMarkup's identity.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiMarkup.h"
#include "qmkgeom/QmgAxis2Placement.h"

class QM_KERNEL_API QmKRiView : public QmKRiMarkup {
 public:
  // The identity placement.
  QmKRiView() = default;
  QmKRiView(const QmKRiView&) = default;
  // Destroys the placement, then the QmKRiMarkup part.
  ~QmKRiView() override;

  QmgAxis2Placement m_oAxis;
};
