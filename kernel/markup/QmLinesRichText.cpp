/*
 * Stacks the lines of a markup text and works out their widths, ascents, descents and vertical
 * steps. Layout measures the line chains from top to bottom, inserts the tail of a cut line as the
 * next line, applies trimming and a requested width, then calls PlaceLines to respace the lines
 * vertically. The line list and the three metric vectors run in parallel, so an insertion has to
 * touch all four. Line spacing and requested height must be set before Layout to move the lines,
 * while FitToWidth and RaiseHeightTo can adjust a finished layout.
 */
#include "markup/QmLinesRichText.h"

#include <algorithm>
#include <cmath>

#include "base/QmStringWithFont.h"
#include "markup/QmGDTRichText.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmRichTextBuilder.h"

QmLinesRichText::~QmLinesRichText() {
  // An entry is only the head block of its line; the other blocks hang off it through GetNext.
  for (QmCstPtr<QmBaseRichText>& line : m_aLines) ReleaseChain(line);
}

// The zeros keep the metric vectors as long as m_aLines; Layout fills in the real values.
void QmLinesRichText::AddLine(QmBaseRichText* head) {
  m_aLines.emplace_back(head);
  m_aAscents.push_back(0.0f);
  m_aDescents.push_back(0.0f);
  m_aOffsets.push_back(0.0f);
}

void QmLinesRichText::SetRules(uint32_t mode, const QmKRiFrame& position) {
  m_uiRuleMode = mode;
  // The copy is made before the old frame is let go, so position may refer to the frame held now.
  m_pRulePosition = new QmKRiFrame(position);
}

bool QmLinesRichText::GetLaidOutSize(float& width, float& height) const {
  // On false, width and height keep the caller's values.
  if (m_ucLaidOut == 0) return false;
  width = m_fLinesWidth;
  height = m_fHeight;
  return true;
}

float QmLinesRichText::GetFirstLineAscent() const {
  return (m_ucLaidOut && !m_aAscents.empty()) ? m_aAscents.front() : 0.0f;
}

float QmLinesRichText::GetLastLineDescent() const {
  return (m_ucLaidOut && !m_aDescents.empty()) ? m_aDescents.back() : 0.0f;
}

float QmLinesRichText::GetLastLineAscent() const {
  return (m_ucLaidOut && !m_aAscents.empty()) ? m_aAscents.back() : 0.0f;
}

void QmLinesRichText::SetLineSpacingLayout(float pitch, float factor, uint32_t mode) {
  m_fLinePitch = pitch;
  m_fLineSpacingFactor = factor;
  m_uiLineSpacingMode = mode;
  // Mode 1 makes GetLineSpacingParams answer true, so PlaceLines still places the lines after a
  // call with nothing but zeros. Without any call the mode stays 0 and the lines keep their
  // measured steps, unless a height was requested.
  if (std::fabs(pitch) < 1e-12 && mode == 0 && factor == 0.0f) m_uiLineSpacingMode = 1;
}

// The three outputs are filled in even when the answer is false.
bool QmLinesRichText::GetLineSpacingParams(float& pitch, float& factor, float& requestedHeight) const {
  pitch = m_fLinePitch;
  factor = m_fLineSpacingFactor;
  requestedHeight = m_fRequestedHeight;
  return pitch != 0.0f || m_uiLineSpacingMode != 0 || factor != 0.0f || requestedHeight != 0.0f;
}

void QmLinesRichText::SetLinesJustification(uint32_t justification) {
  for (QmCstPtr<QmBaseRichText>& line : m_aLines)
    if (line) line->SetJustification(justification);
}

float QmLinesRichText::GetLineWidth(uint32_t line) const {
  if (m_ucLaidOut == 0 || line >= m_aLines.size()) return 0.0f;
  // With this flag set, a line answers the width of the whole block instead of the sum over its
  // own chain.
  if (m_ucWidthByLines != 0) return m_fLinesWidth;
  float width = 0.0f;
  for (const QmBaseRichText* b = m_aLines[line].Get(); b != nullptr; b = b->GetNext()) width += b->GetOwnWidth();
  return width;
}

