/*
 * Reads a note's text from a markup, lays it out as a block and draws it with frame, rules and
 * leaders. BuildMarkupTessData drives a draw: layout if needed, enlargement to the wanted sizes,
 * shift of the anchor, then BuildLeaders and DrawNote. That order matters, because BuildLeaders
 * prepares the frame that the rules in DrawNote start from and tells whether leaders were drawn.
 * m_adSavedAnchor is the input that each draw starts from, m_adAnchor the working copy shifted by
 * the text offset, and m_adAttachPoint the same point before that shift.
 */
#include "markup/QmKRiNote.h"

#include <cmath>
#include <string>

#include "markup/QmKRiFrame.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupNoa.h"
#include "markup/QmMarkupRichText.h"
#include "markup/QmMarkupRichTextServices.h"
#include "markup/QmMarkupText.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

QM_CHECK_IDENTITY(QmKRiNote, QmKRiLink);

QmKRiNote::QmKRiNote(const QmKRiNote& other)
    : QmKRiLink(other), m_uiAnchorValue(other.m_uiAnchorValue), m_ucAnchorOnFrame(other.m_ucAnchorOnFrame) {
  for (int i = 0; i < 3; ++i) {
    m_adAnchor[i] = other.m_adAnchor[i];
    m_aucAnchorBytes[i] = other.m_aucAnchorBytes[i];
  }
}

QmKRiNote::~QmKRiNote() = default;

namespace {

// The anchor code's point of a w x h box from its origin.
bool CodePivot(uint32_t code, double w, double h, double& x, double& y) {
  // The tens digit is the row from the top, the units digit the column from the left. Code 12 in a
  // 10 x 4 box gives x = 2 x 10 / 2 = 10 and y = 4 - 1 x 4 / 2 = 2, the middle of the right edge.
  // A code such as 13 is refused and leaves x and y untouched.
  const uint32_t row = code / 10, column = code % 10;
  if (code > 22 || column > 2) return false;
  x = column * w / 2.0;
  y = h - row * h / 2.0;
  return true;
}

QmMatrix PlacementMatrix(const QmKRiPlacement* placement, const QmMarkupTessParam& parameters) {
  QmMatrix m;
  if (placement != nullptr) placement->ComputeMatrix(m, parameters);
  return m;
}

QmgVector3d Rotate(const QmMatrix& m, double x, double y, double z) {
  // Only the 3 x 3 part is used, stored column by column; the translation is left out, so this
  // turns offsets and directions, not points.
  return {m[0] * x + m[4] * y + m[8] * z, m[1] * x + m[5] * y + m[9] * z, m[2] * x + m[6] * y + m[10] * z};
}

}  // namespace

bool QmKRiNote::GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const {
  // A draw resets and shifts the anchor, so the answer can differ before and after one. The
  // mapping works on out and leaves the member unmapped.
  for (int i = 0; i < 3; ++i) out[i] = m_adAnchor[i];
  parameters.MapByStandard(out);
  return true;
}

bool QmKRiNote::GetAttachPoint(double out[3], const QmMarkupTessParam& parameters) const {
  for (int i = 0; i < 3; ++i) out[i] = m_adAttachPoint[i];
  parameters.MapByStandard(out);
  return true;
}

void QmKRiNote::SetHidden(bool hidden) {
  QmKRi::SetHidden(hidden);
  // Each leader has a bit of its own, so the flag has to be passed on to every one of them.
  for (uint32_t i = 0; i < m_oLinkGi.GetLeaderCount(); ++i) m_oLinkGi.SetLeaderBit4(static_cast<int32_t>(i), hidden);
}

bool QmKRiNote::UsesSecondPlacement() const {
  // The count is tested before leader 0 is fetched. That first leader alone decides; the bits of
  // the others are not looked at.
  return IsPositionSet() && m_pSecondPlacement && m_oLinkGi.GetLeaderCount() != 0 &&
         (m_oLinkGi.GetLeader(0)->m_uiBits & kQmLeaderHidden) == 0;
}

