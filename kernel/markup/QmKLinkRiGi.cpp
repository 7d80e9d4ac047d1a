/*
 * Gives access to the leaders of a set and works out where each one meets its text or frame. The
 * accessors go through GetLeader, which settles how a bad index is treated. ResolveAnchor turns a
 * leader's anchor code into an attach point and, where a gap applies, a shoulder point further
 * out. It works either on the text line boxes or on the frame; GapFor supplies the gap for both,
 * and CorrectTowardText then adjusts frame results when the frame has effective type 0. The
 * drawing code calls ResolveAnchor for each leader it connects.
 */
#include "markup/QmKLinkRiGi.h"

#include <algorithm>
#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "markup/QmKRiLink.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"

QmKLinkRiGi::~QmKLinkRiGi() = default;

// Null means only that i is past the count. A null entry inside the list breaks an invariant and
// throws, so callers need to test for just the one case.
QmKListPointGi* QmKLinkRiGi::GetLeader(int32_t i) const {
  if (i < 0) ThrowStrongAssertFailed();
  if (static_cast<uint32_t>(i) >= m_apLeaders.GetCount()) return nullptr;
  QmKListPointGi* leader = m_apLeaders.GetAt(static_cast<uint32_t>(i));
  if (leader == nullptr) ThrowStrongAssertFailed();
  return leader;
}

// On false, out keeps what it held; GetLeaderEndArrow differs in that it resets its result.
bool QmKLinkRiGi::GetLeader(int32_t i, QmCstPtr<QmKListPointGi>& out) const {
  QmKListPointGi* leader = GetLeader(i);
  if (leader == nullptr) return false;
  out = leader;
  return true;
}

bool QmKLinkRiGi::GetLeaderPointsAndArrow(int32_t i, QmTArray<QmgVector3d>& points,
                                          QmCstPtr<QmKRiArrow>& arrow) const {
  QmKListPointGi* leader = GetLeader(i);
  if (leader == nullptr) return false;
  points = leader->m_aPoints;
  arrow = leader->m_pStartArrow;
  return true;
}

bool QmKLinkRiGi::GetLeaderEndArrow(int32_t i, QmCstPtr<QmKRiArrow>& out) const {
  QmKListPointGi* leader = GetLeader(i);
  if (leader == nullptr) {
    out.Reset();
    return false;
  }
  out = leader->m_pEndArrow;
  return true;
}

int QmKLinkRiGi::GetLeaderPointCount(int32_t i) const {
  QmKListPointGi* leader = GetLeader(i);
  return leader != nullptr ? static_cast<int>(leader->m_aPoints.GetCount()) : 0;
}

int32_t QmKLinkRiGi::GetLeaderAnchorIndex(int32_t i) const {
  QmKListPointGi* leader = GetLeader(i);
  return leader != nullptr ? leader->m_iAnchorIndex : 0;
}

// The 0 given past the count is also the valid top left code, so a caller that must tell them
// apart has to check the leader count first.
int32_t QmKLinkRiGi::GetLeaderAnchorCode(int32_t i) const {
  QmKListPointGi* leader = GetLeader(i);
  return leader != nullptr ? leader->m_iAnchorCode : 0;
}

void QmKLinkRiGi::SetLeaderAnchor(int32_t i, int32_t index, int32_t code) {
  if (QmKListPointGi* leader = GetLeader(i)) {
    leader->m_iAnchorIndex = index;
    leader->m_iAnchorCode = code;
  }
}

bool QmKLinkRiGi::GetLeaderGapTable(int32_t i, QmCstPtr<QmMarkupLeaderStub>& out) const {
  QmKListPointGi* leader = GetLeader(i);
  if (leader == nullptr) return false;
  out = leader->m_pGapTable;
  return true;
}

void QmKLinkRiGi::SetLeaderGapTable(int32_t i, const QmCstPtr<QmMarkupLeaderStub>& table) {
  if (QmKListPointGi* leader = GetLeader(i)) leader->m_pGapTable = table;
}

void QmKLinkRiGi::SetLeaderStubMode(int32_t i, uint32_t value) {
  if (QmKListPointGi* leader = GetLeader(i)) leader->m_uiSideStub = value;
}

