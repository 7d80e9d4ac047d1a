/*
 * Turns an arrow markup into drawing data: SetFromMarkup gathers the leaders and up to two heads,
 * and BuildMarkupTessData draws them in the plane of the placement. The heads come first, because
 * the start head reports how far the polyline must be shortened; the polyline follows from the
 * adjusted points. Everything is drawn relative to the first leader point, which is put at the
 * anchor.
 */
#include "markup/QmKRiLeaderArrow.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <numbers>

#include "base/QmStrongAssertFailed.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupArrow.h"
#include "markup/QmMarkupDrawingState.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

QM_CHECK_BASE_IDENTITY(QmKRiLeaderArrow, QmKRiLeaderArrow, QmKRiLink);

QmKRiLeaderArrow::~QmKRiLeaderArrow() = default;

namespace {

// Only the low byte of the kind counts, so -1 becomes 255 and is kept as 255, as is anything from
// 34 up. An existing head is changed in place, which also shows in copies of the item that share
// it.
void SetHead(QmCstPtr<QmKRiArrow>& head, int32_t kind, double size, double angle) {
  if (!head) head = new QmKRiArrow;
  const uint8_t byte = static_cast<uint8_t>(kind);
  head->m_ucKind = byte >= 34 ? 255 : byte;
  head->SetSize(size);
  head->SetAngle(angle);
}

// The direction angle of a unit vector in degrees: acos of x, 360 minus
// it below the x axis, 0 for a null vector.
double DirectionAngle(double x, double y) {
  if (x == 0.0 && y == 0.0) return 0.0;
  // The clamp keeps acos defined when rounding leaves x slightly beyond 1. For (0, -1) acos gives
  // 90 and the result is 270.
  const double a = std::acos(std::clamp(x, -1.0, 1.0)) * 180.0 / std::numbers::pi;
  return y < 0.0 ? 360.0 - a : a;
}

// A vector shorter than 1e-12, or one that is not finite, is left as it is instead of being
// divided.
void Unit(double& x, double& y) {
  const double n2 = x * x + y * y;
  if (!(n2 >= 1e-24) || !std::isfinite(n2)) return;
  const double n = std::sqrt(n2);
  x /= n;
  y /= n;
}

}  // namespace

void QmKRiLeaderArrow::SetStartArrow(int32_t kind, double size, double angle, uint8_t flag) {
  SetHead(m_pStartHead, kind, size, angle);
  m_ucStartFlag = flag;
}

void QmKRiLeaderArrow::SetEndArrow(int32_t kind, double size, double angle, uint8_t flag) {
  SetHead(m_pSecondHead, kind, size, angle);
  m_ucSecondHeadFlag = flag;
}

uint32_t QmKRiLeaderArrow::SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) return 0xFFFFFFFFu;
  if (!markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupArrow>())) ThrowStrongAssertFailed();
  const auto& arrow = static_cast<const QmMarkupArrow&>(*markup);
  BuildLeadersFromMarkup(arrow, parameters);
  if (const QmLeaderSymbol* s = arrow.m_pFirstSymbol.Get())
    SetStartArrow(MapLeaderSymbolToArrowKind(s->m_iKind), s->m_dSize, s->m_dAngle, arrow.m_ucFirstFlag);
  if (const QmLeaderSymbol* s = arrow.m_pSecondSymbol.Get())
    SetEndArrow(MapLeaderSymbolToArrowKind(s->m_iKind), s->m_dSize, s->m_dAngle, arrow.m_ucSecondFlag);
  return 0;
}