float QmLinesRichText::GetLineHeight(uint32_t line, bool flag) const {
  if (m_ucLaidOut == 0 || line >= m_aLines.size() || !m_aLines[line]) return 0.0f;
  const QmBaseRichText* head = m_aLines[line].Get();
  // In mode 1 the flag has no effect, and the height comes from the frame or the ascent below.
  if (m_uiLineSpacingMode != 1 && flag) return head->GetDescent() + head->GetAscent();
  if (head->HasGDTFrame()) {
    // The first GDT block with a nonzero frame height decides; if there is none, the line falls
    // back to its ascent. The cast relies on the IsGDT test before it.
    for (const QmBaseRichText* b = head; b != nullptr; b = b->GetNext())
      if (b->IsGDT()) {
        const float h = static_cast<const QmGDTRichText*>(b)->GetFrameHeight();
        if (h != 0.0f) return h;
      }
  }
  return head->GetAscent();
}

int32_t QmLinesRichText::GetLineJustification(uint32_t line) const {
  // A line with a null head also answers -1.
  if (line >= m_aLines.size() || !m_aLines[line]) return -1;
  return static_cast<int32_t>(m_aLines[line]->GetJustification());
}

void QmLinesRichText::FitToWidth(float width) {
  // The negated comparison also turns away NaN, which a plain width <= 0 test would let through.
  if (!(width > 0.0f) || !std::isfinite(width)) return;
  m_fRequestedWidth = width;
  if (m_ucLaidOut == 0 || !(m_fNaturalWidth > 0.0f)) return;
  // The scale is taken from the natural width, not the current one, so repeated calls do not
  // compound: with a natural width of 50, fitting to 100 passes 2.0 and then fitting to 25 passes
  // 0.5.
  const float scale = width / m_fNaturalWidth;
  for (QmCstPtr<QmBaseRichText>& line : m_aLines)
    if (line) line->SetHorizontalScale(scale);
  m_fLinesWidth = width;
}

void QmLinesRichText::RaiseHeightTo(float height) {
  if (m_ucLaidOut == 0 || m_aOffsets.empty() || !std::isfinite(height) || !(height > m_fHeight)) return;
  // AddToLastLineOffset leaves m_fHeight alone, so the height is updated separately. Raising 30 to
  // 42 adds 12 to the last offset.
  AddToLastLineOffset(height - m_fHeight);
  m_fHeight = height;
}

void QmLinesRichText::AddToLastLineOffset(float value) {
  if (!m_aOffsets.empty()) m_aOffsets.back() += value;
}

float QmLinesRichText::LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) {
  (void)state;
  // Layout has no such guard itself: called again, it would start over on lines that are already
  // cut.
  if (m_ucLaidOut == 0) Layout(parameters);
  return m_fLinesWidth;
}

