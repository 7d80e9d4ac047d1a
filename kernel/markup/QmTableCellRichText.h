#pragma once
// QmTableCellRichText: a cell of a table block: its width, its merge kind
// (0 none, 1 merged with the cell above, 2 with the cell below, 5 with
// both, 3 with the cell to its left, 4 with the cell to its right), its
// value (the horizontal alignment of its text: 0 left, 1 centred, 2
// right), its vertical alignment (0 top, 1 middle, other values bottom)
// and its content, the lines of text chains added to it; the box of its
// laid-out content, its height and inset, and the row and the cells of
// its column it is merged with (none of them owned). No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmBaseRichText;
class QmLinesRichText;
class QmMarkupTessParam;
class QmTableRowRichText;
struct QmRichTextLayoutState;

class QM_KERNEL_API QmTableCellRichText : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmTableCellRichText)

 public:
  QmTableCellRichText();
  QmTableCellRichText(const QmTableCellRichText&) = delete;
  ~QmTableCellRichText() override;

  // A chain of text: the first line of an empty cell; else a new line of
  // the content when a line break is pending (the chain added before
  // ended one), else the end of the last line. newLine: this chain ends
  // a line.
  void AddText(QmBaseRichText* chain, bool newLine);
  bool IsEmpty() const { return !m_pContent; }
  // Lays the content out wrapped to the cell's width and aligned by the
  // cell's value: the content's width (0 without content). The content
  // box, the inset and the cell height follow: with trimming text flags
  // the inset is half the content's reference height, above and below;
  // else it is the largest descent of the contents measured so far
  // (shared, raised by this content's), below.
  float Measure(const QmMarkupTessParam& parameters, QmRichTextLayoutState& shared);

  float m_fWidth = 0.0f;
  uint32_t m_uiMergeKind = 0;
  uint32_t m_uiValue = 0;
  QmCstPtr<QmLinesRichText> m_pContent;
  uint8_t m_ucLineBreak = 0;
  float m_fContentWidth = 0.0f;
  float m_fContentHeight = 0.0f;
  float m_fHeight = 0.0f;
  // Kept between the cell's left and lower edges and its content.
  float m_fInset = 0.0f;
  uint32_t m_uiVerticalAlignment = 0;
  QmTableRowRichText* m_pRow = nullptr;
  QmTableCellRichText* m_pCellAbove = nullptr;
  QmTableCellRichText* m_pCellBelow = nullptr;
};
