// The layout and drawing of a GD&T annotation: the rows measured together,
// their texts, the side texts and the row outlines, in the plane of the
// item or facing the view.
#include <cmath>

#include "markup/QmKRiTolerance.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupRichTextServices.h"
#include "markup/QmMarkupStandardServices.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

bool QmKRiTolerance::ComputeTextBox(QmgVector3d& out, const QmMarkupTessParam& parameters) const {
  out = QmgVector3d{m_adAnchor[0], m_adAnchor[1], m_adAnchor[2]};
  // The matrix applies only when it is active and the standard transformation is not being
  // ignored; otherwise the anchor goes out as stored.
  if (parameters.m_bMatrixActive && parameters.m_ucIgnoreStandardTransformation == 0) {
    QmgVector3d moved;
    parameters.m_oMatrix.TransformPoint(out, moved);
    out = moved;
  }
  return true;
}

void QmKRiTolerance::ComputeFrameLayout(const QmMarkupTessParam& parameters, float targetHeight) {
  QmKRiMarkup::ComputeLayout(parameters);
  // A text height that is not a number lays out as none given.
  if (!std::isfinite(m_fTextHeight)) m_fTextHeight = 0.0f;
  if (!std::isfinite(targetHeight)) targetHeight = 0.0f;
  // m_fTextHeight goes in by reference and can come back changed by the rows, so it has to be made
  // finite before this call.
  ComputeRowLayout(parameters, m_fTextHeight, targetHeight,
                   GetMarkupStandardInt(parameters, "TXTGDTModeForSymbol", 0));
  for (int i = 0; i < 4; ++i) {
    if (m_aSideTexts[i].IsEmpty()) continue;
    m_aSideRichTexts[i] = MakeMarkupRichText(m_aSideTexts[i], parameters, 1.0f, 0.0f);
    m_aSideMetrics[i] = MeasureMarkupRichText(m_aSideRichTexts[i].Get(), parameters);
    TakeRichTextColor();
  }
  // Clearing the flag makes later builds reuse these measures. A change to rows or side texts
  // shows only once the flag is set again.
  m_ucNeedsLayout = 0;
  EnsureTextHeight(parameters);
}

void QmKRiTolerance::DrawRowTexts(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                  QmMarkupDrawingState& state) {
  // y carries the running row offset while the matrix is pushed and popped for every row, so
  // translations do not add up. With a row height of 8, rows 0, 1 and 2 are drawn at 0, -8 and
  // -16.
  double y = 0.0;
  for (uint32_t i = 0; i < m_aRows.size(); ++i) {
    const QmToleranceRowRole role = GetRowRole(i);
    state.PushMatrix();
    state.Translate(0.0, y, 0.0);
    m_aRows[i]->DrawTexts(tess, parameters, state, role.m_bDrawSymbol, role.m_fSymbolOffset, m_fRowHeight,
                          m_fDescent, m_bRichTextMode != 0);
    state.PopMatrix();
    y -= m_fRowHeight;
  }
}

void QmKRiTolerance::DrawRowFrames(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                   QmMarkupDrawingState& state, std::vector<QmToleranceBoxGroup>* boxes) {
  // -1 means the frame has no colour of its own and the current one stays. Otherwise the lowest
  // byte is the first colour component: 0x0000FF gives 255, 0, 0.
  if (m_iFrameColor != -1) {
    const uint32_t c = static_cast<uint32_t>(m_iFrameColor);
    state.WriteColor(tess, Colour{static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
                                  static_cast<uint8_t>((c >> 16) & 0xFF)});
  }
  // The list is sized before the loop, so group i belongs to row i and the pointers handed to
  // DrawFrame stay valid while rows are drawn.
  if (boxes != nullptr) boxes->assign(m_aRows.size(), QmToleranceBoxGroup{});
  double y = 0.0;
  for (uint32_t i = 0; i < m_aRows.size(); ++i) {
    const QmToleranceRowRole role = GetRowRole(i);
    state.PushMatrix();
    state.Translate(0.0, y, 0.0);
    m_aRows[i]->DrawFrame(tess, parameters, state, role.m_bTopBorder, role.m_bBottomBorder, m_fRowHeight,
                          boxes != nullptr ? &(*boxes)[i] : nullptr);
    state.PopMatrix();
    y -= m_fRowHeight;
  }
}