float QmLinesRichText::Layout(const QmMarkupTessParam& parameters) {
  m_ucLaidOut = 1;
  const std::size_t count = m_aLines.size();
  m_aAscents.assign(count, 0.0f);
  m_aDescents.assign(count, 0.0f);
  m_aOffsets.assign(count, 0.0f);
  m_fLinesWidth = 0.0f;
  m_fLastDescent = 0.0f;
  m_fHeight = 0.0f;
  m_fTrailingDescent = 0.0f;
  float layoutFactor = 2.0f;
  float descentUsed = 0.0f;
  std::vector<float> lineSpacings;
  // The size is read again on each pass because the body may insert a line after i. That tail is
  // laid out on the next pass and may be cut in turn.
  for (std::size_t i = 0; i < m_aLines.size(); ++i) {
    QmRichTextLayoutState state;
    state.m_ucBreaksAtWrapWidth = 1;
    state.m_ucFirstLine = i == 0 ? 1 : 0;
    state.m_ucLastLine = i + 1 == m_aLines.size() ? 1 : 0;
    QmBaseRichText* line = m_aLines[i].Get();
    const float w = line != nullptr ? line->Layout(parameters, state) : 0.0f;
    // The last line that reports a frame extra sets the factor; without one it stays 2.
    if (state.m_fFrameExtra != 0.0f) layoutFactor = state.m_fLineSpacingFactor;
    if (state.m_pTail) {
      // The tail continues its line, so it must not count as a paragraph start. This has to happen
      // before the pointer is moved away below.
      state.m_pTail->m_ucParagraphStart = 0;
      m_aLines.insert(m_aLines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(state.m_pTail));
      m_aAscents.insert(m_aAscents.begin() + static_cast<std::ptrdiff_t>(i) + 1, 0.0f);
      m_aDescents.insert(m_aDescents.begin() + static_cast<std::ptrdiff_t>(i) + 1, 0.0f);
      m_aOffsets.insert(m_aOffsets.begin() + static_cast<std::ptrdiff_t>(i) + 1, 0.0f);
    } else {
      state.m_ucFits = 1;
    }
    m_aAscents[i] = state.m_fAscent;
    m_aDescents[i] = state.m_fDescent;
    m_aOffsets[i] = state.m_fHeight;
    m_fLastDescent = state.m_fDescent;
    m_fHeight += state.m_fHeight;
    float spacing = line != nullptr ? line->GetMaxLineSpacing() : 0.0f;
    if (spacing == 0.0f) spacing = m_fLineSpacing;
    // One entry is pushed per pass, so the index matches the line index even after cuts.
    lineSpacings.push_back(spacing);
    m_fLinesWidth = std::max(m_fLinesWidth, w);
    if (m_fLineSpacing == 0.0f) m_fLineSpacing = state.m_fDefaultLineSpacing;
    // Ends up as the descent of the last line without a GDT frame; PlaceLines takes it off when it
    // spreads lines over a requested height.
    if (line == nullptr || !line->HasGDTFrame()) descentUsed = m_aDescents[i];
  }
  // Counted after the loop, so that lines made by cutting are included.
  const uint32_t n = static_cast<uint32_t>(m_aLines.size());
  if (n > 0 && parameters.IsTrimming() && !LineHasFrame(n - 1)) {
    const float d = m_aDescents[n - 1];
    // Offset and height shrink together: an offset of 12 with a descent of 3 becomes 9. A last
    // line with a GDT frame keeps its descent.
    m_aOffsets[n - 1] -= d;
    m_fHeight -= d;
    m_fTrailingDescent = d;
  }
  // Kept before scaling, because FitToWidth computes later scales from it.
  m_fNaturalWidth = m_fLinesWidth;
  if (m_fRequestedWidth != 0.0f && m_fLinesWidth > 0.0f) {
    const float scale = m_fRequestedWidth / m_fLinesWidth;
    for (QmCstPtr<QmBaseRichText>& line : m_aLines)
      if (line) line->SetHorizontalScale(scale);
    m_fLinesWidth = m_fRequestedWidth;
  }
  float angle = 0.0f;
  for (QmCstPtr<QmBaseRichText>& line : m_aLines)
    if (line) angle = std::max(angle, line->GetTextAngle());
  m_fTextAngle = angle;
  PlaceLines(parameters, n, layoutFactor, descentUsed, lineSpacings);
  return m_fLinesWidth;
}

float QmLinesRichText::ComputeLineGap(const QmMarkupTessParam& parameters, uint32_t line, float gap,
                                      float layoutFactor, const std::vector<float>& lineSpacings) const {
  const float f = m_fLineSpacingFactor;
  // A factor of 1 leaves the caller's gap as it is.
  if (std::fabs(f - 1.0f) < 1e-12) return gap;
  const float descent = m_aDescents[line];
  if (!LineHasFrame(line)) {
    const bool trim = (parameters.m_uiTextFlags & kQmTextTrimming) != 0;
    const bool keepGap = (parameters.m_uiTextFlags & kQmTextKeepGap) != 0;
    // With a factor of 1.5, an offset of 20 and a descent of 4, the gap is 0.5 * 16 = 8 when
    // trimming without keep-gap, else 0.5 * 4 = 2.
    return trim && !keepGap ? (f - 1.0f) * (m_aOffsets[line] - descent) : (f - 1.0f) * descent;
  }
  if (m_ucFnxFont != 0 && f * descent < lineSpacings[line]) return 0.0f;
  return layoutFactor != 0.0f ? (f - 1.0f) * descent / layoutFactor : 0.0f;
}

