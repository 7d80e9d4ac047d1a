// The drawing of a second-family dimension: extension lines, the main and
// dual value with their decorations, the origin mark of a cumulated
// dimension, the dimension line with its arrows, and the leader with its
// arrow, arc or underline.
#include <algorithm>
#include <cmath>
#include <vector>

#include "markup/QmDimLine.h"
#include "markup/QmDimensionDrawingGeometry.h"
#include "markup/QmKRiDimensionCV5.h"
#include "markup/QmKRiFrame.h"
#include "markup/QmKRiPlacement.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupStandardServices.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

QmgVector2d Minus(const QmgVector2d& a, const QmgVector2d& b) { return {a.m_dX - b.m_dX, a.m_dY - b.m_dY}; }

// A vector that cannot be normalized gives (0, 0), so a point shifted along it stays where it is.
QmgVector2d Unit(QmgVector2d v) {
  if (!Normalize2dChecked(v)) return {0.0, 0.0};
  return v;
}

void Segment(QmMarkupTessData& tess, QmMarkupDrawingState& state, const QmgVector2d& a, const QmgVector2d& b) {
  AddSegment2d(tess, state, a.m_dX, a.m_dY, b.m_dX, b.m_dY);
}

void Polyline(QmMarkupTessData& tess, QmMarkupDrawingState& state, const QmTArray<QmgVector2d>& points) {
  if (points.GetCount() < 2) return;
  AddTransformedPolyline2d(tess, state.GetTopMatrix(), points.GetData(), points.GetCount());
}

// The value space in the item plane: the text position, turned by angle.
QmMarkupDrawingState ValueSpace(const double position[2], double degrees) {
  // A fresh state is used instead of the caller's, which keeps the placement matrix out of the
  // crossing points.
  QmMarkupDrawingState space;
  space.Translate(position[0], position[1], 0.0);
  space.RotateZ(degrees);
  return space;
}

// Where the frame, placed in the value space, crosses the segment a-b, in
// the item plane.
std::vector<QmgVector3d> Crossings(const QmKRiFrame& frame, QmMarkupDrawingState& space,
                                   const QmMarkupTessParam& parameters, const QmgVector2d& a, const QmgVector2d& b) {
  // An invalid frame and a failed intersection both give an empty list; points stored before a
  // failure are dropped, so callers need only look at the count.
  std::vector<QmgVector3d> out;
  if (!frame.IsValid()) return out;
  if (!frame.IntersectLine(QmgVector3d{a.m_dX, a.m_dY, 0.0}, QmgVector3d{b.m_dX, b.m_dY, 0.0}, out, space, parameters,
                           true, false, true, false, false, nullptr))
    out.clear();
  return out;
}

}  // namespace

// The angle is in radians here, unlike GetAngle, whose result the caller converts first. On the
// early returns length, overflow and m_bValueWiderThanLine keep their former values, so the caller
// has to initialize the first two.
void QmKRiDimensionCV5::MeasureAcrossValue(const QmKRiFrame& frame, double angle, float& length, uint8_t& overflow,
                                           double reverseLimit) {
  const uint32_t n = m_aDimensionLinePoints.GetCount();
  const QmgVector2d text{m_adSymbolSize[0], m_adSymbolSize[1]};
  if (m_uiDimensionType == 3 || m_uiDimensionType == 17) return;
  if (m_uiTextPlacement != 0 || n < 2) return;
  // The frame projected onto the segment p0-p1.
  const QmgVector2d p0 = m_aDimensionLinePoints[0], p1 = m_aDimensionLinePoints[1];
  length = static_cast<float>(Distance2d(p0, p1));
  const QmgVector2d u = Unit(Minus(p1, p0));
  double lo = 0.0, hi = 0.0;
  if (frame.IsValid()) {
    const double ca = std::cos(angle), sa = std::sin(angle);
    const double xs[2] = {frame.m_fX, double(frame.m_fX) + frame.m_fWidth};
    const double ys[2] = {frame.m_fY, double(frame.m_fY) + frame.m_fHeight};
    // The first corner sets both bounds; starting from 0 would wrongly pull the start of the line
    // into the range.
    bool first = true;
    for (double fx : xs)
      for (double fy : ys) {
        // Each corner is turned by the angle, moved to the text position and projected onto the
        // line. With a line from (0,0) to (100,0), the text at (40,0), angle 0 and a frame from x
        // = 0 with width 20, the range is 40 to 60.
        const QmgVector2d c{text.m_dX + ca * fx - sa * fy, text.m_dY + sa * fx + ca * fy};
        const double t = (c.m_dX - p0.m_dX) * u.m_dX + (c.m_dY - p0.m_dY) * u.m_dY;
        lo = first ? t : std::min(lo, t);
        hi = first ? t : std::max(hi, t);
        first = false;
      }
  } else {
    lo = hi = (text.m_dX - p0.m_dX) * u.m_dX + (text.m_dY - p0.m_dY) * u.m_dY;
  }
  const double o1 = m_pArrow1.Get() != nullptr ? m_pArrow1->GetOutsideLength() : 0.0;
  const double o2 = m_pArrow2.Get() != nullptr ? m_pArrow2->GetOutsideLength() : 0.0;
  // Both ends must be crowded. With outside lengths of 5, a limit of 3 and a line of 30, the
  // bounds are 8 and 22: a value from 6 to 24 overflows, one from 10 to 24 does not.
  overflow = lo < o1 + reverseLimit && length - (o2 + reverseLimit) < hi;
  // DrawLeader reads this later in the same build, to draw a piece out of each end of the line.
  m_bValueWiderThanLine = lo < 0.0 && hi > length;
}

