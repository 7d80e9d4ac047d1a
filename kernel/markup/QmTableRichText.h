#pragma once
// QmTableRichText: a table in the flow of a text: its rows of cells, each
// cell with its width and text chain, and the text size of the table.
// The block is as wide as its widest row. No type identity.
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
  QmTableRowRichText* AddRow();
  // Null past the end.
  QmTableRowRichText* GetRow(uint32_t index) const {
    return index < m_aRows.size() ? m_aRows[index].Get() : nullptr;
  }
  uint32_t GetRowCount() const { return static_cast<uint32_t>(m_aRows.size()); }
  // Keeps the width of the widest row.
  void FinishRows();
  float GetOwnWidth() const override { return m_fWidth; }

  float m_fTextSize = 0.0f;
  float m_fLargestRow = -99999.0f;
  std::vector<QmCstPtr<QmTableRowRichText>> m_aRows;

 protected:
  float LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) override;
};