// A value near zero, or NaN, means leave as it is: length 0 with angle 30 changes the angle alone.
// The arrow is changed in place, so other holders of the same arrow object see the new size.
void QmKLinkRiGi::SetLeaderArrowSize(int32_t i, double length, double angle) {
  QmKListPointGi* leader = GetLeader(i);
  if (leader == nullptr || !leader->m_pStartArrow) return;
  if (std::fabs(length) >= 1e-12) leader->m_pStartArrow->SetSize(length);
  if (std::fabs(angle) >= 1e-12) leader->m_pStartArrow->SetAngle(angle);
}

void QmKLinkRiGi::SetEndArrowLength(double length) {
  for (uint32_t i = 0; i < m_apLeaders.GetCount(); ++i) {
    QmKListPointGi* leader = m_apLeaders.GetAt(i);
    if (leader == nullptr || !leader->m_pEndArrow) continue;
    // End arrows of other kinds keep their size.
    if (leader->m_pEndArrow->m_ucKind >= 26 && leader->m_pEndArrow->m_ucKind <= 33)
      leader->m_pEndArrow->SetSize(length);
  }
}

// Unlike SetLeaderArrowSize there is no threshold here, so a size of 0 is passed on to the arrows.
void QmKLinkRiGi::SetArrowSizes(double size) {
  for (uint32_t i = 0; i < m_apLeaders.GetCount(); ++i) {
    QmKListPointGi* leader = m_apLeaders.GetAt(i);
    if (leader != nullptr && leader->m_pStartArrow) leader->m_pStartArrow->SetSize(size);
  }
}

namespace {

// Sets or clears a bit of leader i: false on an empty set (when asked),
// an index outside a non-empty set is an invariant violation.
bool SetBit(const QmKLinkRiGi& set, int32_t i, uint32_t bit, bool on, bool falseWhenEmpty) {
  if (i < 0) ThrowStrongAssertFailed();
  // Matters only for an empty set. With two leaders, index 2 gets a null leader below and throws
  // whatever falseWhenEmpty says.
  if (set.GetLeaderCount() == 0 && falseWhenEmpty) return false;
  QmKListPointGi* leader = set.GetLeader(i);
  if (leader == nullptr) ThrowStrongAssertFailed();
  if (on)
    leader->m_uiBits |= bit;
  else
    leader->m_uiBits &= ~bit;
  return true;
}

// Gives the zero vector for input shorter than 1e-12 or not finite, so a later step along the
// result moves nothing instead of dividing by zero. The negated comparison also catches NaN.
QmgVector3d Unit(const QmgVector3d& v) {
  const double n2 = v.Dot(v);
  if (!(n2 >= 1e-24) || !std::isfinite(n2)) return {0.0, 0.0, 0.0};
  return v * (1.0 / std::sqrt(n2));
}

// The square is enough, since callers only compare distances with one another.
double Distance2(const QmgVector3d& a, const QmgVector3d& b) {
  const QmgVector3d d = a - b;
  return d.Dot(d);
}

}  // namespace

bool QmKLinkRiGi::SetLeaderHidden(int32_t i, bool on) { return SetBit(*this, i, kQmLeaderHidden, on, false); }
bool QmKLinkRiGi::SetLeaderBit4(int32_t i, bool on) { return SetBit(*this, i, kQmLeaderBit4, on, true); }
bool QmKLinkRiGi::SetLeaderBit8(int32_t i, bool on) { return SetBit(*this, i, kQmLeaderBit8, on, true); }
bool QmKLinkRiGi::SetLeaderBit2000(int32_t i, bool on) { return SetBit(*this, i, kQmLeaderBit2000, on, true); }

// An empty set counts as hidden, but in a set with leaders an index past the count throws.
bool QmKLinkRiGi::IsLeaderHidden(int32_t i) const {
  if (i < 0) ThrowStrongAssertFailed();
  if (m_apLeaders.GetCount() == 0) return true;
  QmKListPointGi* leader = GetLeader(i);
  if (leader == nullptr) ThrowStrongAssertFailed();
  return (leader->m_uiBits & kQmLeaderHidden) != 0;
}