// Positions are in frame coordinates, where the top row starts at y 0. The left text is pushed out
// by its own width so that it ends at x 0, and the upper text stands a tenth of a row above the
// top row. x and y are zeroed even when the result is false.
bool QmKRiTolerance::GetSideTextPosition(int32_t side, float rowHeight, double& x, double& y) const {
  x = y = 0.0;
  if (side < 0 || side >= 4 || m_aSideRichTexts[side].Get() == nullptr) return false;
  const QmRichTextMetrics& m = m_aSideMetrics[side];
  switch (side) {
    case 0: x = -m.m_fChainWidth; break;
    case 1: x = m_dFrameWidth; break;
    case 2: y = rowHeight * 1.1; break;
    default: {
      const double right = m_aSideRichTexts[1].Get() != nullptr ? m_aSideMetrics[1].m_fHeight : 0.0;
      // The lower text normally hangs from the frame height. With row height 10, frame height 20
      // and text height 5, y is -20 - 5 + 9 = -16. If it is wider than the frame and the right
      // text is taller than the frame, it has to clear the right text instead: a right height of
      // 30 gives -26.
      const double b = m.m_fChainWidth > m_dFrameWidth && right > m_dFrameHeight ? -right : -m_dFrameHeight;
      y = b - (m.m_fHeight + 0.0) + rowHeight * 0.9;
      break;
    }
  }
  return true;
}

double QmKRiTolerance::GetUprightAngle(const QmMarkupTessParam& parameters) const {
  if (!HasPlacement()) return 0.0;
  double a = m_pPlacement->m_fAngle;
  // The frame never reads upside down unless the standards allow it.
  if (GetMarkupStandardInt(parameters, "RotateGDT", 0) == 0 && a > 90.0 && a <= 270.0) a += 180.0;
  return a;
}

void QmKRiTolerance::DrawContent(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                 QmMarkupDrawingState& state, const QmgVector3d& p) {
  const bool placed = HasPlacement();
  state.PushMatrix();
  if (placed) {
    QmMatrix m;
    m_pPlacement->ComputeMatrix(m, parameters);
    // Only the orientation of the placement is wanted here, because p already holds the position;
    // keeping the translation would count it twice.
    m.SetTranslation(0.0, 0.0, 0.0);
    state.Translate(p.m_dX, p.m_dY, p.m_dZ);
    state.MultiplyMatrix(m);
    state.RotateZ(GetUprightAngle(parameters));
  } else {
    // Without a placement no matrix is applied, and p is the point the view-facing mode is opened
    // at. EndFrameDrawMode at the end must stay paired with this under the same condition.
    tess.BeginFrameDrawMode(static_cast<float>(p.m_dX), static_cast<float>(p.m_dY), static_cast<float>(p.m_dZ));
  }
  if (const Colour* colour = ResolveItemColor(parameters)) state.WriteColor(tess, *colour);
  DrawRowTexts(tess, parameters, state);
  const float h = m_aRows.empty() ? 0.0f : m_fRowHeight;
  for (int32_t i = 0; i < 4; ++i) {
    double x = 0.0, y = 0.0;
    if (!GetSideTextPosition(i, h, x, y)) continue;
    state.PushMatrix();
    state.Translate(x, y, 0.0);
    DrawMarkupRichText(m_aSideRichTexts[i].Get(), tess, parameters, state);
    state.PopMatrix();
  }
  // The side texts' boxes, box i for side i, for a leader that ends at one.
  // Only a frame in its plane gives boxes in model space: a frame facing
  // the view hands none, and its leaders end at the attach point.
  QmKBoxList& sideBoxes = m_oLinkGi.m_oSecondTextLines;
  sideBoxes.Clear();
  sideBoxes.SetGroupCount(1);
  // All four slots exist even when some sides have no text, so the box index stays equal to the
  // side number that AttachLeaderToSideText looks up.
  sideBoxes.SetBoxCount(0, placed ? 4 : 0);
  for (int32_t i = 0; placed && i < 4; ++i) {
    double x = 0.0, y = 0.0;
    if (!GetSideTextPosition(i, h, x, y)) continue;
    const double w = m_aSideMetrics[i].m_fBoxWidth, hb = m_aSideMetrics[i].m_fBoxHeight;
    // The corners run top left, bottom left, bottom right, top right.
    const double corners[4][2] = {{x, y + hb}, {x, y}, {x + w, y}, {x + w, y + hb}};
    for (uint32_t c = 0; c < 4; ++c) {
      const double* q = state.TransformPoint(corners[c][0], corners[c][1], 0.0);
      sideBoxes.SetCorner(0, static_cast<uint32_t>(i), c, QmgVector3d(q[0], q[1], q[2]));
    }
  }
  ApplyColor(tess, parameters, state, false);
  // This shift comes after the texts and side boxes are done, so it lowers only the row outlines
  // and their cell boxes by the descent. The outer PopMatrix removes it.
  if (IsMarkupBaselineMode(GetMarkupDisplayFlags(parameters))) state.Translate(0.0, -m_fDescent, 0.0);
  DrawRowFrames(tess, parameters, state, &m_aRowBoxes);
  // The cell boxes go to the leader set, one group per row.
  QmKBoxList& rowBoxes = m_oLinkGi.m_oTextLines;
  rowBoxes.Clear();
  rowBoxes.SetGroupCount(placed ? static_cast<uint32_t>(m_aRowBoxes.size()) : 0u);
  for (uint32_t g = 0; placed && g < m_aRowBoxes.size(); ++g) {
    rowBoxes.SetBoxCount(g, static_cast<uint32_t>(m_aRowBoxes[g].size()));
    for (uint32_t b = 0; b < m_aRowBoxes[g].size(); ++b)
      for (uint32_t c = 0; c < 4; ++c) rowBoxes.SetCorner(g, b, c, m_aRowBoxes[g][b].m_aCorners[c]);
  }
  state.PopMatrix();
  if (!placed) tess.EndFrameDrawMode();
}