// End 1 takes m_pArrow2 and any other end m_pArrow1. The returned cut-back is needed by
// DrawDimensionLine, so the arrows are drawn before the line.
double QmKRiDimensionCV5::DrawArrow(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                    QmMarkupDrawingState& state, float length, uint8_t overflow, int32_t end) {
  QmKRiArrow* arrow = end == 1 ? m_pArrow2.Get() : m_pArrow1.Get();
  const uint32_t n = m_aDimensionLinePoints.GetCount();
  if (arrow == nullptr || n < 2) return 0.0;
  const double s = parameters.GetEffectiveScale();
  double size = arrow->GetLength() * s;
  // An arrow with no length of its own gets the standard arrow size, scaled like the others.
  if (std::fabs(size) < 1e-12) size = s * GetMarkupArrowSize(parameters, parameters.m_fBaseSymbolSize);
  const LineArrowPose pose =
      PoseLineArrow(*arrow, end, size, length, overflow, m_pValue.Get() != nullptr, m_uiMarkupMode != 2);
  const bool reversed = pose.reversed;
  // Arrows of a line drawn right to left do not run over into each other.
  uint8_t order = m_bReversed;
  const QmKRiDimensionWire* e1 = m_pExtensionLine1.Get();
  const QmKRiDimensionWire* e2 = m_pExtensionLine2.Get();
  if (order == 0 && e1 != nullptr && e2 != nullptr && e1->m_aPoints.GetCount() != 0 &&
      e2->m_aPoints.GetCount() != 0) {
    const QmgVector2d a = e1->m_aPoints[e1->m_aPoints.GetCount() - 1];
    const QmgVector2d b = e2->m_aPoints[e2->m_aPoints.GetCount() - 1];
    const double dx = b.m_dX - a.m_dX, dy = b.m_dY - a.m_dY;
    // The order is 1 when the second extension line ends to the left of the first, or below it at
    // the same x. Ends at (50,0) and (10,0) give dx = -40 and so 1; differences up to 0.001 count
    // as equal.
    order = (dx < -0.001 || (std::fabs(dx) < 0.001 && dy < -0.001)) ? 1 : 0;
  }
  // The default of 1 keeps the overrun rule below switched off when there is no source dimension
  // with a line part.
  uint32_t hide = 1;
  if (const auto* markup = dynamic_cast<const QmMarkupDimension*>(m_pSourceMarkup.Get()))
    if (markup->m_pLine.Get() != nullptr) hide = markup->m_pLine->m_usLineWord;
  bool noOverrun = false;
  if (m_uiTextPlacement <= 1 && hide == 0 && reversed && order == 1) {
    const QmKRiArrow* other = end == 1 ? m_pArrow1.Get() : m_pArrow2.Get();
    if (other != nullptr) {
      noOverrun = true;
      static constexpr uint8_t kPlain[] = {0, 1, 2, 3, 9, 10, 13, 14, 20, 21, 22, 23, 24, 25};
      // The stem is cleared on the arrow itself and not restored here, so the change lasts beyond
      // this drawing.
      if (std::find(std::begin(kPlain), std::end(kPlain), other->m_ucKind) == std::end(kPlain)) arrow->m_ucStem = 0;
    }
  }
  // Kinds 11 and 12 keep their own orientation.
  return DrawLineArrow(tess, parameters, state, *arrow, end, pose.direction, size, noOverrun,
                       arrow->m_ucKind != 11 && arrow->m_ucKind != 12);
}

