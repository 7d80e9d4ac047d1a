#pragma once
// QmTableRowRichText: a row of a table block: whether it is still open,
// whether it is hidden, its place in the table (0 the top row), its
// height and its cells. Every cell operation does nothing for an index
// outside the row. No type identity.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmTableCellRichText.h"

class QmBaseRichText;
class QmMarkupTessParam;
class QmTableRichText;
struct QmRichTextLayoutState;

class QM_KERNEL_API QmTableRowRichText : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmTableRowRichText)

 public:
  QmTableRowRichText() = default;
  QmTableRowRichText(const QmTableRowRichText&) = delete;
  ~QmTableRowRichText() override;

  void SetOpen(uint8_t open) { m_ucOpen = open; }
  void SetHidden(bool hidden) { m_ucHidden = hidden ? 1 : 0; }
  bool IsHidden() const { return m_ucHidden != 0; }
  // Cells are added empty (belonging to this row) or dropped from the end.
  void SetCellCount(uint32_t count);
  uint32_t GetCellCount() const { return static_cast<uint32_t>(m_aCells.size()); }
  void SetCellWidth(uint32_t index, float width);
  void SetCellMergeKind(uint32_t index, uint32_t kind);
  // 0 outside the row.
  uint32_t GetCellMergeKind(uint32_t index) const;
  void SetCellValue(uint32_t index, uint32_t value);
  // QmTableCellRichText::AddText on the cell.
  void AddTextToCell(uint32_t index, QmBaseRichText* chain, bool newLine);
  // The cell, null outside the row.
  const QmTableCellRichText* GetCell(uint32_t index) const;
  // Sum of the cell widths.
  float GetWidth() const;
  // Every cell without text takes the height.
  void SetEmptyCellHeights(float height);
  // The row and every cell take the height.
  void SetHeightFromTextHeight(float height);
  // Measures every cell (QmTableCellRichText::Measure, the metrics shared
  // by all cells of the table), then the row is as high as its highest
  // cell (0 without cells) and every cell takes that height.
  void Measure(const QmMarkupTessParam& parameters, QmRichTextLayoutState& shared);
  // Links each merged cell to the cells of its column it is merged with
  // in the rows above and below, then settles the kinds that point out
  // of the table: on the top row "above" is dropped (1 becomes 0, 5
  // becomes 2), else on the bottom row "below" is (2 becomes 0, 5 becomes
  // 1). A kind 5 whose cell below is not merged becomes 1.
  void LinkMergedCells();

  uint8_t m_ucOpen = 0;
  uint8_t m_ucHidden = 0;
  uint32_t m_uiIndex = 0;
  float m_fHeight = 0.0f;
  // The table holding the row (not owned).
  QmTableRichText* m_pTable = nullptr;
  std::vector<QmCstPtr<QmTableCellRichText>> m_aCells;
};
