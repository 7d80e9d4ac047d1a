#pragma once
// QmKRiTolerance: a tolerance drawing item with its anchor and an
// anchor flag. Type id 3, kind chain 3, 13, 1.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiTolerance : public QmKRiLink {
  QM_IDENTITY(QmKRiTolerance)
  QM_KRI_CLONE(QmKRiTolerance)

 public:
  QmKRiTolerance() = default;
  QmKRiTolerance(const QmKRiTolerance&) = default;
  ~QmKRiTolerance() override;

  // The anchor point and its byte flag.
  void SetAnchor(const double point[3], uint8_t flag) {
    for (int i = 0; i < 3; ++i) m_adAnchor[i] = point[i];
    m_ucAnchorFlag = flag;
  }

  double m_adAnchor[3] = {0.0, 0.0, 0.0};
  uint8_t m_ucAnchorFlag = 0;

  // ---- the frame of a rich text's feature control frame block ----
  // A cell: the text chain it was made from and the chains given to it
  // later, in order.
  struct RichTextCell {
    QmCstPtr<QmBaseRichText> m_pMadeFrom;
    std::vector<QmCstPtr<QmBaseRichText>> m_aTexts;
  };
  void SetRichTextMode(uint8_t mode) { m_ucRichTextMode = mode; }
  // A new cell made from the chain at the end of the cells, the flag kept:
  // the new cell's index; -1 for a null chain.
  int32_t AddRowText(QmBaseRichText* chain, uint8_t flag);
  // Adds the chain to the texts of the cell of that index; false at or
  // past the count.
  bool SetCellText(int32_t index, QmBaseRichText* chain);
  // Ends the current row at the present cell count.
  void NextRow();
  // 0 without a row, else the frame height the frame's layout found.
  float GetFrameHeight() const { return m_aRowEnds.empty() ? 0.0f : m_fFrameHeight; }

  std::vector<RichTextCell> m_aRichTextCells;
  std::vector<uint8_t> m_aRowEnds;
  uint8_t m_ucRichTextMode = 0;
  uint8_t m_ucRichTextFlag = 0;
  uint8_t m_ucRichTextFrame = 0;
  uint32_t m_uiFrameLineColour = 0xFFFFFFFFu;
  // What the frame's layout leaves: frame height, width, total height,
  // text offset, bottom extra and line-spacing factor.
  float m_fFrameHeight = 0.0f;
  double m_dFrameWidth = 0.0;
  double m_dFrameTotalHeight = 0.0;
  float m_fFrameTextOffset = 0.0f;
  float m_fFrameBottomExtra = 0.0f;
  float m_fFrameLineSpacingFactor = 2.0f;
  float m_fFrameHorizontalScale = 1.0f;
};