// The caller makes sure there are at least two points, as the end points are indexed unchecked.
// The method also changes state that DrawLeader uses next: it may widen frame by the dual value's
// box and empty m_aLeaderPoints.
void QmKRiDimensionCV5::DrawDimensionLine(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                          QmMarkupDrawingState& state, double cut1, double cut2, bool leaderToFrame,
                                          const QmMatrix& /*inverse*/, QmKRiFrame& frame,
                                          const QmMatrix& /*valueMatrix*/, const QmKRiFrame& dualFrame) {
  const uint32_t n = m_aDimensionLinePoints.GetCount();
  // The cut-backs work on a copy, so the stored points stay intact for the next build.
  QmTArray<QmgVector2d> line = m_aDimensionLinePoints;
  const bool framedSingle = m_pDualValue.Get() == nullptr && m_ucMarkupByte == 1 && m_pValue.Get() != nullptr &&
                            m_pValue->m_cFrameExtent == 2;
  const double gap = parameters.GetTextGap(framedSingle);
  const bool gapSet = std::fabs(gap) >= 1e-12;
  if (std::fabs(cut1) >= 1e-12 || std::fabs(cut2) >= 1e-12) {
    auto pull = [](QmgVector2d& p, const QmgVector2d& toward, double by) {
      const QmgVector2d d = Unit(Minus(toward, p));
      p = {p.m_dX + by * d.m_dX, p.m_dY + by * d.m_dY};
    };
    // Directions come from the stored points, so the first pull cannot affect the second. A cut of
    // 4 on a line from (0,0) to (100,0) moves its start to (4,0).
    pull(line[0], m_aDimensionLinePoints[1], cut1);
    pull(line[n - 1], m_aDimensionLinePoints[n - 2], cut2);
  }
  if (dualFrame.IsValid()) frame.Enclose(dualFrame);
  // The line left out where the value frame stands on it.
  bool whole = true;
  if (leaderToFrame) {
    QmMarkupDrawingState space = ValueSpace(m_adSymbolSize, GetAngle());
    const std::vector<QmgVector3d> crossings = Crossings(frame, space, parameters, line[0], line[1]);
    // Just the first segment is tested, and exactly two crossings are needed to break it; with any
    // other number the line stays whole.
    if (crossings.size() == 2) {
      const QmgVector3d a{line[0].m_dX, line[0].m_dY, 0.0}, b{line[1].m_dX, line[1].m_dY, 0.0};
      QmgVector2d q0{crossings[0].m_dX, crossings[0].m_dY}, q1{crossings[1].m_dX, crossings[1].m_dY};
      // Ordered this way, q0 ends the piece from the start and q1 begins the piece to the end. On
      // a line from 0 to 100 with crossings at 40 and 60 and a gap of 2, the pieces are 0 to 38
      // and 62 to 100.
      if (Distance2d(q0, line[0]) > Distance2d(q1, line[0])) std::swap(q0, q1);
      bool before = false, beyond = false, ignored = false;
      if (LocatePointOnSegment3d(QmgVector3d{q0.m_dX, q0.m_dY, 0.0}, a, b, &before, &ignored)) {
        if (gapSet) {
          const QmgVector2d d = Unit(Minus(q0, line[0]));
          const double l = Distance2d(q0, line[0]) - gap;
          q0 = {line[0].m_dX + l * d.m_dX, line[0].m_dY + l * d.m_dY};
        }
        Segment(tess, state, line[0], q0);
        whole = false;
      }
      if (LocatePointOnSegment3d(QmgVector3d{q1.m_dX, q1.m_dY, 0.0}, a, b, &ignored, &beyond)) {
        if (gapSet) {
          const QmgVector2d d = Unit(Minus(q1, line[1]));
          const double l = Distance2d(q1, line[1]) - gap;
          q1 = {line[1].m_dX + l * d.m_dX, line[1].m_dY + l * d.m_dY};
        }
        Segment(tess, state, q1, line[1]);
        whole = false;
      }
      // Here the frame covers the whole segment, so no line remains. Emptying the member makes
      // DrawLeader return at once, in this build and in later ones until the points are set again.
      if (before && beyond) {
        whole = false;
        m_aLeaderPoints = QmTArray<QmgVector2d>();
      }
      if (m_uiTextPlacement == 0 && !whole) m_aLeaderPoints = QmTArray<QmgVector2d>();
    }
  }
  if (!parameters.GetShowReverse() && m_usArrowPosition == 2) whole = false;
  const auto* markup = dynamic_cast<const QmMarkupDimension*>(m_pSourceMarkup.Get());
  const QmDimLine* part = markup != nullptr ? markup->m_pLine.Get() : nullptr;
  const uint32_t kind = part != nullptr ? part->m_uiKind : 0;
  // Type 5 with kind 1 gets its line even where the value has broken it or the reverse setting has
  // left it out.
  if (whole || (m_uiDimensionType == 5 && kind == 1)) {
    if (part == nullptr) {
      Polyline(tess, state, line);
    } else if (kind == 16) {
    } else if (kind == 4 || kind == 8) {
      // Kinds 4 and 8 draw half a line, from the middle to the end or from the start to the
      // middle; kind 16 above draws none.
      const QmgVector2d mid{(line[0].m_dX + line[1].m_dX) / 2.0, (line[0].m_dY + line[1].m_dY) / 2.0};
      if (kind == 4)
        Segment(tess, state, mid, line[1]);
      else
        Segment(tess, state, line[0], mid);
    } else {
      Polyline(tess, state, line);
    }
  } else if (m_aLeaderPoints.GetCount() <= 1) {
    // A segment of length 0 at the uncut start is added when the line is broken or left out and no
    // leader remains.
    Segment(tess, state, m_aDimensionLinePoints[0], m_aDimensionLinePoints[0]);
  }
}

