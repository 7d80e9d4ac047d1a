/*
 * Builds and draws a welding symbol: a reference line with one value above and one below it, plus
 * an optional tail, flag, circle, dashed line and leaders. SetFromMarkup turns the markup into two
 * values and a set of flags, ComputeLayout measures their texts and derives the column widths, the
 * line length and the junction with the leader, and BuildMarkupTessData draws the result, calling
 * DrawValue for each side. The layout must precede drawing, since the drawing methods read the
 * measured blocks and widths. Nearly all sizes are multiples of the text height h.
 */
#include "markup/QmKRiLineWelding.h"

#include <algorithm>
#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLineWelding.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupRichTextServices.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

QM_CHECK_IDENTITY(QmKRiLineWelding, QmKRiLink);

namespace {

constexpr double kRoot2 = 1.4142135623730951;

// Kinds that reserve 1.1 times the letter width, the measured width of "MR", instead of 1.1 times
// the text height. SideAllowance, the contour position and the text step in DrawValue rely on the
// same set.
bool IsBoxKind(uint64_t kind) { return kind == 11 || kind == 15 || kind == 19 || kind == 21 || kind == 22; }

// Draws through the state's current matrix, so a Pen made once follows later pushes, translations
// and rotations.
struct Pen {
  QmMarkupTessData& tess;
  QmMarkupDrawingState& state;
  void Line(double x0, double y0, double x1, double y1) { AddSegment2d(tess, state, x0, y0, x1, y1); }
  void Poly(std::initializer_list<std::array<double, 2>> points) {
    tess.BeginPolyline();
    for (const auto& p : points) tess.AddPoint(state.TransformPoint(p[0], p[1], 0.0));
    tess.EndEntity();
  }
  // Counter-clockwise from start to end about the centre; mirrored sides
  // swap the ends.
  void Arc(double cx, double cy, double sx, double sy, double ex, double ey, int side) {
    // Mirroring a side about the reference line reverses the sense of rotation. Swapping start and
    // end makes the lower arc the mirror image of the upper one.
    const double c[2] = {cx, cy}, a[2] = {sx, sy}, b[2] = {ex, ey};
    if (side > 0)
      AddArcSteps(tess, state, c, a, b, true, false, 10.0);
    else
      AddArcSteps(tess, state, c, b, a, true, false, 10.0);
  }
  void Circle(double cx, double cy, double r, uint32_t segments = 30) {
    // AddCircle takes no centre, so the origin is moved there for the call and restored
    // afterwards.
    state.PushMatrix();
    state.Translate(cx, cy, 0.0);
    AddCircle(tess, state, r, true, segments);
    state.PopMatrix();
  }
};

}  // namespace

// Copies the content and the overall sizes. The text blocks and the widths of the single values
// are not taken over here; ComputeLayout makes them.
QmKRiLineWelding::QmKRiLineWelding(const QmKRiLineWelding& other)
    : QmKRiLink(other),
      m_pValueA(other.m_pValueA),
      m_pValueB(other.m_pValueB),
      m_aTailTexts(other.m_aTailTexts),
      m_fLetterWidth(other.m_fLetterWidth),
      m_ucSymbolFlags(other.m_ucSymbolFlags),
      m_ucJunctionAtStart(other.m_ucJunctionAtStart),
      m_fReferenceLength(other.m_fReferenceLength) {
  CopySymbolSizeIn(m_adSymbolSize, other.m_adSymbolSize);
  for (int k = 0; k < 5; ++k) m_afColumnWidths[k] = other.m_afColumnWidths[k];
  m_adPosition[0] = other.m_adPosition[0];
  m_adPosition[1] = other.m_adPosition[1];
}

QmKRiLineWelding::~QmKRiLineWelding() = default;