void QmKRiTolerance::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                         QmMarkupDrawingState& state) {
  // Each build restarts from the saved anchor. A point given to SetAnchor therefore has no effect
  // here until SaveAnchor has stored it.
  for (int i = 0; i < 3; ++i) m_adAnchor[i] = m_adSavedAnchor[i];
  QmgVector3d p;
  ComputeTextBox(p, parameters);
  if (m_ucNeedsLayout != 0) {
    const uint8_t flags = GetMarkupDisplayFlags(parameters);
    // Display flag 0x10 fixes the row height at twice the parameters' text height, so 3.5 gives
    // rows of 7. Without it, 0 lets the rows choose.
    ComputeFrameLayout(parameters, (flags & 0x10u) != 0 ? 2.0f * parameters.m_fTextHeight : 0.0f);
  }
  // The layout is done before this exit, so the frame measures are up to date even when nothing is
  // drawn.
  if (!m_oLinkGi.NeedsDrawing(parameters)) return;
  // The saved anchor moves with the attach point: the leaders' side stubs
  // keep their place relative to the frame.
  QmgVector3d reference(m_adSavedAnchor[0], m_adSavedAnchor[1], m_adSavedAnchor[2]);
  if (HasPlacement()) {
    // Starting from zero turns the attach point into a pure offset in frame coordinates. It is
    // then rotated into model space on an identity matrix, with the same placement matrix and
    // upright angle as DrawContent, so that the offset matches the drawn frame.
    QmgVector3d q = QmgVector3d{0.0, 0.0, 0.0};
    ComputeAttachPoint(q);
    QmMatrix m;
    m_pPlacement->ComputeMatrix(m, parameters);
    m.SetTranslation(0.0, 0.0, 0.0);
    state.PushMatrix();
    state.LoadIdentity();
    state.MultiplyMatrix(m);
    state.RotateZ(GetUprightAngle(parameters));
    double v[3] = {q.m_dX, q.m_dY, q.m_dZ};
    state.TransformVector(v);
    state.PopMatrix();
    p = p + QmgVector3d{v[0], v[1], v[2]};
    // p and reference move by the same vector, so their difference remains what the parameters'
    // matrix did to the anchor, and is zero when that matrix did not apply.
    reference = reference + QmgVector3d{v[0], v[1], v[2]};
  }
  m_aRowBoxes.clear();
  m_oLinkGi.m_oTextLines.Clear();
  // The item has no frame record: in its plane its leaders end at the cell
  // boxes of its rows, each at the box its attach index names.
  m_oLinkGi.m_ucAnchorOnText = HasPlacement() ? 1 : 0;
  DrawContent(tess, parameters, state, p);
  // This must sit between DrawContent, which fills the cell boxes it measures, and
  // AttachLeaderToSideText, which can overwrite one of them with a side text's box and so distort
  // the extent. It also reads the placement without a check, hence the condition.
  if (HasPlacement()) WriteFrameSizeToMarkup();
  m_oLinkGi.m_ucFrameReady = 1;
  if (m_pSourceMarkup && m_pSourceMarkup->GetBehaviourBit10()) {
    int32_t side = -1;
    AttachLeaderToSideText(m_oLinkGi, m_aSideRichTexts, side);
  }
  DrawLinkLeaders(tess, parameters, state, p, reference);
}

