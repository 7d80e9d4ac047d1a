#pragma once
// QmLinesRichText: a laid-out markup text: its lines, each a chain of
// blocks, with the ascent, descent and vertical step of every line. Its
// layout runs once, after the text has been parsed into it: lines that
// ask for a break are cut into more lines, the last line's descent may be
// trimmed, a requested width scales every line, and a line pitch, a
// line-spacing factor or a requested height place the lines. The getters
// answer 0 until the layout has run. No type identity.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"
#include "markup/QmKRiFrame.h"

class QmStringWithFont;

class QM_KERNEL_API QmLinesRichText : public QmBaseRichText {
  QM_WITHOUT_IDENTITY(QmLinesRichText)

 public:
  QmLinesRichText() = default;
  ~QmLinesRichText() override;

  // ---- lines ----
  uint32_t GetLineCount() const { return static_cast<uint32_t>(m_aLines.size()); }
  // The head of a line; null past the last.
  QmBaseRichText* GetLine(uint32_t line) const { return line < m_aLines.size() ? m_aLines[line].Get() : nullptr; }
  // A new last line whose head is the block.
  void AddLine(QmBaseRichText* head);

  // ---- what the block answers ----
  bool GetLaidOutSize(float& width, float& height) const override;
  float GetHeight() const override { return m_ucLaidOut ? m_fHeight : 0.0f; }
  float GetDescent() const override { return m_ucLaidOut ? m_fLastDescent : 0.0f; }
  float GetChainWidth() const override { return m_ucLaidOut ? m_fLinesWidth : 0.0f; }
  float GetOwnWidth() const override { return m_ucLaidOut ? m_fLinesWidth : 0.0f; }
  float GetFirstLineAscent() const override;
  float GetLastLineDescent() const override;
  float GetTrailingDescent() const override { return m_fTrailingDescent; }
  float GetLastLineAscent() const;

  const QmFontKey& GetSecondFontKey() const { return m_oSecondFontKey; }
  void SetSecondFontKey(const QmFontKey& key) { m_oSecondFontKey = key; }
  // Pitch and factor as given; a pitch of 0 in mode 0 with factor 0 is
  // mode 1.
  void SetLineSpacingLayout(float pitch, float factor, uint32_t mode);
  void SetRequestedHeight(float height) { m_fRequestedHeight = height; }
  void SetRequestedWidth(float width) { m_fRequestedWidth = width; }
  // Sets the requested width and, once laid out, scales every line to it
  // at once (no new layout). A width not above 0 or not finite is ignored.
  void FitToWidth(float width);
  // Once laid out, a block lower than height is made that high: the
  // room is added under the last line (its offset grows), so the lines
  // keep their places from the top.
  void RaiseHeightTo(float height);
  float GetRequestedWidth() const { return m_fRequestedWidth; }
  // Whether the lines are placed by a pitch, a mode, a factor or a
  // requested height.
  bool GetLineSpacingParams(float& pitch, float& factor, float& requestedHeight) const;
  void SetFnxFont(uint8_t fnx) { m_ucFnxFont = fnx; }
  bool IsFnxFont() const { return m_ucFnxFont != 0; }
  // Justification of every line head.
  void SetLinesJustification(uint32_t justification);
  float GetLineWidth(uint32_t line) const;
  float GetLineHeight(uint32_t line, bool flag) const;
  // -1 past the last line.
  int32_t GetLineJustification(uint32_t line) const;
  void AddToLastLineOffset(float value);
  // Appends the lines of the text (parsed with the size factor) to these
  // lines.
  void AppendText(const QmStringWithFont& text, const QmMarkupTessParam& parameters, float sizeFactor);

  // Lays the lines out once: the width of the widest line.
  using QmBaseRichText::Layout;
  float Layout(const QmMarkupTessParam& parameters);
  bool IsLaidOut() const { return m_ucLaidOut != 0; }

  float GetLineAscent(uint32_t line) const { return line < m_aAscents.size() ? m_aAscents[line] : 0.0f; }
  float GetLineDescent(uint32_t line) const { return line < m_aDescents.size() ? m_aDescents[line] : 0.0f; }
  float GetLineOffset(uint32_t line) const { return line < m_aOffsets.size() ? m_aOffsets[line] : 0.0f; }

  QmFontKey m_oSecondFontKey;
  uint8_t m_ucFlag = 0;
  uint8_t m_ucLaidOut = 0;
  std::vector<QmCstPtr<QmBaseRichText>> m_aLines;
  std::vector<float> m_aAscents;
  std::vector<float> m_aDescents;
  std::vector<float> m_aOffsets;
  float m_fLinesWidth = 0.0f;
  float m_fRequestedWidth = 0.0f;
  float m_fRequestedHeight = 0.0f;
  float m_fHeight = 0.0f;
  float m_fLastDescent = 0.0f;
  uint8_t m_ucWidthByLines = 0;
  float m_fLinePitch = 0.0f;
  float m_fLineSpacingFactor = 0.0f;
  uint32_t m_uiLineSpacingMode = 0;
  float m_fTrailingDescent = 0.0f;
  float m_fStartOffset = 0.0f;
  uint8_t m_ucFnxFont = 0;
  // Widest line before a requested width scaled the lines.
  float m_fNaturalWidth = 0.0f;

  // ---- frame and rules, read by the drawing ----
  // A frame box of the frame type (0 draws type 1) around the lines,
  // grown by the line spacing times the margin factor.
  uint8_t m_ucHasFrame = 0;
  uint32_t m_uiFrameType = 0;
  float m_fFrameMarginFactor = 0.0f;
  // Rules under lines: 1 under the first line, 2 under the last, 3 and 4
  // under every line, other values none. They start at the rule
  // position's corner and are drawn only while that frame shows no
  // outline; the rule ratio lowers the last line's rule by that many line
  // spacings. With use-box-width the rules of modes 1 and 2 are as wide
  // as the block, else as their line.
  uint32_t m_uiRuleMode = 0;
  QmCstPtr<QmKRiFrame> m_pRulePosition;
  float m_fRuleRatio = 0.0f;
  uint8_t m_ucRuleBoxWidth = 0;
  // Rule mode and rule position in one step; the frame is copied.
  void SetRules(uint32_t mode, const QmKRiFrame& position);

 protected:
  float LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) override;

 private:
  void PlaceLines(const QmMarkupTessParam& parameters, uint32_t n, float layoutFactor, float descentUsed,
                  const std::vector<float>& lineSpacings);
  float ComputeLineGap(const QmMarkupTessParam& parameters, uint32_t line, float gap, float layoutFactor,
                       const std::vector<float>& lineSpacings) const;
  bool LineHasFrame(uint32_t line) const { return m_aLines[line] && m_aLines[line]->HasGDTFrame(); }
};