// Besides 0xFFFFFFFF for a null markup, the result is 1 for a plain text without lines, 2 for a
// markup of another class, and otherwise what building the leaders returns.
uint32_t QmKRiNote::SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) return 0xFFFFFFFFu;
  if (markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupRichText>())) {
    const auto& rich = static_cast<const QmMarkupRichText&>(*markup);
    if (!rich.m_aRichText.empty()) {
      // The stored bytes are copied into a std::string because c_str then supplies the terminating
      // zero.
      const std::string bytes(rich.m_aRichText.begin(), rich.m_aRichText.end());
      SetRichText(QmString(bytes.c_str()));
    } else if (!rich.m_aSecondLines.empty()) {
      SetText(rich.m_aSecondLines.front());
    }
    // A value other than 0 serves as the frame type and also switches the frame on; 0 leaves both
    // as they were.
    if (rich.m_uiRichTextValue != 0) {
      SetHasFrame(1);
      m_uiFrameType = rich.m_uiRichTextValue;
    }
    m_oLinkGi.m_uiTextKind = rich.m_uiFirstTextValue;
  } else if (markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupText>())) {
    const auto& text = static_cast<const QmMarkupText&>(*markup);
    if (text.m_aLines.empty()) return 1;
    QmString joined;
    for (size_t i = 0; i < text.m_aLines.size(); ++i) {
      // The break goes before every line but the first, even around an empty line: "A", "" and "B"
      // give A, two breaks, B.
      if (i != 0) joined.ConcatInPlace(2, u"\r\n");
      const QmString& line = text.m_aLines[i];
      if (!line.IsEmpty()) joined.ConcatInPlace(static_cast<int>(std::char_traits<char16_t>::length(line.GetText())),
                                                line.GetText());
    }
    // This catches a lone empty line; two empty lines already give a break and so do not count as
    // empty.
    if (joined.IsEmpty() && !text.m_aSecondLines.empty()) joined = text.m_aSecondLines.front();
    SetText(joined);
    if (text.m_uiFirstTextValue != 0) {
      SetHasFrame(1);
      m_uiFrameType = text.m_uiFirstTextValue;
    }
    m_oLinkGi.m_uiTextKind = text.m_uiSecondTextValue;
  } else {
    return 2;
  }
  m_ucAnchorOnFrame = markup->m_ucExtraFlag;
  m_uiAnchorValue = markup->m_uiOptionValue;
  return BuildLeadersFromMarkup(*markup, parameters);
}

void QmKRiNote::ComputeLayout(const QmMarkupTessParam& parameters) {
  // This must run before the text is parsed, since it clears the rich-text colours that the parse
  // may note.
  QmKRiMarkup::ComputeLayout(parameters);
  m_pTextBlock.Reset();
  QmLinesRichText* block = nullptr;
  if (m_aucAnchorBytes[2] == 0) {
    block = MakeItemRichText(QmStringWithFont(m_sText), parameters, 1.0f);
  } else {
    const bool symbols = m_pSourceMarkup && m_pSourceMarkup->GetBehaviourBit11();
    block = SplitItemRichText(m_sText, parameters, symbols);
    // The colour can be taken only now, after the split has parsed the text.
    TakeRichTextColor();
  }
  if (block != nullptr) {
    m_pTextBlock.Adopt(block);
    const float width = static_cast<float>(parameters.GetEffectiveScale()) * parameters.m_fTextWidth;
    if (width > 0.0f) SetItemRichTextWidth(*block, width);
    // The measured ascent replaces the height from the parameters; without a block that height
    // stays, and a 0 is filled in at the end.
    m_fTextHeight = MeasureItemRichText(block).m_fFirstLineAscent;
  }
  // The flag is cleared even when no block came out, so an empty note is not laid out again on
  // every draw.
  m_ucNeedsLayout = 0;
  EnsureTextHeight(parameters);
}

