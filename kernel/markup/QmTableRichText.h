#pragma once
// QmTableRichText: a table in the flow of a text: its rows of cells, each
// cell with its width and text chain, and the text size of the table.
// The block is as wide as its widest row. Rows whose height does not come
// from their cells take the default row height of the text size.
//
// Its layout measures the cells' contents: with a font, every row is as
// high as its highest cell (content and inset); without a valid font key
// every row takes the default row height whatever it holds. A column
// whose top cell has no width takes the widest content of the column.
// The line holding the table is as high as its rows together. No type
// identity.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"
#include "markup/QmTableRowRichText.h"

class QM_KERNEL_API QmTableRichText : public QmBaseRichText {
  QM_WITHOUT_IDENTITY(QmTableRichText)

 public:
  QmTableRichText() = default;
  QmTableRichText(const QmFontKey& fontKey, bool fontKeyGiven, uint32_t colour, float textAngle, float sizeFactor);
  ~QmTableRichText() override;

  void SetTextSize(float size) { m_fTextSize = size; }
  float GetTextSize() const { return m_fTextSize; }
  // A new last row, belonging to the table, at its place.
  QmTableRowRichText* AddRow();
  // Null past the end.
  QmTableRowRichText* GetRow(uint32_t index) const {
    return index < m_aRows.size() ? m_aRows[index].Get() : nullptr;
  }
  uint32_t GetRowCount() const { return static_cast<uint32_t>(m_aRows.size()); }
  // The cell, null outside the table.
  const QmTableCellRichText* GetCell(uint32_t row, uint32_t column) const {
    const QmTableRowRichText* r = GetRow(row);
    return r != nullptr ? r->GetCell(column) : nullptr;
  }
  // Once the rows are filled: cells without text take the default row
  // height, the table keeps the width of the widest row and the merged
  // cells are linked row by row (QmTableRowRichText::LinkMergedCells).
  void FinishRows();
  // The text height and a margin of 0.52459 of it above and below, in
  // floats.
  static float GetDefaultRowHeight(float textHeight);
  float GetOwnWidth() const override { return m_fWidth; }
  // Every column whose top cell has no width takes the widest content of
  // its cells, in every row.
  void ComputeColumnWidths();
  // The rows' heights together, hidden rows included.
  float GetRowsHeight() const;

  float m_fTextSize = 0.0f;
  float m_fLargestRow = -99999.0f;
  std::vector<QmCstPtr<QmTableRowRichText>> m_aRows;

 protected:
  float LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) override;
};
