#pragma once
// QmMarkupTessData: the graphics of a markup as a tessellation (type id
// 1000230, PRC 176). Its content comes with the markup tessellation.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmBaseTessData.h"

class QM_KERNEL_API QmMarkupTessData : public QmBaseTessData {
  QM_IDENTITY(QmMarkupTessData)

 public:
  QmMarkupTessData() = default;
  ~QmMarkupTessData() override;
};
