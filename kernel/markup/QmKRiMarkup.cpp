/*
 * Holds the state and fallback rules that the markup drawing items share: copying, colours, text
 * and symbol heights, and line-style lookup. A layout begins with ComputeLayout, which clears the
 * item's rich-text colour and the one noted for the thread. Parsing may then note a colour, and
 * TakeRichTextColor moves it into the item, where ApplyColor finds it. EnsureTextHeight comes
 * last, because it only fills in a height that is still 0.
 */
#include "markup/QmKRiMarkup.h"

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmRgbColor.h"
#include "markup/QmMarkupDrawingState.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"

QM_CHECK_IDENTITY(QmKRiMarkup, QmKRi);

namespace {

// Items laid out on different threads do not see each other's colour; within a thread a later note
// overwrites an earlier one.
thread_local uint32_t t_uiRichTextColor = kQmNoPackedColor;

}  // namespace

// The layout flag is not copied and starts at 1, so a copy runs its own layout before it is first
// drawn.
QmKRiMarkup::QmKRiMarkup(const QmKRiMarkup& other)
    : QmKRi(other),
      m_oFontKey(other.m_oFontKey),
      m_oSecondFontKey(other.m_oSecondFontKey),
      m_pItem(other.m_pItem),
      m_ucMarkupByte(other.m_ucMarkupByte),
      m_ucHasFrame(other.m_ucHasFrame),
      m_uiRichTextColor(other.m_uiRichTextColor),
      m_uiFrameType(other.m_uiFrameType),
      m_sSecondName(other.m_sSecondName),
      m_ucOptionByte(other.m_ucOptionByte),
      m_fTextHeight(other.m_fTextHeight),
      m_ucPositionSet(other.m_ucPositionSet),
      m_pReferenceA(other.m_pReferenceA),
      m_pReferenceB(other.m_pReferenceB),
      m_pSourceMarkup(other.m_pSourceMarkup) {
  m_adSavedSymbolSize[0] = other.m_adSavedSymbolSize[0];
  m_adSavedSymbolSize[1] = other.m_adSavedSymbolSize[1];
  for (int i = 0; i < 3; ++i) m_adSavedAnchorPoint[i] = other.m_adSavedAnchorPoint[i];
  m_adSavedPosition[0] = other.m_adSavedPosition[0];
  m_adSavedPosition[1] = other.m_adSavedPosition[1];
  // The colour is duplicated, so replacing it in one item leaves the other unchanged.
  if (other.m_pColor) m_pColor = std::make_unique<Colour>(*other.m_pColor);
  // The placements are attached last, once complete.
  if (other.m_pPlacement) m_pPlacement.Adopt(new QmKRiPlacement(*other.m_pPlacement.Get()));
  if (other.m_pSecondPlacement) m_pSecondPlacement.Adopt(new QmKRiPlacement(*other.m_pSecondPlacement.Get()));
}

QmKRiMarkup::~QmKRiMarkup() = default;

void QmKRiMarkup::SetPlacementItem(const QmCstPtr<QmgCountedObjectWithType>& item) {
  QmKRiPlacement* placement = m_pPlacement.Get();
  if (placement == nullptr) ThrowStrongAssertFailed();
  placement->m_pItem = item;
}

// The pointer is borrowed from the item or from the parameters: it must not outlive them, nor a
// call of SetItemColor, which replaces the object behind it.
const QmKRi::Colour* QmKRiMarkup::GetColor(const QmMarkupTessParam& parameters) const {
  return m_pColor ? m_pColor.get() : &parameters.m_aDefaultMarkupColor;
}

void QmKRiMarkup::ApplyColor(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                             QmMarkupDrawingState& state, bool force) {
  for (uint32_t packed : {parameters.m_uiForcedTextColor, m_uiRichTextColor, parameters.m_uiMarkupColor}) {
    if (packed != kQmNoPackedColor) {
      state.WriteColor(tess, UnpackMarkupColour(packed), force);
      return;
    }
  }
  QmKRi::ApplyColor(tess, parameters, state, force);
}

void QmKRiMarkup::ApplyLineColor(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                 QmMarkupDrawingState& state, bool force) {
  // Without a line colour nothing is written, and the colour current in the state stays in force.
  if (parameters.m_uiLineColor == kQmNoPackedColor) return;
  state.WriteColor(tess, UnpackMarkupColour(parameters.m_uiLineColor), force);
}

