#include "markup/QmBaseRichText.h"

#include <cmath>
#include <vector>

#include "core/QmChainRelease.h"
#include "markup/QmMarkupTessParam.h"
#include "qmfontmgr/QmFontMgr.h"

QmBaseRichText::QmBaseRichText(uint32_t colour, float size) : m_fSize(size), m_uiColour(colour) {}

QmBaseRichText::QmBaseRichText(const QmFontKey& fontKey, bool fontKeyGiven, float sizeFactor, uint32_t colour,
                               float textAngle, uint32_t justification, float characterSpacing, int32_t leftIndent,
                               int32_t rightIndent, int32_t firstLineIndent)
    : m_oFontKey(fontKey),
      m_ucFontKeyGiven(fontKeyGiven ? 1 : 0),
      m_uiColour(colour),
      m_fSizeFactor(sizeFactor),
      m_uiJustification(justification),
      m_iFirstLineIndent(firstLineIndent),
      m_iLeftIndent(leftIndent),
      m_iRightIndent(rightIndent),
      m_fTextAngle(textAngle),
      m_fCharacterSpacing(characterSpacing) {}

QmBaseRichText::~QmBaseRichText() { ReleaseChain(m_pNext); }

void QmBaseRichText::ReleaseChain(QmCstPtr<QmBaseRichText>& head) {
  if (head.Get() == nullptr) return;
  std::vector<QmCstPtr<QmBaseRichText>> held;
  try {
    held.push_back(std::move(head));
  } catch (...) {
    head = nullptr;
    return;
  }
  head = nullptr;
  // Each block's destructor hands its own next to the draining list, so
  // the chain goes one block at a time.
  QmChainRelease<QmBaseRichText>::Release(held);
}

bool QmBaseRichText::GetLaidOutSize(float& width, float& height) const {
  (void)width;
  (void)height;
  return false;
}

float QmBaseRichText::GetChainWidth() const {
  float width = 0.0f;
  for (const QmBaseRichText* b = this; b != nullptr; b = b->GetNext()) width += b->GetOwnWidth() * b->m_fHorizontalScale;
  return width;
}

bool QmBaseRichText::HasGDTFrame() const {
  for (const QmBaseRichText* b = this; b != nullptr; b = b->GetNext())
    if (b->IsGDT()) return true;
  return false;
}

float QmBaseRichText::LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) {
  (void)parameters;
  (void)state;
  return 0.0f;
}

void QmBaseRichText::LayoutAfterChain(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) {
  (void)parameters;
  (void)state;
}

float QmBaseRichText::Layout(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) {
  // Each block does its own work in chain order; then, from the end of
  // the chain back to its head, a block whose followers asked for a break
  // cuts the chain after itself, and does its work after the chain (where
  // it may ask for a break itself, met by the block before it).
  // A block that overflows the line (it would make the line wider than
  // the wrap width) adds nothing: the chain is cut before it, blank blocks
  // at the cut dropped, and it heads the tail.
  std::vector<QmBaseRichText*> blocks;
  float width = 0.0f;
  state.m_ucParagraphLine = IsParagraphStart() ? 1 : 0;
  state.m_ucOverflow = 0;
  for (QmBaseRichText* b = this; b != nullptr; b = b->GetNext()) {
    if (b->m_fLineSpacing == 0.0f) b->m_fLineSpacing = state.m_fDefaultLineSpacing;
    state.m_fLineWidth = width;
    const float added = b->LayoutOwn(parameters, state);
    if (state.m_ucOverflow != 0 && !blocks.empty()) {
      state.m_ucOverflow = 0;
      blocks.back()->DetachAfterBlanks(state.m_pTail);
      break;
    }
    state.m_ucOverflow = 0;
    width += added;
    blocks.push_back(b);
  }
  for (std::size_t i = blocks.size(); i-- > 0;) {
    QmBaseRichText* b = blocks[i];
    if (b->GetNext() != nullptr && state.m_ucBreakRequested != 0) {
      b->DetachAfterBlanks(state.m_pTail);
      state.m_ucBreakRequested = 0;
    }
    b->LayoutAfterChain(parameters, state);
  }
  return width;
}

void QmBaseRichText::SetNext(QmBaseRichText* next) {
  if (next == m_pNext.Get()) return;
  QmCstPtr<QmBaseRichText> old = std::move(m_pNext);
  m_pNext = next;
  ReleaseChain(old);
}

void QmBaseRichText::AppendToChain(QmBaseRichText* block) {
  QmBaseRichText* last = this;
  while (last->GetNext() != nullptr) last = last->GetNext();
  if (block != last) last->SetNext(block);
}

void QmBaseRichText::DetachAfterBlanks(QmCstPtr<QmBaseRichText>& tail) {
  QmBaseRichText* previous = this;
  QmBaseRichText* b = GetNext();
  while (b != nullptr && b->IsBlank()) {
    previous = b;
    b = b->GetNext();
  }
  if (b != nullptr) {
    QmCstPtr<QmBaseRichText> first = b;  // keeps it while unlinked
    previous->m_pNext = nullptr;
    QmCstPtr<QmBaseRichText> old = std::move(tail);
    tail = std::move(first);
    ReleaseChain(old);
  }
  QmCstPtr<QmBaseRichText> dropped = std::move(m_pNext);
  ReleaseChain(dropped);
}