void QmKRiDimensionCV5::DrawValueUnderline(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                           QmMarkupDrawingState& state, const QmKRiFrame& frame, float offset,
                                           double angle) const {
  // Written as a negation, the test also turns away a width that is not a number.
  if (!(frame.m_fWidth > 0.0f)) return;
  const double tail = parameters.GetUnderlineTail();
  // The line is as long as the frame plus a tail. A flipped value adds the overrun and moves the
  // start to the left, by the overrun for alignment 0 and by the tail otherwise.
  double ext = tail + frame.m_fWidth, x0 = frame.m_fX;
  if (m_bValueFlipped != 0) {
    const double overrun = parameters.GetFlippedOverrun();
    ext += overrun;
    x0 -= m_ucTextAlignment == 0 ? overrun : tail;
  }
  // The end nearer to the anchor is moved onto it. With x0 = 2, width 20, tail 3 and no offset, 2
  // to 25 becomes 0 to 25; with x0 = -25, -25 to -2 becomes -25 to 0.
  double a = x0 + offset, b = x0 + ext + offset;
  // The line always starts or ends at the value's anchor.
  if (std::fabs(b) <= std::fabs(a))
    b = 0.0;
  else
    a = 0.0;
  // Placement 3 mirrors the line to the positive side, so -25 to 0 becomes 25 to 0.
  if (m_uiTextPlacement == 3) {
    a = std::fabs(a);
    b = std::fabs(b);
  }
  state.PushMatrix();
  state.Translate(m_adSymbolSize[0], m_adSymbolSize[1], 0.0);
  state.RotateZ(angle);
  AddSegment2d(tess, state, a, 0.0, b, 0.0);
  state.PopMatrix();
}

