#pragma once
// QmDrawingView: a view on a drawing sheet. Type id 1000553, PRC type
// 1304.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmDrawingView : public QmStep {
  QM_IDENTITY(QmDrawingView)

 public:
  QmDrawingView() = default;
  QmDrawingView(const QmDrawingView&) = default;
  ~QmDrawingView() override;
};