void QmKRiMarkup::SetMarkup(QmCstPtr<QmMarkup>& markup) {
  // The item takes its reference before the caller's is dropped, so the markup stays alive
  // throughout; the caller's pointer is null afterwards.
  m_pSourceMarkup = markup;
  markup.Reset();
}

void QmKRiMarkup::ClonePlacementFrom(const QmKRiMarkup& other) {
  if (!other.m_pPlacement) return;
  // The copy is made before the old placement is released, which keeps the call valid when other
  // is this item.
  auto* copy = new QmKRiPlacement(*other.m_pPlacement.Get());
  copy->m_fAngle = 0.0f;
  m_pPlacement.Reset();
  m_pPlacement.Adopt(copy);
}

void QmKRiMarkup::ComputeLayout(const QmMarkupTessParam& parameters) {
  m_fTextHeight = parameters.m_fTextHeight;
  m_uiRichTextColor = kQmNoPackedColor;
  t_uiRichTextColor = kQmNoPackedColor;
}

void QmKRiMarkup::EnsureTextHeight(const QmMarkupTessParam& parameters) {
  if (m_fTextHeight != 0.0f) return;
  // With a unit factor of 2 and a scale of 3 the height is 10 / 2 x 3 = 15. A height taken from
  // the parameters or measured from the text is kept.
  m_fTextHeight = static_cast<float>(10.0 / parameters.GetEffectiveUnitFactor() * parameters.GetEffectiveScale());
}

float QmKRiMarkup::GetSymbolHeight(const QmMarkupTessParam& parameters) const {
  if (parameters.m_fTextHeight != 0.0f) return parameters.m_fTextHeight;
  // A unit factor of 2 and a scale of 3 give 2 / 2 x 3 = 3; the result is not stored in the item.
  return static_cast<float>(2.0f / static_cast<float>(parameters.GetEffectiveUnitFactor()) *
                            parameters.GetEffectiveScale());
}

void QmKRiMarkup::TakeRichTextColor() {
  // The thread's colour is not cleared here; it stays noted until the next ComputeLayout or note.
  if (t_uiRichTextColor != kQmNoPackedColor && m_uiRichTextColor == kQmNoPackedColor)
    m_uiRichTextColor = t_uiRichTextColor;
}

void QmKRiMarkup::NoteRichTextColor(uint32_t packed) { t_uiRichTextColor = packed; }

uint32_t QmKRiMarkup::GetNotedRichTextColor() { return t_uiRichTextColor; }

const QmKRi::Colour* QmKRiMarkup::ResolveItemColor(const QmMarkupTessParam& parameters) {
  // The flag makes the first default colour stick: later parameters with another default no longer
  // change it.
  if (parameters.m_bOverrideColor && m_ucOwnColorTaken == 0) {
    m_aOwnColor = parameters.m_aDefaultMarkupColor;
    m_ucOwnColorTaken = 1;
  }
  return &m_aOwnColor;
}

// GetAngle still answers 0 without a placement; the angle kept aside is read by the drawing, as in
// QmKRiNote::DrawNote.
void QmKRiMarkup::SetAngle(float degrees) {
  if (HasPlacement())
    m_pPlacement->m_fAngle = degrees;
  else
    m_fAngleWithoutPlacement = degrees;
}

namespace {

QmCategory1LineStyle LineStyleAt(uint16_t index) {
  QmStepSession* session = GetGlobalSession();
  QmCategory1LineStyle style;
  if (session != nullptr && index < session->m_oLineStyles.GetCount()) {
    session->m_oLineStyles.GetLineStyle(style, index);
    return style;
  }
  QmTArray<float> none;
  return QmCategory1LineStyle(0xFFFFFFFFu, false, none, 0.1f, 255, false);
}

}  // namespace

bool QmKRiMarkup::TryGetLineStyleColor(uint16_t index, QmRgbColor& out) {
  const QmCategory1LineStyle style = LineStyleAt(index);
  // An index of -1 marks a style without a colour; out is then left untouched.
  if (style.GetRgbColorIndex() == -1) return false;
  style.GetRgbColor(out);
  return true;
}

void QmKRiMarkup::GetLineStyleColor(uint16_t index, QmRgbColor& out) { LineStyleAt(index).GetRgbColor(out); }
