// The drawing of a circle centre mark.
#include <vector>

#include "markup/QmKRiCircleCenter.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

bool QmKRiCircleCenter::ComputeTextBox(QmgVector3d& out, const QmMarkupTessParam& parameters) const {
  if (!HasPlacement()) {
    out = m_sCenter3d;
    return true;
  }
  QmMatrix m;
  m_pPlacement->ComputeMatrix(m, parameters);
  m.TransformPoint(QmgVector3d{m_adSymbolSize[0], m_adSymbolSize[1], 0.0}, out);
  return true;
}

void QmKRiCircleCenter::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                            QmMarkupDrawingState& state) {
  QmMatrix m;
  const bool placed = HasPlacement();
  if (placed) {
    m_pPlacement->ComputeMatrix(m, parameters);
  } else {
    tess.BeginFaceViewMode(static_cast<float>(m_sCenter3d.m_dX), static_cast<float>(m_sCenter3d.m_dY),
                           static_cast<float>(m_sCenter3d.m_dZ));
  }
  const std::vector<QmgVector3d> points = ComputeMarkPoints(m_dDiameter, parameters.GetEffectiveUnitFactor());
  state.PushMatrix();
  state.MultiplyMatrix(m);
  if (placed) state.Translate(m_adSymbolSize[0], m_adSymbolSize[1], 0.0);
  ApplyColor(tess, parameters, state, false);
  tess.BeginPolyline();
  for (const QmgVector3d& p : points) tess.AddPoint(state.TransformPoint(p.m_dX, p.m_dY, p.m_dZ));
  tess.EndEntity();
  state.PopMatrix();
  // The block opened for a mark in model space closes with its figure, so
  // that what follows in the drawing is not drawn facing the view.
  if (!placed) tess.EndFaceViewMode();
}