// The leader runs from its arrow at point 0 to the value at the last point. It has to be drawn
// after the values and the dimension line, which fill and widen frame and may empty the points.
void QmKRiDimensionCV5::DrawLeader(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                   QmMarkupDrawingState& state, bool leaderToFrame, const QmMatrix& /*valueMatrix*/,
                                   double gap, const QmKRiFrame& frame) {
  const uint32_t m = m_aLeaderPoints.GetCount();
  if (m < 2) return;
  if (m_pLineColor)
    state.WriteColor(tess, *m_pLineColor);
  else
    ApplyColor(tess, parameters, state, false);
  if (m_pLeaderArrow.Get() != nullptr) {
    const QmgVector2d d = Unit(Minus(m_aLeaderPoints[1], m_aLeaderPoints[0]));
    state.PushMatrix();
    state.Translate(m_aLeaderPoints[0].m_dX, m_aLeaderPoints[0].m_dY, 0.0);
    if (m_pLeaderArrow->m_ucKind != 11 && m_pLeaderArrow->m_ucKind != 12 && (d.m_dX != 0.0 || d.m_dY != 0.0))
      state.RotateZ(std::atan2(d.m_dY, d.m_dX) * 180.0 / kPi);
    // The leader's arrow takes its size from the standard, not from a length of its own as
    // DrawArrow does.
    const double size = parameters.GetEffectiveScale() * GetMarkupArrowSize(parameters, parameters.m_fBaseSymbolSize);
    m_pLeaderArrow->Draw(tess, parameters, state, static_cast<float>(size), false);
    state.PopMatrix();
  }
  QmTArray<QmgVector2d> leader = m_aLeaderPoints;
  // For type 4 the first piece of the leader is an arc about m_sCenter. With the supplement set it
  // runs from point 1 to the start of the dimension line, or back to point 0 if there is none. A
  // third point adds a straight tail; neither gap nor underline applies.
  if (m_uiDimensionType == 4) {
    const double c[2] = {m_sCenter.m_dX, m_sCenter.m_dY};
    const QmgVector2d from = m_bAngleSupplement == 0 ? leader[0] : leader[1];
    const QmgVector2d to = m_bAngleSupplement == 0 ? leader[1]
                           : m_aDimensionLinePoints.GetCount() != 0 ? m_aDimensionLinePoints[0]
                                                                     : leader[0];
    const double a[2] = {from.m_dX, from.m_dY}, b[2] = {to.m_dX, to.m_dY};
    AddArcSteps(tess, state, c, a, b, true, false, 5.0);
    if (m >= 3) Segment(tess, state, leader[1], leader[2]);
    return;
  }
  bool stubs = m_pValue.Get() != nullptr && m_uiTextPlacement != 1;
  if (!leaderToFrame) {
    if (m_uiTextPlacement == 1) {
      // The underline follows the last leader piece, reversed for right alignment: a piece towards
      // (-1,0) then gives (1,0) and an angle of 0. Where d stays zero, just an explicitly set text
      // direction, held in radians, leads to an underline.
      QmgVector2d d{0.0, 0.0};
      if (m_ucTextAlignment == 0 && m_fTextShift >= 0.0f) d = Minus(leader[m - 1], leader[m - 2]);
      if (m_ucTextAlignment == 2) d = Minus(leader[m - 2], leader[m - 1]);
      if (m_bTextDirectionSet != 0 || d.m_dX != 0.0 || d.m_dY != 0.0) {
        const double angle =
            m_bTextDirectionSet != 0 ? m_fTextDirection * 180.0 / kPi : GetAngle2dDegrees(d.m_dX, d.m_dY);
        Polyline(tess, state, leader);
        DrawValueUnderline(tess, parameters, state, frame, 0.0f, angle);
        return;
      }
    }
  } else {
    // The leader stops short of the value frame by the gap.
    QmMarkupDrawingState space = ValueSpace(m_adSymbolSize, GetAngle());
    const QmgVector2d e = leader[m - 1];
    const std::vector<QmgVector3d> crossings = Crossings(frame, space, parameters, leader[m - 2], e);
    if (!crossings.empty()) {
      // The crossing nearest to the last but one point is where the leader meets the frame. From
      // (0,0) towards (50,0) with crossings at 30 and 45 and a gap of 2, the leader ends at 28.
      QmgVector2d q{crossings.front().m_dX, crossings.front().m_dY};
      for (const QmgVector3d& c : crossings)
        if (Distance2d(QmgVector2d{c.m_dX, c.m_dY}, leader[m - 2]) < Distance2d(q, leader[m - 2])) q = {c.m_dX, c.m_dY};
      const QmgVector2d d = Unit(Minus(q, leader[m - 2]));
      leader[m - 1] = {q.m_dX - gap * d.m_dX, q.m_dY - gap * d.m_dY};
      stubs = false;
    } else {
      // Without a crossing the leader does not reach the frame, so its last piece is carried on
      // through the value instead.
      stubs = m_pValue.Get() != nullptr;
    }
  }
  if (!stubs || !frame.IsValid()) {
    Polyline(tess, state, leader);
    return;
  }
  // The last piece runs on through the value's frame and past it by the
  // standard's overrun: from its start to where it leaves the frame.
  double overrun = 0.0;
  // A parameter that is absent or not finite counts as no overrun.
  if (!parameters.GetRawParameter("OverrunDimLine", overrun) || !std::isfinite(overrun)) overrun = 0.0;
  const double a = GetAngle() * kPi / 180.0, ca = std::cos(a), sa = std::sin(a);
  const QmgVector2d at{m_adSymbolSize[0], m_adSymbolSize[1]};
  // Undoes the value's placement: the text position is subtracted, then the point is turned back
  // by the angle. With the text at (10,0) and 90 degrees, (10,5) becomes (5,0).
  auto toValue = [&](const QmgVector2d& p) {
    const double x = p.m_dX - at.m_dX, y = p.m_dY - at.m_dY;
    return QmgVector3d{ca * x + sa * y, -sa * x + ca * y, 0.0};
  };
  auto overrunPiece = [&](const QmgVector2d& from, const QmgVector2d& toward) {
    QmMarkupDrawingState space = ValueSpace(m_adSymbolSize, GetAngle());
    QmgVector3d exit;
    // The exit point comes back in value coordinates and has to be turned and shifted into the
    // item plane before it is drawn.
    if (!frame.ComputeExitPoint(space, parameters, toValue(from), toValue(toward), exit, overrun)) return;
    const QmgVector2d e{at.m_dX + ca * exit.m_dX - sa * exit.m_dY, at.m_dY + sa * exit.m_dX + ca * exit.m_dY};
    Segment(tess, state, e, from);
  };
  if (m_bValueWiderThanLine != 0 && m_aDimensionLinePoints.GetCount() == 2 && leader.GetCount() == 2) {
    // A value wider than the line on both sides: a piece out of each end.
    const QmgVector2d p0 = m_aDimensionLinePoints[0], p1 = m_aDimensionLinePoints[1];
    const QmgVector2d u = Unit(Minus(p1, p0));
    // The second point only gives the outward direction, one unit beyond the end. The leader
    // itself is not drawn in this case.
    overrunPiece(p0, QmgVector2d{p0.m_dX - u.m_dX, p0.m_dY - u.m_dY});
    overrunPiece(p1, QmgVector2d{p1.m_dX + u.m_dX, p1.m_dY + u.m_dY});
    return;
  }
  const uint32_t k = leader.GetCount();
  // The extended piece takes the place of the last segment, which is why the count drops by one. A
  // leader of two points keeps a single one, and Polyline then draws nothing.
  overrunPiece(leader[k - 2], leader[k - 1]);
  leader.m_uiCount = k - 1;
  Polyline(tess, state, leader);
}