void QmKRiTolerance::DrawLinkLeaders(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                     QmMarkupDrawingState& state, const QmgVector3d& p,
                                     const QmgVector3d& reference) {
  QmMatrix frameMatrix;
  QmgVector3d normal(0.0, 0.0, 1.0);
  if (HasPlacement()) {
    m_pPlacement->ComputeMatrix(frameMatrix, parameters);
    frameMatrix.SetTranslation(0.0, 0.0, 0.0);
    // Elements 8 to 10 are the matrix's third axis, the normal of the frame's plane. Without a
    // placement the normal stays +Z and no frame matrix is passed on.
    normal = QmgVector3d(frameMatrix[8], frameMatrix[9], frameMatrix[10]);
  }
  const float arrow =
      static_cast<float>(parameters.GetEffectiveScale() * GetMarkupArrowSize(parameters, parameters.m_fBaseSymbolSize));
  m_oLinkGi.DrawLeaders(tess, parameters, state, p, GetSecondaryColor(parameters), ResolveItemColor(parameters), arrow,
                        1, normal, &reference, HasPlacement() ? &frameMatrix : nullptr, 1, nullptr);
}

void QmKRiTolerance::WriteFrameSizeToMarkup() {
  QmMarkupGdt* gdt = dynamic_cast<QmMarkupGdt*>(m_pSourceMarkup.Get());
  QmgVector3d lo, hi;
  // A source markup that is missing or of another kind gives a null cast, and a frame without cell
  // boxes has no extent; in both cases the markup keeps its old size.
  if (gdt == nullptr || !QmKLinkRiGi::GetBoxExtent(m_oLinkGi.m_oTextLines, lo, hi, 0)) return;
  const QmgVector3d d = hi - lo;
  const double* x = m_pPlacement->m_adXAxis;
  const double* y = m_pPlacement->m_adYAxis;
  // The absolute value makes the size independent of the axis direction: a diagonal of (30, 10, 0)
  // gives width 30 for an x axis of (1, 0, 0) and of (-1, 0, 0).
  gdt->m_dFrameWidth = std::fabs(d.m_dX * x[0] + d.m_dY * x[1] + d.m_dZ * x[2]);
  gdt->m_dFrameHeight =
      m_dFrameHeight != 0.0 ? m_dFrameHeight : std::fabs(d.m_dX * y[0] + d.m_dY * y[1] + d.m_dZ * y[2]);
}

// Only the first leader is looked at, and DrawContent must have filled the side boxes before. With
// code 12, a right text and attach index 3, side box 1 is copied over box 3 of row group 0.
void QmKRiTolerance::AttachLeaderToSideText(QmKLinkRiGi& leaders, const QmCstPtr<QmBaseRichText> sides[4],
                                            int32_t& side) {
  if (leaders.GetLeaderCount() == 0) return;
  const int32_t code = leaders.GetLeaderAttachCode(0);
  const int32_t index = leaders.GetLeaderAttachIndex(0);
  int32_t from = -1;
  if ((code == 10 || code == 20) && sides[0].Get() != nullptr) from = 0;
  else if ((code == 12 || code == 22) && sides[1].Get() != nullptr) from = 1;
  else if ((code == 0 || code == 2) && sides[2].Get() != nullptr) from = 2;
  if (from < 0) return;
  // side is set before the box is looked up, so it names the matching side even when no box is
  // copied. Without a match the caller's value is left alone.
  side = from;
  const QmKBoxList::Box* box = leaders.m_oSecondTextLines.GetBox(0, static_cast<uint32_t>(from));
  if (box == nullptr || index < 0) return;
  for (uint32_t c = 0; c < 4; ++c) leaders.m_oTextLines.SetCorner(0, static_cast<uint32_t>(index), c, (*box)[c]);
}