// Finds how far the text's origin must move for the point named by the anchor code to fall on the
// anchor.
void QmKRiNote::ComputeTextOffset(double w, double h, float lineSpacing, const QmMarkupTessParam& parameters,
                                  double& dx, double& dy) const {
  dx = dy = 0.0;
  const uint32_t code = m_uiAnchorValue;
  // Here the code refers to the bare text box: code 12 with a 10 x 4 text gives dx = -10 and dy =
  // -2.
  if (m_ucAnchorOnFrame == 0 || m_uiFrameType == 0) {
    double x, y;
    if (CodePivot(code, w, h, x, y)) {
      dx = -x;
      dy = -y;
    }
    return;
  }
  QmKRiFrame frame;
  frame.SetFrameType(m_uiFrameType);
  frame.SetBox(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
  frame.Grow(lineSpacing / 2.0f);
  double e[4];
  frame.ComputeExtent(e, parameters);
  // The negated test also catches extents that are not numbers, since comparing them yields false;
  // the text box round its centre then stands in.
  if (!(e[0] <= e[2] && e[1] <= e[3])) {
    e[0] = -w / 2;
    e[1] = -h / 2;
    e[2] = w / 2;
    e[3] = h / 2;
  }
  // The extent never counts as smaller than the text box itself.
  e[0] = std::min(e[0], -w / 2);
  e[1] = std::min(e[1], -h / 2);
  e[2] = std::max(e[2], w / 2);
  e[3] = std::max(e[3], h / 2);
  const uint32_t row = code / 10, column = code % 10;
  if (code > 22 || column > 2) return;
  const double x = column == 0 ? e[0] : column == 1 ? (e[0] + e[2]) / 2 : e[2];
  const double y = row == 0 ? e[3] : row == 1 ? (e[1] + e[3]) / 2 : e[1];
  // The extent is centred and the text's origin lies at (-w/2, -h/2). For a 10 x 4 text, an extent
  // of -6, -3, 6, 3 and code 12, x = 6 and y = 0, so dx = -11 and dy = -2.
  dx = -w / 2 - x;
  dy = -h / 2 - y;
}

void QmKRiNote::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                    QmMarkupDrawingState& state) {
  // Starting again from the saved anchor keeps the shifts of earlier draws from adding up.
  for (int i = 0; i < 3; ++i) m_adAnchor[i] = m_adSavedAnchor[i];
  if (parameters.m_bOffsetSet)
    for (int i = 0; i < 3; ++i) m_adAnchor[i] += parameters.m_adOffset3d[i];
  if (m_ucNeedsLayout == 1) ComputeLayout(parameters);
  QmLinesRichText* block = m_pTextBlock.Get();
  if (block == nullptr) return;
  QmRichTextMeasures measures = MeasureItemRichText(block);
  // A size of -1 means none is wanted, and both must be given to count. They only enlarge the
  // block, which is why it is measured again afterwards.
  if (m_afSizes[0] != -1.0f && m_afSizes[1] != -1.0f) {
    if (measures.m_fChainWidth < m_afSizes[0]) SetItemRichTextWidth(*block, m_afSizes[0]);
    if (measures.m_fHeight < m_afSizes[1]) block->RaiseHeightTo(m_afSizes[1]);
    measures = MeasureItemRichText(block);
  }
  if (!m_oLinkGi.HasDrawableLeaders(parameters)) return;
  const QmKRiPlacement* placement =
      HasPlacement() ? m_pPlacement.Get() : (UsesSecondPlacement() ? m_pSecondPlacement.Get() : nullptr);
  const QmMatrix m = PlacementMatrix(placement, parameters);
  // Taken before the text offset is added, so it keeps the point the note is attached to.
  for (int i = 0; i < 3; ++i) m_adAttachPoint[i] = m_adAnchor[i];
  const double w = measures.m_fWidth, h = measures.m_fBoxHeight;
  if (!std::isfinite(w) || !std::isfinite(h)) return;
  m_adLayout[0] = 0.0;
  m_adLayout[1] = 0.0;
  m_adLayout[2] = w;
  m_adLayout[3] = h;
  double dx = 0.0, dy = 0.0;
  ComputeTextOffset(w, h, measures.m_fLineSpacing, parameters, dx, dy);
  // The offset is measured in the plane of the text and has to be turned into model axes before it
  // is added to the anchor.
  const QmgVector3d shift = Rotate(m, dx, dy, 0.0);
  m_adAnchor[0] += shift.m_dX;
  m_adAnchor[1] += shift.m_dY;
  m_adAnchor[2] += shift.m_dZ;
  m_adOffset[0] = dx;
  m_adOffset[1] = dy;
  const bool leaders = BuildLeaders(tess, parameters, state);
  DrawNote(tess, parameters, state, dx, dy, leaders);
}