// Returns 0xFFFFFFFF for a null markup, for one with neither leader nor position, and for a first
// leader whose first position is missing, not 2D or without a plane. The values and flags are
// already set when the position checks fail.
uint32_t QmKRiLineWelding::SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) return 0xFFFFFFFFu;
  if (!markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupLineWelding>())) ThrowStrongAssertFailed();
  const auto& weld = static_cast<const QmMarkupLineWelding&>(*markup);
  // Fills one side. Text slots 0 to 2 come from the markup, slot 3 is the letter inside the box of
  // kinds 21 and 22, and slot 4 is the finishing letter. A contour of 0xFFFFFFFF is stored as 0,
  // which DrawValue treats as no contour.
  const auto side = [&](const uint32_t kindContour[2], const QmStringWithFont (&texts)[3], uint32_t finishing) {
    auto* value = new QmKRiWeldingValue;
    value->m_uiKind = kindContour[0];
    value->m_uiContour = kindContour[1] == 0xFFFFFFFFu ? 0u : kindContour[1];
    for (uint32_t k = 0; k < 3; ++k) value->SetText(k, texts[k]);
    if (kindContour[0] == 21) value->SetText(3, QmStringWithFont(QmString(u"M")));
    if (kindContour[0] == 22) value->SetText(3, QmStringWithFont(QmString(u"MR")));
    value->SetText(4, QmStringWithFont(QmKRiWeldingValue::FinishingLetter(finishing)));
    // Both sides get the same note. DrawValue uses it only to choose between the two shapes of
    // kind 15.
    value->m_sText = weld.m_sNote;
    return value;
  };
  QmKRiWeldingValue* one = side(weld.m_auiCounts, weld.m_asFirstTexts, weld.m_uiFirstGroupCount);
  QmKRiWeldingValue* two = side(weld.m_auiSecondValues, weld.m_asSecondTexts, weld.m_uiSecondGroupCount);
  const bool swap = (weld.m_uiWord >> QmMarkupLineWelding::kSwapSidesBit) & 1u;
  // A is the value drawn above the reference line and B the one below, so the swap bit exchanges
  // the sides here and the later code needs no test for it.
  m_pValueA = swap ? two : one;
  m_pValueB = swap ? one : two;
  // Two equal symbols of kind 12 or 20 merge into one centred on the reference line. Both values
  // carry the mark, so both draw at the same place.
  if (one->m_uiKind == two->m_uiKind && (one->m_uiKind == 12 || one->m_uiKind == 20))
    one->m_ucBothAlike = two->m_ucBothAlike = 1;
  for (const QmStringWithFont& t : weld.m_asFirstList) m_aTailTexts.push_back(t);
  const uint32_t w = weld.m_uiWord;
  uint8_t flags = kQmWeldFlagUp;
  if (w & (1u << 8)) flags |= kQmWeldCircle;
  if (w & (1u << 10)) flags |= kQmWeldTailBox;
  if (w & (1u << 9)) flags |= kQmWeldFlag;
  if (w & (1u << 12)) flags |= kQmWeldDashedLine;
  if (w & (1u << 13)) flags |= kQmWeldDashedAbove;
  if (w & (1u << 11)) flags |= kQmWeldTail;
  // One third text on either side is enough: the extra sign and the room for it belong to the
  // whole symbol.
  if (!one->m_asTexts[2].IsEmpty() || !two->m_asTexts[2].IsEmpty()) flags |= kQmWeldThirdText;
  m_ucSymbolFlags = flags;

  // Without leaders the markup's own position gives the placement. With leaders, the first
  // position of the first one does, and it must bring its own plane.
  if (weld.m_aLeaders.GetCount() == 0) {
    if (weld.GetPosition() == nullptr) return 0xFFFFFFFFu;
    SetPlacementFromMarkup(weld, weld.GetPosition(), parameters, nullptr);
    return 0;
  }
  const QmMarkupLeader* leader = weld.m_aLeaders.GetAt(0);
  const QmMarkupPosition* first =
      leader != nullptr && leader->m_aPositions.GetCount() != 0 ? leader->m_aPositions.GetAt(0) : nullptr;
  if (first == nullptr || !first->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupPosition2d>()) ||
      !static_cast<const QmMarkupPosition2d*>(first)->m_pPlane)
    return 0xFFFFFFFFu;
  SetPlacementFromMarkup(weld, first, parameters, nullptr);
  return BuildLeadersFromMarkup(weld, parameters);
}

// Width kept for the symbol between the first and second text columns. Layout uses 1.1 h to leave
// a gap, drawing the bare h. Kind 10 needs h/√2 more for a finishing letter and as much again for
// a contour beside it: with h = 10 the layout values are 11, 18.78 and 26.56.
double QmKRiLineWelding::SideAllowance(const QmKRiWeldingValue* value, double h, bool drawing) const {
  const double base = drawing ? h : 1.1 * h;
  if (value == nullptr) return base;
  if (value->m_uiKind == 10) {
    double a = base;
    if (!value->m_asTexts[4].IsEmpty()) {
      a += drawing ? h / kRoot2 : 1.1 * h / kRoot2;
      if (value->m_uiContour != 0) a += drawing ? h / kRoot2 : 1.1 * h / kRoot2;
    }
    return a;
  }
  if (!drawing && IsBoxKind(value->m_uiKind)) return 1.1 * m_fLetterWidth;
  return base;
}

