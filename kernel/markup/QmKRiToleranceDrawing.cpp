// The layout and drawing of a GD&T annotation: the rows measured together,
// their texts, the side texts and the row outlines, in the plane of the
// item or facing the view.
#include <cmath>

#include "markup/QmKRiTolerance.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupRichTextServices.h"
#include "markup/QmMarkupStandardServices.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

bool QmKRiTolerance::ComputeTextBox(QmgVector3d& out, const QmMarkupTessParam& parameters) const {
  out = QmgVector3d{m_adAnchor[0], m_adAnchor[1], m_adAnchor[2]};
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
  ComputeRowLayout(parameters, m_fTextHeight, targetHeight,
                   GetMarkupStandardInt(parameters, "TXTGDTModeForSymbol", 0));
  for (int i = 0; i < 4; ++i) {
    if (m_aSideTexts[i].IsEmpty()) continue;
    m_aSideRichTexts[i] = MakeMarkupRichText(m_aSideTexts[i], parameters, 1.0f, 0.0f);
    m_aSideMetrics[i] = MeasureMarkupRichText(m_aSideRichTexts[i].Get(), parameters);
    TakeRichTextColor();
  }
  m_ucNeedsLayout = 0;
  EnsureTextHeight(parameters);
}

void QmKRiTolerance::DrawRowTexts(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                  QmMarkupDrawingState& state) {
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
  if (m_iFrameColor != -1) {
    const uint32_t c = static_cast<uint32_t>(m_iFrameColor);
    state.WriteColor(tess, Colour{static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
                                  static_cast<uint8_t>((c >> 16) & 0xFF)});
  }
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
    m.SetTranslation(0.0, 0.0, 0.0);
    state.Translate(p.m_dX, p.m_dY, p.m_dZ);
    state.MultiplyMatrix(m);
    state.RotateZ(GetUprightAngle(parameters));
  } else {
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
  ApplyColor(tess, parameters, state, false);
  if (IsMarkupBaselineMode(GetMarkupDisplayFlags(parameters))) state.Translate(0.0, -m_fDescent, 0.0);
  DrawRowFrames(tess, parameters, state, &m_aRowBoxes);
  state.PopMatrix();
  if (!placed) tess.EndFrameDrawMode();
}

void QmKRiTolerance::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                         QmMarkupDrawingState& state) {
  for (int i = 0; i < 3; ++i) m_adAnchor[i] = m_adSavedAnchor[i];
  QmgVector3d p;
  ComputeTextBox(p, parameters);
  if (m_ucNeedsLayout != 0) {
    const uint8_t flags = GetMarkupDisplayFlags(parameters);
    ComputeFrameLayout(parameters, (flags & 0x10u) != 0 ? 2.0f * parameters.m_fTextHeight : 0.0f);
  }
  if (!m_oLinkGi.NeedsDrawing(parameters)) return;
  // The saved anchor moves with the attach point: the leaders' side stubs
  // keep their place relative to the frame.
  QmgVector3d reference(m_adSavedAnchor[0], m_adSavedAnchor[1], m_adSavedAnchor[2]);
  if (HasPlacement()) {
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
    reference = reference + QmgVector3d{v[0], v[1], v[2]};
  }
  m_aRowBoxes.clear();
  DrawContent(tess, parameters, state, p);
  m_oLinkGi.m_ucFrameReady = 1;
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
    normal = QmgVector3d(frameMatrix[8], frameMatrix[9], frameMatrix[10]);
  }
  const float arrow =
      static_cast<float>(parameters.GetEffectiveScale() * GetMarkupArrowSize(parameters, parameters.m_fBaseSymbolSize));
  m_oLinkGi.DrawLeaders(tess, parameters, state, p, GetSecondaryColor(parameters), ResolveItemColor(parameters), arrow,
                        1, normal, &reference, HasPlacement() ? &frameMatrix : nullptr, 1, nullptr);
}
