#pragma once
// QmDrawingSheetFormat: the format of a drawing sheet: its name, its width
// and height, and a second text. A counted object, not an entity. Type id
// 1000552, PRC type 1303.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmDrawingSheetFormat : public QmMemoryManageableObject {
  QM_IDENTITY(QmDrawingSheetFormat)

 public:
  // Null texts, size (0, 0).
  QmDrawingSheetFormat() = default;
  QmDrawingSheetFormat(const QmDrawingSheetFormat&) = default;
  // Releases the texts, the last first.
  ~QmDrawingSheetFormat() override;

  // A format (count 0) into out sharing the name, of the given size; with
  // portrait, a width above the height is swapped with it. 20 (out null)
  // unless both sizes are above 0; 200 when allocation fails.
  static uint32_t Create(const QmString& name, bool portrait, double width, double height,
                         QmDrawingSheetFormat*& out);

  QmString m_sName;
  double m_dWidth = 0.0;
  double m_dHeight = 0.0;
  QmString m_sStandard;
};