bool QmKRiNote::BuildLeaders(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                             QmMarkupDrawingState& state) {
  const Colour* colour = GetColor(parameters);
  // Once the byte is 1 it is not cleared here, so later draws keep passing 1 to DrawLeaders. A
  // note without placement whose first leader has a single point does not set it by the second
  // rule.
  if (parameters.m_uiStandardCount != 1) {
    m_aucAnchorBytes[1] = 1;
  } else if (m_aucAnchorBytes[1] == 0 && !HasPlacement() &&
             !(m_oLinkGi.GetLeaderCount() != 0 && m_oLinkGi.GetLeaderPointCount(0) == 1)) {
    m_aucAnchorBytes[1] = 1;
  }
  const bool second = UsesSecondPlacement();
  const QmKRiPlacement* placement = HasPlacement() ? m_pPlacement.Get() : (second ? m_pSecondPlacement.Get() : nullptr);
  const QmRichTextMeasures measures = MeasureItemRichText(m_pTextBlock.Get());
  QmKRiFrame& frame = m_oLinkGi.m_oFrame;
  if (placement != nullptr) {
    frame.SetBox(0.0f, 0.0f, static_cast<float>(m_adLayout[2]), static_cast<float>(m_adLayout[3]));
    float margin = 0.0f;
    // A switch other than 1 and 0xFF forces frame type 1 without margin, whatever type the note
    // has.
    if (parameters.m_ucFrameSwitch != 1 && parameters.m_ucFrameSwitch != 0xFF) {
      frame.SetFrameType(1);
      frame.SetSuppressed(false);
    } else {
      // A note without a frame type still gets a box of type 1, marked as suppressed.
      frame.SetFrameType(m_uiFrameType != 0 ? m_uiFrameType : 1);
      frame.SetSuppressed(m_uiFrameType == 0);
      // Only a switch of 0xFF on a note without frame type leaves the margin at 0; otherwise a
      // line spacing of 3 gives 1.5.
      if (parameters.m_ucFrameSwitch < 0xFF || m_uiFrameType != 0) margin = measures.m_fLineSpacing / 2.0f;
    }
    frame.Grow(margin);
    // The frame receives a copy, so the note's own placement is not shared with it.
    frame.SetPlacement(new QmKRiPlacement(*placement));
    for (int i = 0; i < 3; ++i) frame.m_adOrigin[i] = m_adAnchor[i];
    frame.SetPivot(m_adAttachPoint);
  }
  const QmgVector3d origin(m_adSavedAnchor[0] + m_adOffset[0], m_adSavedAnchor[1] + m_adOffset[1],
                           m_adSavedAnchor[2]);
  const float arrow = m_pTextBlock ? measures.m_fHeight / 2.0f
                                   : static_cast<float>(parameters.m_fBaseSymbolSize * parameters.GetEffectiveScale());
  // Set on each draw because ComputeLayout replaces the block.
  m_oLinkGi.m_pLaidOutText = m_pTextBlock.Get();
  QmMatrix frameMatrix = PlacementMatrix(placement, parameters);
  // Only the turn of the plane is wanted for the leaders, not the placement's origin.
  frameMatrix.SetTranslation(0.0, 0.0, 0.0);
  const QmgVector3d normal = placement != nullptr ? Rotate(frameMatrix, 0.0, 0.0, 1.0) : QmgVector3d(0.0, 0.0, 1.0);
  return m_oLinkGi.DrawLeaders(tess, parameters, state, origin, GetSecondaryColor(parameters), colour, arrow,
                               m_aucAnchorBytes[1], normal, nullptr, placement != nullptr ? &frameMatrix : nullptr,
                               1, nullptr);
}

// The rules under the lines follow the leader set's text kind: none for
// kinds 0 and 7; for kind 1 under a single line, else under the first line
// for a leader on the top row of anchors and under the last for one on the
// bottom row; under every line for kinds 2, 3 and 6. Kinds 4 and 5 keep
// the block's mode. The rules start at the leader set's frame.
void QmKRiNote::SetRulesFromTextKind(QmLinesRichText& block) const {
  uint32_t mode = block.m_uiRuleMode;
  switch (m_oLinkGi.m_uiTextKind) {
    case 1:
      if (block.GetLineCount() == 1) {
        mode = 1;
      } else {
        // Leader 0 speaks for the whole set; a code outside both ranges, a negative one included,
        // gives mode 0.
        const int32_t code = m_oLinkGi.GetLeaderAnchorCode(0);
        mode = code >= 0 && code <= 2 ? 1u : (code >= 20 && code <= 23 ? 2u : 0u);
      }
      break;
    case 2: mode = 3; break;
    case 3:
    case 6: mode = 4; break;
    case 4:
    case 5: break;
    default: mode = 0; break;
  }
  // The frame is filled by BuildLeaders, which therefore has to run first.
  block.SetRules(mode, m_oLinkGi.m_oFrame);
}