// Throws for an index past the count, also on an empty set, so the caller must know that the
// leader exists.
bool QmKLinkRiGi::IsLeaderDrawable(int32_t i) const {
  QmKListPointGi* leader = GetLeader(i);
  if (leader == nullptr) ThrowStrongAssertFailed();
  return leader->IsDrawable();
}

bool QmKLinkRiGi::IsLeaderBit8Set(int32_t i) const {
  QmKListPointGi* leader = GetLeader(i);
  if (leader == nullptr) ThrowStrongAssertFailed();
  return (leader->m_uiBits & kQmLeaderBit8) != 0;
}

bool QmKLinkRiGi::HasDrawableLeaders(const QmMarkupTessParam& parameters) const {
  if (m_apLeaders.GetCount() == 0) return parameters.m_uiStandardCount != 0;
  for (uint32_t i = 0; i < m_apLeaders.GetCount(); ++i) {
    const QmKListPointGi* leader = m_apLeaders.GetAt(i);
    // A hidden leader counts here as well, although DrawLeaders skips it.
    if (leader != nullptr && ((leader->m_uiBits & kQmLeaderHidden) != 0 || leader->IsDrawable())) return true;
  }
  return false;
}

// Text mode and frame mode treat the table value differently. In text mode it is scaled: a gap of
// 2 at scale 3 gives 6. In frame mode it stays unscaled, and the parameters' leader gap is added
// for text items whose frame has effective type 0.
double QmKLinkRiGi::GapFor(const QmKListPointGi& leader, int32_t code, int32_t index,
                           const QmMarkupTessParam& parameters, bool frameMode) const {
  double gap = 0.0;
  if (leader.m_pGapTable)
    QmMarkupLeaderStub::FindStubValueByCode(leader.m_pGapTable.Get(), static_cast<uint32_t>(code),
                                            static_cast<uint32_t>(index), gap);
  if (!std::isfinite(gap)) gap = 0.0;
  if (!frameMode) return gap * parameters.GetEffectiveScale();
  if (m_pOwner != nullptr && (m_pOwner->m_uiItemFlags & kQmKRiTextItem) != 0 &&
      m_oFrame.GetEffectiveFrameType() == 0)
    gap += parameters.GetLeaderGap();
  return gap;
}

void QmKLinkRiGi::CorrectTowardText(const QmKListPointGi& leader, int32_t code, const QmMarkupTessParam& parameters,
                                    QmMarkupDrawingState& state, QmgVector3d& attach, QmgVector3d& shoulder,
                                    bool hasShoulder) const {
  const QmLinesRichText* text = m_pLaidOutText;
  // Also guarantees at least one line, so the n - 1 used below cannot wrap.
  if (text == nullptr || !text->IsLaidOut() || text->GetLineCount() == 0) return;
  QmgVector3d p0, p2, p20;
  // Codes 0, 2 and 20 are the top left, top right and bottom left corners, which give the frame's
  // own axes even when it is turned.
  if (!m_oFrame.ComputeAttachPoint(0, p0, state, parameters) || !m_oFrame.ComputeAttachPoint(2, p2, state, parameters) ||
      !m_oFrame.ComputeAttachPoint(20, p20, state, parameters))
    return;
  // Rightwards and downwards along the frame.
  const QmgVector3d h = Unit(p2 - p0);
  const QmgVector3d d = Unit(p20 - p0);
  int32_t mode = 0;
  parameters.GetStandardAnchorLeaderMode(mode);
  const uint32_t n = text->GetLineCount();
  QmgVector3d move(0.0, 0.0, 0.0);
  if (m_uiTextKind == 0) {
    // A right anchor goes to the end of its line: the first, the last, or
    // the middle one (the wider of the two middle ones, in whole units,
    // for an even count).
    const double frameWidth = m_oFrame.GetWidth();
    if (code == 2) move = move - h * (frameWidth - text->GetLineWidth(0));
    if (code == 22) move = move - h * (frameWidth - text->GetLineWidth(n - 1));
    if (code == 12) {
      // For four lines the middle ones are 1 and 2; widths 10.9 and 12.4 give 12.
      const double middle = n % 2 != 0 ? text->GetLineWidth(n / 2)
                                       : std::max(std::trunc(text->GetLineWidth(n / 2 - 1)),
                                                  std::trunc(text->GetLineWidth(n / 2)));
      move = move - h * (frameWidth - middle);
    }
    // A top anchor comes down to the middle of the first line, a bottom
    // one up by the last line's height.
    if (code == 0 || code == 2) move = move + d * (text->GetLineHeight(0, mode != 0) / 2.0);
    if (code == 20 || code == 22) move = move - d * text->GetLineHeight(n - 1, mode != 0);
  }
  // Both points move alike, so the piece between shoulder and attach point keeps its length and
  // direction.
  attach = attach + move;
  if (hasShoulder) shoulder = shoulder + move;
  if (m_pOwner == nullptr || (m_pOwner->m_uiItemFlags & kQmKRiTextItem) == 0) return;
  // The note gap keeps the attach point off the text.
  double gap = 0.0;
  // The note gap is looked up under code 25, index 0, whatever the anchor code. A zero or
  // non-finite value falls back to the parameters' leader gap.
  if (leader.m_pGapTable) QmMarkupLeaderStub::FindStubValueByCode(leader.m_pGapTable.Get(), 25u, 0u, gap);
  if (!std::isfinite(gap) || gap == 0.0) gap = parameters.GetLeaderGap();
  // Only the attach point moves here. The shoulder already had its outward gap from GapFor before
  // this method was called.
  if (code == 0 || code == 10 || code == 20) attach = attach - h * gap;
  if (code == 2 || code == 12 || code == 22) attach = attach + h * gap;
}

