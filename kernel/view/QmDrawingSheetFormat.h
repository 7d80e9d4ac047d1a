#pragma once
// QmDrawingSheetFormat: the format of a drawing sheet: its name and its
// standard. Type id 1000552, PRC type 1303.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmDrawingSheetFormat : public QmMemoryManageableObject {
  QM_IDENTITY(QmDrawingSheetFormat)

 public:
  // Null texts.
  QmDrawingSheetFormat() = default;
  QmDrawingSheetFormat(const QmDrawingSheetFormat&) = default;
  // Releases the texts, the last first.
  ~QmDrawingSheetFormat() override;

  QmString m_sName;
  QmString m_sStandard;
};
