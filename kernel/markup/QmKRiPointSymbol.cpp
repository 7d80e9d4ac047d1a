/*
 * Lets small symbols be drawn in two ways, chosen by whether the item has a placement: in its
 * plane at a 2D position, or facing the view at a 3D point. ReadSymbolPlace settles that choice
 * and the other functions follow it, so the placement must not change between BeginSymbolFrame and
 * EndSymbolFrame.
 */
#include "markup/QmKRiPointSymbol.h"

#include "markup/QmMarkupDrawingState.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

namespace qm::markup {

void ReadSymbolPlace(QmKRiLink& item, const QmMarkup& markup, const QmMarkupTessParam& parameters,
                     double point[3]) {
  const QmMarkupPosition* position = markup.GetPosition();
  if (position == nullptr) return;
  // Once a placement is set, point is left untouched, as it is when the 3D point cannot be
  // computed, so the caller must initialise it.
  if (item.SetPlacementFromMarkup(markup, position, parameters, nullptr)) return;
  QmgVector3d p;
  if (position->ComputePoint3d(p) != 0) return;
  point[0] = p.m_dX;
  point[1] = p.m_dY;
  point[2] = p.m_dZ;
}

void SymbolAnchorPoint(const QmKRiLink& item, const double position[2], const double point[3],
                       const QmMarkupTessParam& parameters, double out[3]) {
  if (!item.HasPlacement()) {
    for (int i = 0; i < 3; ++i) out[i] = point[i];
    return;
  }
  QmMatrix m;
  item.m_pPlacement->ComputeMatrix(m, parameters);
  QmgVector3d p;
  m.TransformPoint(QmgVector3d(position[0], position[1], 0.0), p);
  out[0] = p.m_dX;
  out[1] = p.m_dY;
  out[2] = p.m_dZ;
}

void BeginSymbolFrame(const QmKRiLink& item, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                      QmMarkupDrawingState& state, const double position[2], const double point[3]) {
  if (item.HasPlacement()) {
    QmMatrix m;
    item.m_pPlacement->ComputeMatrix(m, parameters);
    state.PushMatrix();
    state.MultiplyMatrix(m);
    state.Translate(position[0], position[1], 0.0);
    return;
  }
  tess.BeginFaceViewMode(static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2]));
  // Pushed although nothing is multiplied in, so that EndSymbolFrame can pop in both cases.
  state.PushMatrix();
}

void EndSymbolFrame(const QmKRiLink& item, QmMarkupTessData& tess, QmMarkupDrawingState& state) {
  // Closed in the reverse order of opening: the matrix first, then the face-view block.
  state.PopMatrix();
  if (!item.HasPlacement()) tess.EndFaceViewMode();
}

float SymbolSize(const QmKRiLink& item, const QmMarkupTessParam& parameters) {
  if (item.HasPlacement()) return item.GetSymbolHeight(parameters);
  return static_cast<float>(parameters.GetEffectiveScale()) * parameters.m_fBaseSymbolSize;
}

}  // namespace qm::markup