float QmBaseRichText::GetMaxSize() const {
  float size = m_fSize;
  for (const QmBaseRichText* b = GetNext(); b != nullptr; b = b->GetNext())
    if (b->m_fSize > size) size = b->m_fSize;
  return size;
}

float QmBaseRichText::GetMaxLineSpacing() const {
  float spacing = m_fLineSpacing;
  for (const QmBaseRichText* b = GetNext(); b != nullptr; b = b->GetNext())
    if (b->m_fLineSpacing > spacing) spacing = b->m_fLineSpacing;
  return spacing;
}

void QmBaseRichText::SetHorizontalScale(float scale) {
  for (QmBaseRichText* b = this; b != nullptr; b = b->GetNext()) b->m_fHorizontalScale = scale;
}

void QmBaseRichText::SetFontName(const QmString& name) {
  if (name.IsEmpty() || name.Compare(u"TTF UNKNOWN") == 0) return;
  m_sFontName = name;
  m_eFontType = FontLibGetTypeFontFromName(name.GetText());
}

uint32_t QmBaseRichText::GetColor(const QmMarkupTessParam& parameters) const {
  if (parameters.m_uiOverrideColour != kQmNoColour) return parameters.m_uiOverrideColour;
  if (m_uiColour != kQmNoColour) return m_uiColour;
  if (parameters.m_uiMarkupColor != kQmNoColour) return parameters.m_uiMarkupColor;
  const uint8_t* c = parameters.m_aucDefaultColour;
  return c[0] + (static_cast<uint32_t>(c[1]) << 8) + (static_cast<uint32_t>(c[2]) << 16);
}

bool QmBaseRichText::ResolveFontKey(const QmMarkupTessParam& parameters, QmFontKey& key) const {
  (void)parameters;
  key = m_oFontKey;
  if (m_sFontName.IsEmpty()) return false;
  if (m_ucFontKeyGiven != 0) return true;
  return key.GetFontFamilyName() == std::u16string(m_sFontName.GetText());
}

// With sizes in model units a size of 0 takes the parameters' text height,
// else 10 model units at the drawing's scale (then never converted to
// pixels); other sizes become pixels for pixel output. Without that flag
// the text height decides, else the key's size, else 10. The height is
// the key's font scale times the size times the block's size factor.
float QmBaseRichText::ComputeFontHeight(float size, const QmMarkupTessParam& parameters, const QmFontKey& key) const {
  double s = size;
  if ((parameters.m_uiTextFlags & kQmTextSizesInModelUnits) != 0) {
    bool toPixels = true;
    if (std::fabs(s) < 1e-12) {
      s = parameters.m_fTextHeight;
      if (!(s > 0.0)) {
        s = 10.0 / parameters.GetScale() * parameters.GetUnitFactor();
        toPixels = false;
      }
    }
    if (toPixels && (parameters.m_uiTextFlags & kQmTextOutputKindMask) == kQmTextOutputPixels)
      s *= FontLibGetResolution() / 25.4 * key.GetFontScalePixel();
  } else {
    s = parameters.m_fTextHeight;
    if (!(s > 0.0)) {
      s = key.GetFontSize();
      if (s == 0.0) s = 10.0;
    }
  }
  return static_cast<float>(key.GetFontScale() * s * m_fSizeFactor);
}

float QmBaseRichText::CreateTextOutline(const QmMarkupTessParam& parameters, const QmString& text, QmFontKey& key,
                                        bool& fallbackUsed) const {
  fallbackUsed = false;
  const char16_t* units = text.GetText() != nullptr ? text.GetText() : u"";
  bool missing = false;
  float width = FontLibCreateTextByVector(key, units, &missing);
  if (missing && !parameters.m_sSecondFontName.IsEmpty()) {
    QmFontKey fallback;
    if (FontLibFindFontKey(parameters.m_sSecondFontName.GetText(), key.GetFontSize(), key.GetAttributes(), fallback,
                           kFontCharSetUnset)) {
      key = fallback;
      fallbackUsed = true;
      width = FontLibCreateTextByVector(key, units, nullptr);
    }
  }
  return width;
}

void GetRichTextAnchorOffset(uint32_t anchorPointType, float w, float h, float& x, float& y) {
  x = 0.0f;
  y = 0.0f;
  switch (anchorPointType) {
    case 0: y = -h; break;
    case 1: x = -w / 2; y = -h; break;
    case 2: x = -w; y = -h; break;
    case 10: y = -h / 2; break;
    case 11: x = -w / 2; y = -h / 2; break;
    case 12: x = -w; y = -h / 2; break;
    case 21: x = -w / 2; break;
    case 22: x = -w; break;
    default: break;
  }
}