void QmKRiNote::DrawNote(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                         double dx, double dy, bool leadersDrawn) {
  double anchor[3];
  if (!GetAnchorPoint(anchor, parameters)) return;
  double a[3];
  GetAttachPoint(a, parameters);
  const bool second = UsesSecondPlacement();
  const QmKRiPlacement* placement = HasPlacement() ? m_pPlacement.Get() : (second ? m_pSecondPlacement.Get() : nullptr);
  QmLinesRichText* block = m_pTextBlock.Get();
  if (block == nullptr) return;
  const QmRichTextMeasures measures = MeasureItemRichText(block);
  // All early returns lie above this push, so it is always matched by the pop at the end.
  state.PushMatrix();
  if (!HasPlacement()) {
    // The shifted anchor already contains dx and dy, which is why the translation below is skipped
    // in this case.
    if (second) GetAnchorPoint(a, parameters);
    tess.BeginFrameDrawMode(static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]));
    if (!second) state.Translate(dx, dy, 0.0);
    state.RotateZ(m_fAngleWithoutPlacement);
  } else {
    QmMatrix m = PlacementMatrix(placement, parameters);
    // The position comes from the attach point, so the placement's own origin is cleared to keep
    // it from being added as well.
    m.SetTranslation(0.0, 0.0, 0.0);
    state.Translate(a[0], a[1], a[2]);
    state.MultiplyMatrix(m);
    state.RotateZ(placement->m_fAngle);
    // The slant angle is in degrees: 45 gives a slope of 1.
    state.Slant(std::tan(placement->m_fSlantAngle * 3.141592653589793 / 180.0));
    QmMatrix inverse;
    // The way from attach point to shifted anchor is known in model axes; the inverse brings it
    // back into the plane's axes. A matrix without an inverse leaves the text at the attach point.
    if (inverse.SetInverse(m)) {
      QmgVector3d local;
      inverse.TransformPoint(QmgVector3d(anchor[0] - a[0], anchor[1] - a[1], anchor[2] - a[2]), local);
      state.Translate(local.m_dX, local.m_dY, local.m_dZ);
    }
  }
  const double w = measures.m_fWidth, h = measures.m_fBoxHeight, ascent = measures.m_fFirstLineAscent;
  // A short line as long as the first line's ascent leads from the origin to the text, which is
  // then moved past its end.
  if (!HasPlacement() && leadersDrawn && !second) {
    ApplyColor(tess, parameters, state, false);
    tess.BeginPolyline();
    tess.AddPoint(state.TransformPoint(0.0, 0.0, 0.0));
    tess.AddPoint(state.TransformPoint(ascent, 0.0, 0.0));
    tess.EndEntity();
    state.Translate(ascent, 0.0, 0.0);
  }
  ApplyColor(tess, parameters, state, false);
  // The frame around the text, drawn by the block when the markup or the
  // parameters ask for it, grown by half a line spacing.
  const bool framed = (m_ucHasFrame == 1 && parameters.m_ucFrameSwitch == 0xFF) || parameters.m_ucFrameSwitch == 1;
  bool noaFrameOff = false;
  if (m_pSourceMarkup && m_pSourceMarkup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupNoa>()))
    noaFrameOff = m_pSourceMarkup->GetBehaviourBits5To6() != 0;
  // The block outlives the draw, so a frame left on by an earlier one must be switched off first.
  block->m_ucHasFrame = 0;
  if (framed && !noaFrameOff) {
    block->m_ucHasFrame = 1;
    block->m_uiFrameType = m_uiFrameType;
    if (QmKRiFrame::IsGrowable(m_uiFrameType)) block->m_fFrameMarginFactor = 0.5f;
  }
  if (measures.m_fTextAngle != 0.0f) {
    double px = 0.0, py = 0.0;
    // Moving to the pivot, turning and moving back turns the text about its anchor point. A code
    // that CodePivot refuses leaves the pivot at the text's origin.
    CodePivot(m_uiAnchorValue, w, h, px, py);
    state.Translate(px, py, 0.0);
    state.RotateZ(measures.m_fTextAngle);
    state.Translate(-px, -py, 0.0);
  }
  SetRulesFromTextKind(*block);
  DrawItemRichText(*block, tess, parameters, state, 0, 1, !HasPlacement() && second ? 1u : 0u);
  if (!HasPlacement()) {
    tess.EndFrameDrawMode();
    // With a second placement the block is drawn twice: above with 1 in frame draw mode, and here
    // with 2 in the placement's plane. The mode must be ended first, and the matrix is built
    // afresh from identity; the pop below restores the caller's.
    if (second) {
      QmMatrix m = PlacementMatrix(placement, parameters);
      m.SetTranslation(a[0], a[1], a[2]);
      state.LoadIdentity();
      state.MultiplyMatrix(m);
      DrawItemRichText(*block, tess, parameters, state, 0, 1, 2u);
    }
  }
  state.PopMatrix();
}
