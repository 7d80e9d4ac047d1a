#pragma once
// QmDrawingSheet: a sheet of a drawing: its format, its blocks and views
// (counted references), its background, its scale, whether it is shown,
// and its layer and style. Type id 1000551, PRC type 1302.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrawingSheetFormat.h"
#include "view/QmDrawingView.h"

class QM_KERNEL_API QmDrawingSheet : public QmStep {
  QM_IDENTITY(QmDrawingSheet)

 public:
  // No format, block, view or background; scale 1.0; shown; no layer and
  // no style (65535).
  QmDrawingSheet() = default;
  QmDrawingSheet(const QmDrawingSheet&) = delete;
  QmDrawingSheet& operator=(const QmDrawingSheet&) = delete;
  // Releases the background, the views, the blocks, then the format;
  // then the QmStep part.
  ~QmDrawingSheet() override;

  QmCstPtr<QmDrawingSheetFormat> m_pFormat;
  QmCountedPtrArray<QmDrawingBlock> m_apBlocks;
  QmCountedPtrArray<QmDrawingView> m_apViews;
  QmCstPtr<QmDrawingBlock> m_pBackground;
  double m_adSize[2] = {0.0, 0.0};
  double m_adOrigin[2] = {0.0, 0.0};
  double m_dScale = 1.0;
  bool m_bIsShown = true;
  uint16_t m_usLayer = 65535;
  uint16_t m_usStyle = 65535;
};