// The order matters: the layout fixes the positions, the values fill F1 and F2, the arrows give
// the cut-backs, the line uses them all and the leader comes last. The early return precedes the
// first PushMatrix, which keeps the matrix stack balanced.
void QmKRiDimensionCV5::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                            QmMarkupDrawingState& state) {
  // A place that is not a finite number draws nothing.
  if (!HasPlacement() || !HasFinitePlaces()) return;
  if (m_ucNeedsLayout != 0) ComputeLayout(parameters);
  QmKRiDimValueCV5* main = m_pValue.Get();
  QmKRiDimValueCV5* dual = m_pDualValue.Get();
  const bool framedSingle = dual == nullptr && m_ucMarkupByte == 1 && main != nullptr && main->m_cFrameExtent == 2;
  const double gap = parameters.GetTextGap(framedSingle);
  ApplyColor(tess, parameters, state, false);
  const bool sideBySide = AreValuesSideBySide(m_uiDualValueMode);
  const uint32_t baseDual = GetBaseDualMode(m_uiDualValueMode);
  QmMatrix M;
  m_pPlacement->ComputeMatrix(M, parameters);
  QmMatrix inverse = M;
  inverse.Invert();
  state.PushMatrix();
  state.MultiplyMatrix(M);
  const double alpha = GetAngle();

  // Per part: each extension line into a drawing of its own, the lines and
  // leader into the first; the values stay in the given drawing.
  const auto colourPart = [&](QmMarkupTessData& part) { ApplyColor(part, parameters, state, false); };
  DrawExtensionLines(tess, parameters, state, M, colourPart);

  QmKRiFrame F1, F2;
  const uint8_t alignment = m_ucTextAlignment;
  if (const Colour* c = GetLineColor(parameters)) state.WriteColor(tess, *c);
  const float R = std::max(main != nullptr ? main->GetMaxSizeValue() : 0.0f,
                           dual != nullptr ? dual->GetMaxSizeValue() : 0.0f);
  state.PushMatrix();
  // Moving to the text position, turning and moving back turns the values about that position;
  // about the origin they would be carried away from it.
  state.Translate(m_adSymbolSize[0], m_adSymbolSize[1], 0.0);
  state.RotateZ(R);
  state.Translate(-m_adSymbolSize[0], -m_adSymbolSize[1], 0.0);

  // The fallback matches none of the option values tested below, so a dimension without a source
  // markup gets no anchor shift.
  const uint32_t anchor =
      m_pSourceMarkup.Get() != nullptr ? m_pSourceMarkup->m_uiOptionValue : 0xFFFFFFFFu;
  const bool mid = anchor == 10 || anchor == 11 || anchor == 12;
  const bool leaderToFrame = mid || m_ucMarkupByte != 0;
  double g = m_fTextGap;
  // A text gap of 1 and a main height of 4 give 1 - 2 = -1, which centres the value. For options 0
  // to 2 the whole height goes off instead, giving -3.
  if (main != nullptr && (dual == nullptr || sideBySide) && mid) g -= main->m_fHeight * 0.5;
  if ((anchor == 0 || anchor == 1 || anchor == 2) && main != nullptr) g -= main->GetHeight();
  const uint32_t n = m_aDimensionLinePoints.GetCount();
  QmMatrix valueMatrix;
  // Reads both values unchecked, so it may be called only where main and dual exist.
  auto trailing = [&]() {
    return double(dual->m_fSymbolWidth) + dual->m_fValueWidth + dual->m_fToleranceWidth + main->m_fAfterWidth +
           dual->m_fExtraWidth;
  };
  // The same settings serve both values; m_bOnLine and m_bHideLowerText are set anew before each
  // is drawn.
  QmDimValueDrawing drawing;
  drawing.m_ucAlignment = alignment;
  drawing.m_bSymbolAfter = m_bSymbolAfterValue != 0;
  drawing.m_fTextHeight = m_fTextHeight;
  drawing.m_fY = static_cast<float>(g);
  drawing.m_iDisplayMode = static_cast<int32_t>(m_uiMarkupMode);
  drawing.m_bBaseline = true;
  if (main != nullptr) {
    // The origin mark of a cumulated dimension: a "0" beyond the end of its
    // reference extension line.
    int32_t zero = 0;
    parameters.GetStandardInt("CUMLZeroDisplay", zero);
    if (m_uiDimensionType == 18 && m_uiTextPlacement == 0 && zero == 2 && n >= 1) {
      state.PushMatrix();
      state.Translate(m_aDimensionLinePoints[0].m_dX, m_aDimensionLinePoints[0].m_dY, 0.0);
      const QmKRiDimensionWire* reference = (m_bReversed == 0 ? m_pExtensionLine1 : m_pExtensionLine2).Get();
      if (reference != nullptr && reference->m_aPoints.GetCount() >= 2) {
        const uint32_t k = reference->m_aPoints.GetCount();
        const QmgVector2d v = Unit(Minus(reference->m_aPoints[k - 1], reference->m_aPoints[k - 2]));
        // The mark moves 4 units along the last piece of the reference line. This comes before the
        // turn by alpha, because the direction is given in the item plane.
        state.Translate(4.0 * v.m_dX, 4.0 * v.m_dY, 0.0);
      }
      state.RotateZ(alpha);
      QmCstPtr<QmBaseRichText> text = MakeMarkupRichText(QmStringWithFont(QmString(u"0"), QmString(u"")), parameters, 1.0f, 0.0f);
      if (text.Get() != nullptr) {
        const QmRichTextMetrics metrics = MeasureMarkupRichText(text.Get(), parameters);
        // Half the box size back in each direction centres the "0" on that point.
        state.Translate(-0.5 * metrics.m_fBoxWidth, -0.5 * metrics.m_fBoxHeight, 0.0);
        DrawMarkupRichText(text.Get(), tess, parameters, state);
      }
      state.PopMatrix();
    }
    state.PushMatrix();
    state.Translate(m_adSymbolSize[0], m_adSymbolSize[1], 0.0);
    state.RotateZ(alpha);
    // Right-aligned values side by side must end at the text position, so the main value moves
    // left to make room: a trailing width of 20 and a height of 4 move it by 22.
    if (sideBySide && alignment == 2 && dual != nullptr) state.Translate(-(trailing() + 0.5 * main->GetHeight()), 0.0, 0.0);
    if (m_uiDualValueMode == 2 && dual != nullptr && m_uiMarkupMode != 2) {
      // The fraction line under the main value.
      const double w = main->m_fTotalWidth;
      // For a main value 10 wide the line runs from -5 to 5 when centred, from -10 to 0 when
      // right-aligned and otherwise from 0 to 10.
      const double x0 = alignment == 1 ? -w / 2.0 : alignment == 2 ? -w : 0.0;
      AddSegment2d(tess, state, x0, 0.0, x0 + w, 0.0);
    }
    valueMatrix = state.GetTopMatrix();
    // With the dual value stacked below, the main value's lower text is held back here.
    drawing.m_bHideLowerText = dual != nullptr && !sideBySide;
    drawing.m_bOnLine = true;
    float wm = 0.0f;
    main->Draw(tess, parameters, state, drawing, F1, wm);
    state.PopMatrix();
    m_fTextWidth = std::max(m_fTextWidth, wm);
  }
  if (dual != nullptr) {
    const double off = sideBySide && main != nullptr ? 0.5 * main->GetHeight() : 0.0;
    state.PushMatrix();
    state.Translate(m_adSymbolSize[0], m_adSymbolSize[1], 0.0);
    state.RotateZ(alpha);
    // Half the main value's height separates the two. With right alignment the main value has
    // already moved left, so the dual one stays at the text position.
    if (sideBySide && alignment != 2) state.Translate(off + m_fMainTextWidth, 0.0, 0.0);
    drawing.m_bHideLowerText = false;
    drawing.m_bOnLine = sideBySide;
    float w2 = 0.0f;
    dual->Draw(tess, parameters, state, drawing, F2, w2);
    // Brackets round the dual value, or a slash before it.
    const bool brackets = m_uiDualValueMode >= 1001 && m_uiDualValueMode <= 1999;
    const bool slash = m_uiDualValueMode > 2000;
    // Only modes 1003 and 2003 meet the first two conditions; mode 5 also stands side by side but
    // gets no separator.
    if (baseDual == 3 && (brackets || slash) && main != nullptr && m_uiMarkupMode == 0) {
      const double h = parameters.GetDualSideSeparatorHeight();
      const double b = brackets ? 0.25 * h : std::tan(35.0f) * h;
      const double x0 = F2.m_fX - off / 2.0 - b / 2.0;
      const double y0 = F2.m_fY + F2.m_fHeight / 2.0 - h / 2.0;
      if (brackets) {
        const double open[4][2] = {{x0 + b, y0}, {x0, y0}, {x0, y0 + h}, {x0 + b, y0 + h}};
        AddTransformedPolyline2d(tess, state, open, 4);
        const double x1 = x0 + F2.m_fWidth + off - b / 2.0;
        const double close[4][2] = {{x1, y0}, {x1 + b, y0}, {x1 + b, y0 + h}, {x1, y0 + h}};
        AddTransformedPolyline2d(tess, state, close, 4);
      } else {
        AddSegment2d(tess, state, x0, y0, x0 + b, y0 + h);
      }
    }
    state.PopMatrix();
    if (!sideBySide) {
      m_fTextWidth = std::max(m_fTextWidth, w2);
    } else {
      m_fTextWidth += w2;
      const double shift = alignment == 2 && main != nullptr ? trailing() + off : m_fMainTextWidth + off;
      // The dual value was drawn under a shift of its own, so its box is brought into the main
      // value's coordinates. Without this, enclosing F2 in F1 would merge boxes measured from
      // different origins.
      F2.SetBox(F2.m_fX + static_cast<float>(shift), F2.m_fY, F2.m_fWidth, F2.m_fHeight);
    }
  }
  state.PopMatrix();

  QmMarkupTessData& lines = GetLinesDrawing(tess, parameters, colourPart);
  if (n >= 2) {
    double reverseLimit = 0.0;
    parameters.GetRawParameter("ReverseLimitWithText", reverseLimit);
    float length = 0.0f;
    uint8_t overflow = 0;
    // Needs the F1 filled by the main value's drawing. Without a main value F1 stays as
    // constructed.
    MeasureDimensionLine(F1, alpha * kPi / 180.0, length, overflow, reverseLimit);
    const double c1 = DrawArrow(lines, parameters, state, length, overflow, 0);
    const double c2 = DrawArrow(lines, parameters, state, length, overflow, 1);
    if (m_pLineColor)
      state.WriteColor(lines, *m_pLineColor);
    else
      ApplyColor(lines, parameters, state, false);
    // A curve from the source markup replaces the straight line; the cut-backs and the break at
    // the value are then not applied.
    if (QmCurve* curve = GetDimensionCurve(m_pSourceMarkup.Get()))
      DrawDimensionCurve(lines, *curve);
    else
      DrawDimensionLine(lines, parameters, state, c1, c2, leaderToFrame, inverse, F1, valueMatrix, F2);
  }
  DrawLeader(lines, parameters, state, leaderToFrame, valueMatrix, gap, F1);
  state.PopMatrix();
  m_ucNeedsLayout = 0;
}