void QmKRiLeaderArrow::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                           QmMarkupDrawingState& state) {
  if (!HasPlacement()) return;
  const double s = parameters.GetEffectiveScale();
  const float size = static_cast<float>(parameters.m_fBaseSymbolSize * s * s);
  QmMatrix b, a;
  m_pPlacement->ComputeMatrix(b, parameters);
  // b is the placement under the current parameters and a the one under default parameters. b
  // times the inverse of a therefore carries the anchor from the default placement to the current
  // one.
  m_pPlacement->ComputeMatrix(a, QmMarkupTessParam());
  QmMatrix inverse;
  if (!inverse.SetInverse(a)) return;
  QmgVector3d moved;
  (b * inverse).TransformPoint(QmgVector3d(m_adAnchor[0], m_adAnchor[1], m_adAnchor[2]), moved);
  b.SetTranslation(moved);
  state.PushMatrix();
  state.MultiplyMatrix(b);
  state.RotateZ(GetAngle());
  state.Scale(s, s, s);
  ApplyColor(tess, parameters, state, false);

  QmTArray<QmgVector3d> points;
  QmCstPtr<QmKRiArrow> unused;
  if (m_oLinkGi.GetLeaderCount() != 0) m_oLinkGi.GetLeaderPointsAndArrow(0, points, unused);
  const uint32_t n = points.GetCount();
  std::vector<QmgVector2d> q(n, QmgVector2d(0.0, 0.0));
  for (uint32_t i = 0; i < n; ++i) {
    const QmgVector3d d = points[i] - points[0];
    // Only the rotation part of the inverse is applied, as d is a difference of points. Dropping z
    // puts the points in the plane, with q[0] at the origin.
    const QmgVector3d r(inverse[0] * d.m_dX + inverse[4] * d.m_dY + inverse[8] * d.m_dZ,
                        inverse[1] * d.m_dX + inverse[5] * d.m_dY + inverse[9] * d.m_dZ, 0.0);
    q[i] = QmgVector2d(r.m_dX, r.m_dY);
  }
  const auto drawHead = [&](QmKRiArrow* head, const QmgVector2d& at, double degrees) {
    state.PushMatrix();
    state.Translate(at.m_dX, at.m_dY, 0.0);
    state.RotateZ(degrees);
    const double back = head->Build(tess, parameters, state, size, false);
    state.PopMatrix();
    return back;
  };
  if (n < 2) {
    if (m_pStartHead) drawHead(m_pStartHead.Get(), QmgVector2d(0.0, 0.0), 0.0);
    state.PopMatrix();
    return;
  }
  double d1x = q[1].m_dX - q[0].m_dX, d1y = q[1].m_dY - q[0].m_dY;
  const double first = std::hypot(d1x, d1y);
  Unit(d1x, d1y);
  if (m_pStartHead) {
    const double back = drawHead(m_pStartHead.Get(), q[0], DirectionAngle(d1x, d1y));
    // The line is pulled back under the head only if the segment is longer than the head: with
    // first 10, back 3 and direction (1, 0), q[0] moves from 0 to 3. A longer head leaves the line
    // whole.
    if (std::fabs(back) >= 1e-12 && first > back) q[0] = QmgVector2d(q[0].m_dX + back * d1x, q[0].m_dY + back * d1y);
  }
  if (m_pSecondHead) {
    double d2x, d2y;
    // This runs after the shortening above, so a flagged second head sits where the first one
    // ends. Otherwise it sits at the last point, directed back along the last segment.
    if (m_ucSecondHeadFlag) {
      d2x = q[1].m_dX - q[0].m_dX;
      d2y = q[1].m_dY - q[0].m_dY;
    } else {
      d2x = q[n - 2].m_dX - q[n - 1].m_dX;
      d2y = q[n - 2].m_dY - q[n - 1].m_dY;
    }
    Unit(d2x, d2y);
    drawHead(m_pSecondHead.Get(), m_ucSecondHeadFlag ? q[0] : q[n - 1], DirectionAngle(d2x, d2y));
  }
  tess.BeginPolyline();
  for (uint32_t i = 0; i < n; ++i) tess.AddPoint(state.TransformPoint(q[i].m_dX, q[i].m_dY, 0.0));
  tess.EndEntity();
  state.PopMatrix();
}
