#pragma once
// QmGDTRichText: a feature control frame in the flow of a text. The block
// owns the frame (a tolerance item) whose cells receive the text chains
// the parse hands over, row by row; the frame's own layout gives its
// height, width and text offset, which place the block in its line. No
// type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"
#include "markup/QmKRiTolerance.h"

class QM_KERNEL_API QmGDTRichText : public QmBaseRichText {
  QM_WITHOUT_IDENTITY(QmGDTRichText)

 public:
  QmGDTRichText() : QmGDTRichText(kQmNoColour, kQmNoColour) {}
  // A new frame in rich-text mode; a frame line colour other than none is
  // the frame's line colour.
  QmGDTRichText(uint32_t colour, uint32_t frameLineColour);
  ~QmGDTRichText() override;

  bool IsGDT() const override { return true; }
  // The frame's width.
  float GetOwnWidth() const override;
  void SetHorizontalScale(float scale) override;
  float GetFrameHeight() const { return m_fFrameHeight; }
  void SetFrameHeight(float height) { m_fFrameHeight = height; }
  void SetFrameFlag(uint8_t flag) { m_ucFrameFlag = flag; }

  // A new cell of the frame made from the chain: its index, -1 when none
  // could be made.
  int32_t AppendFrameText(QmBaseRichText* chain);
  // Gives the chain to the cell of that index; false for an index that is
  // negative or at or past the cell count.
  bool SetFrameCell(int32_t index, QmBaseRichText* chain);
  // Ends the frame's current row.
  void NextFrameRow();

  QmCstPtr<QmKRiTolerance> m_pFrame;
  float m_fFrameHeight = 0.0f;
  uint8_t m_ucFrameFlag = 0;

 protected:
  float LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) override;
};
