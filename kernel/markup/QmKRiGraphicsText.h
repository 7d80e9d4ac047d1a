#pragma once
// QmKRiGraphicsText: a note drawn as graphics, with the counted graphics
// it is drawn from. It answers with QmKRiNote's identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiNote.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QM_KERNEL_API QmKRiGraphicsText : public QmKRiNote {
 public:
  QM_KRI_CLONE(QmKRiGraphicsText)

  QmKRiGraphicsText() = default;
  // The QmKRiNote copy, the graphics shared, the value copied.
  QmKRiGraphicsText(const QmKRiGraphicsText&) = default;
  // Releases the graphics, then the QmKRiNote part.
  ~QmKRiGraphicsText() override;

  QmCstPtr<QmgCountedObjectWithType> m_pGraphics;
  uint64_t m_uiValue = 0;
};