void QmKRiLineWelding::ComputeLayout(const QmMarkupTessParam& parameters) {
  // The base part runs first; everything measured by an earlier layout is then cleared, so a text
  // that has become empty leaves no old block or width behind.
  QmKRiMarkup::ComputeLayout(parameters);
  m_fLetterWidth = 0.0f;
  for (float& w : m_afColumnWidths) w = 0.0f;
  const QmKRiWeldingValue* values[2] = {m_pValueA.Get(), m_pValueB.Get()};
  for (uint32_t v = 0; v < 2; ++v) {
    for (uint32_t k = 0; k < 5; ++k) {
      m_apValueBlocks[v][k].Reset();
      m_afValueWidths[v][k] = 0.0f;
      if (values[v] == nullptr || values[v]->m_asTexts[k].IsEmpty()) continue;
      if (QmLinesRichText* block = MakeItemRichText(values[v]->m_asTexts[k], parameters, 1.0f)) {
        m_apValueBlocks[v][k].Adopt(block);
        const QmRichTextMeasures measures = MeasureItemRichText(block);
        // Each measured text overwrites the height, so the last non-empty one decides h. The width
        // gets 0.3 of the height as a gap: height 10 and width 24 give 27.
        m_fTextHeight = measures.m_fHeight;
        m_afValueWidths[v][k] = static_cast<float>(m_fTextHeight * 0.3f + measures.m_fWidth);
      }
      // "MR" is measured with the first non-empty text and not again once a width is known. The
      // block serves only for measuring, and held releases it at the end of the scope.
      if (m_fLetterWidth == 0.0f) {
        if (QmLinesRichText* mr = MakeItemRichText(QmStringWithFont(QmString(u"MR")), parameters, 1.0f)) {
          QmExclusivePtr<QmLinesRichText> held;
          held.Adopt(mr);
          m_fLetterWidth = MeasureItemRichText(mr).m_fWidth;
        }
      }
    }
  }
  EnsureTextHeight(parameters);
  const double h = m_fTextHeight;
  // A side that has a symbol but no first text still gets a first column of width h, so the symbol
  // does not start right at the end of the line. Kinds 0 and 0xFFFFFFFF draw no symbol and need no
  // such room.
  for (uint32_t v = 0; v < 2; ++v)
    if (values[v] != nullptr && values[v]->m_uiKind != 0 && values[v]->m_uiKind != 0xFFFFFFFFu &&
        m_afValueWidths[v][0] == 0.0f)
      m_afValueWidths[v][0] = static_cast<float>(h);
  // Both sides share the wider column, which keeps the symbols and texts above and below the line
  // aligned.
  for (uint32_t k = 0; k < 5; ++k) m_afColumnWidths[k] = std::max(m_afValueWidths[0][k], m_afValueWidths[1][k]);
  m_pTailBlock.Reset();
  m_fTailTextWidth = m_fTailTextHeight = 0.0f;
  QmString tail;
  // Joins the tail texts into one line with single spaces and skips empty ones: "a", "" and "b"
  // give "a b". Only the characters are taken, not the fonts of the single texts.
  for (const QmStringWithFont& t : m_aTailTexts) {
    if (t.IsEmpty()) continue;
    if (!tail.IsEmpty()) tail.ConcatInPlace(1, u" ");
    tail.ConcatInPlace(static_cast<int>(std::char_traits<char16_t>::length(t.GetText())), t.GetText());
  }
  if (!tail.IsEmpty()) {
    if (QmLinesRichText* block = MakeItemRichText(QmStringWithFont(tail), parameters, 1.0f)) {
      m_pTailBlock.Adopt(block);
      const QmRichTextMeasures measures = MeasureItemRichText(block);
      m_fTailTextWidth = measures.m_fWidth;
      m_fTailTextHeight = measures.m_fHeight;
    }
  }
  // Columns 3 and 4 are left out because those texts stand in or over the symbol. With columns 20,
  // 12 and 0, h = 10 and an ordinary kind the length is 43; a flag makes it 46.33.
  double length = m_afColumnWidths[0] + m_afColumnWidths[1] + m_afColumnWidths[2] +
                  std::max(SideAllowance(values[0], h, false), SideAllowance(values[1], h, false));
  if (m_ucSymbolFlags & kQmWeldThirdText) length += h;
  if (m_ucSymbolFlags & kQmWeldFlag) length += h / 3.0;
  m_fReferenceLength = static_cast<float>(length);
  m_adSavedAnchorPoint[0] = m_adPosition[0];
  m_adSavedAnchorPoint[1] = m_adPosition[1];
  m_adSavedAnchorPoint[2] = 0.0;
  // A first leader anchored at the automatic bottom code joins the end of
  // the reference line it is nearer to.
  const QmMarkupLeader* leader =
      m_pSourceMarkup && m_pSourceMarkup->m_aLeaders.GetCount() != 0 ? m_pSourceMarkup->m_aLeaders.GetAt(0) : nullptr;
  if (leader != nullptr && (leader->m_iSymbolKind & 31) == 23 && leader->m_aPositions.GetCount() != 0 &&
      leader->m_aPositions.GetAt(0)->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupPosition2d>())) {
    const auto* p2 = static_cast<const QmMarkupPosition2d*>(leader->m_aPositions.GetAt(0));
    const double angle = GetAngle() * 3.141592653589793 / 180.0;
    // The far end of the reference line, from the start position, the length and the angle in
    // degrees. With start (0, 0), length 40, angle 0 and a leader point at (50, 5), the far end is
    // 11.2 away and the start 50.2, so the leader joins the far end. On a tie the start is kept.
    const double fx = m_adPosition[0] + length * std::cos(angle), fy = m_adPosition[1] + length * std::sin(angle);
    const double toFar = std::hypot(p2->m_adPoint[0] - fx, p2->m_adPoint[1] - fy);
    const double toStart = std::hypot(p2->m_adPoint[0] - m_adPosition[0], p2->m_adPoint[1] - m_adPosition[1]);
    if (toFar < toStart) {
      m_ucJunctionAtStart = 0;
      m_adSavedAnchorPoint[0] = fx;
      m_adSavedAnchorPoint[1] = fy;
    }
  }
  m_ucNeedsLayout = 0;
}

