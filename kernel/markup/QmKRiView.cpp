/*
 * Draws a dashed rectangle around a set of representation items, in the plane of a stored
 * placement. SetPlacement fills the axes that BuildViewFrame reads, so it has to come first for
 * the frame to lie in the wanted plane. The items' boxes are brought into placement coordinates,
 * merged and widened by a margin. The resulting corners are kept in those coordinates, while the
 * drawn points go through the placement matrix.
 */
#include "markup/QmKRiView.h"

#include <algorithm>
#include <cmath>

#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "qmkgeom/QmgBox.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

QM_CHECK_BASE_IDENTITY(QmKRiView, QmKRiView, QmKRiMarkup);

QmKRiView::~QmKRiView() = default;

namespace {

QmMatrix PlacementMatrix(const QmgAxis2Placement& axes) {
  QmMatrix m;
  m.SetRotationFromAxes(axes.m_xAxis, axes.m_yAxis, axes.m_zAxis);
  m.SetTranslation(axes.m_origin);
  return m;
}

}  // namespace

void QmKRiView::SetPlacement(const QmgVector3d& origin, const QmgVector3d& xAxis, const QmgVector3d& yAxis) {
  const auto unit = [](const QmgVector3d& v, const QmgVector3d& fallback) {
    const double n = std::sqrt(v.Dot(v));
    // A vector that is too short or not finite takes the fallback axis. Parallel x and y axes have
    // a zero cross product, so z then becomes (0, 0, 1).
    return n > 1e-12 && std::isfinite(n) ? v * (1.0 / n) : fallback;
  };
  m_oAxis.m_origin = origin;
  m_oAxis.m_xAxis = unit(xAxis, QmgVector3d(1.0, 0.0, 0.0));
  m_oAxis.m_yAxis = unit(yAxis, QmgVector3d(0.0, 1.0, 0.0));
  m_oAxis.m_zAxis = unit(m_oAxis.m_xAxis.Cross(m_oAxis.m_yAxis), QmgVector3d(0.0, 0.0, 1.0));
}

void QmKRiView::BuildViewFrame(QmMarkupTessData& tess, const std::vector<QmRepresentationItem*>& items,
                               QmMarkupDrawingState& state) {
  const QmMatrix placement = PlacementMatrix(m_oAxis);
  QmMatrix inverse;
  if (!inverse.SetInverse(placement)) inverse = QmMatrix();
  bool any = false;
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  for (QmRepresentationItem* item : items) {
    if (item == nullptr) continue;
    QmgBox box;
    // Items whose box cannot be computed or is not valid do not affect the frame.
    if (item->ComputeBoundingBox(box, 0) != 0 || !box.IsValid()) continue;
    for (const QmgVector3d& corner : {box.m_min, box.m_max}) {
      QmgVector3d local;
      inverse.TransformPoint(corner, local);
      if (!any) {
        x0 = x1 = local.m_dX;
        y0 = y1 = local.m_dY;
        any = true;
      }
      x0 = std::min(x0, local.m_dX);
      x1 = std::max(x1, local.m_dX);
      y0 = std::min(y0, local.m_dY);
      y1 = std::max(y1, local.m_dY);
    }
  }
  // The margin is a tenth of the diagonal: an extent of 30 by 40 has diagonal 50 and margin 5,
  // giving a frame of 40 by 50. With no usable item all corners fall on the placement's origin.
  const double margin = 0.1 * std::hypot(x1 - x0, y1 - y0);
  const double corners[4][2] = {
      {x0 - margin, y1 + margin}, {x1 + margin, y1 + margin}, {x1 + margin, y0 - margin}, {x0 - margin, y0 - margin}};
  for (int k = 0; k < 4; ++k) {
    m_adFrameCorners[k][0] = corners[k][0];
    m_adFrameCorners[k][1] = corners[k][1];
    m_adFrameCorners[k][2] = 0.0;
  }
  state.PushMatrix();
  state.MultiplyMatrix(placement);
  state.PushColor();
  tess.BeginLineStipple(AddDashedMarkupLineStyle());
  state.WriteColor(tess, m_aFrameColor);
  tess.BeginPolyline();
  // Five points are sent, and k % 4 repeats the first corner to close the outline.
  for (int k = 0; k <= 4; ++k) tess.AddPoint(state.TransformPoint(corners[k % 4][0], corners[k % 4][1], 0.0));
  tess.EndEntity();
  state.PopColor();
  tess.EndLineStipple();
  state.PopMatrix();
}
