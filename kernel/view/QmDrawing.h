#pragma once
// QmDrawing: a 2D drawing of the model: its sheets (counted), the index of
// the active sheet and a second array of counted references that the
// stream reader fills. Type id 1000550, PRC type 1301.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "view/QmDrawingSheet.h"

class QM_KERNEL_API QmDrawing : public QmStep {
  QM_IDENTITY(QmDrawing)

 public:
  // No sheet, no active sheet (0xFFFFFFFF), second array empty.
  QmDrawing() = default;
  QmDrawing(const QmDrawing&) = delete;
  QmDrawing& operator=(const QmDrawing&) = delete;
  // Releases the second array, then the sheets.
  ~QmDrawing() override;

  // A default drawing (count 0) into out. 0; 200 when allocation fails.
  static uint32_t Create(QmDrawing*& out);

  // Appends the sheet (counted). 0; 200 for null.
  uint32_t AddSheet(QmDrawingSheet* sheet);
  uint32_t GetSheetCount() const { return m_aSheets.GetCount(); }
  // The sheet at index, or null past the count.
  QmDrawingSheet* GetSheet(uint32_t index) const;
  // Stores the index when it is below the sheet count; otherwise 20 and
  // the former index is kept.
  uint32_t SetActiveSheet(uint32_t index);
  uint32_t GetActiveSheet() const { return m_uiActiveSheet; }

  // The sum over the sheets of 1 plus the sheet's block count.
  uint32_t GetNodeCount() const;
  // The sum over the sheets of their block counts.
  uint32_t GetBlockCount() const;
  // Whether the drawing holds any sheet or any entry of its second array.
  bool HasContent() const { return m_aSheets.GetCount() != 0 || m_apOtherEntities.GetCount() != 0; }

  QmCountedPtrArray<QmDrawingSheet> m_aSheets;
  uint32_t m_uiActiveSheet = 0xFFFFFFFFu;
  QmCountedPtrArray<QmPRCAllBase> m_apOtherEntities;
};