// Carries the saved junction point from the plane of the placement into space. That point is set
// by ComputeLayout, which must have run. Without a placement it returns false and leaves out
// untouched.
bool QmKRiLineWelding::GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const {
  if (!HasPlacement()) return false;
  QmMatrix m;
  m_pPlacement->ComputeMatrix(m, parameters);
  QmgVector3d p;
  m.TransformPoint(QmgVector3d(m_adSavedAnchorPoint[0], m_adSavedAnchorPoint[1], 0.0), p);
  out[0] = p.m_dX;
  out[1] = p.m_dY;
  out[2] = p.m_dZ;
  return true;
}

void QmKRiLineWelding::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                           QmMarkupDrawingState& state) {
  if (m_ucNeedsLayout == 1) ComputeLayout(parameters);
  const double offset[2] = {parameters.m_bOffsetSet ? parameters.m_adOffset2d[0] : 0.0,
                            parameters.m_bOffsetSet ? parameters.m_adOffset2d[1] : 0.0};
  // GetAnchorPoint reads the member, so the offset is added to it for the call and taken off again
  // before the early return. A failed call thus does not leave the item shifted.
  m_adSavedAnchorPoint[0] += offset[0];
  m_adSavedAnchorPoint[1] += offset[1];
  double p[3];
  const bool anchored = GetAnchorPoint(p, parameters);
  m_adSavedAnchorPoint[0] -= offset[0];
  m_adSavedAnchorPoint[1] -= offset[1];
  if (!anchored) return;
  QmMatrix m;
  m_pPlacement->ComputeMatrix(m, parameters);
  const double h = m_fTextHeight, length = m_fReferenceLength;
  const bool atStart = m_ucJunctionAtStart != 0;
  // The tail sits at the end opposite the leader junction and opens away from the line. With the
  // junction at the start, length 40 and h = 10, its strokes run from (40, 0) to (50, 10) and (50,
  // -10).
  const double tx = atStart ? length : 0.0, d = atStart ? 1.0 : -1.0;
  ApplyColor(tess, parameters, state, false);
  QmMarkupTessData* leaders = &tess;
  // When leaders are wanted separately, all leaders of this item go into one fresh drawing that
  // replaces the previous list; the symbol itself still goes to tess.
  if (parameters.m_bPerLeader) {
    parameters.m_aLeaderDrawings.assign(1, new QmMarkupTessData);
    leaders = parameters.m_aLeaderDrawings[0].Get();
    ApplyColor(*leaders, parameters, state, true);
  }
  // The leaders get the orientation of the placement without its translation, since the junction
  // point p already contains it.
  QmMatrix frame = m;
  frame.SetTranslation(0.0, 0.0, 0.0);
  const QmgVector3d normal(m[8], m[9], m[10]);
  const QmKRi::Colour* colour = m_pColor ? m_pColor.get() : &parameters.m_aDefaultMarkupColor;
  // Drawn before the matrix is pushed: p is already in space and would otherwise be transformed
  // twice.
  m_oLinkGi.DrawLeaders(*leaders, parameters, state, QmgVector3d(p[0], p[1], p[2]), GetSecondaryColor(parameters),
                        colour, parameters.GetArrowSize(), 1, normal, nullptr, &frame, 1, nullptr);

  state.PushMatrix();
  state.MultiplyMatrix(m);
  // From here to the final pop the origin is the start of the reference line and x runs along it.
  state.Translate(m_adPosition[0] + offset[0], m_adPosition[1] + offset[1], 0.0);
  if (std::fabs(GetAngle()) >= 1e-12) state.RotateZ(GetAngle());
  Pen pen{tess, state};
  pen.Line(0.0, 0.0, length, 0.0);
  if ((m_ucSymbolFlags & kQmWeldTail) || !m_aTailTexts.empty()) {
    pen.Line(tx, 0.0, tx + d * h, h);
    pen.Line(tx, 0.0, tx + d * h, -h);
  }
  const double jx = atStart ? 0.0 : length;
  if (m_ucSymbolFlags & kQmWeldCircle) pen.Circle(jx, 0.0, 0.1 * h, 12);
  if (m_ucSymbolFlags & kQmWeldDashedLine) {
    // The dashed line runs 0.1 h beside the full one. DrawValue lifts the symbol on that side by
    // the same amount, so the two numbers must agree.
    const double y = (m_ucSymbolFlags & kQmWeldDashedAbove) ? 0.1 * h : -0.1 * h;
    state.PushColor();
    tess.BeginLineStipple(AddDashedMarkupLineStyle());
    pen.Line(0.0, y, length, y);
    tess.EndLineStipple();
    state.PopColor();
  }
  if (m_ucSymbolFlags & kQmWeldFlag) {
    const double up = (m_ucSymbolFlags & kQmWeldFlagUp) ? 1.0 : -1.0;
    // The pennant points towards the inside of the reference line from either end. With h = 12 and
    // the junction at 0 its corners are (0, 12), (4, 10) and (0, 8).
    const double e = atStart ? 1.0 : -1.0;
    pen.Line(jx, 0.0, jx, up * h);
    double a[3], b[3], c[3];
    const double* q = state.TransformPoint(jx, up * h, 0.0);
    // Each result is copied out before the next TransformPoint call, so the corners do not depend
    // on how long the returned pointer stays valid.
    std::copy(q, q + 3, a);
    q = state.TransformPoint(jx + e * h / 3.0, up * (h - h / 6.0), 0.0);
    std::copy(q, q + 3, b);
    q = state.TransformPoint(jx, up * (h - h / 3.0), 0.0);
    std::copy(q, q + 3, c);
    tess.BeginTriangles();
    tess.AppendTriangle(a, b, c);
    tess.EndEntity();
  }
  if (m_ucSymbolFlags & kQmWeldThirdText) {
    double x = m_afColumnWidths[0] + m_afColumnWidths[1] +
               std::max(SideAllowance(m_pValueA.Get(), h, true), SideAllowance(m_pValueB.Get(), h, true));
    if (m_ucSymbolFlags & kQmWeldFlag) x += h / 3.0;
    // A Z-shaped stroke of width h, matching the h that ComputeLayout adds for it. With columns 20
    // and 12, h = 10, no flag and an ordinary kind it spans x 42 to 52 and y 15 to -15.
    pen.Poly({{x, 1.5 * h}, {x + h, 1.5 * h}, {x, -1.5 * h}, {x + h, -1.5 * h}});
  }
  if ((m_ucSymbolFlags & kQmWeldTailBox) && m_pTailBlock) {
    // The box is at least as tall as the open end of the tail and grows with a taller text. The
    // first point is repeated to close it.
    const double big = std::max(h, m_fTailTextHeight / 2.0);
    const double x0 = tx + d * h, x1 = tx + d * h + d * m_fTailTextWidth;
    pen.Poly({{x0, -big}, {x1, -big}, {x1, big}, {x0, big}, {x0, -big}});
  }
  // The last argument picks the row of blocks and widths, which ComputeLayout filled in the order
  // A, B. It must stay paired with the side.
  if (m_pValueA) DrawValue(tess, parameters, state, *m_pValueA, 1, 0);
  if (m_pValueB) DrawValue(tess, parameters, state, *m_pValueB, -1, 1);
  if (QmLinesRichText* block = m_pTailBlock.Get()) {
    state.PushMatrix();
    // Text runs to the right, so a tail on the left must start one text width further out to end
    // at the tail's tips.
    state.Translate(tx + d * h - (atStart ? 0.0 : m_fTailTextWidth), -m_fTailTextHeight / 2.0, 0.0);
    DrawItemRichText(*block, tess, parameters, state, 1, 0, 0);
    state.PopMatrix();
  }
  state.PopMatrix();
}