void QmLinesRichText::PlaceLines(const QmMarkupTessParam& parameters, uint32_t n, float layoutFactor,
                                 float descentUsed, const std::vector<float>& lineSpacings) {
  float pitch = 0.0f, factor = 0.0f, requestedHeight = 0.0f;
  // A single line has no gap to set, and the division by n - 1 below needs at least two lines.
  if (!GetLineSpacingParams(pitch, factor, requestedHeight) || n < 2) return;
  const bool even = requestedHeight != 0.0f && m_ucFnxFont == 0;
  // Three lines with height 30, last descent 2 and requested height 40 get a step of (40 - 28) / 2
  // = 6. With zero pitch in mode 0, the height grows to 42, and taking off a used descent of 2 at
  // the end gives 40.
  const float step = even ? (requestedHeight - (m_fHeight - m_aDescents[n - 1])) / static_cast<float>(n - 1) : 0.0f;
  const uint32_t mode = m_uiLineSpacingMode;
  // Runs from the bottom up because mode 1 resets the height at the last line and then adds the
  // others to it.
  for (uint32_t i = n; i-- > 0;) {
    float g = 0.0f;
    if (mode == 0 || mode == 1)
      g = pitch;
    else if (mode == 2)
      g = pitch - m_aOffsets[i];
    if (std::fabs(pitch) < 1e-12) g = even ? step : ComputeLineGap(parameters, i, g, layoutFactor, lineSpacings);
    if (mode == 1) {
      if (i == n - 1) {
        m_fHeight = 0.0f;
        const bool trimmed = parameters.IsTrimming() && !LineHasFrame(i);
        m_aOffsets[i] = lineSpacings[i] + (trimmed ? 0.0f : m_aDescents[i]);
      } else if (i == 0) {
        // The first line steps by its own ascent, which it keeps, since the break skips the
        // overwrite below. With pitch 3, first ascent 8, spacings 10 and last descent 2, three
        // untrimmed lines step 11, 13 and 12.
        m_aOffsets[0] = g + m_aAscents[0];
        m_fHeight += m_aOffsets[0];
        break;
      } else {
        m_aOffsets[i] = g + lineSpacings[i];
      }
      m_aAscents[i] = lineSpacings[i];
      m_fHeight += m_aOffsets[i];
    } else if (i != n - 1) {
      m_aOffsets[i] += g;
      m_fHeight += g;
      // Keeps an ascent from exceeding a step that a negative gap has shortened.
      m_aAscents[i] = std::min(m_aAscents[i], m_aOffsets[i]);
    }
  }
  if (!even) {
    if (LineHasFrame(n - 1)) {
      const float s = lineSpacings[n - 1];
      // With the default factor 2 and a spacing of 10 this adds 10 - 5 = 5.
      const float add = (layoutFactor - 1.0f) * s - s / 2;
      m_aOffsets[n - 1] += add;
      m_fHeight += add;
    }
  } else {
    m_aOffsets[n - 1] -= descentUsed;
    m_fHeight -= descentUsed;
  }
}

void QmLinesRichText::AppendText(const QmStringWithFont& text, const QmMarkupTessParam& parameters, float sizeFactor) {
  QmCstPtr<QmLinesRichText> added = MakeRichTextFromString(text, parameters, sizeFactor, 0.0f);
  if (!added) return;
  // Taken before the append, since afterwards the last entry belongs to the new text. hadLines
  // tells a real index 0 from an empty list.
  const std::size_t lastBefore = m_aOffsets.empty() ? 0 : m_aOffsets.size() - 1;
  const bool hadLines = !m_aOffsets.empty();
  for (std::size_t i = 0; i < added->m_aLines.size(); ++i) {
    m_aLines.push_back(added->m_aLines[i]);
    m_aAscents.push_back(added->GetLineAscent(static_cast<uint32_t>(i)));
    m_aDescents.push_back(added->GetLineDescent(static_cast<uint32_t>(i)));
    m_aOffsets.push_back(added->GetLineOffset(static_cast<uint32_t>(i)));
  }
  if ((parameters.m_uiTextFlags & kQmTextTrimming) != 0 && hadLines) {
    float pitch = 0.0f, factor = 0.0f, requested = 0.0f;
    const float multiplier = GetLineSpacingParams(pitch, factor, requested) ? m_fLineSpacingFactor : 1.0f;
    const float extra = (m_aDescents.empty() ? 0.0f : m_aDescents.back()) * multiplier;
    m_fHeight += extra;
    m_aOffsets[lastBefore] += extra;
  }
  m_fLinesWidth = std::max(m_fLinesWidth, added->m_fLinesWidth);
  m_fHeight += added->m_fHeight;
}
