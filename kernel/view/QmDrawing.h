#pragma once
// QmDrawing: a 2D drawing of the model: its sheets, the active sheet
// and its views; its content comes with the drawings subsystem. Type id
// 1000550, PRC type 1301.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QmDrawingSheet;
class QmDrawingView;

class QM_KERNEL_API QmDrawing : public QmStep {
  QM_IDENTITY(QmDrawing)

 public:
  // No sheet, active sheet -1, no view.
  QmDrawing() = default;
  QmDrawing(const QmDrawing&) = default;
  ~QmDrawing() override;

  QmDrawingSheet** m_ppSheets = nullptr;
  uint64_t m_uiSheetCount = 0;
  int32_t m_iActiveSheet = -1;
  QmDrawingView** m_ppViews = nullptr;
  uint64_t m_uiViewCount = 0;
};