// end decides the side for codes that leave it open, so it must be in the same space as the boxes
// or the frame. On false, attach is not to be used; DrawLeaders puts the origin back in its place.
bool QmKLinkRiGi::ResolveAnchor(int32_t i, const QmgVector3d& end, const QmMarkupTessParam& parameters,
                                QmMarkupDrawingState& state, QmgVector3d& attach, QmgVector3d& shoulder,
                                bool& hasShoulder) const {
  hasShoulder = false;
  const QmKListPointGi* leader = GetLeader(i);
  if (leader == nullptr) return false;
  // Display option bit 0x4 forces the frame even for a set anchored on its text. DrawLeaders
  // computes the same condition for clipping, and the two must stay in step.
  const bool frameMode = m_ucAnchorOnText == 0 || (parameters.m_ucDisplayOptions & 0x4u) != 0;
  int32_t code = leader->m_iAnchorCode;
  const int32_t index = leader->m_iAnchorIndex;

  if (!frameMode) {
    if (code == 13 || code == 23) {
      const uint32_t groups = m_oTextLines.GetGroupCount();
      if (groups == 0) return false;
      // Code 13 takes the middle group, the later one for an even count (4 groups give group 2);
      // code 23 takes the last group.
      const uint32_t g = code == 13 ? groups / 2 : groups - 1;
      const std::vector<QmKBoxList::Box>* block = m_oTextLines.GetGroup(g);
      if (block == nullptr || block->empty()) return false;
      QmgVector3d left, right;
      GetQuadAnchorPoint(block->front(), code == 13 ? 10 : 20, left);
      GetQuadAnchorPoint(block->back(), code == 13 ? 12 : 22, right);
      const QmgVector3d d = Unit(right - left);
      // On equal distances the right side wins.
      const bool takeLeft = Distance2(end, right) > Distance2(end, left);
      code = takeLeft ? (code == 13 ? 10 : 20) : (code == 13 ? 12 : 22);
      // code is already the side chosen, so the gap table is searched with 10, 12, 20 or 22 and
      // not with 13 or 23.
      const double gap = GapFor(*leader, code, index, parameters, false);
      attach = takeLeft ? left : right;
      shoulder = takeLeft ? left - d * gap : right + d * gap;
      hasShoulder = true;
      return true;
    }
    // Needed because GetQuadAnchorPoint reports success for -1 without writing a point, which
    // would leave attach unset.
    if (code == -1) return false;
    if (!GetTextLineAnchorPoint(m_oTextLines, index, code, attach)) return false;
    const bool leftColumn = code == 0 || code == 10 || code == 20;
    const bool rightColumn = code == 2 || code == 12 || code == 22;
    if ((leftColumn || rightColumn) && leader->m_pGapTable) {
      const double gap = GapFor(*leader, code, index, parameters, false);
      const QmKBoxList::Box* quad = m_oTextLines.GetNumberedBox(static_cast<uint32_t>(index));
      if (gap != 0.0 && quad != nullptr) {
        // The bottom edge from left to right gives the line's direction, so the shoulder moves
        // outward along the text even when it is turned.
        const QmgVector3d d = Unit((*quad)[2] - (*quad)[1]);
        shoulder = leftColumn ? attach - d * gap : attach + d * gap;
        hasShoulder = true;
      }
    }
    return true;
  }

  if (!m_oFrame.IsValid()) return false;
  if (m_ucCentreByDefault && code == -1) code = 11;
  if (code == -1) return false;
  const auto point = [&](int32_t c, QmgVector3d& out) {
    return m_oFrame.ComputeAttachPoint(static_cast<uint32_t>(c), out, state, parameters);
  };
  // The tens digit of 3, 13 and 23 fixes the row and leaves only the column open. Code 24 leaves
  // the row open too and takes the one whose middle point is nearest to end; a tie goes to the
  // middle row.
  if (code == 3 || code == 13 || code == 23 || code == 24) {
    int row = code / 10;
    bool centreAllowed = false;
    if (code == 24) {
      QmgVector3d t, c, b;
      if (!point(1, t) || !point(11, c) || !point(21, b)) return false;
      if (Distance2(end, t) < Distance2(end, c)) {
        row = 0;
        centreAllowed = true;
      } else if (Distance2(end, b) < Distance2(end, c)) {
        row = 2;
        centreAllowed = true;
      } else {
        row = 1;
      }
    }
    QmgVector3d l, r;
    if (!point(10 * row, l) || !point(10 * row + 2, r)) return false;
    int column = Distance2(end, r) > Distance2(end, l) ? 0 : 2;
    QmgVector3d m;
    // The centre column is offered only for an outer row chosen by code 24, and must be strictly
    // nearer than both corners. On a top edge from x = 0 to 10, an end above x = 5 takes the
    // centre, one above x = 1 the left corner.
    if (centreAllowed && point(10 * row + 1, m) && Distance2(end, l) > Distance2(end, m)) {
      if (Distance2(end, r) > Distance2(end, m)) column = 1;
    }
    // Row 2 and column 1 make code 21, the middle of the bottom side.
    code = 10 * row + column;
    const QmgVector3d d = Unit(r - l);
    const double gap = GapFor(*leader, code, 0, parameters, true);
    if (!point(code, attach)) return false;
    if (column == 0)
      shoulder = attach - d * gap;
    else if (column == 2)
      shoulder = attach + d * gap;
    else
      shoulder = attach;
    hasShoulder = true;
  } else {
    if (!point(code, attach)) return false;
    // The centre of the frame has no side to step away from, so code 11 gets no gap. The table is
    // searched with index 0, not with the leader's line index.
    const double gap = code == 11 || code == 23 ? 0.0 : GapFor(*leader, code, 0, parameters, true);
    if (gap != 0.0) {
      QmgVector3d d(0.0, 0.0, 0.0);
      m_oFrame.ComputeAttachDirection(static_cast<uint32_t>(code), state, parameters, d);
      shoulder = attach + Unit(d) * gap;
      hasShoulder = true;
    }
  }
  if ((m_uiTextKind == 0 || m_uiTextKind == 5) && m_oFrame.GetEffectiveFrameType() == 0)
    CorrectTowardText(*leader, code, parameters, state, attach, shoulder, hasShoulder);
  // A bottom anchor of a text of kind 7 leaves from the far corner.
  if (m_uiTextKind == 7 && (code == 20 || code == 22) && !hasShoulder) {
    // The old attach point becomes the shoulder and the attach point goes to the other bottom
    // corner. DrawLeaders then draws the piece between them along the bottom side and joins the
    // leader to the shoulder.
    shoulder = attach;
    hasShoulder = true;
    point(code == 20 ? 22 : 20, attach);
  }
  return true;
}
