#pragma once
// QmTableRow: a row of a markup table: its cells, held by value in one
// block, and whether the row owns that block. Type id 1000662.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmTableCell.h"

class QM_KERNEL_API QmTableRow : public QmMemoryManageableObject {
  QM_IDENTITY(QmTableRow)

 public:
  // No cells.
  QmTableRow() = default;
  // A copy owns a block of copies of the other's cells.
  QmTableRow(const QmTableRow& other);
  QmTableRow& operator=(const QmTableRow& other);
  // Deletes the cell block when the row owns it.
  ~QmTableRow() override;

  // The row gets a block of count default cells of its own (the old
  // cells go as the destructor lets them go).
  void SetCellCount(uint32_t count);
  uint32_t GetCellCount() const { return m_uiCellCount; }
  QmTableCell* GetCell(uint32_t index) { return index < m_uiCellCount ? &m_pCells[index] : nullptr; }

  // Appends the row's RTF to text: "\trowd", the cell definitions with
  // the boundaries (columnBoundaries: the right boundary of each column,
  // in the markup's length unit; written x 50), the texts, "\row". Only as
  // many cells are defined as there are both cells and columns; a row
  // without either writes "\trowd" alone. 0.
  virtual int32_t WriteRtf(const QmTArray<float>& columnBoundaries, QmString& text) const;

 private:
  void ReleaseCells();

  QmTableCell* m_pCells = nullptr;
  uint32_t m_uiCellCount = 0;
  uint8_t m_ucOwnsCells = 0;
};
