#pragma once
// QmBaseRichText: one block of a laid-out markup text. A text is a chain
// of blocks (a run of text in one font, a fraction, a feature control
// frame, a separator, a table, a block of lines), each a counted object
// that owns its next block. Blocks carry a font (a key of the font
// manager, and the font name the text gave), a size and a size factor, a
// colour, a paragraph's justification and indents, angle and spacing.
// Layout measures a chain against the markup tessellation parameters and
// gives its width; the lines kind cuts lines that ask for a break.
//
// Chains are walked, laid out and released without recursion along the
// chain, so a chain as long as a text makes it never runs out of stack.
// No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmRgbColors.h"
#include "markup/QmRichTextLayoutState.h"
#include "qmfontmgr/QmFontKey.h"

class QmMarkupTessParam;

class QM_KERNEL_API QmBaseRichText : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmBaseRichText)

 public:
  // The size-only form: default font key, null font name, size factor
  // and horizontal scale 1.0, justification, indents, angle, spacing 0.
  QmBaseRichText() : QmBaseRichText(kQmNoColour, 0.0f) {}
  QmBaseRichText(uint32_t colour, float size);
  QmBaseRichText(const QmFontKey& fontKey, bool fontKeyGiven, float sizeFactor, uint32_t colour, float textAngle,
                 uint32_t justification, float characterSpacing, int32_t leftIndent, int32_t rightIndent,
                 int32_t firstLineIndent);
  QmBaseRichText(const QmBaseRichText&) = delete;
  QmBaseRichText& operator=(const QmBaseRichText&) = delete;
  // Releases the rest of the chain (iteratively).
  ~QmBaseRichText() override;

  // ---- what the kinds answer ----
  virtual bool GetLaidOutSize(float& width, float& height) const;
  virtual float GetHeight() const { return 0.0f; }
  virtual float GetAscent() const { return 0.0f; }
  virtual float GetDescent() const { return 0.0f; }
  virtual float GetTextAngle() const { return m_fTextAngle; }
  void SetTextAngle(float angle) { m_fTextAngle = angle; }
  // Width of this block alone.
  virtual float GetOwnWidth() const { return 0.0f; }
  // Sum over this block and the blocks after it of own width times
  // horizontal scale.
  virtual float GetChainWidth() const;
  virtual float GetFirstLineAscent() const { return 0.0f; }
  virtual float GetLastLineDescent() const { return 0.0f; }
  virtual float GetTrailingDescent() const { return 0.0f; }
  float GetLineSpacing() const { return m_fLineSpacing; }
  void SetLineSpacing(float spacing) { m_fLineSpacing = spacing; }
  // True when this block or one after it is a feature control frame.
  bool HasGDTFrame() const;
  virtual uint32_t GetJustification() const { return m_uiJustification; }
  // Lays out this block and the blocks after it: the width of the chain.
  // A block that asks for a break (state) has the chain cut after it, its
  // blank followers dropped and the rest handed to the state's tail; so has
  // the block before one that overflows the line.
  float Layout(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state);
  virtual bool IsSeparator() const { return false; }
  virtual bool IsFrameSeparator() const { return false; }
  // Takes a font name; an empty one and "TTF UNKNOWN" (a font the RTF
  // font table did not define) are ignored.
  void SetFontName(const QmString& name);
  virtual bool IsGDT() const { return false; }
  virtual bool IsTextRun() const { return false; }
  // Override colour of the parameters, else the block's, else the
  // parameters' markup colour, else their default colour.
  uint32_t GetColor(const QmMarkupTessParam& parameters) const;
  virtual bool IsBlank() const { return false; }
  // On this block and every block after it.
  virtual void SetHorizontalScale(float scale);

  // ---- the chain ----
  QmBaseRichText* GetNext() const { return m_pNext.Get(); }
  void SetNext(QmBaseRichText* next);
  // Appends a block after the last block of the chain.
  void AppendToChain(QmBaseRichText* block);
  // From this block, skips the blank blocks that follow; the first block
  // that is not blank is unlinked and handed out (null when none), then
  // this block's next is dropped.
  void DetachAfterBlanks(QmCstPtr<QmBaseRichText>& tail);
  float GetMaxSize() const;
  float GetMaxLineSpacing() const;

  // ---- fields ----
  void SetFontKey(const QmFontKey& key) { m_oFontKey = key; }
  void SetFrameBorder(uint32_t border) { m_uiFrameBorder = border; }
  void SetCharacterSpacing(float spacing) { m_fCharacterSpacing = spacing; }
  void SetJustification(uint32_t justification) { m_uiJustification = justification; }
  int32_t GetRightIndent() const { return m_iRightIndent; }
  bool IsParagraphStart() const { return m_ucParagraphStart != 0; }

  // Copies the font key out; whether it may be used for the font name:
  // false without a name, true when the key was given, else whether the
  // key's family is the name.
  bool ResolveFontKey(const QmMarkupTessParam& parameters, QmFontKey& key) const;
  // Height of a text of that size in this block's font (see the .cpp).
  float ComputeFontHeight(float size, const QmMarkupTessParam& parameters, const QmFontKey& key) const;
  // Advance of a text in font units; glyphs the font lacks take the
  // parameters' fallback font, whose key then replaces the key given.
  float CreateTextOutline(const QmMarkupTessParam& parameters, const QmString& text, QmFontKey& key,
                          bool& fallbackUsed) const;

  QmCstPtr<QmBaseRichText> m_pNext;
  QmFontKey m_oFontKey;
  QmString m_sFontName;
  EFontType m_eFontType = kFontTypeNone;
  uint8_t m_ucFontKeyGiven = 0;
  uint8_t m_ucEnabled = 1;
  float m_fWidth = 0.0f;
  float m_fSize = 0.0f;
  uint32_t m_uiColour = kQmNoColour;
  float m_fSizeFactor = 1.0f;
  float m_fHorizontalScale = 1.0f;
  // 0 left, 1 centred, 2 right, 3 justified, 4 distributed.
  uint32_t m_uiJustification = 0;
  int32_t m_iFirstLineIndent = 0;
  int32_t m_iLeftIndent = 0;
  int32_t m_iRightIndent = 0;
  uint8_t m_ucParagraphStart = 1;
  float m_fTextAngle = 0.0f;
  float m_fCharacterSpacing = 0.0f;
  // 0: the layout state's default.
  float m_fLineSpacing = 0.0f;
  uint32_t m_uiFrameBorder = 0;
  uint32_t m_uiAnchorPointType = 0xFFFFFFFFu;
  uint32_t m_uiReferenceAnchorPointType = 0xFFFFFFFFu;

 protected:
  // The work of one block in a chain's layout, before the blocks after it
  // are laid out: the width it adds. The base adds nothing.
  virtual float LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state);
  // The work of one block after the blocks after it have been laid out
  // (and cut where they asked for a break): where a block that no longer
  // fits asks for a break, so that the block before it ends the line. The
  // base does nothing.
  virtual void LayoutAfterChain(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state);
  // Releases a chain head without nesting destructors along the chain.
  static void ReleaseChain(QmCstPtr<QmBaseRichText>& head);
};

// Offset (x, y) by which a laid-out block of width w and height h is moved
// so that its anchor point (a box anchor code 0-2, 10-12, 21, 22) lands on
// the origin; any other code moves nothing.
QM_KERNEL_API void GetRichTextAnchorOffset(uint32_t anchorPointType, float w, float h, float& x, float& y);