// Draws one side: the symbol, then the contour over it, then the texts. The shapes are written for
// the upper side; side is 1 or -1 and mirrors the heights.
void QmKRiLineWelding::DrawValue(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                 QmMarkupDrawingState& state, const QmKRiWeldingValue& value, int side,
                                 uint32_t valueIndex) {
  const double h = m_fTextHeight, s = side;
  const bool dashedHere = (m_ucSymbolFlags & kQmWeldDashedLine) &&
                          (side > 0 ? (m_ucSymbolFlags & kQmWeldDashedAbove) != 0
                                    : (m_ucSymbolFlags & kQmWeldDashedAbove) == 0);
  // On the side of the dashed line the symbol stands on that line, not on the full one. With h =
  // 10 and side -1, Y(10) is then -11.
  double o = dashedHere ? 0.1 * h : 0.0;
  const double x0 = m_afColumnWidths[0] + ((m_ucSymbolFlags & kQmWeldFlag) ? h / 3.0 : 0.0);
  const uint64_t kind = value.m_uiKind;
  if (kind == 19) o *= 2.0;
  const auto Y = [&](double t) { return s * (t + o); };
  Pen pen{tess, state};
  // L and A add x0 themselves, while calls made directly on pen must add it. Heights are passed
  // already mirrored, normally through Y.
  const auto L = [&](double xa, double ya, double xb, double yb) { pen.Line(x0 + xa, ya, x0 + xb, yb); };
  const auto A = [&](double cx, double cy, double sx, double sy, double ex, double ey) {
    pen.Arc(x0 + cx, cy, x0 + sx, sy, x0 + ex, ey, side);
  };
  const double third = h / 3.0;
  const double c = value.m_ucBothAlike ? 0.0 : Y(h / 2.0);
  switch (kind) {
    case 1:
      L(third, Y(third), third, Y(h));
      L(2 * third, Y(third), 2 * third, Y(h));
      A(h, Y(third), 2 * third, Y(third), h, Y(0));
      A(0, Y(third), third, Y(third), 0, Y(0));
      break;
    case 2:
      L(third, Y(0), third, Y(h));
      L(2 * third, Y(0), 2 * third, Y(h));
      break;
    case 3:
      L(h / 2, Y(0), 0, Y(h));
      L(h / 2, Y(0), h, Y(h));
      break;
    case 4:
      L(0, Y(0), 0, Y(h));
      L(0, Y(0), h, Y(h));
      break;
    case 5:
      L(h / 2, Y(0), h / 2, Y(2 * third));
      L(h / 2, Y(2 * third), h / 2 + third, Y(h));
      L(h / 2, Y(2 * third), h / 2 - third, Y(h));
      break;
    case 6:
      L(third, Y(0), third, Y(h));
      L(third, Y(2 * third), 2 * third, Y(h));
      break;
    case 7:
      L(h / 2, Y(0), h / 2, Y(2 * third));
      A(h / 2, Y(h), h / 2 - third, Y(h), h / 2 + third, Y(h));
      break;
    case 8:
      L(third, Y(0), third, Y(h));
      A(third, Y(h), third, Y(2 * third), 2 * third, Y(h));
      break;
    case 9:
      A(h / 2, s * (o - h / 4), h / 2 - third, Y(0), h / 2 + third, Y(0));
      break;
    case 10:
      // The legs are h/√2 long, which makes the slanted side exactly h. The reference line, or the
      // dashed line, closes the figure.
      pen.Poly({{x0, Y(0)}, {x0, Y(h / kRoot2)}, {x0 + h / kRoot2, Y(0)}});
      break;
    case 11: case 21: case 22: {
      const double w = m_fLetterWidth;
      // The fourth side is left to the line the box stands on. The width is that of "MR", so the
      // letter in slot 3 fits inside.
      pen.Poly({{x0, Y(0)}, {x0, Y(h)}, {x0 + w, Y(h)}, {x0 + w, Y(0)}});
      break;
    }
    case 12:
      pen.Circle(x0 + h / 2, c, h / 2);
      L(0, c - s * third, h, c - s * third);
      L(0, c + s * third, h, c + s * third);
      break;
    case 13:
      L(third, Y(0), h / 4, Y(h));
      L(2 * third, Y(0), 3 * h / 4, Y(h));
      break;
    case 14:
      L(third, Y(0), third, Y(h));
      L(2 * third, Y(0), 3 * h / 4, Y(h));
      break;
    case 15:
      if (value.m_sText.IsEmpty()) {
        for (double x : {third, h / 2, 2 * third}) L(x, Y(0), x, Y(h));
      } else {
        pen.Poly({{x0, Y(0)}, {x0, Y(h)}, {x0 + h, Y(h)}, {x0 + h, Y(0)}});
        L(h / 2, Y(0), h / 2, Y(h));
      }
      break;
    case 16:
      A(h / 4, Y(0), 0, Y(0), h / 2, Y(0));
      A(3 * h / 4, Y(0), h / 2, Y(0), h, Y(0));
      break;
    case 17:
      L(0, Y(third), h, Y(third));
      L(0, Y(2 * third), h, Y(2 * third));
      break;
    case 18:
      // The lean is reversed below the line, so the strokes of both sides share one slope: with h
      // = 12 and no dashed line, the first runs from (2, -12) through (6, 0) to (10, 12).
      if (side > 0) {
        L(h / 2, Y(0), 5 * h / 6, Y(h));
        L(2 * third, Y(0), h, Y(h));
      } else {
        L(h / 2, Y(0), h / 6, Y(h));
        L(2 * third, Y(0), third, Y(h));
      }
      break;
    case 19:
      L(h / 4, Y(3 * h / 4), h, Y(3 * h / 4));
      L(h / 2, Y(h / 2), 3 * h / 4, Y(h / 2));
      L(h / 4, Y(h / 4), h / 2, Y(h / 4));
      L(0, Y(0), 3 * h / 4, Y(0));
      A(h / 4, Y(h / 2), h / 4, Y(3 * h / 4), h / 4, Y(h / 4));
      A(3 * h / 4, Y(h / 4), 3 * h / 4, Y(0), 3 * h / 4, Y(h / 2));
      break;
    case 20:
      pen.Circle(x0 + h / 2, c, h / 2);
      break;
    case 24:
      A(h, Y(0), 2 * third, Y(0), h, Y(third));
      A(0, Y(0), third, Y(0), 0, Y(third));
      break;
    case 25:
      A(h, Y(0), 2 * third, Y(0), h, Y(third));
      L(third, Y(0), third, Y(third));
      break;
    case 26:
      A(h, Y(third), 2 * third, Y(third), h, Y(0));
      L(third, Y(0), third, Y(third));
      break;
    case 100: {
      // Half the diagonal's extent in x and y, which puts the ends of the cross on the circle of
      // radius h/2.
      const double q = h / (2 * kRoot2);
      pen.Circle(x0 + h / 2, Y(h / 2), h / 2);
      L(h / 2 - q, Y(h / 2 - q), h / 2 + q, Y(h / 2 + q));
      L(h / 2 - q, Y(h / 2 + q), h / 2 + q, Y(h / 2 - q));
      break;
    }
    default:
      break;
  }

  // The height of the symbol, over which the contour and the finishing
  // letter stand.
  double above = 1.05 * h + o;
  if (kind == 9 || kind == 24 || kind == 25 || kind == 26) above = 1.05 * h / 3 + o;
  if (kind == 16) above = 1.05 * h / 3 + s * o;
  // Without a symbol there is nothing to clear, so a contour starts at the reference line.
  if ((kind == 0 || kind == 0xFFFFFFFFu) && !value.m_ucBothAlike) above = 0.0;
  double contourHeight = 0.0;
  const uint32_t contour = value.m_uiContour;
  if (contour >= 1 && contour <= 5) {
    state.PushMatrix();
    if (kind == 10) {
      // The contour of kind 10 is turned parallel to the slanted side and pushed outwards. With h
      // = 10 and no dashed line its origin lies at (5, 5), while the middle of the slanted side is
      // at (3.54, 3.54).
      state.Translate(x0, s * o, 0.0);
      state.RotateZ(side > 0 ? -45.0 : 45.0);
      state.Translate(0.0, s * h / kRoot2, 0.0);
    } else {
      state.Translate(x0 + (IsBoxKind(kind) ? m_fLetterWidth / 2 : h / 2), s * above, 0.0);
    }
    switch (contour) {
      case 1:
        pen.Line(-h / 2, 0, h / 2, 0);
        contourHeight = 0.1 * h;
        break;
      case 2:
        pen.Arc(0, -s * h, -h / 2, 0, h / 2, 0, side);
        contourHeight = h / 2;
        break;
      case 3: {
        // Height at which a circle of radius h about (0, h) is h wide: 1.34 for h = 10.
        const double y = h - std::sqrt(h * h - h * h / 4);
        pen.Arc(0, s * h, h / 2, s * y, -h / 2, s * y, side);
        contourHeight = h / 2;
        break;
      }
      case 4:
        pen.Line(0, s * h / 4, 0, s * h);
        pen.Arc(-h / 4, s * h / 4, 0, s * h / 4, -h / 2, s * h / 4, side);
        pen.Arc(h / 4, s * h / 4, h / 2, s * h / 4, 0, s * h / 4, side);
        contourHeight = h;
        break;
      default:
        pen.Line(-h / 2, 0, h / 2, 0);
        pen.Line(h / 4, s * h / 2, -h / 4, s * h / 2);
        pen.Line(-h / 4, s * h / 2, 0, 0);
        pen.Line(0, 0, h / 2, s * h);
        contourHeight = h;
        break;
    }
    state.PopMatrix();
  }

  // The texts of the side.
  const double baseline = side > 0 ? o : -h;
  // Must follow the layout branch of SideAllowance: a larger step here would push the texts past
  // the end of the reference line.
  double step = 1.1 * h;
  if (kind == 10) {
    if (!value.m_asTexts[4].IsEmpty()) step += h / kRoot2;
    if (!value.m_asTexts[4].IsEmpty() && contour != 0) step += h / kRoot2;
  } else if (IsBoxKind(kind)) {
    step = 1.1 * m_fLetterWidth;
  }
  double x = (m_ucSymbolFlags & kQmWeldFlag) ? h / 3.0 : 0.0;
  const auto drawText = [&](uint32_t k, double tx, double ty) {
    QmLinesRichText* block = m_apValueBlocks[valueIndex][k].Get();
    if (block == nullptr) return;
    state.PushMatrix();
    state.Translate(tx, ty, 0.0);
    DrawItemRichText(*block, tess, parameters, state, 1, 0, 0);
    state.PopMatrix();
  };
  drawText(0, x, baseline);
  x += m_afColumnWidths[0];
  drawText(1, x + step, baseline);
  x += m_afColumnWidths[1];
  // The second step leaves room for the Z-shaped stroke. With columns 20 and 12, h = 10, an
  // ordinary kind and no flag, the texts start at 0, 31 and 54.
  drawText(2, x + step + ((m_ucSymbolFlags & kQmWeldThirdText) ? step : 0.0), baseline);
  const double w3 = m_afValueWidths[valueIndex][3];
  // Centres the letter in the box. The slot's width includes the gap added in ComputeLayout.
  drawText(3, x0 + m_fLetterWidth / 2 - w3 / 2, baseline);
  if (kind == 10) {
    double fx = x0 + h / kRoot2, fy = baseline + s * h / kRoot2;
    // A contour of 1 is a single flat line, and the letter stays where it is; the taller contours
    // push it outwards along the diagonal.
    if (contour > 1) {
      fx += h / kRoot2;
      fy += s * h / kRoot2;
    }
    drawText(4, fx, fy);
  } else {
    const double fx = x0 + (IsBoxKind(kind) ? h / 2 : 0.0);
    // Below the line the text needs its own height as well. With h = 10, no dashed line, a
    // full-height symbol and contour 1, the letter starts at 11.6 above or -21.6 below.
    const double fy = side > 0 ? above + 1.1 * contourHeight : -h - above - 1.1 * contourHeight;
    drawText(4, fx, fy);
  }
}
