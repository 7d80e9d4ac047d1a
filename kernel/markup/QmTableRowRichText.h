#pragma once
// QmTableRowRichText: a row of a table block: whether it is still open and
// its cells. Every cell operation does nothing for an index outside the
// row. No type identity.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmTableCellRichText.h"

class QmBaseRichText;

class QM_KERNEL_API QmTableRowRichText : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmTableRowRichText)

 public:
  QmTableRowRichText() = default;
  QmTableRowRichText(const QmTableRowRichText&) = delete;
  ~QmTableRowRichText() override;

  void SetOpen(uint8_t open) { m_ucOpen = open; }
  // Cells are added empty or dropped from the end.
  void SetCellCount(uint32_t count);
  uint32_t GetCellCount() const { return static_cast<uint32_t>(m_aCells.size()); }
  void SetCellWidth(uint32_t index, float width);
  void SetCellMergeKind(uint32_t index, uint32_t kind);
  // 0 outside the row.
  uint32_t GetCellMergeKind(uint32_t index) const;
  void SetCellValue(uint32_t index, uint32_t value);
  void SetCellText(uint32_t index, QmBaseRichText* text, bool lineBreak);
  // The cell, null outside the row.
  const QmTableCellRichText* GetCell(uint32_t index) const;
  // Sum of the cell widths.
  float GetWidth() const;

  uint8_t m_ucOpen = 0;
  std::vector<QmCstPtr<QmTableCellRichText>> m_aCells;
};
